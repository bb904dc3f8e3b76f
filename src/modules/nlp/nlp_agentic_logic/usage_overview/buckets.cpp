/*
 * Keeps the fixed tables of the report's buckets as function-local statics and derives the labels,
 * the series names and the mode lookup from them at each call. Keys tie the tables together, but
 * position counts too: overview_report.cpp finds a bucket's sums by its place in the mode table
 * and names them by _series_keys, which follows _BUCKET_ORDER, so both lists must keep the same
 * order. Rates and currency are read from the settings at each call and fall back to the defaults
 * when the reading throws.
 */
#include "modules/nlp/nlp_agentic_logic/usage_overview/buckets.h"

#include <map>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_agentic_logic/query_ledger/query_ledger.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::usage_overview {
namespace {

namespace pl = plan_ledger;

// The English texts are what hostkit::_ is asked to translate, so rewording one here also changes
// the text that is looked up. A new bucket needs an entry here and in the order, mode and colour
// tables.
const std::map<std::string, std::string>& english_labels() {
  static const std::map<std::string, std::string> labels = {{"native", "Native SVO/SRO"},
                                                            {"detplan", "Deterministic Plan"},
                                                            {"toolchain", "Deterministic Tool-Chaining"},
                                                            {"hybrid", "Hybrid (Agentic + Deterministic)"},
                                                            {"workflow", "Probabilistic (Workflow Agent)"},
                                                            {"direct_llm", "Direct LLM"}};
  return labels;
}

// Text of blanks alone gives an empty string; past that test the second search must find
// something. For " usd\n" first is 1 and the last hit 3, so 3 characters are kept: "usd".
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

}  // namespace

const std::vector<std::string>& _BUCKET_ORDER() {
  static const std::vector<std::string> order = {"native", "detplan", "toolchain", "hybrid", "workflow", "direct_llm"};
  return order;
}

const std::vector<std::pair<std::string, std::string>>& _BUCKET_KEY_TO_EXECUTION_MODE() {
  static const std::vector<std::pair<std::string, std::string>> modes = {
      {"native", query_ledger::EXECUTION_MODE_NATIVE_NL_QUERY},
      {"detplan", pl::EXECUTION_MODE_FULL_DETERMINISTIC},
      {"toolchain", pl::EXECUTION_MODE_TOOL_CHAINER},
      {"hybrid", pl::EXECUTION_MODE_AGENTIC_PLANNER_DETERMINISTIC},
      {"workflow", pl::EXECUTION_MODE_WORKFLOW_AGENT},
      {"direct_llm", pl::EXECUTION_MODE_DIRECT_LLM}};
  return modes;
}

// The four colours follow the member order of BucketColors: used_in, used_out, saved_in,
// saved_out. An unknown key throws std::out_of_range; the returned reference points into the
// static map and stays valid.
const BucketColors& bucket_colors(const std::string& bucket_key) {
  static const std::map<std::string, BucketColors> colors = {
      {"native", {"#1677ff", "#69b1ff", "#0958d9", "#91caff"}},
      {"detplan", {"#52c41a", "#95de64", "#389e0d", "#b7eb8f"}},
      {"toolchain", {"#13c2c2", "#5cdbd3", "#08979c", "#87e8de"}},
      {"hybrid", {"#fa8c16", "#ffc069", "#d46b08", "#ffd591"}},
      {"workflow", {"#722ed1", "#b37feb", "#531dab", "#d3adf7"}},
      {"direct_llm", {"#eb2f96", "#ff85c0", "#c41d7f", "#ffadd2"}}};
  return colors.at(bucket_key);
}

std::vector<std::pair<std::string, std::string>> _bucket_labels() {
  std::vector<std::pair<std::string, std::string>> labels;
  for (const auto& key : _BUCKET_ORDER()) labels.emplace_back(key, bucket_label(key));
  return labels;
}

// Throws std::out_of_range for a key without an English label, so an execution mode must go
// through _bucket_key_for_mode first.
std::string bucket_label(const std::string& bucket_key) { return hostkit::_(english_labels().at(bucket_key)); }

