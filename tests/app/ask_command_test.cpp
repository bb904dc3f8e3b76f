// `zembrota ask` as a person runs it: options and their errors, the text and
// JSON answers, exit codes, the database named with --db, and the record of
// asks in the host's "terminal" chat.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/run_zembrota.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "support/demo_database.h"
#include "support/reporting_server.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using apptest::Outcome;
using apptest::run_zembrota;

// One demo database shared by the tests that only read it.
class AskCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No provider credential reaches the command: asks the native road cannot
    // answer must not go to a real provider from a developer's environment.
    for (const char* name : {"OPENAI_API_KEY", "WATSONX_AI_API_KEY", "ANTHROPIC_API_KEY", "DEEPSEEK_API_KEY", "QWEN_API_KEY",
                             "KIMI_API_KEY", "GOOGLE_API_KEY", "GEMINI_API_KEY", "MISTRAL_API_KEY", "AZURE_OPENAI_API_KEY"})
      unsetenv(name);
    dir_ = new testsupport::TempDir();
    demo_url_ = "sqlite:///" + (dir_->path() / "demo_company.db").string();
    hostkit::db::Engine engine(hostkit::db::Url::parse(demo_url_));
    testsupport::copy_demo_database(dir_->path() / "demo_company.db");
    hostkit::demo::ensure_demo_database(engine);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static long long count(const std::string& url, const std::string& sql) {
    auto connection = hostkit::db::Engine(hostkit::db::Url::parse(url)).connect();
    auto result = connection->execute(sql);
    return static_cast<long long>(result.rows.at(0).at(0).number());
  }
  static testsupport::TempDir* dir_;
  static std::string demo_url_;
  testsupport::TempDir cwd_;
};
testsupport::TempDir* AskCommand::dir_ = nullptr;
std::string AskCommand::demo_url_;

// Usage errors are in usage_errors_test.cpp; these fail on what the options name.
TEST_F(AskCommand, AConnectorAliasThatNamesNothingIsAnError) {
  Outcome run = run_zembrota({"ask", "--no-record", "--connector", "no_such_alias", "how many customers"}, cwd_.path());
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_NE(run.err.find("no registered connector has the alias 'no_such_alias'"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "") << "nothing but the answer goes to standard output";
}

TEST_F(AskCommand, AnAskWithNothingToMatchExitsWithThreeAndSaysWhere) {
  Outcome run = run_zembrota({"ask", "--no-record", "--json", "--db", demo_url_, "hello"}, cwd_.path());
  EXPECT_EQ(run.exit_code, 3) << run.out << run.err;
  auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["ask"], "hello");
  EXPECT_EQ(j["locale"], "en");
  ASSERT_FALSE(j["sentences"].empty());
  EXPECT_TRUE(j["sentences"][0]["error"].is_string());
  EXPECT_EQ(j["sentences"][0]["rows"], nlohmann::json::array());
  EXPECT_FALSE(std::filesystem::exists(cwd_.path() / "zembrota.db"))
      << "--db with --no-record leaves the host database alone";
}

