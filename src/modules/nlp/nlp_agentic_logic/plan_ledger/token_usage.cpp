/*
 * Counts the tokens of the model calls heard while a scope is open, by putting a listener into the
 * context variable behind pc::usage_listener_var. The constructor zeroes the caller's block,
 * remembers the listener in force and sets its own. The destructor adds up what was heard, writes
 * the block, reports the sum to the remembered listener and then resets the variable. What is
 * heard lives in a shared Counts that the listener changes under locks. Scopes must close in the
 * reverse order of their opening, as nested blocks do, so that each reset brings back the right
 * listener.
 */
#include "modules/nlp/nlp_agentic_logic/plan_ledger/token_usage.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"

#include <cmath>

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::plan_ledger {
namespace {

namespace pc = provider_catalog;

// The model name under which a closing scope hands its totals to the enclosing one.
const std::string kNestedScope = "\x01nested token capture";

long long member_count(const nlohmann::ordered_json& mapping, const std::string& key) {
  auto it = mapping.find(key);
  return it == mapping.end() ? 0 : token_count(*it);
}

}  // namespace

nlohmann::ordered_json TokenBlock::to_json() const {
  return {{"input_tokens", input_tokens}, {"output_tokens", output_tokens}};
}

std::pair<long long, long long> _extract_tokens_from_usage_dict(const nlohmann::ordered_json& usage_dict) {
  if (!usage_dict.is_object()) return {0, 0};
  for (const auto& [input_key, output_key] : _TOKEN_USAGE_KEY_PAIRS()) {
    // One key of a pair is enough to settle the convention: {"prompt_tokens": 12} passes over the
    // first pair and gives (12, 0).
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
    // The first candidate with a nonzero count wins and the rest are ignored, so a result that
    // repeats its usage in llm_output and in a generation's info is counted once.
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
  // The totals of the scopes that closed inside this one.
  long long nested_input = 0;
  long long nested_output = 0;
};

capture_token_usage::capture_token_usage(TokenBlock& into)
    : into_(into), counts_(std::make_shared<Counts>()), enclosing_(pc::usage_listener_var().get()) {
  into_ = TokenBlock{};
  // Held weakly, so that a copy of the listener that outlives the scope finds no counts and
  // ignores the call.
  std::weak_ptr<Counts> weak = counts_;
  auto listener = std::make_shared<const pc::UsageListener>([weak](const pc::CallUsage& usage) {
    std::shared_ptr<Counts> counts = weak.lock();
    if (!counts) return;
    // An inner scope's totals are kept apart from usage_metadata: mixed in, they would make the
    // metadata sum nonzero and hide this scope's own legacy counts.
    if (usage.model == kNestedScope) {
      std::lock_guard lock(counts->mutex);
      counts->nested_input += member_count(*usage.usage_metadata, "input_tokens");
      counts->nested_output += member_count(*usage.usage_metadata, "output_tokens");
      return;
    }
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
    // Metadata 0/0, legacy 30/5 and nested 100/20 give 130/25; with metadata 10/2 the legacy
    // counts are left out and the result is 110/22.
    if (input == 0 && output == 0) {
      input = counts_->legacy.input_tokens();
      output = counts_->legacy.output_tokens();
    }
    {
      std::lock_guard lock(counts_->mutex);
      input += counts_->nested_input;
      output += counts_->nested_output;
    }
    into_.input_tokens = input;
    into_.output_tokens = output;
    // Called directly, because the context variable still holds this scope's own listener at this
    // point.
    if (enclosing_ && (input != 0 || output != 0))
      (*enclosing_)(pc::CallUsage{.model = kNestedScope,
                                  .usage_metadata = nlohmann::ordered_json{{"input_tokens", input}, {"output_tokens", output}}});
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("⚠️ Token usage capture failed: ") + e.what(), "YELLOW");
  }
  // A separate try, so that the variable is reset even when the totals could not be computed or
  // passed on.
  try {
    pc::usage_listener_var().reset(token_);
  } catch (...) {
  }
}

}  // namespace zembrota::plan_ledger
