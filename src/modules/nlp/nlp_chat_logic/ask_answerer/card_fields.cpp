/*
 * Reads two card fields off a record, with a fallback when a field does not hold the expected
 * type.
 */
#include "modules/nlp/nlp_chat_logic/ask_answerer/card_fields.h"

namespace zembrota::ask_answerer {

std::string card_ask_text(const hostkit::Record& entity, const std::string& sentence_text) {
  const hostkit::Value& whole = entity.get("nl_sentence");
  return whole.is_text() && whole.as_text() == sentence_text ? std::string() : sentence_text;
}

std::int64_t maximum_chart_columns(const hostkit::Record& entity) {
  const hostkit::Value& v = entity.get("maximum_chart_columns");
  // Zero or a negative integer is returned as stored.
  return v.is_int() ? v.as_int() : 2;
}

}  // namespace zembrota::ask_answerer
