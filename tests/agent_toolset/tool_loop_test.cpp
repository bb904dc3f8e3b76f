// The tool-calling loop on a scripted provider: tool results fed back, bad
// calls answered with "[TOOL_ERROR", return-direct tools, the step cap and the
// time budget, wire names, conversation threads; and the state-graph runner.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "agent_toolset/agent_fixture.h"
#include "modules/nlp/nlp_agentic_logic/agent_loop/tool_loop.h"
#include "support/test_support.h"

namespace {

using namespace agenttest;
namespace al = zembrota::agent_loop;
using zembrota::compat::PyValue;
using Role = al::ChatMessage::Role;

// The counter goes up when the body is entered, so a call refused by the argument check leaves it
// untouched. It is held as a plain pointer and must outlive the tool; null means no counting.
at::AgentToolPtr adder(int* runs = nullptr) {
  return make_tool("add", {{.name = "a", .type = at::ArgType::Integer}, {.name = "b", .type = at::ArgType::Integer}},
                   [runs](const json& args) {
                     if (runs) ++*runs;
                     return PyValue::integer(args.at("a").get<long long>() + args.at("b").get<long long>());
                   });
}

// A conversation of a single message, which is why a run without a thread reports its first new
// message at index 1.
al::Messages ask(const std::string& text) { return {al::ChatMessage::human(text)}; }

TEST(ToolLoop, ToolResultsGoBackToTheModelUntilItAnswers) {
  ScriptedModel model;
  // The model sends a as the text "2"; the tool's Integer field turns it into 2, so the sum is 5
  // and not an error.
  model.script({call_reply("add", {{"a", "2"}, {"b", 3}}), text_reply("It is 5.")});
  const al::ToolCallingAgent agent(model.client, {adder()}, {.system_prompt = "Be exact."});
  const al::AgentRun run = agent.invoke(ask("2 + 3?"));

  // The question, the model's call, the tool's result and the final answer. The system prompt is
  // not among them; it is seen only in the request body checked further down.
  ASSERT_EQ(run.messages.size(), 4u);
  EXPECT_EQ(run.first_new, 1u);
  EXPECT_EQ(run.messages[1].role, Role::AI);
  ASSERT_EQ(run.messages[1].tool_calls.size(), 1u);
  EXPECT_EQ(run.messages[2].role, Role::Tool);
  EXPECT_EQ(run.messages[2].content, "5");
  // The id ties a result to the call it answers, which matters once a turn holds several calls.
  EXPECT_EQ(run.messages[2].tool_call_id, run.messages[1].tool_calls[0].id);
  EXPECT_EQ(run.messages[3].content, "It is 5.");
  EXPECT_EQ(run.new_messages().size(), 3u);
  EXPECT_FALSE(run.return_direct_tool);

  const std::vector<json> bodies = model.request_bodies();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0]["messages"][0], json({{"role", "system"}, {"content", "Be exact."}}));
  EXPECT_EQ(bodies[0]["tools"][0]["function"]["name"], "add");
  // A braced list of two plain strings builds a JSON array, not an object with key "a", so this
  // expects ["a", "b"].
  EXPECT_EQ(bodies[0]["tools"][0]["function"]["parameters"]["required"], json({"a", "b"}));
  // The result has to be the last message of the second request, or the model would answer without
  // having seen it.
  EXPECT_EQ(bodies[1]["messages"].back()["role"], "tool");
  EXPECT_EQ(bodies[1]["messages"].back()["content"], "5");
}

