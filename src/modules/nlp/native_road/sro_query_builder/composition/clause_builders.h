// The clause builders of a composed query. Each adds one entry of a sentence
// schema (a list of schema element records: one entry of its subjects,
// objects, relations or attributes, one order entry or one group) to its
// clause, carried in a ClauseState from call to call. Clause texts carry no
// keyword. Under "SQL" and "ORM SQL" the clause items are typed parts of the
// query, tables and columns named by their database names, without aliases;
// under "RQL" they are text, every item after its separator (" " first,
// " , " after).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/composition/clause_state.h"
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"

namespace zembrota::sro_query_builder {

// ---------------------------------------------------------------- select list

struct AnyClauseOptions {
  // The schema's groups.
  const ElementList* sentence_schema_groups = nullptr;
  // The schema's attribute, subject and object entries, in that order: one
  // aggregate word anywhere among them forces summaries on every element.
  std::vector<const ElementList*> all_sentence_schema_elements_for_any_clause = {};
  // False: entity types get no item under SQL.
  bool include_schema_entity_type_main_attribute_in_sql = true;
  // Filled with the wrapping of every aggregated entity type or attribute;
  // null: not recorded.
  AggregatedSelectElements* aggregated_select_elements = nullptr;
  // The FROM clause joins several tables: a count of an entity type counts
  // its distinct records, not the rows of the join.
  bool from_joins_tables = false;
  // The entity types whose records each show in one row of the join (every
  // other table reached along relations to one record): their rows count
  // as their records.
  std::set<std::string> entity_types_one_row_per_record = {};
};

// Adds the elements of one entry to the select list. `element_type` is
// "entity_type", "relation_type" or "attribute_type". Returns the row limit
// that the entry's entity types ask for (the last one that asks), or none.
std::optional<std::int64_t> add_schema_element_to_any_clause(
    ConversionState& state, std::string_view executable_command_type, SelectListState& any_clause,
    const Element& one_schema_element_for_any_clause, const Frame& schema_entity_types,
    const Frame& schema_entity_attributes, std::string_view element_type, const AnyClauseOptions& options = {});

// ---------------------------------------------------------------- FROM

// The tables of the entry's entity types and relations not yet listed (the
// relation "identity" has no table of its own). Adds nothing under "RQL".
void add_schema_element_to_from_clause(const ConversionState& state, std::string_view executable_command_type,
                                       FromClauseState& from_clause, const Element& one_schema_element_for_from_clause,
                                       std::string_view element_type);

// ---------------------------------------------------------------- GROUP BY

// One item per entity type or attribute of the group not yet grouped: the
// variable under "RQL"; the qualified column of an attribute, or the columns
// that stand for an entity type under SQL.
void add_schema_element_to_group_by_clause(const ConversionState& state, std::string_view executable_command_type,
                                           GroupByClauseState& group_by_clause,
                                           const Element& one_schema_element_for_group_by_clause,
                                           const Frame& schema_entity_types);

// ---------------------------------------------------------------- ORDER BY

// One item per entity type or attribute of the order entry not yet ordered,
// descending when a modifier names a descending order or a "top" limit,
// wrapped in the summary of its select item when it has one.
void add_schema_element_to_order_by_clause(const ConversionState& state, std::string_view executable_command_type,
                                           OrderByClauseState& order_by_clause,
                                           const Element& one_schema_element_for_order_by_clause,
                                           const Frame& schema_entity_types,
                                           const AggregatedSelectElements* aggregated_select_elements = nullptr);

// The list an entry or group must be; throws compat::TypeError otherwise.
const ElementList& entry_items(const Element& entry);

}  // namespace zembrota::sro_query_builder
