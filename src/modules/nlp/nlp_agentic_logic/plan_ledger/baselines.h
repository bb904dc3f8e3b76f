// Token baselines of plans and the savings of one execution.
//
// F ("full_agentic_tokens") is what a fully agentic run of a plan's ask
// spends, B_plan ("agentic_planner_tokens") what the agentic planner alone
// spends. Where F was never measured it is estimated from a per-step rate
// learned from the registry plans whose F is trusted ("promoted" or
// "measured"), else from the [nlp] defaults. An execution saves F, F less
// B_plan for a planner run, or B_plan for a fully deterministic run of a plan
// without F. Pure functions of their arguments and the settings.
#pragma once

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace zembrota::plan_ledger {

inline constexpr long long _DEFAULT_INPUT_TOKENS_PER_STEP = 8000;
inline constexpr long long _DEFAULT_OUTPUT_TOKENS_PER_STEP = 500;
inline constexpr long long _DEFAULT_PLANNER_INPUT_TOKENS = 12000;
inline constexpr long long _DEFAULT_PLANNER_OUTPUT_TOKENS = 1000;

// (input, output) tokens of one plan step of a fully agentic run: the mean
// of F / node count over the trusted registry plans with nodes, else
// [nlp] agentic_baseline_input/output_tokens_per_step.
std::pair<double, double> _per_step_estimate(const nlohmann::ordered_json& registry);

// F of a plan of `step_count` steps (at least 1): rate x steps, halves to even.
std::pair<long long, long long> estimate_full_agentic_tokens(const nlohmann::ordered_json& step_count,
                                                             const nlohmann::ordered_json& registry = nullptr);

// B_plan of `plan_dict` plus the estimate for `step_count` steps.
std::pair<long long, long long> estimate_full_agentic_tokens_from_planner(const nlohmann::ordered_json& plan_dict,
                                                                          const nlohmann::ordered_json& step_count,
                                                                          const nlohmann::ordered_json& registry = nullptr);

// Whether the block records any tokens.
bool _has_tokens(const nlohmann::ordered_json& token_block);

// The mean B_plan over the plans that carry one with tokens, else
// [nlp] agentic_baseline_planner_input/output_tokens.
std::pair<double, double> _average_planner_tokens(const nlohmann::ordered_json& plans);

// The savings record of one execution: "baseline_input_tokens",
// "baseline_output_tokens", "saved_input_tokens", "saved_output_tokens",
// "baseline_source". Throws for stored values that are no token counts.
nlohmann::ordered_json compute_execution_savings(const nlohmann::ordered_json& plan_dict,
                                                 const std::string& execution_mode);

// Gives every registry plan with a planner cost and no F the estimate of
// estimate_full_agentic_tokens_from_planner and the source "estimated", in
// place (the caller holds the registry lock and saves). True when a plan
// changed.
bool backfill_estimated_baselines(nlohmann::ordered_json& registry);

}  // namespace zembrota::plan_ledger
