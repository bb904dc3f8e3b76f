// The bodies of the agents' database-question tool (name correction, the
// native attempt then model SQL, the database tool result byte for byte) and
// of the available-requests tool.
#include <gtest/gtest.h>

#include "hostkit/db.h"

#include <tuple>

#include "ask_answerer/llm_host_fixture.h"
#include "modules/nlp/answering/ask_answerer/available_requests.h"
#include "modules/nlp/answering/ask_answerer/database_names.h"
#include "modules/nlp/answering/ask_answerer/database_tool.h"
#include "support/log_capture.h"

namespace {

namespace aa = zembrota::ask_answerer;
namespace at = zembrota::agent_tool;
using Names = std::vector<std::string>;

// Each row gives the requested name, the valid names, the host's current database, then the
// expected name and note. The rows follow the order in which the rules are tried: no valid names
// gives nothing, an exact name is taken without a note, then a similar name, then the single valid
// name, then the current database. 'zzz' with the current database 'elsewhere' yields nothing,
// because the default must itself be one of the valid names.
TEST(DatabaseNameResolution, FirstRuleThatApplies) {
  struct Case {
    // An absent request differs from an empty one: nullopt is reported as 'None' in the note, ""
    // as ''.
    std::optional<std::string> requested;
    Names valid;
    std::optional<std::string> current;
    std::optional<std::string> name;
    std::optional<std::string> note;
  };
  const Case cases[] = {
      {"anything", {}, "main", std::nullopt, std::nullopt},
      {"sales_db", {"main", "sales_db"}, "main", "sales_db", std::nullopt},
      {"Sales DB", {"main", "sales_db"}, "main", "sales_db",
       "database_name 'Sales DB' not recognized — matched to 'sales_db' by name similarity."},
      {"MAIN", {"main", "sales_db"}, "main", "main",
       "database_name 'MAIN' not recognized — matched to 'main' by name similarity."},
      {std::nullopt, {"main", "sales_db"}, "main", "main",
       "database_name 'None' not recognized and no close match among ['main', 'sales_db'] — defaulting to the host "
       "app's own database 'main'."},
      {"", {"main", "sales_db"}, "sales_db", "sales_db",
       "database_name '' not recognized and no close match among ['main', 'sales_db'] — defaulting to the host app's "
       "own database 'sales_db'."},
      {"orders table", {"only_db"}, "only_db", "only_db",
       "database_name 'orders table' not recognized — only one valid database available ('only_db'), using it "
       "automatically."},
      {"only_db", {"only_db"}, "only_db", "only_db", std::nullopt},
      {"abc", {"main", "売上"}, "main", "売上",
       "database_name 'abc' not recognized — matched to '売上' by name similarity."},
      {"--", {"main", "sales_db"}, "main", "main",
       "database_name '--' not recognized and no close match among ['main', 'sales_db'] — defaulting to the host "
       "app's own database 'main'."},
      {"zzz", {"main", "sales_db"}, "elsewhere", std::nullopt, std::nullopt},
      {"zzz", {"main", "sales_db"}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // The current database is passed as a callable, not as a value. It captures the row by
    // reference, which is enough because it is used only during this call.
    const auto out = aa::_resolve_database_name(c.requested, c.valid, [&] { return c.current; });
    EXPECT_EQ(out.name, c.name) << c.requested.value_or("None");
    EXPECT_EQ(out.note, c.note) << c.requested.value_or("None");
  }
}

// The fixture replaces the tool's steps with recording ones, so a test sees which attempts ran, in
// which order and on which database.
class DatabaseTool : public answertest::LlmHost {
 protected:
  // Both switches are written on each call, so no case inherits a value from the case before it.
  // The values are spelled True and False as the ini file has them.
  void settings(bool native_first, bool text_to_sql) {
    write_settings(std::string("[nlp]\nanswer_asks_via_pn_when_used_as_agent_tool = ") + (native_first ? "True" : "False") +
                   "\nanswer_asks_via_llm = " + (text_to_sql ? "True" : "False") + "\n");
  }
  // Stand-in attempts that record their calls.
  aa::DatabaseToolSteps steps(Names valid, std::function<std::pair<std::string, std::string>()> native,
                              std::function<std::tuple<std::string, std::string, int>()> model_sql) {
    // The list of names is captured by copy because the returned steps outlive this function's
    // parameters. The two attempts also capture the fixture to reach calls_, so the steps must not
    // be used after the test ends.
    return {.all_database_names = [valid] { return valid; },
            .current_database_name = [valid]() -> std::optional<std::string> {
              // The first valid name plays the host's own database; with no valid names there is
              // no current one either.
              return valid.empty() ? std::nullopt : std::optional(valid.front());
            },
            .native =
                [this, native](const std::string&, const std::string& name) {
                  // The call is recorded before the attempt runs, so an attempt that throws still
                  // appears in the list. The case "native throws" relies on this when it expects
                  // "native main" followed by "sql main".
                  calls_.push_back("native " + name);
                  return native();
                },
            .model_sql =
                [this, model_sql](const std::string&, const std::string& name) {
                  calls_.push_back("sql " + name);
                  return model_sql();
                }};
  }
  // Entries are only appended here, so a test that runs several cases on one fixture has to clear
  // the list between them.
  std::vector<std::string> calls_;
};

// A native attempt returns the command and the answer text; a model attempt returns the SQL, the
// answer text and the number of retries. The expected strings are compared whole, so key order,
// spacing and escapes of the JSON are part of what is checked.
TEST_F(DatabaseTool, AttemptsInOrderAndTheResultByteForByte) {
  using Native = std::function<std::pair<std::string, std::string>()>;
  using Sql = std::function<std::tuple<std::string, std::string, int>()>;
  const Native native_rows = [] { return std::pair<std::string, std::string>{"SELECT 1", "| n |\n| 3 |"}; };
  // A command with an empty answer text counts as no answer, so the model SQL runs next.
  const Native native_empty = [] { return std::pair<std::string, std::string>{"SELECT 1", ""}; };
  const Native native_throws = []() -> std::pair<std::string, std::string> { throw std::runtime_error("boom"); };
  // Without a command there is no query to report, so the text comes back bare instead of inside a
  // JSON object.
  const Native native_no_command = [] { return std::pair<std::string, std::string>{"", "just text"}; };
  // The 2 becomes "sql_retries": 2 in the result, and this answer text also brings "has_answer":
  // false. With 0 retries, as in sql_rows, the sql_retries key is left out.
  const Sql sql_none = [] { return std::tuple<std::string, std::string, int>{"SELECT x", "No results were found.", 2}; };
  const Sql sql_rows = [] { return std::tuple<std::string, std::string, int>{"SELECT y", "Año: 3 — ok 🙂", 0}; };
  const Sql sql_throws = []() -> std::tuple<std::string, std::string, int> { throw std::runtime_error("bad"); };
  struct Case {
    const char* name;
    bool native_first, text_to_sql;
    Names valid;
    std::optional<std::string> requested;
    Native native;
    Sql sql;
    // nullopt means that the tool has no result at all, which is different from a result that
    // reports no answer.
    std::optional<std::string> expected;
    std::vector<std::string> calls;
  };
  // In the second row the request "Sales" is corrected to sales_db before either attempt, so both
  // calls and the result carry the corrected name. The same row has text_to_sql off and still
  // reaches the model SQL, because the native attempt was tried and gave nothing. With both
  // switches off neither attempt is called, and an empty list of names ends the call before any
  // attempt.
  const Case cases[] = {
      {"native answers", true, true, {"main"}, "main", native_rows, sql_rows,
       R"({"llm_response": "| n |\n| 3 |", "database_name": "main", "sql_query": "SELECT 1"})", {"native main"}},
      {"native empty: model SQL even with it off", true, false, {"main", "sales_db"}, "Sales", native_empty, sql_none,
       R"({"llm_response": "No results were found.", "database_name": "sales_db", "sql_query": "SELECT x", "sql_retries": 2, "has_answer": false})",
       {"native sales_db", "sql sales_db"}},
      {"native throws", true, false, {"main"}, "main", native_throws, sql_rows,
       R"({"llm_response": "A\u00f1o: 3 \u2014 ok \ud83d\ude42", "database_name": "main", "sql_query": "SELECT y"})",
       {"native main", "sql main"}},
      {"native off, model SQL on", false, true, {"main"}, "main", native_rows, sql_rows,
       R"({"llm_response": "A\u00f1o: 3 \u2014 ok \ud83d\ude42", "database_name": "main", "sql_query": "SELECT y"})",
       {"sql main"}},
      {"both off", false, false, {"main"}, "main", native_rows, sql_rows, std::nullopt, {}},
      {"model SQL throws", false, true, {"main"}, "main", native_rows, sql_throws, std::nullopt, {"sql main"}},
      {"no command: bare text", true, true, {"main"}, "main", native_no_command, sql_rows, "just text", {"native main"}},
      {"no valid database", true, true, {}, "main", native_rows, sql_rows, aa::kNoValidDatabaseText, {}},
  };
  for (const Case& c : cases) {
    // One fixture serves the whole loop, so the calls of the previous case would otherwise be
    // compared again.
    calls_.clear();
    settings(c.native_first, c.text_to_sql);
    testsupport::LogCapture log;
    EXPECT_EQ(aa::run_database_tool_with(steps(c.valid, c.native, c.sql), "how many?", c.requested), c.expected) << c.name;
    EXPECT_EQ(calls_, c.calls) << c.name;
    // The exception of the native attempt does not reach the caller: it is logged with its message
    // and the model SQL takes over.
    if (std::string(c.name) == "native throws") {
      EXPECT_TRUE(log.contains("Error calling ask_to_answer_query_requests_via_pn_nl: boom")) << c.name;
    }
  }
  // These two calls are made for their log lines alone. The first checks that a failing model
  // attempt is logged, the second that the note on a corrected name is logged too, since the JSON
  // result does not carry it.
  testsupport::LogCapture log;
  settings(false, true);
  aa::run_database_tool_with(steps({"main"}, native_rows, sql_throws), "how many?", "main");
  EXPECT_TRUE(log.contains("Error with QuerySQLDataBaseTool: bad"));
  aa::run_database_tool_with(steps({"main", "sales_db"}, native_rows, sql_rows), "how many?", "sales");
  EXPECT_TRUE(log.contains("🛠️  database_name 'sales' not recognized — matched to 'sales_db' by name similarity."));
}

// No step is replaced here. The unknown name "no such db" must end at the first name of the host's
// list, and the query must be one the native attempt could write, because the model SQL is
// switched off as a first choice.
TEST_F(DatabaseTool, TheRealStepsAnswerOnTheHostDatabase) {
  settings(true, false);
  const hostkit::Record self = sentence("agent run");
  const auto names = aa::get_all_database_names(&self);
  ASSERT_FALSE(names.empty());
  const auto out = aa::run_ask_to_answer_query_requests_via_llm_tool_impl(self, "how many customers are there?", "no such db");
  // The result is dereferenced below, so a missing one has to stop the test here.
  ASSERT_TRUE(out);
  const auto result = nlohmann::json::parse(*out);
  EXPECT_EQ(result["database_name"], names.front());
  EXPECT_NE(result["sql_query"].get<std::string>().find("SELECT"), std::string::npos) << *out;
  // The key has_answer is written when nothing was found; its absence marks a real answer.
  EXPECT_FALSE(result.contains("has_answer"));
}

// The model-written SQL of the real step reads the tables asks are answered
// over and none of the host's own: a read of sign-in tokens, logins or
// other users' sentences is an error the agent sees, with the class its
// failure markers look for; a read of the business data answers.
TEST_F(DatabaseTool, TheModelsSqlReadsTheSchemasTablesAndNoneOfTheHosts) {
  // The native attempt is off, so the scripted SQL is what runs. Retries are set to 0 so that a
  // refused query is not followed by further model calls for which no reply is scripted.
  write_settings("[nlp]\nanswer_asks_via_pn_when_used_as_agent_tool = False\nanswer_asks_via_llm = True\n"
                 "too_low_answering_confidence_retries = 0\n");
  {
    // The rows give a leak something to show: their texts are searched for in each response below.
    // The block closes the connection before the tool opens its own.
    auto c = hostkit::db::get_engine()->connect();
    c->execute("CREATE TABLE IF NOT EXISTS pn_auth_session (token_hash VARCHAR(64) PRIMARY KEY, user_eid INTEGER)");
    c->execute("INSERT INTO pn_auth_session VALUES ('token-digest-do-not-show', 1)");
    c->execute("INSERT INTO pn_nlsentence (nl_sentence) VALUES ('someone else''s question')");
    // Without the commit other connections would not see the rows, and the check for leaked texts
    // would pass for the wrong reason.
    c->commit();
  }
  const hostkit::Record self = sentence("agent run");
  const std::string database = aa::get_all_database_names(&self).front();
  struct Case {
    std::string sql;
    bool refused;
  };
  // The fourth query joins a business table with a host table: one host table anywhere in the
  // statement is enough for a refusal. The last one reads business data only and shows that the
  // refusal is not general.
  const std::vector<Case> cases = {
      {"SELECT token_hash FROM pn_auth_session", true},
      {"SELECT login, role FROM pn_user", true},
      {"SELECT nl_sentence FROM pn_nlsentence", true},
      {"SELECT c.customer_name FROM customer c JOIN pn_nlchat ch ON ch.eid = c.eid", true},
      {"SELECT customer_name FROM customer ORDER BY eid LIMIT 2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    // The provider's reply is the SQL itself, so each case decides exactly what the model "wrote".
    server_.script(answertest::kCompletions, {{.body = text_reply(c.sql)}});
    const auto out = aa::run_ask_to_answer_query_requests_via_llm_tool_impl(self, "what is stored?", database);
    ASSERT_TRUE(out);
    const auto result = nlohmann::json::parse(*out);
    const std::string response = result["llm_response"];
    if (c.refused) {
      // rfind with start position 0 can match only at the beginning, so this is a test for a
      // prefix.
      EXPECT_EQ(response.rfind("Error: (ProgrammingError) The query was not run: it reads ", 0), 0u) << response;
    } else {
      // The column customer_name appears under a readable heading, so the prefix also shows that a
      // table came back and not an error text.
      EXPECT_EQ(response.rfind("| Customer Name |", 0), 0u) << response;
    }
    for (const char* stored : {"token-digest-do-not-show", "someone else's question"})
      EXPECT_EQ(response.find(stored), std::string::npos);
  }
  // The last request's first message is the prompt that describes the tables to the model. Host
  // tables must be missing there as well as being refused when a query runs.
  const std::string prompt = completions().back()["messages"][0]["content"];
  EXPECT_NE(prompt.find("CREATE TABLE \"customer\""), std::string::npos);
  for (const char* own : {"pn_auth_session", "pn_user", "pn_nlsentence", "pn_nlchat"})
    EXPECT_EQ(prompt.find(own), std::string::npos) << own << " is no table the model is shown";
}

TEST(AvailableRequests, MatchesByNameThenDescriptionAndListsDescriptions) {
  // The remaining fields of the tool keep their defaults; matching needs just the name and the
  // description.
  const auto tool = [](std::string name, std::string description) {
    return std::make_shared<const at::AgentTool>(at::AgentTool{.name = std::move(name), .description = std::move(description)});
  };
  // The first description has blanks and a line break around it, the second a line break inside:
  // the outer ones are trimmed, the inner one is kept.
  const at::AgentTools tools = {tool("list_invoices", "  Lists invoices.\n"), tool("create_order", "Creates an order.\nOne line more."),
                                tool("list_orders", "Lists orders."), tool("stock", "Counts items in stock.")};
  struct Case {
    at::AgentTools tools;
    std::string topic;
    std::string expected;
  };
  // Case is ignored: "ORDER" finds create_order and list_orders, listed in the order of the tools.
  // "items" is in no name and is found through the description of stock. An empty topic matches
  // each tool, and a tool given twice is listed once.
  const Case cases[] = {
      {tools, "Invoice", "Available requests related to 'Invoice': Lists invoices."},
      {tools, "ORDER", "Available requests related to 'ORDER': Creates an order.\nOne line more. | Lists orders."},
      {tools, "items", "Available requests related to 'items': Counts items in stock."},
      {tools, "",
       "Available requests related to '': Lists invoices. | Creates an order.\nOne line more. | Lists orders. | Counts "
       "items in stock."},
      {tools, "Payroll", "No specific requests found related to the topic: Payroll"},
      {{}, "Orders", "No specific requests found related to the topic: Orders"},
      {{tools[2], tools[2]}, "orders", "Available requests related to 'orders': Lists orders."},
  };
  for (const Case& c : cases) EXPECT_EQ(aa::run_available_requests_tool_impl(c.tools, c.topic), c.expected) << c.topic;
}

}  // namespace
