// One table of ORM query specs run through pn_execute_orm on SQLite,
// PostgreSQL and MariaDB: every database gives the same rows. And hostile
// values and names in specs change nothing on any of them.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "shop.h"
#include "support/servers.h"

using namespace zembrota::data_substrate;
using conntest::Server;
using hostkit::Value;
using json = nlohmann::ordered_json;

namespace {

using Rows = std::vector<std::vector<Value>>;

// Runs ORM specs on real databases and compares what comes back. For each server, HostOn creates
// the shop and makes it the host database, pn_execute_orm runs the specs from spec_cases, and
// rows_of and text_of turn the results into comparable text. SQLite's answers are the reference,
// and some are also checked against fixed text. The second test sends hostile text along the same
// path and counts the customers after each run. An absent server is left out and reported as a
// skip.
struct SpecCase {
  std::string name;
  std::string spec;  // "{C}", "{O}", "{P}" stand for the shop's table names
  // False where the spec leaves the row order open, as with distinct or a union; the test then
  // sorts the rows before comparing. A new case without an order_by that can give several rows
  // needs false.
  bool ordered = true;
  hostkit::db::Params params = {};
};

std::string with_tables(std::string text) {
  const auto& m = conntest::shop_models();
  // The 3 is the length of a marker such as "{C}". Each search starts from the front again, so a
  // table name must not itself contain the marker it replaces.
  for (auto [key, table] : {std::pair{"{C}", m.customer.table_name}, std::pair{"{O}", m.order.table_name},
                            std::pair{"{P}", m.product.table_name}})
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, 3, table);
  return text;
}

