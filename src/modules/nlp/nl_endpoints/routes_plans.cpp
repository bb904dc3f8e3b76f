// Plans routes: the plan builder's palette, the registered plans
// ("deterministic-plans"), the candidate plans ("potential-plans"), and,
// registered after the reports, the baselines and the AI assist. Every read
// of a plan file holds its lock while it loads; every change holds it from
// the load to the end of the save; only promotion holds both, candidates
// first.
#include <mutex>

#include <nlohmann/json.hpp>

#include "modules/nlp/nl_endpoints/connector_ai_assist.h"
#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/llm_access.h"
#include "modules/nlp/nl_endpoints/plan_ai_assist.h"
#include "modules/nlp/nl_endpoints/plan_records.h"
#include "modules/nlp/nl_endpoints/plan_tools.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/baselines.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints {
namespace {

// Serves the plan routes: a handler checks its input, loads a whole plan file as a JSON object
// keyed by plan name, changes it, saves it and answers with the record built from the entry. The
// listing and single-record helpers serve both kinds of plan and are given the lock and loader to
// use. Besides the two files, the shared state is the replaceable function that runs the
// fully-agentic agent, guarded by this mutex. Measuring a baseline calls that function between two
// separate holds of the registry lock.
std::mutex g_run_mutex;
FullAgenticBaselineRun g_run;

}  // namespace

// Swaps the new function in and returns the one it replaces, so a caller can put the old one back
// later. The first call returns an empty function, and installing an empty one brings back the
// default run.
FullAgenticBaselineRun install_full_agentic_baseline_run(FullAgenticBaselineRun run) {
  std::lock_guard lock(g_run_mutex);
  std::swap(g_run, run);
  return run;
}

// Returns a copy, so the run itself happens outside the mutex and a slow one does not block an
// install. An empty g_run selects _run_full_agentic_baseline.
FullAgenticBaselineRun full_agentic_baseline_run() {
  std::lock_guard lock(g_run_mutex);
  return g_run ? g_run : FullAgenticBaselineRun(_run_full_agentic_baseline);
}

}  // namespace zembrota::nl_endpoints

