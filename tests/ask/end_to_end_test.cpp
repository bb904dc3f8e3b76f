// Asks answered end to end on the demo company: read, converted, composed and
// run on the host's own database, on SQLite and on PostgreSQL, each compared
// with the rows of a hand-written query.
#include <gtest/gtest.h>

#include <cctype>

#include "ask_cases.h"
#include "ask_fixture.h"
#include "hostkit/log.h"

namespace {

namespace sqb = zembrota::sro_query_builder;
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

void expect_answered_as_written(const DemoHost& host, const AskCase& c) {
  host.use_as_host();
  sqb::NativeAskAnswer answer = sqb::answer_ask_natively(c.ask, {.locale = c.locale});
  ASSERT_TRUE(answer.answered()) << asktest::describe(answer);
  ASSERT_EQ(answer.sentences.size(), 1u) << asktest::describe(answer);
  const auto& sentence = answer.sentences.front();
  EXPECT_EQ(sentence.dialect, "SQL");
  EXPECT_EQ(sentence.connector, "local_app_db");
  EXPECT_GT(sentence.match_probability, 0.0);
  const std::string difference = asktest::compare_rows(host.query(c.expected_sql), sentence, c.ordered);
  EXPECT_EQ(difference, "") << asktest::describe(answer);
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

// PostgreSQL takes the whole table in one test: loading the demo company
// there is the slow part, done once.
TEST(AskTableOnPostgresql, EveryAskOfTheTable) {
  QuietLog quiet;
  std::string why;
  DemoHost* host = postgres_host(why);
  if (!host) GTEST_SKIP() << "*** PostgreSQL is not available: " << why << " (run scripts/test-services start) ***";
  for (const auto& c : asktest::answered_asks()) {
    SCOPED_TRACE(std::string("[") + c.locale + "] " + c.ask);
    expect_answered_as_written(*host, c);
  }
}

}  // namespace

namespace {

TEST(AskEntityTitles, OnTheHostsOwnDatabaseIdsBecomeTitlesWhenAsked) {
  QuietLog quiet;
  sqlite_host().use_as_host();
  auto ids = sqb::answer_ask_natively("list the countries", {.locale = "en"});
  auto titles = sqb::answer_ask_natively("list the countries", {.locale = "en", .entity_titles = true});
  ASSERT_TRUE(ids.answered() && titles.answered()) << asktest::describe(titles);
  ASSERT_EQ(titles.sentences[0].rows.size(), 9u);
  EXPECT_EQ(ids.sentences[0].rows[0][0], hostkit::Value(std::int64_t{1}));
  EXPECT_EQ(titles.sentences[0].rows[0][0], hostkit::Value("Spain"));
}

}  // namespace
