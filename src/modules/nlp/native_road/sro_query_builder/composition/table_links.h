// Whether the tables of a composed SQL command are joined to one another.
// A FROM clause listing several tables with no condition linking each of them
// to the others pairs every row of one with every row of another (a cartesian
// product): such a command gives figures that look right and are not, and is
// never run as an answer.
#pragma once

#include <string>
#include <vector>

namespace zembrota::sro_query_builder {

// The tables of `tables` (as written in the FROM clause, in order) that no
// chain of `joins` (each the tables one join condition links) reaches from the
// first table, in FROM order; empty when every table is reached, and for one
// table or none. Names compare exactly.
std::vector<std::string> tables_not_joined_to_the_first(const std::vector<std::string>& tables,
                                                        const std::vector<std::vector<std::string>>& joins);

// The note that tells why a command whose tables are not all joined was not
// run: the tables not joined and the first table, in the caller's locale.
std::string unjoined_tables_note(const std::string& first_table, const std::vector<std::string>& unjoined);

}  // namespace zembrota::sro_query_builder
