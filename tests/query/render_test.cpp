// The rendering of typed queries built by hand on names of the test's own:
// the text of each dialect (quoting of names and values, patterns, dates,
// the current date, row limits, rounded summaries, periods, counted groups),
// the text as answers store it, and the bound form: which values travel
// apart, in which form, and that a bound statement runs to the right rows.
#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "query_printing.h"
#include "support/test_support.h"

namespace {

namespace q = zembrota::sro_query_builder::query;
using D = zembrota::sro_query_builder::SqlDialect;

// Builds typed queries in memory, renders them, and compares the result as a whole or searches it
// for a piece. titles_where supplies many tests with a query on parts.title around one condition,
// and bolts_made_after widens it to three conditions for the bound statements. sql_text gives the
// finished text, bound_statement gives SQL with markers plus a list of values, and facts_of
// reports on the same query with no dialect named. one_line evens out the spacing where it does
// not matter to the check. One test also runs both forms on a SQLite database and compares their
// rows.
q::Expression column(const char* table, const char* name) { return q::Expression::column_of(table, name); }

// The text with every run of blanks and line breaks one blank: what is
// compared here is what the text says, not its spacing.
std::string one_line(const std::string& sql) {
  // Quotes are not recognised here, so a run of blanks inside a quoted value shrinks too. A check
  // on exact spacing has to use the text as rendered.
  std::string out;
  for (char c : sql) {
    if (c == '\n' || c == '\t') c = ' ';
    // With out still empty a blank is dropped, which trims the start; after a blank already kept,
    // the next is dropped. The end can hold one blank at most, removed after the loop.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// One list of one value of an attribute, as the composer adds it.
q::Condition attribute_value(q::Condition value) {
  // Both chains have one item, so no joining word is written, and the expected texts show a single
  // pair of parentheses around the value.
  return q::chain_of(q::Spelling::AttributeLists, {q::chain_of(q::Spelling::Values, {std::move(value)})});
}

// The condition becomes the sole item of a Where chain. Callers get their own query and may change
// its label, tables or chain; bolts_made_after relies on the node being a chain.
q::TypedQuery titles_where(q::Condition value) {
  q::TypedQuery typed;
  typed.rows.select = {{.value = column("parts", "title"), .label = "Title"}};
  typed.rows.from = {"parts"};
  typed.rows.where = q::chain_of(q::Spelling::Where, {attribute_value(std::move(value))});
  return typed;
}

// The value is given as plain text, without wildcards or escapes: the rendering adds both, the
// wildcards according to match.
q::Condition text_filter(const char* value, q::TextMatch match) {
  return {q::Filter{.subject = column("parts", "title"),
                    .op = q::Comparator::Like,
                    .operand = {.kind = q::Operand::Kind::Text, .value = value},
                    .match = match}};
}

TEST(Rendering, NamesAndValuesAreQuotedByEachDialectsRule) {
  // The C++ literal holds one backslash. For the pattern, the backslash and the percent sign each
  // get a backslash before them, the quote is doubled for the SQL string, and Contains puts a bare
  // % at both ends.
  q::TypedQuery typed = titles_where(text_filter("O'Brien \\ 50%", q::TextMatch::Contains));
  // The label holds both quoting characters, so each dialect must double its own and leave the
  // other alone: SQLite doubles the double quote, MySQL the backtick.
  typed.rows.select.front().label = "Ti\"tle`s";
  EXPECT_EQ(one_line(q::sql_text(typed, D::Sqlite)),
            R"x(SELECT "parts"."title" as "Ti""tle`s" FROM "parts" WHERE ( LOWER("parts"."title") LIKE LOWER( '%O''Brien \\ 50\%%' ) ESCAPE '\' ))x");
  // MySQL also reads a backslash as an escape inside a string literal, so each one of the pattern
  // is doubled again: the two before the blank become four, the one before % becomes two, and the
  // ESCAPE character is written as two.
  EXPECT_EQ(one_line(q::sql_text(typed, D::Mysql)),
            R"x(SELECT `parts`.`title` as `Ti"tle``s` FROM `parts` WHERE ( LOWER(`parts`.`title`) LIKE LOWER( '%O''Brien \\\\ 50\\%%' ) ESCAPE '\\' ))x");
  // SQL Server reads [ ] as a class inside a pattern: they match themselves.
  EXPECT_NE(q::sql_text(titles_where(text_filter("[x]", q::TextMatch::WholeValue)), D::Mssql).find(R"x('\[x\]')x"),
            std::string::npos);
}

TEST(Rendering, APatternMatchesThePartOfTheTextItIsFor) {
  const std::pair<q::TextMatch, const char*> cases[] = {{q::TextMatch::WholeValue, "'bolt'"},
                                                        {q::TextMatch::Contains, "'%bolt%'"},
                                                        {q::TextMatch::StartsWith, "'bolt%'"},
                                                        {q::TextMatch::EndsWith, "'%bolt'"}};
  // The blank after LOWER( ties the match to the pattern's side, since the column's side is
  // written LOWER( with no blank. The closing quote in each expected piece rules out an extra %
  // after the word.
  for (const auto& [match, pattern] : cases)
    EXPECT_NE(q::sql_text(titles_where(text_filter("bolt", match)), D::Postgres).find(std::string("LOWER( ") + pattern),
              std::string::npos)
        << pattern;
}

// A state kept as the words of a text column ("Y", "N") is compared with
// the stored word, and still reads as the state it is.
TEST(Rendering, AYesNoStateKeptAsWords) {
  // The pair holds the state first and the stored word second: "false" with "N" must give
  // "in_stock" = 'N' in the text and a truth of false in the facts.
  for (const auto& [value, stored] : {std::pair{"true", "Y"}, std::pair{"false", "N"}}) {
    // No comparator is named; the default one is written as an equals sign.
    const q::TypedQuery typed = titles_where({q::Filter{
        .subject = column("parts", "in_stock"),
        .operand = {.kind = q::Operand::Kind::Truth, .value = value, .stored_text = stored}}});
    const std::string where = one_line(q::sql_text(typed, D::Sqlite));
    EXPECT_NE(where.find(std::string("\"in_stock\" = '") + stored + "'"), std::string::npos) << where;
    const q::QueryFacts facts = q::facts_of(typed);
    ASSERT_EQ(facts.comparisons.size(), 1u) << value;
    EXPECT_EQ(facts.comparisons.front().truth, std::string(value) == "true") << value;
  }
}

// A yes/no state is compared with the literal the column's dialect reads:
// a declared boolean with TRUE and FALSE where the database has them (1 and
// 0 on SQLite and SQL Server), one kept as 0 and 1 in an integer column with
// its number everywhere. It never travels as a bound value.
TEST(Rendering, AYesNoStateInEachDialect) {
  // The value's own spelling decides the literal: on Postgres "true" gives TRUE, while "1" gives
  // the number 1, because an integer column there cannot be compared with a boolean.
  struct Case {
    const char* value;
    D dialect;
    const char* written;
  } cases[] = {
      {"true", D::Sqlite, "= 1"},    {"false", D::Sqlite, "= 0"},        {"true", D::Postgres, "= TRUE"},
      {"false", D::Postgres, "= FALSE"}, {"true", D::Mysql, "= TRUE"},   {"true", D::Mssql, "= 1"},
      {"1", D::Postgres, "= 1"},     {"0", D::Postgres, "= 0"},          {"0", D::Mysql, "= 0"},
  };
  for (const Case& c : cases) {
    const q::TypedQuery typed = titles_where({q::Filter{.subject = column("parts", "in_stock"),
                                                        .operand = {.kind = q::Operand::Kind::Truth, .value = c.value}}});
    const std::string where = one_line(q::sql_text(typed, c.dialect));
    // The name's closing quote and a blank are part of the searched piece, so the operator must
    // follow the column directly: a backtick on MySQL, a double quote on the others listed.
    EXPECT_NE(where.find(std::string("in_stock") + (c.dialect == D::Mysql ? "` " : "\" ") + c.written),
              std::string::npos)
        << c.value << ": " << where;
    const q::BoundStatement bound = q::bound_statement(typed, c.dialect);
    EXPECT_TRUE(bound.params.empty()) << c.value << ": " << bound.sql;
    const q::QueryFacts facts = q::facts_of(typed);
    ASSERT_EQ(facts.comparisons.size(), 1u) << c.value;
    // Both spellings of a true state, "true" and "1", must reach the facts as the same truth.
    EXPECT_EQ(facts.comparisons.front().truth, std::string(c.value) == "true" || std::string(c.value) == "1") << c.value;
    // "1" is written as a number in the SQL but is still a state, so it must not be listed among
    // the compared numbers.
    EXPECT_TRUE(facts.comparisons.front().numbers.empty()) << c.value;
  }
}

// A column holding no value: NULL in every dialect, and the empty text too
// where the column keeps those, written as the statement's own constant
// (nothing travels bound). The facts say the column is missing, and no
// value is compared.
TEST(Rendering, AMissingValueInEachDialect) {
  // The parentheses are part of each expected piece: AND binds tighter than OR, so without them a
  // condition joined by AND would apply to the empty-text half alone.
  struct Case {
    D dialect;
    bool empty_text_too;
    const char* written;
  } cases[] = {
      {D::Sqlite, false, "( \"parts\".\"supplier\" IS NULL )"},
      {D::Postgres, false, "( \"parts\".\"supplier\" IS NULL )"},
      {D::Mysql, false, "( `parts`.`supplier` IS NULL )"},
      {D::Mssql, false, "( \"parts\".\"supplier\" IS NULL )"},
      {D::Ansi, false, "( \"parts\".\"supplier\" IS NULL )"},
      {D::Sqlite, true, "( \"parts\".\"supplier\" IS NULL OR \"parts\".\"supplier\" = '' )"},
      {D::Postgres, true, "( \"parts\".\"supplier\" IS NULL OR \"parts\".\"supplier\" = '' )"},
      {D::Mysql, true, "( `parts`.`supplier` IS NULL OR `parts`.`supplier` = '' )"},
      {D::Mssql, true, "( \"parts\".\"supplier\" IS NULL OR \"parts\".\"supplier\" = '' )"},
  };
  for (const Case& c : cases) {
    const q::TypedQuery typed = titles_where(
        {q::Filter{.subject = column("parts", "supplier"),
                   .operand = {.kind = q::Operand::Kind::Missing, .empty_text_too = c.empty_text_too}}});
    const std::string where = one_line(q::sql_text(typed, c.dialect));
    EXPECT_NE(where.find(c.written), std::string::npos) << c.written << " in: " << where;
    const q::BoundStatement bound = q::bound_statement(typed, c.dialect);
    EXPECT_TRUE(bound.params.empty()) << bound.sql;
    // The bound SQL must hold the same piece as the plain text, with '' written out and no marker
    // in its place.
    EXPECT_NE(one_line(bound.sql).find(c.written), std::string::npos) << bound.sql;
    const q::QueryFacts facts = q::facts_of(typed);
    ASSERT_EQ(facts.comparisons.size(), 1u) << c.written;
    EXPECT_TRUE(facts.comparisons.front().missing);
    // The filter sets no comparator; for a missing value the facts report "is", with or without
    // the empty text.
    EXPECT_EQ(facts.comparisons.front().op, "is");
    EXPECT_EQ(facts.comparisons.front().column.column, "supplier");
    // The '' of the wider form is not a text the query compares, so both lists of texts stay empty
    // in that case too.
    EXPECT_TRUE(facts.comparisons.front().texts.empty());
    EXPECT_TRUE(facts.texts.empty());
  }
}

TEST(Rendering, DaysAndTheCurrentDateInEachDialect) {
  // The range takes in its first day and leaves out its last: with today at 10 March 2024, before
  // is 9 March, so the days from 1 to 8 March match.
  const q::Condition range{q::DateRange{.subject = column("parts", "made"),
                                        .from = q::Day{.iso = "2024-03-01"},
                                        .before = q::Day{.days_from_today = -1}}};
  // The shift of -1 takes a different form in each dialect: a modifier text on SQLite, an integer
  // in parentheses on Postgres, an interval on MySQL and ANSI, DATEADD on SQL Server. GETDATE
  // carries a time of day, so it is cast to DATE first; otherwise the bound would fall in the
  // middle of a day.
  const std::pair<D, const char*> cases[] = {
      {D::Sqlite, R"x("parts"."made" >= '2024-03-01' AND "parts"."made" < DATE('now', '-1 days'))x"},
      {D::Postgres, R"x("parts"."made" >= DATE '2024-03-01' AND "parts"."made" < (CURRENT_DATE + (-1)))x"},
      {D::Mysql, R"x(`parts`.`made` >= DATE '2024-03-01' AND `parts`.`made` < (CURRENT_DATE + INTERVAL -1 DAY))x"},
      {D::Mssql,
       R"x("parts"."made" >= CAST('2024-03-01' AS DATE) AND "parts"."made" < DATEADD(day, -1, CAST(GETDATE() AS DATE)))x"},
      {D::Ansi, R"x("parts"."made" >= DATE '2024-03-01' AND "parts"."made" < (CURRENT_DATE + INTERVAL '-1' DAY))x"},
  };
  // condition_text gives the bare condition, with no WHERE and no outer parentheses, so it is
  // compared whole and without one_line.
  for (const auto& [dialect, expected] : cases)
    EXPECT_EQ(q::condition_text(range, dialect), expected) << zembrota::sro_query_builder::sql_dialect_name(dialect);
}

TEST(Rendering, RowLimitsRoundedSummariesAndPeriodsFollowTheDialect) {
  q::TypedQuery typed;
  typed.rows.select = {
      {.value = q::Expression::period_of(zembrota::data_substrate::PeriodUnit::year, column("parts", "made")),
       .label = "made(year)x"},
      {.value = q::Expression::summary({.function = "AVG", .rounded = true}, column("parts", "weight")),
       .label = "weight(avg)"}};
  typed.rows.from = {"parts"};
  // Grouping reuses the selected expression itself, so the period is the same in both places; a
  // database that checks grouping would refuse a selected year that differs from the grouped one.
  typed.rows.group_by = {{.value = typed.rows.select.front().value}};
  typed.rows.limit = 3;
  const std::string sqlite = one_line(q::sql_text(typed, D::Sqlite));
  // strftime returns text, so the year is cast to a number, as YEAR() gives on SQL Server.
  EXPECT_NE(sqlite.find(R"x(CAST(strftime('%Y', "parts"."made") AS INTEGER))x"), std::string::npos) << sqlite;
  EXPECT_NE(sqlite.find(R"x(ROUND(CAST(AVG("parts"."weight") AS DECIMAL(38, 10)), 2))x"), std::string::npos) << sqlite;
  // The limit changes place as well as wording: last on SQLite, directly after SELECT on SQL
  // Server, and a FETCH FIRST clause at the end on ANSI.
  EXPECT_TRUE(sqlite.ends_with("LIMIT 3")) << sqlite;
  const std::string mssql = one_line(q::sql_text(typed, D::Mssql));
  EXPECT_TRUE(mssql.starts_with("SELECT TOP 3 YEAR(")) << mssql;
  // SQL Server keeps an integer column's type through AVG: it is made decimal inside.
  EXPECT_NE(mssql.find(R"x(ROUND(AVG(CAST("parts"."weight" AS DECIMAL(38, 10))), 2))x"), std::string::npos) << mssql;
  EXPECT_TRUE(one_line(q::sql_text(typed, D::Ansi)).ends_with("FETCH FIRST 3 ROWS ONLY"));
}

// The parts with no maker make no maker kept by its count.
TEST(Rendering, KeptGroupsAreCountedInADerivedTable) {
  // The inner query gives one row for each maker with at least two parts, and the outer one counts
  // those rows. With makers A, A, B, NULL, NULL the answer is 1; without the IS NOT NULL that the
  // rendering adds, the group of missing makers would make it 2.
  q::TypedQuery typed;
  typed.rows.select = {{.value = column("parts", "maker"), .label = "maker"}};
  typed.rows.from = {"parts"};
  typed.rows.group_by = {{.value = column("parts", "maker")}};
  typed.rows.having = q::chain_of(
      q::Spelling::CountConditions,
      {q::Condition{q::CountCompared{q::Expression::row_count(), q::Comparator::GreaterOrEqual, "2"}}});
  // The limit must not show up in the rendered text. Inside the derived table it would cap the
  // count, so that 25 kept makers would be counted as 10.
  typed.rows.limit = 10;
  typed.kept_groups_counted_as = "MAKER(count)";
  EXPECT_EQ(one_line(q::sql_text(typed, D::Sqlite)),
            R"x(SELECT COUNT(*) as "MAKER(count)" FROM ( SELECT "parts"."maker" as "maker" FROM "parts" WHERE "parts"."maker" IS NOT NULL GROUP BY "parts"."maker" HAVING COUNT(*) >= 2 ) kept_groups)x");
}

// Grouped by a column that refers to another table's records, the rows that
// refer to none are no group of those records; a column of the rows' own
// keeps its group of missing values, and any condition of the query stays.
TEST(Rendering, RowsReferringToNoRecordAreNoGroupOfThem) {
  // refers adds the condition that a record is referred to, and kept_by_price adds a condition of
  // the query's own; together they show how the two combine.
  const auto per_maker = [](bool refers, bool kept_by_price) {
    q::TypedQuery typed;
    typed.rows.select = {{.value = column("parts", "maker_id"), .label = "maker"},
                         {.value = q::Expression::row_count(), .label = "parts"}};
    typed.rows.from = {"parts"};
    if (kept_by_price)
      typed.rows.where = q::Condition{q::Filter{.subject = column("parts", "price"),
                                                .op = q::Comparator::Greater,
                                                .operand = {.kind = q::Operand::Kind::Number, .value = "5"}}};
    const q::Condition referred{q::RecordsReferred{{{"parts", "maker_id"}}}};
    // An earlier condition is chained in front of the new one and comes out in parentheses, so an
    // OR inside it could not take in the AND that follows. With no earlier condition the new one
    // stands alone, without parentheses.
    if (refers && typed.rows.where)
      typed.rows.where = q::chain_of(q::Spelling::BeforeRecordsReferred, {*typed.rows.where, referred});
    else if (refers)
      typed.rows.where = referred;
    typed.rows.group_by = {{.value = column("parts", "maker_id")}};
    return one_line(q::sql_text(typed, D::Sqlite));
  };
  const std::string select = R"x(SELECT "parts"."maker_id" as "maker" , COUNT(*) as "parts" FROM "parts")x";
  const std::string group = R"x(GROUP BY "parts"."maker_id")x";
  // With no WHERE at all, GROUP BY gathers the rows whose maker_id is NULL into a group of their
  // own, which stays in the result.
  EXPECT_EQ(per_maker(false, false), select + " " + group);
  EXPECT_EQ(per_maker(true, false), select + R"x( WHERE "parts"."maker_id" IS NOT NULL )x" + group);
  EXPECT_EQ(per_maker(true, true),
            select + R"x( WHERE ( "parts"."price" > 5 ) AND "parts"."maker_id" IS NOT NULL )x" + group);
}

// Stored answers keep the text and later visits compare it: its spacing is
// the composer's own.
TEST(Rendering, TheTextIsSpacedAsAnswersStoreIt) {
  // Only the select list of titles_where survives: the tables and the condition are both replaced
  // below.
  q::TypedQuery typed = titles_where(text_filter("bolt", q::TextMatch::WholeValue));
  typed.rows.from = {"parts", "makers"};
  typed.rows.where = q::chain_of(
      q::Spelling::Where,
      {q::Condition{q::Join{.links = {{{"parts", "maker_id"}, {"makers", "id"}}}, .tables = {"parts", "makers"}}},
       attribute_value(text_filter("bolt", q::TextMatch::WholeValue))});
  typed.rows.order_by = {{column("parts", "title"), true}};
  // one_line is left out on purpose, as each double blank and empty line counts. The join is
  // written bare, while the value keeps its parentheses.
  EXPECT_EQ(q::line_breaks_normalised(q::sql_text(typed, D::Sqlite)),
            "SELECT  \"parts\".\"title\" as \"Title\"\n\n FROM  \"parts\" , \"makers\"\n\n WHERE \n "
            "\"parts\".\"maker_id\" = \"makers\".\"id\"\n\n AND  (  LOWER(\"parts\".\"title\")  LIKE LOWER( 'bolt'  ) "
            "ESCAPE '\\'  ) \n\nORDER BY  \"parts\".\"title\" DESC\n\n");
}

// ---------------------------------------------------------------- bound statements

q::TypedQuery bolts_made_after(const char* title, q::Day since) {
  // Adds a first day and a weight above -2.5 to the title condition, all joined by And. The order
  // matters to the tests, since markers are numbered as the values appear: the title is pn_v1, the
  // day starts at pn_v2 and the weight comes last.
  q::TypedQuery typed = titles_where(text_filter(title, q::TextMatch::Contains));
  // std::get throws if the node holds something other than a chain; titles_where makes a chain, so
  // the items can be added in place.
  auto& where = std::get<q::Chain>(typed.rows.where->node);
  where.items.push_back(
      {q::Joint::And, attribute_value(q::Condition{q::DateRange{.subject = column("parts", "made"), .from = since}})});
  where.items.push_back({q::Joint::And, attribute_value(q::Condition{q::Filter{
                                            .subject = column("parts", "weight"),
                                            .op = q::Comparator::Greater,
                                            .operand = {.kind = q::Operand::Kind::Number, .value = "-2.5"}}})});
  return typed;
}

TEST(BoundStatement, ValuesTravelApartInTheFormEachDialectTakes) {
  const q::TypedQuery typed = bolts_made_after("O'Brien", {.iso = "2024-03-01"});
  const q::BoundStatement sqlite = q::bound_statement(typed, D::Sqlite);
  EXPECT_EQ(sqlite.sql.find("Brien"), std::string::npos) << sqlite.sql;
  EXPECT_NE(sqlite.sql.find(":pn_v1  ) ESCAPE '\\'"), std::string::npos) << sqlite.sql;  // the escape stays the composer's
  ASSERT_EQ(sqlite.params.size(), 3u);
  // The wildcards travel inside the value, and the quote is not doubled, because the value is
  // never written as an SQL literal.
  EXPECT_EQ(sqlite.params[0].value, hostkit::Value("%O'Brien%"));
  EXPECT_EQ(sqlite.params[1].value, hostkit::Value("2024-03-01"));  // SQLite compares ISO text
  // The number is given as the text "-2.5" and must arrive as a number, so that the database
  // compares amounts and not characters.
  EXPECT_EQ(sqlite.params[2].value, hostkit::Value(-2.5));
  const q::BoundStatement postgres = q::bound_statement(typed, D::Postgres);
  ASSERT_EQ(postgres.params.size(), 3u);
  // Postgres gets a value of date type, so the SQL needs no DATE keyword before the marker; SQL
  // Server keeps its CAST around the marker instead.
  EXPECT_TRUE(postgres.params[1].value.is_date()) << postgres.params[1].value.to_text();
  EXPECT_NE(postgres.sql.find(">= :pn_v2"), std::string::npos) << postgres.sql;
  const q::BoundStatement mssql = q::bound_statement(typed, D::Mssql);
  EXPECT_NE(mssql.sql.find("CAST(:pn_v2 AS DATE)"), std::string::npos) << mssql.sql;
  // A day counted from today: SQLite's date function takes texts, bound as well.
  const q::BoundStatement today = q::bound_statement(bolts_made_after("bolt", {.days_from_today = -3}), D::Sqlite);
  EXPECT_NE(today.sql.find("DATE(:pn_v2, :pn_v3)"), std::string::npos) << today.sql;
  // The day takes two markers here, so index 2 is the shift in days and no longer the weight;
  // params[i] belongs to the marker numbered i + 1.
  EXPECT_EQ(today.params[2].value, hostkit::Value("-3 days"));
  EXPECT_NE(q::bound_statement(bolts_made_after("bolt", {.days_from_today = -3}), D::Postgres).sql.find("CURRENT_DATE"),
            std::string::npos);
}

TEST(BoundStatement, AMarkerCharacterInANameIsTheNames) {
  q::TypedQuery typed = titles_where(text_filter("bolt", q::TextMatch::WholeValue));
  // The literal is split after \x01 because a hex escape takes in every hex digit that follows:
  // written together, \x010 would be read as one character of value 16.
  typed.rows.select.front().label = std::string("odd\x01") + "0\x02 name";
  const q::BoundStatement bound = q::bound_statement(typed, D::Sqlite);
  // The label must come through unchanged, and the single parameter below shows that its marker
  // characters were not taken for a second value.
  EXPECT_NE(bound.sql.find(*typed.rows.select.front().label), std::string::npos);
  ASSERT_EQ(bound.params.size(), 1u);
  EXPECT_EQ(bound.params[0].value, hostkit::Value("bolt"));
}

TEST(BoundStatement, RunsToTheRowsOfItsText) {
  // Declared before the connection, so it is destroyed after it and the database is closed by the
  // time the directory goes.
  const testsupport::TempDir dir;
  auto connection = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + (dir.path() / "p.sqlite").string())).connect();
  connection->execute("CREATE TABLE parts (title TEXT, made DATE, weight REAL)");
  connection->execute(
      "INSERT INTO parts VALUES ('O''Brien bolt', '2024-05-01', 1.0), ('o''brien nut', '2024-02-01', 3.0), "
      "('Plain bolt', '2024-06-01', 2.0), ('50% off bolt', '2024-07-01', 4.0), ('Old bolt', '2024-08-01', -3.0)");
  // The date drops the nut, made in February, and the weight drops the old bolt at -3.0. That
  // leaves one row for "O'Brien", one for "50%", whose percent sign must match itself, and three
  // for "bolt".
  for (const char* title : {"O'Brien", "50%", "bolt"}) {
    const q::TypedQuery typed = bolts_made_after(title, {.iso = "2024-03-01"});
    const q::BoundStatement bound = q::bound_statement(typed, D::Sqlite);
    const auto by_values = connection->execute(bound.sql, bound.params).rows;
    const auto by_text = connection->execute(q::line_breaks_normalised(q::sql_text(typed, D::Sqlite))).rows;
    EXPECT_EQ(by_values, by_text) << title;
    // Two empty results would also be equal, so each title must find at least one row.
    EXPECT_FALSE(by_values.empty()) << title;
  }
}

// ---------------------------------------------------------------- facts

TEST(Facts, WhatTheAccountingReadsOfAQuery) {
  q::TypedQuery typed;
  q::Query& rows = typed.rows;
  rows.select = {{.value = column("makers", "name"), .label = "maker"},
                 {.value = q::Expression::summary({.function = "COUNT", .distinct = true}, column("parts", "id")),
                  .label = "parts(count)"}};
  rows.from = {"parts", "makers"};
  rows.where = q::chain_of(
      q::Spelling::Where,
      {q::Condition{q::Join{.links = {{{"parts", "maker_id"}, {"makers", "id"}}}, .tables = {"parts", "makers"}}},
       attribute_value(text_filter("bolt", q::TextMatch::Contains))});
  rows.group_by = {{.value = column("makers", "name")}};
  // The HAVING condition and the order below reuse the selected count, so the facts must trace it
  // back to parts.id in each place.
  rows.having = q::chain_of(
      q::Spelling::CountConditions,
      {q::Condition{q::CountCompared{rows.select[1].value, q::Comparator::Greater, "2"}}});
  rows.order_by = {{rows.select[1].value, true}};
  rows.limit = 5;
  const q::QueryFacts facts = q::facts_of(typed);
  // The select list names makers.name before parts.id, so makers comes first although the from
  // list starts with parts.
  EXPECT_EQ(facts.tables, (std::vector<std::string>{"makers", "parts"}));  // in the order the statement names them
  EXPECT_TRUE(facts.grouped);
  EXPECT_TRUE(facts.having);
  EXPECT_TRUE(facts.distinct);
  EXPECT_EQ(facts.limit, 5);
  // The function is given as "COUNT" and reported in small letters.
  EXPECT_EQ(facts.summaries, std::set<std::string>{"count"});
  // The comparisons follow the statement: the join, the title, then the count in HAVING. The
  // indexes below rely on that order.
  ASSERT_EQ(facts.comparisons.size(), 3u);
  EXPECT_EQ(facts.comparisons[0].other_column, (q::Column{"makers", "id"}));  // the join
  EXPECT_EQ(facts.comparisons[1].texts, std::vector<std::string>{"bolt"});
  EXPECT_TRUE(facts.comparisons[1].pattern);
  EXPECT_EQ(facts.comparisons[2].clause, q::Clause::Having);
  EXPECT_EQ(facts.comparisons[2].numbers, std::vector<std::string>{"2"});
  EXPECT_FALSE(facts.uses({"parts", "maker_id"}));  // named only to join
  EXPECT_TRUE(facts.uses({"parts", "title"}));
  EXPECT_EQ(facts.joined_to("parts"), std::set<std::string>{"makers"});
  ASSERT_EQ(facts.order.size(), 1u);
  EXPECT_EQ(facts.order[0].column, (q::Column{"parts", "id"}));
  EXPECT_EQ(facts.order[0].summaries, std::vector<std::string>{"count"});
  EXPECT_TRUE(facts.order[0].descending);
  EXPECT_FALSE(facts.negation());
  EXPECT_FALSE(facts.disjunction);
}

}  // namespace