std::vector<SpecCase> spec_cases() {
  // Raw SQL names tables, not models, so the raw correlations need the table markers. Some specs
  // use loose forms that must still work: a limit as the text "2" or as 2.9, and distinct as 1.
  std::vector<SpecCase> cases = {
      {"whole model", R"({"from": "SCustomer", "order_by": [["SCustomer", "eid", "asc"]]})"},
      {"columns and label",
       R"({"from": "SCustomer", "select": [["col", "SCustomer", "name", "n"], ["col", "SCustomer", "credit"]],
           "where": [["SCustomer", "city", "=", "paris"]], "order_by": [["SCustomer", "eid", "desc"]]})"},
      {"inner and left joins along relationships",
       R"({"from": "SOrder", "select": [["col", "SOrder", "eid"], ["col", "SCustomer", "name"], ["col", "SProduct", "title"]],
           "joins": [{"rel": "customer"}, {"rel": "product", "type": "left"}], "order_by": [["SOrder", "eid", "asc"]]})"},
      {"one-to-many left outer join",
       R"({"from": "SCustomer", "select": [["col", "SCustomer", "name"], ["col", "SOrder", "eid"]],
           "joins": [{"rel": "orders", "type": "LEFT_OUTER"}],
           "order_by": [["SCustomer", "eid", "asc"], ["SOrder", "eid", "asc"]]})"},
      {"group by, having, aggregate order",
       R"({"from": "SOrder", "select": [["col", "SOrder", "customer_id", "c"], ["agg", "count", "SOrder", "eid", "n"],
           ["agg", "sum", "SOrder", "total", "s"], ["agg", "max", "SOrder", "quantity", "q"]],
           "group_by": [["col", "SOrder", "customer_id"]], "having": [["agg", "count", "SOrder", "eid", ">=", 1]],
           "order_by": [["agg", "sum", "SOrder", "total", "desc"], ["SOrder", "customer_id", "asc"]]})"},
      {"having filters groups",
       R"({"from": "SOrder", "select": [["col", "SOrder", "customer_id"], ["agg", "min", "SOrder", "total"]],
           "group_by": [["SOrder", "customer_id"]], "having": [["agg", "count", "SOrder", "eid", ">", 1]]})"},
      {"limit and offset",
       R"({"from": "SOrder", "select": [["col", "SOrder", "eid"]], "order_by": [["SOrder", "eid", "asc"]],
           "limit": "2", "offset": 1})"},
      {"fractional limit", R"({"from": "SOrder", "select": [["col", "SOrder", "eid"]], "order_by": [["SOrder", "eid", "DESC"]], "limit": 2.9})"},
      {"limit zero", R"({"from": "SOrder", "limit": 0})"},
      {"distinct", R"({"from": "SOrder", "select": [["col", "SOrder", "status"]], "distinct": 1})", false},
      {"union and union all",
       R"({"from": "SCustomer", "select": [["col", "SCustomer", "city"]], "where": [["SCustomer", "vip", "=", true]],
           "union": [{"from": "SCustomer", "select": [["col", "SCustomer", "city"]], "where": [["SCustomer", "eid", "<", 3]]}],
           "union_all": [{"from": "SCustomer", "select": [["col", "SCustomer", "city"]], "where": [["SCustomer", "eid", "=", 5]]}]})",
       false},
      {"union after an ordered, limited first select",
       R"({"from": "SCustomer", "select": [["col", "SCustomer", "name"]], "order_by": [["SCustomer", "eid", "asc"]], "limit": 1,
           "union_all": [{"from": "SProduct", "select": [["col", "SProduct", "title"]]}]})",
       false},
      {"and, or, not",
       R"({"from": "SCustomer", "select": [["col", "SCustomer", "eid"]],
           "where": [{"or": [["SCustomer", "city", "=", "rome"], {"and": [["SCustomer", "vip", "=", true], ["SCustomer", "credit", ">", 2000]]}]},
                     {"not": ["SCustomer", "eid", "=", 99]}],
           "order_by": [["SCustomer", "eid", "asc"]]})"},
      {"exists with a raw correlation",
       R"({"from": "SCustomer", "select": [["col", "SCustomer", "name"]],
           "where": [{"exists": {"from": "SOrder", "where": [{"raw": "{O}.customer_id = {C}.eid"}, ["SOrder", "status", "=", "closed"]]}}],
           "order_by": [["SCustomer", "eid", "asc"]]})"},
      {"not exists",
       R"({"from": "SCustomer", "select": [["col", "SCustomer", "name"]],
           "where": [{"not_exists": {"from": "SOrder", "where": [["raw", "{O}.customer_id = {C}.eid"]]}}],
           "order_by": [["SCustomer", "eid", "asc"]]})"},
      {"exists correlated through a named outer model",
       R"({"from": "SCustomer", "select": [["col", "SCustomer", "eid"]],
           "where": [{"exists": {"from": "SOrder", "where": [["SOrder", "status", "=", "closed"], ["SCustomer", "vip", "=", true]]}}],
           "order_by": [["SCustomer", "eid", "asc"]]})"},
      {"aliases",
       R"({"aliases": {"c": "SCustomer"}, "from": "c", "select": [["col", "c", "name"]], "where": [["c", "eid", "<=", 2]],
           "order_by": [["c", "eid", "asc"]]})"},
      {"join from an alias",
       R"({"aliases": {"o": "SOrder"}, "from": "o", "select": [["col", "o", "eid"], ["col", "SCustomer", "name"]],
           "joins": [{"left": "o", "rel": "customer"}], "order_by": [["o", "eid", "asc"]]})"},
      {"literal and raw select items",
       R"({"from": "SProduct", "select": [["col", "SProduct", "title"], ["literal", 7, "seven"], ["raw", "1 + 1", "two"]],
           "order_by": [["SProduct", "eid", "asc"]]})"},
      {"model item", R"({"from": "SProduct", "select": [["model", "SProduct"]], "order_by": [["SProduct", "price", "asc"]]})"},
      {"raw condition with a parameter",
       R"({"from": "SCustomer", "select": [["col", "SCustomer", "eid"]], "where": [{"raw": "credit > :floor"}],
           "order_by": [["SCustomer", "eid", "asc"]]})",
       true,
       {{"floor", 200}}},
  };
  // Every operator of the condition vocabulary.
  const std::vector<std::tuple<std::string, std::string, hostkit::db::Params>> conditions = {
      {"==", R"(["SCustomer", "credit", "==", 250.25])", {}},
      {"!=", R"(["SCustomer", "city", "!=", "paris"])", {}},
      {"<>", R"(["SCustomer", "city", "<>", "paris"])", {}},
      {">", R"(["SCustomer", "credit", ">", 100])", {}},
      {">=", R"(["SCustomer", "credit", ">=", 250.25])", {}},
      {"<", R"(["SCustomer", "credit", "<", 100])", {}},
      {"<=", R"(["SCustomer", "credit", "<=", 75.5])", {}},
      {"like", R"(["SCustomer", "name", " LIKE ", "%d%"])", {}},
      {"ilike", R"(["col", "SCustomer", "name", "ilike", "%D%"])", {}},
      {"is null", R"(["SCustomer", "city", "is", null])", {}},
      {"is not", R"(["SCustomer", "city", "is not", null])", {}},
      {"is_not", R"(["SCustomer", "city", "is_not", null])", {}},
      {"== null", R"(["SCustomer", "city", "==", null])", {}},
      {"!= null", R"(["SCustomer", "city", "!=", null])", {}},
      {"in", R"(["SCustomer", "eid", "in", [1, 3, 5]])", {}},
      {"not in", R"(["SCustomer", "eid", "not in", [1, 3]])", {}},
      {"not_in", R"(["SCustomer", "eid", "not_in", [1, 3]])", {}},
      {"in a parameter", R"(["SCustomer", "eid", "in", ":ids"])", {hostkit::db::list_param("ids", {2, 4})}},
      {"not in a parameter", R"(["SCustomer", "eid", "not_in", ":ids"])", {hostkit::db::list_param("ids", {2, 4})}},
      {"= a parameter", R"(["col", "SCustomer", "name", "=", ":who"])", {{"who", "o'neil"}}},
      {"boolean", R"(["SCustomer", "vip", "=", true])", {}},
      {"date", R"(["SCustomer", "since", ">", "2020-06-01"])", {}},
      {"every row", R"(["SCustomer", "eid", ">", 0])", {}},
  };
  // Each condition goes into the same query, so an answer is a list of customer eids in order. The
  // case "in a parameter", with ids bound to 2 and 4, becomes "operator in a parameter" and gives
  // (2,) (4,).
  for (const auto& [name, condition, params] : conditions)
    cases.push_back({"operator " + name,
                     R"({"from": "SCustomer", "select": [["col", "SCustomer", "eid"]], "where": [)" + condition +
                         R"(], "order_by": [["SCustomer", "eid", "asc"]]})",
                     true, params});
  return cases;
}

