// The ORM query spec builder: what each key and shape becomes, what is
// dropped (and logged), and what makes the build fail.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "modules/nlp/platform/data_substrate/orm_spec.h"
#include "shop.h"

using namespace zembrota::data_substrate;
using json = nlohmann::ordered_json;

namespace {

// Feeds specs to pn_build_orm_query_from_spec and checks its three possible ends: a query, no
// query, or an exception. A built query is not run; it is rendered as SQLite text and searched or
// compared, while LogCapture collects what the builder says about parts it left out. The first
// test goes through the keys of a spec, the second fixes the whole WHERE text for single
// conditions, and the third covers how far aliases reach.
enum class Outcome { Builds, Nothing, Throws };

struct SpecCase {
  std::string name;
  std::string spec;
  Outcome outcome;
  std::string sql_part;  // a piece the rendered SQL must contain ("" for none); "!x" must not contain x
  std::string log_line;  // a line the build must log ("" for no log line at all)
};

// "{C}" "{O}" "{P}": the quoted shop table names as SQLite renders them.
std::string tables(std::string text) {
  // Only the bare name is put in. The SQL double quotes around a marker belong to the expected
  // text, so the same function also serves specs, where "{C}" is a JSON string.
  const auto& m = conntest::shop_models();
  for (auto [key, t] : {std::pair{"{C}", m.customer.table_name}, std::pair{"{O}", m.order.table_name},
                        std::pair{"{P}", m.product.table_name}})
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, 3, t);
  return text;
}

