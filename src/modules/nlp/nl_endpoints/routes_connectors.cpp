// Database connector routes (tag "dbconnector"): the connector's tables and
// models, its schema enrichment file and the connection test, which the
// router registers last of all. The connector is read through the schema
// loader only: the cached reflection for tables and models, a live one for
// the scaffold and the AI proposal.
#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/overrides.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/nl_endpoints/connector_ai_assist.h"
#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/llm_access.h"
#include "modules/nlp/nl_endpoints/schema_overrides_file.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/connector_models.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/labels.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints::detail {

namespace p = hostkit::http::param;
using hostkit::http::HttpError;
using json = nlohmann::ordered_json;

namespace {

// Both texts stay plain literals here and go through hostkit::_ only where they are thrown, so the
// lookup happens while a request is being answered and not when the program loads.
constexpr const char* kNoAlias = "This connector has no alias/name to key the overrides file by";
constexpr const char* kSchemaUnreadable = "Could not read the connector's database schema";

// The connector with its password readable (the schema loader connects with it).
data_substrate::DbConnector required_connector(const Args& args) {
  // The dereference relies on the route declaring connector_id as an "int" path parameter; a route
  // that calls this without that declaration has no value to read. An id that matches nothing
  // leaves the first element empty and ends in the 404 below.
  auto connector = data_substrate::pn_obtain_db_connector_by_eid(hostkit::Value(*args.integer("connector_id"))).first;
  if (!connector) throw HttpError(404, hostkit::_("DbConnector not found"));
  return std::move(*connector);
}

// Used by the routes that need a key to go on, which stop with a 400 when the connector has none.
// overrides_file_info calls connector_file_key directly instead, because there a connector without
// a key is an ordinary answer.
std::string required_file_key(const data_substrate::DbConnector& connector) {
  auto key = connector_file_key(connector);
  if (!key) throw HttpError(400, hostkit::_(kNoAlias));
  return *key;
}

// Any error of the reflection is logged with the route's name and answered 502.
template <typename Reflect>
auto reflected(const char* route, long long connector_id, Reflect reflect) {
  // The callable runs at once, inside this try, so the lambdas passed in may capture the handler's
  // locals by reference. Its result is returned unchanged, whatever type the reflection yields.
  try {
    return reflect();
  } catch (const HttpError&) {
    // An HttpError already carries its own status and text, so it passes through. This handler has
    // to stay ahead of the general one, which could otherwise replace that status with 502.
    throw;
  } catch (const std::exception& e) {
    // The exception's text goes to the log only; the client gets the fixed message, so driver or
    // database details do not end up in the answer.
    hostkit::pn_log(1, fmt::format("{}: could not introspect connector {}: {}", route, connector_id, e.what()));
    throw HttpError(502, hostkit::_(kSchemaUnreadable));
  }
}

// Anything but an object counts as not confirmed, and so does an object without "confirm", whose
// default is a null. The is_object test must come first, because value() throws on other JSON
// types.
bool confirmed(const json& body) { return body.is_object() && compat::truthy(body.value("confirm", json())); }

// Works on the whole list first and cuts the page last: build the entries, filter by q, sort by
// label, then slice. That order makes "total" the number of matches over all pages, not the size
// of the page returned.
Response list_tables(Request&, const Args& args) {
  const auto connector = required_connector(args);
  const long long id = *args.integer("connector_id");
  const auto schema = reflected("list_dbconnector_tables", id,
                                [&] { return schema_loader::schema_loader_data_model_from_db_cached(connector); });
  const Frame& types = schema->entity_types;
  struct Entry {
    std::string name, label, lower_label;
  };
  std::vector<Entry> entries;
  // The locale column is optional in the reflected frame, so its presence is checked once before
  // any row is read from it.
  const bool has_locale = types.has_column(schema_loader::col::ENTITY_TYPE_NAME_LOCALE);
  for (std::size_t r = 0; r < types.rows(); ++r) {
    const std::string name = compat::py_str(types.at(r, schema_loader::col::ENTITY_TYPE_NAME));
    std::optional<std::string> locale_name;
    // A cell that holds no text, such as a null, leaves locale_name empty, and the label is then
    // worked out without a localized name.
    if (has_locale && types.at(r, schema_loader::col::ENTITY_TYPE_NAME_LOCALE).is_text())
      locale_name = types.at(r, schema_loader::col::ENTITY_TYPE_NAME_LOCALE).as_text();
    std::string label = suggestion_entities::_connector_display_label(name, locale_name);
    // The lowered label is stored with the entry because both the filter and the sort need it, and
    // the sort would otherwise lower it again at each comparison.
    entries.push_back({name, label, compat::py_lower(label)});
  }
  // A missing or empty q keeps every entry. A q of blanks gets past this test but is stripped to
  // an empty needle, which is found in any string, so it keeps every entry too. Otherwise an entry
  // stays when its name or its label contains the needle, ignoring case.
  if (const auto q = args.text("q"); q && !q->empty()) {
    const std::string needle = compat::py_lower(py_text::strip(*q));
    std::erase_if(entries, [&](const Entry& e) {
      return compat::py_lower(e.name).find(needle) == std::string::npos && e.lower_label.find(needle) == std::string::npos;
    });
  }
  // Entries with equal labels keep the order of the reflection, so they do not trade places
  // between two page requests over the same schema.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.lower_label < b.lower_label;  // UTF-8 bytes compare in code point order
  });
  const std::size_t size = static_cast<std::size_t>(*args.integer("page_size"));
  // Pages count from 1. With page 3 and page_size 20 the slice starts at index 40 and ends before
  // 60; if 45 entries are left, it holds 5. Page 4 would start at 60, beyond the end, and gives an
  // empty "tables" with "total" still 45.
  const std::size_t start = static_cast<std::size_t>(*args.integer("page") - 1) * size;
  json tables = json::array();
  for (std::size_t i = start; i < entries.size() && i < start + size; ++i)
    tables.push_back({{"name", entries[i].name}, {"label", entries[i].label}});
  return Response::json({{"total", entries.size()}, {"tables", std::move(tables)}});
}

