// Agent steps as HTML, the final step result, record enrichment (with the
// dashboard's primary view of a demo record) and stored answers read back.
#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/action_executor/agent_steps.h"
#include "support/demo_database.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace ae = zembrota::action_executor;
using zembrota::compat::PyValue;

namespace {

PyValue text(const std::string& s) { return PyValue::str(s); }
PyValue dict(PyValue::Pairs pairs) { return PyValue::dict(std::move(pairs)); }
bool has(const std::string& h, const std::string& n) { return h.find(n) != std::string::npos; }

using Message = zembrota::provider_catalog::ChatMessage;
using Call = zembrota::provider_catalog::ToolCall;

// Calls come first here because most messages in these tests are built from them; Message::ai
// takes the content first.
Message ai(std::vector<Call> calls, std::string content = "") { return Message::ai(std::move(content), std::move(calls)); }
// The other two arguments are the same empty text in every tool message, so nothing but position
// tells which call an output belongs to.
Message tool(std::string content) { return Message::tool(std::move(content), "", ""); }
Call call(const std::string& name, const PyValue& args, const std::string& id) {
  return {.id = id, .name = name, .args = zembrota::compat::to_json(args)};
}

// Seven messages yield one step. "lookup" is followed by a tool message and pairs with "out-1".
// The second call of that message and "out-2" are left over, "dangling" is followed by an AI
// message, and "last" has nothing after it.
TEST(AgentSteps, PairEachToolCallWithTheToolMessageAfterIt) {
  const std::vector<Message> messages = {
      ai({call("lookup", dict({{text("q"), text("x")}}), "c1"), call("second", dict({}), "c2")}),
      tool("out-1"),
      tool("out-2"),
      ai({call("dangling", dict({}), "c3")}),
      ai({}, "thinking"),
      ai({call("last", dict({}), "c4")}),
  };
  auto steps = ae::get_agent_intermediate_steps(messages);
  // Must stop the test on a wrong count, because the lines below index into the first step.
  ASSERT_EQ(steps.size(), 1u);
  // Element 0 of a step is the call and element 1 its output. From here on this local hides the
  // helper function of the same name.
  const PyValue& call = std::get<PyValue>(steps[0][0]);
  EXPECT_EQ(call.find("name")->as_str(), "lookup");
  EXPECT_EQ(std::get<PyValue>(steps[0][1]).as_str(), "out-1");
}

// Checks the rendered fragments for the two forms a step's call can take, an AgentAction with a
// log and a plain tool-call mapping.
TEST(AgentSteps, RenderNamesInputsOutputsAndLogs) {
  EXPECT_EQ(ae::parse_agent_results_steps_as_html({}), "");
  // The log is cut twice, and the pieces overlap. After "Planned Steps:" comes "1. query\nAction:
  // run", and before "Action:" comes "Thought: go\nPlanned Steps: 1. query". They are joined
  // without a separator, hence "runThought" in the expected list item, while "1." turns into the
  // list marker.
  ae::AgentAction action{"run_query_tool", dict({{text("sql"), text("SELECT 1")}}),
                         "Thought: go\nPlanned Steps: 1. query\nAction: run"};
  const std::string html = ae::parse_agent_results_steps_as_html({{action, text("{'rows': 3, 'ok': 'yes'}")}});
  EXPECT_TRUE(html.starts_with(R"(<table  style="text-align: left; padding: 8px">)"));
  // The tool's name is made readable: underscores become blanks and the trailing "_tool" is
  // dropped, so "run_query_tool" shows as "run query".
  EXPECT_TRUE(has(html, "<h4>Step 1: <div class=\"formatted-result\"><p>run query</p>\n</div></h4>")) << html;
  // The text after the last "Planned Steps:", then the text before the first "Action:".
  EXPECT_TRUE(has(html, "<li>query<br />\nAction: runThought: go<br />\nPlanned Steps: 1. query</li>")) << html;
  // The output text was read as a Python mapping and its members are shown one after another, each
  // closed by a rule. The number stands bare, while the text passes through Markdown and gains a
  // paragraph.
  EXPECT_TRUE(has(html, "<div class=\"formatted-result\">3</div><hr><div class=\"formatted-result\"><p>yes</p>\n</div><hr>")) << html;
  // The second argument switches the log off, so no word of it may appear.
  const std::string no_log = ae::parse_agent_results_steps_as_html({{action, text("x")}}, false);
  EXPECT_FALSE(has(no_log, "Thought"));

  // A tool-call mapping names the tool and fills the input; its output text is
  // a JSON array, so it shows whole.
  const std::string mapping = ae::parse_agent_results_steps_as_html(
      {{dict({{text("name"), text("get_sales")}, {text("args"), dict({{text("year"), PyValue::integer(2024)}})}}),
        text("[1, 2]")}});
  EXPECT_TRUE(has(mapping, "<p>get sales</p>\n</div></h4>"));
  // The "args" mapping becomes the tool input and is drawn as a table.
  EXPECT_TRUE(has(mapping, "Tool input </h5><div class=\"formatted-result\"><table"));
  // "llm_response" mappings show their text members only.
  const std::string llm = ae::parse_agent_results_steps_as_html(
      {{dict({{text("name"), text("t")}}), dict({{text("llm_response"), text("fine")}, {text("n"), PyValue::integer(4)}})}});
  EXPECT_TRUE(has(llm, "<p>fine</p>\n</div><hr>"));
  // The number 4 is left out only because "llm_response" is present; the mapping further up, which
  // lacks that member, does show its 3.
  EXPECT_FALSE(has(llm, ">4<"));
  // A tool name that is not text is the caller's error.
  EXPECT_THROW(ae::parse_agent_results_steps_as_html({{dict({{text("name"), PyValue::integer(1)}})}}), std::exception);
}

// Only the output of the last step is read, by the same literal rule that applies to the message
// before a submit call.
TEST(AgentSteps, FinalStepResultIsTheLastOutputReadAsALiteral) {
  struct Case {
    PyValue output;
    PyValue expected;
  };
  // JSON's lowercase true keeps the third output a text, and words that form no literal stay as
  // they are.
  const Case cases[] = {
      {text("42"), PyValue::integer(42)},
      {text("{'eid': 12}"), dict({{text("eid"), PyValue::integer(12)}})},
      {text(R"({"ok": true})"), text(R"({"ok": true})")},
      {text("plain words"), text("plain words")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ae::obtain_final_step_result_from_agent_results({{text("call"), c.output}}), c.expected)
        << zembrota::compat::py_repr(c.output);
  }
  EXPECT_EQ(ae::obtain_final_step_result_from_agent_results({}), text(""));
  // One step with nothing in it has no output to read and is refused, whereas having no steps at
  // all gives the empty text.
  EXPECT_THROW(ae::obtain_final_step_result_from_agent_results({{}}), std::invalid_argument);
}

// Covers first which results yield a record id, then how that id leads to an embedded view.
TEST(AgentSteps, EntityIdsComeFromTheShapesThatNameARecord) {
  struct Case {
    PyValue result;
    std::optional<long long> id;
  };
  // A text must be a whole integer: "-5" gives -5 and "12a" gives nothing. The real 3.0 is refused
  // although it is whole. "entity_data" may be a mapping or a text, but not an integer, and it
  // wins over a top-level "entity_id": with 3 inside and 8 beside it the result is 3.
  const Case cases[] = {
      {PyValue::integer(7), 7},
      {text("42"), 42},
      {text("-5"), -5},
      {text("12a"), std::nullopt},
      {PyValue::real(3.0), std::nullopt},
      {dict({{text("entity_id"), text("9")}}), 9},
      {dict({{text("entity_data"), dict({{text("entity_id"), PyValue::integer(3)}})}, {text("llm_response"), text("x")}}), 3},
      {dict({{text("entity_data"), PyValue::integer(4)}}), std::nullopt},
      {dict({{text("entity_data"), text("4")}}), 4},
      {dict({{text("entity_data"), dict({{text("entity_id"), PyValue::integer(3)}})}, {text("entity_id"), PyValue::integer(8)}}), 8},
      {text("{'entity_id': 11}"), 11},
  };
  for (const Case& c : cases) EXPECT_EQ(ae::extract_entity_id_from_result(c.result), c.id) << zembrota::compat::py_repr(c.result);

  const ae::PrimaryViewRenderer dashboard =
      ae::set_primary_view_renderer([](long long eid) { return eid == 7 ? std::string("<section>rec 7</section>") : ""; });
  // The view is appended between two rules, after the unchanged answer.
  EXPECT_EQ(ae::render_enriched_agent_answer(nullptr, nullptr, "<p>a</p>", PyValue::integer(7)),
            "<p>a</p><hr><section>rec 7</section><hr>");
  // An empty view adds nothing, not even the rules around it.
  EXPECT_EQ(ae::render_enriched_agent_answer(nullptr, nullptr, "<p>a</p>", PyValue::integer(8)), "<p>a</p>");
  EXPECT_EQ(ae::render_enriched_agent_answer(nullptr, nullptr, "<p>a</p>", text("none")), "<p>a</p>");
  // Without a renderer the answer passes through unchanged, even for an id that had a view before.
  ae::set_primary_view_renderer({});
  EXPECT_EQ(ae::render_enriched_agent_answer(nullptr, nullptr, "<p>a</p>", PyValue::integer(7)), "<p>a</p>");
  // The next test depends on the dashboard's renderer being back in place. The checks above are
  // EXPECTs, so a failed one does not skip this line.
  ae::set_primary_view_renderer(dashboard);
}

// Nothing installed by the test: a result naming a record of the host's
// database embeds that record's own page, a result naming none embeds nothing.
TEST(AgentSteps, TheDashboardsPrimaryViewIsTheRendererInPlace) {
  testsupport::TempDir dir;
  // Works on a copy in the temporary folder, since the steps below open and prepare the database.
  testsupport::copy_demo_database(dir.path() / "demo.db");
  hostkit::host_models();
  hostkit::demo::register_demo_models();
  hostkit::db::configure_host_database("sqlite:///" + (dir.path() / "demo.db").string());
  // Dereferences the engine, so the database has to be configured before this point.
  hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
  auto c = hostkit::db::get_engine()->connect();
  // Takes the id from the data instead of assuming one; at() throws if the table has no rows.
  const std::string eid = c->execute("SELECT eid FROM customer ORDER BY eid LIMIT 1").rows.at(0).at(0).to_text();
  c->close();
  // The same record is named in two ways, by a literal text with a number and by a nested mapping
  // with the id as text, and both must lead to the same page.
  for (const PyValue& result : {text("{'entity_id': " + eid + "}"), dict({{text("entity_data"), dict({{text("entity_id"), text(eid)}})}})}) {
    const std::string html = ae::render_enriched_agent_answer(nullptr, nullptr, "<p>a</p>", result);
    // rfind() with position 0 can match only at the start, so this is a prefix test: the answer
    // comes first and unchanged.
    EXPECT_EQ(html.rfind("<p>a</p><hr>", 0), 0u) << html.substr(0, 200);
    EXPECT_TRUE(has(html, "src=\"/embedded/customer/show/" + eid + "\"")) << html.substr(0, 400);
  }
  // A bare integer is a valid id, but one that leads to no page leaves the answer without rules or
  // frame.
  EXPECT_EQ(ae::render_enriched_agent_answer(nullptr, nullptr, "<p>a</p>", PyValue::integer(999999999)), "<p>a</p>");
  hostkit::db::configure_host_database("");
}

// One record is reused and its stored JSON replaced before each read. The second member of each
// result tells whether the content could be read.
TEST(AgentSteps, StoredAnswersReadBackAsTheyWereStored) {
  hostkit::Record answer(hostkit::host_models().NLAnswer);
  auto [none, none_ok] = ae::extract_answer_from_NLAnswer(std::nullopt);
  // Having no stored answer is not treated as a read error: the flag is True and the content holds
  // the message for the user.
  EXPECT_TRUE(none_ok);
  EXPECT_EQ(none["answer_view_content"], "I could not load the answer from the database. Please try again.");

  answer.set("nl_answer_content_json", hostkit::Value(R"({"answer_view_content": "<p>x</p>"})"));
  auto [object, object_ok] = ae::extract_answer_from_NLAnswer(answer);
  EXPECT_TRUE(object_ok);
  EXPECT_EQ(object, nlohmann::ordered_json({{"answer_view_content", "<p>x</p>"}})) << "exactly the members stored";

  // The inner quotes belong to the stored value, which makes it a valid JSON string. Such a text
  // is placed in the answer, and the steps are filled with an empty text.
  answer.set("nl_answer_content_json", hostkit::Value(R"("just text")"));
  auto [str, str_ok] = ae::extract_answer_from_NLAnswer(answer);
  EXPECT_TRUE(str_ok);
  EXPECT_EQ(str, nlohmann::ordered_json({{"answer_view_content", "just text"}, {"steps_view_content", ""}}));

  // Starts here so that only the lines logged by the failing read below are counted.
  testsupport::LogCapture log;
  answer.set("nl_answer_content_json", hostkit::Value("not json"));
  auto [bad, bad_ok] = ae::extract_answer_from_NLAnswer(answer);
  // Only a parse failure turns the flag False; the members are still present, but empty, so
  // callers can index them.
  EXPECT_FALSE(bad_ok);
  EXPECT_EQ(bad, nlohmann::ordered_json({{"answer_view_content", ""}, {"steps_view_content", ""}}));
  EXPECT_EQ(log.count("Error with extract_answer_from_NLAnswer:"), 1u);
  // Counts the total as well, so an additional log line on this path breaks the test.
  EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
