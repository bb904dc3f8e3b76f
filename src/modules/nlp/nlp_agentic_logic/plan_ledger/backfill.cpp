// The estimated baselines of registered plans that only carry a planner cost.
#include <string>

#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/baselines.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"

namespace zembrota::plan_ledger {

// Edits the registry in place and returns whether any plan was filled in. Plans with a full
// baseline, or with no planner tokens to build on, are left as they are.
bool backfill_estimated_baselines(nlohmann::ordered_json& registry) {
  if (!registry.is_object()) return false;
  bool changed = false;
  for (auto& [name, plan] : registry.items()) {
    if (!plan.is_object()) continue;
    // The contains check matters because operator[] on a mutable object would insert a null member
    // for a missing key.
    const auto block = [&](const char* key) { return plan.contains(key) ? plan[key] : nlohmann::ordered_json(); };
    if (_has_tokens(block(FULL_AGENTIC_TOKENS_KEY)) || !_has_tokens(block(AGENTIC_PLANNER_TOKENS_KEY))) continue;
    const auto nodes = block("nodes");
    // A count of 0 is still priced as one step by the estimate.
    const long long steps = nodes.is_object() ? static_cast<long long>(nodes.size()) : 0;
    const auto [input, output] =
        estimate_full_agentic_tokens_from_planner(plan, nlohmann::ordered_json(steps), registry);
    // Keys are added to the plan, not to the registry being walked, so the loop stays valid.
    plan[FULL_AGENTIC_TOKENS_KEY] = _tokens_block(input, output);
    plan[BASELINE_SOURCE_KEY] = BASELINE_SOURCE_ESTIMATED;
    changed = true;
    hostkit::pn_log(1, "Estimated fully agentic baseline from planner cost: " + std::to_string(input) + " in / " +
                           std::to_string(output) + " out.", "GREEN");
  }
  return changed;
}

}  // namespace zembrota::plan_ledger