Response list_models(Request&, const Args& args) {
  const auto connector = required_connector(args);
  const auto schema = reflected("list_dbconnector_models", *args.integer("connector_id"),
                                [&] { return schema_loader::schema_loader_data_model_from_db_cached(connector); });
  // The builder receives pointers into the reflected schema, so the local that holds it must live
  // until the models are built.
  return Response::json({{"models", suggestion_entities::build_connector_model_defs(
                                        &schema->entity_types, &schema->entity_attributes, &schema->relations)}});
}

// Takes nothing from the path and looks up no connector, so it gives the same answer for an id
// that does not exist.
Response overrides_llm_status(Request&, const Args&) {
  return Response::json(llm_status());
}

Response overrides_file_info(Request&, const Args& args) {
  const auto connector = required_connector(args);
  std::optional<std::filesystem::path> path;
  // Without a key the path stays unset, and the answer is "exists" false with a null "path". With
  // a key the path is reported even when no file is there yet, so a caller can tell where it would
  // be.
  if (const auto key = connector_file_key(connector)) path = schema_loader::connector_schema_overrides_path(*key);
  return Response::json({{"exists", path && std::filesystem::is_regular_file(*path)},
                         {"path", path ? json(path->string()) : json(nullptr)}});
}

Response overrides_scaffold(Request&, const Args& args) {
  const auto connector = required_connector(args);
  // The key is settled before the reflection, so a connector without one gets its 400 without a
  // connection to its database.
  const std::string key = required_file_key(connector);
  const bool confirm = confirmed(args["body"]);
  const auto schema = reflected("create_dbconnector_schema_overrides_scaffold", *args.integer("connector_id"),
                                [&] { return schema_loader::schema_loader_data_model_from_db(connector); });
  return Response::json(
      _write_connector_schema_overrides_file(key, _build_schema_overrides_scaffold_from_introspection(schema), confirm));
}

