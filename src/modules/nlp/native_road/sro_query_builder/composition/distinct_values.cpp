#include "modules/nlp/native_road/sro_query_builder/composition/distinct_values.h"

#include <algorithm>
#include <set>

#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/composition/stored_numbers.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder {
namespace {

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
  if (has_populated_group(groups)) return false;
  bool asked = false;
  for (const ElementList* list : entries) {
    if (!list) continue;
    for (const Element& entry : *list)
      for (const Element& element : entry_items(entry)) {
        if (names_a_summary(state, element)) return false;
        asked = asked || asks_for_distinct_values(state, element);
      }
  }
  return asked;
}

namespace {

bool holds_elements(const ElementList& entries) {
  return std::any_of(entries.begin(), entries.end(), [](const Element& entry) { return !entry_items(entry).empty(); });
}


// The words of the names of an entity type (its name, its table's and its
// name in the locale), folded.
std::set<std::string> entity_type_name_words(const ConversionState& state, const std::string& entity_type) {
  std::set<std::string> out;
  const Frame* types = state.schema_entity_types.get();
  if (!types || !types->has_column("ENTITY_TYPE_NAME")) return out;
  for (std::size_t i = 0; i < types->rows(); ++i) {
    if (detail::cell_text(types->at(i, "ENTITY_TYPE_NAME")) != entity_type) continue;
    for (const char* column : {"ENTITY_TYPE_NAME", "ENTITY_TYPE_DB_NAME", "ENTITY_TYPE_NAME_LOCALE"}) {
      if (!types->has_column(column)) continue;
      for (const std::string& word : schema_loader::name_words(detail::cell_text(types->at(i, column))))
        for (const std::string& form : lexicon::folded_singular_forms(word)) out.insert(form);
    }
  }
  return out;
}

bool same_word(const std::string& said, const std::string& named) {
  const std::vector<std::string> forms = lexicon::folded_singular_forms(said);
  return std::find(forms.begin(), forms.end(), lexicon::folded(named)) != forms.end();
}

// The positions of the ask's words that say a column's whole label as one
// compound ("ticket categories" for the label "Ticket Category"): the owner's
// word inside such a compound names the column, not the records.
std::vector<bool> words_saying_a_label(const std::vector<std::string>& words, const std::vector<std::string>& labels) {
  std::vector<bool> covered(words.size(), false);
  for (const std::string& label : labels) {
    const std::vector<std::string> label_words = schema_loader::name_words(label);
    if (label_words.size() < 2 || label_words.size() > words.size()) continue;
    for (std::size_t start = 0; start + label_words.size() <= words.size(); ++start) {
      bool said = true;
      for (std::size_t k = 0; said && k < label_words.size(); ++k) said = same_word(words[start + k], label_words[k]);
      if (said) std::fill(covered.begin() + start, covered.begin() + start + label_words.size(), true);
    }
  }
  return covered;
}

// Whether a word of the ask, outside the phrases that named the attributes,
// names the entity type ("the titles of the films", "every film").
bool a_word_names_the_owner(const ConversionState& state, const std::string& entity_type,
                            const std::set<std::string>& attribute_words, const std::vector<std::string>& labels) {
  const std::set<std::string> names = entity_type_name_words(state, entity_type);
  const std::vector<std::string> words = detail::letter_digit_words(detail::lower(state.sentence_text));
  const std::vector<bool> in_a_label = words_saying_a_label(words, labels);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (in_a_label[i] || attribute_words.count(lexicon::folded(words[i]))) continue;
    for (const std::string& form : lexicon::folded_singular_forms(words[i]))
      if (names.count(form)) return true;
  }
  return false;
}

// A column of numbers that refers to no other table's records measures
// something ("how many litres", "how many kilometres"): its values are amounts,
// not things to count.
bool holds_measured_numbers(const ConversionState& state, const schema_attribute_class& attribute) {
  const Frame& attributes = *state.schema_entity_attributes;
  if (!attributes.has_column("ATTRIBUTE_TYPE_NAME") || !attributes.has_column("ENTITY_ATTR_NAME")) return false;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) != attribute.schema_attribute_subject_name ||
        detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")) != attribute.schema_attribute_name)
      continue;
    const Value& foreign = attributes.has_column("ENTITY_ATTR_IS_FK") ? attributes.at(i, "ENTITY_ATTR_IS_FK") : Value();
    if (foreign.is_bool() && foreign.as_bool()) return false;
    const std::string type = detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME"));
    return schema_loader::_is_numeric_column_type(std::string_view(type)) ||
           stores_numbers_as_text(state, attribute.schema_attribute_subject_name, attribute.schema_attribute_name);
  }
  return false;
}

