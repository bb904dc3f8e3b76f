// The vocabulary of the Executions Usage & Savings report: the six answering
// method buckets (the execution mode each collects, label, colours), the
// names of the per-bucket series, and the monetary rates and currency the
// token figures are valued at ([nlp] estimate_monetary_value_per_input_token,
// _per_output_token, _currency).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zembrota::usage_overview {

// "native", "detplan", "toolchain", "hybrid", "workflow", "direct_llm".
const std::vector<std::string>& _BUCKET_ORDER();
// Bucket key -> the execution mode it collects, in bucket order (the values
// the ledgers stamp: plan_ledger's and query_ledger's constants).
const std::vector<std::pair<std::string, std::string>>& _BUCKET_KEY_TO_EXECUTION_MODE();

struct BucketColors {
  std::string used_in, used_out, saved_in, saved_out;
};
const BucketColors& bucket_colors(const std::string& bucket_key);

// Bucket key -> label in the request's locale, in bucket order.
std::vector<std::pair<std::string, std::string>> _bucket_labels();
// The label of `bucket_key` in the request's locale.
std::string bucket_label(const std::string& bucket_key);
// The bucket that collects `execution_mode` (exact text); none for others.
std::optional<std::string> _bucket_key_for_mode(const std::optional<std::string>& execution_mode);
// The 26 series names: per bucket used_<b>_in, used_<b>_out, saved_<b>_in,
// saved_<b>_out, then baseline_input_total, baseline_output_total.
std::vector<std::string> _series_keys();

inline constexpr double _DEFAULT_MONETARY_VALUE_PER_INPUT_TOKEN = 5e-07;
inline constexpr double _DEFAULT_MONETARY_VALUE_PER_OUTPUT_TOKEN = 1.5e-06;
inline constexpr const char* _DEFAULT_MONETARY_VALUE_CURRENCY = "USD";

// (money per input token, per output token); both defaults and a YELLOW
// warning when a setting is not a number. Read at each call.
std::pair<double, double> get_monetary_rates();
// The configured currency code, trimmed and upper-cased ("USD" when empty or
// unreadable).
std::string get_monetary_currency();
// Its display symbol ("$", "€", "CHF ", ...); an unlisted code and a blank.
std::string get_monetary_currency_symbol();
const std::vector<std::pair<std::string, std::string>>& _CURRENCY_SYMBOLS();

// "No executions with token-savings data yet across native, deterministic,
// hybrid, or workflow-agent answers.", translated in the request's locale at
// each call.
std::string _EMPTY_MESSAGE();

}  // namespace zembrota::usage_overview
