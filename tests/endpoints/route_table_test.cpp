// The router of the NL endpoints as a table: what it registers (order,
// verbs, tags, access) and which route with which arguments a request
// reaches, or why it is refused before any handler runs.
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "hostkit/auth.h"
#include "hostkit/modules.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"

namespace {

using namespace hostkit::http;
using zembrota::nl_endpoints::router;

// Loads the module before handing out the router, so each test can run alone or in any order. It
// is called again and again within a single test, and addresses of routes from one call are
// compared with those from another. That works only while a repeated load leaves the registered
// routes in place, neither adding nor moving them.
const Router& loaded_router() {
  hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
  return router();
}

// The module's own routes: everything after the link tables' generic routes.
std::vector<const Route*> module_routes() {
  std::vector<const Route*> out;
  // Iterates by reference because the address of each element goes into the result: the pointers
  // refer to the router's own routes, which lets callers compare them with elements of routes(). A
  // route with no tag, or with two, counts as a module route even if one of its tags is a link
  // table's, so a wrongly tagged route shows up in the counts instead of vanishing.
  for (const auto& r : loaded_router().routes())
    if (r.options.tags.size() != 1 || (r.options.tags[0] != "has_nl_sentence" && r.options.tags[0] != "is_interpreted_as" &&
                                       r.options.tags[0] != "connects_via_db_connection"))
      out.push_back(&r);
  return out;
}

// Pins the shape of the table: first the order of the link tables, then the number of module
// routes per verb and per tag, then the position of selected routes. Adding, removing or retagging
// a route means changing the total, the verb counts and the tag counts together, and often the
// start positions too.
TEST(NlRouteTable, TheLinkTablesComeFirstThenThe107RoutesByVerbAndTag) {
  const auto& all = loaded_router().routes();
  std::vector<std::string> link_order;
  // Walks the routes ahead of the first module route and notes a tag only when it differs from the
  // one before. Several routes of one link table thus collapse into one entry, while a table whose
  // routes are split by another's would appear twice and fail the comparison.
  for (const auto& r : all) {
    if (&r == module_routes().front()) break;
    if (link_order.empty() || link_order.back() != r.options.tags.at(0)) link_order.push_back(r.options.tags.at(0));
  }
  EXPECT_EQ(link_order, (std::vector<std::string>{"has_nl_sentence", "is_interpreted_as", "connects_via_db_connection"}));

  const auto routes = module_routes();
  // Fatal on purpose: the positions checked further down go up to 106, so a shorter list has to
  // end the test here, before it is indexed.
  ASSERT_EQ(routes.size(), 107u);
  std::map<std::string, int> by_verb;
  std::map<std::string, std::map<std::string, int>> by_tag;
  for (const Route* r : routes) {
    // Also fatal, since tags[0] is read just below. With exactly one tag per route, the counts by
    // tag add up to the same total as the counts by verb.
    ASSERT_EQ(r->options.tags.size(), 1u) << r->pattern;
    ++by_verb[r->method];
    ++by_tag[r->options.tags[0]][r->method];
  }
  EXPECT_EQ(by_verb, (std::map<std::string, int>{{"GET", 67}, {"POST", 23}, {"PUT", 6}, {"PATCH", 5}, {"DELETE", 6}}));
  // The rows must agree with the verb totals above. PUT, for example, is 1 for dbconnector, 1 for
  // deterministic-plans, 1 for api-tools and 3 for ai-management, which makes the 6 expected
  // there.
  const std::map<std::string, std::map<std::string, int>> expected = {
      {"NLP", {{"GET", 14}, {"POST", 1}, {"PATCH", 4}, {"DELETE", 3}}},
      {"dbconnector", {{"GET", 4}, {"POST", 3}, {"PUT", 1}}},
      {"deterministic-plans", {{"GET", 10}, {"POST", 7}, {"PUT", 1}, {"DELETE", 1}}},
      {"potential-plans", {{"GET", 2}, {"POST", 2}, {"DELETE", 1}}},
      {"executions-savings", {{"GET", 4}}},
      {"nl-analytical-queries", {{"GET", 3}}},
      {"nl-answers-confidence", {{"GET", 7}}},
      {"api-tools", {{"GET", 3}, {"POST", 7}, {"PUT", 1}, {"PATCH", 1}, {"DELETE", 1}}},
      {"api-tools-candidates", {{"GET", 3}, {"POST", 1}}},
      {"dashboard", {{"GET", 2}, {"POST", 2}}},
      {"reporting", {{"GET", 1}}},
      {"ai-management", {{"GET", 10}, {"PUT", 3}}},
      {"personalization", {{"GET", 4}}},
  };
  // Map equality compares keys as well as counts. A verb without routes under a tag has no entry
  // at all, because entries come into being only when a route is counted. A first POST route under
  // "reporting" would therefore fail as an extra key, and a {"POST", 0} in the table would fail
  // too.
  EXPECT_EQ(by_tag, expected);

  // Where each family begins, in registration order, and the last route.
  const std::vector<std::pair<std::size_t, std::string>> family_starts = {
      {0, "get_nlchat_content"},          {10, "list_scope_option_modules"},
      {22, "list_dbconnector_tables"},    {29, "list_agent_toolset"},
      {44, "deterministic_plans_savings_chart"}, {64, "estimate_plan_baseline"},
      {67, "list_api_tools"},             {84, "list_dashboard_chart_panels"},
      {89, "get_ai_config_ini"},          {96, "list_dbconnectors"},
      {106, "test_db_connector_connection"}};
  // Positions count module routes only, from 0, with the link tables' routes left out. A route
  // inserted into one family shifts the start of each later one: an extra route at position 5
  // moves list_scope_option_modules from 10 to 11 and breaks the entries after it as well. The
  // check is not fatal, so a single run reports all the starts that moved.
  for (const auto& [index, name] : family_starts) EXPECT_EQ(routes[index]->name, name) << "route " << index;
  EXPECT_EQ(routes.back()->method + " " + routes.back()->pattern, "POST /dbconnector/{connector_id}/test-connection");
  EXPECT_EQ(routes.back()->options.summary, "Test database connection");
  // This route is found by position, so a route inserted ahead of it makes the check look at a
  // different one. The name in the failure message shows which route was actually read.
  EXPECT_EQ(routes[8]->options.status_code, 204) << routes[8]->name;
}

// Two levels of access are checked. A signed-in user is required on all module routes, and the
// admin rule is then counted per tag, so that a route slipping out of the admin set, or into it,
// changes a number.
TEST(NlRouteTable, TheRightsRuleMakesTheAdminFamiliesAdminOnly) {
  std::map<std::string, int> admin_by_tag;
  for (const Route* r : module_routes()) {
    EXPECT_TRUE(r->options.requires_user) << r->pattern;
    // Only admin routes are counted, so a tag without any is absent from the map: "reporting" has
    // no entry in the expected value. Comparing with the totals by tag in the first test shows the
    // mixed families: "NLP" has 1 admin route out of 22 and "dashboard" 2 out of 4, while the
    // other tags listed are admin throughout.
    if (hostkit::auth::route_requires_admin(*r)) ++admin_by_tag[r->options.tags[0]];
  }
  // All twenty report routes are the console's (Admin); of "NLP", the one
  // route of a connector (its tables and columns as suggestions).
  EXPECT_EQ(admin_by_tag, (std::map<std::string, int>{{"NLP", 1},
                                                      {"dbconnector", 8},
                                                      {"deterministic-plans", 19},
                                                      {"potential-plans", 5},
                                                      {"executions-savings", 4},
                                                      {"nl-analytical-queries", 3},
                                                      {"nl-answers-confidence", 7},
                                                      {"api-tools", 13},
                                                      {"api-tools-candidates", 4},
                                                      {"dashboard", 2},
                                                      {"ai-management", 13},
                                                      {"personalization", 4}}));
  // The generic routes of the link tables come before the first module route, so the loop stops
  // there. Those ahead of it must all require an admin, and a failure names the verb and pattern
  // of the one that does not.
  for (const auto& r : loaded_router().routes())
    if (&r == module_routes().front()) break;
    else EXPECT_TRUE(hostkit::auth::route_requires_admin(r)) << r.method << " " << r.pattern;
}

// One request and its expected outcome. The tables below fill the fields by position, so
// reordering or inserting a field here changes the meaning of each row.
struct Case {
  std::string method;
  // Written as it would appear in the request line, percent escapes included. Query parameters do
  // not belong here; they go into the next field as separate, already decoded pairs.
  std::string raw_path;
  std::vector<std::pair<std::string, std::string>> query;
  std::string body;
  // The verdict of resolving, not the response of a handler: 200 means that a route matched and
  // its arguments were accepted. 404 stands for a path no route has, 405 for a path that exists
  // under other verbs only, and 422 for a matched route whose arguments were refused.
  int status;
  // A 422 still names its route, because the route is chosen before its arguments are checked. In
  // the tables it is empty for 404 and 405.
  std::string route;      // the handler reached, or "" when no route serves it
  std::string expected;   // the arguments (status 200) or the refusal's detail (422)
};

// Sends each case through resolve() and compares status, route and outcome. None of the checks is
// fatal, so one bad row does not hide the others, and the trace tells which request a failure
// belongs to.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.raw_path + (c.body.empty() ? "" : " body " + c.body));
    Request request;
    request.method = c.method;
    // Both paths receive the undecoded text, which leaves the decoding of path arguments to the
    // router. That is what the rows with percent escapes exercise: "caf%C3%A9%20plan" has to
    // arrive as "café plan".
    request.path = request.raw_path = c.raw_path;
    request.query = c.query;
    request.body = c.body;
    auto resolved = loaded_router().resolve(request);
    EXPECT_EQ(resolved.status, c.status) << resolved.detail_json;
    // No route is set when the path or verb is not served, so the pointer is tested before its
    // name is read, and an empty name stands in for it.
    EXPECT_EQ(resolved.route ? resolved.route->name : "", c.route);
    // An empty expectation leaves the arguments unchecked, for rows where only the choice of route
    // matters. Otherwise the compact dump has to match character for character, including the
    // order of the keys, which in the tables is not alphabetical. Numbers and strings stay
    // distinct as well: 40 and "40" would not compare equal.
    if (c.status == 200 && !c.expected.empty()) {
      EXPECT_EQ(resolved.args.all().dump(), c.expected);
    } else if (c.status == 422 && !c.expected.empty()) {
      // Only a fragment is searched for, such as the location ["query","page"] or an error type
      // such as int_parsing. The rest of the detail may change without breaking the row.
      EXPECT_NE(resolved.detail_json.find(c.expected), std::string::npos) << resolved.detail_json;
    }
  }
}

