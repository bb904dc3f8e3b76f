// Records whose related rows hold two values, both of them: "the operators
// with trips from both 'ELM' and 'KRK'", "the members who booked both the
// workshop 'Pottery' and the workshop 'Weaving'", "the depots that shipped
// parcels in both 2019 and 2020", and without "both": "the clubs with
// players from Leeds and from York", "the makers with a car of 2012 and a
// car of 2015" (one row holds one value, so "and" between two values of
// one column asks for records related to a row with each). The
// conditions composed for such an ask
// keep the rows of either value (one row holds one value); the records the
// ask lists are then kept only when their rows hold each of the two values
// at least once: their key is among the keys whose kept rows count two
// distinct values of the compared column.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder {

// The WHERE clause that keeps the listed records holding both values, the
// table of the records listed and whether they are listed by a column of
// theirs the ask names ("the towns in which ...") rather than as
// records.
struct BothValuesKept {
  query::Condition where;
  std::string listed_table;
  bool listed_by_attribute = false;
  // The columns the conditions compare with values: not shown beside the
  // listed records (one listed record stands for rows of each value).
  std::vector<query::Column> compared_columns;
  // The one column shown, when the listed column is of the compared rows'
  // own table: any other of their columns (their key) differs row by row.
  std::optional<query::Column> only_column;
  // The ask may ask for the records holding both values or either: two
  // values it writes in other words than the stored ones, joined by "and",
  // compared as alternatives for records that stand for several rows; or
  // two values joined by "and" for a column the rows are shown by whose
  // name does not say it names them. No query is written for it.
  bool undecided = false;
};

// `where` with the listed records kept to those holding both values, when
// the ask writes "both <value> and <value>" (or "<value> and <value>"; the
// words of "both" and "and" are the vocabulary's), the conditions compare
// one column with each of the two values as alternatives, and the ask lists
// records of another table (its first subject, or first object without a
// subject), a column of another table, or a column of the compared rows'
// own table other than their key; without "both", only records that stand
// for several rows of the compared column (rows referring to them by their
// key, rows sharing the listed column's value). A value may be written with
// its last word in the plural ("makers of laptops and tablets" of a stored
// "laptop"). Two values of one column written in none of the ask's words,
// joined by "and" with no "or", give an undecided result, as do two values
// joined by "and" (no "both") for a column the compared rows are shown by
// that is no name or title of theirs. None otherwise (SQL
// commands only). The sentences a sentence continues are read too.
// `from` is the query's tables.
std::optional<BothValuesKept> with_both_values_kept(const ConversionState& state,
                                                   std::string_view executable_command_type,
                                                   const ElementList& subjects, const ElementList& objects,
                                                   const ElementList& attributes, const std::vector<std::string>& from,
                                                   const std::optional<query::Condition>& where);

// Whether the WHERE clause compares one column with two values the ask sets
// against each other, one of them negated across a contrast word: "the
// countries with ports in the North region but not in the South region",
// "the rooms not on floor 2 but on floor 3". A row holds one value, so the
// negation does not reach the value on the other side of the contrast; and
// records that stand for several rows are asked to have a row of the one
// value and none of the other. True when the conditions as composed negate
// both values, or keep one and negate the other for records that stand for
// several rows (the records told apart as with_both_values_kept tells
// them). SQL commands only.
bool values_set_against_each_other(const ConversionState& state, std::string_view executable_command_type,
                                   const ElementList& subjects, const ElementList& objects,
                                   const ElementList& attributes, const std::vector<std::string>& from,
                                   const std::optional<query::Condition>& where);

}  // namespace zembrota::sro_query_builder
