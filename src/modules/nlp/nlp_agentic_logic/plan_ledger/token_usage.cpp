#include "modules/nlp/nlp_agentic_logic/plan_ledger/token_usage.h"

#include <cmath>

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::plan_ledger {
namespace {

namespace pc = provider_catalog;

// A count as a whole number: missing or empty values are 0, whole numbers stay,
// fractions are cut toward zero, a text must spell a whole decimal number;
// anything else throws.
long long count_value(const nlohmann::ordered_json& value) {
  if (value.is_null() || !compat::truthy(value)) return 0;
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number_integer() || value.is_number_unsigned()) return value.get<long long>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d)) throw compat::ValueError("cannot convert float " + compat::float_repr(d) + " to integer");
    return static_cast<long long>(std::trunc(d));
  }
  if (value.is_string()) return compat::py_int(value.get<std::string>());
  throw compat::TypeError("a token count must be a number, not " + compat::py_repr(value));
}

long long member_count(const nlohmann::ordered_json& mapping, const std::string& key) {
  auto it = mapping.find(key);
  return it == mapping.end() ? 0 : count_value(*it);
}

}  // namespace

nlohmann::ordered_json TokenBlock::to_json() const {
  return {{"input_tokens", input_tokens}, {"output_tokens", output_tokens}};
}

std::pair<long long, long long> _extract_tokens_from_usage_dict(const nlohmann::ordered_json& usage_dict) {
  if (!usage_dict.is_object()) return {0, 0};
  for (const auto& [input_key, output_key] : _TOKEN_USAGE_KEY_PAIRS()) {
    if (!usage_dict.contains(input_key) && !usage_dict.contains(output_key)) continue;
    try {
      return {member_count(usage_dict, input_key), member_count(usage_dict, output_key)};
    } catch (const std::exception&) {
      return {0, 0};
    }
  }
  return {0, 0};
}

void _LegacyLLMTokenUsageCallbackHandler::on_llm_end(const pc::CallUsage& response) {
  try {
    std::vector<const nlohmann::ordered_json*> candidates;
    if (response.llm_output.is_object()) {
      auto usage = response.llm_output.find("token_usage");
      candidates.push_back(usage != response.llm_output.end() ? &*usage : &response.llm_output);
    }
    for (const auto& generations : response.generation_infos)
      for (const auto& info : generations)
        if (info.is_object()) candidates.push_back(&info);
    for (const nlohmann::ordered_json* candidate : candidates) {
      const auto [input, output] = _extract_tokens_from_usage_dict(*candidate);
      if (input == 0 && output == 0) continue;
      std::lock_guard lock(mutex_);
      input_tokens_ += input;
      output_tokens_ += output;
      return;
    }
  } catch (...) {
    // A result it cannot read adds nothing; the LLM run goes on.
  }
}

long long _LegacyLLMTokenUsageCallbackHandler::input_tokens() const {
  std::lock_guard lock(mutex_);
  return input_tokens_;
}

long long _LegacyLLMTokenUsageCallbackHandler::output_tokens() const {
  std::lock_guard lock(mutex_);
  return output_tokens_;
}

// What one scope hears: the chat models' usage metadata, call by call, and
// the completion-style results through its legacy handler.
struct capture_token_usage::Counts {
  std::mutex mutex;
  std::vector<std::pair<std::string, nlohmann::ordered_json>> usage_metadata;
  _LegacyLLMTokenUsageCallbackHandler legacy;
};

capture_token_usage::capture_token_usage(TokenBlock& into) : into_(into), counts_(std::make_shared<Counts>()) {
  into_ = TokenBlock{};
  std::weak_ptr<Counts> weak = counts_;
  auto listener = std::make_shared<const pc::UsageListener>([weak](const pc::CallUsage& usage) {
    std::shared_ptr<Counts> counts = weak.lock();
    if (!counts) return;
    if (usage.usage_metadata) {
      std::lock_guard lock(counts->mutex);
      counts->usage_metadata.emplace_back(usage.model, *usage.usage_metadata);
    }
    counts->legacy.on_llm_end(usage);
  });
  token_ = pc::usage_listener_var().set(std::move(listener));
}

capture_token_usage::~capture_token_usage() {
  try {
    long long input = 0, output = 0;
    {
      std::lock_guard lock(counts_->mutex);
      for (const auto& [model, metadata] : counts_->usage_metadata) {
        if (!metadata.is_object()) continue;
        input += member_count(metadata, "input_tokens");
        output += member_count(metadata, "output_tokens");
      }
    }
    if (input == 0 && output == 0) {
      input = counts_->legacy.input_tokens();
      output = counts_->legacy.output_tokens();
    }
    into_.input_tokens = input;
    into_.output_tokens = output;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("⚠️ Token usage capture failed: ") + e.what(), "YELLOW");
  }
  try {
    pc::usage_listener_var().reset(token_);
  } catch (...) {
  }
}

}  // namespace zembrota::plan_ledger