// Route choice depends on verb and path shape before any value is parsed. PATCH
// /nlsentence/add-to-dashboard fits the pattern with a numeric id and fails with int_parsing,
// whereas POST on the same path reaches the route of that name. GET /nlsentence/5 gives 405, since
// the path is served under PATCH and DELETE but not GET.
TEST(NlRouteTable, ChatSentenceAndScopeRoutesMatchAndCheckTheirParameters) {
  // Omitted optional parameters appear as null or as their default, for example page 1 and
  // page_size 20. The limits are tested at their edges: page_size 0 and 201 are refused, 200 is
  // accepted. A required parameter may still be empty: "models" left out is a 422, "models" given
  // as "" passes. For a required body, empty text is "missing", a list is "dict_type", and {} is
  // enough.
  check({
      {"GET", "/nlchat/12/custom_content", {}, "", 200, "get_nlchat_content",
       R"({"nl_chat_eid":12,"lang":null,"target_entity_type":null,"target_entity_id":null})"},
      {"GET", "/nlchat/12/custom_content/stream", {}, "", 200, "stream_nlchat_content",
       R"({"nl_chat_eid":12,"lang":null,"target_entity_type":null,"target_entity_id":null,"blocks":null,"after_sentence":null})"},
      {"GET", "/nlchat/12/custom_content/stream", {{"blocks", "palette-1,card-styles-2"}, {"after_sentence", "40"}}, "", 200,
       "stream_nlchat_content",
       R"({"nl_chat_eid":12,"lang":null,"target_entity_type":null,"target_entity_id":null,"blocks":"palette-1,card-styles-2","after_sentence":40})"},
      {"GET", "/nlchat/12/custom_content/stream", {{"after_sentence", "last"}}, "", 422, "stream_nlchat_content",
       R"(["query","after_sentence"])"},
      {"GET", "/nlsentence/5/custom_content", {}, "", 200, "get_nlsentence_content",
       R"({"nl_sentence_eid":5,"results_only":false,"lang":null,"target_entity_type":null,"target_entity_id":null})"},
      {"GET", "/nlsentence/5/custom_content", {{"results_only", "true"}}, "", 200, "get_nlsentence_content", ""},
      {"GET", "/nlsentence/5/custom_content", {{"results_only", "maybe"}}, "", 422, "get_nlsentence_content",
       R"(["query","results_only"])"},
      {"GET", "/nlchat/abc/custom_content", {}, "", 422, "get_nlchat_content", R"(["path","nl_chat_eid"])"},
      {"GET", "/nlchat/1/custom_content", {{"target_entity_id", "abc"}}, "", 422, "get_nlchat_content",
       R"(["query","target_entity_id"])"},
      {"PATCH", "/nlsentence/5", {}, "{}", 200, "update_nlsentence_standalone", R"({"nl_sentence_eid":5,"payload":{}})"},
      {"PATCH", "/nlsentence/5", {}, "[1]", 422, "update_nlsentence_standalone", "dict_type"},
      {"PATCH", "/nlsentence/5", {}, "", 422, "update_nlsentence_standalone", "missing"},
      {"PATCH", "/nlchat/7/nlsentence/5", {}, "{}", 200, "update_nlsentence",
       R"({"nl_chat_eid":7,"nl_sentence_eid":5,"payload":{}})"},
      {"DELETE", "/nlsentence/5", {}, "", 200, "delete_nlsentence", ""},
      {"DELETE", "/nlsentence/5/answers", {}, "", 200, "clear_nlsentence_answers", ""},
      {"GET", "/nlsentence/5", {}, "", 405, "", ""},
      {"PUT", "/nlsentence/5", {}, "", 405, "", ""},
      {"PATCH", "/nlsentence/add-to-dashboard", {}, "{}", 422, "update_nlsentence_standalone", "int_parsing"},
      {"POST", "/nlsentence/add-to-dashboard", {}, "{}", 200, "add_nlsentences_to_dashboard", ""},
      {"GET", "/nlchat/scope-options/modules", {}, "", 200, "list_scope_option_modules",
       R"({"q":null,"page":1,"page_size":20})"},
      {"GET", "/nlchat/scope-options/modules", {{"page", "0"}}, "", 422, "list_scope_option_modules", "greater_than_equal"},
      {"GET", "/nlchat/scope-options/modules", {{"page_size", "200"}}, "", 200, "list_scope_option_modules", ""},
      {"GET", "/nlchat/scope-options/document-urls", {{"page_size", "201"}}, "", 422, "list_scope_option_document_urls",
       "less_than_equal"},
      {"GET", "/nlchat/scope-options/document-urls", {{"page_size", "0"}}, "", 422, "list_scope_option_document_urls",
       "greater_than_equal"},
      {"GET", "/nlchat/scope-options/db-connectors", {{"q", "sales"}}, "", 200, "list_scope_option_db_connectors",
       R"({"q":"sales","page":1,"page_size":20})"},
      {"GET", "/nlchat/scope-options/db-connectors", {{"page_size", "201"}}, "", 422, "list_scope_option_db_connectors",
       "less_than_equal"},
      {"GET", "/nlchat/scope-options/modules/a/b/models", {}, "", 200, "list_scope_option_module_models",
       R"({"module_id":"a/b"})"},
      {"GET", "/nlchat/abc/scope", {}, "", 422, "get_nlchat_scope", "int_parsing"},
      {"PATCH", "/nlchat/5/scope", {}, "{}", 200, "update_nlchat_scope", R"({"nl_chat_eid":5,"payload":{}})"},
      {"PATCH", "/nlchat/5/scope", {}, "[]", 422, "update_nlchat_scope", "dict_type"},
      {"GET", "/ask-suggester/dashboard-tab", {}, "", 422, "get_dashboard_tab_ask_suggester", R"(["query","models"])"},
      {"GET", "/ask-suggester/dashboard-tab", {{"models", ""}}, "", 200, "get_dashboard_tab_ask_suggester",
       R"({"models":"","lang":null})"},
      {"GET", "/ask-suggester/object/orders/A-17", {}, "", 200, "get_model_show_ask_suggester",
       R"({"resource":"orders","pk":"A-17","lang":null})"},
      {"GET", "/ask-suggester/dbconnector/3/data", {}, "", 200, "get_dbconnector_data_ask_suggester",
       R"({"connector_id":3,"tables":null,"lang":null})"},
  });
}

