// Whether each value a statement compares is bound where the ask's words put
// it. A value compared on the wrong column answers with rows of another
// question (often none), so the words it was taken from are listed as not
// understood when:
//   - the value is made of the words that named its own column ("for each
//     source port" compared as src_port = 'source');
//   - its column is not known to store it while another column stores it,
//     or stores a part of it whose other words only name the schema ("the
//     Billing team" compared on a code, where a team's name is "Billing");
//   - a number beside a unit word names a column of a family ("the 50 metre
//     and 100 metre times" over metre_50, metre_100) and is compared on
//     another column of it instead of being that column;
//   - a person named by the value is related to the records by a verb and a
//     preposition ("the clerks who answer to Ines") while the value is
//     compared on the records' own name: the relation between two records
//     of one table is not composed;
//   - the value stands before the noun of another table that stores it
//     ("singers who performed in Harwick concerts") and is compared on a
//     column of the records asked about.
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_accounting.h"

namespace zembrota::sro_query_builder::accounting {

// The values (and the relating verbs) of the statement bound against what
// the ask says, in the order found, each once.
std::vector<std::string> misbound_values(const AccountingInput& input, const std::vector<AskToken>& tokens,
                                         const StatementReading& statement);

}  // namespace zembrota::sro_query_builder::accounting
