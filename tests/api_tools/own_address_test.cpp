// The application's own address: where its own API tools call and the one
// origin their token goes to. Scripted servers on 127.0.0.1 stand for the
// application and for a port it does not own; the settings file changes
// between the calls as an administrator would change it.
#include <gtest/gtest.h>

#include "api_tools/api_tools_fixture.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/api_origins.h"
#include "support/scripted_llm_server.h"

namespace {

using namespace apitools_test;
using namespace zembrota::tool_scanner;
using testsupport::ScriptedLlmServer;

class OwnAddress : public RegistryTest {
 protected:
  void SetUp() override {
    invalidate_api_tools_cache();
    write_host_copy(R"({"tools": {"GET__hand": {"path": "/hand", "enabled": true, "allowed_roles": ["*"]}}})");
    for (ScriptedLlmServer* s : {&first_, &second_, &served_}) s->script("/api/hand", {{.body = R"({"ok": true})"}});
  }
  void TearDown() override {
    zembrota::api_origins::set_served_base_url("");
    invalidate_api_tools_cache();
  }
  // The own-API tool of the list just built (its entry has no base URL).
  std::shared_ptr<const zembrota::agent_tool::AgentTool> hand_tool() {
    for (const auto& tool : create_api_tools())
      if (tool->name == "GET__hand") return tool;
    ADD_FAILURE() << "no GET__hand tool";
    return nullptr;
  }
  static std::vector<std::string> tokens(const ScriptedLlmServer& server) {
    std::vector<std::string> out;
    for (const auto& r : server.requests("/api/hand")) out.push_back(r.header("authorization"));
    return out;
  }

  testsupport::ScopedEnv secret_{"AUTH_SECRET", "own-address-secret"};
  ScriptedLlmServer first_, second_, served_;
};

TEST_F(OwnAddress, ToolsAndTheirTokenFollowTheOwnAddressAndASettingsChangeRebuildsThem) {
  write_settings("api_tool_local_base_url = " + first_.base_url());
  const auto built_for_first = hand_tool();
  ASSERT_TRUE(built_for_first);
  EXPECT_EQ(built_for_first->call(ordered_json::object()).as_str(), R"({"ok": true})");
  ASSERT_EQ(tokens(first_).size(), 1u);
  EXPECT_EQ(tokens(first_)[0].rfind("Bearer ", 0), 0u) << "the own address gets the token";

  // The address changes in the settings: the next list is built anew and
  // calls the new address, with the token.
  write_settings("api_tool_local_base_url = " + second_.base_url());
  const auto built_for_second = hand_tool();
  ASSERT_TRUE(built_for_second);
  EXPECT_NE(built_for_second.get(), built_for_first.get()) << "rebuilt, not served from the cache";
  built_for_second->call(ordered_json::object());
  ASSERT_EQ(tokens(second_).size(), 1u);
  EXPECT_EQ(tokens(second_)[0].rfind("Bearer ", 0), 0u);

  // A tool an agent still holds from before calls its old address, which is
  // no longer this application's: without the token.
  built_for_first->call(ordered_json::object());
  ASSERT_EQ(tokens(first_).size(), 2u);
  EXPECT_EQ(tokens(first_)[1], "");
}

TEST_F(OwnAddress, WithoutTheSettingTheServedAddressIsTheOwnOneAndNoneMeansNoCall) {
  write_settings("");
  const auto nowhere = hand_tool();
  ASSERT_TRUE(nowhere);
  const std::string refused = nowhere->call(ordered_json::object()).as_str();
  EXPECT_EQ(refused.rfind("[TOOL_ERROR", 0), 0u) << refused;
  EXPECT_TRUE(first_.requests().empty());
  EXPECT_TRUE(second_.requests().empty());
  EXPECT_TRUE(served_.requests().empty());

  // What `serve` records once it listens.
  zembrota::api_origins::set_served_base_url(served_.base_url() + "/");
  EXPECT_EQ(zembrota::api_origins::own_base_url(), served_.base_url());
  const auto served = hand_tool();
  ASSERT_TRUE(served);
  EXPECT_EQ(served->call(ordered_json::object()).as_str(), R"({"ok": true})");
  ASSERT_EQ(tokens(served_).size(), 1u);
  EXPECT_EQ(tokens(served_)[0].rfind("Bearer ", 0), 0u);

  // A setting that names another address wins over the served one.
  write_settings("api_tool_local_base_url = " + second_.base_url());
  EXPECT_EQ(zembrota::api_origins::own_base_url(), second_.base_url());
  hand_tool()->call(ordered_json::object());
  EXPECT_EQ(tokens(second_).size(), 1u);
  EXPECT_EQ(tokens(served_).size(), 1u);
}

}  // namespace
