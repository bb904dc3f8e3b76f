// The JSON document of an answered ask.
#include <cmath>

#include <nlohmann/json.hpp>

#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"

namespace zembrota::sro_query_builder {
namespace {

// Nulls, booleans and finite numbers keep their own JSON type; the default branch turns each
// remaining kind into a string.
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

nlohmann::ordered_json rows_json(const std::vector<std::vector<hostkit::Value>>& rows) {
  // Starts as an explicit array: a default-constructed value is null, so a table without rows
  // would otherwise be written as null instead of [].
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& row : rows) {
    nlohmann::ordered_json r = nlohmann::ordered_json::array();
    for (const auto& cell : row) r.push_back(cell_json(cell));
    out.push_back(std::move(r));
  }
  return out;
}

// Turns a Frame, read column by column, into rows: columns a = (1, 2) and b = (3, 4) give
// "columns" ["a", "b"] and "rows" [[1, 3], [2, 4]].
nlohmann::ordered_json table_json(const Frame& table) {
  std::vector<std::vector<hostkit::Value>> rows(table.rows());
  for (std::size_t r = 0; r < table.rows(); ++r)
    for (std::size_t c = 0; c < table.cols(); ++c) rows[r].push_back(table.column_at(c)[r]);
  // The braces make an object only because each inner list is a pair starting with a string; an
  // inner list of another shape would turn the whole value into an array.
  return {{"columns", table.column_names()}, {"rows", rows_json(rows)}};
}

nlohmann::ordered_json description_json(const EntityTypeDescription& d) {
  return {{"name", d.name},
          {"entity_type", table_json(d.entity_type)},
          {"attributes", table_json(d.attributes)},
          {"relations", table_json(d.relations)}};
}

// Keys are written in the order they are assigned here, since ordered_json keeps insertion order.
nlohmann::ordered_json sentence_json(const NativeSentenceAnswer& s) {
  nlohmann::ordered_json j;
  j["text"] = s.text;
  j["sql"] = s.sql;
  j["dialect"] = s.dialect;
  // Null when there is no command, even if the answer holds an alias.
  j["connector"] = s.sql.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s.connector);
  j["match_probability"] = s.match_probability;
  j["unused_words"] = s.unused_words;
  j["columns"] = s.columns;
  j["rows"] = rows_json(s.rows);
  // The key is present for each sentence, null without an error, unlike the ask's own "error",
  // which is added only on failure.
  j["error"] = s.error ? nlohmann::ordered_json(*s.error) : nlohmann::ordered_json();
  j["claimed"] = s.claimed;
  j["answering_method"] = s.answering_method;
  j["dataset_operation"] = s.dataset_operation.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s.dataset_operation);
  j["datasets_published"] = s.published_datasets;
  j["datasets_used"] = s.consumed_datasets;
  j["interpretations"] = s.interpretations;
  j["unapplied_delimits"] = s.unapplied_delimits;
  j["notes"] = s.notes;
  // An "explain" sentence: what the data schema says of the types it names.
  if (!s.entity_type_descriptions.empty()) {
    // Added only when there are descriptions, so for other sentences the key is absent, not an
    // empty array.
    j["entity_types"] = nlohmann::ordered_json::array();
    for (const auto& d : s.entity_type_descriptions) j["entity_types"].push_back(description_json(d));
  }
  return j;
}

}  // namespace

// A negative indent puts the whole document on one line; zero still breaks lines but does not
// indent them.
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
