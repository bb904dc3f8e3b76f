// The order of the rows as the ask's words ask for it, taken from the
// reading's order demands and laid over the order the schema elements gave:
// the key a demand names ("ranked by weight, heaviest first"), a count named as
// the key ("by the number of parcels": the shown count of the groups), the
// direction written in words ("from heaviest to lightest", "de mayor a
// menor") on the key it is said of, and, where the order names no key ("in
// alphabetical order", "sorted in descending order"), what is shown: the one
// column or the one summary the rows show. Where a demand's key cannot be
// told (several shown columns, a column of a table the statement does not
// read), the composed order stays as it was and the accounting lists the
// order's words.
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/span_binding.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/native_road/sro_query_builder/reading/ask_reading.h"

namespace zembrota::sro_query_builder {

struct AskedOrderInput {
  const reading::AskReading* reading = nullptr;
  const accounting::SchemaNaming* naming = nullptr;
  accounting::SpanBinder::MeasuredNouns measured_nouns;
  // The tables the statement reads, the columns it shows and groups by.
  const std::vector<std::string>* from = nullptr;
  const std::vector<query::SelectItem>* shown = nullptr;
  const std::vector<query::GroupKey>* groups = nullptr;
};

// The order keys the ask's order demands call for, given those composed so
// far; `composed` when the reading demands no order, or when an ask that
// also asks for the records at one end ("the oldest") orders by that end.
std::vector<query::OrderKey> order_as_asked(const AskedOrderInput& input, std::vector<query::OrderKey> composed);

}  // namespace zembrota::sro_query_builder
