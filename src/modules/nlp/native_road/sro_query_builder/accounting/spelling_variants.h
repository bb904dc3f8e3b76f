// A text column that keeps one value in several spellings, as rows typed by
// hand keep them ("Hot" and "hot", "Reno" and "Reno "): its distinct values
// and their count tell the spellings apart, so "the different types" or "how
// many categories" answered from the stored texts counts one value twice.
// The words that named such a column are listed as not understood. Groups by
// it split one value into a group per spelling, so the value's count or total
// is shared out and the group ranked first may be another: the column's words
// are listed as not understood there too, unless the groups are records,
// grouped by their table's key as well.
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_accounting.h"

namespace zembrota::sro_query_builder::accounting {

// The texts the statement compares whole with a column that stores them as
// compared and in another spelling too: with outer blanks, which LIKE and =
// both miss, or in another letter case, which = misses. The rows of the
// other spellings are left out of the answer.
std::vector<std::string> spellings_missed(const AccountingInput& input, const StatementReading& statement);

// The words (or the name) of each column the statement takes the distinct
// values of, counts distinct or groups by while the column keeps a value in
// several spellings, each once.
std::vector<std::string> spellings_told_apart(const AccountingInput& input, const StatementReading& statement);

// The words (or the name) of each column the statement joins on while the
// column keeps a value in several spellings ("0042" and "42", "Reno" and
// "reno"): the equality of the join pairs only the rows written as the other
// side writes them, and the rows of the other spellings are left out.
std::vector<std::string> links_of_several_spellings(const AccountingInput& input, const StatementReading& statement);

// The words (or the name) of each column the statement counts the distinct
// values of while the column keeps empty texts: the empty text is one of
// the values it counts ("how many beekeepers are there?" counting a blank
// one), though no row holds a value there.
std::vector<std::string> blanks_told_apart(const AccountingInput& input, const StatementReading& statement);

}  // namespace zembrota::sro_query_builder::accounting
