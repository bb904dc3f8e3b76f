// What every answer card of the cascade takes from the record answered, and
// the card of an answer mapping a method hands back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/models.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"

namespace zembrota::ask_answerer {

// The sentence record's text as a card's heading: the empty text when it is
// the record's whole ask (`nl_sentence`), so a card repeats only a sub-ask.
std::string card_ask_text(const hostkit::Record& entity, const std::string& sentence_text);

// The record's cards per row (`maximum_chart_columns`; 2 when unset).
std::int64_t maximum_chart_columns(const hostkit::Record& entity);

// A number of an answer mapping ("answer_confidence", token counts); none
// when the key is absent or holds no number.
std::optional<double> answer_figure(const nlohmann::ordered_json& answer, const char* key);

// The card showing `front` for an answer mapping of a fallback method: its
// "steps_view_content" as support, its confidence and token figures (each
// only when a number), headed and placed as the record's cards are.
result_views::AppendViewContentOptions answer_mapping_card(const hostkit::Record& entity, const std::string& sentence_text,
                                                           const std::string& front, const nlohmann::ordered_json& answer);

// The card offering the native-syntax rephrasing `alternative` of the
// sentence `eid` (keep, add, replace): the block `render` makes, or the text
// alone when no block renderer is installed. No heading; the record's place.
result_views::AppendViewContentOptions native_syntax_alternative_card(
    const hostkit::Record& entity, const std::string& alternative,
    const std::function<std::string(const hostkit::Value& eid, const std::string& alternative)>& render);

}  // namespace zembrota::ask_answerer