// Fixed paths overlap with patterns that take a key, so the fixed route has to be registered first
// to win. It wins for its own verb only: POST /deterministic-plans/bulk is the bulk action, while
// PUT on the same path updates a plan whose key is "bulk". Likewise GET
// /api-tools/check-usage/some/tool checks usage, but PUT /api-tools/check-usage/x takes
// "check-usage/x" as the tool key.
TEST(NlRouteTable, ConnectorPlanAndApiToolRoutesRelyOnRegistrationOrder) {
  // A plan key is a single segment, so /deterministic-plans/a/b is a 404. A tool key may contain
  // slashes, plain or as %2F, and may even be empty: /api-tools/ yields the key "", while
  // /api-tools is the list. An optional body shows as null when absent but is still checked when
  // present, as the scaffold rows show. The JSON sent to discover-spec does not fill its
  // arguments; all three stay null.
  check({
      {"GET", "/dbconnector/abc/schema-overrides/llm-status", {}, "", 200, "dbconnector_schema_overrides_llm_status", "{}"},
      {"GET", "/dbconnector/abc/tables", {}, "", 422, "list_dbconnector_tables", "int_parsing"},
      {"GET", "/dbconnector/abc/schema-overrides", {}, "", 422, "get_dbconnector_schema_overrides_file_info", ""},
      {"GET", "/dbconnector/4/tables", {}, "", 200, "list_dbconnector_tables",
       R"({"connector_id":4,"q":null,"page":1,"page_size":20})"},
      {"POST", "/dbconnector/4/schema-overrides/scaffold", {}, "{}", 200, "create_dbconnector_schema_overrides_scaffold", ""},
      {"POST", "/dbconnector/4/schema-overrides/scaffold", {}, "[]", 422, "create_dbconnector_schema_overrides_scaffold", ""},
      {"POST", "/dbconnector/4/schema-overrides/scaffold", {}, "", 200, "create_dbconnector_schema_overrides_scaffold",
       R"({"connector_id":4,"body":null})"},
      {"PUT", "/dbconnector/4/schema-overrides", {}, "{}", 200, "save_dbconnector_schema_overrides", ""},
      {"POST", "/dbconnector/7/test-connection", {}, "", 200, "test_db_connector_connection", R"({"connector_id":7})"},
      {"GET", "/deterministic-plans/llm-status", {}, "", 200, "deterministic_plan_llm_status", "{}"},
      {"POST", "/deterministic-plans/bulk", {}, "{}", 200, "bulk_action_deterministic_plans", ""},
      {"POST", "/deterministic-plans/ai-assist", {}, "{}", 200, "ai_assist_deterministic_plan", ""},
      {"PUT", "/deterministic-plans/bulk", {}, "{}", 200, "update_deterministic_plan", R"({"plan_key":"bulk","body":{}})"},
      {"GET", "/potential-plans/bulk", {}, "", 200, "get_potential_plan", R"({"plan_key":"bulk"})"},
      {"GET", "/deterministic-plans/caf%C3%A9%20plan", {}, "", 200, "get_deterministic_plan",
       R"({"plan_key":"café plan"})"},
      {"GET", "/deterministic-plans/a/b", {}, "", 404, "", ""},
      {"GET", "/deterministic-plans", {}, "", 200, "list_deterministic_plans", R"({"search":null,"_start":0,"_end":25})"},
      {"GET", "/deterministic-plans", {{"_start", "-3"}, {"_end", "x"}}, "", 422, "list_deterministic_plans",
       R"(["query","_end"])"},
      {"POST", "/deterministic-plans/p1/estimate-baseline", {}, "ignored", 200, "estimate_plan_baseline", ""},
      {"POST", "/deterministic-plans/p1/measure-baseline", {}, "", 422, "measure_plan_baseline", "missing"},
      {"GET", "/api-tools/check-usage/some/tool", {}, "", 200, "check_api_tool_usage", R"({"tool_key":"some/tool"})"},
      {"GET", "/api-tools/check-usage", {}, "", 200, "get_api_tool", R"({"tool_key":"check-usage"})"},
      {"GET", "/api-tools/", {}, "", 200, "get_api_tool", R"({"tool_key":""})"},
      {"GET", "/api-tools/get%2Fusers/list", {}, "", 200, "get_api_tool", R"({"tool_key":"get/users/list"})"},
      {"PATCH", "/api-tools/refresh", {}, "{}", 200, "update_api_tool", R"({"tool_key":"refresh","body":{}})"},
      {"POST", "/api-tools/bulk", {}, "{}", 200, "bulk_update_api_tools", ""},
      {"GET", "/api-tools/test", {}, "", 200, "get_api_tool", R"({"tool_key":"test"})"},
      {"PUT", "/api-tools/check-usage/x", {}, "{}", 200, "update_api_tool_full", R"({"tool_key":"check-usage/x","body":{}})"},
      {"GET", "/api-tools-candidates/categories", {}, "", 200, "get_candidate_categories", "{}"},
      {"GET", "/api-tools-candidates/x/y", {}, "", 200, "get_candidate_api_tool", R"({"tool_key":"x/y"})"},
      {"GET", "/api-tools", {}, "", 200, "list_api_tools", R"({"search":null,"_start":0,"_end":500})"},
      {"POST", "/api-tools/discover-spec", {}, R"({"spec_url": "x"})", 200, "discover_api_spec",
       R"({"spec_url":null,"http_method":null,"file":null})"},
  });
}

