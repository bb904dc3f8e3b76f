#include "hostkit/crud.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/native_tool.h"
#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nl_endpoints/suggestions.h"
#include "modules/nlp/platform/api_origins.h"

namespace zembrota::nl_endpoints {
namespace detail {

void declare(Router& router, const std::string& method, const std::string& path, const std::string& name,
             const std::string& tag, std::vector<Param> params, TypedHandler handler, int status_code,
             const std::string& summary, const std::string& description) {
  // Who may use the route (Admin families by tag, owners of the chat or
  // sentence a path names) is the server's rights check (hostkit/auth.h).
  hostkit::http::RouteOptions options;
  options.tags = {tag};
  options.summary = summary;
  options.status_code = status_code;
  options.description = description;
  router.route({method, path, name, std::move(params), std::move(options)}, std::move(handler));
}

void declare_answering(Router& router, const std::string& method, const std::string& path, const std::string& name,
                       const std::string& tag, std::vector<Param> params, TypedHandler handler) {
  hostkit::http::RouteOptions options;
  options.tags = {tag};
  options.answers_asks = true;
  router.route({method, path, name, std::move(params), std::move(options)},
               [handler = std::move(handler)](Request& request, const Args& args) {
                 // Reached by an agent's tool call (an Admin switched the route
                 // on for agents): the answering it starts runs no agent, as
                 // inside any agent's tool. The flag stays with this request,
                 // whose streamed body is pulled in its context.
                 if (!request.header(zembrota::api_origins::kAgentToolCallHeader).empty())
                   (void)zembrota::ask_answerer::_inside_agentic_tool_call_var().set(true);
                 return handler(request, args);
               });
}

std::vector<Param> report_params() {
  namespace p = hostkit::http::param;
  return {p::request(), p::query("lang", "Optional[str]"), p::query("start_date", "Optional[str]"),
          p::query("end_date", "Optional[str]")};
}

std::vector<Param> picker_params() {
  namespace p = hostkit::http::param;
  return {p::query("q", "Optional[str]"), std::move(p::query("page", "int", "1")).with_ge(1),
          std::move(p::query("page_size", "int", "20")).with_ge(1).with_le(200)};
}

}  // namespace detail

namespace {

hostkit::http::Router build_router() {
  using namespace detail;
  const auto& h = hostkit::host_models();
  Router router;
  // The host's generic routes of the link tables come first.
  for (const hostkit::Model* link : {&h.has_nl_sentence, &h.is_interpreted_as, &h.connects_via_db_connection})
    router.include(hostkit::create_crud_router(*link));
  add_chat_content_routes(router);
  add_scope_and_suggestion_routes(router);
  add_connector_routes(router);
  add_plan_routes(router);
  add_report_routes(router);
  add_plan_baseline_routes(router);
  add_api_tool_routes(router);
  add_dashboard_routes(router);
  add_console_routes(router);
  add_schema_and_summary_routes(router);
  add_connection_test_route(router);
  return router;
}

}  // namespace

const hostkit::http::Router& router() {
  static const hostkit::http::Router built = build_router();
  return built;
}

namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nl_endpoints",
    .loads = {"zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.scope_resolver",
              "zembrota.modules.nlp.nlp_chat_logic.model_lister",
              "zembrota.modules.nlp.nlp_agentic_logic.confidence_ledger", "zembrota.modules.nlp.nl_facade",
              // Builds the suggestion generators behind the suggestion routes.
              "zembrota.modules.nlp.nlp_agentic_logic.ask_suggester",
              // Installs the native answers' savings stamp; serves the usage report.
              "zembrota.modules.nlp.nlp_agentic_logic.usage_overview"},
    // Loading builds the router and the constant tables: no connection,
    // thread or model.
    .on_load =
        [] {
          router();
          install_suggestion_generators(ask_suggester_generators());
          NLCHAT_TO_NLSENTENCE_FIELD_MAP();
          _SUPPORTED_LANGUAGES();
          _AI_RELEVANT_SECTIONS();
          _AI_CONFIG_KEYS();
          _API_TOOL_CREATE_FIELDS();
          _KNOWN_RESOURCES();
          _SUPPORTED_SYNONYM_LANGUAGES();
          _CLASSIFICATION_FILES();
          _DASHBOARD_CHART_PANELS();
          _PAGE_CHART_CELLS();
          _PAGE_CHART_META();
        },
    .router = []() -> const hostkit::http::Router& { return router(); },
});

}  // namespace
}  // namespace zembrota::nl_endpoints
