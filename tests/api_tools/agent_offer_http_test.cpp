// What the agents of the whole application are offered, over HTTP with the
// scripted provider: the business tools of the host's models, and none of
// the NL module's own routes, whose calls would answer, render, rewrite or
// reconfigure a chat (another chat's sentence among them) or the module.
#include <gtest/gtest.h>

#include <set>

#include "api_tools/agent_app_fixture.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"

namespace agentapp {
namespace {

namespace ts = zembrota::tool_scanner;

// The tool keys of every route of the NL module's router, each family's.
std::set<std::string> nl_module_tool_keys() {
  std::set<std::string> keys;
  for (const auto& pair : ts::_collect_routes(zembrota::nl_endpoints::router()))
    keys.insert(ts::_make_tool_key(pair.route->method, pair.prefix + pair.route->pattern));
  return keys;
}

class AgentsOffered : public AgentApp {
 protected:
  // The tools the first agent request for `text` offered, after `user` asked it.
  std::vector<std::string> tools_offered_to(const std::string& user, const std::string& text) {
    const auto [chat, sentence] = chat_with(user, text);
    chat_page(user, chat);
    for (const auto& r : provider_.requests(kCompletions))
      if (asked_text(r).find(text) != std::string::npos && !offered_tools(r).empty()) return offered_tools(r);
    ADD_FAILURE() << "no agent request for " << text;
    return {};
  }
  // The registry entry of a tool key (null when the registry holds none).
  static json registry_entry(const std::string& key) {
    const json registry = json::parse(testsupport::read_file("config/api_tools_registry.json"));
    return registry.at("tools").value(key, json());
  }
};

// The whole list a plain user's and an Admin's agent are offered: every tool
// made from a route is one of the host's business models (reads for both,
// writes for the Admin); none is a route of the NL module, whatever its family.
TEST_F(AgentsOffered, OnlyBusinessToolsAreOfferedToAPlainUserAndToAnAdmin) {
  provider_.respond(kCompletions, [](const testsupport::RecordedRequest&) {
    return testsupport::ScriptedReply{
        .body = tool_call("submit_final_answer", {{"answer", "nothing"}, {"has_answer", false}, {"confidence", 0.1}})};
  });
  const std::set<std::string> own = nl_module_tool_keys();
  ASSERT_GT(own.size(), 60u);
  struct Case {
    std::string user, ask;
    std::vector<std::string> business;  // tools the user's agent must have
  };
  for (const Case& c : {Case{"ana", "which zebras like the moon", {"GET__customer", "GET__customer__eid", "GET__product"}},
                        Case{"root", "which zebras like the sun", {"GET__customer", "POST__customer", "PATCH__order__eid"}}}) {
    SCOPED_TRACE(c.user);
    const std::vector<std::string> offered = tools_offered_to(c.user, c.ask);
    const std::set<std::string> names(offered.begin(), offered.end());
    for (const auto& tool : c.business) EXPECT_TRUE(names.count(tool)) << tool;
    for (const auto& name : offered) {
      EXPECT_FALSE(own.count(name)) << name << " is a route of the NL module";
      const json entry = registry_entry(name);
      if (entry.is_null()) {
        // The agent's own machinery (its database, documents and dataset
        // tools, the final answer): no route.
        EXPECT_EQ(name.find("__"), std::string::npos) << name;
        continue;
      }
      EXPECT_EQ(entry.value("module", "").rfind("app.modules.", 0), 0u) << name << " comes from " << entry.dump();
    }
  }
}

// An agent that names a route of another chat's sentence (its chart, which
// renders and so answers that sentence) is not offered it: the call answers
// nothing, and no answer appears in the other chat. When an Admin switches the
// chart on for agents, the page it renders for the agent's call starts no
// agent of its own: agents calling agents stop at one level.
TEST_F(AgentsOffered, NoAgentAnswersInAnotherChat) {
  const std::string asked = "which zebras like the moon", other_text = "which giraffes like the stars";
  const auto [other_chat, other_sentence] = chat_with("ana", other_text);
  (void)other_chat;
  provider_.respond(kCompletions, [&](const testsupport::RecordedRequest& r) {
    const json body = json::parse(r.body);
    bool tool_answered = false;
    for (const auto& message : body.at("messages")) tool_answered = tool_answered || message.value("role", "") == "tool";
    if (asked_text(r).find(asked) == std::string::npos || tool_answered)
      return testsupport::ScriptedReply{
          .body = tool_call("submit_final_answer", {{"answer", "seen"}, {"has_answer", true}, {"confidence", 0.9}})};
    return testsupport::ScriptedReply{
        .body = tool_call("GET__nlsentence__nl_sentence_eid__chart", {{"nl_sentence_eid", other_sentence}})};
  });
  const auto runs_for = [&](const std::string& text) {
    std::size_t n = 0;
    for (const auto& r : provider_.requests(kCompletions)) n += asked_text(r).find(text) != std::string::npos;
    return n;
  };

  const auto [chat, sentence] = chat_with("ana", asked);
  chat_page("ana", chat);
  ASSERT_GT(runs_for(asked), 0u) << "the agent ran";
  EXPECT_EQ(answers_of(other_sentence), 0) << "no answer in the chat the user did not open";
  EXPECT_EQ(runs_for(other_text), 0u) << "no agent ran for the other chat's sentence";

  // An Admin switches the chart on for agents.
  const Answer on = request("root", "PATCH", "/api/api-tools/GET__nlsentence__nl_sentence_eid__chart", {{"enabled", true}});
  ASSERT_EQ(on.status, 200) << on.body;
  const auto [chat_2, sentence_2] = chat_with("ana", asked + " again");
  (void)sentence_2;
  const std::string page_2 = chat_page("ana", chat_2);
  EXPECT_NE(page_2.find("chart_html"), std::string::npos) << "the agent's call rendered the other page";
  EXPECT_EQ(runs_for(other_text), 0u) << "the page rendered for the agent's call started no agent";
  EXPECT_EQ(answers_of(other_sentence), 0);
}

}  // namespace
}  // namespace agentapp