// Flattens host records and plain database rows to the same form. The row pointer is followed
// without a check, so call this only for a result that succeeded.
Rows rows_of(const QueryResult& r) {
  Rows out;
  for (const auto& row : *r.rset.rset) {
    if (const auto* record = std::get_if<hostkit::Record>(&row))
      out.push_back(record->values());
    else
      out.push_back(std::get<hostkit::db::Row>(row));
  }
  return out;
}

// Servers are compared on this text, so values count as equal when they print alike. Rows holding
// 2 and 4 give "(2,) (4,) ", with a comma after each value and a space after each row; the
// expected strings below keep that last space.
std::string text_of(const Rows& rows) {
  std::string out;
  for (const auto& row : rows) {
    out += "(";
    for (const auto& v : row) out += v.to_text() + ",";
    out += ") ";
  }
  return out;
}

// The shop on one database, made the host database for the test's duration.
class HostOn {
 public:
  // If the server is absent this returns early, with no engine, no tables and the host database
  // setting untouched.
  HostOn(Server server, const testsupport::TempDir& dir) {
    database_ = conntest::test_database(server, dir);
    if (!database_.url) return;
    engine_ = std::make_unique<hostkit::db::Engine>(hostkit::db::Url::parse(*database_.url));
    // Set up before the tables are created: if create_shop throws, ~HostOn does not run, but
    // members already built are still destroyed, so the cleanup object gets its turn.
    cleanup_ = std::make_unique<conntest::TableCleanup>(*database_.url, conntest::shop_models().tables());
    conntest::create_shop(*engine_);
    hostkit::db::configure_host_database(*database_.url);
  }
  // The body runs before the members are destroyed, so the host setting is changed before the
  // cleanup object and then the engine go away.
  ~HostOn() { hostkit::db::configure_host_database(""); }
  bool available() const { return database_.url.has_value(); }
  const std::string& why_absent() const { return database_.why_absent; }
  // Valid only when available() is true, since no engine is created otherwise.
  hostkit::db::Engine& engine() { return *engine_; }

 private:
  conntest::TestDatabase database_;
  std::unique_ptr<hostkit::db::Engine> engine_;
  std::unique_ptr<conntest::TableCleanup> cleanup_;
};