std::optional<std::string> _bucket_key_for_mode(const std::optional<std::string>& execution_mode) {
  if (!execution_mode) return std::nullopt;
  // Exact, case-sensitive comparison; a mode outside the table ends in the same empty result as no
  // mode at all.
  for (const auto& [key, mode] : _BUCKET_KEY_TO_EXECUTION_MODE())
    if (mode == *execution_mode) return key;
  return std::nullopt;
}

std::vector<std::string> _series_keys() {
  std::vector<std::string> keys;
  // The order of the four names gives the offsets 0 to 3 that summarise adds to a bucket's start,
  // and the two baseline names must stay last because it addresses them from the end.
  for (const auto& b : _BUCKET_ORDER())
    for (const char* name : {"used_{}_in", "used_{}_out", "saved_{}_in", "saved_{}_out"}) {
      std::string key = name;
      // Swaps the two characters "{}" for the bucket key: "used_{}_in" becomes "used_native_in".
      key.replace(key.find("{}"), 2, b);
      keys.push_back(key);
    }
  keys.emplace_back("baseline_input_total");
  keys.emplace_back("baseline_output_total");
  return keys;
}

std::pair<double, double> get_monetary_rates() {
  try {
    const auto config = data_substrate::pn_obtain_config();
    const double input = config->getfloat("nlp", "estimate_monetary_value_per_input_token",
                                          _DEFAULT_MONETARY_VALUE_PER_INPUT_TOKEN);
    const double output = config->getfloat("nlp", "estimate_monetary_value_per_output_token",
                                           _DEFAULT_MONETARY_VALUE_PER_OUTPUT_TOKEN);
    return {input, output};
  } catch (const std::exception& e) {
    // A throw from either read lands here and gives both defaults, even when the input rate had
    // already been read.
    hostkit::pn_log(1, std::string("⚠️ Could not read monetary rates, using defaults: ") + e.what(), "YELLOW");
    return {_DEFAULT_MONETARY_VALUE_PER_INPUT_TOKEN, _DEFAULT_MONETARY_VALUE_PER_OUTPUT_TOKEN};
  }
}

std::string get_monetary_currency() {
  try {
    const auto config = data_substrate::pn_obtain_config();
    std::string code = config->get("nlp", "estimate_monetary_value_currency", _DEFAULT_MONETARY_VALUE_CURRENCY);
    if (code.empty()) code = _DEFAULT_MONETARY_VALUE_CURRENCY;
    // The symbol table is compared exactly, so " eur " has to become "EUR" here to find its
    // symbol.
    return ascii_upper(trimmed(code));
  } catch (const std::exception&) {
    return _DEFAULT_MONETARY_VALUE_CURRENCY;
  }
}

// The symbols are written directly before an amount, hence the blank inside "CHF ". JPY and CNY
// share one sign, so a code cannot be recovered from its symbol.
const std::vector<std::pair<std::string, std::string>>& _CURRENCY_SYMBOLS() {
  static const std::vector<std::pair<std::string, std::string>> symbols = {
      {"USD", "$"},    {"EUR", "€"},   {"GBP", "£"},  {"JPY", "¥"},  {"CNY", "¥"},   {"CHF", "CHF "},
      {"CAD", "CA$"}, {"AUD", "A$"}, {"INR", "₹"}, {"BRL", "R$"}, {"MXN", "MX$"}, {"KRW", "₩"}};
  return symbols;
}

std::string get_monetary_currency_symbol() {
  const std::string code = get_monetary_currency();
  for (const auto& [listed, symbol] : _CURRENCY_SYMBOLS())
    if (listed == code) return symbol;
  // An unlisted code stands in for its symbol, with a blank to part it from the number: "SEK"
  // gives "SEK ".
  return code + " ";
}

std::string _EMPTY_MESSAGE() {
  return hostkit::_(
      "No executions with token-savings data yet across native, deterministic, hybrid, or workflow-agent answers.");
}

}  // namespace zembrota::usage_overview
