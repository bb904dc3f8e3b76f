// A reference whose rows name records the referred table lacks (sample data
// keeps such stray numbers): a record "with no club" is then one whose club
// reference is empty to one reader and one whose reference finds no club row
// to another. The statement that reads the referred rows' absence keeps a
// reading the data makes doubtful: the words naming the reference are listed
// as not understood.
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_accounting.h"

namespace zembrota::sro_query_builder::accounting {

std::vector<std::string> references_to_absent_records(const AccountingInput& input,
                                                      const StatementReading& statement);

// "the fares taken at halts in each district, with the district codes" grouped
// by the key of the districts joined to the halts' reference to them, where
// some halts name a district the table of districts lacks: a reader grouping by
// the reference itself keeps those halts in a group of their own, the join leaves
// them out. Where the ask names the group by the key (or the reference) and
// the answer shows it, the words naming the reference are listed as not
// understood; a group named by the referred records' name needs the join.
std::vector<std::string> groups_of_references_to_absent_records(const AccountingInput& input,
                                                               const StatementReading& statement);

}  // namespace zembrota::sro_query_builder::accounting
