// The workflow agent graph on a scripted provider: the prompt values, the
// template rules, the new messages, the entity-data scan, the capped tool
// binding and a conversation thread kept across runs.
#include <gtest/gtest.h>

#include <ctime>

#include "agent_toolset/agent_fixture.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/nlp_agentic_logic/agent_loop/tool_loop.h"
#include "modules/nlp/nlp_agentic_logic/workflow_graph/workflow_graph.h"
#include "modules/nlp/platform/compat.h"
#include "support/test_support.h"

namespace {

using namespace agenttest;
namespace al = zembrota::agent_loop;
namespace wg = zembrota::workflow_graph;
using zembrota::compat::PyValue;

// Converts to the tm fields, which count years from 1900 and months from 0: 2024, 3, 5 gives
// tm_year 124, tm_mon 2 and tm_mday 5. Noon stays well clear of both midnights, so the local date
// is the one asked for.
std::chrono::system_clock::time_point local_noon(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  // A negative value makes mktime work out daylight saving time for that date itself; 0 would
  // claim standard time and could shift the hour.
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// The tool ignores its arguments. The lambda captures its own copy of output, so it stays valid
// after the caller's string is gone.
at::AgentToolPtr returning(const std::string& name, const std::string& output) {
  return make_tool(name, {}, [output](const json&) { return PyValue::str(output); });
}

al::GraphState ask_state(const std::string& text) { return {.messages = al::Messages{al::ChatMessage::human(text)}}; }

class WorkflowGraph : public ::testing::Test {
 protected:
  // The packaged settings (dataset pool on, compact summaries).
  testsupport::TempDir dir_;
  // Declared after dir_ because it is built from that directory's path; members are destroyed in
  // reverse order, so it also goes first.
  testsupport::ScopedCwd cwd_{dir_.path()};
  ScriptedModel model_;
};

TEST_F(WorkflowGraph, ThePromptNamesEveryToolTodayAndKeepsDoubledBraces) {
  model_.script({text_reply("Hi.")});
  const at::AgentTools tools = {returning("a", "x"), returning("it's", "y")};
  // The last argument replaces the clock, so the expected date does not depend on the day the test
  // runs.
  const al::CompiledGraph app = wg::create_workflow_agent_app(
      model_.client, tools, "Tools: {tools_list}; today {today_str}; {{literal}}; data: [{dataset_registry_summary}]",
      nullptr, std::nullopt, [] { return local_noon(2024, 3, 5); });
  app.invoke(ask_state("hello"));
  const json system = model_.request_bodies().at(0)["messages"][0];
  EXPECT_EQ(system["role"], "system");
  // Names are quoted as Python's repr does it: single quotes, but double quotes for a name that
  // holds an apostrophe. Doubled braces come out single, and the data summary is empty because
  // neither tool carries a pool.
  EXPECT_EQ(system["content"], "Tools: ['a', \"it's\"]; today 2024-03-05; {literal}; data: []");
  EXPECT_EQ(wg::tools_list_text({}), "[]");

  // A tool that serves the chat's pool brings its summary into the prompt.
  zembrota::dataset_pool::DatasetPool pool;
  pool.append(std::make_shared<zembrota::Frame>(zembrota::Frame::from_columns({{"city", {hostkit::Value("Madrid")}}})),
              {.name = std::string("madrid_customers")});
  // The tool keeps a plain pointer to the local pool, so the pool has to outlive the run below.
  at::AgentTool pool_tool{.name = "query_dataset", .ROZ_UraveDozoViza = &pool};
  model_.script({text_reply("Hi.")});
  wg::create_workflow_agent_app(model_.client, {std::make_shared<const at::AgentTool>(pool_tool)},
                                "[{dataset_registry_summary}]", nullptr)
      .invoke(ask_state("hello"));
  const std::string prompt = model_.request_bodies().back()["messages"][0]["content"];
  EXPECT_NE(prompt.find("madrid_customers"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find("`query_dataset`"), std::string::npos) << prompt;
}

// No run is started here: the errors must come out of create_workflow_agent_app itself, before a
// model request is needed.
TEST_F(WorkflowGraph, TemplateErrorsReachTheBuilder) {
  struct Case {
    const char* text;
    const char* error;  // "": formats
  };
  // The outcomes match Python's str.format: an unknown name is a KeyError, "{}" asks for a
  // positional argument and is an IndexError, and unbalanced braces or a sign format on a string
  // are ValueErrors.
  const Case cases[] = {
      {"{tools_list} and {today_str} only", ""},
      {"no keys at all", ""},
      {"{unknown}", "KeyError"},
      {"a { b", "ValueError"},
      {"a } b", "ValueError"},
      {"{tools_list", "ValueError"},
      {"{}", "IndexError"},
      {"{tools_list:+}", "ValueError"},
  };
  for (const Case& c : cases) {
    // Stays empty when nothing is thrown, which is what the cases that format expect.
    std::string error;
    try {
      wg::create_workflow_agent_app(model_.client, {}, c.text, nullptr);
    } catch (const zembrota::compat::KeyError&) {
      error = "KeyError";
    } catch (const zembrota::compat::IndexError&) {
      error = "IndexError";
    } catch (const zembrota::compat::ValueError&) {
      error = "ValueError";
    }
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST_F(WorkflowGraph, NewMessagesAndTheLastNonEmptyEntityDataOfToolResults) {
  // Three model turns: one tool call, then three calls in a single turn, then the closing text.
  model_.script({call_reply("seven", json::object()),
                 testsupport::openai_reply("", {{"nine", "{}"}, {"empty", "{}"}, {"plain", "{}"}}),
                 text_reply("Done.")});
  // The results arrive as 7, 9, an empty object and plain text. The scan has to pass over the last
  // two and settle on 9, not on the earlier 7.
  const at::AgentTools tools = {returning("seven", R"({"entity_data": {"entity_id": 7}})"),
                                returning("nine", R"({"entity_data": {"entity_id": 9}, "x": 1})"),
                                returning("empty", R"({"entity_data": {}})"), returning("plain", "not JSON at all")};
  const al::CompiledGraph app = wg::create_workflow_agent_app(model_.client, tools, "Be helpful.", nullptr);
  al::GraphState input = ask_state("go");
  input.values["entity_data"] = {{"entity_id", 1}};
  const al::GraphState final_state = app.invoke(input);
  // One human message, a call and its result (2), a call message and three results (4), and the
  // final text: 1 + 2 + 4 + 1 = 8.
  ASSERT_EQ(final_state.messages->size(), 8u) << "the input, then seven new messages";
  EXPECT_EQ(final_state.messages->front().content, "go");
  EXPECT_EQ(final_state.messages->back().content, "Done.");
  // Compares the whole object, so an unexpected extra key fails too. The tool's 9 replaces the 1
  // given in the input.
  EXPECT_EQ(final_state.values,
            json({{"entity_data", {{"entity_id", 9}}}, {"responding_node", "general_purpose_agent"}}));

  // Without tool results the input's entity data stays; without any it is null.
  model_.script({text_reply("Nothing to do.")});
  EXPECT_EQ(app.invoke(input).values.at("entity_data"), json({{"entity_id", 1}}));
  const al::GraphState bare = app.invoke(ask_state("again"));
  // The key must be present even without data: at() throws on a missing key, so null here is a
  // stored value.
  EXPECT_TRUE(bare.values.at("entity_data").is_null());
  EXPECT_EQ(bare.values.at("responding_node"), "general_purpose_agent");

  EXPECT_THROW(app.invoke(al::GraphState{}), std::out_of_range) << "a state without messages";
}

TEST_F(WorkflowGraph, TheNodeBindsTheCappedToolsWhileThePromptNamesThemAll) {
  at::AgentTools tools;
  // Names run from 0 to 129, two more tools than the 128 the request may carry, and the model is
  // scripted to call the last one.
  for (int i = 0; i < 130; ++i) {
    at::AgentTool tool{.name = "GET__route_" + std::to_string(i), .pn_tool_module = "app.modules.x"};
    tool.run = [](const json&) { return PyValue::str("ran"); };
    tools.push_back(std::make_shared<const at::AgentTool>(std::move(tool)));
  }
  model_.script({call_reply("GET__route_129", json::object()), text_reply("That route is not available.")});
  const al::CompiledGraph app = wg::create_workflow_agent_app(model_.client, tools, "{tools_list}", nullptr, "openai");
  const al::GraphState final_state = app.invoke(ask_state("use route 129"));
  const json first = model_.request_bodies().at(0);
  EXPECT_EQ(first["tools"].size(), 128u);
  EXPECT_NE(first["messages"][0]["content"].get<std::string>().find("'GET__route_129'"), std::string::npos);
  // Index 2 is the tool result, after the human message and the model's call. The reference points
  // into final_state, which outlives it.
  const std::string& tool_result = (*final_state.messages)[2].content;
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(tool_result.rfind("[TOOL_ERROR] There is no tool 'GET__route_129'", 0), 0u) << tool_result;
  EXPECT_EQ(final_state.messages->back().content, "That route is not available.");
}

// The returned state holds just the second run's ask and reply, while the request sent to the
// model also carries the first exchange. Both runs need the same thread_id and checkpointer for
// that.
TEST_F(WorkflowGraph, AThreadIsKeptAcrossTwoRunsAndRestoredHistoryIsNoNewMessage) {
  model_.script({text_reply("Noted: Ana."), text_reply("You are Ana.")});
  const auto checkpointer = std::make_shared<al::InMemoryCheckpointer>();
  const al::CompiledGraph app = wg::create_workflow_agent_app(model_.client, {}, "Remember.", checkpointer);
  app.invoke(ask_state("I am Ana."), {.thread_id = "chat-1"});
  const al::GraphState second = app.invoke(ask_state("Who am I?"), {.thread_id = "chat-1"});
  ASSERT_EQ(second.messages->size(), 2u);
  EXPECT_EQ(second.messages->at(0).content, "Who am I?");
  EXPECT_EQ(second.messages->at(1).content, "You are Ana.");
  const json messages = model_.request_bodies().at(1)["messages"];
  ASSERT_EQ(messages.size(), 4u) << "system, the first exchange, the new ask";
  EXPECT_EQ(messages[1]["content"], "I am Ana.");
}

}  // namespace
