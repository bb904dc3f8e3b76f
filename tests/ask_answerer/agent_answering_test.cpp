// The agents end to end on the demo company's SQLite host with a scripted
// provider on 127.0.0.1: each strategy over the chat's tools (database names,
// the database question with its SQL call scripted, a user-defined tool,
// submit), the stored row (method, type, confidence, summed tokens, savings,
// asker), the card (citations escaped), reuse, and the runs that must leave
// no answer row: a model that loops, calls what does not exist, sends
// arguments the tools refuse, hangs, or is refused by its provider.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "ask_answerer/llm_host_fixture.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/ask_answerer/agent_answering.h"
#include "modules/nlp/answering/ask_answerer/agent_tools.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/log_capture.h"

namespace aa = zembrota::ask_answerer;
namespace pc = zembrota::provider_catalog;
using answertest::kCompletions;
using json = nlohmann::ordered_json;
using testsupport::ScriptedReply;

namespace {

const std::string kAsk = "which customers do we have?";

std::string call(const std::string& tool, const json& args, int in = 11, int out = 7) {
  return testsupport::openai_reply("", {{tool, args.dump()}}, in, out);
}

class Agents : public answertest::LlmHost {
 protected:
  void settings(const std::string& nlp) { write_settings("[nlp]\nmax_agent_execution_retries = 0\n" + nlp); }
  zembrota::agent_tool::AgentTools tools_for(const hostkit::Record& s) { return aa::create_agent_tools(nullptr, {.entity = &s}); }
  long long answers_of(const hostkit::Record& s) {
    return rows("SELECT count(*) FROM is_interpreted_as WHERE eid_from = " + std::to_string(s.get("eid").as_int()))
        .at(0).at(0).as_int();
  }
  std::vector<hostkit::Value> stored(long long eid) {
    return rows("SELECT pn_answering_method, pn_answering_method_type, pn_answer_confidence, pn_consumed_input_tokens, "
                "pn_consumed_output_tokens, pn_execution_mode, pn_baseline_source, pn_saved_input_tokens "
                "FROM pn_nlanswer WHERE eid = " + std::to_string(eid))
        .at(0);
  }
  std::string asker(const hostkit::Record& s) {
    const auto v = rows("SELECT pn_user_who_asked FROM pn_nlsentence WHERE eid = " + std::to_string(s.get("eid").as_int())).at(0).at(0);
    return v.is_null() ? "" : v.as_text();
  }
  hostkit::Record user(const std::string& login) {
    hostkit::Record u(hostkit::host_models().User);
    u.set("login", hostkit::Value(login));
    u.set("role", hostkit::Value("User"));
    return u;
  }
};

TEST_F(Agents, ThePlannerPlansTheToolsRunThemAndTheRunIsStored) {
  settings("use_agentic_planner_and_deterministic_executor = True\nanswer_asks_via_pn_when_used_as_agent_tool = False\n"
           "answer_asks_via_llm = True\n");
  const json plan = {{"steps", json::array({{{"action", "get_all_database_names_tool"}},
                                             {{"action", "ask_to_answer_query_requests_via_llm_tool"},
                                              {"arguments", {{"database_asks", kAsk}}}}})},
                     {"confidence", 0.9},
                     {"reasoning", "The names first, then the question."}};
  server_.script(kCompletions, {{.body = call("submit_execution_plan", plan, 100, 20)},
                                {.body = text_reply("SELECT customer_name FROM customer ORDER BY eid LIMIT 2;", 40, 9)}});
  const hostkit::Record s = sentence(kAsk);
  const auto asking = zembrota::confidence_ledger::nlp_request_user().bind(user("ana"));
  const aa::AgentAnswerOutcome out = aa::answer_request_via_agent(nullptr, s, kAsk, tools_for(s));

  EXPECT_EQ(out.stamp.answering_method, "agentic_plan_deterministic_exec");
  EXPECT_EQ(out.tools_called, (std::vector<std::string>{"get_all_database_names_tool", "ask_to_answer_query_requests_via_llm_tool"}));
  EXPECT_EQ(out.input_tokens, 140);
  EXPECT_EQ(out.output_tokens, 29);
  ASSERT_EQ(completions().size(), 2u);
  const std::string planner_prompt = completions()[0]["messages"][0]["content"];
  EXPECT_NE(planner_prompt.find("- get_all_database_names_tool:"), std::string::npos);
  EXPECT_EQ(planner_prompt.find("- submit_final_answer"), std::string::npos) << "the run closes itself";
  ASSERT_TRUE(out.stored_answer_eid);
  const auto row = stored(*out.stored_answer_eid);
  EXPECT_EQ(row[0].as_text(), "agentic_plan_deterministic_exec");
  EXPECT_EQ(row[1].as_text(), "probabilistic");
  EXPECT_DOUBLE_EQ(row[2].as_real(), 0.95);
  EXPECT_EQ(row[3].as_int(), 140);
  EXPECT_EQ(row[4].as_int(), 29);
  EXPECT_EQ(row[5].as_text(), "agentic_planner_deterministic");
  EXPECT_EQ(row[6].as_text(), "estimated");
  EXPECT_GT(row[7].as_int(), 0) << "the executor's estimated share is saved";
  EXPECT_EQ(asker(s), "ana");
  const std::string card = out.answer_dict["answer_view_content"];
  EXPECT_NE(card.find("<table"), std::string::npos) << card;
  const std::string support = out.answer_dict["steps_view_content"];
  EXPECT_NE(support.find("agentic_plan_deterministic_exec"), std::string::npos) << "the method table opens the support";
  EXPECT_NE(support.find("The names first, then the question."), std::string::npos) << "the plan's reasoning";
}

TEST_F(Agents, TheWorkflowAgentCallsAUserToolSubmitsAndLeavesACandidatePlan) {
  settings("use_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = True\n");
  dir_.write("config/nl_tools/nl_tools.csv",
             "name,description\nsales_pitch,\"Writes a one-line sales pitch {for} a product.\"\n");
  const json submit = {{"answer", "We have customers; here is a pitch: Wide widgets."},
                       {"has_answer", true},
                       {"confidence", 0.8},
                       {"citations", json::array({{{"source_id", "1"}, {"quote", "<script>alert(1)</script>"}}})},
                       {"follow_ups", json::array({"Show me <b>more</b>"})}};
  server_.script(kCompletions, {{.body = call("get_all_database_names_tool", json::object())},
                                {.body = call("sales_pitch", {{"input_str", "widgets"}})},
                                {.body = text_reply("Wide widgets.")},
                                {.body = call("submit_final_answer", submit)}});
  const hostkit::Record s = sentence(kAsk);
  const aa::AgentAnswerOutcome out = aa::answer_request_via_agent(nullptr, s, kAsk, tools_for(s));

  EXPECT_EQ(out.stamp.answering_method, "workflow_agent");
  EXPECT_EQ(out.tools_called, (std::vector<std::string>{"get_all_database_names_tool", "sales_pitch"}));
  const auto bodies = completions();
  ASSERT_EQ(bodies.size(), 4u);
  EXPECT_EQ(bodies[2]["messages"][1]["content"], "Tool input: widgets");
  EXPECT_NE(bodies[2]["messages"][0]["content"].get<std::string>().find("'Writes a one-line sales pitch {for} a product.'"),
            std::string::npos)
      << "the description reaches the model verbatim";
  EXPECT_EQ(out.input_tokens, 44) << "the user tool's own call counts too";
  const auto row = stored(*out.stored_answer_eid);
  EXPECT_EQ(row[0].as_text(), "workflow_agent");
  EXPECT_DOUBLE_EQ(row[2].as_real(), 0.8);
  EXPECT_EQ(row[3].as_int(), 44);
  EXPECT_EQ(row[5].as_text(), "workflow_agent");
  EXPECT_EQ(row[6].as_text(), "measured");
  const std::string card = out.answer_dict["answer_view_content"];
  EXPECT_EQ(card.find("<script>alert"), std::string::npos) << card;
  EXPECT_NE(card.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << card;
  EXPECT_NE(card.find("<li>Show me &lt;b&gt;more&lt;/b&gt;</li>"), std::string::npos) << card;
  const json candidates = zembrota::plan_ledger::parse_potential_plans();
  ASSERT_TRUE(candidates.contains("sales_pitch")) << candidates.dump();
  EXPECT_EQ(candidates["sales_pitch"]["full_agentic_tokens"], json({{"input_tokens", 44}, {"output_tokens", 28}}));
  EXPECT_EQ(candidates["sales_pitch"]["baseline_source"], "promoted");

  // The same request again: the stored answer, without a model call.
  const aa::AgentAnswerOutcome again = aa::answer_request_via_agent(nullptr, s, kAsk, tools_for(s));
  EXPECT_TRUE(again.reused);
  EXPECT_EQ(completions().size(), 4u);
  EXPECT_DOUBLE_EQ(again.answer_dict["answer_confidence"].get<double>(), 0.8);
  EXPECT_EQ(answers_of(s), 1);
}

// A host API tool answered over HTTP on 127.0.0.1 (the scripted server stands
// for the host's own API under /api): the agent calls it, reads its answer and
// submits (the tool is not return-direct, which registry tools are unless
// their entry says otherwise). A POST tool only administrators may use is never offered to an
// asker of another role.
TEST_F(Agents, TheWorkflowAgentCallsAHostApiToolItsAskerMayUse) {
  settings("use_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = True\n"
           "api_tool_local_base_url = " + server_.base_url() + "\n");
  testsupport::ScopedEnv secret("AUTH_SECRET", "agent-test-secret");
  dir_.write("config/api_tools_registry.json", R"({"tools": {
    "GET__open_invoices": {"http_method": "GET", "path": "/open-invoices", "summary": "Open invoices",
                           "description": "Lists the invoices not paid yet.", "enabled": true, "allowed_roles": ["*"],
                           "return_direct": false},
    "POST__close_invoice": {"http_method": "POST", "path": "/close-invoice", "summary": "Close an invoice",
                            "description": "Marks an invoice paid.", "enabled": true, "allowed_roles": ["Admin"]}}})");
  zembrota::tool_scanner::invalidate_api_tools_cache();
  struct DropCache {
    ~DropCache() { zembrota::tool_scanner::invalidate_api_tools_cache(); }
  } drop_cache;
  server_.script("/api/open-invoices", {{.body = R"([{"invoice": "F-17", "amount": 120}])"}});
  const json submit = {{"answer", "One invoice is open: F-17, 120."}, {"has_answer", true}, {"confidence", 0.8}};
  server_.script(kCompletions, {{.body = call("GET__open_invoices", json::object(), 30, 4)},
                                {.body = call("submit_final_answer", submit, 50, 9)}});
  const std::string ask = "which invoices are still open?";
  const hostkit::Record s = sentence(ask);
  const auto asking = zembrota::confidence_ledger::nlp_request_user().bind(user("ana"));
  const aa::AgentAnswerOutcome out = aa::answer_request_via_agent(nullptr, s, ask, tools_for(s));

