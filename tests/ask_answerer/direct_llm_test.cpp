// Direct LLM answering on the demo company's SQLite host with a scripted
// provider: repeats, the plain-text fallback, published tables, the stored
// answer and its replay, and a failure that is shown but never stored.
#include <gtest/gtest.h>

#include "ask_answerer/llm_host_fixture.h"
#include "modules/nlp/answering/ask_answerer/direct_llm.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "support/log_capture.h"

namespace aa = zembrota::ask_answerer;
using answertest::kCompletions;
using answertest::kKey;
using testsupport::ScriptedReply;

namespace {

// Each test scripts the provider's replies and then looks at three places: the outcome, the
// requests the server received and the rows stored in the database.
class DirectLlm : public answertest::LlmHost {
 protected:
  void SetUp() override {
    LlmHost::SetUp();
    // One retry is allowed, so a reply that reports no answer leads to at most one more call.
    // Documents stay off to keep the prompts predictable; a test that needs them writes its own
    // settings.
    write_settings("[nlp]\ndirect_llm_use_documents = False\ntoo_low_answering_confidence_retries = 1\n");
  }
  long long answers_of(const hostkit::Record& s) {
    // A count without grouping returns exactly one row with one column, so both at(0) calls hold
    // even when nothing is stored.
    return rows("SELECT count(*) FROM is_interpreted_as WHERE eid_from = " + std::to_string(s.get("eid").as_int()))
        .at(0)
        .at(0)
        .as_int();
  }
};

// A pool that records what it was asked.
struct RecordingPool {
  // The names in existing are set by the test and offered as datasets already in the pool;
  // published and sources are filled by the code under test.
  std::vector<std::string> existing;
  std::vector<std::string> published;
  std::vector<std::string> sources;
  // The callbacks keep a pointer to this object, so the pool must stay alive and in place while
  // the returned access is in use.
  aa::DatasetPoolAccess access() {
    return {[this] { return existing; },
            [](const std::string& detail, long long max_rows, long long) {
              // The arguments are echoed into the text, so the prompt shows with which detail and
              // row limit the summary was asked for.
              return "Available datasets: (" + detail + ", " + std::to_string(max_rows) + ")";
            },
            [this](const zembrota::Frame& table, const std::string& method, std::optional<long long>,
                   const zembrota::data_substrate::EntityTypeMap&) -> std::optional<std::string> {
              sources.push_back(method);
              // The name carries a running number and the row count: the second table with two
              // rows becomes table_2_2. A wrongly split table would therefore show up in its name.
              published.push_back("table_" + std::to_string(published.size() + 1) + "_" + std::to_string(table.rows()));
              return published.back();
            }};
  }
};

TEST_F(DirectLlm, RepeatsANoAnswerReportWithinTheBudget) {
  // The third argument tells whether the model found an answer, the last two are the input and
  // output tokens. The first reply reports none and so uses up the single retry.
  server_.script(kCompletions, {{.body = submit_reply("not sure", false, 20, 3)}, {.body = submit_reply("Margin is X.", false, 30, 4)}});
  testsupport::LogCapture log;
  auto s = sentence("what does gross margin mean?");
  aa::DirectLlmOutcome out = aa::answer_ask_via_llm(nullptr, "what does gross\nmargin mean?", true, false, &s, nullptr);
  EXPECT_EQ(out.answer_text, "Margin is X.") << "the last reply counts, whatever it reports";
  ASSERT_EQ(completions().size(), 2u);
  EXPECT_EQ(log.count_colored("  🔁 direct_llm self-reported no answer found (attempt 1/1) -- retrying.", "YELLOW"), 1u);
  // Both calls were made and both are counted: 20 + 30 input tokens and 3 + 4 output tokens.
  EXPECT_EQ(out.input_tokens, 50);
  EXPECT_EQ(out.output_tokens, 7);
  const auto request = completions()[0];
  EXPECT_EQ(request["messages"][0]["content"], aa::direct_llm_system_instruction);
  EXPECT_EQ(request["messages"][1]["content"], "what does grossmargin mean?") << "line breaks are removed";
  // The model is forced to call this function, which is how it reports whether it found an answer.
  EXPECT_EQ(request["tool_choice"]["function"]["name"], "submit_final_answer");
  EXPECT_EQ(out.answer_dict["answer_confidence"], 0.6);
  EXPECT_EQ(out.answer_dict["consumed_input_tokens"], 50);
}

TEST_F(DirectLlm, FallsBackToPlainTextAndCountsThatCallOnly) {
  // The first reply is plain text where a function call was demanded, so the structured attempt
  // counts as unavailable and a second, plain call follows.
  server_.script(kCompletions, {{.body = text_reply("I will not call tools.", 40, 9)}, {.body = text_reply("Plain answer.", 12, 5)}});
  testsupport::LogCapture log;
  aa::DirectLlmOutcome out = aa::answer_ask_via_llm(nullptr, "what is a KPI?", true, false, nullptr, nullptr);
  EXPECT_EQ(out.answer_text, "Plain answer.");
  EXPECT_EQ(log.count("direct_llm structured output unavailable, falling back to plain text: "), 1u);
  // The tokens are those of the second reply, 12 and 5; the 40 and 9 of the rejected one are not
  // added, unlike in a repeat after a reported no-answer.
  EXPECT_EQ(out.input_tokens, 12);
  EXPECT_EQ(out.output_tokens, 5);
  // The fallback request offers no functions, so a plain text reply is what it expects.
  EXPECT_FALSE(completions()[1].contains("tools"));
  EXPECT_FALSE(out.stored_answer_eid) << "no entity: nothing stored";
}

TEST_F(DirectLlm, PublishesTheReplysTablesAndStoresTheAnswer) {
  // The first table has one row and the second has two, which gives the names table_1_1 and
  // table_2_2.
  const std::string reply = "Two tables:\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nand\n\n| c |\n|---|\n| x |\n| y |\n";
  server_.script(kCompletions, {{.body = submit_reply(reply, true, 100, 20)}});
  RecordingPool pool;
  pool.existing = {"customers_madrid"};
  // The call takes a pointer to the access, so it needs a variable that lives through both calls
  // of this test.
  auto pool_access = pool.access();
  auto s = sentence("show me two small tables");
  aa::DirectLlmOutcome out = aa::answer_ask_via_llm(nullptr, "show me two small tables", true, false, &s, &pool_access);
  EXPECT_EQ(pool.published, (std::vector<std::string>{"table_1_1", "table_2_2"}));
  EXPECT_EQ(pool.sources, (std::vector<std::string>{"direct_llm", "direct_llm"}));
  // The dataset summary comes first and the ask follows after a blank line. 500 is the row limit
  // the answering code passed to the pool.
  EXPECT_EQ(completions()[0]["messages"][1]["content"],
            "Available datasets: (compact, 500)\n\nshow me two small tables");
  // The eid is dereferenced in the query below, so the test stops here if nothing was stored.
  ASSERT_TRUE(out.stored_answer_eid);
  // The checks below address the columns by position, so a column added to this list belongs at
  // its end, or the indexes have to move with it.
  const auto stored = rows("SELECT pn_answering_method, pn_answering_method_type, pn_answer_confidence, "
                           "pn_consumed_input_tokens, pn_consumed_output_tokens, pn_execution_mode, pn_baseline_source, "
                           "pn_published_dataset_names, pn_consumed_dataset_names, nl_answer_content_json "
                           "FROM pn_nlanswer WHERE eid = " + std::to_string(*out.stored_answer_eid));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0][0], hostkit::Value("direct_llm"));
  EXPECT_EQ(stored[0][1], hostkit::Value("probabilistic"));
  EXPECT_EQ(stored[0][2], hostkit::Value(0.6));
  EXPECT_EQ(stored[0][3], hostkit::Value(100));
  EXPECT_EQ(stored[0][4], hostkit::Value(20));
  EXPECT_EQ(stored[0][5], hostkit::Value("direct_llm"));
  EXPECT_EQ(stored[0][6], hostkit::Value("measured"));
  // The names are stored as JSON text and compared literally, including the blank after the comma.
  // Published names are the new tables; consumed names are those the pool held before the call.
  EXPECT_EQ(stored[0][7], hostkit::Value(R"(["table_1_1", "table_2_2"])"));
  EXPECT_EQ(stored[0][8], hostkit::Value(R"(["customers_madrid"])"));
  const auto content = nlohmann::json::parse(stored[0][9].as_text());
  EXPECT_NE(content["answer_view_content"].get<std::string>().find(">y</td>"), std::string::npos) << "the table is drawn as a styled table";
  EXPECT_NE(content["steps_view_content"].get<std::string>().find("direct_llm"), std::string::npos);

  // The same ask again is replayed from the stored answer, without a call.
  aa::DirectLlmOutcome again = aa::answer_ask_via_llm(nullptr, "show me two small tables", true, false, &s, &pool_access);
  // A replay reports the figures of the stored answer, 100 tokens and confidence 0.6, while the
  // number of requests and of stored answers both stay at 1.
  EXPECT_TRUE(again.replayed);
  EXPECT_EQ(completions().size(), 1u);
  EXPECT_EQ(again.answer_dict["consumed_input_tokens"], 100);
  EXPECT_EQ(again.answer_dict["answer_confidence"], 0.6);
  EXPECT_EQ(answers_of(s), 1);
}