Response overrides_save(Request&, const Args& args) {
  const auto connector = required_connector(args);
  const std::string key = required_file_key(connector);
  const json& body = args["body"];
  // A missing "overrides" becomes null and is refused below, just like a list or a string. An
  // empty object passes the check and goes on to the writer. No reflection takes place here, so
  // saving works while the connector's database is down.
  const json overrides = body.value("overrides", json());
  if (!overrides.is_object()) throw HttpError(400, "overrides is required and must be an object");
  return Response::json(_write_connector_schema_overrides_file(key, overrides, confirmed(body)));
}

Response overrides_ai_assist(Request&, const Args& args) {
  // The live reflection comes last: prompt, connector, file key and chat model are all obtained
  // before it, so a failure in one of them costs no connection to the database.
  const std::string prompt = ai_assist_prompt(args["body"]);
  const auto connector = required_connector(args);
  const std::string key = required_file_key(connector);
  const auto llm = required_chat_llm();
  const auto schema = reflected("ai_assist_dbconnector_schema_overrides", *args.integer("connector_id"),
                                [&] { return schema_loader::schema_loader_data_model_from_db(connector); });
  return Response::json(propose_schema_overrides(*llm, key, schema, prompt));
}

Param optional_body() {
  Param body = p::body();
  // Lets the scaffold be requested with no body at all, which confirmed() then reads as not
  // confirmed.
  body.required = false;
  return body;
}

}  // namespace

void add_connector_routes(Router& router) {
  const std::string tag = "dbconnector";
  // list_tables dereferences page and page_size without a check, so they have to come with a value
  // from this shared list. The connector id is put in front of it and the session at the end, the
  // same order the other routes use.
  auto tables = picker_params();
  tables.insert(tables.begin(), p::path("connector_id", "int"));
  tables.push_back(p::session());
  declare(router, "GET", "/dbconnector/{connector_id}/tables", "list_dbconnector_tables", tag, std::move(tables),
          list_tables);
  declare(router, "GET", "/dbconnector/{connector_id}/models", "list_dbconnector_models", tag,
          {p::path("connector_id", "int"), p::session()}, list_models);
  // Declares no parameter: the connector segment is matched, not converted.
  declare(router, "GET", "/dbconnector/{connector_id}/schema-overrides/llm-status",
          "dbconnector_schema_overrides_llm_status", tag, {}, overrides_llm_status);
  // Shares its path with the PUT below; only the method tells reading the file's state from saving
  // its content.
  declare(router, "GET", "/dbconnector/{connector_id}/schema-overrides", "get_dbconnector_schema_overrides_file_info",
          tag, {p::path("connector_id", "int"), p::session()}, overrides_file_info);
  declare(router, "POST", "/dbconnector/{connector_id}/schema-overrides/scaffold",
          "create_dbconnector_schema_overrides_scaffold", tag,
          {p::path("connector_id", "int"), optional_body(), p::session()}, overrides_scaffold);
  // The body is required here, unlike for the scaffold, because the prompt is taken from it.
  declare(router, "POST", "/dbconnector/{connector_id}/schema-overrides/ai-assist",
          "ai_assist_dbconnector_schema_overrides", tag, {p::path("connector_id", "int"), p::body(), p::session()},
          overrides_ai_assist);
  declare(router, "PUT", "/dbconnector/{connector_id}/schema-overrides", "save_dbconnector_schema_overrides", tag,
          {p::path("connector_id", "int"), p::body(), p::session()}, overrides_save);
}

void add_connection_test_route(Router& router) {
  // The title passes through hostkit::_ when the route is registered, not for each request.
  declare(router, "POST", "/dbconnector/{connector_id}/test-connection", "test_db_connector_connection", "dbconnector",
          {p::path("connector_id", "int"), p::session()}, test_db_connector_connection, 0,
          hostkit::_("Test database connection"));
}

}  // namespace zembrota::nl_endpoints::detail
