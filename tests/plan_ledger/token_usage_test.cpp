// The token-usage capture scope, fed with call reports as the clients make
// them (and once by a real client against a scripted provider).
#include <gtest/gtest.h>

#include <thread>

#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/token_usage.h"
#include "support/log_capture.h"
#include "support/scripted_llm_server.h"

namespace pl = zembrota::plan_ledger;
namespace pc = zembrota::provider_catalog;
using nlohmann::ordered_json;

namespace {

pc::CallUsage chat(const std::string& model, ordered_json metadata, ordered_json llm_output = nullptr) {
  return {.model = model, .usage_metadata = std::move(metadata), .llm_output = std::move(llm_output)};
}
pc::CallUsage completion(ordered_json llm_output, std::vector<std::vector<ordered_json>> infos = {}) {
  return {.model = "c", .llm_output = std::move(llm_output), .generation_infos = std::move(infos)};
}

TEST(TokenUsageCapture, SumsWhatTheCallsInsideReport) {
  struct Case {
    std::string name;
    std::vector<pc::CallUsage> calls;
    long long input, output;
  };
  const std::vector<Case> cases = {
      {"no call", {}, 0, 0},
      {"two chat models", {chat("a", {{"input_tokens", 10}, {"output_tokens", 2}}), chat("b", {{"input_tokens", 5}, {"output_tokens", 1}})}, 15, 3},
      {"chat figures win over the call result",
       {chat("a", {{"input_tokens", 10}, {"output_tokens", 2}}, {{"token_usage", {{"prompt_tokens", 99}, {"completion_tokens", 9}}}})}, 10, 2},
      {"a completion result with its token_usage",
       {completion({{"token_usage", {{"input_token_count", 120}, {"generated_token_count", 30}}}})}, 120, 30},
      {"a generation_info without llm_output", {completion(nullptr, {{{{"prompt_eval_count", 50}, {"eval_count", 7}}}})}, 50, 7},
      {"llm_output counts at its top level", {completion({{"prompt_tokens", 10}, {"completion_tokens", 2}})}, 10, 2},
      {"a null token_usage, then the generation",
       {completion({{"token_usage", nullptr}}, {{{{"prompt_eval_count", 4}, {"eval_count", 3}}}})}, 4, 3},
      {"the first non-zero candidate only",
       {completion({{"token_usage", {{"input_tokens", 5}}}}, {{{{"input_tokens", 9}, {"output_tokens", 4}}}})}, 5, 0},
      {"two completion calls add up",
       {completion({{"prompt_tokens", 1}, {"completion_tokens", 1}}), completion({{"prompt_tokens", 2}, {"completion_tokens", 3}})}, 3, 4},
      {"chat zeros give way to the call results",
       {chat("a", {{"input_tokens", 0}, {"output_tokens", 0}}, {{"token_usage", {{"prompt_tokens", 40}, {"completion_tokens", 8}}}})}, 40, 8},
      {"a chat output count alone still wins",
       {chat("a", {{"input_tokens", 0}, {"output_tokens", 5}}, {{"token_usage", {{"prompt_tokens", 40}, {"completion_tokens", 8}}}})}, 0, 5},
      {"a null chat count counts 0", {chat("a", {{"input_tokens", nullptr}, {"output_tokens", 6}})}, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pl::TokenBlock usage{99, 99};
    {
      pl::capture_token_usage scope(usage);
      EXPECT_EQ(usage.input_tokens, 0) << "zeros while open";
      for (const auto& call : c.calls) pc::report_call_usage(call);
    }
    EXPECT_EQ(usage.input_tokens, c.input);
    EXPECT_EQ(usage.output_tokens, c.output);
  }
}

TEST(TokenUsageCapture, ReadsCountsUnderTheFirstKeyPairPresent) {
  struct Case {
    ordered_json usage;
    std::pair<long long, long long> expected;
  };
  const Case cases[] = {
      {{{"input_tokens", 0}, {"output_tokens", 0}, {"prompt_tokens", 12}}, {0, 0}},
      {{{"prompt_tokens", "12"}, {"completion_tokens", 3.9}}, {12, 3}},
      {{{"prompt_tokens", "twelve"}, {"completion_tokens", 3}}, {0, 0}},
      {{{"prompt_token_count", 8}, {"candidates_token_count", 2}}, {8, 2}},
      {{{"other", 1}}, {0, 0}},
      {ordered_json::array({1, 2}), {0, 0}},
      {{{"input_tokens", nullptr}, {"output_tokens", ""}}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(pl::_extract_tokens_from_usage_dict(c.usage), c.expected) << c.usage.dump();
}

TEST(TokenUsageCapture, AnUnreadableChatCountLeavesZerosAndWarns) {
  testsupport::LogCapture log;
  pl::TokenBlock usage;
  {
    pl::capture_token_usage scope(usage);
    pc::report_call_usage(chat("a", {{"input_tokens", 10}, {"output_tokens", 2}}));
    pc::report_call_usage(chat("b", {{"input_tokens", "lots"}, {"output_tokens", 2}}));
  }
  EXPECT_EQ(usage.input_tokens, 0);
  EXPECT_EQ(usage.output_tokens, 0);
  EXPECT_EQ(log.count_colored("⚠️ Token usage capture failed: ", "YELLOW"), 1u);
}

TEST(TokenUsageCapture, AFailingBlockPassesThroughWithTheFiguresSoFar) {
  pl::TokenBlock usage;
  EXPECT_THROW(
      {
        pl::capture_token_usage scope(usage);
        pc::report_call_usage(chat("a", {{"input_tokens", 3}, {"output_tokens", 1}}));
        pc::report_call_usage(chat("a", {{"input_tokens", 4}, {"output_tokens", 1}}));
        throw std::runtime_error("the block failed");
      },
      std::runtime_error);
  EXPECT_EQ(usage.input_tokens, 7);
  EXPECT_EQ(usage.output_tokens, 2);
}

TEST(TokenUsageCapture, AnInnerScopeCountsItsOwnCallsAndTheOuterOneAllOfThem) {
  pl::TokenBlock outer, inner;
  {
    pl::capture_token_usage outer_scope(outer);
    pc::report_call_usage(completion({{"prompt_tokens", 1}, {"completion_tokens", 1}}));
    {
      pl::capture_token_usage inner_scope(inner);
      pc::report_call_usage(completion({{"prompt_tokens", 10}, {"completion_tokens", 10}}));
    }
    pc::report_call_usage(completion({{"prompt_tokens", 2}, {"completion_tokens", 2}}));
  }
  EXPECT_EQ(inner.input_tokens, 10);
  EXPECT_EQ(outer.input_tokens, 13) << "an answering method run as an agent's tool still costs the agent";
  EXPECT_EQ(outer.output_tokens, 13);
}

TEST(TokenUsageCapture, ScopesOnOtherThreadsDoNotSeeEachOther) {
  pl::TokenBlock a, b;
  auto run = [](pl::TokenBlock& into, long long n) {
    pl::capture_token_usage scope(into);
    for (int i = 0; i < 100; ++i) pc::report_call_usage(chat("m", {{"input_tokens", n}, {"output_tokens", 1}}));
  };
  std::thread t1(run, std::ref(a), 1), t2(run, std::ref(b), 2);
  t1.join();
  t2.join();
  EXPECT_EQ(a.input_tokens, 100);
  EXPECT_EQ(b.input_tokens, 200);
  EXPECT_EQ(b.output_tokens, 100);
}

TEST(TokenUsageCapture, CountsARealClientsCall) {
  testsupport::ScriptedLlmServer server;
  server.script("/v1/chat/completions", {{.body = testsupport::openai_reply("hi", {}, 21, 4)}});
  zembrota::data_substrate::Config config;
  config.read_string("[LLM]\nkimi_base_url = " + server.base_url() + "/v1\n", "t.ini");
  auto client = pc::PROVIDER_REGISTRY().at("kimi").chat_factory("moonshot-v1-8k", 0.3, std::string("k"), config);
  pl::TokenBlock usage;
  {
    pl::capture_token_usage scope(usage);
    client->invoke("q");
    client->invoke("q");
  }
  EXPECT_EQ(usage.to_json(), (ordered_json{{"input_tokens", 42}, {"output_tokens", 8}}));
}

}  // namespace