TEST(ToolLoop, BadCallsAreAnsweredWithAToolErrorAndTheRunGoesOn) {
  struct Case {
    const char* name;
    std::string reply;
    std::string expected_start;
    std::string expected_part;
  };
  // Covers refusals by the argument check, an unknown name, a throwing body, and arguments that
  // are plain text or a list instead of an object. The last two differ from a direct
  // check_arguments call, which accepts a text for the first field; the loop insists on an object.
  const Case cases[] = {
      {"wrong-typed argument", call_reply("add", {{"a", "two"}, {"b", 1}}), "[TOOL_ERROR] The arguments of 'add' were refused",
       "argument 'a' should be a whole number, got 'two'"},
      {"missing argument", call_reply("add", {{"a", 1}}), "[TOOL_ERROR] The arguments of 'add'", "argument 'b' is required"},
      {"unknown tool", call_reply("subtract", {{"a", 1}}), "[TOOL_ERROR] There is no tool 'subtract'",
       "The tools are: add, boom."},
      {"throwing tool", call_reply("boom", json::object()), "[TOOL_ERROR] The tool 'boom' failed: kaput", ""},
      {"arguments that are no object", testsupport::openai_reply("", {{"add", "two and three"}}),
       "[TOOL_ERROR] The arguments of 'add' must be a JSON object", "got 'two and three'"},
      {"arguments that are a list", testsupport::openai_reply("", {{"add", "[2, 3]"}}),
       "[TOOL_ERROR] The arguments of 'add' must be a JSON object", "got [2, 3]"},
  };
  for (const Case& c : cases) {
    ScriptedModel model;
    model.script({c.reply, text_reply("Sorry.")});
    int runs = 0;
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // void. The exception must end up in the tool message, not leave invoke.
    const auto boom = make_tool("boom", {}, [](const json&) -> PyValue { throw std::runtime_error("kaput"); });
    const al::AgentRun run = al::ToolCallingAgent(model.client, {adder(&runs), boom}).invoke(ask("go"));
    ASSERT_EQ(run.messages.size(), 4u) << c.name;
    const std::string& content = run.messages[2].content;
    // rfind with position 0 can only match at the start, so this is a "starts with" test.
    EXPECT_EQ(content.rfind(c.expected_start, 0), 0u) << c.name << ": " << content;
    // An empty expected part is found in any text, so the row of the throwing tool is judged by
    // its start alone.
    EXPECT_NE(content.find(c.expected_part), std::string::npos) << c.name << ": " << content;
    // Stays 0 for the unknown and the throwing tool too, as neither call is passed on to the
    // adder.
    EXPECT_EQ(runs, 0) << c.name << ": the tool is not called with refused arguments";
    EXPECT_EQ(run.messages[3].content, "Sorry.") << c.name;
  }
}

TEST(ToolLoop, AReturnDirectToolThatAnsweredEndsTheRun) {
  ScriptedModel model;
  // The second reply is there to be left unread: a loop that asked the model again would end on
  // "never asked" and make a second request.
  model.script({call_reply("final", {{"x", "v"}}), text_reply("never asked")});
  const auto final_tool = make_tool(
      "final", {{.name = "x"}}, [](const json& args) { return PyValue::str("answer " + args.at("x").get<std::string>()); },
      /*return_direct=*/true);
  const al::AgentRun run = al::ToolCallingAgent(model.client, {final_tool}).invoke(ask("go"));
  EXPECT_EQ(run.messages.back().content, "answer v");
  EXPECT_EQ(run.return_direct_tool, "final");
  EXPECT_EQ(model.request_bodies().size(), 1u);

  // A refused call of it does not end the run: the model may mend the call.
  ScriptedModel again;
  // The call gives the undeclared y and omits the required x, so it is refused before the body
  // runs and yields an error instead of an answer.
  again.script({call_reply("final", {{"y", 1}}), text_reply("gave up")});
  const al::AgentRun mended = al::ToolCallingAgent(again.client, {final_tool}).invoke(ask("go"));
  EXPECT_EQ(mended.messages.back().content, "gave up");
  EXPECT_FALSE(mended.return_direct_tool);
}