// "count the barrels of the keeper Tomás", read as the keeper's column twice:
// a column the ask also compares to a value is one value there, and its rows
// are what is counted.
bool named_again_in_the_sentence(const ConversionState& state, const schema_attribute_class& attribute) {
  if (!state.sentence_schema_attributes) return false;
  std::size_t named = 0;
  for (const Element& element : *state.sentence_schema_attributes)
    if (const schema_attribute_class* other = element.attribute();
        other && other->schema_attribute_subject_name == attribute.schema_attribute_subject_name &&
        other->schema_attribute_name == attribute.schema_attribute_name)
      ++named;
  return named > 1;
}

}  // namespace

namespace {

bool is_kind_word(const ConversionState& state, const std::string& word) {
  return reading::Vocabulary::of(state.locale)->is(reading::Construct::Kind, detail::lower(word));
}

// "the glasshouse types", "los tipos de nave": modifier words that only say
// the column holds kinds of things ask for its values as they are, no
// condition on them ("the number of ..." is a count of them).
bool holds_words_other_than_kinds(const ConversionState& state, const ModifierListPtr& modifiers) {
  if (!modifiers) return false;
  for (const ModifierItem& list : *modifiers) {
    const std::vector<std::string> words =
        list.is_group() ? modifier_words(list.group()) : std::vector<std::string>{detail::cell_text(list.word())};
    bool kind = false;
    for (const std::string& text : words)
      for (const std::string& word : detail::split_words(text)) {
        if (is_counting_word(detail::lower(word))) return true;
        if (is_kind_word(state, word)) kind = true;
        else if (!is_function_word(state.locale, detail::lower(word))) return true;
      }
    if (!kind) return true;
  }
  return false;
}

// An attribute whose modifiers hold the values it is compared with ("the
// freight elevators" of a type's description): a condition on the rows, no
// column shown, no count and no summary asked of it.
bool only_a_condition(const ConversionState& state, const Element& element) {
  const schema_attribute_class* attribute = element.attribute();
  if (!attribute || !attribute->schema_attribute_modifiers || names_a_summary(state, element)) return false;
  bool value = false;
  for (const ModifierItem& list : *attribute->schema_attribute_modifiers) {
    const std::vector<std::string> words =
        list.is_group() ? modifier_words(list.group()) : std::vector<std::string>{detail::cell_text(list.word())};
    for (const std::string& text : words)
      for (const std::string& word : detail::split_words(text)) {
        if (is_counting_word(detail::lower(word)) || is_distinct_word(state, word)) return false;
        if (!is_function_word(state.locale, detail::lower(word)) && !is_kind_word(state, word)) value = true;
      }
  }
  return value;
}

// The column names the records of its own table ("appl_nm" of applicants),
// not another thing many of them share ("maker_name" of lifts).
bool names_each_of_its_records(const ConversionState& state, const schema_attribute_class& attribute) {
  if (!state.schema_entity_types || !state.schema_entity_attributes) return false;
  const std::string& owner = attribute.schema_attribute_subject_name;
  try {
    const std::string column =
        attribute_column_name(*state.schema_entity_attributes, owner, attribute.schema_attribute_name);
    const std::string table = entity_type_table_name(*state.schema_entity_types, owner);
    return schema_loader::names_its_records(column) && !schema_loader::names_another_thing(column, table);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool lists_the_values_of_columns_alone(const ConversionState& state, const ElementList& subjects,
                                       const ElementList& objects, const ElementList& relations,
                                       const ElementList& attributes, const ElementList& orders,
                                       const ElementList& groups) {
  // Without the ask's words nothing says that no table was named.
  if (state.sentence_text.find_first_not_of(" \t\r\n") == std::string::npos) return false;
  if (!holds_elements(attributes) || holds_elements(orders) || has_populated_group(groups)) return false;
  // The attributes shown are shown as they are: no condition, no summary.
  // The others only hold the values related rows are kept by ("which makers
  // made the freight elevators": the makers of those rows, each once).
  std::set<std::string> owners, condition_owners, attribute_words;
  std::vector<std::string> labels;
  for (const Element& entry : attributes)
    for (const Element& element : entry_items(entry)) {
      const schema_attribute_class* attribute = element.attribute();
      if (!attribute) return false;
      if (holds_words_other_than_kinds(state, attribute->schema_attribute_modifiers)) {
        if (!only_a_condition(state, element)) return false;
        condition_owners.insert(attribute->schema_attribute_subject_name);
        continue;
      }
      // "the applicant names": a column naming its own records shows each
      // record's name, and two records may share one.
      if (names_each_of_its_records(state, *attribute)) return false;
      owners.insert(attribute->schema_attribute_subject_name);
      labels.push_back(attribute->schema_attribute_label);
      for (const std::string& word : detail::letter_digit_words(detail::lower(attribute->svo_name)))
        attribute_words.insert(lexicon::folded(word));
    }
  // Every entity type is an owner of the attributes, with nothing of its
  // own, or a table of other records the rows are kept by, brought in by the
  // values it holds and not by a word naming it.
  std::set<std::string> tables = condition_owners;
  tables.insert(owners.begin(), owners.end());
  for (const ElementList* list : {&subjects, &objects})
    for (const Element& entry : *list)
      for (const Element& element : entry_items(entry)) {
        const schema_entity_type_class* entity_type = element.entity_type();
        if (!entity_type) return false;
        const std::string& name = entity_type->schema_entity_type_name;
        const bool holds_values =
            entity_type->schema_entity_type_modifiers && !entity_type->schema_entity_type_modifiers->empty();
        if (!holds_values && detail::is_blank_name(entity_type->svo_name) && tables.count(name)) continue;
        if (!holds_values || owners.count(name) || entity_type->svo_name != name) return false;
        tables.insert(name);
      }
  // A condition on the shown columns' own table may keep any number of rows
  // per value ("the dates of the duties longer than nine hours"): only the
  // values of records that other records are kept by are each said once.
  if (owners.empty() ||
      std::any_of(condition_owners.begin(), condition_owners.end(), [&](const std::string& t) { return owners.count(t); }))
    return false;
  // Relations only join those tables.
  for (const Element& entry : relations)
    for (const Element& element : entry_items(entry)) {
      const schema_relation_class* relation = element.relation();
      if (!relation || !tables.count(relation->schema_relation_subject_name) ||
          !tables.count(relation->schema_relation_object_name))
        return false;
    }
  // No word names the records whose values are shown, nor those that keep
  // them ("the street of the member with surname Moss" is each member's).
  return std::none_of(tables.begin(), tables.end(), [&](const std::string& owner) {
    return a_word_names_the_owner(state, owner, attribute_words, labels);
  });
}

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
          if (!is_function_word(state.locale, detail::lower(word)) && !is_kind_word(state, word)) return true;
        }
  }
  return false;
}

