/*
 * Works out, from the [nlp] settings, what a language model would have spent on a native answer,
 * and writes that figure onto the answer's row as both baseline and savings. Stamping obtains the
 * estimate first, then runs one update filtered on the answer's eid and judges success by the
 * number of changed rows. Problems met while reading settings or updating the row end as YELLOW
 * log lines, so the caller gets no result to check.
 */
#include "modules/nlp/nlp_agentic_logic/query_ledger/query_ledger.h"

#include <algorithm>
#include <cctype>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::query_ledger {
namespace {

// Both keys also serve as prefixes: for the action "chart" the input override is read from
// text_to_query_estimated_input_tokens_chart.
constexpr const char* kInputKey = "text_to_query_estimated_input_tokens";
constexpr const char* kOutputKey = "text_to_query_estimated_output_tokens";

namespace sql = hostkit::sql;

// The answer id as a whole number (digit text read); throws for anything else.
std::int64_t answer_eid(const hostkit::Value& eid) {
  if (eid.is_int()) return eid.as_int();
  if (eid.is_text()) return compat::py_int(eid.as_text());
  if (eid.is_real()) return static_cast<std::int64_t>(eid.as_real());
  throw compat::TypeError("an answer id must be a whole number, not " + compat::py_repr(eid));
}

std::string trimmed_lower(std::string text) {
  // For "  Chart\n" the first kept index is 2 and the last is 6, so 5 characters remain and the
  // result is "chart". Text of nothing but whitespace returns empty here, before substr could be
  // given npos.
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
  // Taking an unsigned char keeps std::tolower defined for bytes above 127, as found in UTF-8
  // text.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The key's whole number, `current` when absent. A value that is no whole
// number, a blank one included, throws: a setting left empty by mistake is
// warned about and the estimate keeps the figures read so far, it never
// credits an answer with 0 tokens saved.
long long tokens_of(const data_substrate::Config& config, const std::string& key, long long current) {
  const std::optional<std::string> text = config.find("nlp", key);
  if (!text) return current;
  // Tested ahead of py_int so that the error names the key left blank.
  if (text->find_first_not_of(" \t\r\n\f\v") == std::string::npos)
    throw compat::ValueError("[nlp] " + key + " is empty: it must hold a whole number of tokens");
  return compat::py_int(*text);
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& _ACTION_TYPE_LABELS() {
  // A function-local static is built once, on the first call, and stays valid until the program
  // ends, so callers may keep the reference.
  static const std::vector<std::pair<std::string, std::string>> labels = {{"query", "Queries"},
                                                                         {"chart", "Charts"},
                                                                         {"card", "Cards / Dashboards"},
                                                                         {"summarize", "Summaries"},
                                                                         {"decompose", "Decompositions"}};
  return labels;
}

// The same words key _ACTION_TYPE_LABELS, but the two lists are independent: a new action must be
// added to both to be eligible and have a label.
const std::set<std::string>& SAVINGS_ELIGIBLE_ACTIONS() {
  static const std::set<std::string> actions = {"query", "chart", "card", "summarize", "decompose"};
  return actions;
}

std::pair<long long, long long> get_estimate_for_action(const std::optional<std::string>& action) {
  // Declared outside the try so that figures already read survive an exception: each is assigned
  // only after its tokens_of call has returned.
  long long input = _DEFAULT_INPUT_TOKENS_PER_ANSWER, output = _DEFAULT_OUTPUT_TOKENS_PER_ANSWER;
  try {
    auto config = data_substrate::pn_obtain_config();
    input = tokens_of(*config, kInputKey, input);
    output = tokens_of(*config, kOutputKey, output);
    if (action && !action->empty()) {
      const std::string suffix = "_" + trimmed_lower(*action);
      // The general figure is passed as the fallback. With a general input of 12000, a "_chart"
      // input of 9000 and no output keys, the action "Chart" gives {9000, 700}; were the "_chart"
      // input unreadable, the result would be {12000, 700}.
      input = tokens_of(*config, kInputKey + suffix, input);
      output = tokens_of(*config, kOutputKey + suffix, output);
    }
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"⚠️ Could not read NL query savings estimate from config: ", e.what()}, "YELLOW");
  }
  return {input, output};
}

void stamp_native_query_ledger(const hostkit::Value& nlanswer_eid, const std::optional<std::string>& action_to_execute) {
  if (!compat::truthy(nlanswer_eid)) return;
  const std::string shown_id = compat::py_str(nlanswer_eid);
  // Comes before the update because that statement writes the savings columns this call is there
  // to ensure.
  plan_ledger::ensure_savings_columns();
  try {
    const auto [input, output] = get_estimate_for_action(action_to_execute);
    const auto& answers = hostkit::host_models().NLAnswer;
    const sql::Entity answer(answers);
    sql::Update update(answers);
    // Saved equals baseline because consumed is set to 0: with the defaults, 15000 - 0 input and
    // 700 - 0 output. Changing one of the three pairs means changing the others to keep that sum
    // true.
    update.set("pn_executed_plan_name", hostkit::Value())
        .set("pn_execution_mode", hostkit::Value(EXECUTION_MODE_NATIVE_NL_QUERY))
        .set("pn_agentic_baseline_input_tokens", hostkit::Value(input))
        .set("pn_agentic_baseline_output_tokens", hostkit::Value(output))
        .set("pn_saved_input_tokens", hostkit::Value(input))
        .set("pn_saved_output_tokens", hostkit::Value(output))
        .set("pn_baseline_source", hostkit::Value(BASELINE_SOURCE_TEXT_TO_QUERY_ESTIMATE))
        .set("pn_consumed_input_tokens", hostkit::Value(std::int64_t{0}))
        .set("pn_consumed_output_tokens", hostkit::Value(std::int64_t{0}))
        .where(sql::compare(*answer.column("eid"), sql::CompareOp::Eq,
                            sql::literal(hostkit::Value(answer_eid(nlanswer_eid)))));
    // No value means the update failed, 0 means no row has this eid, and anything else counts as
    // stamped.
    const auto changed = data_substrate::pn_execute_orm_in_own_session(update);
    if (!changed || *changed == 0) {
      hostkit::pn_log(1,
                      "⚠️ Could not stamp NL query savings on NLAnswer " + shown_id +
                          (changed ? ": no such answer" : ": the update failed"),
                      "YELLOW");
      return;
    }
    // The action is logged as it was passed, not trimmed or lower-cased, though the estimate was
    // looked up under its normalised form.
    hostkit::pn_log(1,
                    "📊 Stamped NL query savings on NLAnswer " + shown_id + " (action '" +
                        action_to_execute.value_or("None") + "', est " + std::to_string(input) + "/" +
                        std::to_string(output) + ").",
                    "BLUE");
  } catch (const std::exception& e) {
    // An id that answer_eid rejects also ends here, before the update has run.
    hostkit::pn_log(1, "⚠️ Could not stamp NL query savings on NLAnswer " + shown_id + ": " + e.what(), "YELLOW");
  }
}

}  // namespace zembrota::query_ledger