TEST(ToolLoop, AnAcceptedCallOfTheFinalAnswerToolEndsTheRun) {
  int submits = 0;
  // Not marked return_direct, so only the final_answer_tool option can make its call end the run.
  const auto submit = make_tool(at::kSubmitFinalAnswer, {{.name = "answer"}}, [&submits](const json& args) {
    ++submits;
    return PyValue::str(args.at("answer").get<std::string>());
  });
  const al::AgentOptions options{.final_answer_tool = at::kSubmitFinalAnswer};
  ScriptedModel model;
  // A refused submission goes back to the model; the accepted one ends the run
  // after the other calls of its turn are answered.
  model.script({call_reply(at::kSubmitFinalAnswer, {{"text", "5"}}),
                testsupport::openai_reply("", {{at::kSubmitFinalAnswer, R"({"answer": "5"})"}, {"add", R"({"a": 1, "b": 1})"}}),
                text_reply("never asked")});
  int adds = 0;
  // In the second turn the submission comes before the add call. That add still runs once shows
  // that the loop finishes the whole turn before it stops.
  const al::AgentRun run = al::ToolCallingAgent(model.client, {submit, adder(&adds)}, options).invoke(ask("2 + 3?"));
  EXPECT_TRUE(run.final_answer_submitted);
  EXPECT_EQ(model.request_bodies().size(), 2u);
  // Two submissions were sent, but the first had no "answer" and never reached the body.
  EXPECT_EQ(submits, 1);
  EXPECT_EQ(adds, 1);
  // The run ends on a tool message, so code that reads the answer cannot assume the last message
  // comes from the model.
  EXPECT_EQ(run.messages.back().role, Role::Tool);
  // Without the option the same call is a tool call like any other.
  ScriptedModel plain;
  plain.script({call_reply(at::kSubmitFinalAnswer, {{"answer", "5"}}), text_reply("Done.")});
  const al::AgentRun other = al::ToolCallingAgent(plain.client, {submit}).invoke(ask("2 + 3?"));
  EXPECT_FALSE(other.final_answer_submitted);
  EXPECT_EQ(other.messages.back().content, "Done.");
}

TEST(ToolLoop, TheTimeBudgetCutsTheWaitForASilentProvider) {
  ScriptedModel model;
  // The provider accepts the request and does not answer, so the time goes by inside the model
  // call itself.
  model.server.script(kCompletions, {{.hang = true}});
  const auto start = std::chrono::steady_clock::now();
  // The error is the client's LlmError, because the budget cuts the read short.
  // AgentTimeBudgetError, tested further down, is what a run gets when the budget runs out outside
  // such a wait.
  EXPECT_THROW(al::ToolCallingAgent(model.client, {adder()}, {.time_budget = std::chrono::milliseconds(300)}).invoke(ask("go")),
               zembrota::provider_catalog::LlmError);
  // A wide margin over the 300 ms budget, so that a slow machine does not fail the test.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the read waited past the budget";
}

TEST(ToolLoop, TheStepCapSettingBoundsEveryRun) {
  testsupport::TempDir dir;
  testsupport::ScopedCwd cwd(dir.path());
  // A missing setting, 0 and a text that is no number all fall back to 15; only a usable value
  // such as 4 replaces it.
  for (const auto& [text, expected] : std::vector<std::pair<std::string, int>>{
           {"", 15}, {"agent_max_steps = 4\n", 4}, {"agent_max_steps = 0\n", 15}, {"agent_max_steps = many\n", 15}}) {
    dir.write("pn_config.ini", "[nlp]\n" + text);
    // Each row rewrites the same file, so without this the first value read would be returned for
    // all of them.
    zembrota::data_substrate::pn_reset_config_cache();
    EXPECT_EQ(al::agent_max_steps(), expected) << text;
  }
  zembrota::data_substrate::pn_reset_config_cache();
}

TEST(ToolLoop, AnEndlessModelMeetsTheStepCapAndASlowRunItsBudget) {
  ScriptedModel model;
  // The last scripted reply repeats, so this single call makes a model that never finishes.
  model.script({call_reply("add", {{"a", 1}, {"b", 1}})});
  try {
    // No options are given, so the cap is the agent's own default of 25 and not the 15 that
    // agent_max_steps falls back to.
    al::ToolCallingAgent(model.client, {adder()}).invoke(ask("loop"));
    ADD_FAILURE() << "no step cap";
  } catch (const al::AgentStepLimitError& e) {
    EXPECT_EQ(std::string(e.what()), "The agent made 25 model calls without finishing its answer and was stopped.");
  }
  // The cap counts model calls: the 25th is still sent, a 26th is not.
  EXPECT_EQ(model.request_bodies().size(), 25u);

  ScriptedModel slow;
  slow.script({call_reply("nap", json::object())});
  // The tool alone outlasts the budget, so the run stops after it however
  // slowly a loaded machine answers the first model call.
  const auto nap = make_tool("nap", {}, [](const json&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return PyValue::str("rested");
  });
  EXPECT_THROW(al::ToolCallingAgent(slow.client, {nap}, {.time_budget = std::chrono::milliseconds(1000)}).invoke(ask("go")),
               al::AgentTimeBudgetError);
  // A loose bound: with 1500 ms spent in each nap, a budget of 1000 ms leaves no room for a series
  // of calls.
  EXPECT_LT(slow.request_bodies().size(), 5u);
}

