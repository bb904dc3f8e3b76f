// The typed query the native road composes for asks on a database of the
// test's own: what each part of the query is (a filter of each comparison,
// the text part a pattern matches, a join and the link it uses, a group kept
// by its count, related rows that must not exist, the top of a measure with
// its ties, the groups of the best measure), and the statement it runs as:
// the typed query's values bound, as a stored command's text binds them.
#include <gtest/gtest.h>

#include <algorithm>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "modules/nlp/native_road/sro_query_builder/bound_command.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "query_printing.h"
#include "support/test_support.h"

namespace {

namespace q = zembrota::sro_query_builder::query;
namespace sqb = zembrota::sro_query_builder;

// The tests share one small SQLite database, built once for the suite and only read by them. Each
// test puts an English ask through answer() and compares the typed query that comes back, often
// with the row count as a second check that the query means what it should.
class ComposedShapes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    hostkit::demo::register_demo_models();
    dir_ = new testsupport::TempDir();
    // The path follows the three slashes as it is, so an absolute path such as /tmp/x gives four
    // slashes in a row.
    url_ = "sqlite:///" + (dir_->path() / "workshop.sqlite").string();
    auto connection = hostkit::db::Engine(hostkit::db::Url::parse(url_)).connect();
    // The rows are picked for the tests' counts: Acme has 3 kits, Brickworks 2, Castle Co 1 and
    // Dune none; two kits tie at the top price of 40.0; three were released in 2021. Changing a
    // row can break several tests. Makers go in before kits because kits refer to them.
    for (const char* sql : {
             "CREATE TABLE makers (maker_id INTEGER PRIMARY KEY, maker_name TEXT, city TEXT)",
             "CREATE TABLE kits (kit_id INTEGER PRIMARY KEY, kit_title TEXT, maker_id INTEGER REFERENCES "
             "makers(maker_id), price REAL, pieces INTEGER, released DATE)",
             "INSERT INTO makers VALUES (1, 'Acme', 'Leeds'), (2, 'Brickworks', 'York'), (3, 'Castle Co', 'Leeds'), "
             "(4, 'Dune', 'Hull')",
             "INSERT INTO kits VALUES (1, 'Tower Set', 1, 25.0, 400, '2021-03-01'), (2, 'Bridge Set', 1, 15.0, 250, "
             "'2020-05-10'), (3, 'Tower Deluxe', 1, 40.0, 900, '2022-01-20'), (4, 'Harbour', 2, 40.0, 600, "
             "'2021-07-07'), (5, 'Mill Set', 2, 12.0, 180, '2019-11-11'), (6, 'Keep', 3, 30.0, 500, '2021-09-30')",
         })
      connection->execute(sql);
    // The asks run over connections of their own, which see these rows only once they are
    // committed.
    connection->commit();
  }
  // Deleting the directory object here ends its life with the suite instead of leaving it to the
  // end of the process, where a plain pointer would never be destroyed.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Log lines are swallowed while a test runs, and TearDown hands back an empty sink afterwards.
  void SetUp() override { hostkit::set_log_sink([](int, const std::string&, std::string_view) {}); }
  void TearDown() override { hostkit::set_log_sink({}); }

  // The last sentence's answer to the ask.
  static sqb::NativeSentenceAnswer answer(const std::string& ask) {
    // The locale is fixed so that the reading of the ask does not depend on the machine's
    // settings.
    zembrota::ask_answerer::NativeAskOptions options{.locale = "en"};
    options.connector = sqb::transient_connector_for_url(url_, "workshop");
    // Keeps the answer on this database and off any other connector that may be registered.
    options.only_this_connector = true;
    const sqb::NativeAskAnswer answer = zembrota::ask_answerer::answer_ask_natively(ask, options);
    // An ask that yields no sentence gives a default answer, whose missing typed_query stops the
    // test at its first ASSERT instead of reading back() of an empty vector.
    if (answer.sentences.empty()) return {};
    return answer.sentences.back();
  }

  static testsupport::TempDir* dir_;
  static std::string url_;
};

testsupport::TempDir* ComposedShapes::dir_ = nullptr;
std::string ComposedShapes::url_;

