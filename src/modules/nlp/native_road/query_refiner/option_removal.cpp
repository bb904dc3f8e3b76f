// Removing the replaced option from the apply sentence and from a copy of the
// previous sentence's schemas.
//
// The copy is one deep copy of the whole list with a memo of the modifier
// lists already copied: element records are values here, and what makes an
// order element "the same record" as the attribute it orders by is the one
// modifier list both hold. With the memo the copies hold one list too, and
// removing the option replaces that list's contents in place, so every holder
// sees the same result, as the previous sentence's records did.
#include <algorithm>
#include <map>
#include <set>

#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/query_refiner/apply_options.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"
#include "modules/nlp/native_road/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::query_refiner {
namespace {

using sro_query_builder::Element;
using sro_query_builder::ElementList;
using sro_query_builder::ModifierItem;
using sro_query_builder::ModifierList;
using sro_query_builder::ModifierListPtr;
using sro_query_builder::SRO_sentence_schema_class;

namespace text = similarity_core::text;

std::vector<std::optional<ElementList>*> element_lists(SRO_sentence_schema_class& schema) {
  return {&schema.sentence_schema_subjects, &schema.sentence_schema_relations, &schema.sentence_schema_objects,
          &schema.sentence_schema_attributes, &schema.sentence_schema_orders,   &schema.sentence_schema_groups,
          &schema.sentence_schema_unmatched_svo_terms, &schema.sentence_schema_modifier_consumed_svo_terms};
}

// Every inner list emptied, the outer length kept.
void empty_inner_lists(std::optional<ElementList>& lists) {
  if (!lists) return;
  for (Element& inner : *lists)
    if (ElementList* items = inner.items()) items->clear();
}

// Calls `visit` on the modifier list of every record in the inner lists.
template <class Visit>
void for_each_modifier_list(std::optional<ElementList>& lists, Visit&& visit) {
  if (!lists) return;
  for (Element& inner : *lists) {
    ElementList* items = inner.items();
    if (!items) continue;
    for (Element& record : *items) {
      if (auto* entity_type = record.entity_type()) visit(entity_type->schema_entity_type_modifiers);
      if (auto* attribute = record.attribute()) visit(attribute->schema_attribute_modifiers);
    }
  }
}

std::string word_text(const ModifierItem& item) {
  const Value& word = item.word();
  return word.is_text() ? word.as_text() : word.to_text();
}

// The nouns of the "of" phrase of an option word ("the credit limit" of "the
// sorting of the credit limit").
std::vector<langpipe::Token> terms_of_the_phrase_of(const langpipe::Token& option_word) {
  std::vector<langpipe::Token> out;
  if (!option_word.valid()) return out;
  for (const langpipe::Token& c : option_word.children()) {
    if (c == option_word) continue;
    const std::string word = text::lower(std::string(c.text()));
    if (c.dep_() == "prep" && sro_query_builder::reading::either_language_value(
                                  sro_query_builder::reading::Construct::Of, word)) {
      for (const langpipe::Token& p : c.children())
        if (p != c && p.dep_() == "pobj" && (p.pos_() == "NOUN" || p.pos_() == "PROPN")) out.push_back(p);
    } else if (c.dep_() == "nmod" && (c.pos_() == "NOUN" || c.pos_() == "PROPN")) {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

svo_reader::SVO_sub_sentence_class without_option_objects(const svo_reader::SVO_sub_sentence_class& SVO_sub_sentence,
                                                          std::string_view apply_action, std::string_view locale,
                                                          const SynonymsTable& synonyms_df) {
  svo_reader::SVO_sub_sentence_class copy = SVO_sub_sentence.my_copy();
  const std::vector<std::string> objects = SVO_sub_sentence.objects ? *SVO_sub_sentence.objects : std::vector<std::string>{};
  std::vector<std::size_t> kept_positions;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const auto found = sro_query_builder::identify_keywords(
        locale, text::lower(objects[i]), {.include_keyword_types = {"object_modifier"}, .synonyms_df = synonyms_df});
    if (found.keywords != apply_action) kept_positions.push_back(i);
  }
  auto kept = [&](const auto& list) {
    using Item = typename std::decay_t<decltype(list)>::value_type;
    std::vector<Item> out;
    for (std::size_t i : kept_positions) out.push_back(list[i]);
    return out;
  };
  std::vector<std::string> kept_objects = kept(objects);
  const bool has_tokens = SVO_sub_sentence.object_tokens && SVO_sub_sentence.object_tokens->size() == objects.size();
  const bool has_modifiers =
      SVO_sub_sentence.object_modifiers && SVO_sub_sentence.object_modifiers->size() == objects.size();
  std::vector<langpipe::Token> kept_tokens = has_tokens ? kept(*SVO_sub_sentence.object_tokens)
                                                        : std::vector<langpipe::Token>{};
  svo_reader::ModifierEntries kept_modifiers =
      has_modifiers ? kept(*SVO_sub_sentence.object_modifiers) : svo_reader::ModifierEntries{};
  // "apply the sorting of the credit limit": what the option word's phrase
  // names is what the option applies to, an object of its own.
  if (has_tokens && has_modifiers)
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (std::find(kept_positions.begin(), kept_positions.end(), i) != kept_positions.end()) continue;
      for (const langpipe::Token& named : terms_of_the_phrase_of((*SVO_sub_sentence.object_tokens)[i])) {
        kept_objects.push_back(svo_reader::SVO_extraction_from_NL_sentence::obtain_whole_entity(named).text);
        kept_tokens.push_back(named);
        kept_modifiers.push_back({});
      }
    }
  copy.objects = svo_reader::new_list(std::move(kept_objects));
  if (has_tokens) copy.object_tokens = svo_reader::new_list(std::move(kept_tokens));
  if (has_modifiers) copy.object_modifiers = std::make_shared<svo_reader::ModifierEntries>(std::move(kept_modifiers));
  return copy;
}

ModifierListPtr _modifier_groups_without(const ModifierListPtr& modifier_groups, std::string_view apply_action,
                                         std::string_view locale, const SynonymsTable& synonyms_df) {
  auto result = std::make_shared<ModifierList>();
  if (!modifier_groups) return result;
  for (const ModifierItem& group : *modifier_groups) {
    std::vector<std::string> words;
    if (group.is_group()) {
      for (const ModifierItem& item : *group.group()) words.push_back(item.is_group() ? "" : word_text(item));
    } else {
      words.push_back(word_text(group));
    }
    bool has_limit = false;
    for (const auto& w : words)
      if (!has_limit && _is_keyword(w, {"limit_operand"}, locale, synonyms_df)) has_limit = true;
    if (has_limit) {
      result->push_back(group);
      continue;
    }
    std::vector<std::string> kept;
    for (const auto& w : words) {
      const bool keep = apply_action == "apply_order"
                            ? !_is_keyword(w, {"order_type"}, locale, synonyms_df)
                            : _is_keyword(w, {"order_type", "attribute_aggregate_modifier"}, locale, synonyms_df);
      if (keep) kept.push_back(w);
    }
    if (!kept.empty()) result->emplace_back(sro_query_builder::new_modifier_group(kept));
  }
  return result;
}

std::vector<SRO_sentence_schema_class> previous_SRO_schemas_without_option(
    const std::vector<SRO_sentence_schema_class>& previous_SRO_schemas, std::string_view apply_action,
    std::string_view locale, const SynonymsTable& synonyms_df) {
  std::vector<SRO_sentence_schema_class> copies = previous_SRO_schemas;
  sro_query_builder::ModifierCopyMemo memo;  // one memo for the whole list: shared lists stay shared
  for (SRO_sentence_schema_class& schema : copies)
    for (std::optional<ElementList>* list : element_lists(schema))
      if (*list) **list = sro_query_builder::deep_copy_elements(**list, memo);

  for (SRO_sentence_schema_class& schema : copies) {
    if (apply_action == "apply_order") empty_inner_lists(schema.sentence_schema_orders);
    if (apply_action == "apply_group") empty_inner_lists(schema.sentence_schema_groups);
    if (apply_action != "apply_order" && apply_action != "apply_filter") continue;
    // A list held by several records is filtered once; its contents change in
    // place so every holder sees the result.
    std::set<const ModifierList*> done;
    auto without_option = [&](ModifierListPtr& modifiers) {
      if (!modifiers || !done.insert(modifiers.get()).second) return;
      ModifierListPtr kept = _modifier_groups_without(modifiers, apply_action, locale, synonyms_df);
      *modifiers = std::move(*kept);
    };
    for_each_modifier_list(schema.sentence_schema_subjects, without_option);
    for_each_modifier_list(schema.sentence_schema_objects, without_option);
    for_each_modifier_list(schema.sentence_schema_attributes, without_option);
  }
  return copies;
}

}  // namespace zembrota::query_refiner
