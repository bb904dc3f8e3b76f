// Two fields every answer card of the cascade takes from the record answered.
#pragma once

#include <cstdint>
#include <string>

#include "hostkit/models.h"

namespace zembrota::ask_answerer {

// The sentence record's text as a card's heading: the empty text when it is
// the record's whole ask (`nl_sentence`), so a card repeats only a sub-ask.
std::string card_ask_text(const hostkit::Record& entity, const std::string& sentence_text);

// The record's cards per row (`maximum_chart_columns`; 2 when unset).
std::int64_t maximum_chart_columns(const hostkit::Record& entity);

}  // namespace zembrota::ask_answerer
