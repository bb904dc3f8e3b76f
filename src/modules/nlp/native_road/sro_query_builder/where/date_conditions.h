// SQL conditions on a date column as comparisons of the column itself with
// day bounds, so that an index on the column can serve them. A bound is the
// start of a day; a stored timestamp counts for its day. Stored dates are ISO
// text on SQLite, which compares alike with an ISO date.
#pragma once

#include <optional>
#include <string>

#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder::where_detail {

// A comparison with one day, as the range of days it names (the subject is
// left for the caller):
//   = d  -> [d, d+1)      > d  -> [d+1, ...)     >= d -> [d, ...)
//   < d  -> (..., d)      <= d -> (..., d+1)
// " ILIKE " counts as " = ". The day is the ISO date `iso_day`, or, without
// one, the database's current date shifted by `days_from_today`, so that a
// stored query keeps meaning "yesterday" when it runs again. Throws
// std::invalid_argument for an `iso_day` that is no ISO date.
query::DateRange single_day_range(const std::string& op, const std::optional<std::string>& iso_day,
                                  int days_from_today);

// The same range as the text of a condition on `column` (as a statement
// written elsewhere names it).
std::string single_day_condition(SqlDialect dialect, const std::string& column, const std::string& op,
                                 const std::optional<std::string>& iso_day, int days_from_today);

}  // namespace zembrota::sro_query_builder::where_detail
