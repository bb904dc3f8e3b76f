/*
 * Resolves the words around a condition in the ask to an attribute of the schema, and moves the
 * condition from the loose words onto that attribute's record. A reader finds the attribute, takes
 * the consumed words out of the modifier groups and unmatched terms, then attaches the condition
 * group. Forgetting has to come before attaching: it walks the attribute records too, and would
 * strip a newly attached group that holds one of the same words. All of this works on the element
 * lists of the shared ConversionRun, so a change made here is seen by whatever reads the run next.
 */
#include "modules/nlp/native_road/sro_query_builder/conversion/condition_records.h"

#include <algorithm>

#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/composition/stored_numbers.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/reading/word_classes.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

using accounting::AskToken;

// Each record of the list, and each record of its nested lists.
template <class Visit>
void each_element(const ElementListRef& list, Visit&& visit) {
  // A null list counts as an empty one. Nesting is followed one level down: a list found inside a
  // nested list is handed to the visitor as it is.
  if (!list) return;
  for (Element& e : *list) {
    if (ElementList* items = e.items())
      for (Element& item : *items) visit(item);
    else
      visit(e);
  }
}

// Runs the visitor over the modifier lists of subjects, objects, attributes, orders and groups
// alike, so that a word taken out of one place does not survive in another. Elements without a
// modifier list are passed over.
template <class Visit>
void each_modifier_list(ConversionRun& run, Visit&& visit) {
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects,
                                     run.sentence_schema_attributes, run.state.sentence_schema_orders,
                                     run.state.sentence_schema_groups})
    each_element(list, [&](Element& e) {
      if (ModifierListPtr modifiers = modifiers_of(e)) visit(*modifiers);
    });
}

// A plain word counts whatever its text, while a group needs at least one word that is not empty.
// attach_condition uses this to leave blank groups behind when it merges records.
bool holds_words(const ModifierItem& item) {
  if (!item.is_group()) return true;
  const std::vector<std::string> words = modifier_words(item.group());
  return std::any_of(words.begin(), words.end(), [](const std::string& w) { return !w.empty(); });
}

}  // namespace

// Scans the schema rows for the first one whose entity type and attribute names are equal, case
// included. The attribute table must be present, since it is dereferenced unchecked.
std::string attribute_type(const ConversionRun& run, const schema_attribute_class& attribute) {
  const Frame& attributes = *run.state.schema_entity_attributes;
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) == attribute.schema_attribute_subject_name &&
        detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")) == attribute.schema_attribute_name)
      return detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME"));
  return "";
}

// Text columns that store numbers count too, so holds_numbers and holds_text can both be true of
// one attribute.
bool holds_numbers(const ConversionRun& run, const schema_attribute_class& attribute) {
  return schema_loader::_is_numeric_column_type(std::string_view(attribute_type(run, attribute))) ||
         stores_numbers_as_text(run.state, attribute.schema_attribute_subject_name, attribute.schema_attribute_name);
}

// Works by exclusion on the lower-cased type name: "TIMESTAMP" is refused because it contains
// "time". An unknown type comes back from attribute_type as "" and is refused as well, so a
// missing schema row never passes for text.
bool holds_text(const ConversionRun& run, const schema_attribute_class& attribute) {
  const std::string type = detail::lower(attribute_type(run, attribute));
  return !type.empty() && !schema_loader::_is_numeric_column_type(std::string_view(type)) &&
         type.find("date") == std::string::npos && type.find("time") == std::string::npos &&
         type.find("bool") == std::string::npos && type.find("blob") == std::string::npos;
}

std::optional<schema_attribute_class> attribute_record(const ConversionRun& run, const std::string& entity_type,
                                                       const std::string& attribute_name) {
  AttributeMatch match = determine_attribute_in_schema(
      entity_type, attribute_name, 0, nullptr, run.state.schema_entity_attributes.get(),
      run.sentence_schema_subjects.get(), run.sentence_schema_objects.get(), run.synonyms_df,
      {.find_exact_attribute_name = true, .locale = run.locale});
  // Only the first match is used, moved out of the local result.
  if (match.schema_attributes.empty()) return std::nullopt;
  return std::move(match.schema_attributes.front());
}

// The entity types the sentence's records are about, subjects first.
std::vector<const schema_entity_type_class*> sentence_entity_types(const ConversionRun& run) {
  // The pointers lead into the sentence's own elements, so they must not be kept across a change
  // to the subject or object list. Both lists must exist. Order matters to callers that want
  // subjects first, hence the linear search for duplicates instead of a set.
  std::vector<const schema_entity_type_class*> out;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list) {
      const schema_entity_type_class* t = e.entity_type();
      if (!t || detail::is_blank_name(t->schema_entity_type_name)) continue;
      if (std::none_of(out.begin(), out.end(), [&](const schema_entity_type_class* o) {
            return o->schema_entity_type_name == t->schema_entity_type_name;
          }))
        out.push_back(t);
    }
  return out;
}

