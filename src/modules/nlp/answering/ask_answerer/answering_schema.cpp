/*
 * Picks the schema for a sentence by trying the connector's own first and turning to the in-memory
 * one when there is no connector or its load fails. The small helpers supply the locale for that
 * load and the name for its failure line in the log.
 */
#include "modules/nlp/answering/ask_answerer/answering_schema.h"

#include <exception>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"

namespace zembrota::ask_answerer {

// A field that is not text, or is empty, is passed over: an empty alias with the name "sales"
// gives "sales".
std::string connector_log_name(const hostkit::Record& DbConnector_entity) {
  for (const char* field : {"database_alias", "database_name"}) {
    const hostkit::Value& v = DbConnector_entity.get(field);
    if (v.is_text() && !v.as_text().empty()) return v.as_text();
  }
  return "unknown";
}

std::optional<std::string> sentence_language(const hostkit::Record& entity) {
  const hostkit::Value& v = entity.get("nl_sentence_language");
  if (v.is_text() && !v.as_text().empty()) return v.as_text();
  return std::nullopt;
}

AnsweringSchema load_answering_schema(const void* self, const hostkit::Record& entity,
                                      const std::optional<hostkit::Record>& DbConnector_entity, const void* redis_db) {
  if (DbConnector_entity) {
    try {
      auto schema = schema_loader::schema_loader_data_model_for_answering(*DbConnector_entity, sentence_language(entity));
      // A null schema is turned into an exception so that it takes the same path as a failed load:
      // logged, then the fallback.
      if (!schema) throw std::runtime_error("the connector's schema loader returned no schema");
      return {std::move(schema), "SQL", DbConnector_entity};
    } catch (const std::exception& e) {
      hostkit::pn_log(1, {"Schema introspection failed for \"" + connector_log_name(*DbConnector_entity) +
                              "\" — falling back to in-memory schema:",
                          e.what()});
    }
  }
  // Only this road uses redis_db; a connector's load ignores it.
  return {schema_loader::schema_loader_data_model_in_memory_db(self, &entity, redis_db),
          std::string(sro_query_builder::native_data_access_dialect), std::nullopt};
}

}  // namespace zembrota::ask_answerer
