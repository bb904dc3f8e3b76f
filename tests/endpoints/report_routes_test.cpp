// The twenty report routes over the server's request handling: the figures
// of the confidence reports on a small stamped host database (SQLite and
// PostgreSQL) against what SQL gives; the page's locale from "lang" or
// Accept-Language and back afterwards, also in parallel requests; dates
// reaching the builder exactly as sent; a failing builder's exact 500; a
// route without its builder answering 501; the console's KPI cards showing
// the reports' own figures.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "confidence_ledger/ledger_fixture.h"
#include "hostkit/auth.h"
#include "hostkit/i18n.h"
#include "hostkit/modules.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nl_endpoints/reports.h"
#include "support/host_requests.h"
#include "support/test_support.h"

namespace {

namespace ne = zembrota::nl_endpoints;
using nlohmann::ordered_json;

// One report route as the frame test drives it: the path below "/api", the name its builder is
// bound under, the text that precedes an exception's message in the "detail" of a 500, and which
// kind of builder it takes.
struct RouteRow {
  const char* path;
  const char* handler;
  const char* prefix;
  // True when the builder returns HTML, which the route wraps as "chart_html"; false when it
  // returns a JSON mapping that becomes the body itself. It decides which of the two ReportBuilder
  // callables the failing-builder test fills.
  bool chart;
};

// Every report route with its detail prefix, as the reporting pages show it.
const std::vector<RouteRow>& report_routes() {
  // Static, so the table is built once and the returned reference stays valid for the whole run.
  // The handler strings must match the names set_report_builder() takes. The prefixes need not be
  // unique: the last two rows share "Could not build chart: ".
  static const std::vector<RouteRow> rows = {
      {"/deterministic-plans-savings-chart", "deterministic_plans_savings_chart", "Could not build savings chart: ", true},
      {"/deterministic-plans-savings-by-plan-chart", "deterministic_plans_savings_by_plan_chart",
       "Could not build savings-by-plan chart: ", true},
      {"/executions-savings-chart", "executions_savings_chart", "Could not build executions savings chart: ", true},
      {"/executions-savings-by-plan-chart", "executions_savings_by_plan_chart",
       "Could not build executions savings-by-plan chart: ", true},
      {"/executions-savings-by-method-chart", "executions_savings_by_method_chart",
       "Could not build executions savings-by-method chart: ", true},
      {"/executions-savings-summary", "executions_savings_summary", "Could not build executions savings summary: ",
       false},
      {"/deterministic-plans-savings-summary", "deterministic_plans_savings_summary", "Could not build savings summary: ",
       false},
      {"/nl-analytical-queries-savings-by-month-chart", "nl_analytical_queries_savings_by_month_chart",
       "Could not build NL analytical queries savings chart: ", true},
      {"/nl-analytical-queries-savings-by-action-type-chart", "nl_analytical_queries_savings_by_action_type_chart",
       "Could not build NL analytical queries savings-by-action-type chart: ", true},
      {"/nl-answers-confidence-by-month-chart", "nl_answers_confidence_by_month_chart",
       "Could not build confidence-by-month chart: ", true},
      {"/nl-answers-confidence-by-method-type-chart", "nl_answers_confidence_by_method_type_chart",
       "Could not build confidence-by-method-type chart: ", true},
      {"/nl-answers-confidence-by-plan-chart", "nl_answers_confidence_by_plan_chart",
       "Could not build confidence-by-plan chart: ", true},
      {"/nl-answers-confidence-by-database-chart", "nl_answers_confidence_by_database_chart",
       "Could not build confidence-by-database chart: ", true},
      {"/nl-answers-confidence-by-database-method-type-chart", "nl_answers_confidence_by_database_method_type_chart",
       "Could not build confidence-by-database-method-type chart: ", true},
      {"/nl-answers-confidence-by-database-method-chart", "nl_answers_confidence_by_database_method_chart",
       "Could not build confidence-by-database-method chart: ", true},
      {"/nl-analytical-queries-savings-summary", "nl_analytical_queries_savings_summary",
       "Could not build NL analytical queries savings summary: ", false},
      {"/nl-answers-confidence-summary", "nl_answers_confidence_summary", "Could not build confidence summary: ", false},
      {"/deterministic-plans-confidence-summary", "deterministic_plans_confidence_summary",
       "Could not build deterministic plans confidence summary: ", false},
      {"/deterministic-plans-confidence-by-method-type-chart", "deterministic_plans_confidence_by_method_type_chart",
       "Could not build chart: ", true},
      {"/deterministic-plans-confidence-by-database-method-type-chart",
       "deterministic_plans_confidence_by_database_method_type_chart", "Could not build chart: ", true},
  };
  return rows;
}

// Puts a route's builder back when the test ends.
class BuilderSwap {
 public:
  // set_report_builder() hands back the builder it replaces, so installing the new one and
  // remembering the old one is a single step. The initialisers run in member order, handler_
  // before before_.
  BuilderSwap(const std::string& handler, ne::ReportBuilder builder)
      : handler_(handler), before_(ne::set_report_builder(handler, std::move(builder))) {}
  // Runs on every way out of the scope, a failed ASSERT included, so later tests find the builder
  // that was bound before. Whatever the swapped-in lambdas capture by reference must be declared
  // before the swap, so that it outlives it.
  ~BuilderSwap() { ne::set_report_builder(handler_, before_); }