TEST(OrmSpecsAcrossDialects, EveryDatabaseReturnsTheSameRows) {
  testsupport::TempDir dir;
  testsupport::ScopedCwd cwd(dir.path());
  conntest::LogCapture log;
  // Rows are stored in the order of the cases, so results[server][i] belongs to cases[i]. A
  // skipped server has no entry.
  std::map<Server, std::vector<Rows>> results;
  std::vector<std::string> skipped;
  const auto cases = spec_cases();
  for (Server server : {Server::Sqlite, Server::Postgres, Server::MariaDB}) {
    HostOn host(server, dir);
    if (!host.available()) {
      skipped.push_back(conntest::server_name(server) + ": " + host.why_absent());
      continue;
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(conntest::server_name(server) + " / " + c.name);
      auto result = pn_execute_orm(OrmCommand::spec(json::parse(with_tables(c.spec))),
                                   {.orm_command_parameters = c.params, .readable_df_values_with_entity_names = false});
      // ASSERT leaves the test on the first failure. The code below relies on that: rows_of needs
      // a successful result, and a missing entry would shift the later answers to the wrong cases.
      ASSERT_TRUE(result.success) << result.rset.query_command;
      Rows rows = rows_of(result);
      if (!c.ordered) std::sort(rows.begin(), rows.end());
      results[server].push_back(std::move(rows));
    }
  }
  // The spec builder logs at relevance 1 when it cannot resolve a model or a join relation.
  // Requiring more than 1 here shows that no case passed with such a part dropped on the way.
  for (const auto& line : log.lines()) EXPECT_EQ(line.relevance > 1, true) << line.text;
  const auto& reference = results.at(Server::Sqlite);
  for (const auto& [server, rows] : results) {
    for (size_t i = 0; i < cases.size(); ++i)
      EXPECT_EQ(text_of(rows[i]), text_of(reference[i])) << conntest::server_name(server) << " / " << cases[i].name;
  }
  // A few answers checked by hand, so that "equal" also means "right".
  auto find = [&](const std::string& name) {
    for (size_t i = 0; i < cases.size(); ++i)
      if (cases[i].name == name) return reference[i];
    // A name that matches no case gives no rows, so a case renamed in the table has to be renamed
    // in the checks below as well.
    return Rows{};
  };
  // Each row is customer, order count, sum of totals and largest quantity, with the sums falling
  // from 281.5 to 20.5. Customer 4 has no orders and so no group.
  EXPECT_EQ(text_of(find("group by, having, aggregate order")), "(1,3,281.5,2,) (2,1,181.0,4,) (5,1,150.0,1,) (3,1,20.5,1,) ");
  EXPECT_EQ(text_of(find("limit and offset")), "(11,) (12,) ");
  // A limit of 2.9 is cut to 2, not rounded up to 3, so the two highest eids come back.
  EXPECT_EQ(text_of(find("fractional limit")), "(15,) (14,) ");
  EXPECT_TRUE(find("limit zero").empty());
  EXPECT_EQ(text_of(find("exists with a raw correlation")), "(ada,) (cy,) ");
  EXPECT_EQ(text_of(find("not exists")), "(di,) ");
  EXPECT_EQ(text_of(find("operator is null")), "(4,) ");
  EXPECT_EQ(text_of(find("operator in a parameter")), "(2,) (4,) ");
  // The pattern is %D% and the stored names are lower case: "ada" and "di" match because ilike
  // ignores case.
  EXPECT_EQ(text_of(find("operator ilike")), "(1,) (4,) ");
  // UNION removes duplicates among the first two selects, then UNION ALL adds customer 5's city as
  // it is. The order shown comes from the test's own sort.
  EXPECT_EQ(text_of(find("union and union all")), "(,) (lyon,) (paris,) (rome,) ");
  // The skip comes after the checks and hides no failure, since gtest reports a failed test as
  // failed even when it also skips.
  if (!skipped.empty()) {
    std::string why;
    for (const auto& s : skipped) why += s + "; ";
    GTEST_SKIP() << "*** compared on fewer databases: " << why << "(run scripts/test-services start) ***";
  }
}