// When no select item survives, the query falls back to the columns of the from model, as in the
// case with the unknown alias g. A from that cannot be resolved leaves nothing to read, so the
// result is no query. A dropped join, clause or union member leaves the rest standing.
TEST(OrmSpec, KeysAndShapes) {
  // Called for its effect, with the result unused: the models must exist before a spec names them,
  // and calling it here keeps anything it might log out of the captures below.
  conntest::shop_models();
  // Values are bound and numbered, hence :_p1 and :_p2, and limits are bound too. An offset alone
  // renders LIMIT -1, because SQLite accepts OFFSET only after a LIMIT and takes a negative one as
  // no limit. In the union case the spec gives union_all first, yet UNION is rendered before UNION
  // ALL. A missing column is dropped without a log line, a missing model with one.
  const std::vector<SpecCase> cases = {
      {"not a mapping", R"([1, 2])", Outcome::Nothing, "", ""},
      {"text", R"("from SCustomer")", Outcome::Nothing, "", ""},
      {"empty mapping", R"({})", Outcome::Nothing, "", ""},
      {"only from", R"({"from": "SCustomer"})", Outcome::Builds,
       R"(SELECT "{C}"."eid", "{C}"."name", "{C}"."city", "{C}"."vip", "{C}"."credit", "{C}"."since" FROM "{C}")", ""},
      {"unknown from", R"({"from": "Nope"})", Outcome::Nothing, "", "Model Nope not found"},
      {"model name in any case", R"({"from": "scustomer"})", Outcome::Builds, R"(FROM "{C}")", ""},
      {"table name", R"({"from": "{C}"})", Outcome::Builds, R"(FROM "{C}")", ""},
      {"from an alias", R"({"aliases": {"c": "SCustomer"}, "from": "c", "select": [["model", "c"]]})", Outcome::Builds,
       R"(SELECT "c"."eid", "c"."name", "c"."city", "c"."vip", "c"."credit", "c"."since" FROM "{C}" AS "c")", ""},
      {"alias of no model", R"({"aliases": {"g": "Ghost"}, "from": "SCustomer", "select": [["col", "g", "name"]]})",
       Outcome::Builds, R"(SELECT "{C}"."eid")", "Model g not found"},
      {"aliases not a mapping", R"({"aliases": ["c"], "from": "SCustomer"})", Outcome::Throws, "", ""},
      {"one failing select item", R"({"from": "SCustomer", "select": [["col", "SCustomer", "nope"], ["col", "SCustomer", "name"]]})",
       Outcome::Builds, R"(SELECT "{C}"."name" FROM)", ""},
      {"model item without name", R"({"from": "SCustomer", "select": [["model"]]})", Outcome::Builds, "", "Model  not found"},
      {"select kinds are lower case", R"({"from": "SCustomer", "select": [["COL", "SCustomer", "name"]]})", Outcome::Builds,
       R"(SELECT "{C}"."eid")", ""},
      {"labels", R"({"from": "SCustomer", "select": [["col", "SCustomer", "name", "who"], ["agg", "count", "SCustomer", "eid", "n"], ["literal", 3, "three"], ["raw", "1", "one"]]})",
       Outcome::Builds, R"(SELECT "{C}"."name" AS "who", count("{C}"."eid") AS "n", :_p1 AS "three", 1 AS "one")", ""},
      {"a select item that is a number", R"({"from": "SCustomer", "select": [5]})", Outcome::Throws, "", ""},
      {"join without rel", R"({"from": "SOrder", "joins": [{"type": "left"}]})", Outcome::Builds, "!JOIN", ""},
      {"join relation missing", R"({"from": "SOrder", "joins": [{"rel": "ghost"}]})", Outcome::Builds, "!JOIN",
       "Join relation ghost not found on SOrder"},
      {"join on a column", R"({"from": "SOrder", "joins": [{"rel": "status"}]})", Outcome::Throws, "", ""},
      {"left_outer in mixed case", R"({"from": "SOrder", "joins": [{"rel": "customer", "type": "Left_Outer"}]})", Outcome::Builds,
       R"(LEFT OUTER JOIN "{C}" ON "{O}"."customer_id" = "{C}"."eid")", ""},
      {"outer", R"({"from": "SOrder", "joins": [{"rel": "customer", "type": "outer"}]})", Outcome::Builds, "LEFT OUTER JOIN", ""},
      {"leftouter", R"({"from": "SOrder", "joins": [{"rel": "customer", "type": "LEFTOUTER"}]})", Outcome::Builds, "LEFT OUTER JOIN", ""},
      {"a blank before left", R"({"from": "SOrder", "joins": [{"rel": "customer", "type": " left"}]})", Outcome::Builds,
       R"(FROM "{O}" JOIN "{C}")", ""},
      {"right", R"({"from": "SOrder", "joins": [{"rel": "customer", "type": "right"}]})", Outcome::Builds, R"(FROM "{O}" JOIN "{C}")", ""},
      {"join entry not a mapping", R"({"from": "SOrder", "joins": ["customer"]})", Outcome::Throws, "", ""},
      {"join type not text", R"({"from": "SOrder", "joins": [{"rel": "customer", "type": 1}]})", Outcome::Throws, "", ""},
      {"where as a single mapping", R"({"from": "SCustomer", "where": {"and": [["SCustomer", "eid", "=", 1]]}})", Outcome::Builds,
       "!WHERE", ""},
      {"two clauses", R"({"from": "SCustomer", "where": [["SCustomer", "eid", ">", 1], ["SCustomer", "eid", "<", 3]]})",
       Outcome::Builds, R"(WHERE "{C}"."eid" > :_p1 AND "{C}"."eid" < :_p2)", ""},
      {"and wins over or", R"({"from": "SCustomer", "where": [{"or": [["SCustomer", "eid", "=", 1]], "and": [["SCustomer", "eid", "=", 2], ["SCustomer", "eid", "=", 3]]}]})",
       Outcome::Builds, R"(WHERE ("{C}"."eid" = :_p1 AND "{C}"."eid" = :_p2))", ""},
      {"and of nothing", R"({"from": "SCustomer", "where": [{"and": []}]})", Outcome::Builds, "!WHERE", ""},
      {"and of null", R"({"from": "SCustomer", "where": [{"and": null}]})", Outcome::Throws, "", ""},
      {"not of a missing column", R"({"from": "SCustomer", "where": [{"not": ["SCustomer", "nope", "=", 1]}]})", Outcome::Builds,
       "!WHERE", ""},
      {"exists of a text", R"({"from": "SCustomer", "where": [{"exists": "SOrder"}]})", Outcome::Builds, "!WHERE", ""},
      {"exists of an unknown model", R"({"from": "SCustomer", "where": [{"exists": {"from": "Ghost"}}]})", Outcome::Builds,
       "!WHERE", "Model Ghost not found"},
      {"empty raw clauses", R"({"from": "SCustomer", "where": [{"raw": ""}, ["raw"], ["raw", null]]})", Outcome::Builds, "!WHERE", ""},
      {"raw clause", R"({"from": "SCustomer", "where": [["raw", "eid > 1 OR eid < 0"]]})", Outcome::Builds,
       "WHERE (eid > 1 OR eid < 0)", ""},
      {"null, text and number clauses", R"({"from": "SCustomer", "where": [null, "eid = 1", 3]})", Outcome::Builds, "!WHERE", ""},
      {"order without direction", R"({"from": "SCustomer", "order_by": [["SCustomer", "eid"]]})", Outcome::Throws, "", ""},
      {"null direction", R"({"from": "SCustomer", "order_by": [["SCustomer", "eid", null]]})", Outcome::Builds,
       R"(ORDER BY "{C}"."eid" ASC)", ""},
      {"DESC", R"({"from": "SCustomer", "order_by": [["SCustomer", "eid", "DESC"]]})", Outcome::Builds, R"(ORDER BY "{C}"."eid" DESC)", ""},
      {"descending is not desc", R"({"from": "SCustomer", "order_by": [["SCustomer", "eid", "descending"]]})", Outcome::Builds,
       R"(ORDER BY "{C}"."eid" ASC)", ""},
      {"order items have no col tag", R"({"from": "SCustomer", "order_by": [["col", "SCustomer", "eid"]]})", Outcome::Builds,
       "!ORDER BY", "Model col not found"},
      {"short agg order item", R"({"from": "SCustomer", "order_by": [["agg", "count", "SCustomer", "eid"]]})", Outcome::Throws, "", ""},
      {"direction not text", R"({"from": "SCustomer", "order_by": [["SCustomer", "eid", 1]]})", Outcome::Throws, "", ""},
      {"short group item", R"({"from": "SCustomer", "group_by": [["col", "SCustomer"]]})", Outcome::Throws, "", ""},
      {"untagged group item", R"({"from": "SCustomer", "group_by": [["SCustomer", "city"]]})", Outcome::Builds,
       R"(GROUP BY "{C}"."city")", ""},
      {"limit text", R"({"from": "SCustomer", "limit": "5"})", Outcome::Builds, "LIMIT :_p1", ""},
      {"limit zero", R"({"from": "SCustomer", "limit": 0})", Outcome::Builds, "LIMIT :_p1", ""},
      {"limit null", R"({"from": "SCustomer", "limit": null})", Outcome::Builds, "!LIMIT", ""},
      {"limit not a number", R"({"from": "SCustomer", "limit": "five"})", Outcome::Throws, "", ""},
      {"offset", R"({"from": "SCustomer", "offset": 2})", Outcome::Builds, "LIMIT -1 OFFSET :_p1", ""},
      {"distinct text", R"({"from": "SCustomer", "distinct": "yes"})", Outcome::Builds, "SELECT DISTINCT", ""},
      {"distinct zero", R"({"from": "SCustomer", "distinct": 0})", Outcome::Builds, "!DISTINCT", ""},
      {"distinct empty text", R"({"from": "SCustomer", "distinct": ""})", Outcome::Builds, "!DISTINCT", ""},
      {"unions in order", R"({"from": "SCustomer", "select": [["col", "SCustomer", "name"]],
           "union_all": [{"from": "SProduct", "select": [["col", "SProduct", "title"]]}],
           "union": [{"from": "Ghost"}, {"from": "SOrder", "select": [["col", "SOrder", "status"]]}]})",
       Outcome::Builds, R"(FROM "{C}" UNION SELECT "{O}"."status" FROM "{O}" UNION ALL SELECT "{P}"."title" FROM "{P}")",
       "Model Ghost not found"},
      {"a list key that is a number", R"({"from": "SCustomer", "where": 5})", Outcome::Throws, "", ""},
      {"other models are read without a join", R"({"from": "SOrder", "select": [["col", "SOrder", "eid"], ["col", "SProduct", "title"]]})",
       Outcome::Builds, R"(FROM "{O}", "{P}")", ""},
      {"a function name that is not an identifier", R"({"from": "SCustomer", "select": [["agg", "count(*) --", "SCustomer", "eid"]]})",
       Outcome::Throws, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built inside the loop, so each case starts with no lines and cannot be judged by those of
    // the case before.
    conntest::LogCapture log;
    // Parsed before the throw check, so a typing error in the table's JSON surfaces as an error
    // and is not taken for the exception a case expects.
    json spec = json::parse(tables(c.spec));
    std::optional<hostkit::sql::Select> built;
    if (c.outcome == Outcome::Throws) {
      EXPECT_ANY_THROW(pn_build_orm_query_from_spec(spec));
      continue;
    }
    // Unlike the EXPECT checks, this ends the whole test: an unexpected exception leaves the later
    // cases unrun.
    ASSERT_NO_THROW(built = pn_build_orm_query_from_spec(spec));
    EXPECT_EQ(built.has_value(), c.outcome == Outcome::Builds);
    if (built && !c.sql_part.empty()) {
      // A piece that starts with "!" is searched for as written after that mark, without table
      // names filled in, so it must not hold a marker. The other pieces go through tables() first.
      std::string sql = hostkit::sql::to_string(*built, "sqlite");
      if (c.sql_part[0] == '!')
        EXPECT_EQ(sql.find(c.sql_part.substr(1)), std::string::npos) << sql;
      else
        EXPECT_NE(sql.find(tables(c.sql_part)), std::string::npos) << sql;
    }
    if (c.log_line.empty()) {
      // front() is reached only when the check fails, because gtest evaluates the streamed message
      // just then; the list is therefore not empty at that point.
      EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    } else {
      // The line must appear exactly once, so a part reported twice fails the case. Matching is by
      // substring, and "Model  not found" has two spaces because the missing name is empty.
      EXPECT_EQ(log.matching(c.log_line).size(), 1u);
      for (const auto& l : log.lines()) EXPECT_EQ(l.relevance, 1);
    }
  }
}

