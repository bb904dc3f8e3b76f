// hostkit::sql statements run alike on SQLite, PostgreSQL, MariaDB and SQLite
// through ODBC: records, joins along relationships, aggregates, unions,
// correlated EXISTS, writes, hostile values and hostile identifiers.
#include <unistd.h>

#include <gtest/gtest.h>

#include "hostkit/sql/sql.h"
#include "support/servers.h"

using namespace hostkit;
using namespace hostkit::sql;
using conntest::Server;

namespace {

ColumnDef column(std::string name, ColumnKind kind, bool pk = false) {
  ColumnDef c;
  c.name = std::move(name);
  c.kind = kind;
  c.primary_key = pk;
  return c;
}

// Holds references to the models register_model returns, not copies. Their addresses therefore
// stay fixed for the whole run, and a test below compares one with rows.entity_model.
struct ExecModels {
  const Model& customer;
  const Model& order;
  const Model& weird;
};

// Table names carry the process id: test processes share the servers.
const ExecModels& models() {
  // A function-local static runs the lambda once per process, so each model is registered once
  // however many tests call models().
  static const ExecModels m = [] {
    std::string pid = std::to_string(getpid());
    Model customer;
    customer.class_name = "XCustomer";
    customer.table_name = "x_customer_" + pid;
    customer.columns = {column("eid", ColumnKind::Integer, true), column("name", ColumnKind::Text),
                        column("city", ColumnKind::Text), column("vip", ColumnKind::Boolean)};
    // The two column names are the local one and then the one on the other model, so this joins
    // customer eid to order customer_id. The entry on XOrder runs the same link backwards.
    customer.relationships = {{"orders", "XOrder", "eid", "customer_id", true}};
    Model order;
    order.class_name = "XOrder";
    order.table_name = "x_order_" + pid;
    order.columns = {column("eid", ColumnKind::Integer, true), column("customer_id", ColumnKind::Integer),
                     column("total", ColumnKind::Real), column("status", ColumnKind::Text)};
    order.relationships = {{"customer", "XCustomer", "customer_id", "eid", false}};
    Model weird;
    weird.class_name = "XWeird";
    // With both a double quote and a backtick in the name, each dialect meets its own quoting
    // character inside the identifier and has to escape it.
    weird.table_name = "x_we\"i`rd_" + pid;
    weird.columns = {column("eid", ColumnKind::Integer, true), column("na\"m`e", ColumnKind::Text)};
    return ExecModels{register_model(customer), register_model(order), register_model(weird)};
  }();
  return m;
}

// The name has to be one of the model's columns, since the lookup result is dereferenced straight
// away.
Expr col(const Entity& e, const char* name) { return *e.column(name); }

class SqlExecute : public ::testing::TestWithParam<Server> {
 protected:
  // Runs before each test and builds the three tables anew, so a test that updates or deletes rows
  // does not disturb the next one.
  void SetUp() override {
    database = conntest::test_database(GetParam(), dir);
    // The URL is dereferenced from here on, so this check has to come first.
    CONNTEST_REQUIRE(database, GetParam());
    engine = std::make_unique<db::Engine>(db::Url::parse(*database.url));
    // Created before the first CREATE TABLE, so the table names are already registered for cleanup
    // if a later setup step throws.
    cleanup = std::make_unique<conntest::TableCleanup>(
        *database.url, std::vector<std::string>{models().order.table_name, models().customer.table_name,
                                                models().weird.table_name});
    conn = engine->connect();
    auto q = [&](const std::string& n) { return db::quote_identifier(n, engine->dialect()); };
    // The tables are made with handwritten SQL because only the statements run on them are under
    // test. Names still go through quote_identifier, as the third table's name would not parse
    // bare.
    conn->execute("CREATE TABLE " + q(models().customer.table_name) +
                  " (eid INTEGER PRIMARY KEY, name VARCHAR(100), city VARCHAR(100), vip BOOLEAN)");
    conn->execute("CREATE TABLE " + q(models().order.table_name) +
                  " (eid INTEGER PRIMARY KEY, customer_id INTEGER, total DOUBLE PRECISION, status VARCHAR(100))");
    conn->execute("CREATE TABLE " + q(models().weird.table_name) + " (eid INTEGER PRIMARY KEY, " + q("na\"m`e") +
                  " VARCHAR(100))");
    const std::vector<std::tuple<int, const char*, const char*, bool>> customers = {
        {1, "Ada", "Paris", true}, {2, "Bob", "Lyon", false}, {3, "Cy", "Paris", false}, {4, "Di", "Rome", true}};
    for (const auto& [id, name, city, vip] : customers)
      run(Insert(models().customer).value("eid", id).value("name", name).value("city", city).value("vip", vip));
    // The expected results below rest on these rows: customer 1 has three orders totalling 152.0,
    // customer 4 has none, and only order 11 is closed.
    const std::vector<std::tuple<int, int, double, const char*>> orders = {
        {10, 1, 100.0, "open"}, {11, 1, 50.5, "closed"}, {12, 2, 20.0, "open"}, {13, 3, 5.0, "open"}, {14, 1, 1.5, "open"}};
    for (const auto& [id, customer, total, status] : orders)
      run(Insert(models().order).value("eid", id).value("customer_id", customer).value("total", total).value("status", status));
    // Ends the setup transaction, so the tables and rows stand whatever the test does in its own.
    conn->commit();
  }