// An ask the native road cannot answer (nothing of it matches) goes down the
// whole cascade: every method is in the trail with why it did not answer, the
// last one shows the no-tools text, and the command ends with 3, not a crash.
TEST_F(AskCommand, AnAskNoMethodAnswersShowsEveryMethodTried) {
  for (const char* ask : {"sing the zebras a lullaby"}) {
    SCOPED_TRACE(ask);
    Outcome run = run_zembrota({"ask", "--no-record", "--json", "--db", demo_url_, ask}, cwd_.path());
    EXPECT_EQ(run.exit_code, 3) << run.out << run.err;
    auto j = nlohmann::json::parse(run.out);
    ASSERT_EQ(j["sentences"].size(), 1u);
    const auto& s = j["sentences"][0];
    EXPECT_TRUE(s["method"].is_null());
    EXPECT_TRUE(s["confidence"].is_null());
    std::map<std::string, std::string> outcome;
    for (const auto& a : s["attempts"]) outcome[a["method"].get<std::string>()] = a["outcome"].get<std::string>();
    EXPECT_TRUE(outcome.count("native_svo_sro"));
    EXPECT_EQ(outcome["dataset_set_operation"], "declined");
    EXPECT_EQ(outcome["agents"], "unavailable");
    EXPECT_EQ(outcome["direct_llm"], "unavailable") << "no provider credential reaches the command";
    EXPECT_EQ(outcome["no_tools"], "ran");
    EXPECT_TRUE(s["error"].is_string());
  }
  Outcome text = run_zembrota({"ask", "--no-record", "--db", demo_url_, "sing the zebras a lullaby"}, cwd_.path());
  EXPECT_EQ(text.exit_code, 3);
  EXPECT_NE(text.out.find("agents: unavailable"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("No tools are configured to answer this type of request."), std::string::npos) << text.out;
}


// Without --lang the ask is read in the language it is written in, as a
// chat's page reads a typed sentence; --lang still decides. Whatever the ask
// leads to, --json prints one JSON object and nothing else ("play" asks for
// a song, which this system cannot play).
TEST_F(AskCommand, TheAskIsReadInItsOwnLanguageAndJsonStaysJson) {
  const struct {
    std::vector<std::string> args;
    const char* locale;
    int exit_code;
  } cases[] = {
      {{"¿cuántos clientes hay?"}, "es", 0},
      {{"how many customers are there?"}, "en", 0},
      {{"--lang", "en", "¿cuántos clientes hay?"}, "en", 3},
      {{"play some jazz for the customers"}, "en", 3},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"ask", "--no-record", "--json", "--db", demo_url_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(args.back());
    const Outcome run = run_zembrota(args, cwd_.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
    const auto j = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << run.out;
    EXPECT_EQ(j["locale"], c.locale);
  }
}

// An ask answered in part is not answered as asked: the answered sentence is
// shown with its rows, and the command still ends with 3.
TEST_F(AskCommand, AnAskAnsweredInPartExitsWithThree) {
  Outcome run = run_zembrota(
      {"ask", "--no-record", "--json", "--db", demo_url_, "how many customers are there? sing the zebras a lullaby"},
      cwd_.path());
  EXPECT_EQ(run.exit_code, 3) << run.out << run.err;
  auto j = nlohmann::json::parse(run.out);
  ASSERT_EQ(j["sentences"].size(), 2u);
  EXPECT_TRUE(j["sentences"][0]["claimed"].get<bool>());
  EXPECT_FALSE(j["sentences"][0]["rows"].empty());
  EXPECT_FALSE(j["sentences"][1]["claimed"].get<bool>());
}
// An import ends in the disabled RQL execution: the native step fails, no
// later method answers in its place, and the command ends with an error.
TEST_F(AskCommand, AFailingNativeStepIsAnErrorNoOtherMethodAnswers) {
  Outcome run = run_zembrota({"ask", "--no-record", "--json", "--db", demo_url_, "import the orders file"}, cwd_.path());
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  auto j = nlohmann::json::parse(run.out);
  ASSERT_EQ(j["sentences"].size(), 1u);
  const auto& s = j["sentences"][0];
  ASSERT_EQ(s["attempts"].size(), 1u) << s["attempts"].dump();
  EXPECT_EQ(s["attempts"][0]["method"], "native_svo_sro");
  EXPECT_EQ(s["attempts"][0]["outcome"], "failed");
  EXPECT_TRUE(s["method"].is_null());
  EXPECT_TRUE(s["error"].is_string());
}

// --schema adds each sentence's schema (a line of JSON in text, a key in
// JSON); --trace adds the engine's log on standard error and leaves standard
// output as it was.
// "the number of X per Y" framed by a chart word is a count per group, drawn
// in the kind the ask names (it once drew one bar of 1 per category).
TEST_F(AskCommand, AChartOfTheNumberOfThingsPerGroupDrawsTheirCounts) {
  // The page speaks the ask's language throughout: its chart header and
  // the count column's label.
  struct Case {
    const char* locale;
    const char* ask;
    const char* header;
    const char* count;
  };
  for (const Case& c : std::vector<Case>{
           {"en", "show a bar chart of the number of products per category", "Show/Hide Chart: bar", "(count)"},
           {"en", "draw a pie chart of the number of orders per customer", "Show/Hide Chart: pie", "(count)"},
           {"es", "muestra un gráfico de barras del número de productos por categoría", "Mostrar/ocultar gráfico: barras",
            "(recuento)"},
           {"es", "dibuja un gráfico circular del número de productos por categoría", "Mostrar/ocultar gráfico: tarta",
            "(recuento)"}}) {
    SCOPED_TRACE(c.ask);
    const std::string page = (cwd_.path() / "chart.html").string();
    Outcome run = run_zembrota({"ask", "--no-record", "--lang", c.locale, "--html", page, c.ask}, cwd_.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("COUNT("), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("GROUP BY"), std::string::npos) << run.out;
    const std::string html = testsupport::read_file(page);
    EXPECT_NE(html.find(c.header), std::string::npos);
    EXPECT_NE(html.find(c.count), std::string::npos) << "the chart draws the count column";
    if (c.locale == std::string("es")) {
      EXPECT_EQ(html.find("(count)"), std::string::npos) << "no English label on the Spanish page";
    }
  }
}

// A "card" ask with --html saves its question on the reporting server (a
// scripted one on 127.0.0.1) once: the page shows the announcement made
// while answering and does not save the question again to draw itself.
TEST_F(AskCommand, ACardAskWithItsPageSavesItsQuestionOnce) {
  testsupport::ReportingServer reporting;
  testsupport::ScopedEnv password("ZEMBROTA_METABASE_PASSWORD", std::string("pw"));
  testsupport::ScopedEnv database("HADRELLE_DATABASE_URL", demo_url_);
  cwd_.write("pn_config.ini", "[nlp]\nanswer_asks_via_llm = False\n" + reporting.settings());
  const std::string page = (cwd_.path() / "card.html").string();
  Outcome run = run_zembrota({"ask", "--no-record", "--html", page, "create a card of the products per category"}, cwd_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(reporting.cards().size(), 1u);
  const std::string html = testsupport::read_file(page);
  EXPECT_NE(html.find("I have created your dashboard query card."), std::string::npos) << html.substr(0, 2000);
  EXPECT_NE(html.find("<a href=\"" + reporting.url() + "/question/41\">"), std::string::npos);
}

TEST_F(AskCommand, SchemaAndTraceAddToTheAnswerWithoutChangingIt) {
  const std::vector<std::string> ask = {"ask", "--no-record", "--db", demo_url_, "how many customers are there"};
  auto with = [&](std::vector<std::string> options) {
    std::vector<std::string> args = ask;
    args.insert(args.begin() + 1, options.begin(), options.end());
    return run_zembrota(args, cwd_.path());
  };
  const Outcome plain = with({});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;

  const Outcome schema = with({"--schema"});
  EXPECT_EQ(schema.exit_code, 0) << schema.err;
  const std::string marker = "\nsentence schema: ";
  const std::size_t at = schema.out.find(marker);
  ASSERT_NE(at, std::string::npos) << schema.out;
  const std::size_t end = schema.out.find('\n', at + 1);
  const auto sentence_schema = nlohmann::json::parse(schema.out.substr(at + marker.size(), end - at - marker.size()));
  EXPECT_EQ(sentence_schema["nl_sentence_text"], "how many customers are there");
  EXPECT_EQ(sentence_schema["sentence_executable_command_type"], "SQL");
  EXPECT_EQ(schema.out.substr(0, at + 1) + schema.out.substr(end + 1), plain.out) << "the rest of the answer stays";

  const Outcome json = with({"--json", "--schema"});
  EXPECT_EQ(json.exit_code, 0) << json.err;
  const auto j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["sentences"][0]["sentence_schema"]["nl_sentence_text"], "how many customers are there");
  EXPECT_EQ(j["sentences"][0]["rows"], nlohmann::json::parse("[[420]]"));

  const Outcome trace = with({"--trace"});
  EXPECT_EQ(trace.exit_code, 0) << trace.err;
  EXPECT_EQ(trace.out, plain.out);
  EXPECT_GT(std::count(trace.err.begin(), trace.err.end(), '\n'), 20) << "the engine's log lines";
  EXPECT_LT(plain.err.size(), trace.err.size());
}

TEST_F(AskCommand, AnswersOnTheDatabaseOfDbAloneInTextAndJson) {
  Outcome text =
      run_zembrota({"ask", "--no-record", "--lang", "es", "--db", demo_url_, "¿cuántos clientes hay?"}, cwd_.path());
  EXPECT_EQ(text.exit_code, 0) << text.out << text.err;
  EXPECT_NE(text.out.find("SELECT"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("420"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("(1 row)"), std::string::npos) << text.out;

  Outcome json = run_zembrota(
      {"ask", "--no-record", "--json", "--lang", "es", "--db", demo_url_, "¿cuántos clientes hay?"}, cwd_.path());
  EXPECT_EQ(json.exit_code, 0) << json.out << json.err;
  auto j = nlohmann::json::parse(json.out);
  ASSERT_EQ(j["sentences"].size(), 1u);
  const auto& s = j["sentences"][0];
  EXPECT_EQ(s["rows"], nlohmann::json::parse("[[420]]"));
  EXPECT_EQ(s["connector"], "demo_company") << "the database of --db, named after its file";
  EXPECT_EQ(s["dialect"], "SQL");
  EXPECT_GT(s["match_probability"].get<double>(), 0.0);
  EXPECT_TRUE(s["error"].is_null());
}

// A database of the test's own whose names are nothing like the host's: asks
// about the host's entities are not answered from the host's models (they
// once were, and the statement then failed on the host while the answer
// said it was answered); a statement that fails on the database is an error.
TEST_F(AskCommand, WithDbOnlyThatDatabaseIsMatchedAndAFailedStatementIsAnError) {
  const std::string url = "sqlite:///" + (cwd_.path() / "shipping.sqlite").string();
  {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse(url)).connect();
    c->execute("CREATE TABLE vessel (vessel_id INTEGER PRIMARY KEY, vessel_name TEXT, tonnage INTEGER)");
    c->execute("INSERT INTO vessel (vessel_name, tonnage) VALUES ('Aurora', 1200), ('Borealis', 900), ('Cirrus', 300)");
    // Two amounts whose sum does not fit in 64 bits: SUM fails on the database.
    c->execute("CREATE TABLE transfer (transfer_id INTEGER PRIMARY KEY, amount INTEGER)");
    c->execute("INSERT INTO transfer (amount) VALUES (9223372036854775807), (9223372036854775807)");
    c->commit();
  }
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* stage;  // null: answered
  };
  const Case cases[] = {
      {{"how many customers are there?"}, 3, "convert"},
      {{"list the orders of the products"}, 3, "convert"},
      {{"--lang", "es", "¿cuántos clientes hay?"}, 3, "convert"},
      {{"what is the total amount of the transfers?"}, 1, "execute"},
      {{"how many vessels are there?"}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = {"ask", "--no-record", "--json", "--db", url};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = run_zembrota(args, cwd_.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
    const auto j = nlohmann::json::parse(run.out);
    ASSERT_EQ(j["sentences"].size(), 1u) << run.out;
    const auto& s = j["sentences"][0];
    if (!c.stage) {
      EXPECT_EQ(s["rows"], nlohmann::json::parse("[[3]]"));
      EXPECT_EQ(s["connector"], "shipping");
      continue;
    }
    EXPECT_EQ(s["stage"], c.stage);
    ASSERT_TRUE(s["error"].is_string());
    EXPECT_EQ(s["rows"], nlohmann::json::array());
    EXPECT_EQ(run.out.find("local_app_db"), std::string::npos) << "nothing ran on the host's database";
    if (c.exit_code == 1) {
      EXPECT_NE(s["error"].get<std::string>().find("could not be run"), std::string::npos);
    }
  }
  const Outcome text = run_zembrota({"ask", "--no-record", "--db", url, "how many customers are there?"}, cwd_.path());
  EXPECT_EQ(text.exit_code, 3);
  EXPECT_NE(text.out.find("no answer (stage convert): "), std::string::npos) << text.out;
  EXPECT_FALSE(std::filesystem::exists(cwd_.path() / "zembrota.db")) << "--db with --no-record leaves no host database";
}

// `ask --no-record --db` on a database whose names are nothing like the
// host's: every sentence is read on that database alone (never on the host's
// model), and the run writes nothing: no host database, no data-lake files,
// no engine log without --trace.
TEST_F(AskCommand, NoRecordOnAnUnrelatedDatabaseReadsItAloneAndWritesNothing) {
  std::vector<std::pair<std::string, std::unique_ptr<conntest::PostgresSchema>>> databases;
  databases.emplace_back("sqlite:///" + (dir_->path() / "payments.sqlite").string(), nullptr);
  std::string why_absent;
  if (auto schema = conntest::PostgresSchema::create(*dir_, "zembrota_payments", why_absent)) {
    const std::string url = schema->url();
    databases.emplace_back(url, std::move(schema));
  }
  for (const auto& [url, schema] : databases) {
    SCOPED_TRACE(url.substr(0, url.find(':')));
    {
      auto c = hostkit::db::Engine(hostkit::db::Url::parse(url)).connect();
      c->execute("CREATE TABLE app_user (user_id INTEGER PRIMARY KEY, user_status TEXT, joined_on DATE)");
      c->execute("CREATE TABLE money_transfer (transfer_id INTEGER PRIMARY KEY, sender_id INTEGER REFERENCES "
                 "app_user (user_id), amount_sent INTEGER, sent_on DATE)");
      c->execute("INSERT INTO app_user VALUES (1, 'active', '2022-01-05'), (2, 'active', '2022-03-01'), "
                 "(3, 'closed', '2022-04-01')");
      c->execute("INSERT INTO money_transfer VALUES (1, 1, 10, '2023-01-10'), (2, 2, 20, '2023-01-12'), "
                 "(3, 1, 30, '2023-02-01'), (4, 3, 40, '2023-02-03')");
      c->commit();
    }
    const Outcome run = run_zembrota({"ask", "--no-record", "--db", url,
                                      "How many distinct active users sent money per month in 2023? Return the "
                                      "month and number"},
                                     cwd_.path());
    EXPECT_NE(run.exit_code, 1) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"order\""), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("local_app_db"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "") << "no engine log without --trace";
    EXPECT_TRUE(std::filesystem::is_empty(cwd_.path())) << "the run wrote into the working directory";
  }
  if (databases.size() < 2) GTEST_SKIP() << "*** not checked on PostgreSQL: " << why_absent << " ***";
}

// `ask --no-record --db` writes nothing into the working folder, whatever the
// ask leads to: an insert (its reading lists no connector of the host), rows
// whose columns are named like the host's own models (an employee's id of
// another database is no host record to title or link), in English and
// Spanish. The rows keep the values the database holds.
TEST_F(AskCommand, NoRecordWritesNothingWhateverTheAskLeadsTo) {
  const std::string url = "sqlite:///" + (dir_->path() / "roster.sqlite").string();
  {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse(url)).connect();
    c->execute("CREATE TABLE employee (employee_id INTEGER PRIMARY KEY, employee_name TEXT, role TEXT)");
    c->execute("CREATE TABLE shift (shift_id INTEGER PRIMARY KEY, employee_id INTEGER REFERENCES "
               "employee(employee_id), shift_day DATE)");
    c->execute("INSERT INTO employee VALUES (1, 'Quill', 'cook'), (2, 'Rook', 'waiter')");
    c->execute("INSERT INTO shift VALUES (1, 1, '2024-01-02'), (2, 1, '2024-01-03'), (3, 2, '2024-01-03')");
    c->commit();
  }
  const struct {
    const char* lang;
    const char* ask;
  } cases[] = {
      {"en", "add a new employee named Stone"},
      {"es", "añade un empleado llamado Piedra"},
      {"en", "list the employee ids and the number of shifts of each employee"},
      {"en", "Which employee has the most shifts? Give me the employee name."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ask);
    const Outcome run = run_zembrota({"ask", "--no-record", "--json", "--lang", c.lang, "--db", url, c.ask}, cwd_.path());
    EXPECT_NE(run.exit_code, 1) << run.out << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(cwd_.path())) << "the run wrote into the working directory";
    std::filesystem::remove_all(cwd_.path() / "zembrota.db");
  }
  const Outcome named = run_zembrota(
      {"ask", "--no-record", "--json", "--db", url, "Which employee has the most shifts? Give me the employee name."},
      cwd_.path());
  EXPECT_NE(named.out.find("Quill"), std::string::npos) << named.out;
}

// A sentence read around each of its two verbs, where the later reading
// takes back the earlier one: the recording ask answers it as the one that
// records nothing does, with the one statement of the fuller reading.
TEST_F(AskCommand, ARecordingAskKeepsOnlyTheReadingThatWasNotTakenBack) {
  const std::string url = "sqlite:///" + (dir_->path() / "rowers.sqlite").string();
  {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse(url)).connect();
    c->execute("CREATE TABLE rower (rower_id INTEGER PRIMARY KEY, rower_name TEXT, harbour TEXT)");
    c->execute("INSERT INTO rower VALUES (1, 'Oona', 'Vigo'), (2, 'Piet', 'Bilbao'), (3, 'Rhea', 'Gijon')");
    c->commit();
  }
  const std::string ask = "Get the harbour of every rower and arrange those harbours in ascending alphabetical order.";
  for (const bool record : {false, true}) {
    SCOPED_TRACE(record ? "recorded" : "not recorded");
    std::vector<std::string> args = {"ask", "--json", "--db", url, ask};
    if (!record) args.insert(args.begin() + 1, "--no-record");
    const Outcome run = run_zembrota(args, cwd_.path());
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto sentences = nlohmann::json::parse(run.out)["sentences"];
    ASSERT_EQ(sentences.size(), 1u) << run.out;
    EXPECT_NE(sentences[0]["sql"].get<std::string>().find("ORDER BY"), std::string::npos) << run.out;
    EXPECT_EQ(sentences[0]["rows"].at(0).at(1), "Bilbao") << run.out;
  }
}