// Shows how far checking goes before a handler runs. Dates are passed on as plain text, so "not a
// date" is accepted here and dealing with it falls to the handler. Booleans are parsed, and
// "sometimes" is refused with bool_parsing. Query parameters that a route does not declare are
// ignored: plans-summary with anything=1 still resolves to no arguments.
TEST(NlRouteTable, ReportDashboardAndConsoleRoutesCheckTheirParameters) {
  // Bodies of [1] and 7 are valid JSON yet refused, because an object is required. For "term",
  // absent and empty are different refusals, "missing" and "string_too_short". The pattern for
  // "kind" is case-sensitive and must cover the whole value: "Attribute" fails, and so does
  // "entity_type" followed by a newline, which an end anchor that tolerates a final line break
  // would let through.
  check({
      {"GET", "/nl-answers-confidence-summary", {}, "", 200, "nl_answers_confidence_summary",
       R"({"lang":null,"start_date":null,"end_date":null})"},
      {"GET", "/executions-savings-chart", {{"start_date", "not a date"}, {"end_date", "2020-01-01"}}, "", 200,
       "executions_savings_chart", R"({"lang":null,"start_date":"not a date","end_date":"2020-01-01"})"},
      {"POST", "/executions-savings-chart", {}, "", 405, "", ""},
      {"GET", "/deterministic-plans-savings-chart", {}, "", 200, "deterministic_plans_savings_chart", ""},
      {"POST", "/dashboard-seed-charts", {}, "[1]", 422, "seed_dashboard_charts", "dict_type"},
      {"POST", "/dashboard-seed-charts", {}, "7", 422, "seed_dashboard_charts", "dict_type"},
      {"POST", "/dashboard-seed-charts", {}, "{}", 200, "seed_dashboard_charts", R"({"body":{}})"},
      {"GET", "/nlchat/x/dashboard-sentences", {}, "", 422, "list_nlchat_dashboard_sentences", "int_parsing"},
      {"GET", "/reporting-page-config", {}, "", 422, "get_reporting_page_config", R"(["query","page"])"},
      {"GET", "/ai-config/models/openai", {}, "", 200, "get_ai_config_models", R"({"provider":"openai","refresh":false})"},
      {"GET", "/ai-config/models/openai", {{"refresh", "true"}}, "", 200, "get_ai_config_models",
       R"({"provider":"openai","refresh":true})"},
      {"GET", "/ai-config/models/openai", {{"refresh", "sometimes"}}, "", 422, "get_ai_config_models", "bool_parsing"},
      {"GET", "/ai-config/models/openai/extra", {}, "", 404, "", ""},
      {"GET", "/ai-config/synonyms/fr", {}, "", 200, "get_synonyms", R"({"locale":"fr"})"},
      {"PUT", "/ai-config/ini", {}, "[]", 422, "update_ai_config_ini", "dict_type"},
      {"PUT", "/ai-config/ini", {}, "{}", 200, "update_ai_config_ini", ""},
      {"GET", "/ai-config/entity-type-fields", {}, "", 422, "list_entity_type_fields", "missing"},
      {"GET", "/ai-config/entity-type-fields", {{"term", ""}}, "", 422, "list_entity_type_fields", "string_too_short"},
      {"GET", "/ai-config/entity-type-fields", {{"term", "x"}}, "", 200, "list_entity_type_fields", R"({"term":"x"})"},
      {"GET", "/ai-config/schema-names", {{"kind", "attribute"}}, "", 200, "list_schema_names", ""},
      {"GET", "/ai-config/schema-names", {{"kind", "Attribute"}}, "", 422, "list_schema_names", "string_pattern_mismatch"},
      {"GET", "/ai-config/schema-names", {{"kind", "entity_type\n"}}, "", 422, "list_schema_names", ""},
      {"GET", "/ai-wardence/summary", {}, "", 200, "ai_wardence_summary",
       R"({"lang":null,"start_date":null,"end_date":null})"},
      {"GET", "/ai-config/plans-summary", {{"anything", "1"}}, "", 200, "plans_summary", "{}"},
      {"POST", "/personalization-summary/journeys", {}, "", 405, "", ""},
      {"GET", "/nowhere", {}, "", 404, "", ""},
  });
}

