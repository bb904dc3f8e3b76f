// Several summaries of one column named in one list of aggregate words ("the
// average, minimum and maximum rent", "the maximum and minimum seat count
// of the halls"): the column is shown once per function, in the order written.
#pragma once

#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"

namespace zembrota::sro_query_builder {

// The summaries of the element after the one its select item carries
// (`shown`), when one of its modifier lists is a list of aggregate words
// only (with commas and conjunctions) that starts with the shown function:
// `shown` with each later function in its place. Empty otherwise.
std::vector<SummaryDecision> further_listed_summaries(const ConversionState& state, const Element& element,
                                                      const SummaryDecision& shown,
                                                      std::string_view executable_command_type);

}  // namespace zembrota::sro_query_builder
