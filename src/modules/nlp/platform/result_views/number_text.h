// Numbers as the answer page writes them: with a comma between each group of
// three digits (12,345; -3,000; 1,234.50), and in the request's locale, with
// no more decimals than a reader needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/value.h"

namespace zembrota::result_views {

// 12345 -> "12,345", -3000 -> "-3,000", 0 -> "0"; with '.' as the
// separator (as Spanish writes them) "12.345".
std::string group_thousands(std::int64_t number, char separator = ',');

// Python's "{:,.<decimals>f}": 1234.5 -> "1,234.50" (two decimals), rounded
// half to even on the exact binary value; "nan", "inf", "-inf" as Python
// writes them.
std::string format_grouped_fixed(double number, int decimals = 2);

// How a column of numbers is written.
struct NumberStyle {
  int decimals = -1;     // digits after the decimal mark; -1: as many as the number needs
  bool grouped = false;  // the whole part in groups of three digits
};

// The style of a column of result cells (its int and real cells; others are
// not numbers here). `measure`: the column holds an aggregate's results
// (counts, sums, averages). Whole numbers stay whole and are grouped only in
// a measure (other whole numbers may be years, codes or keys). Numbers with
// a fraction: in a measure two decimals (money, averages; as many as three
// significant digits need when every number is below 0.1, at most six),
// elsewhere as stored; both grouped.
NumberStyle column_number_style(const std::vector<const hostkit::Value*>& cells, bool measure);

// An int or real cell in the request's locale (English: "12,630,129.50",
// Spanish: "12.630.129,50"; Spanish groups no whole part below 10,000), in
// `style`; a real without a fraction in a column of whole numbers as a whole
// number. Not-a-number and infinities as Python writes them.
std::string locale_number_text(const hostkit::Value& number, const NumberStyle& style);

}  // namespace zembrota::result_views
