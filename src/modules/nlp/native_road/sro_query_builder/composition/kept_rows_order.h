// A new order for the rows a statement kept by its own order ("order them by
// name" after "the top 5 customers by total order amount"): the same five
// customers, ordered by name, never the five first by name.
#pragma once

#include <optional>
#include <string>

namespace zembrota::sro_query_builder {

// True when the statement ends in ORDER BY ... LIMIT n at its outer level,
// n not the `cap` on the rows shown: it keeps its top rows.
bool keeps_its_top_rows(const std::string& statement, std::optional<long long> cap);

// `statement` orders by the new order and keeps as many rows as `earlier`;
// `earlier` chose those rows by its order. The rows of `statement` under the
// order of `earlier`, ordered again by the new one: its select list with the
// earlier ORDER BY and LIMIT, inside a statement ordering by the names its
// select list gives the new order's expressions. None when the statements
// are not of that form, or a new order's expression is not in the select list.
std::optional<std::string> ordered_again_among_the_kept_rows(const std::string& statement, const std::string& earlier);

}  // namespace zembrota::sro_query_builder
