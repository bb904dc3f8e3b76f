/*
 * Decides from a sentence's schema elements whether an answer should list values once each instead
 * of one row per record. Words in an attribute's modifiers are looked up as keywords of the
 * distinct kind, and that per-attribute answer is combined over whole element lists, where a
 * grouping or a summary overrules it. Two further tests look at the shape of the ask: whether it
 * lists plain attribute values of records it never names, and whether an attribute carries wording
 * other than a distinct request. Apart from the last function, which changes the summary it is
 * given, the code only reads the conversion state and the elements.
 */
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/distinct_values.h"

#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/detail.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/function_words.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/keywords.h"

namespace zembrota::sro_query_builder {
namespace {

// The whole word has to be consumed as a keyword: leftover non-keywords reject it, and a lone
// space in the keywords counts as nothing found.
bool is_distinct_word(const ConversionState& state, const std::string& word) {
  const auto found = identify_keywords(state.locale, detail::lower(word),
                                       {.match_probability_threshold = 100,
                                        .include_keyword_types = {"distinct_modifier"},
                                        .synonyms_df = state.synonyms_df});
  return !found.keywords.empty() && found.keywords != " " && found.non_keywords.empty();
}

bool names_a_summary(const ConversionState& state, const Element& element) {
  const ModifierListPtr* lists = element_modifier_lists(element);
  if (!lists || !*lists) return false;
  for (const ModifierItem& list : **lists)
    if (!element_summary_function(state, element, list, "SQL").empty()) return true;
  return false;
}

}  // namespace

// Modifiers come either as a group of words or as a single cell. Both are reduced to texts and
// split again, because one text may hold several words.
bool asks_for_distinct_values(const ConversionState& state, const Element& element) {
  const schema_attribute_class* attribute = element.attribute();
  if (!attribute || !attribute->schema_attribute_modifiers) return false;
  for (const ModifierItem& list : *attribute->schema_attribute_modifiers) {
    const std::vector<std::string> words =
        list.is_group() ? modifier_words(list.group()) : std::vector<std::string>{detail::cell_text(list.word())};
    for (const std::string& text : words)
      for (const std::string& word : detail::split_words(text))
        if (is_distinct_word(state, word)) return true;
  }
  return false;
}

bool shows_distinct_values(const ConversionState& state, const std::vector<const ElementList*>& entries,
                           const ElementList& groups) {
  // Grouping already yields one row per group, so a populated group settles the matter before any
  // word is looked up.
  if (has_populated_group(groups)) return false;
  bool asked = false;
  for (const ElementList* list : entries) {
    if (!list) continue;
    for (const Element& entry : *list)
      for (const Element& element : entry_items(entry)) {
        // A summary on any element vetoes the result, even when an earlier attribute asked for
        // distinct values. That is why the loops run on after asked turns true instead of
        // returning at once.
        if (names_a_summary(state, element)) return false;
        asked = asked || asks_for_distinct_values(state, element);
      }
  }
  return asked;
}

namespace {

bool has_items(const ElementList& list) {
  for (const Element& entry : list)
    if (!entry_items(entry).empty()) return true;
  return false;
}

// An entity type placed for the attributes' sake: no word of the ask names it.
bool named_by_no_word(const schema_entity_type_class& type) {
  return type.svo_name.empty() && type.match_probability == MatchProbability::integer(0) &&
         (!type.schema_entity_type_modifiers || type.schema_entity_type_modifiers->empty());
}

// Tells whether the attribute's column is a key of its table, comparing names without regard to
// case. Reflected keys are tried first, then the record key column. A failed name lookup answers
// true, which makes the caller below decline.
bool is_key_attribute(const ConversionState& state, const schema_attribute_class& attribute) {
  const Frame& attributes = table_or_empty(state.schema_entity_attributes);
  std::string column;
  try {
    column = attribute_column_name(attributes, attribute.schema_attribute_subject_name, attribute.schema_attribute_name);
  } catch (const std::out_of_range&) {
    return true;  // not found: nothing to say of its values
  }
  for (const std::string& key : reflected_key_columns(attributes, attribute.schema_attribute_subject_name))
    if (detail::lower(key) == detail::lower(column)) return true;
  const Frame& types = table_or_empty(state.schema_entity_types);
  try {
    const std::string table = entity_type_table_name(types, attribute.schema_attribute_subject_name);
    const auto key = record_key_column(state, table, attribute.schema_attribute_subject_name);
    return key && detail::lower(*key) == detail::lower(column);
  } catch (const std::out_of_range&) {
    return true;
  }
}

}  // namespace

// True only for a bare list of attribute values: one subject, relation, order or populated group
// is enough to refuse, as is one object that a word of the ask names.
bool lists_values_of_records_not_named(const ConversionState& state, const ElementList& subjects,
                                       const ElementList& objects, const ElementList& relations,
                                       const ElementList& attributes, const ElementList& orders,
                                       const ElementList& groups) {
  // The conversion places the records an attribute alone implies among
  // the objects; a subject is always the ask's own.
  if (has_items(subjects) || has_items(relations) || has_items(orders) || has_populated_group(groups)) return false;
  for (const Element& entry : objects)
    for (const Element& element : entry_items(entry)) {
      const schema_entity_type_class* type = element.entity_type();
      if (!type || !named_by_no_word(*type)) return false;
    }
  // Stays false when there are no attribute items, so an empty ask does not pass merely because
  // nothing disqualified it.
  bool any = false;
  for (const Element& entry : attributes)
    for (const Element& element : entry_items(entry)) {
      const schema_attribute_class* attribute = element.attribute();
      if (!attribute) return false;
      // Any modifier disqualifies, including a distinct word; such asks are recognized by
      // shows_distinct_values instead.
      if (attribute->schema_attribute_modifiers && !attribute->schema_attribute_modifiers->empty()) return false;
      if (is_key_attribute(state, *attribute)) return false;
      any = true;
    }
  return any;
}

// True when some modifier word is neither the attribute's own label nor a function word. Tokens
// with no letter that are not numeric, such as bare punctuation, are skipped. One distinct word
// among the modifiers makes the result false, whatever else they contain.
bool only_compared_beside_distinct_values(const ConversionState& state, const Element& element) {
  const schema_attribute_class* attribute = element.attribute();
  if (!attribute || !attribute->schema_attribute_modifiers || asks_for_distinct_values(state, element)) return false;
  for (const ModifierItem& list : *attribute->schema_attribute_modifiers) {
    const std::vector<std::string> words =
        list.is_group() ? modifier_words(list.group()) : std::vector<std::string>{detail::cell_text(list.word())};
    for (const std::string& text : words)
      for (const std::string& word : detail::split_words(text))
        if (detail::has_letter(word) || detail::is_numeric_word(word)) {
          if (is_own_label_text(*attribute, word)) continue;
          if (!is_function_word(state.locale, detail::lower(word))) return true;
        }
  }
  return false;
}

// Aggregates other than a plain count are left unchanged.
void count_distinct_values(SummaryDecision& summary) {
  if (is_plain_count(summary.aggregate)) summary.aggregate.distinct = true;
}

}  // namespace zembrota::sro_query_builder