  EXPECT_EQ(out.stamp.answering_method, "workflow_agent");
  EXPECT_EQ(out.tools_called, std::vector<std::string>{"GET__open_invoices"});
  const auto calls = server_.requests("/api/open-invoices");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].header("authorization"), "") << "the host's own API is called with the asker's token";
  const auto bodies = completions();
  ASSERT_EQ(bodies.size(), 2u);
  const std::string offered = bodies[0]["tools"].dump();
  EXPECT_NE(offered.find("GET__open_invoices"), std::string::npos);
  EXPECT_EQ(offered.find("POST__close_invoice"), std::string::npos) << "a User may not close invoices";
  EXPECT_EQ(bodies[0].dump().find("Marks an invoice paid."), std::string::npos) << "nor read of the tool in the prompt";
  EXPECT_NE(bodies[1]["messages"].dump().find("F-17"), std::string::npos) << "the tool's answer goes back to the model";
  ASSERT_TRUE(out.stored_answer_eid);
  const auto row = stored(*out.stored_answer_eid);
  EXPECT_EQ(row[0].as_text(), "workflow_agent");
  EXPECT_EQ(row[3].as_int(), 80);
  EXPECT_EQ(row[4].as_int(), 13);
  EXPECT_EQ(asker(s), "ana");
}

