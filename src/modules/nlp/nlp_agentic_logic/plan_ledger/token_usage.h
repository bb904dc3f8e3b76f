// Token usage of the LLM calls made inside one scope. A caller opens a
// capture_token_usage around the LLM work it accounts for and reads its
// TokenBlock once the scope has closed:
//
//   TokenBlock usage;
//   {
//     capture_token_usage scope(usage);
//     client->invoke(...);
//   }
//   // usage.input_tokens, usage.output_tokens
//
// Two sources count: the usage metadata chat models report, and the counts a
// completion-style client puts in its call result (read under the naming
// conventions of _TOKEN_USAGE_KEY_PAIRS). The second is used only when the
// first gives zero for both. A scope opened inside another (an answering
// method an agent runs as a tool, say) counts its own calls, and when it
// closes its totals are added to the enclosing scope's: the outer scope
// accounts for every call made while it was open. Capture is best effort: its own failures leave
// the block at zero and never reach the caller; a failure of the caller's
// block passes through unchanged, with the figures of the calls made before it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/context.h"
#include "modules/nlp/base/provider_catalog/usage.h"

namespace zembrota::plan_ledger {

struct TokenBlock {
  long long input_tokens = 0;
  long long output_tokens = 0;
  // {"input_tokens": n, "output_tokens": m}
  nlohmann::ordered_json to_json() const;
};

// The naming conventions of a usage mapping, in order of preference.
inline const std::vector<std::pair<std::string, std::string>>& _TOKEN_USAGE_KEY_PAIRS() {
  static const std::vector<std::pair<std::string, std::string>> pairs = {{"input_tokens", "output_tokens"},
                                                                         {"prompt_tokens", "completion_tokens"},
                                                                         {"input_token_count", "generated_token_count"},
                                                                         {"prompt_token_count", "candidates_token_count"},
                                                                         {"prompt_eval_count", "eval_count"}};
  return pairs;
}

// (input, output) of a usage mapping: the first key pair with a key present
// decides; (0, 0) for anything else or a count that does not convert.
std::pair<long long, long long> _extract_tokens_from_usage_dict(const nlohmann::ordered_json& usage_dict);

// The counter of completion-style call results of one scope; events may come
// from several threads.
class _LegacyLLMTokenUsageCallbackHandler {
 public:
  void on_llm_end(const provider_catalog::CallUsage& response);
  long long input_tokens() const;
  long long output_tokens() const;

 private:
  mutable std::mutex mutex_;
  long long input_tokens_ = 0;
  long long output_tokens_ = 0;
};

// The scope. Entering sets `into` to zeros and starts listening in the
// current context (an inner scope takes over until it closes); leaving writes
// the totals into `into`.
class capture_token_usage {
 public:
  explicit capture_token_usage(TokenBlock& into);
  ~capture_token_usage();
  capture_token_usage(const capture_token_usage&) = delete;
  capture_token_usage& operator=(const capture_token_usage&) = delete;

 private:
  struct Counts;
  TokenBlock& into_;
  std::shared_ptr<Counts> counts_;
  // The enclosing scope's listener (none outside any scope).
  provider_catalog::UsageListenerPtr enclosing_;
  hostkit::ContextVar<provider_catalog::UsageListenerPtr>::Token token_;
};

}  // namespace zembrota::plan_ledger