TEST_F(DirectLlm, AFailedCallIsShownAtConfidenceZeroAndNotStored) {
  // The error body contains the key on purpose: a provider may echo it, and the checks at the end
  // show that it reaches neither the answer nor the log.
  server_.script(kCompletions, {{.status = 500, .body = std::string("{\"error\": \"key ") + kKey + " refused\"}"}});
  // Pauses between attempts are replaced by nothing, so a failing call does not slow the test. The
  // policy holds until the end of this scope.
  zembrota::provider_catalog::ScopedTransportPolicy quick(
      zembrota::provider_catalog::TransportPolicy{.sleep = [](std::chrono::milliseconds) {}});
  testsupport::LogCapture log;
  auto s = sentence("what is churn?");
  aa::DirectLlmOutcome out = aa::answer_ask_via_llm(nullptr, "what is churn?", true, false, &s, nullptr);
  EXPECT_TRUE(out.llm_failed);
  EXPECT_EQ(out.answer_text,
            "I could not answer your request, because the language model could not be reached: deepseek (status 500)");
  EXPECT_EQ(out.answer_dict["answer_confidence"], 0.0);
  // Answers are replayed from the store, so a stored failure would be shown again for the same ask
  // even after the provider had recovered.
  EXPECT_FALSE(out.stored_answer_eid);
  EXPECT_EQ(answers_of(s), 0);
  EXPECT_EQ(out.answer_dict.dump().find(kKey), std::string::npos);
  EXPECT_EQ(log.text().find(kKey), std::string::npos);
}

