// The per-dialect text forms every composed query relies on: quoting,
// literals that hold any text, LIKE patterns that match literally, numbers
// accepted only in plain decimal form, the current date. Literals are checked
// by running them on real databases, not by comparing strings alone.
#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "modules/nlp/native_road/sro_query_builder/sql_dialect.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using namespace zembrota::sro_query_builder;
using hostkit::Value;

// Each text holds something that SQL or LIKE gives a meaning to, such as a quote, a backslash, a
// wildcard or a comment mark, or has characters outside ASCII. The list is built on the first call
// and handed out by reference.
const std::vector<std::string>& hostile_texts() {
  static const std::vector<std::string> texts = {
      "O'Brien", "a\\'; DROP TABLE t; --", "back\\slash\\", "100%_sure", "/* comment */ x", "\"quoted\"", "`tick`",
      "ñandú €", "'';''", "\\", "%", "_"};
  return texts;
}

TEST(SqlDialect, IdentifiersAreAlwaysQuotedWithEmbeddedQuotesDoubled) {
  // A quote inside a name is doubled, so a"b becomes "a""b" and the name cannot end early. MySQL
  // quotes with backticks, so there the backtick is the character to double.
  EXPECT_EQ(quote_identifier_always(SqlDialect::Sqlite, "order"), "\"order\"");
  EXPECT_EQ(quote_identifier_always(SqlDialect::Postgres, "a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(quote_identifier_always(SqlDialect::Mysql, "a`b"), "`a``b`");
  EXPECT_EQ(quote_identifier_always(SqlDialect::Mssql, "x"), "\"x\"");
}

TEST(SqlDialect, DialectOfServerTypeWords) {
  struct Case {
    const char* type;
    SqlDialect dialect;
  };
  // For an odbc type the word after the plus sign decides, and SQLite3 counts as Sqlite. An empty
  // type and a bare odbc give Sqlite, while a named server without a dialect of its own gives
  // Ansi.
  for (const Case& c : {Case{"Postgres", SqlDialect::Postgres}, Case{"Mysql", SqlDialect::Mysql},
                        Case{"Mariadb", SqlDialect::Mysql}, Case{"Mssql", SqlDialect::Mssql},
                        Case{"Sqlite", SqlDialect::Sqlite}, Case{"", SqlDialect::Sqlite},
                        Case{"Oracle", SqlDialect::Ansi}, Case{"Snowflake", SqlDialect::Ansi},
                        Case{"odbc+SQLite3", SqlDialect::Sqlite}, Case{"odbc", SqlDialect::Sqlite},
                        Case{"odbc+Oracle", SqlDialect::Ansi}})
    EXPECT_EQ(sql_dialect_of_server_type(c.type), c.dialect) << c.type;
}

TEST(SqlDialect, NumbersOnlyInPlainDecimalFormAndNormalised) {
  struct Case {
    const char* text;
    const char* normal;  // nullptr: refused
  };
  // Accepted text is rewritten, not passed on: +3.50 loses its plus sign and trailing zero and
  // becomes 3.5, .5 gains a leading zero, and -0 loses its sign. A number stands in the query
  // without quotes, so exponents, hexadecimal, group separators and trailing words are refused.
  for (const Case& c : {Case{"42", "42"}, Case{"007", "7"}, Case{"-0", "0"}, Case{"+3.50", "3.5"}, Case{".5", "0.5"},
                        Case{"5.", "5"}, Case{"-12.000", "-12"}, Case{"1e9", nullptr}, Case{"0x10", nullptr},
                        Case{"1,000", nullptr}, Case{"1 OR 1=1", nullptr}, Case{"", nullptr}, Case{".", nullptr},
                        Case{"--1", nullptr}, Case{"1.2.3", nullptr}, Case{"inf", nullptr}}) {
    std::string out;
    const bool ok = number_literal(c.text, out);
    EXPECT_EQ(ok, c.normal != nullptr) << c.text;
    // Both conditions are needed: after a wrong acceptance c.normal is null, and comparing a
    // std::string with a null pointer is undefined.
    if (ok && c.normal) {
      EXPECT_EQ(out, c.normal) << c.text;
    }
  }
}

TEST(SqlDialect, DateLiteralsRefuseAnythingButIsoDates) {
  EXPECT_EQ(date_literal(SqlDialect::Sqlite, "2024-03-01"), "'2024-03-01'");
  EXPECT_EQ(date_literal(SqlDialect::Postgres, "2024-03-01"), "DATE '2024-03-01'");
  // Month and day need two digits, and text after a valid date is refused as well, so nothing can
  // follow the date into the literal.
  for (const char* bad : {"2024-3-1", "2024-03-01'; --", "", "yesterday"})
    EXPECT_THROW(date_literal(SqlDialect::Sqlite, bad), std::invalid_argument) << bad;
}

TEST(SqlDialect, RowLimitForms) {
  EXPECT_EQ(row_limit_form(SqlDialect::Sqlite), RowLimitForm::Limit);
  EXPECT_EQ(row_limit_form(SqlDialect::Mysql), RowLimitForm::Limit);
  EXPECT_EQ(row_limit_form(SqlDialect::Mssql), RowLimitForm::Top);
  EXPECT_EQ(row_limit_form(SqlDialect::Ansi), RowLimitForm::FetchFirst);
}

// A LIKE pattern matches its text literally: the wildcards and the escape
// character are escaped on every dialect, and on SQL Server, which reads
// [ ] as a character class, the brackets too (no SQL Server here, so the
// text itself is checked).
TEST(SqlDialect, LikePatternsEscapeWhatTheDialectReadsAsPattern) {
  struct Case {
    SqlDialect dialect;
    const char* text;
    const char* literal;
  };
  // On SQL Server O'[x changes twice: the bracket gets a backslash for LIKE, and the quote is
  // doubled for the string literal. MySQL reads backslashes inside string literals too, so the
  // pattern \% has to be written \\% and the escape character '\\'. The caret stays as it is,
  // since it has a meaning only inside an open bracket.
  for (const Case& c : {Case{SqlDialect::Mssql, "a[b]c", "'%a\\[b\\]c%' ESCAPE '\\'"},
                        Case{SqlDialect::Mssql, "[^x]%_\\", "'%\\[^x\\]\\%\\_\\\\%' ESCAPE '\\'"},
                        Case{SqlDialect::Mssql, "O'[x", "'%O''\\[x%' ESCAPE '\\'"},
                        Case{SqlDialect::Sqlite, "a[b]c", "'%a[b]c%' ESCAPE '\\'"},
                        Case{SqlDialect::Postgres, "a[b]_", "'%a[b]\\_%' ESCAPE '\\'"},
                        Case{SqlDialect::Mysql, "a[b]%", "'%a[b]\\\\%%' ESCAPE '\\\\'"},
                        Case{SqlDialect::Ansi, "a[b]", "'%a[b]%' ESCAPE '\\'"}}) {
    SCOPED_TRACE(std::string(sql_dialect_name(c.dialect)) + " " + c.text);
    EXPECT_EQ(like_literal(c.dialect, c.text), c.literal);
  }
}

// Every hostile text comes back unchanged from a text literal, and a LIKE
// pattern built from it matches exactly that text and not a look-alike.
void check_literals_on(hostkit::db::Connection& conn, SqlDialect dialect) {
  for (const std::string& text : hostile_texts()) {
    SCOPED_TRACE(text);
    auto r = conn.execute("SELECT " + text_literal(dialect, text));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0], Value(text));
    // Empty strings replace the surrounding % signs, so the pattern has to cover the whole text.
    // CASE turns the truth value into 1 or 0, because databases return booleans in different
    // forms.
    auto same = conn.execute("SELECT CASE WHEN " + text_literal(dialect, text) + " LIKE " +
                             like_literal(dialect, text, "", "") + " THEN 1 ELSE 0 END");
    EXPECT_EQ(same.rows[0][0].to_text(), "1");
    // For the text % this asks whether %x matches; an unescaped % would match it and give 1.
    auto other = conn.execute("SELECT CASE WHEN " + text_literal(dialect, text + "x") + " LIKE " +
                              like_literal(dialect, text, "", "") + " THEN 1 ELSE 0 END");
    EXPECT_EQ(other.rows[0][0].to_text(), "0");
  }
  auto wildcard = conn.execute("SELECT CASE WHEN 'abcXdef' LIKE " + like_literal(dialect, "c_d") +
                               " THEN 1 ELSE 0 END");
  EXPECT_EQ(wildcard.rows[0][0].to_text(), "0") << "an underscore in a value must not match any character";
  // One statement fetches today, yesterday and tomorrow, so midnight cannot pass between separate
  // queries. The comparison is on text, which works for dates written year first with fixed
  // widths.
  auto today = conn.execute("SELECT " + current_date_expression(dialect, 0) + ", " +
                            current_date_expression(dialect, -1) + ", " + current_date_expression(dialect, 1));
  ASSERT_EQ(today.rows.size(), 1u);
  EXPECT_LT(today.rows[0][1].to_text(), today.rows[0][0].to_text());
  EXPECT_LT(today.rows[0][0].to_text(), today.rows[0][2].to_text());
}

TEST(SqlDialect, LiteralsHoldHostileTextsOnRealDatabases) {
  testsupport::TempDir dir;
  conntest::AbsentServers absent;
  struct Target {
    conntest::Server server;
    SqlDialect dialect;
  };
  for (const Target& t : {Target{conntest::Server::Sqlite, SqlDialect::Sqlite},
                          Target{conntest::Server::Postgres, SqlDialect::Postgres},
                          Target{conntest::Server::MariaDB, SqlDialect::Mysql}}) {
    auto database = conntest::test_database(t.server, dir);
    if (!database.url) {
      absent.add(t.server, database);
      continue;
    }
    SCOPED_TRACE(conntest::server_name(t.server));
    auto conn = hostkit::db::Engine(hostkit::db::Url::parse(*database.url)).connect();
    check_literals_on(*conn, t.dialect);
  }
  // Comes after the loop so that a missing server does not keep the others from being checked.
  CONNTEST_SKIP_IF_ABSENT(absent);
}

}  // namespace
