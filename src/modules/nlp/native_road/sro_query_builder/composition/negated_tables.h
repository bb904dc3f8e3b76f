// The tables of a composed command split around the ask's negation of
// related records (composition/negated_relations reads the words): which
// tables stay in the outer query, which hold the related rows that must not
// exist, and how a negated table the reading did not join is linked to the
// kept ones.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"

namespace zembrota::sro_query_builder {

// The tables of a FROM clause split around the ask's negation of related
// records ("customers without any order"): the outer tables the answer
// keeps rows of, and the tables of the related records they must not have
// (with the tables that link them to the outer ones).
struct NegatedTables {
  // The entity types of the inner tables: no part of what the answer shows.
  std::set<std::string> entity_types;
  std::vector<std::string> outer, inner;
  // The words of the ask the negation written reads ("never", "ningún").
  std::vector<std::string> negation_words;
  // The link of the negated table to an outer one when the reading did not
  // join it ("drivers who did not get fined"); none when the negated tables
  // come from the reading's own joins.
  std::optional<query::Link> unjoined_link;
};

// The split of `from_tables` (the FROM clause of the positive reading, in
// order) for the ask's negation; none when the ask negates no relation the
// schema's records and tables can tell.
std::optional<NegatedTables> negated_tables_of(const ConversionState& state, std::string_view type,
                                               const SRO_sentence_schema_class& schema,
                                               const std::vector<std::string>& from_tables);

// "hotels that were reviewed", "drivers who got fined": a past verb
// whose stem names one table the reading did not join keeps the records with
// at least one related row there. The condition (related rows of that
// table that must exist, linked to a table of `from_tables` by the schema's
// one relation); none when the ask holds a negation of a relation, no such
// verb, verbs naming several tables, or no one link.
std::optional<query::Condition> related_rows_named_by_a_verb(const ConversionState& state, std::string_view type,
                                                             const std::vector<std::string>& from_tables);

// The rows of `table` that `link` relates to a kept row, which must (or must
// not) exist.
query::Condition linked_rows(bool must_exist, const std::string& table, const query::Link& link);

}  // namespace zembrota::sro_query_builder
