// The console's lookups of what the native parser can answer against: the
// registered connectors, and the entity type and attribute names of the
// application's own schema and of every connector's database. A schema that
// cannot be loaded is reported beside the names instead of failing the list.
#include <set>

#include "hostkit/crud.h"
#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/nl_endpoints/console.h"
#include "modules/nlp/platform/data_substrate/connector_secrets.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints {
namespace {

namespace col = schema_loader::col;

// Every connector of the host database by database_priority; records of equal
// priority in the order the database gives them.
std::vector<hostkit::Record> connectors_by_priority(hostkit::Session& session) {
  const hostkit::Model& model = hostkit::host_models().DbConnector;
  const hostkit::sql::Entity connector(model);
  hostkit::sql::Select select({connector});
  select.order_by(connector.column("database_priority")->asc());
  return hostkit::sql::execute(session.connection(), select).records();
}

std::string text_field(const hostkit::Record& record, const char* field) {
  const Value& v = record.get(field);
  return v.is_null() ? std::string() : v.to_text();
}

std::string source_label(const hostkit::Record& connector) {
  if (auto alias = text_field(connector, "database_alias"); !alias.empty()) return alias;
  if (auto name = text_field(connector, "database_name"); !name.empty()) return name;
  return "DbConnector " + text_field(connector, "eid");
}

// An error text of a connector's schema, with its password masked wherever
// it shows (as stored and, when it can be read, in clear).
std::string scrubbed_error(const std::string& error, const hostkit::Record& connector) {
  const std::string stored = text_field(connector, "database_password");
  std::string text = data_substrate::scrub_credentials(error, stored);
  try {
    if (!stored.empty())
      text = data_substrate::scrub_credentials(
          std::move(text), data_substrate::decrypt_connector_password(stored, connector.pk().as_int()));
  } catch (const std::exception&) {
    // A password that cannot be read is not in the text in clear either.
  }
  return text;
}

AnswerableSchema loaded(std::string source, const schema_loader::SchemaPtr& schema) {
  return {std::move(source), std::shared_ptr<const Frame>(schema, &schema->entity_types),
          std::shared_ptr<const Frame>(schema, &schema->entity_attributes), std::nullopt};
}

AnswerableSchema failed(std::string source, std::string error) {
  auto empty = std::make_shared<const Frame>();
  return {std::move(source), empty, empty, std::move(error)};
}

std::string cell(const Frame& table, std::size_t row, const char* column) {
  const Value& v = table.at(row, column);
  return v.is_null() ? std::string() : v.to_text();
}

// Walks the schemas in order: each one that failed adds its error entry, each
// loaded one goes to `take`.
void walk_schemas(const AnswerableSchemas& next, Json& errors, const std::function<void(const AnswerableSchema&)>& take) {
  while (auto schema = next()) {
    if (schema->error)
      errors.push_back({{"source", schema->source}, {"error", *schema->error}});
    else
      take(*schema);
  }
}

Json name_entry(const std::string& source, const std::string& entity_type, const std::string& field) {
  return {{"source", source}, {"entity_type", entity_type}, {"field", field}};
}

}  // namespace

AnswerableSchemas _answerable_schemas(hostkit::Session& session) {
  struct State {
    bool app_done = false;
    bool connectors_read = false;
    std::vector<hostkit::Record> connectors;
    std::size_t next = 0;
  };
  auto state = std::make_shared<State>();
  return [state, &session]() -> std::optional<AnswerableSchema> {
    if (!state->app_done) {
      state->app_done = true;
      try {
        return loaded("App database", schema_loader::schema_loader_data_model_in_memory_db(nullptr, nullptr, nullptr));
      } catch (const std::exception& e) {
        return failed("App database", e.what());
      }
    }
    // Read only once the application's schema was handed over; not guarded.
    if (!state->connectors_read) {
      state->connectors = connectors_by_priority(session);
      state->connectors_read = true;
    }
    while (state->next < state->connectors.size()) {
      const hostkit::Record& connector = state->connectors[state->next++];
      if (text_field(connector, "database_alias") == "local_app_db") continue;
      std::string label = source_label(connector);
      try {
        // Read before the label is handed over: were the label moved first
        // (a compiler may evaluate the arguments in either order), a failed
        // read would report its error under an empty name.
        auto schema = schema_loader::schema_loader_data_model_from_db_cached(connector);
        return loaded(std::move(label), schema);
      } catch (const std::exception& e) {
        return failed(std::move(label), scrubbed_error(e.what(), connector));
      }
    }
    return std::nullopt;
  };
}

Json list_dbconnectors(hostkit::Session& session) {
  static const char* const kSummaryFields[] = {"eid",       "database_alias",     "database_name",    "database_server_type",
                                               "host_name", "database_host_port", "database_priority"};
  Json connectors = Json::array();
  for (const auto& record : connectors_by_priority(session)) {
    const Json all = hostkit::record_to_json(record);
    Json summary = Json::object();
    for (const char* field : kSummaryFields) summary[field] = all.contains(field) ? all[field] : Json();
    connectors.push_back(std::move(summary));
  }
  return Json{{"connectors", std::move(connectors)}};
}

Json list_entity_type_fields(const std::string& term, hostkit::Session& session) {
  if (term.size() > kConsoleTextLimit)
    throw hostkit::http::HttpError(422, "'term' must not be longer than " + std::to_string(kConsoleTextLimit) +
                                            " characters");
  const std::string target = sro_query_builder::_normalize_entity_type_name_for_matching(py_text::strip(term));
  Json fields = Json::array(), errors = Json::array();
  walk_schemas(_answerable_schemas(session), errors, [&](const AnswerableSchema& schema) {
    const Frame& attributes = *schema.entity_attributes;
    std::set<std::pair<std::string, std::string>> taken;
    for (std::size_t r = 0; r < attributes.rows(); ++r) {
      const std::string entity_type = cell(attributes, r, col::ENTITY_TYPE_NAME);
      if (sro_query_builder::_normalize_entity_type_name_for_matching(entity_type) != target) continue;
      const std::string field = cell(attributes, r, col::ENTITY_ATTR_NAME);
      if (taken.emplace(entity_type, field).second) fields.push_back(name_entry(schema.source, entity_type, field));
    }
  });
  return Json{{"fields", std::move(fields)}, {"errors", std::move(errors)}};
}

Json list_schema_names(const std::string& kind, hostkit::Session& session) {
  Json names = Json::array(), errors = Json::array();
  walk_schemas(_answerable_schemas(session), errors, [&](const AnswerableSchema& schema) {
    std::set<std::pair<std::string, std::string>> taken;
    auto take = [&](std::string entity_type, std::string field) {
      if (taken.emplace(entity_type, field).second) names.push_back(name_entry(schema.source, entity_type, field));
    };
    if (kind == "entity_type") {
      const Frame& types = *schema.entity_types;
      for (std::size_t r = 0; r < types.rows(); ++r) take(cell(types, r, col::ENTITY_TYPE_NAME), "");
    } else {
      const Frame& attributes = *schema.entity_attributes;
      for (std::size_t r = 0; r < attributes.rows(); ++r)
        take(cell(attributes, r, col::ENTITY_TYPE_NAME), cell(attributes, r, col::ENTITY_ATTR_NAME));
    }
  });
  return Json{{"names", std::move(names)}, {"errors", std::move(errors)}};
}

}  // namespace zembrota::nl_endpoints
