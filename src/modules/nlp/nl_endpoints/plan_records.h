// What the plans manager routes share: the plan files read under their
// locks (a file that exists but cannot be read stops every write: the route
// answers 500 and the file stays as it is, rather than being replaced by the
// empty mapping its unreadable content loads as), the API record of a plan,
// the check of a plan's transition conditions and the checks of the texts a
// body names plans by.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace zembrota::nl_endpoints {

// The longest plan name or key taken, in characters; the longest prompt,
// purpose or condition of a step.
inline constexpr std::size_t kMaxPlanNameCharacters = 1000;
inline constexpr std::size_t kMaxPlanPromptCharacters = 4000;

// The registry (candidates) as it stands; the caller holds the file's lock.
// `for_update`: throws HttpError 500 when the file exists but cannot be read
// as plans.
nlohmann::ordered_json load_plan_registry(bool for_update);
nlohmann::ordered_json load_candidate_plans(bool for_update);

// {"id", "name", "description", "status", "start_node", "tools", "steps",
// "nodes", "full_agentic_tokens", "agentic_planner_tokens", "baseline_source"}.
// Throws std::invalid_argument for a plan that is not of the plan shape.
nlohmann::ordered_json _plan_to_record(const std::string& key, const nlohmann::ordered_json& data);

// Throws HttpError 400 "Invalid condition on step '<node>' → '<target>':
// <error>" for the first condition the expression grammar refuses, 422 for a
// condition that is not text.
void _validate_plan_conditions(const nlohmann::ordered_json& nodes);

// The member `member` of `body` as a trimmed text ("" when absent, null or
// another false value). Throws HttpError 422 naming the member when it is
// another kind of value, longer than kMaxPlanNameCharacters, or holds a
// slash, a backslash or a control character (or is "." or "..").
std::string body_name(const nlohmann::ordered_json& body, const char* member);
// The plan fields "description", "status" and "start_node" a create or an
// update body sends, each a text (422 naming the first member of another
// type, null included), and "nodes" when sent and not null (400 "nodes must
// be an object" for another kind of value). Members left out are not in the
// result.
nlohmann::ordered_json plan_fields(const nlohmann::ordered_json& body);
// The steps of a plan a request writes, each checked for the shape the
// executor reads (a mapping whose "id", "tool", "purpose" and "prompt" are
// texts, "params" a mapping, "transitions" a mapping of a text "default",
// a list of "paths" with text "condition" and "target", and lists of
// parameter mappings of texts), names within kMaxPlanNameCharacters and
// prompts, purposes and conditions within kMaxPlanPromptCharacters: 422
// naming the step and the member otherwise.
void check_plan_nodes(const nlohmann::ordered_json& nodes);
// A plan key of a path: 422 when it is longer than kMaxPlanNameCharacters.
std::string checked_plan_key(const std::string& key);

// The "keys" list of a bulk body: 400 "keys list is required" when it is
// missing or empty; 422 when it is not a list of texts (nulls allowed).
nlohmann::ordered_json bulk_keys(const nlohmann::ordered_json& body);

// Python's list[start:end] bounds over `size` elements: [first, last).
std::pair<std::size_t, std::size_t> python_slice(std::size_t size, long long start, long long end);

// The records of `plans` whose name or description holds `search`
// (lower-cased), paged as the listing routes page: {"data", "total"}.
nlohmann::ordered_json plan_listing(const nlohmann::ordered_json& plans, const std::optional<std::string>& search,
                                    long long start, long long end);

}  // namespace zembrota::nl_endpoints

namespace zembrota::nl_endpoints {

// One fully agentic answer of `sample_question` by the workflow agent with
// the chat model over the read-only part of the generic toolset (no tool of
// a writing route): its (input, output) tokens. Throws when no chat model is
// configured; the run's own errors pass through.
std::pair<long long, long long> _run_full_agentic_baseline(const std::string& sample_question);

// The run the measuring route uses: _run_full_agentic_baseline unless a
// test installed another.
using FullAgenticBaselineRun = std::function<std::pair<long long, long long>(const std::string& sample_question)>;
// Installs `run` (empty: the default) and returns the one it replaces.
FullAgenticBaselineRun install_full_agentic_baseline_run(FullAgenticBaselineRun run);
FullAgenticBaselineRun full_agentic_baseline_run();

}  // namespace zembrota::nl_endpoints