// The conditions of a kind anywhere in a condition, nested ones included.
template <typename Node>
std::vector<Node> parts_of(const std::optional<q::Condition>& condition) {
  // Matches are gathered depth first, a node before its children, so the result follows the order
  // in which the conditions are written. An absent condition gives an empty list, which lets
  // callers pass where or having without checking.
  std::vector<Node> out;
  if (!condition) return out;
  // A lambda cannot name itself, so it receives itself as an argument. The return type is spelled
  // out because the recursive call needs it before it could be deduced.
  const auto walk = [&](const auto& self, const q::Condition& c) -> void {
    if (const auto* node = std::get_if<Node>(&c.node)) out.push_back(*node);
    if (const auto* chain = std::get_if<q::Chain>(&c.node))
      for (const q::ChainItem& item : chain->items) self(self, item.condition);
    // Going into the related rows' own condition is what lets a test find the join inside a
    // subquery. Conditions nested in other kinds of node, such as a top of a measure, are not
    // visited.
    if (const auto* related = std::get_if<q::RelatedRows>(&c.node); related && related->where)
      self(self, *related->where);
  };
  walk(walk, *condition);
  return out;
}

q::Expression col(const char* table, const char* column) { return q::Expression::column_of(table, column); }
q::Operand text(const char* value) { return {.kind = q::Operand::Kind::Text, .value = value}; }
// The number is passed as characters, so "20" is compared as it was written in the ask and not as
// a rounded floating value.
q::Operand number(const char* value) { return {.kind = q::Operand::Kind::Number, .value = value}; }

// The operand holds the bare text and the match says where it must sit: "starts with 'Tow'" gives
// Tow with StartsWith, with no wildcard in the operand. "At least 500" and "at most 500" must
// include 500 itself, hence the OrEqual comparators.
TEST_F(ComposedShapes, AFilterOfEachComparison) {
  struct Case {
    const char* ask;
    q::Filter filter;
  };
  using C = q::Comparator;
  using M = q::TextMatch;
  const Case cases[] = {
      {"list the kits whose kit title contains 'Tower'",
       {.subject = col("kits", "kit_title"), .op = C::Like, .operand = text("Tower"), .match = M::Contains}},
      {"list the kits whose kit title starts with 'Tow'",
       {.subject = col("kits", "kit_title"), .op = C::Like, .operand = text("Tow"), .match = M::StartsWith}},
      {"list the kits whose kit title ends with 'Set'",
       {.subject = col("kits", "kit_title"), .op = C::Like, .operand = text("Set"), .match = M::EndsWith}},
      {"list the makers from Leeds",
       {.subject = col("makers", "city"), .op = C::Like, .operand = text("Leeds"), .match = M::WholeValue}},
      {"list the kits with a price greater than 20", {.subject = col("kits", "price"), .op = C::Greater, .operand = number("20")}},
      {"list the kits with a price less than 20", {.subject = col("kits", "price"), .op = C::Less, .operand = number("20")}},
      {"list the kits with at least 500 pieces",
       {.subject = col("kits", "pieces"), .op = C::GreaterOrEqual, .operand = number("500")}},
      {"list the kits with at most 500 pieces",
       {.subject = col("kits", "pieces"), .op = C::LessOrEqual, .operand = number("500")}},
  };
  for (const Case& c : cases) {
    const auto s = answer(c.ask);
    ASSERT_TRUE(s.typed_query) << c.ask;
    // Comparing with a one-element vector also rejects a surplus filter, which a search for the
    // expected one would let through.
    EXPECT_EQ(parts_of<q::Filter>(s.typed_query->rows.where), std::vector<q::Filter>{c.filter}) << c.ask << "\n" << s.sql;
    EXPECT_TRUE(s.claimed) << c.ask;
  }
}

// A year becomes a pair of days, the first of 2021 and the first of 2022. Kits 1, 4 and 6 fall
// between them, while Tower Deluxe, released on 2022-01-20, lies outside, so three rows remain.
TEST_F(ComposedShapes, ADateRangeOfAYear) {
  const auto s = answer("list the kits released in 2021");
  ASSERT_TRUE(s.typed_query);
  const std::vector<q::DateRange> year{{col("kits", "released"), q::Day{.iso = "2021-01-01"}, q::Day{.iso = "2022-01-01"}}};
  EXPECT_EQ(parts_of<q::DateRange>(s.typed_query->rows.where), year);
  EXPECT_EQ(s.row_count, 3);
}

// The ask names a maker but lists kits, so both tables are read and the foreign key declared in
// the schema has to tie them together. Without that link each kit would be paired with every
// maker.
TEST_F(ComposedShapes, AJoinUsesTheLinkOfTheSchema) {
  const auto s = answer("list the kits of the maker Acme");
  ASSERT_TRUE(s.typed_query);
  const q::Query& rows = s.typed_query->rows;
  EXPECT_EQ(rows.from, (std::vector<std::string>{"kits", "makers"}));
  const auto joins = parts_of<q::Join>(rows.where);
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].links, (std::vector<q::Link>{{{"makers", "maker_id"}, {"kits", "maker_id"}}}));
  // kits carries maker_id itself, so no third table stands between the two.
  EXPECT_FALSE(joins[0].link_table);
  const std::vector<q::Filter> acme{{.subject = col("makers", "maker_name"), .op = q::Comparator::Like, .operand = text("Acme")}};
  EXPECT_EQ(parts_of<q::Filter>(rows.where), acme);
  EXPECT_EQ(s.row_count, 3);
}

