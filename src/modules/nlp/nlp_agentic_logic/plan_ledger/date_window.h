// The date window of the ledger reports: a table's rows restricted to the
// days of a range, read from its creation_date column.
#pragma once

#include <optional>
#include <string>

#include "hostkit/value.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::plan_ledger {

// A cell read as a time stamp: a date (its first instant), a date-time, or
// text "YYYY-MM-DD" with an optional time ("HH:MM[:SS[.ffffff]]" after a blank
// or "T"); anything else gives no value.
std::optional<hostkit::DateTime> read_time_stamp(const hostkit::Value& cell);

// `table` restricted to its rows created from the first instant of
// `start_date` up to, not including, the day after `end_date` (both ISO date
// texts; none does not limit). A bound that cannot be read is dropped; rows
// whose creation_date cannot be read drop out whenever a bound applies. No
// table stays none; a table without rows, or with no bound, comes back as it
// is. Never throws for a bad bound.
std::optional<Frame> _filter_df_by_date_range(std::optional<Frame> df,
                                              const std::optional<std::string>& start_date = std::nullopt,
                                              const std::optional<std::string>& end_date = std::nullopt);

}  // namespace zembrota::plan_ledger