 private:
  std::string handler_;
  ne::ReportBuilder before_;
};

// The module's routes mounted under "/api" on a server that is called in process through handle(),
// with the host's rights check in force. get() sends requests as "root"; server() is there for
// tests that add middleware or ask as another user.
class ReportServer {
 public:
  ReportServer() {
    hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
    server_.mount("/api", ne::router());
    server_.set_rights_check(hostkit::auth::rights_check());
    // The user is taken from the request's "x-user" header, so a test picks who is asking without
    // logging in: "root" in get(), "ana" where a 403 is expected.
    server_.set_authenticator(conntest::header_user);
  }
  hostkit::http::Server& server() { return server_; }
  // Takes the path below "/api" and adds that prefix itself, so callers pass it as written in
  // report_routes(). The query is a list of pairs and reaches the route unchanged, empty values
  // included. It is const and builds a fresh request per call, which the parallel test relies on
  // when eight threads share one ReportServer.
  hostkit::http::Response get(const std::string& path, std::vector<std::pair<std::string, std::string>> query = {},
                              std::map<std::string, std::string> headers = {}) const {
    hostkit::http::Request request;
    request.method = "GET";
    request.path = request.raw_path = "/api" + std::string(path);
    request.query = std::move(query);
    request.headers = std::move(headers);
    // Set after the caller's headers are moved in, so it replaces any "x-user" among them.
    request.headers["x-user"] = "root";
    return server_.handle(request);
  }