bool in_sentence(const ConversionRun& run, const std::string& entity_type) {
  const auto types = sentence_entity_types(run);
  return std::any_of(types.begin(), types.end(),
                     [&](const schema_entity_type_class* t) { return t->schema_entity_type_name == entity_type; });
}

std::optional<schema_attribute_class> attribute_named(const ConversionRun& run, const std::string& words) {
  AttributeMatch match = determine_attribute_in_schema(
      "", words, 0, nullptr, run.state.schema_entity_attributes.get(), run.sentence_schema_subjects.get(),
      run.sentence_schema_objects.get(), run.synonyms_df,
      {.locale = run.locale,
       .ask_text = run.SVO_sub_sentence ? run.SVO_sub_sentence->nl_sub_sentence_text : std::string()});
  if (match.schema_attributes.empty()) return std::nullopt;
  schema_attribute_class record = std::move(match.schema_attributes.front());
  // Only the matcher's first result is tested: when it belongs to an entity type outside the
  // sentence the answer is none, and later results are not tried.
  if (!in_sentence(run, record.schema_attribute_subject_name)) return std::nullopt;
  return record;
}

bool ConditionReading::is_function(const AskToken& t) const { return is_function_word(run.locale, t.lower); }
bool ConditionReading::is_noun_like(const AskToken& t) const {
  // An empty part of speech passes, so that tokens without a parse can still name an attribute.
  // Comparatives (JJR) are refused outright; a superlative tag (JJS) is accepted only for words
  // that reading::is_noun_tagged_by_its_ending recognises.
  return !t.quoted && !detail::number_of_token(t.text, run.locale) && !is_function(t) &&
         (t.pos == "NOUN" || t.pos == "PROPN" || t.pos == "ADJ" || t.pos.empty()) && t.tag != "JJR" &&
         (t.tag != "JJS" || reading::is_noun_tagged_by_its_ending(t.lower));
}
bool ConditionReading::names_table(const AskToken& t) const {
  // Without a naming of the schema nothing can be said to name a table. An element with an empty
  // column stands for the table itself, and either the word or its lemma may name it.
  if (!naming) return false;
  for (const std::string& form : {t.lower, t.lemma})
    for (const accounting::NamedElement& e : naming->named_by(form))
      if (e.column.empty()) return true;
  return false;
}

// Up to three noun-like words from `from` on (forwards or backwards).
Span ConditionReading::noun_run(std::size_t from, int step) const {
  // The index is signed so that a backward walk can step to -1 and end. The first word that is not
  // noun-like stops the run, so the span has no gaps. Going backwards from 5 over three nouns
  // collects 5, 4, 3, which is then reversed to 3, 4, 5.
  Span out;
  for (long k = static_cast<long>(from); k >= 0 && k < static_cast<long>(tokens.size()) && out.size() < 3; k += step) {
    if (!is_noun_like(tokens[static_cast<std::size_t>(k)])) break;
    out.push_back(static_cast<std::size_t>(k));
  }
  if (step < 0) std::reverse(out.begin(), out.end());
  return out;
}

// The words before a comparison that link it to what it is said of ("is",
// "whose", "with a", "have"): skipped to reach the attribute's name.
bool ConditionReading::is_link(const AskToken& t) const {
  return is_function(t) || t.pos == "AUX" || t.pos == "DET" ||
         reading::either_language_value(reading::Construct::LinkingLemma, t.lemma);
}

// In "whose average weight is over 5" with `first` at "over" (4), "is" is skipped and the run
// starts at "weight" (2), goes on to "average" and stops at "whose", giving 1, 2. The limit of
// four links keeps the search near the condition.
Span ConditionReading::words_before(std::size_t first) const {
  std::size_t k = first;
  int skipped = 0;
  while (k > 0 && skipped < 4 && is_link(tokens[k - 1])) {
    --k;
    ++skipped;
  }
  // Nothing but links precedes the condition; returning here also keeps k - 1 from wrapping
  // around.
  if (k == 0) return {};
  return noun_run(k - 1, -1);
}

