// A working directory of its own with a pn_config.ini, no provider credential
// in the environment, and empty client caches: what the client construction
// and the model listing read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/model_lister/model_lister.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/test_support.h"

namespace llmtest {

inline const std::vector<std::string>& credential_variables() {
  static const std::vector<std::string> names = {
      "WATSONX_AI_API_KEY", "OPENAI_API_KEY",  "ANTHROPIC_API_KEY", "DEEPSEEK_API_KEY",     "QWEN_API_KEY",
      "KIMI_API_KEY",       "GOOGLE_API_KEY",  "GEMINI_API_KEY",    "MISTRAL_API_KEY",      "AZURE_OPENAI_API_KEY",
      "WATSONX_URL",        "WATSONX_PROJECT_ID", "AZURE_OPENAI_ENDPOINT", "AWS_REGION",    "LLM_PROVIDER"};
  return names;
}

class LlmSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& name : credential_variables()) unset_.push_back(std::make_unique<testsupport::ScopedEnv>(name, std::nullopt));
    zembrota::action_executor::reset_llm_client_cache();
    zembrota::model_lister::clear_model_list_cache_for_tests();
    write_settings("");
  }
  void TearDown() override {
    zembrota::action_executor::reset_llm_client_cache();
    zembrota::model_lister::clear_model_list_cache_for_tests();
    zembrota::model_lister::set_wall_clock_for_tests({});
    zembrota::data_substrate::pn_reset_config_cache();
  }

  // Replaces the working directory's pn_config.ini (over the packaged defaults).
  void write_settings(const std::string& text) {
    dir_.write("pn_config.ini", text);
    zembrota::data_substrate::pn_reset_config_cache();
  }
  void set_env(const std::string& name, const std::string& value) {
    set_.push_back(std::make_unique<testsupport::ScopedEnv>(name, value));
  }

  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};

 private:
  std::vector<std::unique_ptr<testsupport::ScopedEnv>> unset_;
  std::vector<std::unique_ptr<testsupport::ScopedEnv>> set_;
};

}  // namespace llmtest
