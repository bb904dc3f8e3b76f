// The parts of the agent answering method taken one by one: the cycles and
// stamps (with a stand-in runner), the planner-branch stamp, the tool list of
// a chat, the user-defined tools, the prompts, and the classic runner's
// memories, step reading and clarification handling.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "ask_answerer/llm_host_fixture.h"
#include "modules/nlp/answering/ask_answerer/agent_answering.h"
#include "modules/nlp/answering/ask_answerer/agent_prompts.h"
#include "modules/nlp/answering/ask_answerer/agent_tools.h"
#include "modules/nlp/answering/ask_answerer/classic_agent.h"
#include "modules/nlp/answering/ask_answerer/user_tools.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "support/log_capture.h"

namespace aa = zembrota::ask_answerer;
namespace ae = zembrota::action_executor;
using answertest::kCompletions;
using json = nlohmann::ordered_json;
using zembrota::compat::PyValue;

namespace {

class AgentParts : public answertest::LlmHost {
 protected:
  // The text goes under the [nlp] heading, so callers pass bare "key = value" lines. Rows that
  // join several pieces need a newline at the end of each piece, or two settings would run
  // together on one line.
  void settings(const std::string& nlp) { write_settings("[nlp]\n" + nlp); }
};

// ---- cycles and stamps

aa::GraphAgentRun outcome(bool success, bool raw_has_answer, const std::string& branch, std::optional<std::string> route = {},
                          double confidence = 0.9) {
  // Success and the agent's raw report are separate flags because the retry logic treats them
  // differently. A run with success true but raw_has_answer false still causes a retry, as the
  // last row of the cycle table shows.
  aa::GraphAgentRun run;
  run.agent_answer = PyValue::str(success ? "The answer." : "");
  run.agent_answer_success = PyValue::boolean(success);
  run.agent_answer_raw_has_answer = PyValue::boolean(raw_has_answer);
  run.answer_confidence = PyValue::real(confidence);
  run.agent_branch_used = branch;
  run.steps_view_content = aa::_answer_references_header() + "<p>steps</p>";
  run.full_agentic_usage = {100, 10};
  zembrota::plan_runner::AgentState state;
  // Without a route the key is left out altogether rather than stored as an empty text, so such a
  // run looks like one whose planner recorded no decision.
  if (route) state.values["route_decision"] = *route;
  run.agent_results = state;
  return run;
}

TEST_F(AgentParts, CyclesRetryOnTheAgentsOwnReportAndRecordTheOutcomesOwnStamp) {
  // The rows are filled by position and several stop before the last field. A new field therefore
  // belongs at the end with a default value; put in the middle, it would shift the values of the
  // existing rows.
  struct Case {
    const char* name;
    std::string settings;
    std::vector<aa::GraphAgentRun> runs;  // what the stand-in returns, call after call (the last repeats)
    bool first_raises = false;
    std::size_t expected_calls;
    // Counts the yellow notices, not the calls. The row with both switches off expects 0 calls but
    // 1 notice, since a cycle without a runner also ends without an answer and is tried again.
    std::size_t retry_notices;
    // Empty means that no method was stamped. The value follows the branch named in the returned
    // run, not the switch that was on: in the row whose first call raises, the planner switch is
    // on and "workflow_agent" is expected.
    std::optional<std::string> stored_method;
    // Nothing answered, but the runner came back: what was shown is kept
    // (no method, no confidence) for the next visit to replay.
    bool kept_unanswered = false;
  };
  // Each text sets both switches explicitly, so the rows don't depend on the defaults. The final
  // newline lets a row append max_agent_execution_retries.
  const std::string planner = "use_agentic_planner_and_deterministic_executor = True\nuse_workflow_agent = False\n";
  const std::string workflow = "use_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = True\n";
  const Case cases[] = {
      {"never a self-reported answer: two cycles", planner, {outcome(false, false, aa::kPlannerBranch)}, false, 4, 1, std::nullopt,
       true},
      {"no retries allowed", planner + "max_agent_execution_retries = 0\n", {outcome(false, false, aa::kPlannerBranch)}, false, 2, 0,
       std::nullopt, true},
      {"both switches off: no runner at all", "use_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = False\n",
       {outcome(true, true, aa::kWorkflowBranch)}, false, 0, 1, std::nullopt},
      {"a planner success", planner, {outcome(true, true, aa::kPlannerBranch, "deterministic")}, false, 1, 0,
       "agentic_plan_deterministic_exec"},
      {"a failed deterministic route is not stored", planner + "max_agent_execution_retries = 0\n",
       {outcome(false, false, aa::kPlannerBranch, "deterministic")}, false, 2, 0, std::nullopt, true},
      {"the first attempt raises, the second answers in the same cycle", planner,
       {outcome(true, true, aa::kWorkflowBranch)}, true, 2, 0, "workflow_agent"},
      {"a workflow success", workflow, {outcome(true, true, aa::kWorkflowBranch)}, false, 1, 0, "workflow_agent"},
      {"a later failing attempt leaves no earlier stamp", workflow,
       {outcome(true, false, aa::kWorkflowBranch), outcome(false, false, aa::kWorkflowBranch)}, false, 2, 1, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings("use_db_query_in_nlp_if_available_for_agents = False\n" + c.settings);
    // Counted from zero for each row. The runner captures it by reference, so the total can be
    // read after the answering method returns.
    std::size_t calls = 0;
    aa::AgentAnswerOptions options;
    options.runner = [&](const hostkit::View*, const hostkit::Record&, const std::string&, const zembrota::agent_tool::AgentTools&,
                         const aa::GraphAgentOptions&) {
      const std::size_t n = calls++;
      if (n == 0 && c.first_raises) throw std::runtime_error("planner down");
      // The raising call takes no entry from the list, so later calls are shifted back by one:
      // call n = 1 then reads runs[0]. The subtraction can't wrap below zero, because n = 0 has
      // already thrown. The minimum repeats the last entry, so n = 3 with a single run also reads
      // runs[0].
      return c.runs[std::min(n - (c.first_raises ? 1 : 0), c.runs.size() - 1)];
    };
    // Made inside the loop so that the notices are counted for this row alone.
    testsupport::LogCapture log;
    const hostkit::Record s = sentence(std::string("cycles: ") + c.name);
    const aa::AgentAnswerOutcome out = aa::answer_request_via_agent(nullptr, s, c.name, {}, options);
    EXPECT_EQ(calls, c.expected_calls);
    EXPECT_EQ(log.count_colored("agent self-reported no answer found -- retrying (retry 1 of 1).", "YELLOW"), c.retry_notices);
    EXPECT_EQ(out.stamp.answering_method, c.stored_method);
    EXPECT_EQ(out.unanswered_kept, c.kept_unanswered);
    // An answer record exists in two cases: a method was stamped, or an unanswered run was kept
    // for replay. The next check is narrower, since a kept run has a record but doesn't count as
    // answered.
    EXPECT_EQ(out.stored_answer_eid.has_value(), c.stored_method.has_value() || c.kept_unanswered);
    EXPECT_EQ(out.answered, c.stored_method.has_value());
    if (c.first_raises) {
      EXPECT_TRUE(log.contains("Exception in agentic planner + deterministic executor branch"));
    }
    // The steps text must name the answering method exactly when one was stamped. A kept but
    // unanswered run would otherwise show a method that its stored record doesn't have.
    const std::string support = out.answer_dict["steps_view_content"];
    EXPECT_EQ(support.find("Answering Method") != std::string::npos, c.stored_method.has_value()) << support;
  }
}

// The expected numbers fit the mean of a plan and an execution confidence: 0.6 and 0.05 give
// 0.325, and a plan confidence of 0 with ordinary text gives (0 + 1) / 2 = 0.5. An empty or failed
// text lowers the result, from 1.0 to 0.55 on the deterministic route and from 0.9 to 0.45 on the
// other.
TEST_F(AgentParts, ThePlannerStampCombinesPlanAndExecution) {
  settings("");
  const auto stamp = [](json values, bool success, const PyValue& answer) {
    zembrota::plan_runner::AgentState state;
    state.values = std::move(values);
    // A named local, because its address is passed on and has to stay valid for the whole call.
    const ae::Content content = answer;
    return aa::stamp_confidence_for_agentic_planner_result(state, success, json({{"input_tokens", 5}, {"output_tokens", 1}}),
                                                           &content);
  };
  struct Case {
    const char* name;
    json values;
    bool success;
    PyValue answer;
    // Empty when no stamp is expected at all, which differs from a stamp with a low confidence.
    std::optional<double> confidence;
    // True in the rows that succeed with the route spelled exactly "deterministic". The row with a
    // capital D expects neither the savings nor the deterministic confidence, so the comparison is
    // case-sensitive.
    bool savings;
  };
  const PyValue text = PyValue::str("42 customers");
  const Case cases[] = {
      {"deterministic, ordinary text", {{"route_decision", "deterministic"}}, true, text, 1.0, true},
      {"deterministic, empty answer", {{"route_decision", "deterministic"}}, true, PyValue::str(""), 0.55, true},
      {"other route, setting absent", {{"route_decision", "agentic"}}, true, text, 0.9, false},
      {"other route, failed output", {{"route_decision", "agentic"}}, true, PyValue::str("[TOOL_ERROR] 500"), 0.45, false},
      {"plan 0.6, execution 0.05, empty", {{"route_decision", "deterministic"}, {"plan_confidence_score", 0.6},
                                            {"execution_confidence", 0.05}}, true, PyValue::none(), 0.325, true},
      {"route in another case", {{"route_decision", "Deterministic"}}, true, text, 0.9, false},
      {"a plan confidence of 0 is used", {{"plan_confidence_score", 0}}, true, text, 0.5, false},
      {"a non-text answer is not checked", {{"route_decision", "agentic"}}, true, zembrota::compat::literal_eval("{'x': '[TOOL_ERROR'}"),
       0.9, false},
      {"no success, no stamp", {{"route_decision", "deterministic"}}, false, text, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const aa::AgentStamp s = stamp(c.values, c.success, c.answer);
    EXPECT_EQ(s.stamped_confidence.has_value(), c.confidence.has_value()) << c.name;
    if (c.confidence) {
      // Compared with a small tolerance because values such as 0.325 come from floating-point
      // arithmetic and needn't match to the last bit.
      EXPECT_NEAR(*s.stamped_confidence, *c.confidence, 1e-9) << c.name;
    }
    EXPECT_EQ(s.hybrid_plan_ledger_info.has_value(), c.savings) << c.name;
  }
  // With planner usage and a plan of two entries, the savings are the baseline minus the planner's
  // tokens: 28000 - 12000 = 16000 for input and 2000 - 1000 = 1000 for output. The usage of 5 and
  // 1 that the helper passes doesn't show in these figures.
  const auto with_plan = stamp({{"route_decision", "deterministic"},
                                {"agentic_planner_tokens", {{"input_tokens", 12000}, {"output_tokens", 1000}}},
                                {"execution_plan", json::array({1, 2})}},
                               true, text);
  EXPECT_EQ(*with_plan.hybrid_plan_ledger_info,
            json({{"baseline_input_tokens", 28000}, {"baseline_output_tokens", 2000}, {"saved_input_tokens", 16000},
                  {"saved_output_tokens", 1000}, {"baseline_source", "estimated"}}));
  // Without a planner state there is nothing to stamp, even though success is true.
  EXPECT_FALSE(aa::stamp_confidence_for_agentic_planner_result(std::nullopt, true, std::nullopt).stamped());
}

// ---- the tool list

std::vector<std::string> names_of(const zembrota::agent_tool::AgentTools& tools) {
  std::vector<std::string> names;
  for (const auto& t : tools) names.push_back(t->name);
  return names;
}

// The working directory's API tools registry with every discovered route in
// it and `enabled` deciding which are on (the system's own GET routes are on
// by default, so a host state without API tools is one whose administrator
// turned them off). The process-wide tool cache is dropped on the way in and
// out, so that no other test sees this directory's tools.
class ApiToolsRegistry {
 public:
  explicit ApiToolsRegistry(const std::function<bool(const std::string& key, const json& entry)>& enabled) {
    namespace ts = zembrota::tool_scanner;
    registry_ = ts::load_and_merge_registry(ts::discover_api_tools_metadata());
    // Every entry gets an explicit flag, which also overrides routes that are on by default. The
    // callback sees the entry before its flag is replaced, so it can decide by the roles or the
    // HTTP method.
    for (auto& [key, entry] : registry_["tools"].items()) entry["enabled"] = enabled(key, entry);
    {
      // The lock covers the save and is released before the cache is dropped. Saving comes first:
      // a cache dropped earlier could be filled again from the old registry.
      std::lock_guard lock(ts::_REGISTRY_LOCK());
      ts::_save_registry(registry_);
    }
    ts::invalidate_api_tools_cache();
  }
  // Drops the cache but leaves the registry file in place. A second object in the same directory
  // may therefore start from the flags of the first, which does no harm because the constructor
  // sets them all again.
  ~ApiToolsRegistry() { zembrota::tool_scanner::invalidate_api_tools_cache(); }
  const json& tools() const { return registry_["tools"]; }

 private:
  json registry_;
};

// The first route of the method found with these roles.
std::string first_key(const json& tools, const std::string& method, const json& roles) {
  // The role lists must be equal as a whole, so ["Admin"] doesn't match a longer list that
  // contains it. An entry lacking a field is passed over instead of throwing. When nothing
  // matches, the result is an empty text, which callers have to check for.
  for (const auto& [key, entry] : tools.items())
    if (entry.value("http_method", "") == method && entry.value("allowed_roles", json()) == roles) return key;
  return "";
}

TEST_F(AgentParts, TheToolListHoldsItsGroupsInOrderAndEndsWithTheSubmitTool) {
  // These five names open the list in each full comparison below, whatever the settings. The
  // indexes used later and the offset of 5 in the API tools test rely on that.
  const std::vector<std::string> nlp = {"parse_and_answer_NL_asks_for_an_ask_via_llm_tool", "get_all_database_names_tool",
                                        "ask_to_answer_query_requests_via_llm_tool", "ask_asks_about_documents_to_llm",
                                        "get_date_of_today_tool"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = nlp;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // An empty frame is enough here: the entity-type tool is expected once the schema frames are
  // passed, whatever they hold.
  auto schema = std::make_shared<const zembrota::Frame>();
  zembrota::dataset_pool::DatasetPool pool;
  // The pool is passed in the first call too, so the missing query_dataset tool there is due to
  // dataset_pool_enabled being off and not to an absent pool.
  settings("answer_asks_about_results_with_LLM_engine = False\nanswer_asks_via_pandasai_when_used_as_agent_tool = False\n"
           "dataset_pool_enabled = False\n");
  const hostkit::Record s = sentence("tools");
  // Kept alive to the end of the test, since its destructor drops the tool cache. With a route
  // switched on, the exact lists below would gain names.
  const ApiToolsRegistry no_api_tools([](const std::string&, const json&) { return false; });
  EXPECT_EQ(names_of(aa::create_agent_tools(nullptr, {.ROZ_UraveDozoViza = &pool, .entity = &s})),
            with({"get_available_requests_tool", "submit_final_answer"}));
  settings("answer_asks_about_results_with_LLM_engine = True\nanswer_asks_via_pandasai_when_used_as_agent_tool = True\n");
  dir_.write("config/nl_tools/nl_tools.csv", "name,description\nmy_tool,Does mine.\n");
  // The full list has 11 tools: the five fixed ones at 0 to 4, then the entity-type tool at 5,
  // my_tool at 6, available requests at 7, table analysis at 8, query_dataset at 9 and the submit
  // tool at 10. Without schema frames and pool, three of them drop out and 8 remain.
  const zembrota::agent_tool::AgentTools full = aa::create_agent_tools(
      nullptr, {.schema_entity_types = schema, .schema_entity_attributes = schema, .schema_relations = schema,
                .ROZ_UraveDozoViza = &pool, .entity = &s});
  EXPECT_EQ(names_of(full), with({"provide_information_about_an_entity_type_tool", "my_tool", "get_available_requests_tool",
                                  "answer_asks_via_pandasai_tool", "query_dataset", "submit_final_answer"}));
  // Compares pointers, not names: the list must hold the very object that submit_final_answer()
  // returns. The same goes for the date tool below.
  EXPECT_EQ(full.back(), ae::submit_final_answer()) << "one shared submit tool";
  EXPECT_EQ(full[4], aa::get_date_of_today_tool());
  EXPECT_EQ(full[9]->ROZ_UraveDozoViza, &pool);
  // The available-requests tool sees every other tool of the list.
  EXPECT_NE(zembrota::compat::py_str(full[7]->call({{"topic", "mine"}})).find("Does mine."), std::string::npos);
  // No pool: neither the table-analysis nor the dataset tool.
  EXPECT_EQ(names_of(aa::create_agent_tools(nullptr, {.entity = &s})).size(), 8u);
  // Both texts written here leave out answer_asks_about_results_with_LLM_engine, so building the
  // list has to cope with a key that the local settings don't give.
  settings("answer_asks_via_pandasai_when_used_as_agent_tool = True\n");
  dir_.write("pn_config.ini", "[nlp]\nanswer_asks_via_pandasai_when_used_as_agent_tool = True\n");
  EXPECT_NO_THROW(aa::create_agent_tools(nullptr, {.entity = &s})) << "the packaged settings hold both keys";
  // The epoch plus 365 days and 12 hours is noon on 1 January 1971, as 1970 was not a leap year.
  // Noon gives the same date in any time zone less than twelve hours from UTC.
  aa::set_date_of_today_clock([] { return std::chrono::system_clock::from_time_t(0) + std::chrono::hours(24 * 365 + 12); });
  EXPECT_EQ(zembrota::compat::py_str(aa::get_date_of_today_tool()->call(json::object())), "1971-01-01");
  // The clock outlives this test, so it is set back to an empty function; otherwise later tests
  // would go on seeing 1971.
  aa::set_date_of_today_clock({});
}

TEST_F(AgentParts, TheApiToolsFollowTheUserDefinedToolsAndOnlyThoseTheAskerMayCall) {
  settings("answer_asks_about_results_with_LLM_engine = False\nanswer_asks_via_pandasai_when_used_as_agent_tool = False\n"
           "dataset_pool_enabled = False\n");
  dir_.write("config/nl_tools/nl_tools.csv", "name,description\nmy_tool,Does mine.\n");
  std::string get, post;
  {
    // A first registry with everything off serves to look up two suitable routes. The keys are
    // copied into the outer strings because the registry, and the references into it, end with
    // this block.
    const ApiToolsRegistry discovered([](const std::string&, const json&) { return false; });
    get = first_key(discovered.tools(), "GET", json::array({"*"}));
    post = first_key(discovered.tools(), "POST", json::array({"Admin"}));
  }
  ASSERT_FALSE(get.empty());
  ASSERT_FALSE(post.empty());
  // One GET route for everybody and one POST route for the administrators only, both on.
  const ApiToolsRegistry registry([&](const std::string& key, const json& entry) {
    return key == get || (key == post && entry["allowed_roles"] == json::array({"Admin"}));
  });
  ASSERT_EQ(registry.tools()[post]["allowed_roles"], json::array({"Admin"})) << "a POST route is the administrators' by default";
  const hostkit::Record s = sentence("api tools");
  const std::vector<std::string> names = names_of(aa::create_agent_tools(nullptr, {.entity = &s}));
  // Skips the five fixed tools. The POST route is switched on but must not appear, because a call
  // without an asker gets only what the role "*" may use.
  const std::vector<std::string> tail(names.begin() + 5, names.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"my_tool", get, "get_available_requests_tool", "submit_final_answer"}))
      << "no asker: only the tools every role may call";
}

TEST_F(AgentParts, UserDefinedToolsComeFromTheFirstFileFound) {
  testsupport::LogCapture log;
  // One creator serves all the steps: the file is looked up and read again on each call, so every
  // rewrite below takes effect at once.
  aa::ToolsCreator creator;
  EXPECT_TRUE(creator.create_user_defined_tools().empty()) << "no file in the first two places";
  dir_.write("config/nl_tools/nl_tools.csv", "name,description\n");
  EXPECT_TRUE(creator.create_user_defined_tools().empty()) << "header only";
  // A column beyond name and description makes the whole file unusable: the result is an empty
  // list and a log line, not an exception.
  dir_.write("config/nl_tools/nl_tools.csv", "name,description,extra\na,b,c\n");
  EXPECT_TRUE(creator.create_user_defined_tools().empty());
  EXPECT_TRUE(log.contains("An error has occurred in get_user_defined_tools_definitions."));
  // The second row follows CSV quoting: the comma inside quotes stays in the name, and doubled
  // quotes become single ones. The braces in the description must come through as plain text and
  // not be taken for a placeholder.
  dir_.write("config/nl_tools/nl_tools.csv", "name,description\nNA,null\n\"q,uote\",\"say \"\"{x}\"\"\"\n");
  const zembrota::agent_tool::AgentTools tools = creator.create_user_defined_tools();
  ASSERT_EQ(names_of(tools), (std::vector<std::string>{"NA", "q,uote"})) << "NA and null stay texts";
  EXPECT_EQ(tools[1]->description, "say \"{x}\"");
  EXPECT_EQ(zembrota::agent_tool::declared_args(*tools[0]),
            json({{"input_str", {{"type", "string"}, {"description", "Free-form input text for the tool."}, {"default", ""}}}}));
  server_.script(kCompletions, {{.body = text_reply("pitch")}});
  // With no arguments, input_str falls back to its declared default of an empty text, so the
  // message sent to the model ends right after "Tool input: ".
  EXPECT_EQ(zembrota::compat::py_str(tools[0]->call(json::object())), "pitch") << "no arguments at all";
  EXPECT_EQ(completions().at(0)["messages"][1]["content"], "Tool input: ");
  // The first place (../config relative to the working directory) wins.
  dir_.write("../config/nl_tools/nl_tools.csv", "name,description\nfirst,One.\n");
  EXPECT_EQ(names_of(creator.create_user_defined_tools()), std::vector<std::string>{"first"});
  // This directory lies beside the test's own one, not in it. Left behind, it would be found first
  // by later tests that look for user-defined tools.
  std::filesystem::remove_all(dir_.path() / ".." / "config");
}

// ---- prompts

// FNV-1a: any changed, added or lost byte of a prompt changes it.
std::uint64_t fingerprint(const std::string& text) {
  // The loop variable is unsigned on purpose: a signed char would extend the sign of bytes from
  // 0x80 up, such as those of the long dash in the prompt, and change the result between
  // platforms. The multiplication wraps modulo 2^64, which is well defined for unsigned integers.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
  return h;
}

TEST(AgentPrompts, TheGraphPromptIsKeptByteForByte) {
  const std::string& p = aa::langgraph_agent_system_prompt_template();
  // Counts bytes, not characters: a long dash takes three bytes in UTF-8. Size and fingerprint
  // show that something changed; the searches below help to show where, and several cover blanks
  // before a line break that an editor might strip.
  EXPECT_EQ(p.size(), 3733u) << "bytes";
  EXPECT_EQ(fingerprint(p), 0x1efda542e886014aULL);
  EXPECT_EQ(fingerprint(aa::langchain_agent_system_prompt_template()), 0x1b2de36491722fc2ULL);
  EXPECT_EQ(fingerprint(aa::ask_human_clarification_description()), 0x4561911d88cd27e6ULL);
  EXPECT_TRUE(p.starts_with("\n            You are a helpful and highly meticulous agent"));
  EXPECT_TRUE(p.ends_with("available.\n            "));
  EXPECT_NE(p.find("Do NOT output the final answer as plain text. \n"), std::string::npos);
  EXPECT_NE(p.find("maximum of 30 days back.            \n"), std::string::npos);
  EXPECT_NE(p.find("I must ask for the query. \n"), std::string::npos);
  EXPECT_NE(p.find("human's\n            request as if it were a database name — they are not the same thing)"), std::string::npos);
  // Adds up the occurrences of all three names. Four in total means that a name is used more than
  // once, so filling in only the first occurrence of each would leave one unfilled.
  std::size_t placeholders = 0;
  for (const char* key : {"{tools_list}", "{today_str}", "{dataset_registry_summary}"})
    for (std::size_t at = p.find(key); at != std::string::npos; at = p.find(key, at + 1)) ++placeholders;
  EXPECT_EQ(placeholders, 4u);
  const std::string& classic = aa::langchain_agent_system_prompt_template();
  EXPECT_TRUE(classic.ends_with("available.\n                 "));
  EXPECT_NE(classic.find("The current date today is: {today_str}. \n"), std::string::npos);
}

// ---- the classic runner's parts

std::string call_submit() {
  // The message text is empty and the reply consists of a tool call. Its answer is a question with
  // has_answer false, which lets a test tell the submitted text from a successful result.
  return testsupport::openai_reply(
      "", {{"submit_final_answer", R"({"answer": "Which date, please?", "has_answer": false, "confidence": 0.0})"}});
}

TEST(ClassicMemories, AreKeptPerConversationAndReplacedWhenTheWindowChanges) {
  // The memories live outside the test, so they are cleared at both ends; record numbers such as 1
  // and 2 could otherwise meet a conversation left by another test.
  aa::clear_langchain_agent_memory();
  auto five = aa::get_or_create_langchain_agent_memory(1, nullptr, 5, 10000);
  five->save_context("q1", "a1");
  EXPECT_EQ(aa::get_or_create_langchain_agent_memory(1, nullptr, 5, 10000), five);
  // One saved exchange makes two entries, the question and the answer.
  EXPECT_EQ(five->history().size(), 2u);
  EXPECT_TRUE(aa::get_or_create_langchain_agent_memory(2, nullptr, 5, 10000)->history().empty()) << "another record";
  EXPECT_NE(aa::get_or_create_langchain_agent_memory(1, nullptr, 4, 10000), five);
  // Asking for a different window gives a new memory, so the exchange saved under the window of 5
  // isn't carried along. The token limit must match as well to compare like with like, hence none
  // in both calls here.
  auto three = aa::get_or_create_langchain_agent_memory(1, nullptr, 3, std::nullopt);
  EXPECT_EQ(aa::get_or_create_langchain_agent_memory(1, nullptr, std::nullopt, std::nullopt), three) << "none counts as 3";
  // Without a window the token limit decides the kind: a limit gives "summary", no limit gives
  // "buffer".
  EXPECT_EQ(aa::create_agent_conversational_memory(nullptr, std::nullopt, 10000)->kind(), "summary");
  EXPECT_EQ(aa::create_agent_conversational_memory(nullptr, std::nullopt, std::nullopt)->kind(), "buffer");
  // A window of 0 is a real value, not a missing one: the memory accepts the exchange and keeps
  // nothing.
  auto none = aa::create_agent_conversational_memory(nullptr, 0, std::nullopt);
  none->save_context("q", "a");
  EXPECT_TRUE(none->history().empty());
  // Token counts are estimates from the text length: eight letters count as 2, and a single short
  // character still counts as 1, not 0.
  EXPECT_EQ(aa::memory_token_count("abcdefgh"), 2);
  EXPECT_EQ(aa::memory_token_count("é"), 1);
  // A summary buffer without a model keeps its older lines as they are.
  auto summary = aa::create_agent_conversational_memory(nullptr, std::nullopt, 3);
  summary->save_context("a long question here", "a long answer here");
  const auto history = summary->history();
  ASSERT_FALSE(history.empty());
  EXPECT_NE(history.front().content.find("a long question here"), std::string::npos);
  aa::clear_langchain_agent_memory();
}

ae::AgentStep step(const std::string& tool, PyValue input, PyValue observation, std::string log = "") {
  // Input, log and observation are taken by value and moved in, so a step owns its data and
  // callers can pass temporaries.
  return {ae::AgentAction{.tool = tool, .tool_input = std::move(input), .log = std::move(log)}, std::move(observation)};
}

TEST(ClassicExtraction, ReadsTheLatestSubmitElseTheLastObservation) {
  const PyValue lit = zembrota::compat::literal_eval("{'answer': 'Paris', 'has_answer': True, 'confidence': 0.9, "
                                                     "'citations': [{'source_id': 1, 'quote': 'q'}]}");
  // The submit step supplies the answer, but its own observation "done" is ignored. With no final
  // result passed in, the result comes from the last ordinary step, here "ok".
  auto two = aa::extract_results_from_langchain_agent_messages(
      {step("lookup", PyValue::str(""), PyValue::str("ok")), step("submit_final_answer", lit, PyValue::str("done"))}, PyValue());
  EXPECT_EQ(two.agent_answer, PyValue::str("Paris"));
  EXPECT_EQ(two.answer_confidence, PyValue::real(0.9));
  EXPECT_EQ(two.final_step_result, PyValue::str("ok"));
  // Input that arrives as text is read as a Python literal first, so has_answer False is honoured.
  // The final result passed in is kept as it is.
  auto as_text = aa::extract_results_from_langchain_agent_messages(
      {step("submit_final_answer", PyValue::str("{'answer': 'x', 'has_answer': False, 'confidence': 0.2}"), PyValue::none())},
      PyValue::str("given"));
  EXPECT_EQ(as_text.agent_answer_success, PyValue::boolean(false));
  EXPECT_EQ(as_text.final_step_result, PyValue::str("given"));
  // Text that is no literal becomes the answer itself, with a confidence of 1.
  auto prose = aa::extract_results_from_langchain_agent_messages(
      {step("submit_final_answer", PyValue::str("just prose"), PyValue::none())}, PyValue());
  EXPECT_EQ(prose.agent_answer, PyValue::str("just prose"));
  EXPECT_EQ(prose.answer_confidence, PyValue::integer(1));
  auto last = aa::extract_results_from_langchain_agent_messages({step("lookup", PyValue::str(""), PyValue::str("42 rows"))}, PyValue());
  EXPECT_EQ(last.agent_answer_success, PyValue::boolean(true));
  auto failed = aa::extract_results_from_langchain_agent_messages(
      {step("lookup", PyValue::str(""), PyValue::str("[TOOL_ERROR] The tool 'lookup' failed: down"))}, PyValue());
  EXPECT_EQ(failed.agent_answer_success, PyValue::boolean(false)) << "a failed tool is no answer";
  EXPECT_EQ(failed.answer_confidence, PyValue::integer(0));
  // An empty observation gives a fixed filler text, so the answer is never blank here.
  auto empty = aa::extract_results_from_langchain_agent_messages({step("lookup", PyValue::str(""), PyValue::str(""))}, PyValue());
  EXPECT_EQ(empty.agent_answer, PyValue::str("No answer provided."));
  EXPECT_THROW(aa::extract_results_from_langchain_agent_messages({}, PyValue()), std::invalid_argument);
  // A submit call without an answer is rejected, even with has_answer True; it isn't replaced by
  // the filler text.
  EXPECT_THROW(aa::extract_results_from_langchain_agent_messages(
                   {step("submit_final_answer", zembrota::compat::literal_eval("{'has_answer': True}"), PyValue::none())}, PyValue()),
               std::invalid_argument);
}

TEST_F(AgentParts, TheClassicRunnerAsksForClarificationAndRemembersTheConversation) {
  settings("");
  aa::clear_langchain_agent_memory();
  // Two replies for one run: the first asks the human, the second submits. The first also carries
  // the marker twice, to show where the message is cut.
  server_.script(kCompletions,
                 {{.body = testsupport::openai_reply("I lack the date. CLARIFICATION_NEEDED: Which date? (CLARIFICATION_NEEDED: kept)",
                                                     {{"Ask_Human_Clarification", R"({"ask": "Which date?"})"}})},
                  {.body = call_submit()}});
  const hostkit::Record s = sentence("sales on that day");
  const zembrota::agent_tool::AgentTools tools = {aa::Ask_Human_Clarification(), ae::submit_final_answer()};
  const aa::ClassicAgentRun run = aa::ask_to_answer_requests_via_langChain_agent(nullptr, s, "sales on that day", tools, true, 2);
  // Stops the test here if there are no results, since the next lines dereference them.
  ASSERT_TRUE(run.agent_results);
  EXPECT_EQ((*run.agent_results)["status"], "clarification_required");
  EXPECT_EQ((*run.agent_results)["message"], "Which date? (CLARIFICATION_NEEDED: kept)");
  EXPECT_EQ(run.agent_answer, PyValue::str("Which date, please?"));
  EXPECT_FALSE(run.error_occurred);
  EXPECT_NE(run.steps_view_content.find("This answer was provided by the Chain agent:"), std::string::npos);
  const std::string prompt = completions().at(0)["messages"][0]["content"];
  EXPECT_NE(prompt.find("The tools available are: ['Ask_Human_Clarification', 'submit_final_answer']"), std::string::npos);
  // The next run of the same record sees the first exchange.
  server_.script(kCompletions, {{.body = call_submit()}});
  // Uses the same record, because the conversation is found by it. The earlier question and answer
  // then follow the system prompt at positions 1 and 2, and the answer remembered is the submitted
  // text, not the clarification message.
  aa::ask_to_answer_requests_via_langChain_agent(nullptr, s, "and the day after?", tools, true, 2);
  const json last = completions().back()["messages"];
  EXPECT_EQ(last[1]["content"], "sales on that day");
  EXPECT_EQ(last[2]["content"], "Which date, please?");
  aa::clear_langchain_agent_memory();
}

}  // namespace
