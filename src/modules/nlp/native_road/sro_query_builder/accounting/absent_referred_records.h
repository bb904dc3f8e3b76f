// A reference whose rows name records the referred table lacks (sample data
// keeps such stray numbers): a record "with no club" is then one whose club
// reference is empty to one reader and one whose reference finds no club row
// to another. The statement that reads the referred rows' absence keeps a
// reading the data makes doubtful: the words naming the reference are listed
// as not understood. So does the statement that joins the referred table
// for nothing but the presence of its record ("the dogs entered in shows",
// the show table joined and read for nothing): the rows naming an absent
// record are left out by the join, where a reader of the referring rows
// alone keeps them; and the statement that counts the referred records kept
// by the rows naming them, where a reader counting the reference's values
// counts the absent ones too.
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_accounting.h"

namespace zembrota::sro_query_builder::accounting {

std::vector<std::string> references_to_absent_records(const AccountingInput& input,
                                                      const StatementReading& statement);

// The words naming each table the statement joins by a reference of another
// table that names absent records, while no column of the joined table is
// read but the key the join compares, the joined table is joined along that
// link alone, and the referring rows are read for the records another
// reference of theirs names; and the words naming each table whose records
// the outer query counts while a block of related rows keeps them through a
// reference that names absent records.
std::vector<std::string> joins_for_present_records(const AccountingInput& input, const StatementReading& statement);

}  // namespace zembrota::sro_query_builder::accounting

// "the lodge ids and how many stays each had" grouped by the lodges' key
// over a join from the stays' reference, where some stays name a lodge the
// table lacks: the ids asked for are the stays' own references, kept
// without the join, and the join loses the groups of the stray ones. The
// words naming the key are listed as not understood.
namespace zembrota::sro_query_builder::accounting {

std::vector<std::string> keys_grouped_past_absent_records(const AccountingInput& input,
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
