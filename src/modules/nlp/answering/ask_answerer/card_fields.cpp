/*
 * Builds the option records from which answer cards are made, without appending a card or keeping
 * state. Both card builders take their cards per row from the record through one helper.
 */
#include "modules/nlp/answering/ask_answerer/card_fields.h"

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"

namespace zembrota::ask_answerer {

std::string card_ask_text(const hostkit::Record& entity, const std::string& sentence_text) {
  const hostkit::Value& whole = entity.get("nl_sentence");
  // The comparison is exact: for the whole ask "A and B", the part "A" is kept as heading, and "A
  // and B" gives none.
  return whole.is_text() && whole.as_text() == sentence_text ? std::string() : sentence_text;
}

std::int64_t maximum_chart_columns(const hostkit::Record& entity) {
  const hostkit::Value& v = entity.get("maximum_chart_columns");
  // A stored integer passes unchecked, zero included.
  return v.is_int() ? v.as_int() : 2;
}

std::optional<double> answer_figure(const nlohmann::ordered_json& answer, const char* key) {
  auto it = answer.find(key);
  // The type test comes first because get<double>() throws on a string; an integer such as 120
  // becomes 120.0.
  if (it == answer.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

result_views::AppendViewContentOptions answer_mapping_card(const hostkit::Record& entity, const std::string& sentence_text,
                                                           const std::string& front, const nlohmann::ordered_json& answer) {
  // On a mapping that is no JSON object, find gives end(), so support stays empty and every figure
  // none.
  auto steps = answer.find("steps_view_content");
  return {.sentence_ask_text = card_ask_text(entity, sentence_text),
          .element_to_render_as_view = front,
          .element_support_content = steps != answer.end() && steps->is_string() ? steps->get<std::string>() : "",
          .maximum_columns_per_row = maximum_chart_columns(entity),
          .answer_confidence = answer_figure(answer, "answer_confidence"),
          .saved_input_tokens = answer_figure(answer, "saved_input_tokens"),
          .saved_output_tokens = answer_figure(answer, "saved_output_tokens"),
          .consumed_input_tokens = answer_figure(answer, "consumed_input_tokens"),
          .consumed_output_tokens = answer_figure(answer, "consumed_output_tokens")};
}

result_views::AppendViewContentOptions native_syntax_alternative_card(
    const hostkit::Record& entity, const std::string& alternative,
    const std::function<std::string(const hostkit::Value& eid, const std::string& alternative)>& render) {
  // The renderer receives the text unescaped; only the plain paragraph escapes it, so that a "<"
  // is shown and not read as markup.
  return {.sentence_ask_text = "",
          .element_to_render_as_view = render ? render(entity.get("eid"), alternative)
                                              : "<p>" + compat::html_escape(alternative) + "</p>",
          .maximum_columns_per_row = maximum_chart_columns(entity)};
}

}  // namespace zembrota::ask_answerer
