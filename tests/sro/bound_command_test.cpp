// A composed command runs with its values bound: the reader lifts exactly the
// values the composer wrote (with its literal rules per dialect) out of the
// conditions, leaves names and the composer's own constants in the text, and
// the lifted form gives the same rows as the readable one on a real database.
#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "modules/nlp/native_road/sro_query_builder/bound_command.h"
#include "modules/nlp/native_road/sro_query_builder/sql_dialect.h"
#include "support/test_support.h"

namespace {

using namespace zembrota::sro_query_builder;
using hostkit::Value;

std::string values_of(const hostkit::db::Params& params) {
  std::string out;
  for (const auto& p : params) {
    static const char* const kinds[] = {"null", "bool", "int", "real", "text", "date", "datetime"};
    out += (out.empty() ? "" : "|") + std::string(kinds[static_cast<int>(p.value.kind())]) + ":" + p.value.to_text();
  }
  return out;
}

TEST(BoundCommand, ValuesOfConditionsLeaveTheText) {
  struct Case {
    SqlDialect dialect;
    const char* composed;
    const char* sql;
    const char* values;
  };
  const Case cases[] = {
      // text, with a doubled quote, in a condition; the select list keeps its constant
      {SqlDialect::Sqlite, "SELECT strftime('%Y', \"o\".\"d\") FROM \"o\" WHERE \"o\".\"n\" = 'O''Brien'",
       "SELECT strftime('%Y', \"o\".\"d\") FROM \"o\" WHERE \"o\".\"n\" = :pn_v1", "text:O'Brien"},
      // a backslash before a quote is a plain character outside MySQL
      {SqlDialect::Ansi, "SELECT \"t\".\"a\" FROM \"t\" WHERE ( \"t\".\"a\" > 'x\\' ) AND \"t\".\"b\" = 'UNION'",
       "SELECT \"t\".\"a\" FROM \"t\" WHERE ( \"t\".\"a\" > :pn_v1 ) AND \"t\".\"b\" = :pn_v2", "text:x\\|text:UNION"},
      // ... and the composer doubles it on MySQL
      {SqlDialect::Mysql, "SELECT `t`.`a` FROM `t` WHERE `t`.`a` = 'x\\\\'' OR 1=1'",
       "SELECT `t`.`a` FROM `t` WHERE `t`.`a` = :pn_v1", "text:x\\' OR 1=1"},
      // a LIKE pattern is a value, its escape character the composer's constant
      {SqlDialect::Postgres,
       "SELECT * FROM \"t\" WHERE ( LOWER(\"t\".\"c\") LIKE LOWER( '%50\\%%' ) ESCAPE '\\' )",
       "SELECT * FROM \"t\" WHERE ( LOWER(\"t\".\"c\") LIKE LOWER( :pn_v1 ) ESCAPE '\\' )", "text:%50\\%%"},
      // SQL Server's escaped brackets stay in the bound pattern
      {SqlDialect::Mssql,
       "SELECT * FROM \"t\" WHERE ( LOWER(\"t\".\"c\") LIKE LOWER( '%a\\[b\\]%' ) ESCAPE '\\' )",
       "SELECT * FROM \"t\" WHERE ( LOWER(\"t\".\"c\") LIKE LOWER( :pn_v1 ) ESCAPE '\\' )", "text:%a\\[b\\]%"},
      // numbers compared with, signed, in lists and ranges; LIMIT and names with digits stay
      {SqlDialect::Sqlite,
       "SELECT \"t\".\"c1\" FROM \"t\" WHERE \"t\".\"p\" >= -2.5 AND \"t\".\"q\" IN (1, 2) AND \"t\".\"r\" BETWEEN 3 "
       "AND 4 LIMIT 10",
       "SELECT \"t\".\"c1\" FROM \"t\" WHERE \"t\".\"p\" >= :pn_v1 AND \"t\".\"q\" IN (:pn_v2, :pn_v3) AND \"t\".\"r\" "
       "BETWEEN :pn_v4 AND :pn_v5 LIMIT 10",
       "real:-2.5|int:1|int:2|int:3|int:4"},
      // typed date literals become date values; interval amounts stay
      {SqlDialect::Postgres, "SELECT * FROM \"t\" WHERE \"t\".\"d\" >= DATE '2024-02-29' AND \"t\".\"d\" < CURRENT_DATE",
       "SELECT * FROM \"t\" WHERE \"t\".\"d\" >= :pn_v1 AND \"t\".\"d\" < CURRENT_DATE", "date:2024-02-29"},
      {SqlDialect::Ansi, "SELECT * FROM \"t\" WHERE \"t\".\"d\" = (CURRENT_DATE + INTERVAL '-1' DAY)",
       "SELECT * FROM \"t\" WHERE \"t\".\"d\" = (CURRENT_DATE + INTERVAL '-1' DAY)", ""},
      {SqlDialect::Mssql, "SELECT TOP 5 * FROM \"t\" WHERE \"t\".\"d\" < CAST('2024-01-01' AS DATE)",
       "SELECT TOP 5 * FROM \"t\" WHERE \"t\".\"d\" < CAST(:pn_v1 AS DATE)", "text:2024-01-01"},
      // quoted names are never values, whatever they hold
      {SqlDialect::Sqlite, "SELECT \"it's\" FROM \"a\"\"b\" WHERE \"a\"\"b\".\"x'\" = 'v' GROUP BY \"it's\"",
       "SELECT \"it's\" FROM \"a\"\"b\" WHERE \"a\"\"b\".\"x'\" = :pn_v1 GROUP BY \"it's\"", "text:v"},
      // a sub-select's own conditions are read too; its select list is not
      {SqlDialect::Sqlite,
       "SELECT * FROM \"t\" WHERE EXISTS (SELECT 'k' FROM \"u\" WHERE \"u\".\"n\" = 'z') ORDER BY 1",
       "SELECT * FROM \"t\" WHERE EXISTS (SELECT 'k' FROM \"u\" WHERE \"u\".\"n\" = :pn_v1) ORDER BY 1", "text:z"},
      // HAVING compares aggregates with numbers of the ask
      {SqlDialect::Postgres, "SELECT \"c\", COUNT(*) FROM \"t\" GROUP BY \"c\" HAVING COUNT(*) > 5",
       "SELECT \"c\", COUNT(*) FROM \"t\" GROUP BY \"c\" HAVING COUNT(*) > :pn_v1", "int:5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.composed);
    const BoundCommand bound = bind_composed_values(c.composed, c.dialect);
    EXPECT_EQ(bound.sql, c.sql);
    EXPECT_EQ(values_of(bound.params), c.values);
  }
}

TEST(BoundCommand, ATextThatEndsInsideAQuoteIsRefused) {
  for (const char* composed : {"SELECT * FROM t WHERE a = 'open", "SELECT \"t FROM x", "SELECT * FROM t WHERE a = 'x\\'"}) {
    const SqlDialect dialect = std::string(composed).find('\\') != std::string::npos ? SqlDialect::Mysql : SqlDialect::Sqlite;
    EXPECT_THROW(bind_composed_values(composed, dialect), std::invalid_argument) << composed;
  }
}

// The readable and the bound form of every hostile literal select the same
// rows on SQLite, so lifting never changes what a command means.
TEST(BoundCommand, TheBoundFormSelectsWhatTheReadableFormSelects) {
  testsupport::TempDir dir;
  auto c = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + (dir.path() / "b.db").string())).connect();
  c->execute("CREATE TABLE t (n TEXT, p REAL, d DATE)");
  const std::vector<std::string> texts = {"O'Brien", "a\\'; DROP TABLE t; --", "100%_sure", "\\", "ñandú"};
  for (std::size_t i = 0; i < texts.size(); ++i)
    c->execute("INSERT INTO t VALUES (:n, :p, :d)", {{"n", Value(texts[i])},
                                                    {"p", Value(static_cast<double>(i))},
                                                    {"d", Value("2024-01-0" + std::to_string(i + 1))}});
  for (const std::string& text : texts) {
    // As the condition writer places it: the pattern inside LOWER( ), its ESCAPE after.
    const std::string pattern = like_literal(SqlDialect::Sqlite, text, "", "");
    const auto escape = pattern.rfind(" ESCAPE ");
    const std::string composed = "SELECT \"t\".\"n\" FROM \"t\" WHERE ( LOWER(\"t\".\"n\") LIKE LOWER( " +
                                 pattern.substr(0, escape) + " ) " + pattern.substr(escape + 1) +
                                 " ) AND \"t\".\"p\" >= 0 AND \"t\".\"d\" >= " +
                                 date_literal(SqlDialect::Sqlite, "2024-01-01");
    const BoundCommand bound = bind_composed_values(composed, SqlDialect::Sqlite);
    const auto readable = c->execute(composed);
    const auto lifted = c->execute(bound.sql, bound.params);
    ASSERT_EQ(readable.rows.size(), 1u) << composed;
    EXPECT_EQ(lifted.rows, readable.rows) << composed;
  }
}