 private:
  hostkit::http::Server server_;
};

// ---- the confidence reports on a stamped host database -------------------------------

class ReportRoutes : public ::testing::TestWithParam<conntest::Server> {};

// Four answers whose means are easy to follow: February holds 0.91 and 0.47, March 0.66 and 0.58,
// and each month has one deterministic and one probabilistic answer. Execution modes and token
// counts are left unset here; the tests stamp them with UPDATE by eid, so changing an eid or a
// date shifts the figures they expect.
void fill(const ledgertest::LedgerDatabase& db) {
  db.run("INSERT INTO pn_dbconnector (eid, database_alias) VALUES (50, 'warehouse')");
  db.run("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (10, 'a'), (11, 'b')");
  // Answers 3 and 4 sit on the edges of March, at its first midnight and at 23:59 on its last day,
  // so a range from 2025-03-01 to 2025-03-31 counts both only if the whole end day is included.
  db.run("INSERT INTO pn_nlanswer (eid, creation_date, pn_answer_confidence, pn_answering_method_type, "
         "pn_answering_method) VALUES "
         "(1, '2025-02-05 10:00:00', 0.91, 'deterministic', 'native_svo_sro'), "
         "(2, '2025-02-20 08:00:00', 0.47, 'probabilistic', 'direct_llm'), "
         "(3, '2025-03-01 00:00:00', 0.66, 'deterministic', 'tool_chainer'), "
         "(4, '2025-03-31 23:59:00', 0.58, 'probabilistic', 'workflow_agent')");
  // Each answer is linked to exactly one sentence, so the joins in the expected SQL count every
  // answer once. A second link to the same answer would count it twice there.
  db.run("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (10, 1), (10, 2), (11, 3), (11, 4)");
  // Only answer 2 has a database; the other three have no connection row.
  db.run("INSERT INTO connects_via_db_connection (eid_from, eid_to) VALUES (2, 50)");
}

// PostgreSQL answers AVG as numeric, which may come as text.
double number(const hostkit::Value& v) { return v.is_text() ? std::stod(v.as_text()) : v.number(); }

// Each expected figure is computed by plain SQL on the same rows the report reads, so the test
// holds on both database servers without repeating the builders' own queries. The steps build on
// each other: confidence is checked on the rows of fill(), then the rows are stamped with tokens
// for the savings reports.
TEST_P(ReportRoutes, SummariesAndChartsCarryTheFiguresSqlGives) {
  std::string why;
  // make() gives null and puts the reason in why when the server cannot be reached; the test is
  // then skipped, not failed. The object has to live until the last request, since the reports
  // read the rows it holds.
  auto db = ledgertest::LedgerDatabase::make(GetParam(), /*old_tables=*/false, why);
  if (!db) GTEST_SKIP() << "*** " << conntest::server_name(GetParam()) << " is not available: " << why << " ***";
  fill(*db);
  ReportServer app;

  // Restricts the expected figures to answers linked to a sentence. All four rows of fill() are,
  // so the total is 4.
  const std::string linked = " FROM pn_nlanswer a JOIN is_interpreted_as l ON l.eid_to = a.eid ";
  const double average = number(db->cell("SELECT AVG(pn_answer_confidence)" + linked));
  const auto total = static_cast<long long>(number(db->cell("SELECT COUNT(*)" + linked)));
  const double deterministic =
      number(db->cell("SELECT AVG(pn_answer_confidence)" + linked + "WHERE pn_answering_method_type = 'deterministic'"));
  auto summary = app.get("/nl-answers-confidence-summary");
  ASSERT_EQ(summary.status, 200) << summary.body;
  const auto figures = ordered_json::parse(summary.body);
  // The report gives percentages with one decimal. The mean of the four answers is 2.62 / 4 =
  // 0.655, times 1000 is 655, divided by 10 is 65.5. The deterministic mean, (0.91 + 0.66) / 2 =
  // 0.785, becomes 78.5 the same way.
  EXPECT_DOUBLE_EQ(figures["average_confidence"].get<double>(), std::round(average * 1000) / 10);
  EXPECT_DOUBLE_EQ(figures["deterministic_confidence"].get<double>(), std::round(deterministic * 1000) / 10);
  EXPECT_EQ(figures["total_answers"].get<long long>(), total);
  EXPECT_EQ(figures.size(), 5u) << "the builder's mapping, nothing added";

  // A month's bar is labelled with the month's mean as SQL gives it.
  const std::string month = db->dialect() == "postgresql" ? "to_char(a.creation_date, 'YYYY-MM')"
                                                          : "strftime('%Y-%m', a.creation_date)";
  auto chart = app.get("/nl-answers-confidence-by-month-chart");
  ASSERT_EQ(chart.status, 200) << chart.body;
  const auto answer = ordered_json::parse(chart.body);
  // A chart answer holds "chart_html" and no other key.
  ASSERT_EQ(answer.size(), 1u);
  const std::string html = answer["chart_html"];
  const auto rows = db->rows("SELECT " + month + ", AVG(pn_answer_confidence)" + linked + "GROUP BY " + month);
  // Makes sure the loop below has both months to look for; with no rows it would pass without
  // checking anything.
  ASSERT_EQ(rows.size(), 2u);
  // The quotes are part of the searched text, so the label must match as a whole string:
  // February's mean 0.69 is "69.0%" and March's 0.62 is "62.0%".
  for (const auto& row : rows)
    EXPECT_NE(html.find(fmt::format("\"{:.1f}%\"", number(row.at(1)) * 100)), std::string::npos)
        << row.at(0).to_text() << "\n"
        << html;

  // The range narrows the figures: March only.
  auto march = app.get("/nl-answers-confidence-summary", {{"start_date", "2025-03-01"}, {"end_date", "2025-03-31"}});
  // Answers 3 and 4. Answer 4 was created at 23:59 on the end date, so this also holds the end day
  // to be inclusive.
  EXPECT_EQ(ordered_json::parse(march.body)["total_answers"], 2);
  auto plans = app.get("/deterministic-plans-confidence-summary");
  // No range is sent, yet only answers 3 and 4 count: 66.0 and 58.0 are their confidences and 62.0
  // is the mean of the two. Answers 1 and 2, with the methods native_svo_sro and direct_llm, stay
  // out of this report.
  EXPECT_EQ(ordered_json::parse(plans.body),
            ordered_json::parse(R"({"average_confidence": 62.0, "deterministic_confidence": 66.0,
                                    "probabilistic_confidence": 58.0, "total_answers": 2})"));

  // The savings reports: what SQL sums over the stamped executions.
  db->run("UPDATE pn_nlanswer SET pn_execution_mode = 'full_deterministic', pn_saved_input_tokens = 12000, "
          "pn_saved_output_tokens = 900, pn_agentic_baseline_input_tokens = 15000, "
          "pn_agentic_baseline_output_tokens = 1000 WHERE eid IN (1, 3)");
  // Answer 2 gets another execution mode than answers 1 and 3, so the plan report and the native
  // query report each have rows to leave out: two executions for the first, one query for the
  // second.
  db->run("UPDATE pn_nlanswer SET pn_execution_mode = 'native_nl_query', action_to_execute = 'query', "
          "pn_saved_input_tokens = 15000, pn_saved_output_tokens = 700 WHERE eid = 2");
  const auto plan_savings = ordered_json::parse(app.get("/deterministic-plans-savings-summary").body);
  // Answers 1 and 3 saved 12000 input tokens each, so both sides come to 24000.
  EXPECT_EQ(plan_savings["total_tokens_saved_input"].get<long long>(),
            static_cast<long long>(number(db->cell(
                "SELECT SUM(pn_saved_input_tokens) FROM pn_nlanswer WHERE pn_execution_mode = 'full_deterministic'"))));
  EXPECT_EQ(plan_savings["total_executions"], 2);
  const auto native = ordered_json::parse(app.get("/nl-analytical-queries-savings-summary").body);
  EXPECT_EQ(native["total_queries_answered"].get<long long>(),
            static_cast<long long>(
                number(db->cell("SELECT COUNT(*) FROM pn_nlanswer WHERE pn_execution_mode = 'native_nl_query'"))));
  const auto usage = app.get("/executions-savings-summary");
  EXPECT_EQ(usage.status, 200) << usage.body;
  const auto plan_chart = app.get("/deterministic-plans-savings-chart");
  ASSERT_EQ(plan_chart.status, 200) << plan_chart.body;
  EXPECT_EQ(ordered_json::parse(plan_chart.body).size(), 1u);

  // Spanish from "lang", and from Accept-Language when there is no "lang".
  for (const auto& [query, headers] :
       std::vector<std::pair<std::vector<std::pair<std::string, std::string>>, std::map<std::string, std::string>>>{
           {{{"lang", "es"}}, {}}, {{}, {{"accept-language", "es-ES,es;q=0.9,en;q=0.5"}}}}) {
    // The first round sends only "lang", the second only the header; both must give the Spanish
    // title and the translated method type.
    const std::string spanish =
        ordered_json::parse(app.get("/nl-answers-confidence-by-method-type-chart", query, headers).body)["chart_html"];
    EXPECT_NE(spanish.find("Probabilidad media de confianza"), std::string::npos) << spanish;
    EXPECT_NE(spanish.find("Determinista"), std::string::npos);
  }
  const std::string english = ordered_json::parse(
      app.get("/nl-answers-confidence-by-method-type-chart", {{"lang", "en"}}, {{"accept-language", "es"}}).body)["chart_html"];
  EXPECT_NE(english.find("Average answer confidence probability"), std::string::npos) << "lang wins over the header";
}

// The console's cards copy the report routes' summaries: on the same stamped
// answers each card field equals the field of the report it comes from.
TEST_P(ReportRoutes, ConsoleCardsShowWhatTheReportsShow) {
  std::string why;
  auto db = ledgertest::LedgerDatabase::make(GetParam(), /*old_tables=*/false, why);
  if (!db) GTEST_SKIP() << "*** " << conntest::server_name(GetParam()) << " is not available: " << why << " ***";
  fill(*db);
  // Stamps per mode: answers 1 and 3 as plan runs, answer 2 as a native query, answer 4 as a
  // workflow run that saved nothing because it consumed its whole baseline. Every card therefore
  // has figures other than zero to show.
  db->run("UPDATE pn_nlanswer SET pn_execution_mode = 'full_deterministic', pn_executed_plan_name = 'monthly', "
          "pn_saved_input_tokens = 12000, pn_saved_output_tokens = 900, pn_agentic_baseline_input_tokens = 15000, "
          "pn_agentic_baseline_output_tokens = 1000, pn_baseline_source = 'measured' WHERE eid IN (1, 3)");
  db->run("UPDATE pn_nlanswer SET pn_execution_mode = 'native_nl_query', action_to_execute = 'query', "
          "pn_saved_input_tokens = 15000, pn_saved_output_tokens = 700, pn_agentic_baseline_input_tokens = 15000, "
          "pn_agentic_baseline_output_tokens = 700, pn_baseline_source = 'text_to_query_estimate' WHERE eid = 2");
  db->run("UPDATE pn_nlanswer SET pn_execution_mode = 'workflow_agent', pn_consumed_input_tokens = 4000, "
          "pn_consumed_output_tokens = 300, pn_agentic_baseline_input_tokens = 4000, "
          "pn_agentic_baseline_output_tokens = 300, pn_saved_input_tokens = 0, pn_saved_output_tokens = 0, "
          "pn_baseline_source = 'measured' WHERE eid = 4");
  ReportServer app;
  // Uses EXPECT because an ASSERT cannot stand in a lambda that returns a value. After a wrong
  // status it still goes on to parse the body.
  auto json_of = [&](const std::string& path, std::vector<std::pair<std::string, std::string>> query = {}) {
    const auto response = app.get(path, std::move(query));
    EXPECT_EQ(response.status, 200) << path << ": " << response.body;
    return ordered_json::parse(response.body);
  };
  // Walks the card's fields, so a report may carry more than its card shows, but a card field the
  // report lacks makes at() throw and fails the test.
  const auto copied = [](const ordered_json& card, const ordered_json& report) {
    for (const auto& [key, value] : card.items()) EXPECT_EQ(value, report.at(key)) << key << " of " << report.dump();
  };
  // Console and reports are asked with the same query in each round, first without dates, then for
  // March.
  for (const auto& range : std::vector<std::vector<std::pair<std::string, std::string>>>{
           {}, {{"start_date", "2025-03-01"}, {"end_date", "2025-03-31"}}}) {
    SCOPED_TRACE(range.empty() ? "whole history" : "March");
    const ordered_json console = json_of("/ai-wardence/summary", range);
    const ordered_json queries = json_of("/nl-analytical-queries-savings-summary", range);
    const ordered_json confidence = json_of("/nl-answers-confidence-summary", range);
    const ordered_json plans = json_of("/deterministic-plans-savings-summary", range);
    const ordered_json usage = json_of("/executions-savings-summary", range);
    copied(console["nl_analytical_queries"], queries);
    copied(console["answers_confidence"], confidence);
    copied(console["deterministic_savings"], plans);
    copied(console["executions_savings"], usage);
    if (range.empty()) {
      // Real figures, not the defaults: these stamps saved and used tokens.
      EXPECT_EQ(console["nl_analytical_queries"]["total_tokens_saved"], 15700);
      // Fixed numbers beside the comparison, because two sides that both fell back to defaults
      // would also be equal. Answers 1 and 3 give 2 * 12000 here; the native query card above
      // shows 15000 + 700 = 15700 from answer 2.
      EXPECT_EQ(console["deterministic_savings"]["total_tokens_saved_input"], 24000);
      EXPECT_EQ(console["deterministic_savings"]["total_executions"], 2);
      EXPECT_EQ(console["answers_confidence"]["total_answers"], 4);
      // What the executions used: their baselines less what they saved.
      EXPECT_EQ(console["executions_savings"]["total_tokens_used"], 2 * 3100 + 4300);
      EXPECT_GT(console["executions_savings"]["total_tokens_saved"].get<long long>(), 0);
    } else {
      // Of the two plan runs only answer 3 falls in March; answer 1 is from February.
      EXPECT_EQ(console["deterministic_savings"]["total_executions"], 1) << "the range reaches every card";
    }
  }
  // The plans card covers the whole history, whatever range the page shows.
  const ordered_json whole = json_of("/deterministic-plans-savings-summary");
  const ordered_json card = json_of("/ai-config/plans-summary", {{"start_date", "2025-03-01"}});
  // ordered_json compares keys in order as well as by value, so the card must list its three
  // fields in this sequence and have no others.
  EXPECT_EQ(card, (ordered_json{{"active_plan_count", whole["active_plan_count"]},
                                {"total_executions", whole["total_executions"]},
                                {"total_tokens_saved", whole["total_tokens_saved"]}}));
  // A card that followed the start date sent above would count 1, since answer 1 dates from
  // February.
  EXPECT_EQ(card["total_executions"], 2);
}

// Before anything is stamped, each savings and usage chart says so in the
// page's language.
TEST(ReportFrame, TheEmptySavingsAndUsageChartsSpeakThePagesLanguage) {
  std::string why;
  auto db = ledgertest::LedgerDatabase::make(conntest::Server::Sqlite, /*old_tables=*/false, why);
  // An ASSERT and not a skip: SQLite is expected wherever the tests run. fill() is not called, so
  // the charts have no answers to draw.
  ASSERT_TRUE(db) << why;
  ReportServer app;
  const std::pair<const char*, const char*> charts[] = {
      {"/deterministic-plans-savings-chart", "Todavía no hay ejecuciones de planes deterministas"},
      {"/deterministic-plans-savings-by-plan-chart", "Todavía no hay ejecuciones de planes deterministas"},
      {"/nl-analytical-queries-savings-by-month-chart", "Todavía no hay respuestas analíticas nativas"},
      {"/nl-analytical-queries-savings-by-action-type-chart", "Todavía no hay respuestas analíticas nativas"},
      {"/executions-savings-chart", "Todavía no hay ejecuciones con datos de ahorro de tokens"},
      {"/executions-savings-by-plan-chart", "Todavía no hay ejecuciones con datos de ahorro de tokens"},
      {"/executions-savings-by-method-chart", "Todavía no hay ejecuciones con datos de ahorro de tokens"},
  };
  for (const auto& [path, spanish] : charts) {
    const auto response = app.get(path, {{"lang", "es"}});
    ASSERT_EQ(response.status, 200) << path << ": " << response.body;
    const std::string html = ordered_json::parse(response.body)["chart_html"];
    EXPECT_NE(html.find(spanish), std::string::npos) << path << ": " << html;
    // The Spanish notices contain "no" only in lower case, so a capital "No " in the page would be
    // English text left untranslated. The English request below must contain it, which shows that
    // the search finds the notice at all.
    EXPECT_EQ(html.find("No "), std::string::npos) << path << ": " << html;
    const std::string english = ordered_json::parse(app.get(path, {{"lang", "en"}}).body)["chart_html"];
    EXPECT_NE(english.find("No "), std::string::npos) << path << ": " << english;
  }
}

// The API tools card counts the registry the routes are discovered into.
TEST(ConsoleCards, TheApiToolsCardCountsTheDiscoveredRegistry) {
  testsupport::TempDir dir;
  // The registry is read below from config/api_tools_registry.json under the working directory, so
  // the test moves into a temporary one before the server is built. Declared after dir, it
  // switches back before the directory is removed.
  testsupport::ScopedCwd cwd(dir.path());
  ReportServer app;
  const auto response = app.get("/ai-config/api-tools-summary");
  ASSERT_EQ(response.status, 200) << response.body;
  const ordered_json card = ordered_json::parse(response.body);
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "config" / "api_tools_registry.json"));
  const ordered_json registry =
      ordered_json::parse(testsupport::read_file(dir.path() / "config" / "api_tools_registry.json"));
  EXPECT_GT(card["total"].get<long long>(), 0);
  // The file and the card must agree on the count. The check before it rules out that they agree
  // only because both are empty.
  EXPECT_EQ(card["total"].get<std::size_t>(), registry["tools"].size());
  EXPECT_EQ(card["enabled"].get<long long>() + card["disabled"].get<long long>(), card["total"].get<long long>());
  EXPECT_GT(card["modules"].get<long long>(), 0);
}