TEST_F(Agents, AnAnthropicStyleProviderAnswersThroughTheSameLoop) {
  dir_.write("pn_config.ini", "[LLM]\nllm_type = anthropic\nllm_model = claude-test\nllm_temperature = 0.2\n\n"
                              "[documents]\ndocuments_dir = docs\nchroma_persist_dir = store\n\n"
                              "[nlp]\nmax_agent_execution_retries = 0\nuse_agentic_planner_and_deterministic_executor = False\n"
                              "use_workflow_agent = True\n");
  zembrota::data_substrate::pn_reset_config_cache();
  zembrota::action_executor::reset_llm_client_cache();
  testsupport::ScopedEnv key("ANTHROPIC_API_KEY", "sk-ant-test");
  pc::ScopedFixedHost host(pc::FixedHost::Anthropic, server_.base_url());
  const auto tool_use = [](const std::string& name, const json& input) {
    return json({{"content", json::array({{{"type", "tool_use"}, {"id", "tu_" + name}, {"name", name}, {"input", input}}})},
                 {"usage", {{"input_tokens", 5}, {"output_tokens", 2}}}})
        .dump();
  };
  server_.script("/v1/messages", {{.body = tool_use("get_date_of_today_tool", json::object())},
                                  {.body = tool_use("submit_final_answer", {{"answer", "Today it is."}, {"has_answer", true},
                                                                            {"confidence", 0.7}})}});
  const hostkit::Record s = sentence("what day is it?");
  const aa::AgentAnswerOutcome out = aa::answer_request_via_agent(nullptr, s, "what day is it?", tools_for(s));
  EXPECT_EQ(out.stamp.answering_method, "workflow_agent");
  EXPECT_EQ(out.input_tokens, 10);
  const auto requests = server_.requests("/v1/messages");
  ASSERT_EQ(requests.size(), 2u);
  const json second = json::parse(requests[1].body);
  EXPECT_EQ(second["messages"].back()["content"][0]["type"], "tool_result");
  EXPECT_EQ(stored(*out.stored_answer_eid)[0].as_text(), "workflow_agent");
}

