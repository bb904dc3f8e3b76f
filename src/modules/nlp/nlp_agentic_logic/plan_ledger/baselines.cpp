/*
 * Works out what a plan would have cost in tokens as a fully agentic run, and how much a cheaper
 * run saved against that. Estimates take per-step rates from registered plans with promoted or
 * measured baselines, or from settings when there are none, multiply them by the plan's step count
 * and add the planner's own tokens. The tool-chain lookup prefers stored baselines and estimates
 * only as a last resort, handing the result on as a candidate plan. The savings calculation makes
 * no estimates and works from the blocks already in the plan.
 */
#include "modules/nlp/nlp_agentic_logic/plan_ledger/baselines.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "hostkit/log.h"

#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::plan_ledger {
namespace {

using json = nlohmann::ordered_json;

// Returns a reference into the mapping, or to a shared null when the key is missing or the value
// is not an object. The mapping must outlive the result, so don't pass a temporary and keep the
// reference.
const json& member(const json& mapping, const char* key) {
  static const json absent;
  if (!mapping.is_object()) return absent;
  const auto it = mapping.find(key);
  return it == mapping.end() ? absent : *it;
}

// A token block as the estimates read it: none and empty values are an empty block.
const json& block(const json& value, const char* what) {
  static const json empty = json::object();
  if (!compat::truthy(value)) return empty;
  // Non-empty data of the wrong shape throws instead of counting as zero tokens, which would pass
  // for a plan without a baseline.
  if (!value.is_object()) throw compat::TypeError(std::string(what) + " is not a token block: " + compat::py_repr(value));
  return value;
}

// The number of entries in "nodes", whether object or array. Missing or empty nodes give 0, which
// callers must handle: the rate calculation skips such a plan, and the estimate raises the count
// to 1.
long long step_count_of(const json& plan) {
  const json& nodes = member(plan, "nodes");
  if (!compat::truthy(nodes)) return 0;
  if (nodes.is_object() || nodes.is_array()) return static_cast<long long>(nodes.size());
  throw compat::TypeError("the plan's nodes have no size: " + compat::py_repr(nodes));
}

// A null registry means no plans yet and is accepted. Other non-objects throw.
const json& plans_of(const json& registry) {
  static const json empty = json::object();
  if (registry.is_null()) return empty;
  if (!registry.is_object()) throw compat::TypeError("the plan registry is not a mapping");
  return registry;
}

// The list must not be empty, or the division gives NaN. The caller checks this first.
double mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

// Two integer settings of [nlp], each with the value before it as fallback; a
// failure keeps the defaults of the setting that failed and of those after it.
std::pair<double, double> configured(const char* input_key, long long input, const char* output_key, long long output) {
  try {
    const auto config = data_substrate::pn_obtain_config();
    input = config->getint("nlp", input_key, input);
    output = config->getint("nlp", output_key, output);
  } catch (const std::exception&) {
  }
  return {static_cast<double>(input), static_cast<double>(output)};
}

}  // namespace

// Averages the plans' rates, not their totals, so each plan weighs the same whatever its length:
// 1000 tokens over 2 steps and 900 over 9 steps give (500 + 100) / 2 = 300 per step, not 1900 /
// 11.
std::pair<double, double> _per_step_estimate(const json& registry) {
  std::vector<double> input_rates, output_rates;
  for (const auto& [name, plan] : plans_of(registry).items()) {
    if (!plan.is_object()) continue;
    const json& source = member(plan, BASELINE_SOURCE_KEY);
    // Only baselines labelled with these two sources set the rates. A plan with no source reads as
    // null, matches neither and is skipped.
    if (source != "promoted" && source != "measured") continue;
    const json& full = member(plan, FULL_AGENTIC_TOKENS_KEY);
    const long long steps = step_count_of(plan);
    // A plan without steps has no rate, and dividing by 0 would spoil the mean for every estimate.
    if (!full.is_object() || steps <= 0) continue;
    input_rates.push_back(static_cast<double>(token_count(member(full, "input_tokens"))) / static_cast<double>(steps));
    output_rates.push_back(static_cast<double>(token_count(member(full, "output_tokens"))) / static_cast<double>(steps));
  }
  if (!input_rates.empty() && !output_rates.empty()) return {mean(input_rates), mean(output_rates)};
  return configured("agentic_baseline_input_tokens_per_step", _DEFAULT_INPUT_TOKENS_PER_STEP,
                    "agentic_baseline_output_tokens_per_step", _DEFAULT_OUTPUT_TOKENS_PER_STEP);
}

