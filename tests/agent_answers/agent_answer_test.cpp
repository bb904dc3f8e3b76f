// Reading the answer of a finished agent run, and the text answer parser.
#include <gtest/gtest.h>

#include "modules/nlp/answering/action_executor/agent_answer.h"

namespace ae = zembrota::action_executor;
using zembrota::compat::literal_eval;
using zembrota::compat::PyValue;

namespace {

PyValue text(const std::string& s) { return PyValue::str(s); }
// Reads Python notation, so expected values are written as True, False and quoted keys; JSON's
// true or null would not parse here.
PyValue lit(const std::string& s) { return literal_eval(s); }

using Message = zembrota::provider_catalog::ChatMessage;
using Call = zembrota::provider_catalog::ToolCall;

// A message whose content is `content`: a text, or a list of parts.
Message with_content(Message::Role role, const PyValue& content) {
  // Everything but a list takes this path and is read with as_str(), so callers may pass a text or
  // a list and nothing else.
  if (content.kind() != PyValue::Kind::List) return {.role = role, .content = content.as_str()};
  std::vector<nlohmann::ordered_json> parts;
  // Each part is converted on its own into ordered JSON, so the parts keep their order and their
  // members keep theirs.
  for (const PyValue& part : content.items()) parts.push_back(zembrota::compat::to_json(part));
  return Message::with_parts(role, std::move(parts));
}
// The default content is the empty text, so a message built from calls alone gives the code under
// test nothing but the calls to read.
Message ai(std::vector<Call> calls, PyValue content = PyValue::str("")) {
  Message m = with_content(Message::Role::AI, content);
  m.tool_calls = std::move(calls);
  return m;
}
Message tool_msg(PyValue content) { return with_content(Message::Role::Tool, content); }
Call call(const std::string& name, const PyValue& args, const std::string& id) {
  // The arguments go through to_json() whatever their kind. A text becomes a JSON string and a
  // list a JSON array, which lets a test submit arguments that are no mapping at all.
  return {.id = id, .name = name, .args = zembrota::compat::to_json(args)};
}
// Submit calls share the id "s1", even two in one conversation, so a test built with this helper
// cannot tell them apart by id, only by position and arguments.
Call submit(PyValue args) { return call(ae::kSubmitFinalAnswer, args, "s1"); }

// Flattens whichever alternative the content holds into text for comparison. The alternative
// itself is lost on the way, so tests that care about it check std::holds_alternative as well.
std::string shown(const ae::Content& c) { return ae::content_text(c); }

// Each case wraps one submit call in a single AI message and checks the four values derived from
// its arguments. The success flag and the model's own has_answer are separate results: an answer
// with content counts as a success even where the model reported False.
TEST(AgentAnswer, ReadsTheSubmitCallArguments) {
  struct Case {
    std::string name;
    PyValue args;
    std::string answer;  // text form of the answer
    // self_report is what the model said in has_answer, or True where it said nothing; success is
    // the verdict reached from the answer itself.
    PyValue success, confidence, self_report;
  };
  // The confidence rows belong together. A missing value gives 1. A value of 0.2 with has_answer
  // False is raised to 0.6, and so is 0 without has_answer, but 0.3 with has_answer True stays
  // 0.3, so a low number alone does not trigger the rescue. An answer that reads like an error
  // drops from 0.9 to 0.1 although its success stays True. Members beyond the known ones turn the
  // answer into the text form of a mapping in which "answer" is renamed to "llm_response".
  const std::vector<Case> cases = {
      {"literal text args", text("{'answer': 'Total 5', 'has_answer': True}"), "Total 5", lit("True"), lit("1"), lit("True")},
      {"plain text args", text("Total 5"), "Total 5", lit("True"), lit("1"), lit("True")},
      {"empty answer, no answer", lit("{'answer': '', 'has_answer': False}"), "None", lit("False"), lit("1"), lit("False")},
      {"rescued to 0.6", lit("{'answer': 'Revenue was 3 M', 'has_answer': False, 'confidence': 0.2}"), "Revenue was 3 M",
       lit("True"), lit("0.6"), lit("False")},
      {"kept 0.3", lit("{'answer': 'Revenue was 3 M', 'has_answer': True, 'confidence': 0.3}"), "Revenue was 3 M",
       lit("True"), lit("0.3"), lit("True")},
      {"zero becomes 0.6", lit("{'answer': 'Revenue was 3 M', 'confidence': 0}"), "Revenue was 3 M", lit("True"), lit("0.6"),
       lit("True")},
      {"failed output 0.1", lit("{'answer': 'OperationalError: no such table: orders', 'has_answer': True, 'confidence': 0.9}"),
       "OperationalError: no such table: orders", lit("True"), lit("0.1"), lit("True")},
      {"extra fields", lit("{'llm_response': 'Three rows', 'sql_query': 'SELECT 1', 'database_name': 'db1'}"),
       "{'llm_response': 'Three rows', 'sql_query': 'SELECT 1', 'database_name': 'db1'}", lit("True"), lit("1"), lit("True")},
      {"html wins", lit("{'html': '<div>chart</div>', 'answer': 'text'}"), "<div>chart</div>", lit("True"), lit("1"), lit("True")},
      {"blank html is an extra field", lit("{'html': '  ', 'answer': 'text'}"), "{'llm_response': 'text', 'html': '  '}",
       lit("True"), lit("1"), lit("True")},
      {"a non-numeric confidence is rescued, not raised", lit("{'answer': 'x', 'has_answer': False, 'confidence': 'high'}"),
       "x", lit("True"), lit("0.6"), lit("False")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument is the fallback for the final step result. No message stands before the
    // submit call here, so it has to come back unchanged.
    auto a = ae::extract_results_from_langgraph_agent_messages({ai({submit(c.args)})}, text("passed"));
    EXPECT_EQ(shown(a.agent_answer), c.answer);
    EXPECT_EQ(a.agent_answer_success, c.success);
    EXPECT_EQ(a.answer_confidence, c.confidence);
    EXPECT_EQ(a.agent_reported_has_answer, c.self_report);
    EXPECT_EQ(a.final_step_result, text("passed")) << "the submit call stands in the first message";
  }
  // A mapping of other members becomes our own key/value table.
  auto rows = ae::extract_results_from_langgraph_agent_messages({ai({submit(lit("{'rows': 3}"))})}, PyValue());
  // Has to be an ASSERT: std::get on the next line throws when the variant holds another
  // alternative.
  ASSERT_TRUE(std::holds_alternative<ae::TrustedHtml>(rows.agent_answer));
  EXPECT_NE(std::get<ae::TrustedHtml>(rows.agent_answer).html.find("Key</th>"), std::string::npos);
  // Arguments that are a list: the preset values.
  auto listed = ae::extract_results_from_langgraph_agent_messages({ai({submit(lit("[1, 2]"))})}, PyValue());
  // Unreadable arguments still count as a success with the preset text. The same text comes with
  // success False when the last message is empty and there is no submit call, so the text alone
  // does not tell the two apart.
  EXPECT_EQ(shown(listed.agent_answer), "No answer provided.");
  EXPECT_EQ(listed.agent_answer_success, lit("True"));
}

// Covers which submit call counts and where the final step result comes from: the message just
// before the one that holds the submit call, read as a Python literal if it is one.
TEST(AgentAnswer, FindsTheLatestSubmitCallAndTheStepBeforeIt) {
  // The last message holds "other" first and the submit call second, so looking at the first call
  // of a message would miss it. The search must also prefer "new" over "old". The tool message
  // between them supplies {'eid': 12}, and the fallback "ignored" is not used, because a message
  // does stand before the submit call.
  auto a = ae::extract_results_from_langgraph_agent_messages(
      {ai({submit(lit("{'answer': 'old'}"))}), tool_msg(text("{'eid': 12}")),
       ai({call("other", PyValue::dict(), "o"), submit(lit("{'answer': 'new'}"))})},
      text("ignored"));
  EXPECT_EQ(shown(a.agent_answer), "new");
  EXPECT_EQ(a.final_step_result, lit("{'eid': 12}"));
  // Lowercase true is no Python literal, so this output stays the text it was instead of becoming
  // a mapping.
  auto json_true = ae::extract_results_from_langgraph_agent_messages(
      {tool_msg(text(R"({"ok": true})")), ai({submit(lit("{'answer': 'a'}"))})}, PyValue());
  EXPECT_EQ(json_true.final_step_result, text(R"({"ok": true})"));
  // A bare number is a literal, so the text "42" arrives as the integer 42 and not as a text.
  auto number = ae::extract_results_from_langgraph_agent_messages({tool_msg(text("42")), ai({submit(lit("{'answer': 'a'}"))})},
                                                                  PyValue());
  EXPECT_EQ(number.final_step_result, PyValue::integer(42));
}

// With no submit call in the conversation the content of the last message is the answer, and the
// final step result is the fallback argument.
TEST(AgentAnswer, WithoutASubmitCallTheLastMessageDecides) {
  auto prose = ae::extract_results_from_langgraph_agent_messages({ai({}, text("The total is 5."))}, text("f"));
  EXPECT_EQ(shown(prose.agent_answer), "The total is 5.");
  EXPECT_EQ(prose.agent_answer_success, lit("True"));
  EXPECT_EQ(prose.answer_confidence, lit("1.0"));
  EXPECT_EQ(prose.final_step_result, text("f"));

  // The leading error tag lowers the confidence to 0.1 while success stays True, the same result
  // as a submitted answer that reads like an error. Callers have to look at the confidence to
  // notice it.
  auto failed = ae::extract_results_from_langgraph_agent_messages({ai({}, text("[TOOL_ERROR 500] upstream failure"))}, PyValue());
  EXPECT_EQ(shown(failed.agent_answer), "[TOOL_ERROR 500] upstream failure");
  EXPECT_EQ(failed.answer_confidence, lit("0.1"));
  EXPECT_EQ(failed.agent_answer_success, lit("True"));

  // A list holding one mapping is unwrapped, so the answer is the "a" inside it and not the list's
  // text.
  auto listed = ae::extract_results_from_langgraph_agent_messages({ai({}, text(R"([{"answer": "a"}])"))}, PyValue());
  EXPECT_EQ(shown(listed.agent_answer), "a");

  // An empty last message is the one case in this test that reports no success, with confidence 0
  // and the preset text.
  auto empty = ae::extract_results_from_langgraph_agent_messages({ai({}, text(""))}, text("f"));
  EXPECT_EQ(shown(empty.agent_answer), "No answer provided.");
  EXPECT_EQ(empty.agent_answer_success, lit("False"));
  EXPECT_EQ(empty.answer_confidence, lit("0"));

  // Content made of parts comes back as the list itself and is not joined into "x". The std::get
  // also checks the alternative, since it throws on any other.
  auto parts = ae::extract_results_from_langgraph_agent_messages({ai({}, lit("[{'type': 'text', 'text': 'x'}]"))}, PyValue());
  EXPECT_EQ(std::get<PyValue>(parts.agent_answer), lit("[{'type': 'text', 'text': 'x'}]"));

  // An empty conversation has no last message to decide, so it is refused with an exception
  // instead of yielding the fallback.
  EXPECT_THROW(ae::extract_results_from_langgraph_agent_messages({}, PyValue()), std::invalid_argument);
}

// Runs one payload through three origins: a flagged tool message, the model's own text and the
// model's submit call. The variant alternative of the answer carries the distinction on to the
// renderer.
TEST(AgentAnswer, HtmlPassesRawOnlyFromTheModulesOwnTools) {
  // The backslashes are part of the JSON inside the raw string. Parsing removes them, which is why
  // the expected HTML below has plain quotes.
  const std::string payload = R"({"html": "<div class=\"chart\"><script>draw()</script></div>"})";
  Message ours = tool_msg(text(payload));
  // This flag makes the difference, not the Tool role or the shape of the payload. with_content()
  // does not set it, so it has to be set by hand.
  ours.trusted_html = true;
  auto trusted = ae::extract_results_from_langgraph_agent_messages({ours}, PyValue());
  // Stops the test before the std::get below could throw on a plain value.
  ASSERT_TRUE(std::holds_alternative<ae::TrustedHtml>(trusted.agent_answer));
  EXPECT_EQ(std::get<ae::TrustedHtml>(trusted.agent_answer).html, "<div class=\"chart\"><script>draw()</script></div>");
  // The same payload written by the model is only text, escaped when shown.
  auto model = ae::extract_results_from_langgraph_agent_messages({ai({}, text(payload))}, PyValue());
  // The same JSON from an AI message must stay a PyValue. Were it TrustedHtml, the renderer would
  // put the script into the page as it stands.
  ASSERT_TRUE(std::holds_alternative<PyValue>(model.agent_answer));
  const std::string html = ae::pn_reformat_content_as_html(model.agent_answer);
  EXPECT_EQ(html.find("<script"), std::string::npos) << html;
  // An "html" member wins over "answer" in a submit call, but winning does not make it markup: the
  // tag has to be gone from the rendered text.
  auto submitted = ae::extract_results_from_langgraph_agent_messages(
      {ai({submit(lit("{'html': '<img src=x onerror=alert(1)>'}"))})}, PyValue());
  EXPECT_EQ(ae::pn_reformat_content_as_html(submitted.agent_answer).find("<img"), std::string::npos);
}