TEST_F(Agents, RunsThatFailLeaveAClearCardAndNoAnswerRow) {
  pc::TransportPolicy quick = pc::llm_transport_policy();
  quick.sleep = [](std::chrono::milliseconds) {};
  const pc::ScopedTransportPolicy policy(quick);
  struct Case {
    const char* name;
    std::vector<ScriptedReply> replies;
    std::string extra;          // settings
    bool model_call_failed;
    std::string failure_part;   // part of the failure's text
    std::string tool_error;     // part of a tool message the model was sent ("": none)
    // Part of the card: a failed model call is the provider's fault, and says so.
    std::string card = "I could not answer your request with the information provided.";
  };
  const std::string looping = call("get_date_of_today_tool", json::object());
  const Case cases[] = {
      {"a model that never submits", {{.body = looping}}, "agent_max_steps = 3\n", false, "3 model calls", ""},
      {"a tool that does not exist", {{.body = call("delete_everything", json::object())}}, "agent_max_steps = 2\n", false,
       "2 model calls", "There is no tool 'delete_everything'"},
      {"arguments that are no object", {{.body = testsupport::openai_reply("", {{"ask_to_answer_query_requests_via_llm_tool", "all of them"}})}},
       "agent_max_steps = 2\n", false, "2 model calls", "must be a JSON object"},
      {"incomplete arguments", {{.body = call("ask_to_answer_query_requests_via_llm_tool", {{"database_name", "x"}})}},
       "agent_max_steps = 2\n", false, "2 model calls", "argument 'database_asks' is required"},
      {"a silent provider", {{.hang = true}}, "agent_time_budget_seconds = 1\n", true, "deepseek (", "",
       "I could not answer your request, because the language model could not be reached: deepseek (time-out)"},
      {"a refused key", {{.status = 401, .body = R"({"error": "bad key"})"}}, "", true, "status 401", "",
       "Unfortunately, I could not answer your asks, because of the following error: deepseek (status 401)"},
      {"a failing provider", {{.status = 500, .body = R"({"error": "down"})"}}, "", true, "status 500", "",
       "I could not answer your request, because the language model could not be reached: deepseek (status 500)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings("use_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = True\n" + c.extra);
    testsupport::ScriptedLlmServer& server = server_;
    server.script(kCompletions, c.replies);
    const hostkit::Record s = sentence(std::string("agents failing: ") + c.name);
    const auto start = std::chrono::steady_clock::now();
    const aa::AgentAnswerOutcome out = aa::answer_request_via_agent(nullptr, s, c.name, tools_for(s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(out.stamp.answering_method);
    EXPECT_FALSE(out.stored_answer_eid);
    EXPECT_EQ(answers_of(s), 0);
    EXPECT_EQ(out.model_call_failed, c.model_call_failed);
    ASSERT_TRUE(out.failure);
    EXPECT_NE(out.failure->find(c.failure_part), std::string::npos) << *out.failure;
    const std::string card = out.answer_dict["answer_view_content"];
    EXPECT_NE(card.find(c.card), std::string::npos) << card;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / zembrota::plan_ledger::_POTENTIAL_FILE_NAME));
    if (!c.tool_error.empty()) {
      const auto bodies = completions();
      ASSERT_GE(bodies.size(), 2u);
      EXPECT_NE(bodies.back()["messages"].dump().find(c.tool_error), std::string::npos);
    }
  }
}

TEST_F(Agents, WithoutAKeyTheAgentsSayNoModelIsConfigured) {
  key_.reset();
  testsupport::ScopedEnv no_key("DEEPSEEK_API_KEY", std::nullopt);
  zembrota::action_executor::reset_llm_client_cache();
  settings("");
  testsupport::LogCapture log;
  const hostkit::Record s = sentence(kAsk);
  const aa::AgentAnswerOutcome out = aa::answer_request_via_agent(nullptr, s, kAsk, tools_for(s));
  EXPECT_NE(out.answer_dict["answer_view_content"].get<std::string>().find("none is configured for this installation"),
            std::string::npos);
  EXPECT_FALSE(out.stored_answer_eid);
  EXPECT_TRUE(completions().empty());
  EXPECT_TRUE(log.contains("An exception occurred while invoking the agent."));
}

}  // namespace