TEST_F(DirectLlm, WithoutACredentialTheCardSaysSoAndNothingIsStored) {
  // The variable is removed for this test only and comes back when the object goes out of scope.
  testsupport::ScopedEnv no_key("DEEPSEEK_API_KEY", std::nullopt);
  write_settings("[nlp]\ndirect_llm_use_documents = False\n");
  auto s = sentence("what is churn?");
  aa::DirectLlmOutcome out = aa::answer_ask_via_llm(nullptr, "what is churn?", true, false, &s, nullptr);
  EXPECT_TRUE(out.llm_failed);
  EXPECT_EQ(out.answer_text.rfind("Unfortunately, I could not answer your asks, because of the following error:", 0), 0u);
  // The missing credential is noticed before any request is sent, so the server must have seen
  // none.
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_EQ(answers_of(s), 0);
}

TEST_F(DirectLlm, GroundsThePromptInDatasetsThenDocumentsThenTheAsk) {
  // This replaces the settings of SetUp, where documents are off.
  write_settings("[nlp]\ndirect_llm_use_documents = True\n");
  dir_.write("docs/margins.md", "Gross margin is revenue minus the cost of goods sold, divided by revenue.");
  server_.script(kCompletions, {{.body = submit_reply("It is a ratio.", true)}});
  RecordingPool pool;
  pool.existing = {"orders_2024"};
  auto pool_access = pool.access();
  // The outcome is ignored because the prompt alone is of interest. No entity is passed, so there
  // is no stored answer to replay and the call is really made.
  aa::answer_ask_via_llm(nullptr, "what does gross margin mean?", true, false, nullptr, &pool_access);
  const std::string prompt = completions().at(0)["messages"][1]["content"];
  const std::size_t summary = prompt.find("Available datasets:");
  const std::size_t document = prompt.find("Gross margin is revenue minus");
  const std::size_t ask = prompt.rfind("what does gross margin mean?");
  // A missing document text would be npos, the largest value, so its presence is checked first.
  // The comparison after it then also fails when the summary is missing, since npos is not less
  // than a real position.
  ASSERT_NE(document, std::string::npos) << prompt;
  EXPECT_LT(summary, document);
  EXPECT_LT(document, ask);
  // The ask is the very end of the prompt: nothing may follow it.
  EXPECT_EQ(prompt.substr(ask), "what does gross margin mean?");
}

}  // namespace