// Without --db and with no host database yet, `ask --no-record` answers on
// the demo company made for the run alone: nothing is left in the working
// folder, and the host database is made by the first ask that records.
TEST_F(AskCommand, NoRecordMakesNoHostDatabaseInTheWorkingFolder) {
  testsupport::ScopedEnv host_db("HADRELLE_DATABASE_URL", std::nullopt);
  const Outcome run = run_zembrota({"ask", "--no-record", "--json", "count our customers"}, cwd_.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["sentences"].at(0)["rows"], nlohmann::json::parse("[[420]]")) << run.out;
  EXPECT_TRUE(std::filesystem::is_empty(cwd_.path())) << "the run wrote into the working directory";
  const Outcome recorded = run_zembrota({"ask", "count our customers"}, cwd_.path());
  ASSERT_EQ(recorded.exit_code, 0) << recorded.out << recorded.err;
  EXPECT_TRUE(std::filesystem::exists(cwd_.path() / "zembrota.db"));
}

// The text table pads its columns by characters: a value with an accent
// keeps the column's bars in line.
TEST_F(AskCommand, TheTextTableLinesUpAccentedValues) {
  const Outcome run = run_zembrota({"ask", "--no-record", "--db", demo_url_, "list the customers and their customer name"},
                                   cwd_.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  auto width = [](const std::string& line) {
    std::size_t n = 0;
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n;
  };
  std::istringstream lines(run.out);
  std::optional<std::size_t> table_width;
  bool accented = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.front() != '|') continue;
    if (!table_width) table_width = width(line);
    EXPECT_EQ(width(line), *table_width) << line;
    accented = accented || width(line) != line.size();
  }
  EXPECT_TRUE(accented) << "the demo's first rows hold no accented name:\n" << run.out;
}