// The report and console routes carry their documentation: agents that
// call them as tools, and the API documentation, read what each one gives.
TEST(NlRouteTable, ReportAndConsoleRoutesAreDescribed) {
  // The two text fields combine: if both are empty, the route must have no description at all; if
  // just one is empty, only the other is tested.
  struct Described {
    const char* name;
    const char* opening;  // what the description starts with; "" for none
    const char* also;     // what it also says; "" for nothing more
  };
  // Texts are compared byte for byte, so the line breaks inside an opening belong to the
  // expectation, and rewrapping a description at its source fails here even with the wording
  // unchanged.
  const Described cases[] = {
      {"deterministic_plans_savings_chart",
       "Monthly token-savings Plotly chart (HTML) for the Deterministic Plan Manager.", "Accept-Language"},
      {"nl_analytical_queries_savings_by_month_chart",
       "Monthly estimated-token-savings Plotly chart (HTML) for the NL Analytical\nQueries Reporting page.",
       "start_date"},
      {"nl_answers_confidence_by_database_method_chart",
       "Average confidence by database \u00d7 specific answering method crosstab Plotly\nchart (HTML).", "ISO date"},
      {"nl_answers_confidence_summary", "KPI summary for the Answers Confidence Ledger dashboard cards.", "end_date"},
      {"deterministic_plans_confidence_by_method_type_chart", "", ""},
      {"deterministic_plans_confidence_by_database_method_type_chart", "", ""},
      {"get_synonyms",
       "Return the synonyms CSV rows for a given locale (term, synonym, keyword_type, interpretation).", ""},
      {"update_synonyms", "Overwrite the host's synonyms CSV for a given locale.", "422"},
      {"list_dbconnectors", "List all configured external DbConnectors with summary fields.", ""},
      {"list_entity_type_fields", "", "errors"},
      {"list_schema_names", "", "errors"},
      {"personalization_business_rules_summary", "Return KPI summary for the Business Rules section.", ""},
      {"personalization_journeys_summary", "Return KPI summary for the User Journeys section.", ""},
      {"personalization_pageconfig_summary", "Return KPI summary for the Page Configuration section.", ""},
      {"personalization_templates_summary", "Return KPI summary for the Template Builder section.", ""},
      {"plans_summary", "Return summary KPIs for deterministic plans.", ""},
      {"api_tools_summary", "Return summary KPIs for the API Tools Manager.", ""},
      {"ai_wardence_summary", "Return a combined KPI summary from all four wardence sources.", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Route* route = nullptr;
    for (const Route* r : module_routes())
      if (r->name == c.name) route = r;
    // Fatal because the pointer is dereferenced next. A renamed route therefore ends the test at
    // its row, and the rows after it are not examined in that run.
    ASSERT_NE(route, nullptr);
    const std::string& description = route->options.description;
    if (std::string(c.opening).empty() && std::string(c.also).empty()) {
      EXPECT_EQ(description, "");
      continue;
    }
    // rfind with position 0 can match only at the very start, which makes it a prefix test. An
    // empty opening matches there trivially, just as an empty "also" is found by the next check,
    // so rows with one empty field need no branch of their own.
    EXPECT_EQ(description.rfind(c.opening, 0), 0u) << description;
    EXPECT_NE(description.find(c.also), std::string::npos) << description;
  }
  // The whole text of the executions summary is its one sentence.
  for (const Route* r : module_routes())
    if (r->name == "executions_savings_summary")
      EXPECT_EQ(r->options.description, "KPI summary for the Executions Usage & Savings dashboard cards.");
}

}  // namespace
