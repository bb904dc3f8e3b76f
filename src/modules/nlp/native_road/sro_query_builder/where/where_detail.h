// Internals shared by the WHERE clause sources: the branches of
// add_schema_element_to_where_clause, the second half of the attribute
// condition builder and the small helpers they share. Not for other units.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/where/where.h"
#include "modules/nlp/native_road/vocabulary/constructs.h"

namespace zembrota::sro_query_builder::where_detail {

// Log relevance of the composition traces.
inline constexpr int kTraceRelevance = 2;

using detail::is_blank_name;
using detail::is_sql_command_type;

// The first row's cell of a column as text (throws std::out_of_range when
// the table has no row or no such column).
std::string first_cell_text(const Frame& rows, std::string_view column);

// The database name of an entity type's table, and of an attribute's
// column (first matching rows; throws std::out_of_range when none).
std::string table_name(const Frame& schema_entity_types, std::string_view entity_type_name);
std::string column_name(const Frame& schema_entity_attributes, std::string_view entity_type_name,
                        std::string_view attribute_name);

// A text between the given quote character in RQL: the quote and the
// backslash escaped with a backslash.
std::string rql_string(std::string_view text, char quote);

// The branches, each working on the accumulators in place.
void add_entity_type_conditions(ConversionState& state, std::string_view executable_command_type,
                                WhereClauseAccumulators& acc, const ElementList& entry,
                                const WhereElementOptions& options);
void add_relation_conditions(ConversionState& state, std::string_view executable_command_type,
                             WhereClauseAccumulators& acc, const ElementList& entry);
void add_attribute_conditions(ConversionState& state, std::string_view executable_command_type,
                              WhereClauseAccumulators& acc, const ElementList& entry,
                              const WhereElementOptions& options);

// One modifier list as the first half of the attribute-condition builder
// analysed it, and the running values the second half updates.
struct ModifierListAnalysis {
  std::string attribute_type_upper;
  bool is_text = false, is_number = false, is_date = false;
  std::vector<std::string> schema_attribute_modifiers_list;      // unique, in order
  std::vector<std::string> raw_schema_attribute_modifiers_list;  // as received
  std::vector<std::string> schema_attribute_modifiers_keywords_list;
  std::vector<std::string> schema_attribute_modifiers_possibly_being_values;
  std::string negation_operand;
  std::string conjunction_operator_between_attributes;
  // A word of the list compares ("greater", "equal", "like"), so a name in it
  // may be an operand rather than one more thing asked for.
  bool has_comparison_word = false;
  // Which part of a stored text a like-word matches: anywhere ("like",
  // "contains"), its start ("starts with") or its end ("ends with").
  reading::PatternKind text_part = reading::PatternKind::Contains;
  // A like-word of the list matches its values as parts of the stored text.
  bool matches_a_part = false;
};

struct RunningCondition {
  std::string where_expression_condition_operand = " = ";
  std::string where_clause_expression_condition;  // RQL
  // SQL: the lists of values written, each with its joint to the one
  // before, and whether the first one opens the WHERE part.
  std::vector<query::ChainItem> lists;
  bool opens_where = false;
  long long where_clause_elements_added_count = 0;
  long long applied_modifier_list_element_count = 0;
  bool there_is_an_and_operand_for_value = false;
};

// The conditions of one modifier list's candidates (updates `running`).
void compose_modifiers_list_conditions(const AttributeConditionRequest& request, const ModifierListAnalysis& list,
                                       RunningCondition& running);

}  // namespace zembrota::sro_query_builder::where_detail
