// How an ask joins what it writes: two spans joined by a word of "and"
// (the vocabulary's "joint"), and a condition written after "and" that
// belongs to the last of two alternatives written whole ("either 5 points,
// or 2 points and 6 hours": 6 hours goes with 2 points alone).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "modules/nlp/native_road/sro_query_builder/reading/ask_reading.h"

namespace zembrota::sro_query_builder::reading {

// The word (as written) that joins two spans of the ask as things that
// all hold: a word of "and" among at most `widest` words between them
// (quotation marks and commas aside), and no word of "or"; none otherwise.
std::optional<std::string> joint_between(const AskReading& reading, const Span& a, const Span& b, std::size_t widest);

// "either A, or B and C" within words [first, last]: the first and the last
// value of the alternatives, the value written after "and" right after the
// last alternative, and that "and". Only where the alternatives are
// written as conditions of their own: words between the first value and
// "or" ("5 points, or"), or before the last value ("in A or in B"); in
// "either 5 or 2 points and 6 hours" the condition holds for both.
struct LastAlternativeCondition {
  WrittenValue first;
  WrittenValue last;
  WrittenValue added;
  std::string joint;
};
std::optional<LastAlternativeCondition> condition_of_the_last_alternative(const AskReading& reading,
                                                                          std::size_t first, std::size_t last);

}  // namespace zembrota::sro_query_builder::reading
