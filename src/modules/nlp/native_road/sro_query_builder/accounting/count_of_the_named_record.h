#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_accounting.h"

namespace zembrota::sro_query_builder::accounting {

// "how many altos does the Wren Chorale have" read as the count of the
// chorale the ask names, over the rows of its sections of altos: the records
// counted are those held to their own name, so the count tells how many rows
// the join repeats them in, not how many of the things the ask counts there
// are (a number of singers a row keeps, say). When the noun counted names no
// table the statement reads, it is listed as not understood.
std::vector<std::string> counts_of_the_named_record(const AccountingInput& input, const StatementReading& statement);

}  // namespace zembrota::sro_query_builder::accounting