// Runs each TEST_P above once per database server and names the run after it. The names become
// part of the test names, so server_name() may return only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Servers, ReportRoutes, ::testing::Values(conntest::Server::Sqlite, conntest::Server::Postgres),
                         [](const auto& info) { return conntest::server_name(info.param); });

// ---- the frame, with builders of the test's own ----------------------------------------

TEST(ReportFrame, AFailingBuilderAnswers500WithTheRoutesPrefixAndTheLocaleComesBack) {
  ReportServer app;
  std::string locale_after;
  // Wraps each request in a Spanish locale while the request itself asks for "en". After next()
  // the route is done but the outer scope is still open, so the locale read there must be "es"
  // again, even though the builder threw.
  app.server().add_middleware([&](const hostkit::http::Request&, const std::function<void()>& next) {
    const hostkit::ScopedRequestLocale around("es");
    next();
    locale_after = hostkit::get_request_locale();
  });
  for (const RouteRow& route : report_routes()) {
    SCOPED_TRACE(route.path);
    // The empty message covers an exception without text: the detail is then the bare prefix, with
    // its trailing colon and space.
    for (const std::string& message : {std::string("no such column: x"), std::string()}) {
      ne::ReportBuilder failing;
      // Only the callable that fits the route is set; the other stays empty. The lambdas refer to
      // message, which outlives the swap inside the loop body.
      if (route.chart)
        failing.chart = [&](const ne::ReportDate&, const ne::ReportDate&) -> std::string {
          throw std::runtime_error(message);
        };
      else
        failing.summary = [&](const ne::ReportDate&, const ne::ReportDate&) -> ordered_json {
          throw std::runtime_error(message);
        };
      BuilderSwap swap(route.handler, failing);
      // Cleared so that the value of the previous round cannot pass for this one. If the exception
      // escaped next(), the middleware would not reach its assignment and the string would stay
      // empty.
      locale_after.clear();
      auto response = app.get(route.path, {{"lang", "en"}});
      EXPECT_EQ(response.status, 500);
      // The whole body is compared, for example {"detail": "Could not build savings chart: no such
      // column: x"} for the first route.
      EXPECT_EQ(ordered_json::parse(response.body), (ordered_json{{"detail", route.prefix + message}}));
      EXPECT_EQ(locale_after, "es");
    }
  }
}