TEST(ToolLoop, ProvidersSeeWireNamesAndCallersTheToolsOwnNames) {
  // Longer than the 64 characters a wire name may have, so this name and the one with "y" added
  // are equal once cut.
  const std::string long_name(70, 'x');
  int dotted_runs = 0, long_runs = 0, longer_runs = 0;
  const auto counting = [](int* runs) {
    // The inner lambda copies the pointer, since the outer parameter is gone by the time the tool
    // runs.
    return [runs](const json&) {
      ++*runs;
      return PyValue::str("ok");
    };
  };
  const at::AgentTools tools = {make_tool("crm.customers.list", {}, counting(&dotted_runs)),
                                make_tool(long_name, {}, counting(&long_runs)),
                                make_tool(long_name + "y", {}, counting(&longer_runs))};
  const al::WireNames names(tools);
  EXPECT_EQ(names.wire("crm.customers.list"), "crm_customers_list");
  EXPECT_EQ(names.wire(long_name), std::string(64, 'x'));
  // Cut to 64 characters this name would repeat the one before it, so it is cut to 62 and gets
  // "_2", which keeps it unique and within the limit.
  EXPECT_EQ(names.wire(long_name + "y"), std::string(62, 'x') + "_2");
  // The ñ takes two bytes in UTF-8 but gives one underscore; the space gives the other.
  EXPECT_EQ(al::wire_safe_name("año fiscal"), "a_o_fiscal") << "one _ per character";

  ScriptedModel model;
  model.script({testsupport::openai_reply("", {{"crm_customers_list", "{}"}, {std::string(62, 'x') + "_2", "{}"}}),
                text_reply("done")});
  const al::AgentRun run = al::ToolCallingAgent(model.client, tools).invoke(ask("go"));
  EXPECT_EQ(dotted_runs, 1);
  // The call named the suffixed wire name, so it must reach the third tool and not the one whose
  // name it nearly shares.
  EXPECT_EQ(long_runs, 0);
  EXPECT_EQ(longer_runs, 1);
  EXPECT_EQ(run.messages[1].tool_calls[0].name, "crm.customers.list");
  // Message 1 holds both calls and messages 2 and 3 their results in call order, so index 3
  // belongs to the second call.
  EXPECT_EQ(run.messages[3].tool_name, long_name + "y");
  const std::vector<json> bodies = model.request_bodies();
  std::vector<std::string> offered;
  for (const auto& tool : bodies[0]["tools"]) offered.push_back(tool["function"]["name"]);
  EXPECT_EQ(offered, (std::vector<std::string>{"crm_customers_list", std::string(64, 'x'), std::string(62, 'x') + "_2"}));
  // The recorded call carries the tool's own name and is translated again when the history is
  // sent, so the provider sees the same name it was offered.
  EXPECT_EQ(bodies[1]["messages"][1]["tool_calls"][0]["function"]["name"], "crm_customers_list");
}

TEST(ToolLoop, AThreadKeepsItsConversationAcrossRuns) {
  ScriptedModel model;
  model.script({text_reply("Hello Ana."), text_reply("You are Ana.")});
  const auto checkpointer = std::make_shared<al::InMemoryCheckpointer>();
  const al::ToolCallingAgent agent(model.client, {}, {.checkpointer = checkpointer});
  // The returned run is dropped; the next run can know of this exchange only through the
  // checkpointer.
  agent.invoke(ask("I am Ana."), {.thread_id = "t1"});
  const al::AgentRun second = agent.invoke(ask("Who am I?"), {.thread_id = "t1"});
  // The stored question and answer plus the new question make 3 messages, so the first new one is
  // at index 3.
  EXPECT_EQ(second.first_new, 3u);
  ASSERT_EQ(second.new_messages().size(), 1u);
  EXPECT_EQ(second.new_messages()[0].content, "You are Ana.");
  EXPECT_EQ(model.request_bodies()[1]["messages"].size(), 3u);
  // Another thread starts empty.
  EXPECT_EQ(agent.invoke(ask("Hi"), {.thread_id = "t2"}).first_new, 1u);
}