// True when a word of the span names the attribute's column: the matcher
// may take "race drivers" for a key named after its table.
bool ConditionReading::names_attribute(const Span& span, const schema_attribute_class& attribute) const {
  // The attribute is known by its schema names while the naming speaks of tables and columns, so
  // both are translated first. Table and column must both agree, ignoring case: a word naming the
  // same column of another table does not count.
  if (!naming || !run.state.schema_entity_types) return false;
  const std::string table = entity_type_table_name(*run.state.schema_entity_types, attribute.schema_attribute_subject_name);
  const std::string column = attribute_column_name(*run.state.schema_entity_attributes,
                                                   attribute.schema_attribute_subject_name, attribute.schema_attribute_name);
  for (std::size_t k : span)
    for (const std::string& form : {tokens[k].lower, tokens[k].lemma})
      for (const accounting::NamedElement& e : naming->named_by(form))
        if (detail::lower(e.table) == detail::lower(table) && detail::lower(e.column) == detail::lower(column))
          return true;
  return false;
}

std::string ConditionReading::text_of(const Span& span) const {
  std::string out;
  for (std::size_t k : span) out += (out.empty() ? "" : " ") + tokens[k].text;
  return out;
}

// With words {over, 5} and names {weight}, the group "weight over 5" shrinks to "weight" and is
// erased, while "red weight over 5" stays as "red weight".
void forget_condition_words(ConversionRun& run, const std::set<std::string>& words, const std::set<std::string>& names) {
  each_modifier_list(run, [&](ModifierList& groups) {
    std::erase_if(groups, [&](ModifierItem& item) {
      if (!item.is_group()) return false;
      bool changed = false;
      ModifierList kept;
      for (const ModifierItem& entry : *item.group()) {
        // Nested groups and entries that are not text are kept untouched, and their presence later
        // prevents the group from being erased.
        if (entry.is_group() || !entry.word().is_text()) {
          kept.push_back(entry);
          continue;
        }
        std::string rest;
        for (const std::string& w : detail::split_words(entry.word().as_text())) {
          if (words.count(detail::lower(w))) {
            changed = true;
            continue;
          }
          rest += (rest.empty() ? "" : " ") + w;
        }
        if (!rest.empty()) kept.push_back(ModifierItem(rest));
      }
      // A group that lost no word stays, even when it consists only of function words or names.
      if (!changed) return false;
      // Also true when nothing is left, so a group whose words were all taken is erased.
      const bool only_names = std::all_of(kept.begin(), kept.end(), [&](const ModifierItem& entry) {
        if (entry.is_group() || !entry.word().is_text()) return false;
        for (const std::string& w : detail::split_words(entry.word().as_text()))
          if (!is_function_word(run.locale, detail::lower(w)) && !names.count(detail::lower(w))) return false;
        return true;
      });
      // Erasing leaves the group's contents unchanged, so another record holding the same group
      // reaches the same verdict when its turn comes.
      if (only_names) return true;
      *item.group() = std::move(kept);
      return false;
    });
  });
}

// The sentence's terms that matched nothing and are made of the
// comparisons' words ("lighter" taken for an object) are read now.
void forget_unmatched_terms(ConversionRun& run, const std::set<std::string>& words, const std::set<std::string>& names) {
  // The list is optional. Only plain string terms are considered, and each of their words must be
  // accounted for: "lighter car" stays when "car" is in neither set.
  if (!run.state.sentence_schema_unmatched_svo_terms) return;
  std::erase_if(*run.state.sentence_schema_unmatched_svo_terms, [&](const Element& e) {
    const PyValue* term = e.value();
    if (!term || term->kind() != PyValue::Kind::Str) return false;
    const std::vector<std::string> term_words = detail::split_words(term->as_str());
    // The emptiness test is needed because all_of is true of no words, which would drop blank
    // terms.
    return !term_words.empty() && std::all_of(term_words.begin(), term_words.end(), [&](const std::string& w) {
      const std::string lower = detail::lower(w);
      return words.count(lower) || names.count(lower) || is_function_word(run.locale, lower);
    });
  });
}

namespace {

// Stricter than holds_words on plain items: a word outside a group must be text and not empty to
// count.
bool group_list_holds_words(const ModifierListPtr& groups) {
  return groups && std::any_of(groups->begin(), groups->end(), [](const ModifierItem& item) {
           return item.is_group() ? holds_words(item) : item.word().is_text() && !item.word().as_text().empty();
         });
}

}  // namespace

