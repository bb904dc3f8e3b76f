// A working directory of its own (<temporary folder>/work, so that the host's
// vocabulary folder <working directory>/../config is the test's own too) with
// a settings file the test writes, for the suggestion tests; optionally a copy
// of the demo company's host database and a scripted DeepSeek-style provider
// on 127.0.0.1 as the chat LLM.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/scripted_llm_server.h"
#include "support/test_support.h"

namespace suggestiontest {

inline constexpr const char* kCompletions = "/v1/chat/completions";

class SuggestionHost : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the working directory's pn_config.ini with `nlp` as the body of
  // its [nlp] section and, with `llm`, an [LLM] section that points the chat
  // LLM at the scripted server (its credential set); without, no credential.
  void settings(const std::string& nlp = "", bool llm = false);
  // The host's synonyms table of `locale`: the header and `rows` (CSV lines).
  void vocabulary(const std::string& locale, const std::string& rows);
  // Copies the demo host database and makes it the host's database.
  void use_demo_database();
  // The prompts the scripted server received, in order.
  std::vector<std::string> prompts() const;
  static std::string reply(const std::string& text);

  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ScopedCwd> cwd_;
  std::unique_ptr<testsupport::ScopedEnv> key_;
  testsupport::ScriptedLlmServer server_;
  bool host_database_ = false;
};

}  // namespace suggestiontest