  Rows run(const Statement& st, const db::Params& params = {}) { return execute(*conn, st, params); }

  // Members are destroyed in reverse order: conn goes first, then cleanup, then engine, and the
  // directory last. Keep this order, so that the test's connection is gone before the tables are
  // cleaned up and the database outlives both.
  testsupport::TempDir dir;
  conntest::TestDatabase database;
  std::unique_ptr<db::Engine> engine;
  std::unique_ptr<conntest::TableCleanup> cleanup;
  std::unique_ptr<db::Connection> conn;
};

TEST_P(SqlExecute, WholeEntitySelectsComeBackAsRecords) {
  Entity c(models().customer);
  Select s({c});
  s.where(compare(col(c, "vip"), CompareOp::Eq, literal(true))).order_by(col(c, "eid").asc());
  Rows rows = run(s);
  // Compares addresses: the result must point to the registered model itself, not to an equal
  // copy.
  ASSERT_EQ(rows.entity_model, &models().customer);
  auto records = rows.records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].get("name"), Value("Ada"));
  EXPECT_EQ(records[1].get("city"), Value("Rome"));
  // Value treats true and 1 as equal, so this also holds where a driver returns a boolean column
  // as an integer.
  EXPECT_EQ(records[1].get("vip"), Value(true));
}

TEST_P(SqlExecute, JoinsAlongRelationshipsWithAggregatesAndPaging) {
  Entity c(models().customer);
  Entity o(models().order);
  Select s({col(c, "name").label("customer"), func("count", {col(o, "eid")}).label("orders"),
            func("sum", {col(o, "total")}).label("amount")});
  // Of the cities only Paris contains an "a", which leaves Ada and Cy. Ada's 100.0 + 50.5 + 1.5
  // make 152.0 and put her ahead of Cy's 5.0. The outer join would keep a customer without orders
  // at count 0, and HAVING would then drop that group.
  s.select_from(c)
      .join(c, "orders", JoinType::LeftOuter)
      .where(compare(col(c, "city"), CompareOp::ILike, literal("%a%")))
      .group_by(col(c, "name"))
      .having(compare(func("count", {col(o, "eid")}), CompareOp::Ge, literal(1)))
      .order_by(func("sum", {col(o, "total")}).desc())
      .limit(2);
  Rows rows = run(s);
  ASSERT_EQ(rows.keys, (std::vector<std::string>{"customer", "orders", "amount"}));
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(rows.rows[0], (db::Row{"Ada", 3, 152.0}));
  EXPECT_EQ(rows.rows[1], (db::Row{"Cy", 1, 5.0}));

  if (GetParam() == Server::OdbcSqlite) return;  // a bare OFFSET is not portable to an unknown ODBC target
  Select paged({col(o, "eid")});
  // The order ids run from 10 to 14, so skipping three leaves 13 and 14.
  paged.order_by(col(o, "eid").asc()).offset(3);
  Rows rest = run(paged);
  ASSERT_EQ(rest.rows.size(), 2u);
  EXPECT_EQ(rest.rows[0][0], Value(13));
}