// A missing, zero or negative step count is priced as one step. Rounding comes after the
// multiplication, so fractions of a rate are not lost per step: 333.4 over 3 steps is 1000.2,
// giving 1000. Exact halves go to the even number.
std::pair<long long, long long> estimate_full_agentic_tokens(const json& step_count, const json& registry) {
  const long long steps = std::max(1LL, compat::truthy(step_count) ? token_count(step_count) : 1LL);
  const auto [input_rate, output_rate] = _per_step_estimate(registry);
  return {static_cast<long long>(compat::round_half_even(input_rate * static_cast<double>(steps))),
          static_cast<long long>(compat::round_half_even(output_rate * static_cast<double>(steps)))};
}

// Adds the planner's recorded tokens to the estimate for the steps: 1000 planner input tokens and
// 3 steps at 500 give 2500. Without a planner block the result is the step estimate alone.
std::pair<long long, long long> estimate_full_agentic_tokens_from_planner(const json& plan_dict, const json& step_count,
                                                                          const json& registry) {
  const json& plan = block(plan_dict, "the plan");
  const json& planner = block(member(plan, AGENTIC_PLANNER_TOKENS_KEY), "the planner block");
  const auto [input, output] = estimate_full_agentic_tokens(step_count, registry);
  return {token_count(member(planner, "input_tokens")) + input, token_count(member(planner, "output_tokens")) + output};
}

// One positive count is enough, so a block with input tokens but no output still qualifies. Null
// and empty blocks give false, while a non-empty value that is not an object throws.
bool _has_tokens(const json& token_block) {
  const json& b = block(token_block, "the token block");
  return token_count(member(b, "input_tokens")) > 0 || token_count(member(b, "output_tokens")) > 0;
}

// Takes an array or an object of plans. Plans without planner tokens are left out of the count as
// well as the sum, so they don't pull the average down: 1000, 3000 and a plan without tokens
// average 2000.
std::pair<double, double> _average_planner_tokens(const json& plans) {
  long long input = 0, output = 0, count = 0;
  if (plans.is_array() || plans.is_object())
    for (const json& plan : plans) {
      if (!plan.is_object() || !_has_tokens(member(plan, AGENTIC_PLANNER_TOKENS_KEY))) continue;
      const json& b = member(plan, AGENTIC_PLANNER_TOKENS_KEY);
      input += token_count(member(b, "input_tokens"));
      output += token_count(member(b, "output_tokens"));
      ++count;
    }
  if (count > 0) return {static_cast<double>(input) / static_cast<double>(count), static_cast<double>(output) / static_cast<double>(count)};
  return configured("agentic_baseline_planner_input_tokens", _DEFAULT_PLANNER_INPUT_TOKENS,
                    "agentic_baseline_planner_output_tokens", _DEFAULT_PLANNER_OUTPUT_TOKENS);
}

