// Summary functions of select items: whether a select item is wrapped in an
// aggregate (and which), and whether it is selected at all, from the
// sentence's groups, the element's own aggregate words and, for attributes,
// the column type (numeric columns are summed or averaged, rounded to two
// decimals under SQL).
//
// Aggregate words map to vocabulary terms (keyword type
// "attribute_aggregate_modifier"); a term becomes a function only when the
// target's allow-list holds it, so a vocabulary file can never put arbitrary
// text into a query.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "modules/nlp/native_road/sro_query_builder/composition/clause_state.h"
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/native_road/sro_query_builder/sql_dialect.h"

namespace zembrota::sro_query_builder {

// The aggregate function a vocabulary term names on a target, upper case
// ("sum" -> "SUM"), or none when the target does not offer it. Every target
// offers COUNT, SUM, AVG, MIN and MAX; PostgreSQL and MySQL/MariaDB add
// STDDEV and VARIANCE, SQL Server STDEV and VAR, ANSI targets STDDEV_POP,
// STDDEV_SAMP, VAR_POP and VAR_SAMP. `dialect` none stands for RQL (the
// common five).
std::optional<std::string> allowed_summary_function(std::optional<SqlDialect> dialect, std::string_view term);

// The summary function named by one modifier list.
struct SummaryFunction {
  std::string function_name;  // as written in the query ("SUM"); empty: none
  std::string term;           // the vocabulary term, shown in labels ("sum")
  bool empty() const { return function_name.empty(); }
};

// The first modifier text of the group whose keyword (type
// "attribute_aggregate_modifier", threshold 85, lower-cased text) names a
// function that the command's target allows; none when no text does. A term
// refused by the allow-list is logged and counts as no summary word.
SummaryFunction identify_summary_function(const ConversionState& state, const ModifierItem& attribute_modifier_list,
                                          std::string_view executable_command_type);

// The summary function one modifier list of an element names. Texts that
// are only a part of the term that named the attribute and words of its own
// label ("Total" of "the Total Amount" for a column total_amount, "total" of
// "el Importe total") name the column, not a summary of it: they are left
// out of the list.
// True when `text` is only a part of the term that named the attribute and
// its words are words of the attribute's own name or label ("Total" of the
// term "Total Amount" for a column total_amount).
bool is_own_label_text(const schema_attribute_class& attribute, const std::string& text);

// A word that asks for a count: "number", "num", "count", "número"...
bool is_counting_word(const std::string& word);
// "the number of crates" of a column Number_crates, "the number of
// berths" of Num_of_Berths or No_of_Berths: the column's own name holds the
// counting word, so it holds the count and the phrase names it; nothing is
// counted. So does a column of numbers named by the plural noun the ask
// ends its term in (a column berths, for "how many berths ...").
bool holds_a_count_itself(const ConversionState& state, const schema_attribute_class& attribute);

SummaryFunction element_summary_function(const ConversionState& state, const Element& element,
                                         const ModifierItem& attribute_modifier_list,
                                         std::string_view executable_command_type);

struct SummaryDecision {
  // The summary function the item is wrapped in; none: shown as it is.
  query::Aggregate aggregate;
  bool include_element_in_any_clause = true;
  std::string aggregate_function_label_suffix;
  // The key column by which an entity type's records are counted once each
  // (a count of distinct keys): joined to another table, a record shows in as many
  // rows as it has related records. None: not counted so.
  std::optional<std::string> record_key_counted;
  // The records are the rows of the one table read: a count of an entity
  // type whose table has no title and no single key counts its rows.
  bool rows_are_records = false;
};

// A count of the values as they come: neither of distinct values nor rounded.
bool is_plain_count(const query::Aggregate& aggregate);

struct GroupByLogicOptions {
  // False: an element outside a group is kept out of the select list instead
  // of being summarised (unless it is a numeric attribute with modifiers).
  bool apply_summary_function_to_any_element_not_in_groups = true;
};

// The prefix, suffix, inclusion and label suffix of one select element.
// The summary function of the first of the modifier lists that names one;
// none when no list does (or there are none).
SummaryFunction first_summary_function(const ConversionState& state, const Element& element,
                                       const ModifierListPtr* lists, std::string_view command_type);

// `schema_attribute_subject_entity_type_name` is the owning entity type of an
// attribute; `schema_entity_type_name` the element's schema name (the
// attribute name for an attribute); `schema_entity_type_var_name` its variable.
SummaryDecision apply_group_by_logic_to_any_element(
    const ConversionState& state, bool force_summary_functions_in_all_any_element,
    const std::optional<std::string>& schema_attribute_subject_entity_type_name, const Element& schema_element,
    const Frame& schema_entity_attributes, const std::string& schema_entity_type_name,
    const std::string& schema_entity_type_var_name, const ElementList& sentence_schema_groups,
    std::string_view executable_command_type, const GroupByLogicOptions& options = {});

// True when at least one group holds an element.
bool has_populated_group(const ElementList& sentence_schema_groups);

// The modifier lists of an element: an entity type's or an attribute's; null
// for any other element.
const ModifierListPtr* element_modifier_lists(const Element& element);

}  // namespace zembrota::sro_query_builder
