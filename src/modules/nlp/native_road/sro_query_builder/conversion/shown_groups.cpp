// Columns shown beside a summary name its groups: "List the highest fare
// and ticket class", "the region code, the region title, the number of
// depots". With no group asked for, a summary of some records shown beside
// plain columns of records (no value compared, no summary of their own) is a
// summary per value of those columns, as a statement that selects both would
// read; without the grouping the columns would be summarised or dropped.
#include <algorithm>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/relations/flag_states.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

bool is_summarised(const ConversionRun& run, const Element& element) {
  const ModifierListPtr modifiers = modifiers_of(element);
  if (!modifiers) return false;
  for (const ModifierItem& item : *modifiers)
    if (!element_summary_function(run.state, element, item, run.sentence_executable_command_type).empty()) return true;
  return false;
}

// True when every word of the element's groups names the schema or frames
// nothing of its own: no value, comparison or order rides on it.
bool is_plain(const ConversionRun& run, const schema_attribute_class& attribute) {
  if (!attribute.schema_attribute_modifiers) return true;
  const Frame* types = run.state.schema_entity_types.get();
  for (const ModifierItem& item : *attribute.schema_attribute_modifiers) {
    if (!item.is_group()) return false;
    for (const std::string& word : modifier_words(item.group())) {
      if (detail::is_numeric_word(word)) return false;
      // A word that names an entity type ("continent" of "the continent
      // name") says whose column it is.
      const std::string named = determine_schema_name_by_synonym(" ", detail::lower(word), {.synonyms_df = run.synonyms_df});
      bool names_a_type = named != " ";
      if (!names_a_type && types && types->has_column("ENTITY_TYPE_NAME"))
        for (std::size_t r = 0; r < types->rows() && !names_a_type; ++r)
          names_a_type = detail::lower(detail::cell_text(types->at(r, "ENTITY_TYPE_NAME"))).rfind(detail::lower(word), 0) == 0;
      if (!names_a_type) return false;
    }
  }
  return true;
}

// The attribute's column type, upper case ("TEXT", "INTEGER").
std::string type_of(const ConversionRun& run, const schema_attribute_class& attribute) {
  const Frame& attributes = *run.state.schema_entity_attributes;
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) == attribute.schema_attribute_subject_name &&
        detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")) == attribute.schema_attribute_name)
      return detail::upper(detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME")));
  return {};
}

bool is_key(const ConversionRun& run, const schema_attribute_class& attribute) {
  const Frame& attributes = *run.state.schema_entity_attributes;
  if (!attributes.has_column("ENTITY_ATTR_IS_PK")) return false;
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) == attribute.schema_attribute_subject_name &&
        detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")) == attribute.schema_attribute_name) {
      const Value& flag = attributes.at(i, "ENTITY_ATTR_IS_PK");
      return flag.is_bool() && flag.as_bool();
    }
  return false;
}

// A column that keeps yes or no ("Y" and "N", 0 and 1).
bool keeps_yes_or_no(const ConversionRun& run, const schema_attribute_class& attribute) {
  if (!run.state.DbConnector_entity_element || data_substrate::_is_local_connector(run.state.DbConnector_entity_element))
    return false;
  const auto index = schema_loader::value_index_for(*run.state.DbConnector_entity_element);
  return index && indexed_as_yes_or_no(*index, attribute.schema_attribute_subject_name, attribute.schema_attribute_name);
}

// A column named as the object of a verb of the records ("orders that used
// gift wrap", "deliveries that need a signature") or after their copula
// ("jobs that were emergencies"): the verb before its word, over
// determiners, not the ask's command ("Show the ..."), nor the copula of a
// question ("What is the ..."). Such a column of yes and no says which
// records are summarised, not one summary per state; one named in the list
// of what to show names the groups.
bool named_as_the_object_of_a_verb(const ConversionRun& run, const schema_attribute_class& attribute) {
  const std::vector<std::string> words = detail::split_words(detail::lower(attribute.svo_name));
  if (words.empty()) return false;
  const std::vector<accounting::AskToken> tokens = sentence_ask_tokens(run.state);
  for (std::size_t at = 1; at < tokens.size(); ++at) {
    if (tokens[at].lower != words.front()) continue;
    std::size_t k = at;
    while (k > 0 && tokens[k - 1].pos == "DET") --k;
    if (k >= 2 && tokens[k - 1].pos == "VERB") return true;
    const bool after_the_records = k >= 2 && (tokens[k - 2].pos == "NOUN" || tokens[k - 2].pos == "PRON");
    if (tokens[k - 1].pos == "AUX" && after_the_records) return true;
  }
  return false;
}

