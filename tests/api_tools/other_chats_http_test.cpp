// The agents of the whole application, over HTTP with the scripted
// provider, answer only in the chat that asks: they are offered no route
// that renders (and so answers) another chat's sentence, and a page an
// Admin lets them render starts no agent of its own.
#include <gtest/gtest.h>

#include "api_tools/agent_app_fixture.h"

namespace agentapp {
namespace {

class AgentsInTheApp : public AgentApp {};

// An agent that names a route of another chat's sentence (its chart, which
// renders and so answers that sentence) is not offered it: the call answers
// nothing, and no answer appears in the other chat. When an Admin switches the
// chart on for agents, the page it renders for the agent's call starts no
// agent of its own: agents calling agents stop at one level.
TEST_F(AgentsInTheApp, NoAgentAnswersInAnotherChat) {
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
