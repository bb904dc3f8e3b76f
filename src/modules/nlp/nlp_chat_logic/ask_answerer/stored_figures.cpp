/*
 * Reads the number columns of a stored answer's row and writes measured token use back to it.
 * Reading matches columns by name and gives each known key a number or a null. Writing goes
 * through the plan ledger, and its errors are swallowed so that answering continues.
 */
#include "modules/nlp/nlp_chat_logic/ask_answerer/stored_figures.h"

#include <utility>

#include "hostkit/db.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/stamps.h"

namespace zembrota::ask_answerer {

std::optional<nlohmann::ordered_json> stored_answer_figures(long long eid) {
  auto connection = hostkit::db::get_engine()->connect();
  // All columns are selected because naming one the table does not have yet would make the whole
  // statement fail.
  hostkit::db::Result result = connection->execute("SELECT * FROM pn_nlanswer WHERE eid = :eid", {{"eid", eid}});
  if (result.rows.empty()) return std::nullopt;
  nlohmann::ordered_json figures;
  // Each pair is the key in the result and the table column it is read from.
  const std::pair<const char*, const char*> columns[] = {{"answer_confidence", sro_query_builder::kAnswerConfidenceColumn},
                                                         {"saved_input_tokens", "pn_saved_input_tokens"},
                                                         {"saved_output_tokens", "pn_saved_output_tokens"},
                                                         {"consumed_input_tokens", "pn_consumed_input_tokens"},
                                                         {"consumed_output_tokens", "pn_consumed_output_tokens"}};
  for (const auto& [key, column] : columns) {
    // Set first, so the key exists even if the column is absent or its cell is neither an integer
    // nor a real.
    figures[key] = nullptr;
    for (std::size_t i = 0; i < result.columns.size(); ++i) {
      if (result.columns[i] != column) continue;
      const hostkit::Value& v = result.rows[0][i];
      if (v.is_int()) figures[key] = v.as_int();
      else if (v.is_real()) figures[key] = v.as_real();
    }
  }
  return figures;
}

void stamp_measured_consumption(const hostkit::Value& eid, const char* execution_mode, long long input_tokens,
                                long long output_tokens) {
  // One positive count is enough to stamp: 120 and 0 are written, 0 and 0 are not.
  if (input_tokens <= 0 && output_tokens <= 0) return;
  try {
    // The measured counts serve as both baseline and consumption, so the savings are zero: 120
    // input tokens give a baseline of 120, 120 consumed and 0 saved.
    plan_ledger::stamp_nlanswer_savings(eid, {.plan_name = std::nullopt,
                                              .execution_mode = execution_mode,
                                              .savings = {{"baseline_input_tokens", input_tokens},
                                                          {"baseline_output_tokens", output_tokens},
                                                          {"saved_input_tokens", 0},
                                                          {"saved_output_tokens", 0},
                                                          {"baseline_source", plan_ledger::BASELINE_SOURCE_MEASURED}},
                                              .consumed_input_tokens = input_tokens,
                                              .consumed_output_tokens = output_tokens});
  } catch (...) {
    // A savings stamp never fails an answer.
  }
}

}  // namespace zembrota::ask_answerer