// The columns a query groups by, in its order.
std::vector<q::Column> group_columns(const q::Query& rows) {
  std::vector<q::Column> keys;
  for (const q::GroupKey& key : rows.group_by) keys.push_back(key.value.column);
  return keys;
}

// Counting distinct kit ids keeps a kit from being counted twice if a join repeats its row. The
// tests on group counts share this as the expected measure.
q::Expression distinct_kits() {
  return q::Expression::summary({.function = "COUNT", .distinct = true}, col("kits", "kit_id"));
}

// The id is a key beside the name, so two makers of the same name would stay two groups. The count
// is compared in having, since it exists only after grouping: Acme with 3 and Brickworks with 2
// pass, Castle Co with 1 does not.
TEST_F(ComposedShapes, AGroupKeptByItsCount) {
  const auto s = answer("which makers have more than 1 kit?");
  ASSERT_TRUE(s.typed_query);
  const q::Query& rows = s.typed_query->rows;
  EXPECT_EQ(group_columns(rows), (std::vector<q::Column>{{"makers", "maker_id"}, {"makers", "maker_name"}}));
  ASSERT_TRUE(rows.having);
  const std::vector<q::CountCompared> more_than_one{{distinct_kits(), q::Comparator::Greater, "1"}};
  EXPECT_EQ(parts_of<q::CountCompared>(rows.having), more_than_one);
  EXPECT_EQ(s.row_count, 2);
}

// The counted records named twice (shown and compared): their groups are
// keyed and compared once, not once per mention.
TEST_F(ComposedShapes, ARecordsCountShownAndComparedIsOneCondition) {
  const auto s = answer("show the maker name and the number of kits for makers that have at least 2 kits");
  ASSERT_TRUE(s.typed_query);
  const q::Query& rows = s.typed_query->rows;
  // Sorted because this test is about which keys there are, not their order; a key repeated by the
  // second mention would still show as an extra element.
  std::vector<q::Column> keys = group_columns(rows);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<q::Column>{{"makers", "maker_id"}, {"makers", "maker_name"}}));
  const std::vector<q::CountCompared> at_least_two{{distinct_kits(), q::Comparator::GreaterOrEqual, "2"}};
  EXPECT_EQ(parts_of<q::CountCompared>(rows.having), at_least_two);
  // "At least 2" lets Brickworks in with exactly 2, beside Acme with 3.
  EXPECT_EQ(s.row_count, 2);
}

// Grouped by the column that refers to the makers, the groups are makers:
// kits of no maker form none. The condition is the query's own, and no
// comparison of the ask's among its facts.
TEST_F(ComposedShapes, AGroupByAReferringColumnIsAGroupOfTheRecordsReferredTo) {
  const auto s = answer("how many kits are there per maker id?");
  ASSERT_TRUE(s.typed_query);
  // The condition is checked twice, as a typed part here and as SQL text below, so a part that is
  // composed but not printed would be noticed.
  const auto referred = parts_of<q::RecordsReferred>(s.typed_query->rows.where);
  EXPECT_EQ(referred, (std::vector<q::RecordsReferred>{{{{"kits", "maker_id"}}}})) << s.sql;
  EXPECT_NE(s.sql.find(R"x("kits"."maker_id" IS NOT NULL)x"), std::string::npos) << s.sql;
  EXPECT_TRUE(q::facts_of(*s.typed_query).comparisons.empty()) << s.sql;
}

// The absence is expressed as related rows that must not exist, so kits belongs to the inner
// tables and stays out of the outer from. Joining it outside would drop Dune, the one maker to be
// found.
TEST_F(ComposedShapes, RelatedRowsThatMustNotExist) {
  const auto s = answer("list the makers without any kit");
  ASSERT_TRUE(s.typed_query);
  const q::Query& rows = s.typed_query->rows;
  EXPECT_EQ(rows.from, std::vector<std::string>{"makers"});
  const auto related = parts_of<q::RelatedRows>(rows.where);
  ASSERT_EQ(related.size(), 1u);
  EXPECT_FALSE(related[0].must_exist);
  EXPECT_EQ(related[0].tables, std::vector<std::string>{"kits"});
  // This join sits inside the related rows' condition and ties the inner kits to the outer maker.
  // Without it, a kit of any maker would rule out all makers.
  const auto links = parts_of<q::Join>(rows.where);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].links, (std::vector<q::Link>{{{"makers", "maker_id"}, {"kits", "maker_id"}}}));
  EXPECT_EQ(s.rows, (std::vector<std::vector<hostkit::Value>>{{hostkit::Value("Dune")}}));
  // What the accounting reads of it: related rows, negated.
  const q::QueryFacts facts = q::facts_of(*s.typed_query);
  EXPECT_TRUE(facts.exists);
  EXPECT_TRUE(facts.negation());
  // The facts gather the tables of both levels, the outer one first, though the outer from names
  // makers alone.
  EXPECT_EQ(facts.tables, (std::vector<std::string>{"makers", "kits"}));
}