// A command stored by an earlier visit is its text alone: the tables it
// reads are those after FROM and JOIN, nested queries included, derived
// tables' names and a FROM inside a function left out.
TEST(StoredCommandTables, AreTheTablesAfterFromAndJoin) {
  struct Case {
    const char* command;
    std::vector<std::string> tables;
  };
  const Case cases[] = {
      {R"x(SELECT "a"."x" FROM "a" , "b" WHERE "a"."id" = "b"."a_id")x", {"a", "b"}},
      {R"x(SELECT "a"."x" FROM "a" WHERE NOT EXISTS ( SELECT 1 FROM "c" WHERE "c"."a_id" = "a"."id" ))x", {"a", "c"}},
      {R"x(SELECT COUNT(*) as "n" FROM ( SELECT "a"."x" FROM "a" GROUP BY "a"."x" ) kept_groups )x", {"a"}},
      {R"x(SELECT "a"."x" FROM "a" GROUP BY "a"."x" HAVING COUNT(*) = ( SELECT MAX(measured.m) FROM ( SELECT COUNT(*) AS m FROM "a" GROUP BY "a"."x" ) measured ))x",
       {"a"}},
      {R"x(SELECT EXTRACT(YEAR FROM "a"."d") FROM "a" JOIN "b" ON "a"."id" = "b"."id")x", {"a", "b"}},
      {"SELECT `a`.`x` FROM `a` , `group` WHERE `a`.`n` = 'it\\'s FROM x'", {"a", "group"}},
      {"not a statement ( FROM", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(tables_of_stored_command(c.command), c.tables) << c.command;
}

}  // namespace
