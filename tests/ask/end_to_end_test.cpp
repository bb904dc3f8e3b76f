// Asks answered end to end on the demo company: read, converted, composed and
// run on the host's own database, on SQLite, PostgreSQL and MariaDB, each
// compared with the rows of a hand-written query.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "ask_cases.h"
#include "ask_fixture.h"
#include "hostkit/log.h"

namespace {

namespace sqb = zembrota::sro_query_builder;
namespace aa = zembrota::ask_answerer;
using asktest::AskCase;
using asktest::DemoHost;

// Log lines of the engine are kept out of the test output.
struct QuietLog {
  QuietLog() { hostkit::set_log_sink([](int, const std::string&, std::string_view) {}); }
  ~QuietLog() { hostkit::set_log_sink({}); }
};

// One demo database per kind for the whole table (made on first use).
DemoHost& sqlite_host() {
  static std::unique_ptr<DemoHost> host = DemoHost::sqlite();
  return *host;
}
DemoHost* postgres_host(std::string& why_absent) {
  static std::string why;
  static std::unique_ptr<DemoHost> host = DemoHost::postgres(why);
  why_absent = why;
  return host.get();
}

DemoHost* mariadb_host(std::string& why_absent) {
  static std::string why;
  static std::unique_ptr<DemoHost> host = DemoHost::mariadb(why);
  why_absent = why;
  return host.get();
}

sqb::NativeAskAnswer answer_on(const DemoHost& host, const AskCase& c) {
  host.use_as_host();
  return aa::answer_ask_natively(c.ask, {.locale = c.locale, .now = asktest::demo_today()});
}

void expect_answered_as_written(const DemoHost& host, const AskCase& c, bool empty_expected = false) {
  sqb::NativeAskAnswer answer = answer_on(host, c);
  ASSERT_TRUE(answer.answered()) << asktest::describe(answer);
  ASSERT_EQ(answer.sentences.size(), 1u) << asktest::describe(answer);
  const auto& sentence = answer.sentences.front();
  EXPECT_EQ(sentence.dialect, "SQL");
  EXPECT_EQ(sentence.connector, "local_app_db");
  EXPECT_GT(sentence.match_probability, 0.0);
  // An answer of the table uses every content word of its ask, and is
  // claimed: counted as answered, not only run.
  EXPECT_EQ(sentence.unused_words, std::vector<std::string>{}) << asktest::describe(answer);
  EXPECT_TRUE(sentence.claimed) << asktest::describe(answer);
  const std::string difference = asktest::compare_rows(host.query(c.expected_sql), sentence, c.ordered, empty_expected);
  EXPECT_EQ(difference, "") << asktest::describe(answer);
}

// An ask with a word that names nothing of the database is no answer: the
// reading without the word lists it, is no confident one, and the sentence is
// left to the next method.
void expect_unused_words_reported(const DemoHost& host, const asktest::UnusedWordsCase& c) {
  sqb::NativeAskAnswer answer = answer_on(host, c.ask);
  ASSERT_EQ(answer.sentences.size(), 1u) << asktest::describe(answer);
  const auto& sentence = answer.sentences.front();
  EXPECT_EQ(sentence.unused_words, c.unused_words) << asktest::describe(answer);
  EXPECT_LE(sentence.match_probability, 50.0) << asktest::describe(answer);
  const bool declined = std::any_of(sentence.notes.begin(), sentence.notes.end(), [](const std::string& note) {
    return note.find("not counted as answered") != std::string::npos;
  });
  EXPECT_TRUE(declined) << asktest::describe(answer);
}

// Every case of every list, run on one database of the server kinds that
// take the whole table in one test (loading the demo company is the slow part).
void expect_every_list_on(const DemoHost& host) {
  for (const auto& c : asktest::answered_asks()) {
    SCOPED_TRACE(std::string("[") + c.locale + "] " + c.ask);
    expect_answered_as_written(host, c);
  }
  for (const auto& c : asktest::asks_answered_with_no_rows()) {
    SCOPED_TRACE(std::string("no rows: [") + c.locale + "] " + c.ask);
    expect_answered_as_written(host, c, true);
  }
  for (const auto& c : asktest::asks_with_unused_words()) {
    SCOPED_TRACE(std::string("unused words: [") + c.ask.locale + "] " + c.ask.ask);
    expect_unused_words_reported(host, c);
  }
}

class AskTable : public ::testing::TestWithParam<AskCase> {
 protected:
  QuietLog quiet_;
};

TEST_P(AskTable, OnSqlite) { expect_answered_as_written(sqlite_host(), GetParam()); }

// Test names: the locale and the ask's words ("en_how_many_customers_are_there").
std::string case_name(const ::testing::TestParamInfo<AskCase>& info) {
  std::string name = std::string(info.param.locale) + "_";
  for (unsigned char c : std::string(info.param.ask)) {
    if (std::isalnum(c)) name += static_cast<char>(c);
    else if (name.back() != '_') name += '_';
  }
  while (name.back() == '_') name.pop_back();
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(DemoCompany, AskTable, ::testing::ValuesIn(asktest::answered_asks()), case_name);

TEST(AskTableOnSqlite, AsksWhoseEmptyAnswerIsThePoint) {
  QuietLog quiet;
  for (const auto& c : asktest::asks_answered_with_no_rows()) {
    SCOPED_TRACE(std::string("[") + c.locale + "] " + c.ask);
    expect_answered_as_written(sqlite_host(), c, true);
  }
}

TEST(AskTableOnSqlite, WordsThatNameNothingAreReportedAndLowerTheMatch) {
  QuietLog quiet;
  for (const auto& c : asktest::asks_with_unused_words()) {
    SCOPED_TRACE(std::string("[") + c.ask.locale + "] " + c.ask.ask);
    expect_unused_words_reported(sqlite_host(), c);
  }
}

// A word that only resembles a set-operation verb ("Unit" of "the Unit
// Price" and "unite") asks for no combination: a sentence the native road
// answers only in part is not answered by unifying the two results before it.
TEST(AskTableOnSqlite, ANearWordOfASetOperationVerbCombinesNothing) {
  QuietLog quiet;
  const DemoHost& host = sqlite_host();
  for (const char* ask : {"List the customers from Madrid. List the Wholesale customers. Show the Unit Price of the "
                          "Purple products.",
                          "list the customers from Madrid. list the Wholesale customers. show the unit price of the "
                          "purple products"}) {
    const sqb::NativeAskAnswer answer = answer_on(host, {ask, "en", ""});
    ASSERT_EQ(answer.sentences.size(), 3u) << asktest::describe(answer);
    const auto& third = answer.sentences[2];
    EXPECT_NE(third.answering_method, "dataset_set_operation") << asktest::describe(answer);
    EXPECT_FALSE(third.unused_words.empty()) << asktest::describe(answer);
  }
}

// A column shows what its ask names: no maximum or minimum of an entity
// type no word asks to summarise ("Order(max)" beside a per-group count or
// a ranking by a sum).
TEST(AskTableOnSqlite, NoSummaryTheAskDoesNotName) {
  QuietLog quiet;
  const DemoHost& host = sqlite_host();
  for (const char* ask : {"show the top 5 customers by total order amount", "orders per month in 2024",
                          "bar chart of orders per month in 2024", "customers per city", "products per category",
                          "the top 3 categories by number of products"}) {
    SCOPED_TRACE(ask);
    const sqb::NativeAskAnswer answer = answer_on(host, {ask, "en", ""});
    ASSERT_TRUE(answer.answered()) << asktest::describe(answer);
    for (const std::string& column : answer.sentences.front().columns) {
      EXPECT_EQ(column.find("(max)"), std::string::npos) << column << "\n" << asktest::describe(answer);
      EXPECT_EQ(column.find("(min)"), std::string::npos) << column << "\n" << asktest::describe(answer);
    }
  }
}

// A question no stored data answers is no answer, however many rows a
// reading of it finds ("today" read as the customers who signed up today).
TEST(AskTableOnSqlite, AQuestionNoStoredDataAnswersIsNotClaimed) {
  QuietLog quiet;
  for (const char* ask : {"what is the date today?", "what time is it?"}) {
    SCOPED_TRACE(ask);
    const sqb::NativeAskAnswer answer = answer_on(sqlite_host(), {ask, "en", ""});
    for (const auto& sentence : answer.sentences) EXPECT_FALSE(sentence.claimed) << asktest::describe(answer);
  }
}

// Two commands joined by "and then" are two sentences, each answered alone.
TEST(AskTableOnSqlite, TwoCommandsAreTwoSentences) {
  QuietLog quiet;
  const sqb::NativeAskAnswer answer =
      answer_on(sqlite_host(), {"List the cancelled orders and then count the red products.", "en", ""});
  ASSERT_EQ(answer.sentences.size(), 2u) << asktest::describe(answer);
  EXPECT_EQ(asktest::compare_rows(sqlite_host().query("SELECT eid FROM \"order\" WHERE order_status = 'Cancelled'"),
                                  answer.sentences[0], false, false),
            "")
      << asktest::describe(answer);
  EXPECT_EQ(asktest::compare_rows(sqlite_host().query("SELECT COUNT(*) FROM product WHERE color = 'Red'"),
                                  answer.sentences[1], false, false),
            "")
      << asktest::describe(answer);
}

// A grouping clause after the list (", group by ...") is a step of its own:
// the list first, then the same list grouped by exactly the labels the clause
// names, every other column summarised. An answer that drops the clause, or
// groups by something else, is another question's.
TEST(AskTableOnSqlite, AGroupingClauseAfterTheListRefinesItsAnswer) {
  QuietLog quiet;
  const DemoHost& host = sqlite_host();
  struct Case {
    const char* ask;
    const char* listed;   // rows of the first step
    const char* grouped;  // rows of the second
  };
  const std::vector<Case> cases = {
      {"Summarize all the Countries and the Region and the Country Code, group by the Region and the Country Code.",
       "SELECT eid, region, country_code FROM country",
       "SELECT COUNT(eid), region, country_code FROM country GROUP BY region, country_code"},
      // as users write it
      {"summarize all the countries and the region and the country code, group by the region and the country code",
       "SELECT eid, region, country_code FROM country",
       "SELECT COUNT(eid), region, country_code FROM country GROUP BY region, country_code"},
      {"show the orders and the order status, group by the order status", "SELECT eid, order_status FROM \"order\"",
       "SELECT COUNT(eid), order_status FROM \"order\" GROUP BY order_status"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    const sqb::NativeAskAnswer answer = answer_on(host, {c.ask, "en", ""});
    ASSERT_TRUE(answer.answered()) << asktest::describe(answer);
    ASSERT_EQ(answer.sentences.size(), 2u) << asktest::describe(answer);
    for (const auto& sentence : answer.sentences)
      EXPECT_EQ(sentence.unused_words, std::vector<std::string>{}) << asktest::describe(answer);
    EXPECT_EQ(asktest::compare_rows(host.query(c.listed), answer.sentences[0], false, false), "")
        << asktest::describe(answer);
    EXPECT_EQ(asktest::compare_rows(host.query(c.grouped), answer.sentences[1], false, false), "")
        << asktest::describe(answer);
    EXPECT_NE(answer.sentences[1].sql.find("GROUP BY"), std::string::npos) << asktest::describe(answer);
  }
}

// The whole table on a test server, skipped when the server is absent.
void expect_every_list_on_server(DemoHost* (*host_of)(std::string&), const char* server) {
  QuietLog quiet;
  std::string why;
  DemoHost* host = host_of(why);
  if (!host) GTEST_SKIP() << "*** " << server << " is not available: " << why << " (run scripts/test-services start) ***";
  expect_every_list_on(*host);
}

TEST(AskTableOnPostgresql, EveryAskOfTheTable) { expect_every_list_on_server(postgres_host, "PostgreSQL"); }

TEST(AskTableOnMariadb, EveryAskOfTheTable) { expect_every_list_on_server(mariadb_host, "MariaDB"); }

// The table's own check: an expectation proves the ask's filter only when
// the hand-written WHERE keeps some rows and leaves out others, and a period
// is measured from the fixed day inside the demo data, never from today.
TEST(AskTableSelfCheck, EveryFilteredAskShowsItsFilter) {
  QuietLog quiet;
  for (const auto& c : asktest::answered_asks()) {
    SCOPED_TRACE(std::string("[") + c.locale + "] " + c.ask);
    EXPECT_EQ(asktest::filter_is_shown(sqlite_host(), c.expected_sql), "");
    const std::string sql = c.expected_sql;
    EXPECT_EQ(sql.find("CURRENT_DATE"), std::string::npos) << "a period of the table depends on today";
  }
  for (const auto& c : asktest::asks_answered_with_no_rows()) {
    SCOPED_TRACE(std::string("[") + c.locale + "] " + c.ask);
    EXPECT_TRUE(sqlite_host().query(c.expected_sql).rows.empty()) << "listed as answered with no rows";
  }
}

TEST(AskEntityTitles, OnTheHostsOwnDatabaseIdsBecomeTitlesWhenAsked) {
  QuietLog quiet;
  sqlite_host().use_as_host();
  auto ids = aa::answer_ask_natively("list the countries", {.locale = "en"});
  auto titles = aa::answer_ask_natively("list the countries", {.locale = "en", .entity_titles = true});
  ASSERT_TRUE(ids.answered() && titles.answered()) << asktest::describe(titles);
  ASSERT_EQ(titles.sentences[0].rows.size(), 9u);
  EXPECT_EQ(ids.sentences[0].rows[0][0], hostkit::Value(std::int64_t{1}));
  EXPECT_EQ(titles.sentences[0].rows[0][0], hostkit::Value("Spain"));
}

}  // namespace
