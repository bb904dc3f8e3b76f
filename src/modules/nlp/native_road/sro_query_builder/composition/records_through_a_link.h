// Records kept through a link table: "which employees know Python?" lists
// the employees that have a related row in the link table whose row of the
// table beyond holds the value, each employee once however many such rows it
// has, as a block of related rows that must exist instead of a join that
// repeats the records.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder {

// The parts of a composed statement the rewriting reads.
struct LinkedListing {
  const std::vector<std::string>* from = nullptr;
  const std::vector<query::SelectItem>* select = nullptr;
  const std::vector<query::OrderKey>* order_by = nullptr;
  bool grouped = false;
  bool distinct = false;
  const std::optional<query::Condition>* where = nullptr;
  // Whether the schema has the first column refer to the second.
  std::function<bool(const query::Column& referring, const query::Column& referred)> refers_to;
};

// The listed table and the WHERE part that keeps its records through the
// link; none unless the statement shows (and orders by) columns of one table
// alone, joins it to a link table that refers to it and to a
// third table, and has no condition but those links and the comparison of
// a stored text of that third table with a whole value.
struct RecordsThroughALink {
  std::string listed_table;
  query::Condition where;
};
std::optional<RecordsThroughALink> records_kept_through_a_link(const LinkedListing& statement);

// "the total seats of the buses that had a fault with high severity": a
// summary of one table's columns, read over its rows joined to the rows
// that refer to them, counts a record once per related row. The related
// rows are a condition each record meets: they are read as a block that
// must exist, and every record is summarised once. Changes `rows` only
// when every shown item summarises that one table, nothing groups, and the
// other tables reach it along one reference to its key.
bool summarise_each_record_once(query::Query& rows,
                                const std::function<bool(const query::Column& referring,
                                                         const query::Column& referred)>& refers_to);

}  // namespace zembrota::sro_query_builder