TEST(OrmSpecsAcrossDialects, HostileValuesAndNamesChangeNothing) {
  testsupport::TempDir dir;
  testsupport::ScopedCwd cwd(dir.path());
  conntest::LogCapture log;
  const std::string C = conntest::shop_models().customer.table_name;
  struct Hostile {
    std::string name;
    std::string spec;
    hostkit::db::Params params = {};
  };
  // Hostile names that cannot be used make the spec build nothing (or fail);
  // every other case runs with the hostile text quoted or bound.
  const std::set<std::string> refused = {"a model name", "a function name", "a limit", "a parameter name"};
  const std::vector<Hostile> cases = {
      {"quote in a value", R"({"from": "SCustomer", "where": [["SCustomer", "name", "=", "x' OR '1'='1"]]})"},
      {"backslash quote in a value", R"({"from": "SCustomer", "where": [["SCustomer", "name", "=", "x\\' OR 1=1 -- "]]})"},
      {"statement in a value", R"({"from": "SCustomer", "where": [["SCustomer", "city", "=", "x'; DROP TABLE {C}; --"]]})"},
      {"comment in a value", R"({"from": "SCustomer", "where": [["SCustomer", "city", "like", "%' /* "]]})"},
      {"values in an IN list", R"({"from": "SCustomer", "where": [["SCustomer", "name", "in", ["a') OR ('1'='1", "b"]]]})"},
      {"a parameter value", R"({"from": "SCustomer", "where": [["SCustomer", "name", "=", ":p"]]})",
       {{"p", "'; DELETE FROM {C}; --"}}},
      {"a list parameter", R"({"from": "SCustomer", "where": [["SCustomer", "eid", "in", ":p"]]})",
       {hostkit::db::list_param("p", {"1) OR (1=1", "2; DROP TABLE {C}"})}},
      {"a model name", R"({"from": "SCustomer\"; DROP TABLE {C}; --"})"},
      {"a column name", R"({"from": "SCustomer", "select": [["col", "SCustomer", "name\" FROM {C}; DROP TABLE {C}; --"]]})"},
      {"a label", R"({"from": "SCustomer", "select": [["col", "SCustomer", "name", "n\"` FROM x; DROP TABLE {C}; --"]]})"},
      {"an alias", R"({"aliases": {"a\"`; DROP TABLE {C}; --": "SCustomer"}, "from": "a\"`; DROP TABLE {C}; --",
           "select": [["col", "a\"`; DROP TABLE {C}; --", "name"]]})"},
      {"a function name", R"({"from": "SCustomer", "select": [["agg", "count(*) FROM {C}; DROP TABLE {C}; --", "SCustomer", "eid"]]})"},
      {"a join type", R"({"from": "SOrder", "joins": [{"rel": "customer", "type": "inner join {C} on 1=1; --"}]})"},
      {"a direction", R"({"from": "SCustomer", "order_by": [["SCustomer", "eid", "desc; DROP TABLE {C}"]]})"},
      {"a limit", R"({"from": "SCustomer", "limit": "1; DROP TABLE {C}"})"},
      {"a parameter name", R"({"from": "SCustomer", "where": [["SCustomer", "name", "=", ":p; DROP TABLE {C}"]]})"},
  };
  std::vector<std::string> skipped;
  for (Server server : {Server::Sqlite, Server::Postgres, Server::MariaDB}) {
    HostOn host(server, dir);
    if (!host.available()) {
      skipped.push_back(conntest::server_name(server));
      continue;
    }
    // The name is quoted by dialect, as MariaDB uses backticks by default where the others use
    // double quotes. If the table were gone, the query itself would fail.
    auto count = [&] {
      auto c = host.engine().connect();
      return c->execute("SELECT count(*) FROM " + hostkit::db::quote_identifier(C, c->dialect())).rows.at(0).at(0);
    };
    for (const auto& h : cases) {
      SCOPED_TRACE(conntest::server_name(server) + " / " + h.name);
      hostkit::db::Params params;
      // p is a copy, because the case table is const. Single values and list items can both carry
      // a marker, so "'; DELETE FROM {C}; --" comes to name the real table.
      for (auto p : h.params) {
        if (p.value.is_text()) p.value = Value(with_tables(p.value.as_text()));
        for (auto& v : p.list)
          if (v.is_text()) v = Value(with_tables(v.as_text()));
        params.push_back(p);
      }
      // The run is asked to permit changing commands, so an unchanged count does not rest on a
      // read-only run: the hostile text must have been quoted, bound, dropped or refused.
      auto result = pn_execute_orm(OrmCommand::spec(json::parse(with_tables(h.spec))),
                                   {.orm_command_parameters = params, .readable_df_values_with_entity_names = false,
                                    .execute_mutable_command = true});
      // Text where an integer is compared: PostgreSQL refuses it, the others find nothing.
      if (h.name != "a list parameter") {
        // Not every unusable word is a refusal. An unknown direction falls back to ASC and an
        // unknown join type to a plain JOIN, so those two specs succeed without their hostile
        // text.
        EXPECT_EQ(result.success, !refused.count(h.name));
      }
      if (result.success) {
        EXPECT_LE(result.rset.rset->size(), 6u);  // never more than a table holds
      }
      // Checked after each case, refused or not, so the trace names the spec that changed
      // something. The shop starts with five customers.
      EXPECT_EQ(count(), Value(5));
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "*** not checked on: " << skipped.size() << " servers (run scripts/test-services start) ***";
}

}  // namespace