// A column said as the subject of a clause that qualifies the records
// ("inspections in which mould was found", "visits where a deposit was
// paid"): a relative word before its words, over determiners, and a verb
// after them. Such a column of yes and no says which records are
// summarised, as its object would.
bool named_as_the_subject_of_a_qualifying_clause(const ConversionRun& run, const schema_attribute_class& attribute) {
  const std::vector<std::string> words = detail::split_words(detail::lower(attribute.svo_name));
  if (words.empty()) return false;
  const std::vector<accounting::AskToken> tokens = sentence_ask_tokens(run.state);
  for (std::size_t at = 1; at + words.size() < tokens.size(); ++at) {
    bool same = true;
    for (std::size_t w = 0; w < words.size() && same; ++w) same = tokens[at + w].lower == words[w];
    if (!same) continue;
    std::size_t k = at;
    while (k > 0 && tokens[k - 1].pos == "DET") --k;
    if (k == 0) continue;
    const std::string& relative = tokens[k - 1].tag;
    if (relative != "WDT" && relative != "WRB" && relative != "WP") continue;
    const std::string& next = tokens[at + words.size()].pos;
    if (next == "AUX" || next == "VERB") return true;
  }
  return false;
}

// A column that names groups: words and dates, or a table's key; numbers
// are measures, summed rather than grouped by.
bool groups_by_value(const ConversionRun& run, const schema_attribute_class& attribute) {
  if (keeps_yes_or_no(run, attribute) &&
      (named_as_the_object_of_a_verb(run, attribute) || named_as_the_subject_of_a_qualifying_clause(run, attribute)))
    return false;
  const std::string type = type_of(run, attribute);
  const bool numeric = type.find("INT") != std::string::npos || type.find("REAL") != std::string::npos ||
                       type.find("NUM") != std::string::npos || type.find("DEC") != std::string::npos ||
                       type.find("FLOAT") != std::string::npos || type.find("DOUBLE") != std::string::npos;
  return !numeric || is_key(run, attribute);
}

}  // namespace

void group_by_the_columns_shown_beside_a_summary(ConversionRun& run) {
  if (run.sentence_has_explicit_group_request || !run.state.sentence_schema_groups->empty()) return;
  if (!run.state.schema_entity_attributes) return;
  // The records or the column summarised.
  std::vector<std::string> summarised_records;
  // The tables whose records or columns are summarised.
  std::set<std::string> summarised_tables;
  bool any_summary = false;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects, run.sentence_schema_attributes})
    for (const Element& e : *list)
      if (is_summarised(run, e)) {
        any_summary = true;
        if (const auto* r = e.entity_type()) {
          summarised_records.push_back(r->schema_entity_type_name);
          summarised_tables.insert(r->schema_entity_type_name);
        }
        if (const auto* a = e.attribute()) summarised_tables.insert(a->schema_attribute_subject_name);
      }
  if (!any_summary) return;
  ElementList shown;
  for (const Element& e : *run.sentence_schema_attributes) {
    const auto* attribute = e.attribute();
    if (!attribute || attribute->svo_name.empty() || is_summarised(run, e) || contains_equal(*run.state.sentence_schema_orders, e))
      continue;
    // "the genre and the number of bands": a column of the records counted
    // groups them; their key would count each one alone.
    const bool of_the_counted = std::find(summarised_records.begin(), summarised_records.end(),
                                          attribute->schema_attribute_subject_name) != summarised_records.end();
    if (!is_plain(run, *attribute) || !groups_by_value(run, *attribute) || (of_the_counted && is_key(run, *attribute)))
      return;
    if (!contains_equal(shown, e)) shown.push_back(e);
  }
  if (shown.empty()) return;
  for (const Element& e : shown) {
    run.state.sentence_schema_groups->push_back(e);
    // "every skipper's name beside how many boats they sail": the title of
    // records of another table than the summarised one names one group per
    // record.
    const schema_attribute_class& attribute = *e.attribute();
    const std::string& table = attribute.schema_attribute_subject_name;
    if (summarised_tables.count(table) || !run.state.schema_entity_types) continue;
    const std::vector<std::string> titles =
        main_attribute_names(*run.state.schema_entity_types, "ENTITY_TYPE_NAME", table);
    // A title that names the records ("name", "full_name"), not a code or
    // a kind that stands as the table's title for want of a name.
    if (std::find(titles.begin(), titles.end(), attribute.schema_attribute_name) != titles.end() &&
        schema_loader::names_its_records(attribute.schema_attribute_name))
      run.state.groups_of_records.insert({table, attribute.schema_attribute_name});
  }
  // The records counted stand once: an element added only to own a column
  // shown ("genre" of the bands) would be selected in their place.
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    std::erase_if(*list, [&](const Element& e) {
      const auto* r = e.entity_type();
      const bool bare = r && r->svo_name.empty() && (!r->schema_entity_type_modifiers || r->schema_entity_type_modifiers->empty());
      return bare && std::find(summarised_records.begin(), summarised_records.end(), r->schema_entity_type_name) !=
                         summarised_records.end();
    });
  detail::log_lines(1, {"", detail::line({"Groups the summary by the columns shown:", Element(shown).str()}), ""});
}

}  // namespace zembrota::sro_query_builder::conversion_detail
