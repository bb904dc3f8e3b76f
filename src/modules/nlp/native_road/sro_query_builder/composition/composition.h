// Query command composition: the executable query text of one sentence schema
// in its command type ("SQL" and "ORM SQL", composed alike, or "RQL"), with
// the (name, label) pair of every select item.
//
// Compose runs the clause builders in a fixed order (select list, ORDER BY,
// GROUP BY, FROM, WHERE), carrying each clause's state from one entry of the
// schema to the next, then adds the keywords of the command type and joins
// the parts. The composition context (schema tables, connector, dialect,
// sentence record, synonyms, locale) is read from the ConversionState of the
// driver call and never changed.
//
// Under "SQL" and "ORM SQL" the clauses are typed parts of one query
// (query/), whose text is rendered for the target's dialect
// (state.sql_dialect): identifiers and labels are always quoted by its rule,
// the row limit is LIMIT, TOP or FETCH FIRST, and summary functions come from
// the dialect's allow-list. "RQL" is composed as text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"

namespace zembrota::sro_query_builder {

// (name, label) of one select item. An entity type shown by its title column
// contributes two pairs: (title, TITLE) and then (name, label).
using SelectItemLabel = std::pair<std::string, std::string>;
using SelectItemLabels = std::vector<SelectItemLabel>;

struct ComposedQueryCommand {
  // The command text: each part followed by two line breaks (the caller
  // collapses runs of empty lines); " " when there is nothing to select from
  // (no FROM clause under SQL, no select item under RQL); "" for a command
  // type other than the three.
  std::string executable_command;
  // One pair per select item, in select order.
  SelectItemLabels any_clause_elements_labels_added;
  // Set when the command must not run as an answer (the command is then
  // " "): why, for the reader. An SQL command whose FROM clause lists tables
  // that no join condition links to the others is refused: it would pair
  // every row of one table with every row of another.
  std::optional<std::string> refusal;
  // The typed query the SQL command was rendered from; none for RQL, for
  // nothing to select from and for a refused command.
  std::shared_ptr<const query::TypedQuery> typed_query;
};

// Whether the schema's command keeps only the groups of the best measure
// ("the courier with the most parcels"): such a command keeps no group when
// every group measures the same, and its empty result says that none stands
// out, not that nothing matched. Read from its typed query; a command stored
// by an earlier visit has its text alone, which says it by its derived table
// of measured groups.
bool keeps_the_best_groups(const SRO_sentence_schema_class& schema);

// Composes the query of one sentence schema. Throws (std::out_of_range,
// compat::TypeError, ...) when the schema names an entity type or attribute
// that the candidate's schema tables do not hold, or when a list the
// composition reads is null; the driver gives up the candidate then.
ComposedQueryCommand compose_executable_query_command(ConversionState& state,
                                                      const SRO_sentence_schema_class& SRO_sentence_schema);

// The labels as the sentence schema stores them
// (sentence_executable_command_any_clause_labels): a list of (name, label) tuples.
PyValue select_item_labels_as_py_value(const SelectItemLabels& labels);

// The variable names of one group of sentence_schema_groups, in group order,
// repeats and empty names kept: schema_entity_type_var_name of each subject or
// object entity type, schema_attribute_var_name of each attribute; other
// records add nothing. Throws compat::TypeError when the group is not a list.
std::vector<std::string> obtain_all_sentence_elements(const Element& sentence_schema_group);
std::vector<std::string> obtain_all_sentence_elements(const ElementList& sentence_schema_group);

}  // namespace zembrota::sro_query_builder
