#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_accounting.h"

namespace zembrota::sro_query_builder::accounting {

// A link table whose rows repeat a pair of records (one designer credited
// twice for one typeface): "how many typefaces has each designer worked on"
// counts its rows to one reader and the distinct typefaces to another. A
// distinct count per group of such a reference the ask does not say is of
// different ones is listed as not understood, by the words naming the
// reference.
std::vector<std::string> distinct_counts_of_repeated_pairs(const AccountingInput& input,
                                                           const StatementReading& statement);

// "the sites where Ada Lind collected": the block of related rows lists each
// site once, while the rows that tie the sites to the collector repeat a pair
// (two of her specimens from one site), so a join of them lists the site once
// per such row; readers mean either, and the two answers differ. Listed as
// not understood where the outer query lists its records whole (no distinct,
// group, summary or limit), the ask does not say the records are different
// ones, and the rows that tie them are records of their own (a key of one
// column).
std::vector<std::string> records_listed_once_through_repeated_pairs(const AccountingInput& input,
                                                                    const StatementReading& statement);

}  // namespace zembrota::sro_query_builder::accounting