// A sentence that gives two commands: each comes with the rows of its own
// statement, as the same statement run by hand returns them (the rows of the
// first once stood under the SQL of the last).
// An "explain" ask is answered with the entity type as the data schema has
// it: in English the object term names it, in Spanish the parser's subject
// does. Its composed command is shown nowhere, since it never runs.
TEST_F(AskCommand, AnExplainAskDescribesTheEntityTypeFromTheDataSchema) {
  for (const auto& [lang, ask] : std::vector<std::pair<std::string, std::string>>{
           {"en", "explain customers"}, {"es", "explica los clientes"}}) {
    Outcome text = run_zembrota({"ask", "--no-record", "--lang", lang, "--db", demo_url_, ask}, cwd_.path());
    EXPECT_EQ(text.exit_code, 0) << ask << ": " << text.out << text.err;
    EXPECT_NE(text.out.find("entity type customer:"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("| credit_limit "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("relations of customer:"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("SQL ("), std::string::npos) << text.out;

    Outcome json = run_zembrota({"ask", "--no-record", "--json", "--lang", lang, "--db", demo_url_, ask}, cwd_.path());
    ASSERT_EQ(json.exit_code, 0) << json.err;
    const auto described = nlohmann::json::parse(json.out)["sentences"][0]["entity_types"];
    ASSERT_EQ(described.size(), 1u) << json.out;
    EXPECT_EQ(described[0]["name"], "customer");
    EXPECT_EQ(described[0]["entity_type"]["rows"].size(), 1u);
    const auto& columns = described[0]["attributes"]["columns"];
    const auto name_at = std::find(columns.begin(), columns.end(), "ENTITY_ATTR_NAME") - columns.begin();
    std::vector<std::string> attributes;
    for (const auto& row : described[0]["attributes"]["rows"]) attributes.push_back(row[name_at]);
    EXPECT_NE(std::find(attributes.begin(), attributes.end(), "credit_limit"), attributes.end()) << json.out;
    EXPECT_FALSE(described[0]["relations"]["rows"].empty());
  }
}

// A question the reader rewords for the native road ("What is a customer?"
// read as "Explain customer.") is shown in the user's own words, text and
// JSON alike, with the rewording as what was read; words the reader keeps
// have nothing read otherwise.
TEST_F(AskCommand, ARewordedQuestionIsShownInTheUsersOwnWords) {
  Outcome text = run_zembrota({"ask", "--no-record", "--db", demo_url_, "What is a customer?"}, cwd_.path());
  EXPECT_EQ(text.exit_code, 0) << text.out << text.err;
  EXPECT_EQ(text.out.rfind("sentence: What is a customer?\nread as: Explain customer.\n", 0), 0u) << text.out;
  EXPECT_NE(text.out.find("entity type customer:"), std::string::npos) << text.out;

  Outcome json = run_zembrota({"ask", "--no-record", "--json", "--db", demo_url_, "What is a customer?"}, cwd_.path());
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const auto sentence = nlohmann::json::parse(json.out)["sentences"].at(0);
  EXPECT_EQ(sentence["text"], "What is a customer?") << json.out;
  EXPECT_EQ(sentence["read_as"], "Explain customer.") << json.out;

  Outcome kept = run_zembrota({"ask", "--no-record", "--json", "--db", demo_url_, "explain customers"}, cwd_.path());
  ASSERT_EQ(kept.exit_code, 0) << kept.err;
  const auto as_typed = nlohmann::json::parse(kept.out)["sentences"].at(0);
  EXPECT_EQ(as_typed["text"], "explain customers") << kept.out;
  EXPECT_TRUE(as_typed["read_as"].is_null()) << kept.out;
}

// An "explain" ask is answered by the description, not by a query: its
// composed command never runs, so none is stored as its answer (a reload
// would run it instead of describing the entity type).
TEST_F(AskCommand, AnExplainAskStoresNoQueryAsItsAnswer) {
  testsupport::ScopedEnv host("HADRELLE_DATABASE_URL", std::nullopt);
  Outcome text = run_zembrota({"ask", "explain customers"}, cwd_.path());
  ASSERT_EQ(text.exit_code, 0) << text.out << text.err;
  EXPECT_NE(text.out.find("entity type Customer:"), std::string::npos) << text.out;  // the host's own models
  const std::string url = "sqlite:///" + (cwd_.path() / "zembrota.db").string();
  EXPECT_EQ(count(url, "SELECT COUNT(*) FROM pn_nlanswer WHERE db_query_string IS NOT NULL AND db_query_string <> ''"), 0);
}

TEST_F(AskCommand, EachCommandOfASentenceComesWithItsOwnRows) {
  const Outcome run = run_zembrota({"ask", "--no-record", "--json", "--db", demo_url_,
                                    "list the products, then count them"},
                                   cwd_.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const auto j = nlohmann::json::parse(run.out);
  ASSERT_EQ(j["sentences"].size(), 2u) << run.out;
  EXPECT_NE(j["sentences"][0]["sql"], j["sentences"][1]["sql"]);
  auto connection = hostkit::db::Engine(hostkit::db::Url::parse(demo_url_)).connect();
  for (const auto& s : j["sentences"]) {
    SCOPED_TRACE(s["sql"].get<std::string>());
    const auto by_hand = connection->execute(s["sql"].get<std::string>());
    ASSERT_EQ(s["rows"].size(), by_hand.rows.size());
    ASSERT_FALSE(by_hand.rows.empty());
    for (std::size_t c = 0; c < by_hand.rows[0].size(); ++c)
      EXPECT_EQ(s["rows"][0][c].is_string() ? s["rows"][0][c].get<std::string>() : s["rows"][0][c].dump(),
                by_hand.rows[0][c].to_text());
  }
}

TEST_F(AskCommand, KeepsEachAskInTheTerminalChatWithItsAnswerUnlessToldNot) {
  testsupport::ScopedEnv host_db("HADRELLE_DATABASE_URL", std::nullopt);
  const std::string host_url = "sqlite:///" + (cwd_.path() / "zembrota.db").string();
  Outcome first = run_zembrota({"ask", "show the maximum credit limit of the customers"}, cwd_.path());
  ASSERT_EQ(first.exit_code, 0) << first.out << first.err;
  Outcome second = run_zembrota({"ask", "--lang", "es", "¿cuántos productos hay?"}, cwd_.path());
  ASSERT_EQ(second.exit_code, 0) << second.out << second.err;
  // A recording ask ends with the usual exit: its last connection closed
  // folds the write-ahead log back into the database file.
  EXPECT_FALSE(std::filesystem::exists(cwd_.path() / "zembrota.db-wal"));
  Outcome unrecorded = run_zembrota({"ask", "--no-record", "--lang", "es", "¿cuántos empleados hay?"}, cwd_.path());
  ASSERT_EQ(unrecorded.exit_code, 0) << unrecorded.out << unrecorded.err;

  EXPECT_EQ(count(host_url, "SELECT COUNT(*) FROM pn_nlchat WHERE nl_chat_name = 'terminal'"), 1);
  // The demo's own sentences (those defining its mechanisms) are in no chat.
  EXPECT_EQ(count(host_url, "SELECT COUNT(*) FROM pn_nlsentence WHERE nl_sentence LIKE '%empleados%'"), 0)
      << "the ask with --no-record is not kept";
  EXPECT_EQ(count(host_url,
                  "SELECT COUNT(*) FROM has_nl_sentence l JOIN pn_nlchat c ON c.eid = l.eid_from"
                  " JOIN pn_nlsentence s ON s.eid = l.eid_to WHERE c.nl_chat_name = 'terminal'"),
            2);
  EXPECT_EQ(count(host_url, "SELECT COUNT(*) FROM pn_nlsentence WHERE nl_sentence_language = 'es'"), 1);
  EXPECT_EQ(count(host_url,
                  "SELECT COUNT(*) FROM is_interpreted_as l JOIN pn_nlanswer a ON a.eid = l.eid_to"
                  " WHERE a.db_query_string LIKE 'SELECT%' AND a.db_query_dialect = 'SQL'"),
            2)
      << "each recorded ask has its answer, linked to its sentence";
}

TEST_F(AskCommand, ConnectorAnswersOnTheRegisteredDatabaseOfThatAlias) {
  testsupport::ScopedEnv host_db("HADRELLE_DATABASE_URL", std::nullopt);
  Outcome made = run_zembrota({"demo-db"}, cwd_.path());
  ASSERT_EQ(made.exit_code, 0) << made.err;
  // The demo company's copy registered as a connector of the host database.
  hostkit::db::configure_host_database("sqlite:///" + (cwd_.path() / "zembrota.db").string());
  hostkit::Record connector(hostkit::host_models().DbConnector);
  connector.set("database_alias", hostkit::Value("demo_copy"));
  connector.set("database_name", hostkit::Value((dir_->path() / "demo_company.db").string()));
  connector.set("database_server_type", hostkit::Value("Sqlite"));
  zembrota::data_substrate::pn_store_db_connector(connector);

  Outcome run = run_zembrota(
      {"ask", "--no-record", "--json", "--lang", "es", "--connector", "demo_copy", "¿cuántos clientes hay?"},
      cwd_.path());
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  auto j = nlohmann::json::parse(run.out);
  ASSERT_EQ(j["sentences"].size(), 1u);
  EXPECT_EQ(j["sentences"][0]["connector"], "demo_copy") << "the caller's connector is tried first";
  EXPECT_EQ(j["sentences"][0]["rows"], nlohmann::json::parse("[[420]]"));
}

TEST_F(AskCommand, AConnectorWhoseFileIsMissingIsReportedAndNoFileIsCreated) {
  testsupport::ScopedEnv host_db("HADRELLE_DATABASE_URL", std::nullopt);
  Outcome made = run_zembrota({"demo-db"}, cwd_.path());
  ASSERT_EQ(made.exit_code, 0) << made.err;
  hostkit::db::configure_host_database("sqlite:///" + (cwd_.path() / "zembrota.db").string());
  // A user's file kept in write-ahead-log mode, closed (no log beside it),
  // and one that was moved away.
  testsupport::TempDir user_files;
  const auto kept = user_files.path() / "kept.db", missing = user_files.path() / "moved_away.db";
  {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(kept.c_str(), &handle), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(handle, "PRAGMA journal_mode=WAL; CREATE TABLE gadget (eid INTEGER PRIMARY KEY, label TEXT);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
  }
  for (const auto& [alias, file] : {std::pair{"ghost", missing}, std::pair{"kept", kept}}) {
    hostkit::Record connector(hostkit::host_models().DbConnector);
    connector.set("database_alias", hostkit::Value(alias));
    connector.set("database_name", hostkit::Value(file.string()));
    connector.set("database_server_type", hostkit::Value("Sqlite"));
    zembrota::data_substrate::pn_store_db_connector(connector);
  }
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(user_files.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };

  // The connectors are tried before the host's own database: the one that
  // could not be opened is named, and the answer says where it came from.
  Outcome run = run_zembrota({"ask", "--no-record", "--json", "count our customers"}, cwd_.path());
  auto j = nlohmann::json::parse(run.out);
  ASSERT_EQ(j["sentences"].size(), 1u) << run.out;
  const auto& s = j["sentences"][0];
  EXPECT_EQ(s["connector"], "local_app_db") << run.out;
  EXPECT_NE(s["notes"].dump().find(R"(The database connector \"ghost\" is unavailable)"), std::string::npos) << run.out;
  Outcome plain = run_zembrota({"ask", "--no-record", "how many customers are there?"}, cwd_.path());
  EXPECT_NE(plain.out.find("note: The database connector \"ghost\" is unavailable"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find(" on local_app_db"), std::string::npos) << plain.out;
  // Asked for by name, the connector is an error that names it.
  Outcome named = run_zembrota({"ask", "--no-record", "--connector", "ghost", "how many customers are there?"}, cwd_.path());
  EXPECT_NE(named.exit_code, 0);
  EXPECT_NE((named.out + named.err).find("\"ghost\""), std::string::npos) << named.out << named.err;
  EXPECT_EQ(files(), std::vector<std::string>{"kept.db"}) << "nothing created, no log left beside the kept file";
}

}  // namespace

namespace {

// A password that percent-encodes, in every way a database address can fail.
TEST(AskCommandSecrets, APasswordNeverAppearsInAnswersErrorsOrLogs) {
  testsupport::TempDir dir;
  const std::string password = "S3cr:t@p/ss%w0rd";
  const std::string encoded = "S3cr%3At%40p%2Fss%25w0rd";
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a broken URL", {"ask", "--json", "--trace", "--no-record", "--db",
                        "postgresql://bob:" + password + "@127.0.0.1:5/x", "list the customers"}},
      {"an unreachable server", {"ask", "--json", "--trace", "--no-record", "--db",
                                 "postgresql://bob:" + encoded + "@127.0.0.1:9/x", "list the customers"}},
      {"an unreachable MySQL server", {"ask", "--trace", "--no-record", "--db",
                                       "mysql://bob:" + encoded + "@127.0.0.1:9/x", "list the customers"}},
      {"the schema of an unreachable server", {"schema", "--json", "--db", "postgresql://bob:" + encoded + "@127.0.0.1:9/x"}},
  };
  for (const Case& c : cases) {
    const Outcome run = run_zembrota(c.args, dir.path());
    EXPECT_NE(run.exit_code, 0) << c.what;
    for (const std::string& secret : {password, encoded, std::string("S3cr")}) {
      EXPECT_EQ(run.out.find(secret), std::string::npos) << c.what << ": " << run.out;
      EXPECT_EQ(run.err.find(secret), std::string::npos) << c.what << ": " << run.err;
    }
  }
}

// Everything a run leaves in its working folder (the answer page, the host
// database that records the ask, anything else written there), as one text.
std::string files_under(const std::filesystem::path& folder) {
  std::string all;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    all += std::string(std::istreambuf_iterator<char>(in), {});
  }
  return all;
}

// Real servers that refuse the login (a wrong password for the real user) or
// fail once the password was accepted (a database that does not exist, one
// the user may not use): the password, the wrong one that percent-encodes or
// the real one, shows in no answer, JSON or text, no error, no log line
// (--trace), no answer page and nothing the run keeps; the error names the
// database and what failed.
TEST(AskCommandSecrets, ServersThatRefuseOrFailAfterTheLoginNeverShowThePassword) {
  conntest::AbsentServers absent;
  for (const conntest::Server server : {conntest::Server::Postgres, conntest::Server::MariaDB}) {
    testsupport::TempDir dir;
    const conntest::TestDatabase database = conntest::test_database(server, dir);
    if (!database.url) {
      absent.add(server, database);
      continue;
    }
    SCOPED_TRACE(conntest::server_name(server));
    const hostkit::db::Url real = hostkit::db::Url::parse(*database.url);
    const std::string real_password = real.password.value_or("");
    ASSERT_FALSE(real_password.empty());
    const std::string wrong = "S3cr:t@p/ss%w0rd", wrong_encoded = "S3cr%3At%40p%2Fss%25w0rd";
    struct Case {
      std::string what;
      std::string password;
      std::string name;  // of the database
      std::vector<std::string> secrets;
    };
    const Case cases[] = {
        {"a wrong password", wrong, *real.database, {wrong, wrong_encoded, "S3cr"}},
        {"a database that does not exist", real_password, conntest::unique_name("zsec_missing"), {real_password}},
        {"a database the user may not use", real_password,
         server == conntest::Server::Postgres ? "template0" : "mysql", {real_password}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      testsupport::TempDir cwd;
      cwd.write("pn_config.ini", "[logging]\nlog_up_to_relevance = 9\n");  // every log line, for --trace
      hostkit::db::Url target = real;
      target.password = c.password;
      target.database = c.name;
      const std::string url = target.render(/*hide_password=*/false);
      ASSERT_NE(url.find(c.password == wrong ? wrong_encoded : real_password), std::string::npos) << "the URL holds it";
      const std::string page = (cwd.path() / "answer.html").string();
      const std::vector<std::vector<std::string>> runs = {
          {"ask", "--json", "--trace", "--html", page, "--db", url, "list the customers"},
          {"ask", "--trace", "--no-record", "--db", url, "list the customers"},
          {"schema", "--json", "--db", url},
          {"schema", "--db", url},
      };
      for (const auto& args : runs) {
        const Outcome run = run_zembrota(args, cwd.path());
        const std::string shown = args[0] + (args[1] == "--json" ? " --json" : "");
        EXPECT_NE(run.exit_code, 0) << shown << ": " << run.out << run.err;
        std::string said = run.out + run.err;  // JSON escapes the quotes around the name
        for (std::size_t at; (at = said.find("\\\"")) != std::string::npos;) said.erase(at, 1);
        EXPECT_NE(said.find("could not read the schema of the database \"" + c.name + "\""), std::string::npos)
            << shown << ": " << run.out << run.err;
        for (const std::string& secret : c.secrets) {
          EXPECT_EQ(run.out.find(secret), std::string::npos) << shown << ": " << run.out;
          EXPECT_EQ(run.err.find(secret), std::string::npos) << shown << ": " << run.err;
        }
      }
      ASSERT_TRUE(std::filesystem::exists(page)) << "the answer page shows the error";
      const std::string kept = files_under(cwd.path());
      EXPECT_NE(kept.find("could not read the schema of the database"), std::string::npos)
          << "the page and the record hold the error";
      for (const std::string& secret : c.secrets) EXPECT_EQ(kept.find(secret), std::string::npos) << secret;
    }
  }
  CONNTEST_SKIP_IF_ABSENT(absent);
}

TEST(AskCommandFiles, AMissingDatabaseFileIsAnErrorNotANewDatabase) {
  testsupport::TempDir dir;
  const std::string typo = (dir.path() / "typo.db").string();
  for (const std::vector<std::string>& args : {std::vector<std::string>{"schema", "--db", "sqlite:///" + typo},
                                               {"ask", "--no-record", "--db", "sqlite:///" + typo, "list the customers"}}) {
    const Outcome run = run_zembrota(args, dir.path());
    EXPECT_EQ(run.exit_code, 1) << args.front();
    EXPECT_NE(run.err.find("does not exist"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(typo)) << args.front();
  }
}

// The host's own database named as an outside one shows only what the host shows.
TEST(AskCommandFiles, TheHostDatabaseThroughDbHidesItsSecrets) {
  testsupport::TempDir dir;
  const Outcome made = run_zembrota({"demo-db"}, dir.path());
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const std::string url = "sqlite:///" + (dir.path() / "zembrota.db").string();
  {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse(url)).connect();
    c->execute("INSERT INTO pn_dbconnector (database_alias, database_name, database_server_type, database_password) "
               "VALUES ('vault', 'v', 'Sqlite', 'Hunter2Secret')");
    c->commit();
  }
  for (const std::string& ask : {std::string("database_password of pn_dbconnector"),
                                 std::string("list the dbconnectors with their database password")}) {
    const Outcome run = run_zembrota({"ask", "--json", "--no-record", "--db", url, ask}, dir.path());
    EXPECT_EQ(run.out.find("Hunter2Secret"), std::string::npos) << run.out;
  }
  const Outcome schema = run_zembrota({"schema", "--json", "--db", url}, dir.path());
  EXPECT_EQ(schema.exit_code, 0) << schema.err;
  EXPECT_EQ(schema.out.find("pn_dbconnector"), std::string::npos);
  EXPECT_EQ(schema.out.find("database_password"), std::string::npos);
  EXPECT_NE(schema.out.find("customer"), std::string::npos) << "the host's own tables stay answerable";
}

TEST(ServeCommand, RefusesToListenBeyondThisMachineWithAuthenticationDisabled) {
  testsupport::TempDir dir;
  testsupport::ScopedEnv off("HADRELLE_AUTH_DISABLED", "1");
  const Outcome run = run_zembrota({"serve", "--host", "0.0.0.0", "--port", "0"}, dir.path());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("authentication disabled"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "zembrota.db")) << "nothing is started";
}

}  // namespace
