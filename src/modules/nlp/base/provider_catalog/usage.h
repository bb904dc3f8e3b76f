// Token usage of LLM calls, reported by every client to whoever listens in
// the current context (a hostkit::ContextVar, so concurrent requests never see
// each other's calls). The token-usage capture scope of the plan ledger
// installs the listener; without one a report goes nowhere.
//
// A report carries what a finished call says about its tokens in the two
// forms the capture reads: the usage metadata of a chat model, and the call
// result of a completion-style client (its "llm_output" mapping and the
// "generation_info" of each generation), where some providers put their
// counts under names of their own.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/context.h"

namespace zembrota::provider_catalog {

struct CallUsage {
  std::string model;
  // Chat models: {"input_tokens": n, "output_tokens": m}; none for
  // completion-style clients.
  std::optional<nlohmann::ordered_json> usage_metadata = std::nullopt;
  // The call result: null or a mapping, often with a "token_usage" entry.
  nlohmann::ordered_json llm_output = nullptr;
  // One list per prompt, one generation_info mapping (or null) per generation.
  std::vector<std::vector<nlohmann::ordered_json>> generation_infos = {};
};

using UsageListener = std::function<void(const CallUsage&)>;
using UsageListenerPtr = std::shared_ptr<const UsageListener>;

// The listener of the current context ("llm_token_usage_listener"), none by default.
hostkit::ContextVar<UsageListenerPtr>& usage_listener_var();

// Hands `usage` to the current listener; never throws (a failing listener
// loses that report, the call goes on).
void report_call_usage(const CallUsage& usage);

}  // namespace zembrota::provider_catalog
