// Independent copies of sub-sentence records and of element records, so that
// one candidate's conversion never changes what another candidate starts from.
#include <map>

#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"

namespace zembrota::sro_query_builder {
namespace {

using TermList = svo_reader::SharedList<std::string>;

// A new list per original list; a list held twice is copied once.
class TermListCopier {
 public:
  TermList copy(const TermList& original) {
    // A null list stays null, unlike a null modifier list below, which becomes an empty one.
    if (!original) return original;
    // One lookup both finds and reserves the entry: `fresh` is true only on the first sight of
    // this list, and the empty slot is filled at once.
    auto [it, fresh] = copies_.try_emplace(original.get());
    if (fresh) it->second = std::make_shared<std::vector<std::string>>(*original);
    return it->second;
  }

 private:
  // Keyed by the original list's address, so the originals must stay alive while the copier is in
  // use.
  std::map<const void*, TermList> copies_;
};

ModifierListPtr deep_copy_modifiers(const ModifierListPtr& list, ModifierCopyMemo& memo) {
  // A copied element therefore never has a null modifier list, even where its original had one.
  if (!list) return std::make_shared<ModifierList>();
  if (auto it = memo.find(list.get()); it != memo.end()) return it->second;
  auto copy = std::make_shared<ModifierList>();
  // Recorded before the items are copied, so a group that leads back to this list gets the copy
  // under way instead of recursing without end.
  memo.emplace(list.get(), copy);
  copy->reserve(list->size());
  for (const ModifierItem& item : *list) {
    if (item.is_group())
      copy->emplace_back(deep_copy_modifiers(item.group(), memo));
    else
      copy->emplace_back(item.word());
  }
  return copy;
}

Element deep_copy_element(const Element& element, ModifierCopyMemo& memo) {
  // A nested list goes through the same memo, so a modifier list shared between nesting levels is
  // still one list in the copy.
  if (const ElementList* items = element.items()) return Element(deep_copy_elements(*items, memo));
  if (const auto* subject = element.subject()) {
    schema_subject_entity_type_class copy = *subject;
    // The record's plain copy still points at the original's modifiers; this gives it its own.
    copy.schema_entity_type_modifiers = deep_copy_modifiers(subject->schema_entity_type_modifiers, memo);
    return Element(std::move(copy));
  }
  if (const auto* object = element.object()) {
    schema_object_entity_type_class copy = *object;
    copy.schema_entity_type_modifiers = deep_copy_modifiers(object->schema_entity_type_modifiers, memo);
    return Element(std::move(copy));
  }
  if (const auto* attribute = element.attribute()) {
    schema_attribute_class copy = *attribute;
    copy.schema_attribute_modifiers = deep_copy_modifiers(attribute->schema_attribute_modifiers, memo);
    return Element(std::move(copy));
  }
  return element;  // relations and plain values hold no shared parts
}

}  // namespace

ElementList deep_copy_elements(const ElementList& elements, ModifierCopyMemo& memo) {
  ElementList copy;
  copy.reserve(elements.size());
  for (const Element& element : elements) copy.push_back(deep_copy_element(element, memo));
  return copy;
}

// The memo lives for this call only: two calls over the same modifier list give two separate
// copies.
ElementList deep_copy_elements(const ElementList& elements) {
  ModifierCopyMemo memo;
  return deep_copy_elements(elements, memo);
}

SvoStructures deep_copy_sub_sentences(const SvoStructures& records) {
  // One copier serves all records: if two sub-sentences hold the same subjects list, their copies
  // share one new list, and a term changed through one shows in the other.
  TermListCopier copier;
  SvoStructures copies;
  copies.reserve(records.size());
  for (const SVO_sub_sentence_class& record : records) {
    SVO_sub_sentence_class copy = record.my_copy();
    copy.subjects = copier.copy(record.subjects);
    copy.objects = copier.copy(record.objects);
    copies.push_back(std::move(copy));
  }
  return copies;
}

// Pairs records by position, so the copies must keep the order of the originals; with 3 copies and
// 2 originals, the third copy is ignored.
void write_back_sub_sentence_terms(const SvoStructures& copies, SvoStructures& originals) {
  const std::size_t n = std::min(copies.size(), originals.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Assigns the contents, not the pointer, so every holder of the original list sees the new
    // terms. A null on either side leaves the original as it is, and a list that is already the
    // same needs no write.
    if (originals[i].subjects && copies[i].subjects && originals[i].subjects != copies[i].subjects)
      *originals[i].subjects = *copies[i].subjects;
    if (originals[i].objects && copies[i].objects && originals[i].objects != copies[i].objects)
      *originals[i].objects = *copies[i].objects;
  }
}

FourElementLists _copy_sentence_schema_elements(const ElementList& sentence_schema_subjects,
                                                const ElementList& sentence_schema_objects,
                                                const ElementList& sentence_schema_relations,
                                                const ElementList& sentence_schema_attributes) {
  // Each list is copied with a memo of its own: modifiers shared inside one list stay shared,
  // while those shared between, say, an object and an attribute become two lists.
  return {new_element_list(deep_copy_elements(sentence_schema_subjects)),
          new_element_list(deep_copy_elements(sentence_schema_objects)),
          new_element_list(deep_copy_elements(sentence_schema_relations)),
          new_element_list(deep_copy_elements(sentence_schema_attributes))};
}

}  // namespace zembrota::sro_query_builder