namespace zembrota::nl_endpoints::detail {

namespace p = hostkit::http::param;
namespace pl = plan_ledger;
using hostkit::http::HttpError;
using json = nlohmann::ordered_json;

namespace {

// Query parameters shared by both list routes. _start and _end have defaults, which listing relies
// on when it dereferences them; with "25" a request without a range asks for 0 to 25.
std::vector<Param> range_params(const char* end_default) {
  return {p::query("search", "Optional[str]"), std::move(p::query("_start", "int", "0")).with_alias("_start"),
          std::move(p::query("_end", "int", end_default)).with_alias("_end")};
}

// Gives a shared null for a missing member, so callers treat absent and null alike. On a value
// that is not an object, find also reports nothing, so the result is null there too. Otherwise the
// reference points into object, so object must outlive it.
const json& member(const json& object, const char* name) {
  static const json none;
  auto it = object.find(name);
  return it == object.end() ? none : *it;
}

std::string taken(const std::string& name) { return "A plan named '" + name + "' already exists"; }

// ---------------------------------------------------------------- registered plans

// One plan file as it stands, its lock held while it loads.
json loaded(std::mutex& lock, json (*load)(bool for_update)) {
  // The guard ends on return, and the caller goes on with its own copy of the file. A handler that
  // means to save must not use this, since the file could change between the load and the save.
  std::lock_guard guard(lock);
  return load(false);
}

Response listing(const Args& args, std::mutex& lock, json (*load)(bool)) {
  return Response::json(plan_listing(loaded(lock, load), args.text("search"), *args.integer("_start"), *args.integer("_end")));
}

Response one_record(const Args& args, std::mutex& lock, json (*load)(bool), const char* not_found) {
  const std::string key = checked_plan_key(*args.text("plan_key"));
  const json plans = loaded(lock, load);
  // Must precede the lookup below: plans is const, and indexing a const JSON object needs an
  // existing key.
  if (!plans.contains(key)) throw HttpError(404, not_found);
  return Response::json(_plan_to_record(key, plans[key]));
}

Response list_plans(Request&, const Args& args) { return listing(args, pl::_REGISTRY_LOCK(), load_plan_registry); }

Response plans_llm_status(Request&, const Args&) {
  return Response::json(llm_status());
}

Response get_plan(Request&, const Args& args) {
  return one_record(args, pl::_REGISTRY_LOCK(), load_plan_registry, "Plan not found");
}

// Checks and builds the whole entry before taking the lock, so an invalid plan never reaches the
// file. A body with just a name gives an "Active" plan with an empty description, an empty start
// node and no nodes.
Response create_plan(Request&, const Args& args) {
  const json& body = args["body"];
  const std::string name = body_name(body, "name");
  if (name.empty()) throw HttpError(400, "name is required");
  // A false "nodes" (null, [] or "") is the empty plan, as it always was.
  json given = body;
  // Works on a copy because the body is const. Once the member is gone, the fallback below
  // supplies an empty object.
  if (given.contains("nodes") && !compat::truthy(given["nodes"])) given.erase("nodes");
  const json fields = plan_fields(given);
  // Returns the given field or, if it is absent, the fallback.
  const auto field = [&](const char* key, json fallback) { return fields.contains(key) ? fields[key] : fallback; };
  const json nodes = field("nodes", json::object());
  _validate_plan_conditions(nodes);
  json entry = {{"description", field("description", "")},
                {"status", field("status", "Active")},
                {"start_node", field("start_node", "")},
                {"nodes", nodes}};
  {
    std::lock_guard lock(pl::_REGISTRY_LOCK());
    json registry = load_plan_registry(true);
    // Tested under the same lock as the save; otherwise two requests for one name could both pass
    // and the second would overwrite the first.
    if (registry.contains(name)) throw HttpError(409, taken(name));
    registry[name] = entry;
    pl::save_registry(registry);
  }
  return Response::json(_plan_to_record(name, entry));
}

// Changes the fields that are given and keeps the others, with an optional rename in the same
// save. The key is not const because a rename replaces it, and the answer is built from the new
// one.
Response update_plan(Request&, const Args& args) {
  std::string key = checked_plan_key(*args.text("plan_key"));
  const json& body = args["body"];
  const std::string new_name = body_name(body, "name");
  const json fields = plan_fields(body);
  // Conditions are checked only when the request brings nodes; stored nodes are not checked again.
  if (fields.contains("nodes")) _validate_plan_conditions(fields["nodes"]);
  json entry;
  {
    std::lock_guard lock(pl::_REGISTRY_LOCK());
    json registry = load_plan_registry(true);
    if (!registry.contains(key)) throw HttpError(404, "Plan not found");
    entry = registry[key];
    // Each given field replaces the stored value as a whole. Sending "nodes" with one node
    // therefore drops the others that the plan had.
    for (const auto& [field, value] : fields.items()) entry[field] = value;
    // A name equal to the current key is no rename, so it does not run into the conflict check. An
    // empty name also leaves the key as it is.
    if (!new_name.empty() && new_name != key) {
      if (registry.contains(new_name)) throw HttpError(409, taken(new_name));
      // The entry was copied out above, so erasing the old key loses nothing. Since ordered_json
      // appends new keys, a renamed plan moves to the end of the object.
      registry.erase(key);
      key = new_name;
    }
    registry[key] = entry;
    pl::save_registry(registry);
  }
  return Response::json(_plan_to_record(key, entry));
}

Response delete_plan(Request&, const Args& args) {
  const std::string key = checked_plan_key(*args.text("plan_key"));
  std::lock_guard lock(pl::_REGISTRY_LOCK());
  json registry = load_plan_registry(true);
  // Throwing here leaves the file unwritten, and the guard releases the lock.
  if (!registry.contains(key)) throw HttpError(404, "Plan not found");
  registry.erase(key);
  pl::save_registry(registry);
  return Response::json({{"deleted", key}});
}

Response bulk_plans(Request&, const Args& args) {
  const json& body = args["body"];
  // A missing action reads as null, equals none of the three words and so gets the 400.
  const json& action = member(body, "action");
  if (action != "activate" && action != "deactivate" && action != "delete")
    throw HttpError(400, "action must be activate, deactivate, or delete");
  const json keys = bulk_keys(body);
  json affected = json::array();
  std::lock_guard lock(pl::_REGISTRY_LOCK());
  json registry = load_plan_registry(true);
  for (const auto& k : keys) {
    // Keys that are not text or name no plan are passed over, so one bad key does not fail the
    // rest. When deleting, a repeated key counts once, because its second occurrence is no longer
    // in the registry.
    if (!k.is_string() || !registry.contains(k.get<std::string>())) continue;
    const std::string key = k.get<std::string>();
    if (action == "delete") registry.erase(key);
    else registry[key]["status"] = action == "activate" ? "Active" : "Inactive";
    affected.push_back(key);
  }
  // One save covers all keys and also runs when none matched; the answer then has a count of 0.
  pl::save_registry(registry);
  return Response::json({{"action", action}, {"affected", affected}, {"count", affected.size()}});
}

// ---------------------------------------------------------------- candidates

Response list_candidates(Request&, const Args& args) {
  return listing(args, pl::_POTENTIAL_LOCK(), load_candidate_plans);
}

Response get_candidate(Request&, const Args& args) {
  return one_record(args, pl::_POTENTIAL_LOCK(), load_candidate_plans, "Potential plan not found");
}

Response delete_candidate(Request&, const Args& args) {
  const std::string key = checked_plan_key(*args.text("plan_key"));
  std::lock_guard lock(pl::_POTENTIAL_LOCK());
  json candidates = load_candidate_plans(true);
  if (!candidates.contains(key)) throw HttpError(404, "Potential plan not found");
  candidates.erase(key);
  pl::save_potential_plans(candidates);
  return Response::json({{"deleted", key}});
}

Response bulk_delete_candidates(Request&, const Args& args) {
  const json keys = bulk_keys(args["body"]);
  json affected = json::array();
  std::lock_guard lock(pl::_POTENTIAL_LOCK());
  json candidates = load_candidate_plans(true);
  // Collects first and erases afterwards, so a repeated key is still found on its second
  // occurrence; the search in affected is what keeps it out. For ["a", "a", "x"] with only "a"
  // stored, affected is ["a"] and count is 1.
  for (const auto& k : keys)
    if (k.is_string() && candidates.contains(k.get<std::string>()) &&
        std::find(affected.begin(), affected.end(), k) == affected.end())
      affected.push_back(k);
  for (const auto& k : affected) candidates.erase(k.get<std::string>());
  pl::save_potential_plans(candidates);
  return Response::json({{"action", "delete"}, {"affected", affected}, {"count", affected.size()}});
}

// Registry first: a failed registry write leaves the candidate in place.
Response promote_candidate(Request&, const Args& args) {
  const std::string key = checked_plan_key(*args.text("plan_key"));
  const json& body = args["body"];
  const std::string name = body_name(body, "name");
  // A false value or blank text becomes "", which later means that the candidate's own description
  // is kept. Being evaluated before the name check, a description of the wrong type gives the 422
  // even if the name is missing too.
  const std::string description = [&] {
    const json& d = member(body, "description");
    if (!compat::truthy(d)) return std::string();
    if (!d.is_string()) throw HttpError(422, "description must be a text");
    return py_text::strip(d.get<std::string>());
  }();
  if (name.empty()) throw HttpError(400, "name is required");
  json plan;
  {
    // Code that needs both locks must take them in this order. Taking the registry first elsewhere
    // could deadlock with a promotion, each side waiting for the lock the other holds.
    std::lock_guard candidates_lock(pl::_POTENTIAL_LOCK());
    json candidates = load_candidate_plans(true);
    if (!candidates.contains(key)) throw HttpError(404, "Potential plan not found");
    std::lock_guard registry_lock(pl::_REGISTRY_LOCK());
    json registry = load_plan_registry(true);
    // Needs both files loaded and both locks held: the name must still be free when the registry
    // is saved below. On a conflict neither file has been written.
    if (registry.contains(name)) throw HttpError(409, "A registered plan named '" + name + "' already exists");
    // A copy, so the edits that follow do not touch the candidate. It is stored under name, which
    // may differ from the candidate's key.
    plan = candidates[key];
    if (!description.empty()) plan["description"] = description;
    else if (!plan.contains("description")) plan["description"] = "";
    plan["status"] = "Active";
    // Tokens that come with the candidate are labelled as promoted only when no source is
    // recorded; an existing source is kept. A candidate without tokens gets no label here.
    if (compat::truthy(member(plan, pl::FULL_AGENTIC_TOKENS_KEY)) && !compat::truthy(member(plan, pl::BASELINE_SOURCE_KEY)))
      plan[pl::BASELINE_SOURCE_KEY] = pl::BASELINE_SOURCE_PROMOTED;
    registry[name] = plan;
    pl::backfill_estimated_baselines(registry);
    pl::save_registry(registry);
    // Read back after the backfill, which works on the whole registry, so the answer shows the
    // entry as it was saved.
    plan = registry[name];
    // Removed by the candidate's old key, not by the new name, and only once the registry has been
    // saved.
    candidates.erase(key);
    pl::save_potential_plans(candidates);
  }
  return Response::json(_plan_to_record(name, plan));
}

// ---------------------------------------------------------------- baselines

long long step_count(const json& plan) {
  // Missing nodes, or nodes that are not an object, count as 0 steps; {"a": ..., "b": ...} counts
  // as 2.
  const json& nodes = member(plan, "nodes");
  return nodes.is_object() ? static_cast<long long>(nodes.size()) : 0;
}

// Stores an estimated baseline derived from the plan's step count and the registry. It replaces
// whatever tokens and source the plan had, a measured baseline included.
Response estimate_baseline(Request&, const Args& args) {
  const std::string key = checked_plan_key(*args.text("plan_key"));
  json plan;
  {
    std::lock_guard lock(pl::_REGISTRY_LOCK());
    json registry = load_plan_registry(true);
    if (!registry.contains(key)) throw HttpError(404, "Plan not found");
    const auto [input, output] = pl::estimate_full_agentic_tokens(json(step_count(registry[key])), registry);
    registry[key][pl::FULL_AGENTIC_TOKENS_KEY] = {{"input_tokens", input}, {"output_tokens", output}};
    registry[key][pl::BASELINE_SOURCE_KEY] = pl::BASELINE_SOURCE_ESTIMATED;
    pl::save_registry(registry);
    plan = registry[key];
  }
  return Response::json(_plan_to_record(key, plan));
}

// Runs the agent on a sample question and stores the tokens it used. The registry lock is not held
// during the run, so other plan requests can go on meanwhile.
Response measure_baseline(Request&, const Args& args) {
  const std::string key = checked_plan_key(*args.text("plan_key"));
  const json& sample = member(args["body"], "sample_question");
  if (!sample.is_null() && !sample.is_string()) throw HttpError(422, "sample_question must be a text");
  const std::string question = sample.is_string() ? py_text::strip(sample.get<std::string>()) : std::string();
  if (question.empty()) throw HttpError(400, "sample_question is required");
  // An early check, so that an unknown plan fails before an agent run is spent on it. It
  // guarantees nothing for later, as the lock is released again at once.
  if (!loaded(pl::_REGISTRY_LOCK(), load_plan_registry).contains(key)) throw HttpError(404, "Plan not found");
  // Input count first, output count second. The test after the run rejects a pair only if neither
  // is above zero: 0/0 gives the 502, while 1200/0 is stored.
  std::pair<long long, long long> tokens;
  try {
    tokens = full_agentic_baseline_run()(question);
  } catch (const HttpError&) {
    // Passes an HTTP error on with its own status, so the general handler after it cannot turn it
    // into a 502.
    throw;
  } catch (const std::exception& e) {
    throw HttpError(502, std::string("Could not run the fully-agentic agent: ") + e.what());
  }
  // A run that reported no usage measured nothing: storing 0/0 would pull
  // every later estimate down.
  if (tokens.first <= 0 && tokens.second <= 0)
    throw HttpError(502, "Could not run the fully-agentic agent: the run reported no token usage");
  json plan;
  {
    std::lock_guard lock(pl::_REGISTRY_LOCK());
    // Loaded afresh rather than reused from before the run, so edits saved in the meantime
    // survive. The plan may also have been deleted or renamed by then, hence the second 404 check.
    json registry = load_plan_registry(true);
    if (!registry.contains(key)) throw HttpError(404, "Plan not found");
    registry[key][pl::FULL_AGENTIC_TOKENS_KEY] = {{"input_tokens", tokens.first}, {"output_tokens", tokens.second}};
    registry[key][pl::BASELINE_SOURCE_KEY] = pl::BASELINE_SOURCE_MEASURED;
    pl::save_registry(registry);
    plan = registry[key];
  }
  return Response::json(_plan_to_record(key, plan));
}

// Checks the prompt and the optional plan key before asking for the model, so a bad request is
// answered as such even where no model is available. The handler itself takes no plan lock and
// saves nothing.
Response ai_assist_plan(Request&, const Args& args) {
  const json& body = args["body"];
  const std::string prompt = ai_assist_prompt(body);
  const std::string plan_key = body_name(body, "plan_key");
  const auto llm = required_chat_llm();
  return Response::json(propose_plans(*llm, prompt, plan_key));
}

}  // namespace

// Binds the plan handlers to their routes. Path parameter names must match those the handlers
// read, such as "plan_key".
void add_plan_routes(Router& router) {
  const std::string plans = "deterministic-plans", candidates = "potential-plans";
  declare(router, "GET", "/agent-toolset", "list_agent_toolset", plans, {},
          [](Request&, const Args&) { return Response::json(list_agent_toolset()); });
  declare(router, "POST", "/deterministic-plans/auto-detect-mappings", "auto_detect_param_mappings", plans,
          {p::body()}, [](Request&, const Args& args) { return Response::json(auto_detect_param_mappings(args["body"])); });
  declare(router, "POST", "/deterministic-plans/tool-params", "get_tool_params", plans, {p::body()},
          [](Request&, const Args& args) { return Response::json(get_tool_params(args["body"])); });

  declare(router, "GET", "/deterministic-plans", "list_deterministic_plans", plans, range_params("25"), list_plans);
  // Keep this ahead of the {plan_key} route below: both are GET with the same number of segments,
  // and a router that matches in declaration order would otherwise take "llm-status" for a plan
  // key.
  declare(router, "GET", "/deterministic-plans/llm-status", "deterministic_plan_llm_status", plans, {},
          plans_llm_status);
  declare(router, "GET", "/deterministic-plans/{plan_key}", "get_deterministic_plan", plans, {p::path("plan_key")},
          get_plan);
  declare(router, "POST", "/deterministic-plans", "create_deterministic_plan", plans, {p::body()}, create_plan);
  declare(router, "PUT", "/deterministic-plans/{plan_key}", "update_deterministic_plan", plans,
          {p::path("plan_key"), p::body()}, update_plan);
  declare(router, "DELETE", "/deterministic-plans/{plan_key}", "delete_deterministic_plan", plans,
          {p::path("plan_key")}, delete_plan);
  // Does not compete with a plan key, since no POST route here has {plan_key} as its last segment.
  declare(router, "POST", "/deterministic-plans/bulk", "bulk_action_deterministic_plans", plans, {p::body()},
          bulk_plans);

  declare(router, "GET", "/potential-plans", "list_potential_plans", candidates, range_params("25"), list_candidates);
  declare(router, "GET", "/potential-plans/{plan_key}", "get_potential_plan", candidates, {p::path("plan_key")},
          get_candidate);
  declare(router, "DELETE", "/potential-plans/{plan_key}", "delete_potential_plan", candidates,
          {p::path("plan_key")}, delete_candidate);
  declare(router, "POST", "/potential-plans/bulk", "bulk_delete_potential_plans", candidates, {p::body()},
          bulk_delete_candidates);
  declare(router, "POST", "/potential-plans/{plan_key}/promote", "promote_potential_plan", candidates,
          {p::path("plan_key"), p::body()}, promote_candidate);
}

// Declared apart from the other plan routes so that the caller can register these at a different
// point. All three are POST: the first two name a stored plan in the path, while the assist route
// takes its optional plan key from the body.
void add_plan_baseline_routes(Router& router) {
  const std::string plans = "deterministic-plans";
  declare(router, "POST", "/deterministic-plans/{plan_key}/estimate-baseline", "estimate_plan_baseline", plans,
          {p::path("plan_key")}, estimate_baseline);
  declare(router, "POST", "/deterministic-plans/{plan_key}/measure-baseline", "measure_plan_baseline", plans,
          {p::path("plan_key"), p::body()}, measure_baseline);
  declare(router, "POST", "/deterministic-plans/ai-assist", "ai_assist_deterministic_plan", plans, {p::body()},
          ai_assist_plan);
}

}  // namespace zembrota::nl_endpoints::detail
