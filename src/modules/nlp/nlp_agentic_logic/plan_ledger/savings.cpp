/*
 * Writes the savings of one execution onto its stored answer, after making sure that the table has
 * the columns for them. stamp_nlanswer_savings turns the loosely typed counts of the stamp into
 * whole numbers and sends them in a single update. The conversions throw on input they cannot
 * read, and the stamp catches this, so one unreadable count leaves the whole row unwritten. A new
 * column needs both an entry in the column list and a set call in the update.
 */
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"

#include <cmath>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/added_columns.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::plan_ledger {
namespace {

namespace sql = hostkit::sql;

long long whole_number(const nlohmann::ordered_json& value) { return token_count(value); }

// Follows the same rules as token_count for host values. Empty text is tested before parsing
// because it counts 0, and reals take the JSON path so that cutting fractions and refusing
// non-finite values is done in one place: 12.9 gives 12.
long long whole_number(const hostkit::Value& value) {
  if (value.is_null()) return 0;
  if (value.is_text()) return value.as_text().empty() ? 0 : compat::py_int(value.as_text());
  if (value.is_real()) return whole_number(nlohmann::ordered_json(value.as_real()));
  if (value.is_int()) return value.as_int();
  if (value.is_bool()) return value.as_bool() ? 1 : 0;
  throw compat::TypeError("a token count must be a number");
}

// An absent key counts 0, whereas a present key with an unreadable value throws and stops the
// stamp.
long long saving(const nlohmann::ordered_json& savings, const char* key) {
  auto it = savings.find(key);
  return it == savings.end() ? 0 : whole_number(*it);
}

// An absent key is stored as "none" and an explicit null stays null; the grouped reports skip
// both. A value that is not text is stored as its Python text form.
hostkit::Value baseline_source(const nlohmann::ordered_json& savings) {
  auto it = savings.find("baseline_source");
  if (it == savings.end()) return hostkit::Value(BASELINE_SOURCE_NONE);
  if (it->is_null()) return {};
  return hostkit::Value(it->is_string() ? it->get<std::string>() : compat::py_str(*it));
}

}  // namespace

long long token_count(const nlohmann::ordered_json& value) {
  // Takes out null, "" and empty containers first, so the containers that reach the final throw
  // are non-empty ones.
  if (!compat::truthy(value)) return 0;
  if (value.is_boolean()) return 1;
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // Has to come before the cast, which is undefined for NaN and infinity.
    if (!std::isfinite(d)) throw compat::ValueError("cannot convert float " + compat::float_repr(d) + " to integer");
    return static_cast<long long>(std::trunc(d));
  }
  // Floats have returned above, so only signed and unsigned integers are left here.
  if (value.is_number()) return value.get<long long>();
  if (value.is_string()) return compat::py_int(value.get<std::string>());
  throw compat::TypeError("a token count must be a number, not " + compat::py_repr(value));
}

const std::vector<std::pair<std::string, std::string>>& _NLANSWER_SAVINGS_COLUMNS() {
  static const std::vector<std::pair<std::string, std::string>> columns = {
      {"pn_executed_plan_name", "VARCHAR"},         {"pn_execution_mode", "VARCHAR"},
      {"pn_agentic_baseline_input_tokens", "INTEGER"}, {"pn_agentic_baseline_output_tokens", "INTEGER"},
      {"pn_saved_input_tokens", "INTEGER"},         {"pn_saved_output_tokens", "INTEGER"},
      {"pn_baseline_source", "VARCHAR"},            {"pn_consumed_input_tokens", "INTEGER"},
      {"pn_consumed_output_tokens", "INTEGER"}};
  return columns;
}

void ensure_savings_columns() {
  // Stamps and reports need the columns: a check that failed (its additions
  // rolled back) is tried again at the next call.
  data_substrate::pn_add_missing_columns("savings", "pn_nlanswer", _NLANSWER_SAVINGS_COLUMNS(),
                                         {"🧱 Added NLAnswer savings columns: ",
                                          "⚠️ Could not ensure NLAnswer savings columns: ", true});
}

void stamp_nlanswer_savings(const hostkit::Value& nlanswer_eid, const SavingsStamp& stamp) {
  // Returns before the schema check and without a log line, so an answer that was never stored
  // costs nothing.
  if (!compat::truthy(nlanswer_eid)) return;
  // Built outside the try block because the handler below needs it to name the answer.
  const std::string shown_id = compat::py_str(nlanswer_eid);
  try {
    // Must precede the update, which sets these columns.
    ensure_savings_columns();
    if (!stamp.savings.is_object()) throw compat::TypeError("the savings are not a mapping");
    const auto& answers = hostkit::host_models().NLAnswer;
    const sql::Entity answer(answers);
    sql::Update update(answers);
    // The counts are converted while the update is being built, so a throw here happens before
    // anything is sent to the database. A missing plan name is stored as null, not as an empty
    // text.
    update.set("pn_executed_plan_name", stamp.plan_name ? hostkit::Value(*stamp.plan_name) : hostkit::Value())
        .set("pn_execution_mode", hostkit::Value(stamp.execution_mode))
        .set("pn_agentic_baseline_input_tokens", hostkit::Value(saving(stamp.savings, "baseline_input_tokens")))
        .set("pn_agentic_baseline_output_tokens", hostkit::Value(saving(stamp.savings, "baseline_output_tokens")))
        .set("pn_saved_input_tokens", hostkit::Value(saving(stamp.savings, "saved_input_tokens")))
        .set("pn_saved_output_tokens", hostkit::Value(saving(stamp.savings, "saved_output_tokens")))
        .set("pn_baseline_source", baseline_source(stamp.savings))
        .set("pn_consumed_input_tokens", hostkit::Value(whole_number(stamp.consumed_input_tokens)))
        .set("pn_consumed_output_tokens", hostkit::Value(whole_number(stamp.consumed_output_tokens)))
        .where(sql::compare(*answer.column("eid"), sql::CompareOp::Eq,
                            sql::literal(hostkit::Value(static_cast<std::int64_t>(whole_number(nlanswer_eid))))));
    // The result has two levels: no value means that the update failed, while a value is the
    // number of rows changed. A count of 0 is therefore reported separately as an unknown answer.
    const auto changed = data_substrate::pn_execute_orm_in_own_session(update);
    if (!changed) {
      hostkit::pn_log(1, "⚠️ Could not stamp savings on NLAnswer " + shown_id + ": the update failed", "YELLOW");
      return;
    }
    if (*changed == 0) {
      hostkit::pn_log(1, "⚠️ Could not stamp savings on NLAnswer " + shown_id + ": no such answer", "YELLOW");
      return;
    }
    hostkit::pn_log(1,
                    "📊 Stamped savings on NLAnswer " + shown_id + " (plan '" + stamp.plan_name.value_or("None") +
                        "', mode '" + stamp.execution_mode + "').",
                    "BLUE");
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "⚠️ Could not stamp savings on NLAnswer " + shown_id + ": " + e.what(), "YELLOW");
  }
}

}  // namespace zembrota::plan_ledger
