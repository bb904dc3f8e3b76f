// A language model that answers from a script: each call takes the next
// reply (the last one repeats), and the messages it was sent are kept.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "modules/nlp/base/provider_catalog/llm_client.h"

namespace actiontest {

class StandInModel : public zembrota::provider_catalog::LlmClient {
 public:
  explicit StandInModel(std::vector<std::string> replies)
      : LlmClient("openai", "ChatOpenAI", zembrota::provider_catalog::ClientKind::Chat, "stand-in", {}, std::nullopt),
        replies_(std::move(replies)) {}

  using LlmClient::invoke;
  zembrota::provider_catalog::ChatReply invoke(const std::vector<zembrota::provider_catalog::ChatMessage>& messages,
                                               const zembrota::provider_catalog::InvokeOptions& = {}) const override {
    std::lock_guard lock(mutex_);
    sent_.push_back(messages.empty() ? std::string() : messages.back().content);
    const std::string& reply = replies_.at(std::min(next_++, replies_.size() - 1));
    return {.content = reply, .tool_calls = {}, .usage = {}};
  }
  std::vector<std::string> sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  std::vector<std::string> replies_;
  mutable std::mutex mutex_;
  mutable std::size_t next_ = 0;
  mutable std::vector<std::string> sent_;
};

}  // namespace actiontest
