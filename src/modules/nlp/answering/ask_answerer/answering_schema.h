// The data schema a sentence is answered against, with the command type its
// commands are composed in: a connector's own schema ("SQL"), or the host's
// own models (native_data_access_dialect) when there is no connector or its
// schema cannot be read; the connector is then dropped, so everything after
// answers against the host's own database.
#pragma once

#include <optional>
#include <string>

#include "hostkit/models.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::ask_answerer {

struct AnsweringSchema {
  schema_loader::SchemaPtr schema;  // entity types, attributes, relations
  std::string sentence_executable_command_type;
  // The connector whose schema was loaded; none on the host's own schema.
  std::optional<hostkit::Record> DbConnector_entity;
};

// `entity`'s nl_sentence_language is the connector schema's locale. A failing
// connector is logged and answered with the host's own schema; a failure of
// the host's own schema reaches the caller.
AnsweringSchema load_answering_schema(const void* self, const hostkit::Record& entity,
                                      const std::optional<hostkit::Record>& DbConnector_entity,
                                      const void* redis_db = nullptr);

// How a connector is named in log lines: its alias, else its name, else "unknown".
std::string connector_log_name(const hostkit::Record& DbConnector_entity);

// The sentence's language, none when the record has no such field or it is empty.
std::optional<std::string> sentence_language(const hostkit::Record& entity);

}  // namespace zembrota::ask_answerer
