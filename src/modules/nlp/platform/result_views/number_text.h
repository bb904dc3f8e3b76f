// Numbers written with a comma between each group of three digits, as the
// answer page shows counts and money: 12,345; -3,000; 1,234.50.
#pragma once

#include <cstdint>
#include <string>

namespace zembrota::result_views {

// 12345 -> "12,345", -3000 -> "-3,000", 0 -> "0"; with '.' as the
// separator (as Spanish writes them) "12.345".
std::string group_thousands(std::int64_t number, char separator = ',');

// Python's "{:,.<decimals>f}": 1234.5 -> "1,234.50" (two decimals), rounded
// half to even on the exact binary value; "nan", "inf", "-inf" as Python
// writes them.
std::string format_grouped_fixed(double number, int decimals = 2);

}  // namespace zembrota::result_views
