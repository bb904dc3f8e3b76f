// The token-savings columns of stored answers: which plan ran and in which
// execution mode, what a fully agentic run would have spent (the baseline),
// what this execution saved against it, where the baseline came from and what
// the answer really consumed. Both operations are best effort: token
// accounting never breaks the answer being produced.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/value.h"

namespace zembrota::plan_ledger {

// Execution modes.
inline constexpr const char* EXECUTION_MODE_FULL_DETERMINISTIC = "full_deterministic";
inline constexpr const char* EXECUTION_MODE_AGENTIC_PLANNER_DETERMINISTIC = "agentic_planner_deterministic";
inline constexpr const char* EXECUTION_MODE_TOOL_CHAINER = "tool_chainer";
inline constexpr const char* EXECUTION_MODE_WORKFLOW_AGENT = "workflow_agent";
inline constexpr const char* EXECUTION_MODE_DIRECT_LLM = "direct_llm";
inline constexpr const char* EXECUTION_MODE_PANDASAI = "pandasai";
// Baseline sources.
inline constexpr const char* BASELINE_SOURCE_PROMOTED = "promoted";
inline constexpr const char* BASELINE_SOURCE_MEASURED = "measured";
inline constexpr const char* BASELINE_SOURCE_ESTIMATED = "estimated";
inline constexpr const char* BASELINE_SOURCE_PLANNER = "planner";
inline constexpr const char* BASELINE_SOURCE_NONE = "none";

// A token count as a whole number: none, false, 0, "" and empty containers
// are 0, true is 1, fractions are cut toward zero, texts are read as
// Python's int() reads them. Throws compat::ValueError / TypeError for
// anything else.
long long token_count(const nlohmann::ordered_json& value);

// The nine columns of pn_nlanswer, in order, with their SQL types.
const std::vector<std::pair<std::string, std::string>>& _NLANSWER_SAVINGS_COLUMNS();

// Adds the missing savings columns to pn_nlanswer (once per host database;
// a check that failed is tried again at the next call). Never throws.
void ensure_savings_columns();

struct SavingsStamp {
  std::optional<std::string> plan_name = std::nullopt;
  std::string execution_mode;
  // "baseline_input_tokens", "baseline_output_tokens", "saved_input_tokens",
  // "saved_output_tokens", "baseline_source"; every key optional.
  nlohmann::ordered_json savings = nlohmann::ordered_json::object();
  hostkit::Value consumed_input_tokens = {};
  hostkit::Value consumed_output_tokens = {};
};

// Writes the nine values on the answer `nlanswer_eid` (nothing for none or 0)
// in one update of its own session. Counts are whole numbers (fractions cut,
// digit texts read); a missing baseline source is "none". Logs "📊 Stamped
// savings ..." only when a row changed; an update that failed or found no
// answer is a YELLOW warning. Never throws: a failure is logged and nothing
// is written.
void stamp_nlanswer_savings(const hostkit::Value& nlanswer_eid, const SavingsStamp& stamp);

}  // namespace zembrota::plan_ledger