// Puts one condition at a time into a fixed query and compares the WHERE text in full, so an extra
// part fails too. An unknown operator or column makes the condition vanish without stopping the
// build, while an operator that is not text throws.
TEST(OrmSpec, ConditionsAndTheirOperators) {
  conntest::shop_models();
  struct Case {
    std::string condition;
    Outcome outcome;
    std::string where;  // rendered WHERE text, "" when no condition is built
  };
  // Blanks around an operator and its letter case are ignored, so " LIKE " works. Comparing with
  // null becomes IS NULL or IS NOT NULL, since "= NULL" is never true in SQL. The list [1, 2, 3]
  // gets a placeholder for each item, while ":ids" stays a single one; a bare number or other text
  // after "in" throws. Column names match exactly, so "Name" is dropped, though model names match
  // in any case.
  const std::vector<Case> cases = {
      {R"(["SCustomer", "name", " LIKE ", "a%"])", Outcome::Builds, R"("{C}"."name" LIKE :_p1)"},
      {R"(["SCustomer", "name", "isnot", null])", Outcome::Builds, ""},
      {R"(["SCustomer", "name", "is_not", null])", Outcome::Builds, R"("{C}"."name" IS NOT NULL)"},
      {R"(["SCustomer", "name", "is not", null])", Outcome::Builds, R"("{C}"."name" IS NOT NULL)"},
      {R"(["SCustomer", "name", "==", null])", Outcome::Builds, R"("{C}"."name" IS NULL)"},
      {R"(["SCustomer", "name", "!=", null])", Outcome::Builds, R"("{C}"."name" IS NOT NULL)"},
      {R"(["SCustomer", "name", "is", null])", Outcome::Builds, R"("{C}"."name" IS NULL)"},
      {R"(["SCustomer", "eid", "=", ":entity_eid"])", Outcome::Builds, R"("{C}"."eid" = :entity_eid)"},
      {R"(["SCustomer", "eid", "in", [1, 2, 3]])", Outcome::Builds, R"("{C}"."eid" IN (:_p1, :_p2, :_p3))"},
      {R"(["SCustomer", "eid", "not_in", ":ids"])", Outcome::Builds, R"("{C}"."eid" NOT IN (:ids))"},
      {R"(["SCustomer", "eid", "in", "1, 2"])", Outcome::Throws, ""},
      {R"(["SCustomer", "eid", "in", 5])", Outcome::Throws, ""},
      {R"(["col", "SCustomer", "eid", "=="])", Outcome::Builds, ""},
      {R"(["SCustomer", "eid", "=="])", Outcome::Builds, ""},
      {R"(["agg", "count", "SCustomer", "eid", ">", 3])", Outcome::Builds, R"(count("{C}"."eid") > :_p1)"},
      {R"(["SCustomer", "Name", "=", "x"])", Outcome::Builds, ""},
      {R"(["SCustomer", "city", "=", "open"])", Outcome::Builds, R"("{C}"."city" = :_p1)"},
      {R"(["SCustomer", "eid", null, 1])", Outcome::Throws, ""},
      {R"(["SCustomer", "eid", 5, 1])", Outcome::Throws, ""},
      {R"(["SCustomer", "eid", "between", 1])", Outcome::Builds, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    // The condition is pasted in as JSON with no markers filled in, so it must name models. The
    // select is explicit, and only the WHERE part varies.
    json spec = json::parse(R"({"from": "SCustomer", "select": [["col", "SCustomer", "eid"]], "where": [)" + c.condition + "]}");
    if (c.outcome == Outcome::Throws) {
      EXPECT_ANY_THROW(pn_build_orm_query_from_spec(spec));
      continue;
    }
    auto built = pn_build_orm_query_from_spec(spec);
    ASSERT_TRUE(built);
    std::string sql = hostkit::sql::to_string(*built, "sqlite");
    auto at = sql.find(" WHERE ");
    // The 7 is the length of " WHERE " with both blanks. The spec has no order, limit or union, so
    // the rest of the SQL is the condition alone. With no WHERE found, the text is empty and
    // matches only a case whose condition is dropped.
    EXPECT_EQ(at == std::string::npos ? std::string() : sql.substr(at + 7), tables(c.where));
  }
}

TEST(OrmSpec, AliasesAreExactAndLocalToTheirSpec) {
  conntest::shop_models();
  conntest::LogCapture log;
  // c1 and c2 name the same model, so they have to show up as two separate tables. The spec then
  // uses the alias in two ways that must not resolve: as C1 in a condition, and inside a union
  // member that does not declare it.
  json spec = json::parse(R"({"aliases": {"c1": "SCustomer", "c2": "SCustomer"}, "from": "c1",
      "select": [["col", "c1", "name"], ["col", "c2", "name"]], "where": [["c1", "eid", "<", 3], ["C1", "eid", ">", 0]],
      "union": [{"from": "SCustomer", "select": [["col", "c1", "name"], ["col", "SCustomer", "city"]]}]})");
  auto built = pn_build_orm_query_from_spec(spec);
  ASSERT_TRUE(built);
  std::string sql = hostkit::sql::to_string(*built, "sqlite");
  // c2 is not joined and is therefore listed beside c1 in FROM. UNION follows straight after the
  // first condition, which shows that the one on C1 was dropped and not matched to c1.
  EXPECT_NE(sql.find(tables(R"(FROM "{C}" AS "c1", "{C}" AS "c2" WHERE "c1"."eid" < :_p1 UNION)")), std::string::npos) << sql;
  EXPECT_EQ(log.matching("Model C1 not found").size(), 1u);  // alias names match exactly
  EXPECT_EQ(log.matching("Model c1 not found").size(), 1u);  // a union member does not see the aliases
}

}  // namespace
