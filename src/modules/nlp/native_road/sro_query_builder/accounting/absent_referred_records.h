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

}  // namespace zembrota::sro_query_builder::accounting

// "the lodge ids and how many stays each had" grouped by the lodges' key
// over a join from the stays' reference, where some stays name a lodge the
// table lacks: the ids asked for are the stays' own references, kept
// without the join, and the join loses the groups of the stray ones. The
// words naming the key are listed as not understood.
namespace zembrota::sro_query_builder::accounting {

std::vector<std::string> keys_grouped_past_absent_records(const AccountingInput& input,
                                                          const StatementReading& statement);

}  // namespace zembrota::sro_query_builder::accounting
