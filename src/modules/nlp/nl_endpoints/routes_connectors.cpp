// Database connector routes (tag "dbconnector"): the connector's tables and
// models, its schema enrichment file and the connection test, which the
// router registers last of all.
#include "hostkit/i18n.h"
#include "modules/nlp/nl_endpoints/detail.h"

namespace zembrota::nl_endpoints::detail {

namespace p = hostkit::http::param;

void add_connector_routes(Router& router) {
  const std::string tag = "dbconnector";
  auto tables = picker_params();
  tables.insert(tables.begin(), p::path("connector_id", "int"));
  tables.push_back(p::session());
  declare_pending(router, "GET", "/dbconnector/{connector_id}/tables", "list_dbconnector_tables", tag, std::move(tables),
                  kConnectorEndpoints);
  declare_pending(router, "GET", "/dbconnector/{connector_id}/models", "list_dbconnector_models", tag,
                  {p::path("connector_id", "int"), p::session()}, kConnectorEndpoints);
  // Declares no parameter: the connector segment is matched, not converted.
  declare_pending(router, "GET", "/dbconnector/{connector_id}/schema-overrides/llm-status",
                  "dbconnector_schema_overrides_llm_status", tag, {}, kConnectorEndpoints);
  declare_pending(router, "GET", "/dbconnector/{connector_id}/schema-overrides",
                  "get_dbconnector_schema_overrides_file_info", tag, {p::path("connector_id", "int"), p::session()},
                  kConnectorEndpoints);
  declare_pending(router, "POST", "/dbconnector/{connector_id}/schema-overrides/scaffold",
                  "create_dbconnector_schema_overrides_scaffold", tag,
                  {p::path("connector_id", "int"), p::body(), p::session()}, kConnectorEndpoints);
  declare_pending(router, "POST", "/dbconnector/{connector_id}/schema-overrides/ai-assist",
                  "ai_assist_dbconnector_schema_overrides", tag, {p::path("connector_id", "int"), p::body(), p::session()},
                  kConnectorEndpoints);
  declare_pending(router, "PUT", "/dbconnector/{connector_id}/schema-overrides", "save_dbconnector_schema_overrides", tag,
                  {p::path("connector_id", "int"), p::body(), p::session()}, kConnectorEndpoints);
}

void add_connection_test_route(Router& router) {
  declare_pending(router, "POST", "/dbconnector/{connector_id}/test-connection", "test_db_connector_connection",
                  "dbconnector", {p::path("connector_id", "int"), p::session()}, kConnectorEndpoints,
                  hostkit::_("Test database connection"));
}

}  // namespace zembrota::nl_endpoints::detail
