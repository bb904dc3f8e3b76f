// Whether the statements answering a sentence meet every demand of its
// reading, each in kind and in detail: a comparison with its operator and
// its value on the column its words name ("older than 20" on the age, not
// on an id), both ends of "between", every summary asked ("the maximum
// support rate and the minimum consider rate"), an extreme in its direction
// on what it measures, the rows of "top 5", both values held at once for
// "both ... and", either value for "or", and so on. A demand a statement
// does not meet is listed by its own words; the answer then does not say
// what the ask asked, and it is not claimed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_accounting.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/span_binding.h"
#include "modules/nlp/native_road/sro_query_builder/reading/ask_reading.h"

namespace zembrota::sro_query_builder::accounting {

struct DemandCheckInput {
  const reading::AskReading* reading = nullptr;
  // The words of the reading the statements answer (a sentence asking for
  // several things in turn gives each statement its part).
  std::size_t first = 0, last = 0;
  // What the statements do, read as one.
  const StatementReading* statement = nullptr;
  const SchemaNaming* naming = nullptr;
  SpanBinder::MeasuredNouns measured_nouns;
  // The statements were seeded with the statement of an earlier sentence
  // ("... , order by the price"): what they hold of it was asked there.
  bool seeded = false;
  // The ways two tables are related: per relation the referring column and
  // the one it refers to. Null: none known.
  std::function<std::vector<std::pair<ColumnRef, ColumnRef>>(const std::string& table, const std::string& other)>
      links_between;
  // Whether the stored rows of a reference name each record it refers to
  // once at most. Null: not known of any.
  std::function<bool(const ColumnRef& reference)> refers_once;
  // Columns the conversion read as keeping how many did what a verb says
  // ("the number of pupils enrolled" of a column enrollment): each answers
  // a count of the words it was read from.
  std::vector<ColumnRef> stored_count_columns;
  // Whether a column keeps yes or no ("Y" and "N", 0 and 1). Null: none
  // known to.
  std::function<bool(const ColumnRef& column)> keeps_yes_or_no;
};

// The demands of the part the statements leave unmet, each by its words as
// written ("more than", "between"), in the order of the ask.
std::vector<std::string> unmet_demands(const DemandCheckInput& input);

// What the statements do that the reading does not ask for, by the words
// that make it plain ("and" for ranges the statement takes as alternatives).
std::vector<std::string> unasked_parts(const DemandCheckInput& input);

}  // namespace zembrota::sro_query_builder::accounting
