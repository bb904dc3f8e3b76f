// A working directory of its own over a copy of the demo company's SQLite
// host database, a scripted DeepSeek-style provider on 127.0.0.1 as the chat
// LLM, and empty client caches.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/models.h"
#include "hostkit/value.h"
#include "support/scripted_llm_server.h"
#include "support/test_support.h"

namespace answertest {

inline constexpr const char* kKey = "sk-deep-31f0c9e2-secret";
inline constexpr const char* kCompletions = "/v1/chat/completions";

class LlmHost : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the working directory's pn_config.ini: `extra` after the [LLM]
  // section that points the chat LLM at the scripted server.
  void write_settings(const std::string& extra = "");
  // A structured reply (a call of submit_final_answer) and a plain one.
  static std::string submit_reply(const std::string& answer, bool has_answer, int in = 11, int out = 7);
  static std::string text_reply(const std::string& text, int in = 11, int out = 7);
  // The chat-completion requests the server received, as JSON.
  std::vector<nlohmann::json> completions() const;
  // Rows of the host database.
  std::vector<std::vector<hostkit::Value>> rows(const std::string& sql) const;
  // A stored sentence of the terminal chat.
  hostkit::Record sentence(const std::string& text) const;

  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ScopedCwd> cwd_;
  std::unique_ptr<testsupport::ScopedEnv> key_;
  testsupport::ScriptedLlmServer server_;
};

}  // namespace answertest