// Chooses between three outcomes: measure against the full baseline if there is one, else against
// the planner's cost for a fully deterministic run, else report zeros.
json compute_execution_savings(const json& plan_dict, const std::string& execution_mode) {
  const json& plan = block(plan_dict, "the plan");
  const json& full = block(member(plan, FULL_AGENTIC_TOKENS_KEY), "the full-agentic block");
  const json& planner = block(member(plan, AGENTIC_PLANNER_TOKENS_KEY), "the planner block");
  const json& stored_source = member(plan, BASELINE_SOURCE_KEY);
  const std::string source = compat::truthy(stored_source)
                                 ? (stored_source.is_string() ? stored_source.get<std::string>() : compat::py_str(stored_source))
                                 : BASELINE_SOURCE_NONE;
  const long long f_in = token_count(member(full, "input_tokens")), f_out = token_count(member(full, "output_tokens"));
  const long long b_in = token_count(member(planner, "input_tokens")), b_out = token_count(member(planner, "output_tokens"));
  const auto record = [](long long base_in, long long base_out, long long saved_in, long long saved_out,
                         const std::string& baseline_source) {
    return json{{"baseline_input_tokens", base_in},
                {"baseline_output_tokens", base_out},
                {"saved_input_tokens", saved_in},
                {"saved_output_tokens", saved_out},
                {"baseline_source", baseline_source}};
  };
  if (f_in > 0 || f_out > 0) {
    // A run that still used the planner has paid for it, so that cost comes off the saving. With a
    // full baseline of 10000 in and 2000 out and a planner cost of 3000 in and 2500 out, it saves
    // 7000 in and, held at zero, 0 out. In other modes the whole baseline counts as saved.
    const bool planner_run = execution_mode == EXECUTION_MODE_AGENTIC_PLANNER_DETERMINISTIC;
    return record(f_in, f_out, planner_run ? std::max(0LL, f_in - b_in) : f_in,
                  planner_run ? std::max(0LL, f_out - b_out) : f_out,
                  source == BASELINE_SOURCE_NONE ? std::string(BASELINE_SOURCE_PROMOTED) : source);
  }
  // With only planner tokens known, skipping the planner is the one saving that can be shown, so
  // its cost is both the baseline and the amount saved. A run that used the planner falls through
  // to zeros.
  if (execution_mode == EXECUTION_MODE_FULL_DETERMINISTIC && (b_in > 0 || b_out > 0))
    return record(b_in, b_out, b_in, b_out, BASELINE_SOURCE_PLANNER);
  return record(0, 0, 0, 0, BASELINE_SOURCE_NONE);
}

namespace {

// The entry under `key` when it is a non-empty mapping; else none.
const json* plan_entry(const json& plans, const std::string& key) {
  // The returned pointer points into the given plans and is valid only while they live.
  if (!plans.is_object()) return nullptr;
  const auto it = plans.find(key);
  if (it == plans.end() || !it->is_object() || it->empty()) return nullptr;
  return &*it;
}

std::string whole(double value) { return std::to_string(static_cast<long long>(compat::round_half_even(value))); }

}  // namespace

