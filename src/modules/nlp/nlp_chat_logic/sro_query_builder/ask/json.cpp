// The JSON document of an answered ask.
#include <cmath>

#include <nlohmann/json.hpp>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/ask.h"

namespace zembrota::sro_query_builder {
namespace {

nlohmann::ordered_json cell_json(const hostkit::Value& v) {
  switch (v.kind()) {
    case hostkit::Value::Kind::Null: return nullptr;
    case hostkit::Value::Kind::Bool: return v.as_bool();
    case hostkit::Value::Kind::Int: return v.as_int();
    case hostkit::Value::Kind::Real:
      // JSON has no NaN or infinity; such cells are written as null.
      if (!std::isfinite(v.as_real())) return nullptr;
      return v.as_real();
    default: return v.to_text();  // text, dates and timestamps in ISO form
  }
}

nlohmann::ordered_json sentence_json(const NativeSentenceAnswer& s) {
  nlohmann::ordered_json j;
  j["text"] = s.text;
  j["sql"] = s.sql;
  j["dialect"] = s.dialect;
  j["connector"] = s.sql.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s.connector);
  j["match_probability"] = s.match_probability;
  j["unused_words"] = s.unused_words;
  j["columns"] = s.columns;
  j["rows"] = nlohmann::ordered_json::array();
  for (const auto& row : s.rows) {
    nlohmann::ordered_json r = nlohmann::ordered_json::array();
    for (const auto& cell : row) r.push_back(cell_json(cell));
    j["rows"].push_back(std::move(r));
  }
  j["error"] = s.error ? nlohmann::ordered_json(*s.error) : nlohmann::ordered_json();
  j["answering_method"] = s.answering_method;
  j["dataset_operation"] = s.dataset_operation.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s.dataset_operation);
  j["datasets_published"] = s.published_datasets;
  j["datasets_used"] = s.consumed_datasets;
  j["interpretations"] = s.interpretations;
  j["unapplied_delimits"] = s.unapplied_delimits;
  j["notes"] = s.notes;
  return j;
}

}  // namespace

std::string NativeAskAnswer::to_json(int indent) const {
  nlohmann::ordered_json j;
  j["ask"] = ask;
  j["locale"] = locale;
  j["sentences"] = nlohmann::ordered_json::array();
  for (const auto& s : sentences) j["sentences"].push_back(sentence_json(s));
  if (error) j["error"] = *error;
  // Invalid UTF-8 in a stored text is replaced rather than failing the output.
  return j.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace zembrota::sro_query_builder