// An attribute record counts for the entity type that owns it, so a type can be listed although
// its own entity record holds no words. Subject records are not looked at.
std::set<std::string> object_types_holding_words(const ConversionRun& run) {
  std::set<std::string> out;
  each_element(run.sentence_schema_objects, [&](Element& e) {
    if (const schema_entity_type_class* entity = e.entity_type())
      if (group_list_holds_words(entity->schema_entity_type_modifiers)) out.insert(entity->schema_entity_type_name);
  });
  each_element(run.sentence_schema_attributes, [&](Element& e) {
    if (const schema_attribute_class* attribute = e.attribute())
      if (group_list_holds_words(attribute->schema_attribute_modifiers))
        out.insert(attribute->schema_attribute_subject_name);
  });
  return out;
}

void drop_object_entity_type(ConversionRun& run, const std::string& entity_type) {
  auto drop_from = [&](const ElementListRef& list, auto&& is_of_type) {
    if (!list) return;
    for (Element& e : *list)
      if (ElementList* items = e.items()) std::erase_if(*items, is_of_type);
    // Runs after the nested lists have been thinned out, so that a list emptied by that step goes
    // too instead of staying as an empty element.
    std::erase_if(*list, [&](const Element& e) {
      if (const ElementList* items = e.items()) return items->empty();
      return is_of_type(e);
    });
  };
  // The subjects are left alone: an entity type that is also a subject keeps its record there,
  // though its attributes and relations go.
  drop_from(run.sentence_schema_objects, [&](const Element& e) {
    const schema_entity_type_class* entity = e.entity_type();
    return entity && entity->schema_entity_type_name == entity_type;
  });
  drop_from(run.sentence_schema_attributes, [&](const Element& e) {
    const schema_attribute_class* attribute = e.attribute();
    return attribute && attribute->schema_attribute_subject_name == entity_type;
  });
  drop_from(run.sentence_schema_relations, [&](const Element& e) {
    const schema_relation_class* relation = e.relation();
    return relation &&
           (relation->schema_relation_object_name == entity_type || relation->schema_relation_subject_name == entity_type);
  });
}

// Identity is the owner's name plus the attribute's name; modifiers play no part, which lets
// attach_condition find duplicates that carry different groups.
bool same_attribute(const schema_attribute_class& a, const schema_attribute_class& b) {
  return a.schema_attribute_subject_name == b.schema_attribute_subject_name &&
         a.schema_attribute_name == b.schema_attribute_name;
}

// The first record of the attribute is kept and takes the condition as its last group. With
// records holding g1 and g2 and a condition c, the kept list is first g1, c and then g1, g2, c,
// and the second record is erased. The sentence's attribute list must exist.
void attach_condition(ConversionRun& run, const schema_attribute_class& record, const ModifierListPtr& group) {
  ElementList& attributes = *run.sentence_schema_attributes;
  schema_attribute_class* kept = nullptr;
  for (auto it = attributes.begin(); it != attributes.end();) {
    schema_attribute_class* attribute = it->attribute();
    if (!attribute || !same_attribute(*attribute, record)) {
      ++it;
      continue;
    }
    // Records may share one list of groups (the matcher gives a term's
    // groups to each record it finds for it): the condition is this one's.
    ModifierList groups;
    if (attribute->schema_attribute_modifiers)
      for (const ModifierItem& item : *attribute->schema_attribute_modifiers)
        if (holds_words(item)) groups.push_back(item);
    if (!kept) {
      kept = attribute;
      groups.emplace_back(group);
      kept->schema_attribute_modifiers = std::make_shared<ModifierList>(std::move(groups));
      ++it;
      continue;
    }
    // The kept list always ends with the condition, so end() - 1 is valid and later groups go in
    // just before it.
    kept->schema_attribute_modifiers->insert(kept->schema_attribute_modifiers->end() - 1, groups.begin(), groups.end());
    it = attributes.erase(it);
  }
  if (kept) return;
  schema_attribute_class added = record;
  // Replaces any modifiers the passed record brought along, so the new record starts with this
  // condition alone.
  added.schema_attribute_modifiers = std::make_shared<ModifierList>(ModifierList{ModifierItem(group)});
  attributes.push_back(Element(std::move(added)));
}

// Items that are plain words are skipped, so a position in the result counts groups, not items of
// the modifier list. A group without words still gives an empty entry.
std::vector<std::vector<std::string>> words_of_groups(const schema_attribute_class& attribute) {
  std::vector<std::vector<std::string>> out;
  if (!attribute.schema_attribute_modifiers) return out;
  for (const ModifierItem& item : *attribute.schema_attribute_modifiers) {
    if (!item.is_group()) continue;
    std::vector<std::string> words;
    for (const std::string& text : modifier_words(item.group()))
      for (std::string& w : detail::split_words(text)) words.push_back(std::move(w));
    out.push_back(std::move(words));
  }
  return out;
}

}  // namespace zembrota::sro_query_builder::conversion_detail
