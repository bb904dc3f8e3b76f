// The client construction from the settings: credential lookup, the kept chat
// and table-analysis clients, the long-reasoning client, and ask_the_llm.
#include <gtest/gtest.h>

#include <set>

#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "providers/llm_settings_fixture.h"
#include "support/log_capture.h"
#include "support/scripted_llm_server.h"

namespace ae = zembrota::action_executor;
namespace pc = zembrota::provider_catalog;

namespace {

using LlmClientConstruction = llmtest::LlmSettings;

TEST_F(LlmClientConstruction, FindsTheCredentialInTheProvidersVariables) {
  testsupport::LogCapture log;
  auto ollama = ae::obtain_llm_api_key("ollama");
  EXPECT_TRUE(ollama.found);
  EXPECT_FALSE(ollama.api_key);
  EXPECT_FALSE(log.contains("Cannot find"));

  auto missing = ae::obtain_llm_api_key("openai");
  EXPECT_FALSE(missing.found);
  EXPECT_TRUE(log.contains("Cannot find an environment variable OPENAI_API_KEY containing the OpenAI API Key string, "
                           "please set it in the Operating System environment."));
  EXPECT_TRUE(log.contains("Obtaining LLM API Key for LLM of type: openai"));
  EXPECT_TRUE(log.contains(std::string(67, '_')));

  set_env("GEMINI_API_KEY", "from-alias");
  EXPECT_EQ(ae::obtain_llm_api_key("gemini").api_key, "from-alias");
  set_env("GOOGLE_API_KEY", "");
  auto empty = ae::obtain_llm_api_key("gemini");
  EXPECT_TRUE(empty.found);
  EXPECT_EQ(empty.api_key, "") << "presence decides, not content";

  // An unknown id is looked up as "openai".
  auto unknown = ae::obtain_llm_api_key("no-such-provider");
  EXPECT_FALSE(unknown.found);
  EXPECT_EQ(log.count("Cannot find an environment variable OPENAI_API_KEY"), 2u);
  set_env("OPENAI_API_KEY", "sk-x");
  EXPECT_EQ(ae::obtain_llm_api_key("no-such-provider").api_key, "sk-x");
}

TEST_F(LlmClientConstruction, KeepsTheChatClientUntilReset) {
  write_settings("[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.4\n");
  testsupport::LogCapture log;
  ae::ChatLlm first = ae::obtain_chat_llm();
  EXPECT_FALSE(first.client);
  EXPECT_FALSE(first.found);
  EXPECT_EQ(first.llm_type, "deepseek");
  EXPECT_EQ(log.count_colored("Obtaining Chat LLM of type: deepseek deepseek-chat", "BLUE"), 1u);
  EXPECT_EQ(log.count("Cannot find an environment variable DEEPSEEK_API_KEY"), 1u);

  set_env("DEEPSEEK_API_KEY", "sk-deep");
  ae::ChatLlm second = ae::obtain_chat_llm();
  EXPECT_FALSE(second.client) << "a kept missing credential stays until a reset";
  EXPECT_EQ(log.count("Obtaining Chat LLM"), 1u);

  ae::reset_llm_client_cache();
  ae::ChatLlm third = ae::obtain_chat_llm();
  ASSERT_TRUE(third.client);
  EXPECT_TRUE(third.found);
  EXPECT_EQ(third.client->class_name(), "ChatOpenAI");
  EXPECT_EQ(third.client->parameters()["temperature"], 0.4);
  EXPECT_EQ(ae::obtain_chat_llm().client.get(), third.client.get()) << "the very same client";
  EXPECT_EQ(log.count("Obtaining Chat LLM"), 2u);

}

// A setting changed in the file is used by the next call, without a restart
// or a reset: the client is built anew from it. A file rewritten with the
// same settings keeps the client.
TEST_F(LlmClientConstruction, AChangedSettingBuildsANewClientAtTheNextCall) {
  set_env("DEEPSEEK_API_KEY", "sk-deep");
  set_env("OPENAI_API_KEY", "sk-o");
  write_settings("[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.4\n"
                 "deepseek_base_url = http://127.0.0.1:1/v1\n");
  testsupport::LogCapture log;
  const ae::ChatLlm first = ae::obtain_chat_llm();
  ASSERT_TRUE(first.client);
  EXPECT_EQ(first.client->parameters()["base_url"], "http://127.0.0.1:1/v1");
  const ae::PandasAiLlm table = ae::obtain_pandasai_llm();

  struct Change {
    std::string settings, what;
  };
  const Change changes[] = {
      {"[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.4\n"
       "deepseek_base_url = http://127.0.0.1:2/v1\n", "the provider's address"},
      {"[LLM]\nllm_type = deepseek\nllm_model = deepseek-reasoner\nllm_temperature = 0.4\n"
       "deepseek_base_url = http://127.0.0.1:2/v1\n", "the model"},
      {"[LLM]\nllm_type = openai\nllm_model = gpt-4o\nllm_temperature = 0.4\n", "the provider"},
  };
  ae::ChatLlm before = first;
  for (const auto& change : changes) {
    write_settings(change.settings);
    const ae::ChatLlm after = ae::obtain_chat_llm();
    ASSERT_TRUE(after.client) << change.what;
    EXPECT_NE(after.client.get(), before.client.get()) << change.what << " changed: a new client";
    before = after;
  }
  EXPECT_EQ(before.client->provider(), "openai");
  EXPECT_EQ(before.llm_type, "openai");
  EXPECT_NE(ae::obtain_pandasai_llm().client.get(), table.client.get()) << "the table-analysis client follows too";

  // The same settings written again (a new modification time): the same client.
  write_settings("[LLM]\nllm_type = openai\nllm_model = gpt-4o\nllm_temperature = 0.4\n");
  EXPECT_EQ(ae::obtain_chat_llm().client.get(), before.client.get());
  EXPECT_EQ(log.count("Obtaining Chat LLM"), 4u);
}

TEST_F(LlmClientConstruction, AnUnregisteredTypeIsSaidBeforeOpenAIServesIt) {
  write_settings("[LLM]\nllm_type = opneai\nllm_model = gpt-4o\nllm_temperature = 0.1\n");
  set_env("OPENAI_API_KEY", "sk-x");
  testsupport::LogCapture log;
  ae::ChatLlm chat = ae::obtain_chat_llm();
  ASSERT_TRUE(chat.client);
  EXPECT_EQ(chat.client->provider(), "openai");
  EXPECT_EQ(chat.llm_type, "opneai");
  ae::obtain_pandasai_llm();
  EXPECT_EQ(log.count_colored("Unknown LLM type 'opneai', defaulting to OpenAI.", "YELLOW"), 2u);
  write_settings("[LLM]\nllm_type = OpenAI\nllm_model = gpt-4o\nllm_temperature = 0.1\n");
  ae::reset_llm_client_cache();
  ae::obtain_chat_llm();
  EXPECT_EQ(log.count("Unknown LLM type"), 2u) << "a registered id in other letter case is no unknown one";
}

TEST_F(LlmClientConstruction, AMissingChatSettingFailsEvenWithAKeptClient) {
  set_env("OPENAI_API_KEY", "sk-x");
  ae::obtain_chat_llm();
  testsupport::TempDir home;
  home.write("src/modules/nlp/pn_config.ini", "[LLM]\nllm_type = openai\nllm_model = gpt-4o\n");
  testsupport::ScopedEnv packaged("ZEMBROTA_HOME", home.path().string());
  write_settings("");
  EXPECT_THROW(ae::obtain_chat_llm(), zembrota::data_substrate::ConfigMissingError);
}

TEST_F(LlmClientConstruction, BuildsTheReasoningClientAtEveryCall) {
  testsupport::LogCapture log;
  write_settings("[LLM]\nlrm_type =\nlrm_model = o3-mini\n");
  ae::ChatLlm unknown = ae::obtain_chat_lrm();
  EXPECT_EQ(log.count_colored("Unknown LRM type '', defaulting to OpenAI.", "YELLOW"), 1u);
  ASSERT_TRUE(unknown.client) << "built without a credential all the same";
  EXPECT_FALSE(unknown.found);
  EXPECT_EQ(unknown.client->provider(), "openai");
  EXPECT_TRUE(log.contains("Obtaining Chat LRM of type:  | Model: o3-mini"));

  set_env("ANTHROPIC_API_KEY", "sk-ant");
  write_settings("[LLM]\nlrm_type = Anthropic\nlrm_model = claude-x\n");
  ae::ChatLlm anthropic = ae::obtain_chat_lrm();
  ASSERT_TRUE(anthropic.client);
  EXPECT_EQ(anthropic.client->class_name(), "ChatAnthropic");
  EXPECT_EQ(anthropic.client->parameters()["temperature"], 0.2);
  EXPECT_EQ(anthropic.client->model(), "claude-x");
  EXPECT_NE(ae::obtain_chat_lrm().client.get(), anthropic.client.get()) << "never kept";

  write_settings("[LLM]\nlrm_type = watsonx.ai\nlrm_model = g\nwatsonx_url = %(nowhere)s\n");
  ae::ChatLlm failed = ae::obtain_chat_lrm();
  EXPECT_FALSE(failed.client);
  EXPECT_FALSE(failed.found);
  EXPECT_EQ(failed.llm_type, "watsonx.ai");
  EXPECT_EQ(log.count_colored("❌ Critical Error initializing LRM: ", "RED"), 1u);
}

TEST_F(LlmClientConstruction, TableAnalysisFallsBackToOpenAI) {
  testsupport::LogCapture log;
  write_settings("[LLM]\nllm_type = anthropic\nllm_model = claude-x\nllm_temperature = 0.3\n");
  set_env("OPENAI_API_KEY", "sk-o");
  ae::PandasAiLlm fallback = ae::obtain_pandasai_llm();
  ASSERT_TRUE(fallback.client);
  EXPECT_TRUE(fallback.found);
  EXPECT_EQ(fallback.client->provider(), "openai");
  EXPECT_EQ(fallback.client->model(), "gpt-4o-mini");
  EXPECT_EQ(log.count_colored("PandasAI has no client for provider 'anthropic' -- falling back to OpenAI for PandasAI "
                              "answering if available.",
                              "YELLOW"),
            1u);

  ae::reset_llm_client_cache();
  write_settings("[LLM]\nllm_type = watsonx.ai\nllm_model = g\nllm_temperature = 0.3\n");
  ae::PandasAiLlm no_key = ae::obtain_pandasai_llm();
  ASSERT_TRUE(no_key.client);
  EXPECT_EQ(no_key.client->model(), "gpt-4o-mini");
  EXPECT_EQ(log.count("PandasAI has no client"), 1u) << "no warning when only the credential is missing";
}

TEST_F(LlmClientConstruction, TableAnalysisWithoutAnyCredentialHoldsNothingUntilReset) {
  write_settings("[LLM]\nllm_type = mistral\nllm_model = m\nllm_temperature = 0.3\n");
  ae::PandasAiLlm none = ae::obtain_pandasai_llm();
  EXPECT_FALSE(none.client);
  EXPECT_FALSE(none.found);
  set_env("OPENAI_API_KEY", "sk-o");
  EXPECT_FALSE(ae::obtain_pandasai_llm().client);
  ae::reset_llm_client_cache();
  EXPECT_TRUE(ae::obtain_pandasai_llm().client);
}

TEST_F(LlmClientConstruction, AskTheLlmAnswersWithTheReplyTextOrNothing) {
  const auto& tool = *ae::ask_the_llm();
  EXPECT_EQ(tool.name, "ask_the_llm");
  EXPECT_FALSE(tool.return_direct);
  EXPECT_EQ(zembrota::agent_tool::_required_param_names(tool), std::set<std::string>{"llm_ask"});
  EXPECT_EQ(tool.description.substr(0, 68), "    Asks a large language model (LLM) and returns the response.\n    ");
  ASSERT_EQ(ae::nlp_tools().size(), 1u);
  EXPECT_EQ(ae::nlp_tools()[0]->name, "ask_the_llm");

  write_settings("[LLM]\nllm_type = openai\nllm_model = gpt-4o\nllm_temperature = 0.1\n");
  EXPECT_EQ(tool.call({{"llm_ask", "hi"}}).as_str(), "") << "no credential: the empty text";

  testsupport::ScriptedLlmServer server;
  server.script("/v1/chat/completions", {{.body = testsupport::openai_reply("Hello from the model")}});
  pc::ScopedFixedHost openai(pc::FixedHost::OpenAI, server.base_url());
  set_env("OPENAI_API_KEY", "sk-o");
  ae::reset_llm_client_cache();
  EXPECT_EQ(tool.call({{"llm_ask", "hi"}}).as_str(), "Hello from the model");
  EXPECT_EQ(nlohmann::json::parse(server.requests().back().body)["messages"][0]["content"], "hi");
}

}  // namespace