bool counts_the_values_a_column_keeps(const ConversionState& state, const Element& element,
                                      const SummaryDecision& summary, const ElementList& groups) {
  const schema_attribute_class* attribute = element.attribute();
  if (!attribute || !is_plain_count(summary.aggregate) || has_populated_group(groups)) return false;
  if (!state.schema_entity_types || !state.schema_entity_attributes) return false;
  const auto kept_reading = sentence_reading(state);
  const reading::AskReading& read = *kept_reading;
  if (std::any_of(read.demands.begin(), read.demands.end(), [](const reading::Demand& d) {
        return d.construct == reading::Construct::Count && d.occurrences;
      }))
    return false;
  const std::string& owner = attribute->schema_attribute_subject_name;
  const Frame& types = *state.schema_entity_types;
  const std::vector<std::string> titles = main_attribute_names(types, "ENTITY_TYPE_NAME", owner);
  if (std::find(titles.begin(), titles.end(), attribute->schema_attribute_name) != titles.end()) return false;
  const std::string column =
      attribute_column_name(*state.schema_entity_attributes, owner, attribute->schema_attribute_name);
  const std::vector<std::string> keys = reflected_key_columns(*state.schema_entity_attributes, owner);
  if (keys.empty() || std::find(keys.begin(), keys.end(), column) != keys.end()) return false;
  return !holds_measured_numbers(state, *attribute) && !named_again_in_the_sentence(state, *attribute);
}

void count_distinct_values(SummaryDecision& summary) {
  if (is_plain_count(summary.aggregate)) summary.aggregate.distinct = true;
}

}  // namespace zembrota::sro_query_builder
