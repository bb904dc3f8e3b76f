// What the route families of nl_endpoints share: the declaration helper that
// gives each route its tag, access level and ownership guards, the 501
// answer of a feature not built yet, and the family registrations in the
// order the router includes them.
#pragma once

#include <string>
#include <vector>

#include "hostkit/http.h"

namespace zembrota::nl_endpoints::detail {

using hostkit::http::Args;
using hostkit::http::Param;
using hostkit::http::Request;
using hostkit::http::Response;
using hostkit::http::Router;
using hostkit::http::TypedHandler;

// Registers a route with its one tag; the server's rights check decides
// access from the tag and the records the path names.
void declare(Router& router, const std::string& method, const std::string& path, const std::string& name,
             const std::string& tag, std::vector<Param> params, TypedHandler handler, int status_code = 0,
             const std::string& summary = {}, const std::string& description = {});

// A route that answers asks itself (see RouteOptions::answers_asks); reached
// by an agent's tool call (api_origins::kAgentToolCallHeader), its answering
// starts no agent.
void declare_answering(Router& router, const std::string& method, const std::string& path, const std::string& name,
                       const std::string& tag, std::vector<Param> params, TypedHandler handler);

// The parts a host may leave out, named by the 501 of their routes.
inline constexpr const char* kSuggestions = "suggested sentences (the suggestion generators)";
inline constexpr const char* kReports = "savings and confidence reports";

// The report parameter set: request, lang, start_date, end_date.
std::vector<Param> report_params();
// The pieces of a comma-separated list, trimmed of white space, empty ones dropped.
std::vector<std::string> comma_separated(const std::string& text);

// q, page (>= 1), page_size (1..200).
std::vector<Param> picker_params();

// The families, in the order the router registers them.
void add_chat_content_routes(Router& router);
void add_scope_and_suggestion_routes(Router& router);
// The suggestion routes, last of the scope family.
void add_suggestion_routes(Router& router);
void add_connector_routes(Router& router);
void add_plan_routes(Router& router);
void add_report_routes(Router& router);
void add_plan_baseline_routes(Router& router);
void add_api_tool_routes(Router& router);
void add_dashboard_routes(Router& router);
void add_console_routes(Router& router);
void add_schema_and_summary_routes(Router& router);
void add_connection_test_route(Router& router);

// POST /dbconnector/{connector_id}/test-connection.
Response test_db_connector_connection(Request& request, const Args& args);

}  // namespace zembrota::nl_endpoints::detail
