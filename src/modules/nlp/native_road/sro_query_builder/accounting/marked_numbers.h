// Numbers a text column keeps written with marks ("$1,215.00", "2.5 h",
// "1.213,50 €") are texts to the database: it orders them by their first
// characters ("$980.00" above "$2,040.00"), so their maximum, minimum, sum,
// average, ranking or comparison with a number as the statement takes them
// is not the number the ask asks for. The words that named such a column
// are listed as not understood.
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_accounting.h"

namespace zembrota::sro_query_builder::accounting {

// The words of the ask that named the column, each once; its name where no
// words did.
std::vector<std::string> words_naming_the_column(const AccountingInput& input, const ColumnRef& column);
// Adds those words to `out`, each word once in all.
void add_words_naming_the_column(std::vector<std::string>& out, const AccountingInput& input, const ColumnRef& column);

// The words (or, where no words named it, the name) of each column the
// statement reads as a number while the column keeps numbers written with
// marks, each once, in the order of the statement.
std::vector<std::string> marked_numbers_read_as_numbers(const AccountingInput& input,
                                                        const StatementReading& statement);

// A text column of numbers that also keeps empty texts ("12", "", "9") is
// read as numbers with each empty text taken for 0: its average and its
// minimum take in a 0 no row holds, its records ranked from the lowest put
// the blank ones first, and a "below" comparison keeps them. The words (or
// the name) of each such column the statement reads that way, each once.
// A text column of other values with empty texts ("2021-03-04", "") puts
// them before every text: its minimum, its records ranked from the first
// and a "before" comparison of it take them in, and its columns' words are
// listed too.
std::vector<std::string> blanks_read_as_zero(const AccountingInput& input, const StatementReading& statement);

}  // namespace zembrota::sro_query_builder::accounting
