// Element ids of the widgets and styled tables of the answer pages: a prefix
// and a number from 1 to 10,000,000 that looks random and never repeats in the
// process, so that any number of widgets can stand on one page (their style
// rules and scripts find their own element by id). The numbers come from a
// keyed permutation of a counter; seeding fixes the sequence (tests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zembrota::result_views {

// The next number of the process-wide sequence (1 to 10,000,000; the
// sequence repeats only after ten million draws).
std::int64_t next_widget_number();
// `prefix` followed by the next number: "pn_dash_table_" -> "pn_dash_table_4711".
std::string next_widget_id(std::string_view prefix);
// Restarts the sequence from a seed; the same seed gives the same numbers.
void seed_widget_ids(std::uint64_t seed);

}  // namespace zembrota::result_views
