// What hostkit::sql renders per dialect: quoting, bound values, the dialect
// differences (ILIKE, LIMIT/OFFSET, literal types), joins, unions, EXISTS.
#include <gtest/gtest.h>

#include "hostkit/sql/sql.h"

using namespace hostkit;
using namespace hostkit::sql;

namespace {

ColumnDef column(std::string name, ColumnKind kind, bool pk = false) {
  ColumnDef c;
  c.name = std::move(name);
  c.kind = kind;
  c.primary_key = pk;
  return c;
}

// Refers to the registered models, which must outlive every entity and statement built from them
// here.
struct RenderModels {
  const Model& customer;
  const Model& order;
  const Model& weird;
};

// These tests only compile statements to text and never open a database, so fixed table names
// cannot clash between processes.
const RenderModels& models() {
  static const RenderModels m = [] {
    Model customer;
    customer.class_name = "RCustomer";
    customer.table_name = "r_customer";
    customer.columns = {column("eid", ColumnKind::Integer, true), column("name", ColumnKind::Text),
                        column("city", ColumnKind::Text)};
    customer.relationships = {{"orders", "ROrder", "eid", "customer_id", true}};
    Model order;
    order.class_name = "ROrder";
    // ORDER is a reserved word in SQL, so statements on this table are valid only if its name is
    // quoted.
    order.table_name = "order";
    order.columns = {column("eid", ColumnKind::Integer, true), column("customer_id", ColumnKind::Integer),
                     column("total", ColumnKind::Real)};
    order.relationships = {{"customer", "RCustomer", "customer_id", "eid", false}};
    Model weird;
    weird.class_name = "RWeird";
    weird.table_name = "we\"ird`t";
    weird.columns = {column("eid", ColumnKind::Integer, true), column("co\"l`x", ColumnKind::Text)};
    // Registered while ROrder is still unknown, although the relationship names it. The target
    // therefore has to be looked up by class name later, when a join uses it.
    const Model& c = register_model(customer);
    const Model& o = register_model(order);
    const Model& w = register_model(weird);
    return RenderModels{c, o, w};
  }();
  return m;
}

Expr col(const Entity& e, const char* name) { return *e.column(name); }

TEST(SqlRender, QuotesIdentifiersAndBindsValuesPerDialect) {
  Entity c(models().customer);
  Select s({col(c, "name")});
  // The text contains both quote characters of standard SQL and a statement separator. It must
  // appear only in params, with the placeholder :_p1 in the SQL.
  s.select_from(c).where(compare(col(c, "city"), CompareOp::Eq, literal("O'Brien\"; DROP TABLE x; --")));
  auto sqlite = compile(s, "sqlite");
  EXPECT_EQ(sqlite.sql, R"(SELECT "r_customer"."name" FROM "r_customer" WHERE "r_customer"."city" = :_p1)");
  ASSERT_EQ(sqlite.params.size(), 1u);
  EXPECT_EQ(sqlite.params[0].value, Value("O'Brien\"; DROP TABLE x; --"));
  EXPECT_EQ(compile(s, "mysql").sql, "SELECT `r_customer`.`name` FROM `r_customer` WHERE `r_customer`.`city` = :_p1");
  // MariaDB shares MySQL's backtick form. PostgreSQL and SQLite agree here because both quote with
  // double quotes and nothing else in this statement differs.
  EXPECT_EQ(compile(s, "mariadb").sql, compile(s, "mysql").sql);
  EXPECT_EQ(compile(s, "postgresql").sql, sqlite.sql);

  Entity w(models().weird);
  Select weird({col(w, "co\"l`x")});
  // Only the dialect's own quote character is doubled: SQLite doubles the double quote and leaves
  // the backtick, MySQL the reverse. With no select_from call, FROM is derived from the table of
  // the selected column.
  EXPECT_EQ(compile(weird, "sqlite").sql, R"(SELECT "we""ird`t"."co""l`x" FROM "we""ird`t")");
  EXPECT_EQ(compile(weird, "mysql").sql, "SELECT `we\"ird``t`.`co\"l``x` FROM `we\"ird``t`");
}

// A whole record selected lists every column qualified by its table (or
// alias); a label is quoted like any name, quotes inside doubled.
TEST(SqlRender, RecordsAndLabelsInTheSelectListQuoteEveryName) {
  Entity w(models().weird);
  // Once an alias is given, columns are qualified by it, and the real table name appears only in
  // FROM before AS.
  Entity aliased(models().weird, "a\"b`c");
  struct Case {
    Select select;
    std::string sqlite, mysql;
  };
  // The last case selects eid by label and again as part of the record. Both stay in the list, in
  // the order given, with no merging of duplicates.
  const Case cases[] = {
      {Select({Entity(w)}), R"(SELECT "we""ird`t"."eid", "we""ird`t"."co""l`x" FROM "we""ird`t")",
       "SELECT `we\"ird``t`.`eid`, `we\"ird``t`.`co\"l``x` FROM `we\"ird``t`"},
      {Select({Entity(aliased)}),
       R"(SELECT "a""b`c"."eid", "a""b`c"."co""l`x" FROM "we""ird`t" AS "a""b`c")",
       "SELECT `a\"b``c`.`eid`, `a\"b``c`.`co\"l``x` FROM `we\"ird``t` AS `a\"b``c`"},
      {Select({col(w, "eid").label("n\"o`"), Entity(w)}),
       R"(SELECT "we""ird`t"."eid" AS "n""o`", "we""ird`t"."eid", "we""ird`t"."co""l`x" FROM "we""ird`t")",
       "SELECT `we\"ird``t`.`eid` AS `n\"o```, `we\"ird``t`.`eid`, `we\"ird``t`.`co\"l``x` FROM `we\"ird``t`"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.sqlite);
    EXPECT_EQ(compile(k.select, "sqlite").sql, k.sqlite);
    EXPECT_EQ(compile(k.select, "mysql").sql, k.mysql);
  }
}

// Comparing with a null literal must turn into IS NULL or IS NOT NULL, because "= NULL" is never
// true in SQL. No parameter is bound in those cases.
TEST(SqlRender, ComparisonsAndTheirDialectForms) {
  Entity c(models().customer);
  struct Case {
    Expr condition;
    // An empty postgres text means that PostgreSQL renders the same as SQLite.
    std::string sqlite, postgres;
  };
  // SQLite has no ILIKE, so both sides are lowered instead. An empty list cannot be written
  // portably as IN (), so it becomes a constant condition: false for IN and true for NOT IN. An
  // expanding parameter stays a single :ids in the text, as its length is not known yet. Raw text
  // is put in parentheses, so its own OR cannot regroup with the conditions around it.
  const Case cases[] = {
      {compare(col(c, "name"), CompareOp::ILike, bindparam("pattern")),
       R"(lower("r_customer"."name") LIKE lower(:pattern))", R"("r_customer"."name" ILIKE :pattern)"},
      {compare(col(c, "name"), CompareOp::Eq, literal(Value())), R"("r_customer"."name" IS NULL)", ""},
      {compare(col(c, "name"), CompareOp::Ne, literal(Value())), R"("r_customer"."name" IS NOT NULL)", ""},
      {compare(col(c, "name"), CompareOp::IsNot, literal(Value())), R"("r_customer"."name" IS NOT NULL)", ""},
      {compare(col(c, "name"), CompareOp::Is, literal(true)), R"("r_customer"."name" IS TRUE)", ""},
      {in(col(c, "eid"), {1, 2}), R"("r_customer"."eid" IN (:_p1, :_p2))", ""},
      {in(col(c, "eid"), std::vector<Value>{}), "(1 != 1)", ""},
      {in(col(c, "eid"), std::vector<Value>{}, true), "(1 = 1)", ""},
      {in(col(c, "eid"), expanding_bindparam("ids"), true), R"("r_customer"."eid" NOT IN (:ids))", ""},
      {not_(or_({compare(col(c, "eid"), CompareOp::Gt, literal(1)), raw("1 = 1 OR 2 = 2")})),
       R"(NOT (("r_customer"."eid" > :_p1 OR (1 = 1 OR 2 = 2))))", ""},
      {compare(func("count", {col(c, "eid")}), CompareOp::Ge, literal(3)), R"(count("r_customer"."eid") >= :_p1)", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.sqlite);
    Select s({Entity(c)});
    s.where(k.condition);
    // The entity expands to its three columns in model order, so each case needs to spell out only
    // what follows WHERE.
    std::string prefix = R"(SELECT "r_customer"."eid", "r_customer"."name", "r_customer"."city" FROM "r_customer" WHERE )";
    EXPECT_EQ(compile(s, "sqlite").sql, prefix + k.sqlite);
    EXPECT_EQ(compile(s, "postgresql").sql, prefix + (k.postgres.empty() ? k.sqlite : k.postgres));
  }
}

TEST(SqlRender, FunctionNamesMustBeIdentifiers) {
  Entity c(models().customer);
  EXPECT_NO_THROW(func("count", {col(c, "eid")}));
  for (const char* bad : {"count(*) --", "sum; DROP", "", "1abc", "max)"}) {
    SCOPED_TRACE(bad);
    // A function name goes into the SQL unquoted, so func accepts only identifier-like text and
    // throws while the expression is being built, before any compile. The empty name and one
    // starting with a digit are refused too.
    EXPECT_THROW(func(bad, {col(c, "eid")}), std::invalid_argument);
  }
  // A parameter name is written after a colon, where a space would end it early, so it is checked
  // in the same way.
  EXPECT_THROW(bindparam("a b"), std::invalid_argument);
}

TEST(SqlRender, JoinsGroupingOrderingAndPaging) {
  Entity c(models().customer);
  Entity o(models().order, "o");
  Select s({col(c, "city").label("town"), func("sum", {col(o, "total")}).label("amount")});
  // Placeholders are numbered in the order the clauses are written: HAVING takes :_p1, LIMIT :_p2
  // and OFFSET :_p3. The joined table also supplies a selected column, yet it must appear only in
  // the JOIN and not again in FROM.
  s.select_from(c)
      .join(o, compare(col(c, "eid"), CompareOp::Eq, col(o, "customer_id")), JoinType::LeftOuter)
      .group_by(col(c, "city"))
      .having(compare(func("sum", {col(o, "total")}), CompareOp::Gt, literal(10)))
      .order_by(func("sum", {col(o, "total")}).desc())
      .limit(5)
      .offset(2);
  EXPECT_EQ(compile(s, "sqlite").sql,
            R"(SELECT "r_customer"."city" AS "town", sum("o"."total") AS "amount" FROM "r_customer" LEFT OUTER JOIN "order" AS "o" ON "r_customer"."eid" = "o"."customer_id" GROUP BY "r_customer"."city" HAVING sum("o"."total") > :_p1 ORDER BY sum("o"."total") DESC LIMIT :_p2 OFFSET :_p3)");

  // The order column comes from a separate, temporary Entity. It still belongs to the table that
  // the relationship joins, since both are unaliased and go by the same table name.
  Select along({col(c, "name"), col(Entity(models().order), "total")});
  along.select_from(c).join(c, "orders");
  EXPECT_EQ(compile(along, "mysql").sql,
            "SELECT `r_customer`.`name`, `order`.`total` FROM `r_customer` JOIN `order` ON `r_customer`.`eid` = "
            "`order`.`customer_id`");
  // An unknown relationship is reported by join itself, not later by compile.
  EXPECT_THROW(along.join(c, "no_such_relation"), std::invalid_argument);

  Select from_alias({col(o, "total")});
  // Joining from an aliased entity must use the alias on the left of the condition,
  // "o"."customer_id", while the target keeps its own table name.
  from_alias.select_from(o).join(o, "customer", JoinType::LeftOuter);
  EXPECT_EQ(compile(from_alias, "sqlite").sql,
            R"(SELECT "o"."total" FROM "order" AS "o" LEFT OUTER JOIN "r_customer" ON "o"."customer_id" = "r_customer"."eid")");
}

TEST(SqlRender, OffsetWithoutLimitPerDialect) {
  Entity c(models().customer);
  Select s({col(c, "eid")});
  s.offset(3);
  // SQLite and MySQL accept OFFSET only after a LIMIT, so one that cuts nothing off is added: -1
  // means no limit in SQLite, and MySQL gets 2^64 - 1, the largest unsigned 64-bit value. These
  // are written as plain text, so the offset is still :_p1.
  EXPECT_EQ(compile(s, "sqlite").sql, R"(SELECT "r_customer"."eid" FROM "r_customer" LIMIT -1 OFFSET :_p1)");
  EXPECT_EQ(compile(s, "mysql").sql, "SELECT `r_customer`.`eid` FROM `r_customer` LIMIT 18446744073709551615 OFFSET :_p1");
  EXPECT_EQ(compile(s, "postgresql").sql, R"(SELECT "r_customer"."eid" FROM "r_customer" OFFSET :_p1)");
}

TEST(SqlRender, UnionsWrapMembersThatOrderOrLimit) {
  Entity c(models().customer);
  Select first({col(c, "name")});
  first.order_by(col(c, "name").asc()).limit(2);
  Select second({col(c, "city")});
  Select third({col(c, "name")});
  // The calls extend first itself and add members in call order. Its ORDER BY and LIMIT must hold
  // for its own rows only, so it is wrapped as a derived table; left bare, they could not stand
  // before UNION. The other two members have neither and stay unwrapped.
  first.union_(second).union_all(third);
  EXPECT_EQ(compile(first, "sqlite").sql,
            R"(SELECT * FROM (SELECT "r_customer"."name" FROM "r_customer" ORDER BY "r_customer"."name" ASC LIMIT :_p1) AS "anon_1" UNION SELECT "r_customer"."city" FROM "r_customer" UNION ALL SELECT "r_customer"."name" FROM "r_customer")");
  EXPECT_TRUE(first.is_compound());
  EXPECT_EQ(first.entity_model(), nullptr);
}

TEST(SqlRender, ExistsCorrelatesTablesOfTheEnclosingSelect) {
  Entity c(models().customer);
  Entity o(models().order);
  Select sub({col(o, "eid")});
  // The customer table is used here without being in select_from. Inside the enclosing select it
  // must stay out of the subquery's FROM: listed there, it would be read afresh, and EXISTS would
  // be true for every customer as soon as one order matched any of them.
  sub.select_from(o).where(compare(col(o, "customer_id"), CompareOp::Eq, col(c, "eid")));
  Select s({col(c, "name")});
  s.select_from(c).where(exists(sub));
  EXPECT_EQ(compile(s, "sqlite").sql,
            R"(SELECT "r_customer"."name" FROM "r_customer" WHERE EXISTS (SELECT "order"."eid" FROM "order" WHERE "order"."customer_id" = "r_customer"."eid"))");
  // Alone, the same subquery reads both tables.
  EXPECT_EQ(compile(sub, "sqlite").sql,
            R"(SELECT "order"."eid" FROM "order", "r_customer" WHERE "order"."customer_id" = "r_customer"."eid")");
}

// A subquery that joins back to a table of the enclosing select along a
// relationship is correlated with the enclosing row: the join's condition
// restricts the subquery, and the table is not read a second time.
TEST(SqlRender, ExistsCorrelatesAnInnerJoinToATableOfTheEnclosingSelect) {
  Entity c(models().customer);
  Entity o(models().order);
  Select sub({col(o, "eid")});
  // For an inner join, ON and WHERE restrict alike, so the join condition can move to the front of
  // WHERE and be combined by AND with the test on total.
  sub.select_from(o).join(o, "customer").where(compare(col(o, "total"), CompareOp::Gt, literal(Value(10))));
  Select s({col(c, "name")});
  s.select_from(c).where(exists(sub));
  EXPECT_EQ(compile(s, "sqlite").sql,
            R"(SELECT "r_customer"."name" FROM "r_customer" WHERE EXISTS (SELECT "order"."eid" FROM "order" WHERE "order"."customer_id" = "r_customer"."eid" AND "order"."total" > :_p1))");
  // An outer join stays a join of the subquery's own.
  Select optional({col(o, "eid")});
  // The same move would be wrong for an outer join, as WHERE would discard orders without a
  // customer. The join therefore keeps its own r_customer, which hides the enclosing one, and the
  // subquery no longer depends on the outer row.
  optional.select_from(o).join(o, "customer", JoinType::LeftOuter);
  Select t({col(c, "name")});
  t.select_from(c).where(exists(optional));
  EXPECT_EQ(compile(t, "sqlite").sql,
            R"(SELECT "r_customer"."name" FROM "r_customer" WHERE EXISTS (SELECT "order"."eid" FROM "order" LEFT OUTER JOIN "r_customer" ON "order"."customer_id" = "r_customer"."eid"))");
}

TEST(SqlRender, PostgresLiteralsInTheSelectListCarryTheirType) {
  Entity c(models().customer);
  // PostgreSQL cannot tell the type of a bare parameter in a select list, so the cast states it:
  // BIGINT for the integer, TEXT for the string. Null is written as NULL and uses up no
  // placeholder.
  Select s({literal(5).label("five"), literal("x"), literal(Value())});
  s.select_from(c);
  EXPECT_EQ(compile(s, "postgresql").sql,
            R"(SELECT CAST(:_p1 AS BIGINT) AS "five", CAST(:_p2 AS TEXT), NULL FROM "r_customer")");
  EXPECT_EQ(compile(s, "sqlite").sql, R"(SELECT :_p1 AS "five", :_p2, NULL FROM "r_customer")");
}

TEST(SqlRender, InsertUpdateDelete) {
  const Model& m = models().customer;
  Entity c(m);
  Insert ins(m);
  // The null city is written into the statement as NULL, so only the name is bound.
  ins.value("name", "a'b").value("city", Value());
  EXPECT_EQ(compile(ins, "sqlite").sql, R"(INSERT INTO "r_customer" ("name", "city") VALUES (:_p1, NULL))");
  // With no values set, MySQL still needs both empty pairs of parentheses to insert a row of
  // defaults.
  EXPECT_EQ(compile(Insert(m), "mysql").sql, "INSERT INTO `r_customer` () VALUES ()");
  // A column the model lacks is refused when the value is added, so it never reaches the SQL.
  EXPECT_THROW(ins.value("nope", 1), std::out_of_range);

  Update up(m);
  up.set("city", Value("Lyon")).where(compare(col(c, "eid"), CompareOp::Eq, bindparam("id")));
  // The SET target is left unqualified because PostgreSQL rejects a table name there, while the
  // WHERE column keeps it. The generated :_p1 and the caller's :id stand side by side.
  EXPECT_EQ(compile(up, "postgresql").sql, R"(UPDATE "r_customer" SET "city" = :_p1 WHERE "r_customer"."eid" = :id)");
  Delete del(m);
  del.where(in(col(c, "eid"), {1}));
  EXPECT_EQ(compile(del, "mysql").sql, "DELETE FROM `r_customer` WHERE `r_customer`.`eid` IN (:_p1)");
  EXPECT_EQ(statement_kind(Statement(del)), "DELETE");
  EXPECT_EQ(statement_kind(Statement(up)), "UPDATE");
  EXPECT_EQ(statement_kind(Statement(ins)), "INSERT");
  EXPECT_EQ(statement_kind(Statement(Select({c}))), "SELECT");
}

}  // namespace
