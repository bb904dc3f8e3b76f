#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"

#include <cmath>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/added_columns.h"

namespace zembrota::plan_ledger {
namespace {

long long whole_number(const nlohmann::ordered_json& value) { return token_count(value); }

long long whole_number(const hostkit::Value& value) {
  if (value.is_null()) return 0;
  if (value.is_text()) return value.as_text().empty() ? 0 : compat::py_int(value.as_text());
  if (value.is_real()) return whole_number(nlohmann::ordered_json(value.as_real()));
  if (value.is_int()) return value.as_int();
  if (value.is_bool()) return value.as_bool() ? 1 : 0;
  throw compat::TypeError("a token count must be a number");
}

long long saving(const nlohmann::ordered_json& savings, const char* key) {
  auto it = savings.find(key);
  return it == savings.end() ? 0 : whole_number(*it);
}

hostkit::Value baseline_source(const nlohmann::ordered_json& savings) {
  auto it = savings.find("baseline_source");
  if (it == savings.end()) return hostkit::Value(BASELINE_SOURCE_NONE);
  if (it->is_null()) return {};
  return hostkit::Value(it->is_string() ? it->get<std::string>() : compat::py_str(*it));
}

}  // namespace

long long token_count(const nlohmann::ordered_json& value) {
  if (!compat::truthy(value)) return 0;
  if (value.is_boolean()) return 1;
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d)) throw compat::ValueError("cannot convert float " + compat::float_repr(d) + " to integer");
    return static_cast<long long>(std::trunc(d));
  }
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
  data_substrate::pn_add_missing_columns("savings", "pn_nlanswer", _NLANSWER_SAVINGS_COLUMNS(),
                                         {"🧱 Added NLAnswer savings columns: ",
                                          "⚠️ Could not ensure NLAnswer savings columns: "});
}

void stamp_nlanswer_savings(const hostkit::Value& nlanswer_eid, const SavingsStamp& stamp) {
  if (!compat::truthy(nlanswer_eid)) return;
  try {
    ensure_savings_columns();
    hostkit::db::Params params;
    params.emplace_back("plan", stamp.plan_name ? hostkit::Value(*stamp.plan_name) : hostkit::Value());
    params.emplace_back("mode", hostkit::Value(stamp.execution_mode));
    if (!stamp.savings.is_object()) throw compat::TypeError("the savings are not a mapping");
    params.emplace_back("baseline_in", hostkit::Value(saving(stamp.savings, "baseline_input_tokens")));
    params.emplace_back("baseline_out", hostkit::Value(saving(stamp.savings, "baseline_output_tokens")));
    params.emplace_back("saved_in", hostkit::Value(saving(stamp.savings, "saved_input_tokens")));
    params.emplace_back("saved_out", hostkit::Value(saving(stamp.savings, "saved_output_tokens")));
    params.emplace_back("source", baseline_source(stamp.savings));
    params.emplace_back("consumed_in", hostkit::Value(whole_number(stamp.consumed_input_tokens)));
    params.emplace_back("consumed_out", hostkit::Value(whole_number(stamp.consumed_output_tokens)));
    params.emplace_back("eid", hostkit::Value(whole_number(nlanswer_eid)));
    auto conn = hostkit::db::get_engine()->connect();
    conn->execute(
        "UPDATE pn_nlanswer SET pn_executed_plan_name = :plan, pn_execution_mode = :mode, "
        "pn_agentic_baseline_input_tokens = :baseline_in, pn_agentic_baseline_output_tokens = :baseline_out, "
        "pn_saved_input_tokens = :saved_in, pn_saved_output_tokens = :saved_out, pn_baseline_source = :source, "
        "pn_consumed_input_tokens = :consumed_in, pn_consumed_output_tokens = :consumed_out WHERE eid = :eid",
        params);
    conn->commit();
    conn->close();
    hostkit::pn_log(1,
                    "📊 Stamped savings on NLAnswer " + compat::py_str(nlanswer_eid) + " (plan '" +
                        stamp.plan_name.value_or("None") + "', mode '" + stamp.execution_mode + "').",
                    "BLUE");
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "⚠️ Could not stamp savings on NLAnswer " + compat::py_str(nlanswer_eid) + ": " + e.what(),
                    "YELLOW");
  }
}

}  // namespace zembrota::plan_ledger