// Covers the shapes a textual answer may take, tried on one parser. Content that is wholly JSON or
// a Python literal comes back as it was read, with no defaults added: the fenced object has two
// members and gets no confidence or follow_ups.
TEST(TextAnswerParser, ReadsEachShape) {
  struct Case {
    std::string name;
    std::string content;
    // For a mapping the order in which the members are written here counts too, because the loop
    // below compares the keys in sequence.
    PyValue expected;
  };
  // In "prose and an object" the text before the braces and the object's answer are joined by a
  // blank line. Since there is an answer, has_answer False becomes True, confidence 0 becomes 0.5,
  // and the model's own flag survives as raw_has_answer. Line-based content starts from the
  // defaults True, 1.0 and an empty list, and each recognised key overwrites its own. "high" is no
  // number and leaves 1.0, while 85 is taken as 85.0, so readers cannot assume a range of 0 to 1.
  const std::vector<Case> cases = {
      {"fenced JSON", "```json\n{\"answer\": \"5 orders\", \"has_answer\": true}\n```",
       lit("{'answer': '5 orders', 'has_answer': True}")},
      {"literal notation", "{'answer': '5 orders', 'has_answer': True}", lit("{'answer': '5 orders', 'has_answer': True}")},
      {"a number", "42", lit("42")},
      {"JSON null", "null", PyValue()},
      {"a list", "[1, 2]", lit("[1, 2]")},
      {"prose and an object",
       "Here are the results:\n{\"answer\": \"5 orders\", \"has_answer\": false, \"confidence\": 0}",
       lit("{'answer': 'Here are the results:\\n\\n5 orders', 'has_answer': True, 'confidence': 0.5, 'raw_has_answer': False}")},
      {"prose and an object without answer", "Done.\n{\"rows\": 3}",
       lit("{'rows': 3, 'answer': 'Done.', 'has_answer': True, 'raw_has_answer': True}")},
      {"braces that hold no JSON", "Use {name} as a placeholder",
       lit("{'answer': 'Use {name} as a placeholder', 'has_answer': True, 'confidence': 1.0, 'follow_ups': []}")},
      {"YAML-like lines",
       "The total is 5.\nhas_answer: true\nconfidence: 0.85\nfollow_ups:\n- \"What about last year?\"\n2. Show by region",
       lit("{'has_answer': True, 'confidence': 0.85, 'follow_ups': ['What about last year?', 'Show by region'], "
           "'answer': 'The total is 5.'}")},
      {"an answer label", "Answer: Yes\nhas_answer: true",
       lit("{'has_answer': True, 'confidence': 1.0, 'follow_ups': [], 'answer': 'Yes'}")},
      {"nothing before the first key", "has_answer: false",
       lit("{'has_answer': False, 'confidence': 1.0, 'follow_ups': [], 'answer': 'See details below.'}")},
      {"the key test is case-sensitive", "Has_Answer: false",
       lit("{'answer': 'Has_Answer: false', 'has_answer': True, 'confidence': 1.0, 'follow_ups': []}")},
      {"a word as confidence", "Revenue fell.\nconfidence: high",
       lit("{'has_answer': True, 'confidence': 1.0, 'follow_ups': [], 'answer': 'Revenue fell.'}")},
      {"a confidence not clamped", "ok\nconfidence: 85",
       lit("{'has_answer': True, 'confidence': 85.0, 'follow_ups': [], 'answer': 'ok'}")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refusal to parse is not among the outcomes: even braces without JSON inside end as a plain
    // answer.
    const PyValue got = ae::parse_answer_content(c.content);
    EXPECT_EQ(got, c.expected) << zembrota::compat::py_repr(got);
    // The cases that yield a number, None or a list have no pairs, so the key check runs for
    // mappings only.
    if (got.kind() == PyValue::Kind::Dict && c.expected.kind() == PyValue::Kind::Dict) {
      std::vector<std::string> got_keys, expected_keys;
      for (const auto& [k, v] : got.pairs()) got_keys.push_back(k.as_str());
      for (const auto& [k, v] : c.expected.pairs()) expected_keys.push_back(k.as_str());
      // Compares the keys as sequences, so a changed order fails here whatever the equality above
      // makes of it.
      EXPECT_EQ(got_keys, expected_keys) << "key order";
    }
  }
}

// Sends raw arguments through the submit tool and compares the whole resulting record, or the
// field a refusal names. Citations are repaired as far as possible, whereas the answer, the flag,
// the confidence and the follow-ups are refused when their value cannot be read.
TEST(RichAgentAnswerRecord, CoercesThenChecksEachField) {
  using json = nlohmann::ordered_json;
  struct Case {
    const char* name;
    json args;
    json expected;           // the implementation's mapping; null when refused
    const char* field = "";  // the field named by the refusal
  };
  // Builds the full expected mapping. Its default arguments are the values a field gets when it is
  // left out: False, 0.0 and empty lists. The key order matters, because the comparison below is
  // made on the dumped text.
  const auto record = [](json citations, json follow_ups = json::array(), bool has = false, double conf = 0.0) {
    return json{{"answer", "a"}, {"has_answer", has}, {"citations", std::move(citations)}, {"confidence", conf},
                {"follow_ups", std::move(follow_ups)}};
  };
  // An empty array, not null: omitted or unusable citations become an empty list in the record.
  const json none = json::array();
  // Citations that are null, a text or a single mapping count as none. Inside a list, a non-empty
  // text becomes a quote with source_id 0, while "", 7, null and [] are dropped, so five mixed
  // elements leave one citation. Ids are made integers: " 12 " gives 12, 3.7 gives 3 and "first"
  // gives 0. The flag accepts "yes" but not 3, and the confidence accepts "0.25" but neither a
  // word nor null. json::array() is spelled out because nlohmann reads a braced list of key/value
  // pairs as an object.
  const Case cases[] = {
      {"only the answer", {{"answer", "a"}}, record(none)},
      {"citations null", {{"answer", "a"}, {"citations", nullptr}}, record(none)},
      {"citations one mapping", {{"answer", "a"}, {"citations", {{"source_id", 1}, {"quote", "q"}}}}, record(none)},
      {"citations a text", {{"answer", "a"}, {"citations", "see doc 1"}}, record(none)},
      {"a source instead of a quote", {{"answer", "a"}, {"citations", json::array({{{"source", "Doc"}}})}},
       record(json::array({{{"source_id", 0}, {"quote", "Doc"}}}))},
      {"digits as id", {{"answer", "a"}, {"citations", json::array({{{"source_id", " 12 "}, {"quote", "q"}}})}},
       record(json::array({{{"source_id", 12}, {"quote", "q"}}}))},
      {"a word as id", {{"answer", "a"}, {"citations", json::array({{{"source_id", "first"}, {"quote", "q"}}})}},
       record(json::array({{{"source_id", 0}, {"quote", "q"}}}))},
      {"a real id and a number quote", {{"answer", "a"}, {"citations", json::array({{{"source_id", 3.7}, {"quote", 5}}})}},
       record(json::array({{{"source_id", 3}, {"quote", "5"}}}))},
      {"empty quote and source", {{"answer", "a"}, {"citations", json::array({{{"quote", ""}, {"source", ""}}})}},
       record(json::array({{{"source_id", 0}, {"quote", ""}}}))},
      {"mixed elements", {{"answer", "a"}, {"citations", json::array({"", "a text", 7, nullptr, json::array()})}},
       record(json::array({{{"source_id", 0}, {"quote", "a text"}}}))},
      {"one follow-up text", {{"answer", "a"}, {"follow_ups", "Show me more"}}, record(none, {"Show me more"})},
      {"an empty follow-up text", {{"answer", "a"}, {"follow_ups", ""}}, record(none)},
      {"flags and numbers as texts", {{"answer", "a"}, {"has_answer", "yes"}, {"confidence", "0.25"}},
       record(none, none, true, 0.25)},
      {"no answer", {{"has_answer", true}}, nullptr, "answer"},
      {"a number as answer", {{"answer", 5}}, nullptr, "answer"},
      {"has_answer 3", {{"answer", "a"}, {"has_answer", 3}}, nullptr, "has_answer"},
      {"confidence a word", {{"answer", "a"}, {"confidence", "high"}}, nullptr, "confidence"},
      {"confidence null", {{"answer", "a"}, {"confidence", nullptr}}, nullptr, "confidence"},
      {"a follow-up that is a number", {{"answer", "a"}, {"follow_ups", json::array({1})}}, nullptr, "follow_ups"},
      {"arguments that are a list", json::array({"a"}), nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null expectation marks a refusal, which works because an accepted call yields a mapping
    // and never null.
    if (c.expected.is_null()) {
      try {
        ae::submit_final_answer()->call(c.args);
        // Reached only if the call did not throw. ADD_FAILURE records the failure and goes on, so
        // the remaining cases still run.
        ADD_FAILURE() << "accepted";
      } catch (const zembrota::agent_tool::ToolArgumentError& e) {
        // Arguments that are a list leave the field empty, since no single field is to blame.
        EXPECT_EQ(e.field(), c.field) << e.what();
      }
      continue;
    }
    const PyValue got = ae::submit_final_answer()->call(c.args);
    // Comparing the dumped texts makes the order of the keys count, not just their values.
    EXPECT_EQ(zembrota::compat::json_dumps(zembrota::compat::to_json(got)), zembrota::compat::json_dumps(c.expected));
  }
  // Each record gets lists of its own.
  auto first = ae::RichAgentAnswer::from_json({{"answer", "x"}});
  first.follow_ups.push_back("mine");
  // If the empty default were one list shared between records, "mine" would turn up here.
  EXPECT_TRUE(ae::RichAgentAnswer::from_json({{"answer", "y"}}).follow_ups.empty());
}

TEST(RichAgentAnswerRecord, TheToolShowsTheFieldDescriptionsVerbatim) {
  // Binding a reference is enough, because submit_final_answer() returns the same stored handle on
  // every call, as checked further down.
  const auto& tool = *ae::submit_final_answer();
  EXPECT_EQ(tool.name, "submit_final_answer");
  EXPECT_EQ(tool.description, "ALWAYS call this tool to return the final answer.");
  EXPECT_FALSE(tool.return_direct);
  const auto schema = zembrota::agent_tool::parameters_json_schema(tool);
  // The braces make a JSON array of one element: only the answer is required, and the other fields
  // fall back to the defaults of the record.
  EXPECT_EQ(schema["required"], nlohmann::ordered_json({"answer"}));
  // The model reads these words as its instructions: each one exactly, in the record's field order (the
  // follow-ups text runs "2024?'GOOD" together).
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"answer", "The final answer to the user."},
      {"has_answer",
       "Set to TRUE only if you successfully found the requested data or performed the action. Set to FALSE if the tool "
       "returned an error, 'not found', 'could not be created', or empty results."},
      {"citations", "List of citations (e.g. [{'source_id': 1, 'quote': '...'}])"},
      {"confidence", "Your confidence in the data found. If the tool returned an error or 'not found', this MUST be 0.0."},
      {"follow_ups",
       "List up to 3 suggested follow-up queries that the USER might type next. They must be phrased in the USER's voice "
       "(First Person). Do NOT ask conversational questions like 'Would you like to...?' or 'Shall I...?' BAD Example: "
       "'Would you like to see sales for 2024?'GOOD Example: 'Show me the total amount' or 'which items are included in "
       "this transaction?'"},
  };
  // Compares a vector of pairs, so a change in field order fails just as a changed word does.
  EXPECT_EQ(ae::rich_agent_answer_descriptions(), expected);
  // The schema must carry the same texts, so rewording a description means changing the
  // expectation above with it.
  for (const auto& [name, description] : expected) EXPECT_EQ(schema["properties"][name]["description"], description) << name;
  // Leaving out has_answer therefore means False in the record, although the reader of submit
  // calls takes a missing flag as True.
  EXPECT_EQ(schema["properties"]["has_answer"]["default"], false);
  // The schema asks for an integer even though the record also accepts digits in a text or a real
  // number.
  EXPECT_EQ(schema["properties"]["citations"]["items"]["properties"]["source_id"]["type"], "integer");
  // The structured-output schema is the same tool's.
  EXPECT_EQ(ae::submit_final_answer_tool().parameters, schema);
  // Compares the addresses of the returned handles, so a tool built anew for each call would fail.
  EXPECT_EQ(&ae::submit_final_answer(), &ae::submit_final_answer()) << "one shared tool";
  // The implementation's key order, a citation as its mapping.
  const auto out = ae::submit_final_answer_implementation("x", true, {{4, "q"}}, 0.5, {"f"});
  EXPECT_EQ(zembrota::compat::json_dumps(out),
            R"({"answer": "x", "has_answer": true, "citations": [{"source_id": 4, "quote": "q"}], "confidence": 0.5, "follow_ups": ["f"]})");
}

}  // namespace