TEST(ReportFrame, DatesReachTheBuilderAsSentAndTheAnswerIsTheBuildersOwn) {
  ReportServer app;
  // Filled by the chart builder through references, so seen and locale_seen are declared before
  // the swap and outlive the installed lambda.
  std::vector<std::pair<ne::ReportDate, ne::ReportDate>> seen;
  std::string locale_seen;
  BuilderSwap chart("deterministic_plans_savings_chart",
                    {.chart = [&](const ne::ReportDate& start, const ne::ReportDate& end) {
                       seen.emplace_back(start, end);
                       locale_seen = hostkit::get_request_locale();
                       return std::string("<div>chart</div>");
                     },
                     .summary = {}});
  BuilderSwap summary("executions_savings_summary",
                      {.chart = {},
                       .summary = [](const ne::ReportDate&, const ne::ReportDate&) {
                         return ordered_json::parse(R"({"z": 1, "a": [2], "currency": "EUR"})");
                       }});
  // A query and the two dates the builder must receive for it. std::nullopt stands for a parameter
  // that was not sent, which is distinct from one sent empty.
  struct Case {
    std::vector<std::pair<std::string, std::string>> query;
    ne::ReportDate start, end;
  };
  // Nothing is checked or corrected on the way: a reversed range, an empty string, free text and
  // an impossible date all reach the builder as they are. Judging them is left to the builder.
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{{"start_date", "2025-01-01"}, {"end_date", "2024-01-01"}}, "2025-01-01", "2024-01-01"},
      {{{"start_date", ""}, {"end_date", "not a date"}}, "", "not a date"},
      {{{"end_date", "2025-13-45T99"}}, std::nullopt, "2025-13-45T99"},
  };
  for (const Case& c : cases) {
    seen.clear();
    // The report path is not taken for a plan name below "/deterministic-plans/".
    auto response = app.get("/deterministic-plans-savings-chart", c.query);
    ASSERT_EQ(response.status, 200) << response.body;
    EXPECT_EQ(response.body, R"({"chart_html":"<div>chart</div>"})");
    // Exactly one builder call per request. It also protects the seen[0] reads that follow.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, c.start);
    EXPECT_EQ(seen[0].second, c.end);
  }
  // No "lang" and no header: the default locale; an empty "lang" counts as none.
  app.get("/deterministic-plans-savings-chart", {{"lang", ""}}, {{"accept-language", "es"}});
  EXPECT_EQ(locale_seen, "es");
  app.get("/deterministic-plans-savings-chart", {{"lang", "es"}});
  EXPECT_EQ(locale_seen, "es");
  app.get("/deterministic-plans-savings-chart");
  // The request before it ran in Spanish, so this also shows that its locale did not carry over to
  // the next one on the same thread.
  EXPECT_EQ(locale_seen, "en");
  auto mapping = app.get("/executions-savings-summary");
  EXPECT_EQ(mapping.status, 200);
  // The keys are out of alphabetical order on purpose of the comparison: ordered_json heeds their
  // order, so an answer that sorted them would fail.
  EXPECT_EQ(ordered_json::parse(mapping.body), ordered_json::parse(R"({"z": 1, "a": [2], "currency": "EUR"})"));
}