// The top is a condition on the price rather than a sorted list cut to one row. A limit of 1 would
// lose either Tower Deluxe or Harbour, which both cost 40.0, so the test insists that no limit is
// set.
TEST_F(ComposedShapes, TheTopOfAMeasureKeepsItsTies) {
  const auto s = answer("which kit has the highest price?");
  ASSERT_TRUE(s.typed_query);
  const q::Query& rows = s.typed_query->rows;
  const auto tops = parts_of<q::TopOfMeasure>(rows.where);
  ASSERT_EQ(tops.size(), 1u);
  EXPECT_EQ(tops[0].measure, col("kits", "price"));
  EXPECT_TRUE(tops[0].highest);
  EXPECT_EQ(tops[0].from, std::vector<std::string>{"kits"});
  EXPECT_FALSE(rows.limit);
  EXPECT_EQ(s.row_count, 2);  // two kits share the highest price
}

// Best is judged among groups, so the condition stands in having and carries a measure and
// grouping of its own. Acme's 3 kits beat Brickworks' 2, which leaves one row.
TEST_F(ComposedShapes, TheGroupsOfTheBestMeasure) {
  const auto s = answer("which maker has the most kits?");
  ASSERT_TRUE(s.typed_query);
  EXPECT_TRUE(q::keeps_the_best_groups(*s.typed_query));
  const auto best = parts_of<q::BestGroups>(s.typed_query->rows.having);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_TRUE(best[0].highest);
  EXPECT_EQ(best[0].measure, q::Expression::summary({.function = "COUNT", .distinct = true}, col("kits", "kit_id")));
  // The groups being compared must be keyed as the outer ones are; with other keys the best count
  // would be taken over different groups.
  EXPECT_EQ(best[0].group_by, s.typed_query->rows.group_by);
  ASSERT_EQ(s.rows.size(), 1u);
  // The maker's name is expected in the second column of the row.
  EXPECT_EQ(s.rows[0][1], hostkit::Value("Acme"));
}

// The statement runs with the typed query's values bound: on every dialect
// the same statement and values as binding its text would give.
TEST_F(ComposedShapes, TheBoundStatementIsTheOneItsTextBindsTo) {
  using D = sqb::SqlDialect;
  // The asks bring in text, number, date and count values as well as a negation and both forms of
  // best, so binding is tried on differently shaped statements.
  for (const char* ask : {"list the kits whose kit title contains 'Tower'", "list the kits with a price greater than 20",
                          "list the kits of the maker Acme", "which makers have more than 1 kit?",
                          "list the makers without any kit", "which kit has the highest price?",
                          "which maker has the most kits?", "list the kits released in 2021"}) {
    const auto s = answer(ask);
    ASSERT_TRUE(s.typed_query) << ask;
    // Ties the typed query to the statement the answer reports, so the comparisons below concern
    // the query that was really answered and not a mere look-alike.
    EXPECT_EQ(q::line_breaks_normalised(q::sql_text(*s.typed_query, D::Sqlite)), s.sql) << ask;
    for (const D dialect : {D::Sqlite, D::Postgres, D::Mysql, D::Mssql, D::Ansi}) {
      const q::BoundStatement bound = q::bound_statement(*s.typed_query, dialect);
      // The long way round: print the query with its values in the text, normalise the line
      // breaks, then lift the values out as parameters. The short way above must give the same
      // statement for the dialect.
      const sqb::BoundCommand from_text =
          sqb::bind_composed_values(q::line_breaks_normalised(q::sql_text(*s.typed_query, dialect)), dialect);
      EXPECT_EQ(bound.sql, from_text.sql) << ask;
      // The sizes must agree before the loop, which uses one index for both lists and would
      // otherwise read past the shorter one.
      ASSERT_EQ(bound.params.size(), from_text.params.size()) << ask;
      for (std::size_t i = 0; i < bound.params.size(); ++i) {
        // Names are compared by position along with the values, so parameters that are swapped or
        // numbered differently fail even when the same values are present.
        EXPECT_EQ(bound.params[i].name, from_text.params[i].name) << ask;
        EXPECT_EQ(bound.params[i].value, from_text.params[i].value) << ask << " " << bound.params[i].name;
      }
    }
  }
}

}  // namespace
