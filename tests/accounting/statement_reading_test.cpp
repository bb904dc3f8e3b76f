// Reading a composed statement back: tables, columns by clause, summaries,
// groups, orders, limits, negations and the values of its comparisons, on
// the shapes the composer writes for SQLite, PostgreSQL and MariaDB.
#include <algorithm>

#include <gtest/gtest.h>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/accounting/statement_reading.h"

namespace {

namespace ac = zembrota::sro_query_builder::accounting;

// A join condition is a comparison but not a use of its columns. Artist.ArtistId stands in the
// WHERE clause and uses() still denies it, while joined_to() reports the tie between the two
// tables.
TEST(StatementReading, TablesColumnsAndJoins) {
  const ac::StatementReading r = ac::read_statement(
      R"q(SELECT "Album"."Title" as "ALBUM" FROM "Album" , "Artist" WHERE "Artist"."ArtistId" = "Album"."ArtistId" )q"
      R"q(AND ( LOWER("Artist"."Name") LIKE LOWER( 'AC/DC' ) ESCAPE '\' ))q");
  EXPECT_EQ(r.tables, (std::vector<std::string>{"Album", "Artist"}));
  EXPECT_TRUE(r.uses({"Album", "Title"}));
  EXPECT_TRUE(r.uses({"Artist", "Name"}));
  EXPECT_FALSE(r.uses({"Artist", "ArtistId"})) << "named only to join";
  EXPECT_EQ(r.joined_to("Album"), (std::set<std::string>{"Artist"}));
  // Comparisons come in the order they are written: index 0 is the join equality, index 1 the
  // LIKE. The size is asserted because indexing past the end would be undefined.
  ASSERT_EQ(r.comparisons.size(), 2u);
  const ac::Comparison& like = r.comparisons[1];
  // LOWER on both sides leaves no trace: the column is the bare Artist.Name and the value keeps
  // its capitals.
  EXPECT_EQ(like.column, (ac::ColumnRef{"Artist", "Name"}));
  EXPECT_EQ(like.op, "like");
  EXPECT_EQ(like.texts, std::vector<std::string>{"AC/DC"});
  EXPECT_FALSE(like.negated);
  EXPECT_FALSE(r.negation);
  EXPECT_EQ(r.texts, std::vector<std::string>{"AC/DC"}) << "the ESCAPE character is no value";
}

TEST(StatementReading, SummariesGroupsOrdersAndLimits) {
  const ac::StatementReading r = ac::read_statement(
      R"q(SELECT COUNT(DISTINCT "Track"."TrackId") as "TRACK(count)" , "Genre"."Name" as "GENRE", )q"
      R"q(ROUND(CAST(SUM("Track"."UnitPrice") AS DECIMAL(38, 10)), 2) as "Price(sum)" FROM "Track" , "Genre" )q"
      R"q(WHERE "Track"."GenreId" = "Genre"."GenreId" GROUP BY "Genre"."GenreId", "Genre"."Name" )q"
      R"q(ORDER BY COUNT(DISTINCT "Track"."TrackId") DESC , "Genre"."Name" LIMIT 3)q");
  // COUNT is written twice, in the SELECT list and as a sort key, and the set holds it once. ROUND
  // and CAST around SUM are not summaries.
  EXPECT_EQ(r.summaries, (std::set<std::string>{"count", "sum"}));
  EXPECT_TRUE(r.grouped);
  EXPECT_TRUE(r.distinct) << "COUNT(DISTINCT ...)";
  EXPECT_EQ(r.limit, 3);
  // The limit's 3 is absent here too: it is kept in limit, not among the numbers.
  EXPECT_TRUE(r.numbers.empty()) << "precision and scale of the rounding are the composer's";
  ASSERT_EQ(r.order.size(), 2u);
  EXPECT_EQ(r.order[0].summaries, std::vector<std::string>{"count"});
  EXPECT_TRUE(r.order[0].descending);
  EXPECT_EQ(r.order[1].column, (ac::ColumnRef{"Genre", "Name"}));
  EXPECT_FALSE(r.order[1].descending);
}

// PostgreSQL's period of a date: the FROM inside EXTRACT is an argument, so
// the grouping stays a grouping.
TEST(StatementReading, AFromInsideAFunctionIsNoClause) {
  const ac::StatementReading r = ac::read_statement(
      R"q(SELECT SUM("order"."total_amount"), CAST(EXTRACT(YEAR FROM "order"."order_date") AS INTEGER) )q"
      R"q(FROM "order" GROUP BY CAST(EXTRACT(YEAR FROM "order"."order_date") AS INTEGER))q");
  EXPECT_EQ(r.tables, std::vector<std::string>{"order"});
  EXPECT_TRUE(std::any_of(r.columns.begin(), r.columns.end(), [](const ac::ColumnUse& u) {
    return u.clause == ac::Clause::GroupBy && u.column == ac::ColumnRef{"order", "order_date"};
  }));
  EXPECT_TRUE(std::any_of(r.columns.begin(), r.columns.end(), [](const ac::ColumnUse& u) {
    return u.clause == ac::Clause::Select && u.column == ac::ColumnRef{"order", "order_date"};
  }));
}

// Each row is one statement with what its first comparison must read as. The last row has two
// comparisons on t.d, and just the >= one is checked.
TEST(StatementReading, ComparisonsOfEveryShape) {
  struct Case {
    const char* sql;
    // An op is spelled in lower case without its NOT, which goes to negated: NOT LIKE reads as
    // like, NOT IN as in. <> keeps its own spelling and is negated as well.
    const char* op;
    bool negated;
    // Texts lose their wildcards and escapes, so '%o\'k%' reads as o'k. Numbers stay text as
    // written, and a comparison with a nested SELECT has neither.
    std::vector<std::string> texts, numbers;
    bool with_query;
  } cases[] = {
      {R"q(SELECT "t"."a" FROM "t" WHERE ( "t"."n" > 20 ))q", ">", false, {}, {"20"}, false},
      {R"q(SELECT `t`.`a` FROM `t` WHERE ( LOWER(`t`.`c`) NOT LIKE LOWER( '%o\'k%' ) ESCAPE '\\' ))q", "like", true,
       {"o'k"}, {}, false},
      {R"q(SELECT "t"."a" FROM "t" WHERE "t"."c" <> 'Boril')q", "<>", true, {"Boril"}, {}, false},
      {R"q(SELECT "t"."a" FROM "t" WHERE "t"."c" IN ('NY', 'CA'))q", "in", false, {"NY", "CA"}, {}, false},
      {R"q(SELECT "t"."a" FROM "t" WHERE "t"."n" BETWEEN 3000 AND 4000)q", "between", false, {}, {"3000", "4000"},
       false},
      {R"q(SELECT "t"."a" FROM "t" WHERE "t"."w" < ( SELECT AVG("t"."w") FROM "t" ))q", "<", false, {}, {}, true},
      {R"q(SELECT "t"."a" FROM "t" WHERE "t"."id" NOT IN ( SELECT "u"."t_id" FROM "u" ))q", "in", true, {}, {}, true},
      {R"q(SELECT "t"."a" FROM "t" WHERE "t"."d" >= '2024-01-01' AND "t"."d" < '2025-01-01')q", ">=", false,
       {"2024-01-01"}, {}, false},
  };
  for (const auto& c : cases) {
    const ac::StatementReading r = ac::read_statement(c.sql);
    ASSERT_FALSE(r.comparisons.empty()) << c.sql;
    const ac::Comparison& first = r.comparisons.front();
    EXPECT_EQ(first.op, c.op) << c.sql;
    EXPECT_EQ(first.negated, c.negated) << c.sql;
    EXPECT_EQ(first.texts, c.texts) << c.sql;
    EXPECT_EQ(first.numbers, c.numbers) << c.sql;
    EXPECT_EQ(first.with_query, c.with_query) << c.sql;
    // negation speaks of the whole statement; it can be held against the first comparison's flag
    // because no row negates anything elsewhere.
    EXPECT_EQ(r.negation, c.negated) << c.sql;
  }
}

TEST(StatementReading, NestedQueriesSetOperationsAndHaving) {
  const ac::StatementReading r = ac::read_statement(
      R"q(SELECT "s"."name" FROM "s" WHERE "s"."id" = ( SELECT MAX("s"."id") FROM "s" WHERE "s"."k" = 2 ) )q"
      R"q(EXCEPT SELECT "s"."name" FROM "s" , "c" WHERE "s"."id" = "c"."s_id" )q"
      R"q(GROUP BY "s"."name" HAVING COUNT(*) >= 2)q");
  EXPECT_EQ(r.set_operations, std::vector<std::string>{"except"});
  // No NOT or <> is written here: EXCEPT alone makes the statement a negated one.
  EXPECT_TRUE(r.negation);
  EXPECT_TRUE(r.having);
  // The SELECT after EXCEPT is a second part of the statement, not a nested query; just the one in
  // brackets counts.
  EXPECT_EQ(r.nested_queries, 1);
  // Both comparisons carry the number 2, so each is told apart by more than its value: HAVING by
  // clause, summary and operator, the nested one by column and depth.
  bool having_count = false, nested_k = false;
  for (const auto& c : r.comparisons) {
    if (c.clause == ac::Clause::Having && c.summaries == std::vector<std::string>{"count"} && c.op == ">=" &&
        c.numbers == std::vector<std::string>{"2"})
      having_count = true;
    if (c.column == ac::ColumnRef{"s", "k"} && c.query_depth == 1 && c.numbers == std::vector<std::string>{"2"})
      nested_k = true;
  }
  EXPECT_TRUE(having_count);
  EXPECT_TRUE(nested_k);
  EXPECT_EQ(r.joined_to("c"), (std::set<std::string>{"s"}));
}

TEST(StatementReading, DistinctTopAndFormats) {
  const ac::StatementReading top = ac::read_statement(
      R"q(SELECT TOP 5 DISTINCT [t].[a], strftime('%Y-%m', "t"."d") FROM [t] ORDER BY [t].[a] DESC)q");
  // TOP 5 fills the same field that LIMIT does.
  EXPECT_EQ(top.limit, 5);
  EXPECT_TRUE(top.uses({"t", "d"})) << "a column inside a format function is still named";
  EXPECT_TRUE(top.texts.empty()) << "the format is the composer's";
  const ac::StatementReading distinct = ac::read_statement(R"q(SELECT DISTINCT "t"."a" FROM "t")q");
  EXPECT_TRUE(distinct.distinct);
  ASSERT_EQ(distinct.columns.size(), 1u);
  EXPECT_TRUE(distinct.columns[0].distinct);
  EXPECT_EQ(distinct.columns[0].clause, ac::Clause::Select);
}

// Reading must return normally for each text, since an exception would fail the test. The last
// text has SELECT, FROM and WHERE in order but names no table or column, so keywords alone must
// yield neither.
TEST(StatementReading, TextItCannotReadAddsNothing) {
  for (const char* sql : {"", "((((", "SELECT", "'unclosed", "SELECT ) FROM ) WHERE AND OR"}) {
    const ac::StatementReading r = ac::read_statement(sql);
    EXPECT_TRUE(r.tables.empty()) << sql;
    EXPECT_TRUE(r.comparisons.empty()) << sql;
  }
}

}  // namespace