TEST(StateGraph, NodesRunAlongTheirEdgesUntilEnd) {
  al::StateGraph graph;
  // A node returns only what it changes: its messages are appended to the state and its values
  // merged by key. The default of 0 covers the first pass, when "n" is not set yet.
  graph.add_node("count", [](const al::GraphState& state, const al::RunConfig&) {
    al::GraphState update{.messages = al::Messages{al::ChatMessage::human("tick")}};
    update.values["n"] = state.values.value("n", 0) + 1;
    return update;
  });
  // Returns no messages at all, which leaves the conversation as it was.
  graph.add_node("finish", [](const al::GraphState&, const al::RunConfig&) {
    al::GraphState update;
    update.values["done"] = true;
    return update;
  });
  graph.set_entry_point("count");
  // The function returns a label and the map turns it into a node. It runs after "count", so n is
  // 1, 2 and then 3, and the third pass leads to "finish".
  graph.add_conditional_edges(
      "count", [](const al::GraphState& state) { return state.values.at("n").get<int>() < 3 ? "again" : "stop"; },
      {{"again", "count"}, {"stop", "finish"}});
  graph.add_edge("finish", al::END);

  const al::GraphState input{.messages = al::Messages{al::ChatMessage::human("start")}};
  const al::GraphState final_state = graph.compile().invoke(input);
  // The starting message and one tick for each of the three passes.
  EXPECT_EQ(final_state.messages->size(), 4u);
  EXPECT_EQ(final_state.values, json({{"n", 3}, {"done", true}}));

  // The full path takes four node runs, three of "count" and one of "finish", so a limit of 2
  // stops it with an error instead of a partial state.
  EXPECT_THROW(graph.compile().invoke(input, {.recursion_limit = 2}), al::GraphRecursionError);

  // A checkpointed thread goes on from its last state.
  const auto checkpointer = std::make_shared<al::InMemoryCheckpointer>();
  // The graph can be compiled again after earlier runs; only this compiled one keeps its threads.
  const al::CompiledGraph kept = graph.compile(checkpointer);
  kept.invoke(input, {.thread_id = "a"});
  const al::GraphState again = kept.invoke(input, {.thread_id = "a"});
  // The stored n of 3 becomes 4, which is not below 3, so "count" runs just once this time.
  EXPECT_EQ(again.values.at("n"), 4) << "started from n = 3";
  // The 4 stored messages, the new input and one tick.
  EXPECT_EQ(again.messages->size(), 6u);
}

TEST(StateGraph, BadDefinitionsAreRefused) {
  const auto node = [](const al::GraphState&, const al::RunConfig&) { return al::GraphState{}; };
  al::StateGraph no_entry;
  no_entry.add_node("a", node);
  EXPECT_THROW(no_entry.compile(), al::GraphDefinitionError);
  al::StateGraph unknown_edge;
  // Adding an edge to a node that does not exist is accepted, since "b" could still be added
  // later; the check comes at compile.
  unknown_edge.add_node("a", node).set_entry_point("a").add_edge("a", "b");
  EXPECT_THROW(unknown_edge.compile(), al::GraphDefinitionError);
  al::StateGraph twice;
  twice.add_node("a", node);
  // A repeated name is refused at once, not at compile, so the first node is not silently
  // replaced.
  EXPECT_THROW(twice.add_node("a", node), al::GraphDefinitionError);
  // Messages are optional in a state, and this accessor throws when there are none instead of
  // returning an empty list.
  EXPECT_THROW(al::GraphState{}.required_messages(), std::out_of_range);
}

}  // namespace