TEST_P(SqlExecute, UnionsAndCorrelatedExists) {
  Entity c(models().customer);
  Entity o(models().order);
  Select paris({col(c, "city")});
  paris.where(compare(col(c, "city"), CompareOp::Eq, literal("Paris"))).order_by(col(c, "city").asc()).limit(1);
  Select all_cities({col(c, "city")});
  // union_ changes the select it is called on, so each union starts from its own copy of paris.
  Select u = paris;
  u.union_(all_cities);
  EXPECT_EQ(run(u).rows.size(), 3u);  // Paris, Lyon, Rome
  Select ua = paris;
  ua.union_all(all_cities);
  // The first member is limited to one row and the second gives all four customers' cities. UNION
  // ALL keeps the repeats, so 1 + 4 = 5.
  EXPECT_EQ(run(ua).rows.size(), 5u);

  // Finds closed orders of the customer in the enclosing row: c is used in the condition but not
  // listed in select_from. Order 11 is the only match, so EXISTS keeps Ada and NOT EXISTS the
  // other three.
  Select open_orders({col(o, "eid")});
  open_orders.select_from(o)
      .where(compare(col(o, "customer_id"), CompareOp::Eq, col(c, "eid")))
      .where(compare(col(o, "status"), CompareOp::Eq, literal("closed")));
  Select with_closed({col(c, "name")});
  with_closed.select_from(c).where(exists(open_orders));
  Rows rows = run(with_closed);
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0][0], Value("Ada"));
  Select without({col(c, "name")});
  without.select_from(c).where(not_(exists(open_orders))).order_by(col(c, "name").asc());
  EXPECT_EQ(run(without).rows.size(), 3u);
}

TEST_P(SqlExecute, ExpandingParametersAndHostileValuesChangeNothing) {
  Entity c(models().customer);
  Select s({col(c, "name")});
  s.where(in(col(c, "eid"), expanding_bindparam("ids"))).order_by(col(c, "name").asc());
  // One named parameter takes the whole list and must expand to as many values as it holds. Ids 2
  // and 4 are Bob and Di.
  Rows rows = run(s, {db::list_param("ids", {2, 4})});
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(rows.rows[0][0], Value("Bob"));

  for (const char* hostile : {"Ada' OR '1'='1", "Ada\\' OR 1=1 -- ", "x\"; DROP TABLE t; --", "%' OR city LIKE '%",
                              "/*", "Ada'; DELETE FROM x; --"}) {
    SCOPED_TRACE(hostile);
    Select h({col(c, "name")});
    h.where(compare(col(c, "name"), CompareOp::Eq, literal(hostile)));
    EXPECT_TRUE(run(h).rows.empty());
    Select hl({col(c, "name")});
    // Exactly one row is the telling result: Bob matches, and the other text matches nothing. Were
    // it read as SQL, the count could change or the statement fail.
    hl.where(in(col(c, "name"), {Value(hostile), Value("Bob")}));
    EXPECT_EQ(run(hl).rows.size(), 1u);
  }
  // All four customers are still there, so none of the texts above ran as a statement.
  EXPECT_EQ(run(Select({c})).rows.size(), 4u);
}

TEST_P(SqlExecute, IdentifiersWithQuoteCharactersWork) {
  Entity w(models().weird);
  run(Insert(models().weird).value("eid", 1).value("na\"m`e", "it's"));
  Select s({col(w, "na\"m`e").label("we\"ird` label")});
  s.where(compare(col(w, "na\"m`e"), CompareOp::Eq, literal("it's")));
  Rows rows = run(s);
  ASSERT_EQ(rows.rows.size(), 1u);
  // The label must come back as the result key in its plain form, without the quoting it needed
  // inside the SQL.
  EXPECT_EQ(rows.keys[0], "we\"ird` label");
}

TEST_P(SqlExecute, UpdatesAndDeletesReportTheirRowCounts) {
  Entity o(models().order);
  Update up(models().order);
  up.set("status", Value("archived")).where(compare(col(o, "total"), CompareOp::Lt, bindparam("limit")));
  // The totals below 30 are 20.0, 5.0 and 1.5, hence three rows. The delete then finds the same
  // three by their new status, leaving orders 10 and 11.
  EXPECT_EQ(run(up, {{"limit", 30.0}}).rowcount, 3);
  Delete del(models().order);
  del.where(compare(col(o, "status"), CompareOp::Eq, literal("archived")));
  EXPECT_EQ(run(del).rowcount, 3);
  conn->commit();
  EXPECT_EQ(run(Select({o})).rows.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(AllDialects, SqlExecute,
                         ::testing::Values(Server::Sqlite, Server::Postgres, Server::MariaDB, Server::OdbcSqlite),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so other characters are dropped. What remains must still be
                           // unique per server. The cast matters because isalnum is undefined for
                           // negative char values.
                           std::string out;
                           for (char ch : conntest::server_name(info.param))
                             if (std::isalnum(static_cast<unsigned char>(ch))) out += ch;
                           return out;
                         });

}  // namespace
