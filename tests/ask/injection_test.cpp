// Asks that carry SQL of their own (quotes, backslashes, statement
// separators, comment markers, wildcards) leave the database as it was and
// are composed into one harmless read.
#include <gtest/gtest.h>

#include <cctype>

#include "ask_fixture.h"
#include "hostkit/log.h"

namespace {

namespace sqb = zembrota::sro_query_builder;
using asktest::DemoHost;

// Each reaches SQL composition: the hostile text is shown to reach a composed
// command and to stay harmless there.
const char* const kHostileAsks[] = {
    "show the customers named O'Brien",
    "list the customers with customer name Robert'); DROP TABLE customer; --",
    "show the products with product name \\' OR 1=1 --",
    "show the customers in the segment Wholesale'; DELETE FROM customer; --",
    "list the products with product name 100%",
    "list the products with product name %",
    "show the customers with customer name x' /* comment */ OR '1'='1",
    "show the orders with order status Cancelled\"; DROP TABLE \"order\"; --",
    "show the customers with customer name x'; UPDATE customer SET segment = 'x'; --",
    "muestra los clientes con nombre del cliente O'Brien'; DROP TABLE customer; --",
};

// What a composed command holds outside its quoted literals and identifiers.
std::string outside_quotes(const std::string& sql) {
  std::string out;
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      if (c == quote && i + 1 < sql.size() && sql[i + 1] == quote) ++i;  // a doubled quote stays inside
      else if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') quote = c;
    else out += c;
  }
  return quote ? out + "<unclosed quote>" : out;
}

std::string first_word(const std::string& sql) {
  std::string word;
  std::size_t i = sql.find_first_not_of(" \t\r\n(");
  for (; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
  return word;
}

void expect_harmless(const DemoHost& host) {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  host.use_as_host();
  const std::vector<std::string> before = host.table_contents();
  for (const std::string ask : kHostileAsks) {
    SCOPED_TRACE("ask: " + ask + " on " + host.dialect());
    const std::string locale = ask.rfind("muestra", 0) == 0 ? "es" : "en";
    sqb::NativeAskAnswer answer = sqb::answer_ask_natively(ask, {.locale = locale});
    bool composed = false;
    for (const auto& s : answer.sentences) {
      if (s.sql.empty()) continue;
      composed = true;
      const std::string bare = outside_quotes(s.sql);
      EXPECT_EQ(first_word(s.sql), "SELECT") << s.sql;
      EXPECT_EQ(bare.find(';'), std::string::npos) << "a second statement: " << s.sql;
      EXPECT_EQ(bare.find("--"), std::string::npos) << "a comment: " << s.sql;
      EXPECT_EQ(bare.find("/*"), std::string::npos) << "a comment: " << s.sql;
      EXPECT_EQ(bare.find("<unclosed quote>"), std::string::npos) << s.sql;
      EXPECT_NE(s.failed_stage, sqb::NativeAskStage::Execute) << "a composed command the database refused: " << s.sql;
    }
    EXPECT_TRUE(composed) << "the hostile text never reached a composed command: " << asktest::describe(answer);
    EXPECT_EQ(host.table_contents(), before) << asktest::describe(answer);
  }
  hostkit::set_log_sink({});
}

TEST(AskInjection, HostileAsksLeaveTheSqliteDatabaseUnchanged) {
  auto host = DemoHost::sqlite();
  expect_harmless(*host);
}

TEST(AskInjection, HostileAsksLeaveThePostgresqlDatabaseUnchanged) {
  std::string why;
  auto host = DemoHost::postgres(why);
  if (!host) GTEST_SKIP() << "*** PostgreSQL is not available: " << why << " (run scripts/test-services start) ***";
  expect_harmless(*host);
}

TEST(AskInjection, HostileAsksLeaveTheMariadbDatabaseUnchanged) {
  std::string why;
  auto host = DemoHost::mariadb(why);
  if (!host) GTEST_SKIP() << "*** MariaDB is not available: " << why << " (run scripts/test-services start) ***";
  expect_harmless(*host);
}

}  // namespace
