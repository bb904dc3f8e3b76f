/*
 * Reads the figures of a stored answer and changes single keys of its content, with SQL of its own
 * on the host's engine. Row cells become optional figures, and these become JSON keys merged into
 * an answer mapping; a figure that is not known stays empty all the way and ends as a JSON null.
 * The token stamp goes through the plan ledger instead, and its failures are swallowed.
 */
#include "modules/nlp/answering/ask_answerer/stored_figures.h"

#include <cmath>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/answers/stamps.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::ask_answerer {
namespace {

namespace sqb = sro_query_builder;

// Integer and real cells both become a double. Text is not parsed, so a cell holding "12" gives no
// figure.
std::optional<double> number_cell(const hostkit::Value& v) {
  if (v.is_int() || v.is_real()) return v.number();
  return std::nullopt;
}

// Empty text counts as no value, so callers need to test only for presence.
std::optional<std::string> text_cell(const hostkit::Value& v) {
  if (v.is_text() && !v.as_text().empty()) return v.as_text();
  return std::nullopt;
}

}  // namespace

std::optional<StoredAnswerFigures> stored_answer_figures(long long eid) {
  auto connection = hostkit::db::get_engine()->connect();
  const std::string table =
      hostkit::db::quote_identifier(hostkit::host_models().NLAnswer.table_name, connection->dialect());
  // Every column: the ledgers' columns exist only once they were first written.
  const hostkit::db::Result result =
      connection->execute("SELECT * FROM " + table + " WHERE eid = :eid", {{"eid", hostkit::Value(eid)}});
  // The rows are already held in the result, so they can be read after the connection is closed.
  connection->close();
  if (result.rows.empty()) return std::nullopt;
  const auto& row = result.rows.front();
  StoredAnswerFigures figures;
  // Cells are matched by column name, not by position, because the place and presence of the
  // ledger columns vary between tables. A row without them still returns a figures object, with
  // its fields empty; only a missing row returns none.
  for (std::size_t i = 0; i < result.columns.size() && i < row.size(); ++i) {
    const std::string& column = result.columns[i];
    const hostkit::Value& cell = row[i];
    if (column == sqb::kAnsweringMethodColumn) figures.answering_method = text_cell(cell);
    else if (column == sqb::kAnsweringMethodTypeColumn) figures.answering_method_type = text_cell(cell);
    else if (column == sqb::kAnswerConfidenceColumn) figures.answer_confidence = number_cell(cell);
    else if (column == "pn_saved_input_tokens") figures.saved_input_tokens = number_cell(cell);
    else if (column == "pn_saved_output_tokens") figures.saved_output_tokens = number_cell(cell);
    else if (column == "pn_consumed_input_tokens") figures.consumed_input_tokens = number_cell(cell);
    else if (column == "pn_consumed_output_tokens") figures.consumed_output_tokens = number_cell(cell);
  }
  return figures;
}

nlohmann::ordered_json figures_mapping(const StoredAnswerFigures& figures) {
  // Token figures are counts: whole numbers in the mapping, as when the answer was made.
  auto count = [](const std::optional<double>& v) {
    // The cells were read as doubles, so 120.0 is rounded back to 120 here. An empty figure
    // becomes null rather than 0, which would read as a measured count.
    return v ? nlohmann::ordered_json(static_cast<long long>(std::llround(*v))) : nlohmann::ordered_json();
  };
  return {{"answer_confidence", figures.answer_confidence ? nlohmann::ordered_json(*figures.answer_confidence)
                                                          : nlohmann::ordered_json()},
          {"saved_input_tokens", count(figures.saved_input_tokens)},
          {"saved_output_tokens", count(figures.saved_output_tokens)},
          {"consumed_input_tokens", count(figures.consumed_input_tokens)},
          {"consumed_output_tokens", count(figures.consumed_output_tokens)}};
}

void add_stored_figures(nlohmann::ordered_json& answer, long long eid) {
  if (auto figures = stored_answer_figures(eid)) {
    const nlohmann::ordered_json mapping = figures_mapping(*figures);
    // Existing values under these keys are overwritten, also by null when the stored figure is
    // empty. Without a stored row the answer keeps what it had.
    for (auto it = mapping.begin(); it != mapping.end(); ++it) answer[it.key()] = it.value();
  }
}

void stamp_measured_consumption(const hostkit::Value& eid, const char* execution_mode, long long input_tokens,
                                long long output_tokens) {
  // One positive count is enough to stamp: 0 input and 50 output tokens go through, 0 and 0 do
  // not.
  if (input_tokens <= 0 && output_tokens <= 0) return;
  try {
    // Baseline and consumption get the same numbers: 120 input and 30 output tokens give a
    // baseline of 120 and 30, with 0 saved.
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

bool marked_unanswered(const nlohmann::ordered_json& content) {
  if (!content.is_object()) return false;
  const auto it = content.find(kUnansweredKey);
  // Only a JSON true marks the content. The text "true" or the number 1 does not, and the type
  // test comes first because get<bool>() throws on other types.
  return it != content.end() && it->is_boolean() && it->get<bool>();
}

bool set_stored_content_key(long long eid, const std::string& key, const nlohmann::ordered_json& value) {
  auto connection = hostkit::db::get_engine()->connect();
  const std::string table =
      hostkit::db::quote_identifier(hostkit::host_models().NLAnswer.table_name, connection->dialect());
  const hostkit::db::Result found = connection->execute("SELECT nl_answer_content_json FROM " + table + " WHERE eid = :eid",
                                                        {{"eid", hostkit::Value(eid)}});
  if (found.rows.empty() || !found.rows.front().front().is_text()) return false;
  // With exceptions turned off, malformed text parses to a discarded value, which is not an
  // object, so the next test covers broken JSON and arrays alike.
  nlohmann::ordered_json content = nlohmann::ordered_json::parse(found.rows.front().front().as_text(), nullptr, false);
  if (!content.is_object()) return false;
  content[key] = value;
  // The whole content is written back as one text, so the other keys survive with their values and
  // only `key` is replaced or added.
  connection->execute("UPDATE " + table + " SET nl_answer_content_json = :content WHERE eid = :eid",
                      {{"content", hostkit::Value(compat::json_dumps(content))}, {"eid", hostkit::Value(eid)}});
  connection->commit();
  connection->close();
  return true;
}

}  // namespace zembrota::ask_answerer
