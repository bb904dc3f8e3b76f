#include "modules/nlp/nlp_agentic_logic/query_ledger/query_ledger.h"

#include <algorithm>
#include <cctype>

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::query_ledger {
namespace {

constexpr const char* kInputKey = "text_to_query_estimated_input_tokens";
constexpr const char* kOutputKey = "text_to_query_estimated_output_tokens";

std::string trimmed_lower(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The key's whole number, `current` when absent; blank reads as 0.
long long tokens_of(const data_substrate::Config& config, const std::string& key, long long current) {
  const std::optional<std::string> text = config.find("nlp", key);
  if (!text) return current;
  if (text->find_first_not_of(" \t\r\n\f\v") == std::string::npos) return 0;
  return compat::py_int(*text);
}

}  // namespace

const std::set<std::string>& SAVINGS_ELIGIBLE_ACTIONS() {
  static const std::set<std::string> actions = {"query", "chart", "card", "summarize", "decompose"};
  return actions;
}

std::pair<long long, long long> get_estimate_for_action(const std::optional<std::string>& action) {
  long long input = 15000, output = 700;
  try {
    auto config = data_substrate::pn_obtain_config();
    input = tokens_of(*config, kInputKey, input);
    output = tokens_of(*config, kOutputKey, output);
    if (action && !action->empty()) {
      const std::string suffix = "_" + trimmed_lower(*action);
      input = tokens_of(*config, kInputKey + suffix, input);
      output = tokens_of(*config, kOutputKey + suffix, output);
    }
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"⚠️ Could not read NL query savings estimate from config: ", e.what()}, "YELLOW");
  }
  return {input, output};
}

}  // namespace zembrota::query_ledger
