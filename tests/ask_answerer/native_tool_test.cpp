// The native engine as an agent's database tool, on the demo host: the real
// engine answers, connectors are tried in order, temporary answers go, the
// inside-agent-tool flag is set only around the engine's run.
#include <gtest/gtest.h>

#include "ask_answerer/llm_host_fixture.h"
#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/database_names.h"
#include "modules/nlp/answering/ask_answerer/display_frames.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "modules/nlp/answering/ask_answerer/native_tool.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "support/log_capture.h"

namespace aa = zembrota::ask_answerer;
namespace sqb = zembrota::sro_query_builder;
using zembrota::compat::literal_eval;

namespace {

// Exercises the tool that lets an agent query databases through the native engine, along with the
// helpers that format its frames, list database names and write results as HTML. One test uses the
// real engine; the others that call the tool install their own answering entry, which records what
// it was given and returns a prepared run or throws. They then compare the number of stored
// answers before and after the call, since an attempt stores a temporary answer that has to go
// unless its schema is populated. The formatting tests need no host and use plain TEST.
class NativeTool : public answertest::LlmHost {
 protected:
  void TearDown() override {
    // Entries installed by the tests capture local variables by reference, so they have to be
    // removed before a later test could call them.
    aa::set_answering_entry({});
    LlmHost::TearDown();
  }
  long long answers() { return rows("SELECT count(*) FROM pn_nlanswer").at(0).at(0).as_int(); }
  // Registers a connector (an empty SQLite file) with a priority after the host's own.
  long long connector(const std::string& alias, double priority) {
    hostkit::Record c(hostkit::host_models().DbConnector);
    c.set("database_alias", hostkit::Value(alias));
    // A file inside the test's own directory, so connectors of different tests do not share data.
    c.set("database_name", hostkit::Value((dir_.path() / (alias + ".db")).string()));
    c.set("database_server_type", hostkit::Value("sqlite"));
    c.set("database_priority", hostkit::Value(priority));
    return zembrota::data_substrate::pn_store_db_connector(c);
  }
  // A populated sentence schema, from the real engine.
  static sqb::SRO_sentence_schema_class populated() {
    // Takes the schema from a real run and reads it back from JSON. The caller does this before
    // installing its own entry.
    auto answer = aa::answer_ask_natively("how many customers are there?");
    return sqb::SRO_sentence_schema_class::from_json_str(answer.sentences.at(0).sentence_schema_json);
  }
};

TEST_F(NativeTool, TheRealEngineAnswersOnTheHostDatabase) {
  auto self = sentence("agent run");
  const long long before = answers();
  aa::NativeToolAnswer out = aa::ask_to_answer_query_requests_via_pn_nl(self, "how many customers are there?",
                                                                        std::nullopt, std::nullopt);
  // The command as plain text: no markup for the agent to read or its card to show.
  EXPECT_EQ(out.query_command.rfind("SELECT", 0), 0u) << out.query_command;
  // A '<' anywhere would mean that markup was left in the command.
  EXPECT_EQ(out.query_command.find('<'), std::string::npos) << out.query_command;
  EXPECT_EQ(out.tool_response.rfind("\n\n| ", 0), 0u) << out.tool_response;
  EXPECT_TRUE(out.tool_response.ends_with("|\n\n"));
  EXPECT_EQ(answers(), before + 1) << "the answer of the populated run stays stored";
  EXPECT_FALSE(aa::_inside_agentic_tool_call_var().get());
}

TEST_F(NativeTool, TriesConnectorsInOrderAndDeletesTheAnswersOfTheOthers) {
  connector("first_db", 10);
  connector("second_db", 20);
  connector("third_db", 30);
  // Priorities are tried in ascending order, so 0 puts the host's database ahead of 10, 20 and 30.
  write_settings("[nlp]\npn_database_priority = 0\n");
  const sqb::SRO_sentence_schema_class good = populated();
  std::vector<std::string> tried;
  std::vector<bool> flags;
  aa::set_answering_entry([&](const hostkit::Record&, const hostkit::Record& answer, const aa::DisplayOverlay& overlay,
                              const std::optional<hostkit::Record>& c, const std::string& command_type) {
    tried.push_back(c ? c->get("database_alias").to_text() : "none");
    flags.push_back(aa::_inside_agentic_tool_call_var().get());
    EXPECT_EQ(command_type, "SQL");
    EXPECT_EQ(overlay.nl_sentence_view_type, "primary");
    EXPECT_EQ(overlay.large_row_threshold, 3);
    EXPECT_EQ(answer.get("nl_sentence"), hostkit::Value("orders per month"));
    aa::AnsweringRun run;
    // The alias was pushed above, so the size is 2 during the second call. The first attempt
    // therefore returns an unpopulated schema and the second the good one, which ends the search
    // before third_db.
    run.SRO_sentence_schemas_in_all_ask_sentences = {{tried.size() == 2 ? good : sqb::SRO_sentence_schema_class{}}};
    // Both attempts return this table, which shows that rows alone do not end the search; the
    // populated schema does.
    run.result_tables = {zembrota::Frame::from_rows({"total_amount"}, {{hostkit::Value(1234567)}})};
    return run;
  });
  auto self = sentence("agent run");
  // Counted after populated(), so an answer stored by that run cannot disturb the comparison.
  const long long before = answers();
  aa::NativeToolAnswer out = aa::ask_to_answer_query_requests_via_pn_nl(self, "orders per month", std::nullopt, std::nullopt);
  EXPECT_EQ(tried, (std::vector<std::string>{"local_app_db", "first_db"}));
  EXPECT_EQ(flags, (std::vector<bool>{true, true}));
  EXPECT_EQ(answers(), before + 1) << "the first attempt's answer was deleted, the second's stays";
  EXPECT_EQ(out.tool_response, "\n\n| Total Amount |\n|:---|\n| 1,234,567 |\n\n");
  // A size limit hands back the commands instead of a long answer.
  aa::set_answering_entry([&](auto&&...) {
    aa::AnsweringRun run;
    run.SRO_sentence_schemas_in_all_ask_sentences = {{good}};
    // 2000 cells of 18 characters make at least 36,000 characters, well beyond both the limit of
    // 500 and the 10,000 checked for the unlimited call.
    std::vector<std::vector<hostkit::Value>> cells(2000, {hostkit::Value("a long enough cell")});
    run.result_tables = {zembrota::Frame::from_rows({"c"}, cells)};
    return run;
  });
  auto limited = aa::ask_to_answer_query_requests_via_pn_nl(self, "orders per week", std::nullopt, hostkit::Value(500));
  EXPECT_EQ(limited.tool_response, limited.query_command);
  auto unlimited = aa::ask_to_answer_query_requests_via_pn_nl(self, "orders per day", std::nullopt, std::nullopt);
  EXPECT_GT(unlimited.tool_response.size(), 10000u);
}

TEST_F(NativeTool, AnAttemptThatRaisesLeavesNoAnswerAndResetsTheFlag) {
  // The return type has to be written out: a body that only throws would be deduced as void and
  // would not fit the entry's signature.
  aa::set_answering_entry([](auto&&...) -> aa::AnsweringRun { throw std::runtime_error("engine failed"); });
  auto self = sentence("agent run");
  const long long before = answers();
  // Set to true beforehand so that restoring the earlier value can be told apart from simply
  // clearing the flag to false.
  auto outer = aa::_inside_agentic_tool_call_var().set(true);
  EXPECT_THROW(aa::ask_to_answer_query_requests_via_pn_nl(self, "count the orders", hostkit::Value("nothing matches"),
                                                          std::nullopt),
               std::runtime_error);
  EXPECT_TRUE(aa::_inside_agentic_tool_call_var().get()) << "the value from before the call is back";
  // Undoes the test's own change, so the flag does not leak into later tests.
  aa::_inside_agentic_tool_call_var().reset(outer);
  EXPECT_FALSE(aa::_inside_agentic_tool_call_var().get());
  EXPECT_EQ(answers(), before);
}

TEST_F(NativeTool, RecordsTheRequestInItsLanguageAndLeavesNoTemporaryAnswer) {
  std::vector<std::string> languages;
  aa::set_answering_entry([&](const hostkit::Record&, const hostkit::Record& answer, auto&&...) {
    languages.push_back(answer.get("nl_sentence_language").to_text());
    // An empty run holds no populated schema, so the tool keeps neither answer.
    return aa::AnsweringRun{};
  });
  auto self = sentence("agent run");
  const long long before = answers();
  aa::ask_to_answer_query_requests_via_pn_nl(self, "How many orders did we receive this year?", std::nullopt, std::nullopt);
  aa::ask_to_answer_query_requests_via_pn_nl(self, "¿Cuántos pedidos hay en total este año?", std::nullopt, std::nullopt);
  EXPECT_EQ(languages, (std::vector<std::string>{"en", "es"}));
  EXPECT_EQ(answers(), before) << "no populated schema: every temporary answer deleted";
  // Counts links that point to an answer no longer stored; deleting a temporary answer has to take
  // its links with it.
  EXPECT_EQ(rows("SELECT count(*) FROM is_interpreted_as WHERE eid_to NOT IN (SELECT eid FROM pn_nlanswer)").at(0).at(0),
            hostkit::Value(0))
      << "no link is left behind";
}

TEST(HumanizedFrames, FormatLabelsAndNumbersOnACopy) {
  EXPECT_TRUE(aa::_humanize_dataframe_for_display(zembrota::Frame()).empty());
  // The columns cover underscores inside and around a name, mixed capitals, integers, booleans,
  // and floats with a missing value.
  zembrota::Frame df = zembrota::Frame::from_rows(
      {"hospital_name", "TOTAL_income", "_id_", "ok", "ratio"},
      {{hostkit::Value("a"), hostkit::Value(1000000), hostkit::Value(1), hostkit::Value(true), hostkit::Value(1343000.0)},
       {hostkit::Value("b"), hostkit::Value(-5), hostkit::Value(2), hostkit::Value(false), hostkit::Value(std::nan(""))},
       {hostkit::Value("c"), hostkit::Value(7), hostkit::Value(3), hostkit::Value(true), hostkit::Value(0.5)}});
  zembrota::Frame h = aa::_humanize_dataframe_for_display(df);
  EXPECT_EQ(h.column_names(), (std::vector<std::string>{"Hospital Name", "Total Income", "Id", "Ok", "Ratio"}));
  EXPECT_EQ(h.at(0, "Total Income"), hostkit::Value("1,000,000"));
  EXPECT_EQ(h.at(1, "Total Income"), hostkit::Value("-5"));
  // Floats get two decimals besides the digit grouping, while integers get the grouping alone:
  // 1343000.0 becomes "1,343,000.00" and 1000000 becomes "1,000,000".
  EXPECT_EQ(h.at(0, "Ratio"), hostkit::Value("1,343,000.00"));
  EXPECT_EQ(h.at(2, "Ratio"), hostkit::Value("0.50"));
  // NaN stays a missing value instead of turning into text.
  EXPECT_TRUE(zembrota::is_missing(h.at(1, "Ratio")));
  // Booleans pass through unchanged and are not formatted as numbers.
  EXPECT_EQ(h.at(0, "Ok"), hostkit::Value(true));
  EXPECT_EQ(df.column_names()[0], "hospital_name") << "the given frame is unchanged";
  EXPECT_EQ(df.at(0, "TOTAL_income"), hostkit::Value(1000000));
}

TEST_F(NativeTool, DatabaseNamesFollowTheSearchOrderWithTheHostsOwn) {
  const auto host_only = aa::get_all_database_names(nullptr);
  ASSERT_EQ(host_only.size(), 1u) << "the host's own database is always there";
  EXPECT_EQ(aa::get_current_database_name(nullptr), host_only[0]);
  // 50 places the host's database after the connector registered with 10, so the connector comes
  // first and becomes the current database.
  write_settings("[nlp]\npn_database_priority = 50\n");
  connector("sales_db", 10);
  const auto names = aa::get_all_database_names(nullptr);
  ASSERT_EQ(names.size(), 2u);
  // The list holds the database_name, here a path in the test's directory, and not the alias;
  // hence the check on the ending.
  EXPECT_TRUE(names[0].ends_with("sales_db.db"));
  EXPECT_EQ(aa::get_current_database_name(nullptr), names[0]);
}

TEST(ListResultsHtml, WritesRowsAsAnEscapedTable) {
  const std::string prefix = "The answer to the ask is: ";
  // literal_eval turns Python literal text into a value; None, an empty list and an empty string
  // all count as no results.
  for (const auto& empty : {literal_eval("None"), literal_eval("[]"), literal_eval("''")})
    EXPECT_EQ(aa::convert_list_results_into_HTML(empty), prefix + "No results found for this database.<br>");
  EXPECT_EQ(aa::convert_list_results_into_HTML(literal_eval("'abc'")), prefix + "Results from the database: abc<br>");
  EXPECT_EQ(aa::convert_list_results_into_HTML(literal_eval("'<b>x</b>'")),
            prefix + "Results from the database: &lt;b&gt;x&lt;/b&gt;<br>");
  // A dictionary becomes one row with a "key: value" cell per item. Headers are numbered by
  // position, and both key and value are escaped.
  EXPECT_EQ(aa::convert_list_results_into_HTML(literal_eval("[{'a': 1, '<k>': '<x>'}]")),
            prefix + R"(Results from the database: <table style="margin: 5px; padding: 5px;">)" +
                "<thead><tr><th>Column 1</th><th>Column 2</th></tr></thead><tbody><tr><td>a: 1</td>"
                "<td>&lt;k&gt;: &lt;x&gt;</td></tr></tbody></table><br>");
  // Each tuple becomes a row with one cell per element, under the same numbered headers.
  EXPECT_EQ(aa::convert_list_results_into_HTML(literal_eval("[(1, 'x'), (2, 'y')]")),
            prefix + R"(Results from the database: <table style="margin: 5px; padding: 5px;">)" +
                "<thead><tr><th>Column 1</th><th>Column 2</th></tr></thead><tbody><tr><td>1</td><td>x</td></tr>"
                "<tr><td>2</td><td>y</td></tr></tbody></table><br>");
  // An item that is neither a dictionary nor a sequence cannot form a row, so the call throws
  // instead of writing a partial table.
  EXPECT_THROW(aa::convert_list_results_into_HTML(literal_eval("[3]")), std::exception);
}

}  // namespace