// Tries the registry, then the candidates, and estimates only if neither has a full baseline. No
// value is returned only when the key has no non-empty entry in either place.
std::optional<json> baseline_plan_for_tool_chain(const std::string& plan_key) {
  const json registry = load_registry();
  const json* registry_plan = plan_entry(registry, plan_key);
  // Returned by value, since the pointer refers to the local registry. This path gives the whole
  // plan, while the later ones give only the token block and its source.
  if (registry_plan && _has_tokens(member(*registry_plan, FULL_AGENTIC_TOKENS_KEY))) return *registry_plan;
  const json candidates = parse_potential_plans();
  const json* candidate = plan_entry(candidates, plan_key);
  if (candidate && _has_tokens(member(*candidate, FULL_AGENTIC_TOKENS_KEY))) {
    const json& source = member(*candidate, BASELINE_SOURCE_KEY);
    return json{{FULL_AGENTIC_TOKENS_KEY, member(*candidate, FULL_AGENTIC_TOKENS_KEY)},
                {BASELINE_SOURCE_KEY, compat::truthy(source) ? source : json(BASELINE_SOURCE_ESTIMATED)}};
  }
  if (!candidate && !registry_plan) return std::nullopt;
  const json* own_planner = nullptr;
  // The candidate's planner cost is preferred to the registry's. The step count below follows the
  // same preference.
  for (const json* plan : {candidate, registry_plan})
    if (plan && _has_tokens(member(*plan, AGENTIC_PLANNER_TOKENS_KEY))) {
      own_planner = &member(*plan, AGENTIC_PLANNER_TOKENS_KEY);
      break;
    }
  double planner_in = 0, planner_out = 0;
  if (own_planner) {
    planner_in = static_cast<double>(token_count(member(*own_planner, "input_tokens")));
    planner_out = static_cast<double>(token_count(member(*own_planner, "output_tokens")));
  } else {
    // With no planner cost of its own, the chain borrows the average over registered and candidate
    // plans together.
    json every_plan = json::array();
    for (const auto& plan : registry) every_plan.push_back(plan);
    for (const auto& plan : candidates) every_plan.push_back(plan);
    std::tie(planner_in, planner_out) = _average_planner_tokens(every_plan);
  }
  // The early return above guarantees that one of the two pointers is set.
  const long long steps = step_count_of(candidate ? *candidate : *registry_plan);
  const auto [executor_in, executor_out] = estimate_full_agentic_tokens(json(steps), registry);
  // An averaged planner cost can have a fraction, so the sum is rounded again: 1200.5 + 3000 gives
  // 4200.5, which goes to the even 4200.
  const json full = _tokens_block(json(static_cast<long long>(compat::round_half_even(planner_in + static_cast<double>(executor_in)))),
                                  json(static_cast<long long>(compat::round_half_even(planner_out + static_cast<double>(executor_out)))));
  // The empty object passes no plan content. Only the token block and its estimated source go with
  // the update.
  upsert_candidate_plan(plan_key, json::object(),
                        {.token_key = std::string(FULL_AGENTIC_TOKENS_KEY),
                         .input_tokens = full["input_tokens"],
                         .output_tokens = full["output_tokens"],
                         .baseline_source = std::string(BASELINE_SOURCE_ESTIMATED)});
  hostkit::pn_log(1,
                  "📊 Estimated fully-agentic baseline for the chain '" + plan_key + "': " +
                      compat::py_str(full["input_tokens"]) + " in / " + compat::py_str(full["output_tokens"]) +
                      " out (planner " + whole(planner_in) + "/" + whole(planner_out) + " + " + std::to_string(steps) +
                      " step(s)).",
                  "GREEN");
  return json{{FULL_AGENTIC_TOKENS_KEY, full}, {BASELINE_SOURCE_KEY, BASELINE_SOURCE_ESTIMATED}};
}

// Fills in the registry in place and returns whether anything changed. It does nothing for a
// registry that is not an object.
bool backfill_estimated_baselines(json& registry) {
  bool changed = false;
  if (!registry.is_object()) return false;
  for (auto& [name, plan] : registry.items()) {
    if (!plan.is_object()) continue;
    // An existing full baseline is never replaced by an estimate, and a plan without planner
    // tokens has nothing to start from.
    if (_has_tokens(member(plan, FULL_AGENTIC_TOKENS_KEY)) || !_has_tokens(member(plan, AGENTIC_PLANNER_TOKENS_KEY)))
      continue;
    const long long steps = step_count_of(plan);
    // The estimate is finished before the plan is written to, because the rates are read from the
    // same registry that is being edited.
    const auto [input, output] = estimate_full_agentic_tokens_from_planner(plan, json(steps), registry);
    plan[FULL_AGENTIC_TOKENS_KEY] = _tokens_block(json(input), json(output));
    plan[BASELINE_SOURCE_KEY] = BASELINE_SOURCE_ESTIMATED;
    changed = true;
    hostkit::pn_log(1,
                    "📊 Estimated fully\u2011agentic baseline from planner cost: " + std::to_string(input) + " in / " +
                        std::to_string(output) + " out.",
                    "GREEN");
  }
  return changed;
}

}  // namespace zembrota::plan_ledger