// 200 requests, 25 from each of eight threads, half of them Spanish. The builder reads the locale,
// sleeps, reads it again and translates a word; a locale shared between threads would be changed
// by another request during the sleep and show up as a mismatch.
TEST(ReportFrame, ParallelRequestsInSpanishAndEnglishKeepTheirOwnLocale) {
  ReportServer app;
  BuilderSwap chart("nl_answers_confidence_by_plan_chart",
                    {.chart = [](const ne::ReportDate&, const ne::ReportDate&) {
                       // Copied before the sleep, so the two readings can differ. An undisturbed
                       // Spanish request gives "es|es|Confianza".
                       const std::string before = hostkit::get_request_locale();
                       std::this_thread::sleep_for(std::chrono::milliseconds(2));
                       return before + "|" + hostkit::get_request_locale() + "|" + hostkit::_("Confidence");
                     },
                     .summary = {}});
  // The threads only count mismatches, and the one assertion is made after they have been joined.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      const std::string lang = t % 2 ? "es" : "en";
      const std::string expected = lang + "|" + lang + "|" + (lang == "es" ? "Confianza" : "Confidence");
      for (int i = 0; i < 25; ++i) {
        auto response = app.get("/nl-answers-confidence-by-plan-chart", {{"lang", lang}});
        if (response.status != 200 || ordered_json::parse(response.body)["chart_html"] != expected) ++wrong;
      }
    });
  // Joined before app and the swapped builder go out of scope, since the threads use both.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ReportFrame, ARouteWithoutItsBuilderAnswers501AfterTheRightsCheck) {
  ReportServer app;
  // An empty ReportBuilder has neither callable, which leaves the route in place but unbound. The
  // answer is then 501 and names the handler, so the unbound report can be told from the response.
  BuilderSwap unbound("nl_analytical_queries_savings_summary", {});
  auto response = app.get("/nl-analytical-queries-savings-summary");
  EXPECT_EQ(response.status, 501);
  EXPECT_NE(response.body.find("nl_analytical_queries_savings_summary"), std::string::npos) << response.body;
  // Built by hand because get() always asks as "root". This route keeps its own builder, so the
  // 403 comes from the rights of "ana" and not from a missing report.
  hostkit::http::Request request;
  request.method = "GET";
  request.path = request.raw_path = "/api/deterministic-plans-confidence-summary";
  request.headers["x-user"] = "ana";
  EXPECT_EQ(app.server().handle(request).status, 403) << "plan reports are the Admin's";
}

}  // namespace
