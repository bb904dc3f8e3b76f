// Plans routes: the plan builder's palette, the registered plans
// ("deterministic-plans"), the candidate plans ("potential-plans"), and,
// registered after the reports, the baselines and the AI assist.
#include "modules/nlp/nl_endpoints/detail.h"

namespace zembrota::nl_endpoints::detail {

namespace p = hostkit::http::param;

namespace {

std::vector<Param> range_params(const char* end_default) {
  return {p::query("search", "Optional[str]"), std::move(p::query("_start", "int", "0")).with_alias("_start"),
          std::move(p::query("_end", "int", end_default)).with_alias("_end")};
}

}  // namespace

void add_plan_routes(Router& router) {
  const std::string plans = "deterministic-plans", candidates = "potential-plans";
  declare_pending(router, "GET", "/agent-toolset", "list_agent_toolset", plans, {}, kPlansManager);
  declare_pending(router, "POST", "/deterministic-plans/auto-detect-mappings", "auto_detect_param_mappings", plans,
                  {p::body()}, kPlansManager);
  declare_pending(router, "POST", "/deterministic-plans/tool-params", "get_tool_params", plans, {p::body()},
                  kPlansManager);

  declare_pending(router, "GET", "/deterministic-plans", "list_deterministic_plans", plans, range_params("25"),
                  kPlansManager);
  declare_pending(router, "GET", "/deterministic-plans/llm-status", "deterministic_plan_llm_status", plans, {},
                  kPlansManager);
  declare_pending(router, "GET", "/deterministic-plans/{plan_key}", "get_deterministic_plan", plans,
                  {p::path("plan_key")}, kPlansManager);
  declare_pending(router, "POST", "/deterministic-plans", "create_deterministic_plan", plans, {p::body()},
                  kPlansManager);
  declare_pending(router, "PUT", "/deterministic-plans/{plan_key}", "update_deterministic_plan", plans,
                  {p::path("plan_key"), p::body()}, kPlansManager);
  declare_pending(router, "DELETE", "/deterministic-plans/{plan_key}", "delete_deterministic_plan", plans,
                  {p::path("plan_key")}, kPlansManager);
  declare_pending(router, "POST", "/deterministic-plans/bulk", "bulk_action_deterministic_plans", plans, {p::body()},
                  kPlansManager);

  declare_pending(router, "GET", "/potential-plans", "list_potential_plans", candidates, range_params("25"),
                  kPlansManager);
  declare_pending(router, "GET", "/potential-plans/{plan_key}", "get_potential_plan", candidates, {p::path("plan_key")},
                  kPlansManager);
  declare_pending(router, "DELETE", "/potential-plans/{plan_key}", "delete_potential_plan", candidates,
                  {p::path("plan_key")}, kPlansManager);
  declare_pending(router, "POST", "/potential-plans/bulk", "bulk_delete_potential_plans", candidates, {p::body()},
                  kPlansManager);
  declare_pending(router, "POST", "/potential-plans/{plan_key}/promote", "promote_potential_plan", candidates,
                  {p::path("plan_key"), p::body()}, kPlansManager);
}

void add_plan_baseline_routes(Router& router) {
  const std::string plans = "deterministic-plans";
  declare_pending(router, "POST", "/deterministic-plans/{plan_key}/estimate-baseline", "estimate_plan_baseline", plans,
                  {p::path("plan_key")}, kPlansManager);
  declare_pending(router, "POST", "/deterministic-plans/{plan_key}/measure-baseline", "measure_plan_baseline", plans,
                  {p::path("plan_key"), p::body()}, kPlansManager);
  declare_pending(router, "POST", "/deterministic-plans/ai-assist", "ai_assist_deterministic_plan", plans, {p::body()},
                  kPlansManager);
}

}  // namespace zembrota::nl_endpoints::detail
