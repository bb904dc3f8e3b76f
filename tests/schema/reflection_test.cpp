// Reflection of a connector's database: one small fixture database reflected
// on SQLite, PostgreSQL, MariaDB and SQLite through ODBC must give the same
// names, keys and relations (and match the golden file); then what only some
// databases have (enumerations, comments), the edge cases of names and
// junctions, and the connector records that lead to a database.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "schema_test_support.h"
#include "support/test_support.h"

using namespace zembrota::schema_loader;
using schematest::Server;
using schematest::texts;
using testsupport::TempDir;

namespace {

// Joins the items with bare commas, so a two-column key cell reads "order_no,line_no". An empty
// cell gives an empty string.
std::string texts_of_list(const zembrota::Value& cell) {
  std::string out;
  for (const std::string& item : list_cell_items(cell)) out += (out.empty() ? "" : ",") + item;
  return out;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every position and
// the loop would never end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

// The fixture: a region table with the legacy "cw_" prefix, customers in a
// region, employees with a manager (a parent link), products, order lines with
// a two-column key, shipments referring to a line (a two-column foreign key)
// and twice to employees, and a junction of customers and products.
std::vector<std::string> fixture_sql(const std::string& p, Server server) {
  // Both SQLite variants leave the two flags false and share the plain branch of every choice
  // below.
  const bool pg = server == Server::Postgres, maria = server == Server::MariaDB;
  // PostgreSQL refers to a named type, MariaDB spells the values inline, and SQLite gets a plain
  // VARCHAR. The column's type therefore differs by server, which is why fixture_view leaves types
  // out.
  const std::string status_type = pg ? p + "_status" : maria ? "ENUM('Open','Closed')" : "VARCHAR(10)";
  std::vector<std::string> sql;
  // The type has to exist before the customer table names it as a column type.
  if (pg) sql.push_back("CREATE TYPE " + p + "_status AS ENUM ('Open', 'Closed')");
  // Created before the customer table, whose foreign key refers to it. The unique prefix stands
  // behind "cw_", so code that looks for the fixture's tables must search within the name, not at
  // its start.
  sql.push_back("CREATE TABLE cw_" + p + "_region (id INTEGER NOT NULL PRIMARY KEY, region_name VARCHAR(40) NOT NULL)");
  // Only MariaDB takes the table comment inside CREATE TABLE; PostgreSQL gets the same text from a
  // separate statement further down. Constraint names carry the prefix too, so that two fixtures
  // in one shared database do not collide on them.
  sql.push_back("CREATE TABLE " + p + "_customer (id INTEGER NOT NULL PRIMARY KEY, customer_name VARCHAR(80), "
                "segment VARCHAR(20) DEFAULT 'Retail', region_id INTEGER, credit NUMERIC(10,2), status " + status_type +
                ", CONSTRAINT " + p + "_fk_customer_region FOREIGN KEY (region_id) REFERENCES cw_" + p + "_region(id))" +
                (maria ? " COMMENT='Buyers of our products'" : ""));
  sql.push_back("CREATE TABLE " + p + "_employee (id INTEGER NOT NULL PRIMARY KEY, employee_name VARCHAR(80), manager_id INTEGER, "
                "CONSTRAINT " + p + "_fk_employee_manager FOREIGN KEY (manager_id) REFERENCES " + p + "_employee(id))");
  sql.push_back("CREATE TABLE " + p + "_product (id INTEGER NOT NULL PRIMARY KEY, product_name VARCHAR(80), api_key VARCHAR(40))");
  // The two-column primary key is also what the shipment's foreign key points to; a foreign key
  // needs a primary or unique key on exactly the columns it refers to.
  sql.push_back("CREATE TABLE " + p + "_order_line (order_no INTEGER NOT NULL, line_no INTEGER NOT NULL, product_id INTEGER, "
                "quantity INTEGER, PRIMARY KEY (order_no, line_no), CONSTRAINT " + p + "_fk_line_product FOREIGN KEY (product_id) "
                "REFERENCES " + p + "_product(id))");
  // Two foreign keys lead to the same employee table, so the reflected relations have to be told
  // apart by more than the pair of tables they join.
  sql.push_back("CREATE TABLE " + p + "_shipment (id INTEGER NOT NULL PRIMARY KEY, order_no INTEGER, line_no INTEGER, "
                "sender_id INTEGER, receiver_id INTEGER, "
                "CONSTRAINT " + p + "_fk_shipment_line FOREIGN KEY (order_no, line_no) REFERENCES " + p + "_order_line(order_no, line_no), "
                "CONSTRAINT " + p + "_fk_shipment_sender FOREIGN KEY (sender_id) REFERENCES " + p + "_employee(id), "
                "CONSTRAINT " + p + "_fk_shipment_receiver FOREIGN KEY (receiver_id) REFERENCES " + p + "_employee(id))");
  // Nothing but the eid_from and eid_to pair, and no primary key: this is the shape that
  // reflection turns into a relation instead of an entity type.
  sql.push_back("CREATE TABLE " + p + "_customer_product (eid_from INTEGER, eid_to INTEGER, "
                "CONSTRAINT " + p + "_fk_cp_from FOREIGN KEY (eid_from) REFERENCES " + p + "_customer(id), "
                "CONSTRAINT " + p + "_fk_cp_to FOREIGN KEY (eid_to) REFERENCES " + p + "_product(id))");
  if (pg) {
    sql.push_back("COMMENT ON TABLE " + p + "_customer IS 'Buyers of our products'");
    sql.push_back("COMMENT ON COLUMN " + p + "_customer.credit IS 'Credit limit in euros'");
  }
  // MODIFY replaces the whole column definition, so the type is written out again beside the
  // comment. It must stay the same as in CREATE TABLE above.
  if (maria) sql.push_back("ALTER TABLE " + p + "_customer MODIFY credit NUMERIC(10,2) COMMENT 'Credit limit in euros'");
  return sql;
}

// Runs both before the fixture is created and after it was used, so each drop has IF EXISTS.
// Tables go in an order where the referring one is dropped before the one it refers to, which is
// what SQLite depends on, as it gets neither CASCADE nor a switched-off check.
std::vector<std::string> drop_sql(const std::string& p, Server server) {
  std::vector<std::string> sql;
  // The setting belongs to the session, so it covers the drops only if the whole list runs on one
  // connection. The last statement turns the check on again for whatever uses that connection
  // next.
  if (server == Server::MariaDB) sql.push_back("SET FOREIGN_KEY_CHECKS = 0");
  for (const char* t : {"_customer_product", "_shipment", "_order_line", "_product", "_employee", "_customer"})
    sql.push_back("DROP TABLE IF EXISTS " + p + t + (server == Server::Postgres ? " CASCADE" : ""));
  // Comes after the loop because the customer table refers to the region, and is written apart
  // because its prefix has "cw_" in front.
  sql.push_back("DROP TABLE IF EXISTS cw_" + p + "_region" + (server == Server::Postgres ? " CASCADE" : ""));
  // PostgreSQL refuses to drop a type that a column still uses, so this has to follow the customer
  // table.
  if (server == Server::Postgres) sql.push_back("DROP TYPE IF EXISTS " + p + "_status");
  if (server == Server::MariaDB) sql.push_back("SET FOREIGN_KEY_CHECKS = 1");
  return sql;
}

// The fixture's tables of a reflected schema (other tests may share the
// server's database), with the unique prefix replaced by "fx": only what every
// database must agree on (names, keys, relations).
nlohmann::ordered_json fixture_view(const DataSchema& s, const std::string& p) {
  // Searches anywhere in the name, as the region table has "cw_" before the prefix. A cell that is
  // not text, such as a null, never counts as the fixture's.
  auto ours = [&](const zembrota::Value& v) { return v.is_text() && v.as_text().find(p) != std::string::npos; };
  // Works on the text form of a cell, so it also serves cells that hold lists. With the prefix
  // "zs7", "cw_zs7_region" becomes "cw_fx_region", and the view no longer depends on the run.
  auto text = [&](const zembrota::Value& v) { return replace_all(v.to_text(), p, "fx"); };
  nlohmann::ordered_json view;
  // Set to an array explicitly, so that a section without matching rows is written as [] and does
  // not go missing from the compared text.
  view["entity_types"] = nlohmann::ordered_json::array();
  // Rows are copied in the schema's own order without sorting, so the databases must agree on the
  // order of tables, columns and relations as well as on their content.
  for (std::size_t r = 0; r < s.entity_types.rows(); ++r) {
    if (!ours(s.entity_types.at(r, col::ENTITY_TYPE_DB_NAME))) continue;
    view["entity_types"].push_back({text(s.entity_types.at(r, col::ENTITY_TYPE_NAME)),
                                    text(s.entity_types.at(r, col::ENTITY_TYPE_DB_NAME)),
                                    text(s.entity_types.at(r, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES))});
  }
  view["entity_attributes"] = nlohmann::ordered_json::array();
  for (std::size_t r = 0; r < s.entity_attributes.rows(); ++r) {
    // Selects by the column that holds the table's name in the database. Column names alone, such
    // as "id", carry no prefix and could belong to another test's table.
    if (!ours(s.entity_attributes.at(r, col::ATTR_TYPE_ENTITY_TYPE_NAME))) continue;
    view["entity_attributes"].push_back(
        {text(s.entity_attributes.at(r, col::ENTITY_TYPE_NAME)), text(s.entity_attributes.at(r, col::ENTITY_ATTR)),
         text(s.entity_attributes.at(r, col::ENTITY_ATTR_NAME)), s.entity_attributes.at(r, col::ENTITY_ATTR_IS_PK).as_bool(),
         s.entity_attributes.at(r, col::ENTITY_ATTR_IS_FK).as_bool()});
  }
  view["relations"] = nlohmann::ordered_json::array();
  for (std::size_t r = 0; r < s.relations.rows(); ++r) {
    if (!ours(s.relations.at(r, col::ENTITY_RELATION_DB_NAME))) continue;
    nlohmann::ordered_json row = nlohmann::ordered_json::array();
    // The listed order is the order of values in the golden file, so adding or moving a column
    // here changes the expected text for every server. Cardinality and the composite flag are
    // written in their text form as well.
    for (const char* c : {col::SUBJECT_ENTITY_TYPE_NAME, col::SUBJECT_ENTITY_TYPE_COLUMNS, col::ENTITY_RELATION,
                          col::ENTITY_RELATION_NAME, col::ENTITY_RELATION_DB_NAME, col::OBJECT_ENTITY_TYPE_NAME,
                          col::OBJECT_ENTITY_TYPE_COLUMNS, col::CARDINALITY, col::COMPOSITE})
      row.push_back(text(s.relations.at(r, c)));
    view["relations"].push_back(row);
  }
  return view;
}

// A reflected fixture on one kind of database, dropped at the end.
class Fixture {
 public:
  // Without a server the constructor returns early and leaves url() empty and the reason in why().
  // A test has to check url() before it calls reflect(), which dereferences it.
  Fixture(Server server, const TempDir& dir) : server_(server), prefix_(schematest::unique_prefix("zs")) {
    url_ = schematest::server_url(server, dir.path(), why_);
    if (!url_) return;
    // For ODBC the tables are created through the native SQLite driver and only reflected through
    // ODBC. This works only while the file name here is the one that the ODBC address of
    // server_url opens.
    create_url_ = server == Server::OdbcSqlite ? "sqlite:///" + (dir.path() / "odbc_fixture.db").string() : *url_;
    // Clears tables of the same names first, so that the CREATE statements cannot fail on
    // leftovers.
    schematest::run_sql(create_url_, drop_sql(prefix_, server_));
    schematest::run_sql(create_url_, fixture_sql(prefix_, server_));
  }
  // An empty url_ means that nothing was created. Errors are swallowed because an exception that
  // leaves a destructor ends the whole test program, and a failed clean-up should not hide the
  // test's own result.
  ~Fixture() {
    if (url_) {
      try {
        schematest::run_sql(create_url_, drop_sql(prefix_, server_));
      } catch (...) {
      }
    }
  }
  // Opens a new engine on url_, not on create_url_, so the ODBC case really reads through ODBC.
  // Options other than the locale keep their defaults.
  DataSchema reflect(std::optional<std::string> locale = std::nullopt) const {
    hostkit::db::Engine engine(hostkit::db::Url::parse(*url_));
    return reflect_database(engine, {.locale = locale});
  }
  const std::optional<std::string>& url() const { return url_; }
  const std::string& why() const { return why_; }
  const std::string& prefix() const { return prefix_; }

 private:
  Server server_;
  std::string prefix_;
  std::optional<std::string> url_;
  std::string create_url_;
  std::string why_;
};

class FixtureOnEveryServer : public ::testing::TestWithParam<Server> {};

// The directory is declared before the fixture and so destroyed after it: the tables are dropped
// while the SQLite file still exists.
TEST_P(FixtureOnEveryServer, NamesKeysAndRelationsMatchTheGoldenView) {
  TempDir dir;
  Fixture fixture(GetParam(), dir);
  SCHEMATEST_REQUIRE_SERVER(fixture.url(), GetParam(), fixture.why());
  // Each server is compared with the same golden file, so passing on all four also shows that they
  // agree with one another.
  schematest::expect_golden("fixture_schema_view.json", fixture_view(fixture.reflect(), fixture.prefix()).dump(1) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Servers, FixtureOnEveryServer,
                         ::testing::Values(Server::Sqlite, Server::Postgres, Server::MariaDB, Server::OdbcSqlite),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so everything but letters and digits is removed. The cast
                           // matters because isalnum is undefined for negative char values.
                           std::string name = schematest::server_name(info.param);
                           std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                           return name;
                         });

// Finds the one attribute row by the table's database name and the column's database name. If
// there is not exactly one, it returns a text such as "<0 rows>", so the caller's comparison fails
// with a readable value instead of reading a row that does not exist.
std::string cell(const DataSchema& s, const std::string& table, const std::string& column, const char* what) {
  auto row = s.entity_attributes.filter([&](const zembrota::RowRef& r) {
    return r[col::ATTR_TYPE_ENTITY_TYPE_NAME].as_text() == table && r[col::ENTITY_ATTR].as_text() == column;
  });
  return row.rows() == 1 ? row.at(0, what).to_text() : "<" + std::to_string(row.rows()) + " rows>";
}

TEST(ServerDetails, EnumerationsCommentsTypesAndDefaults) {
  for (Server server : {Server::Postgres, Server::MariaDB}) {
    SCOPED_TRACE(schematest::server_name(server));
    TempDir dir;
    Fixture fixture(server, dir);
    if (!fixture.url()) {
      // Records the failure and goes on, so that one stopped server does not keep the other from
      // being tested.
      ADD_FAILURE() << schematest::server_name(server) << " is not available: " << fixture.why()
                    << " (run scripts/test-services start)";
      continue;
    }
    DataSchema s = fixture.reflect();
    const std::string customer = fixture.prefix() + "_customer";
    // The values keep the order of their declaration; sorted by name, "Closed" would come first.
    EXPECT_EQ(cell(s, customer, "status", col::ENTITY_ATTR_VALID_VALUES), R"(["Open", "Closed"])");
    // PostgreSQL's named type and MariaDB's inline one must be written alike, with a space after
    // the comma although the MariaDB declaration has none.
    EXPECT_EQ(cell(s, customer, "status", col::ATTRIBUTE_TYPE_NAME), "ENUM('Open', 'Closed')");
    EXPECT_EQ(cell(s, customer, "credit", col::ENTITY_ATTR_DESC), "Credit limit in euros");
    EXPECT_EQ(cell(s, customer, "customer_name", col::ENTITY_ATTR_DESC), "");
    EXPECT_EQ(cell(s, customer, "customer_name", col::ATTRIBUTE_TYPE_NAME), "VARCHAR(80)");
    EXPECT_EQ(cell(s, customer, "id", col::ATTRIBUTE_TYPE_NAME), "INTEGER");
    // Only a part is compared because servers report a default as an expression: PostgreSQL adds a
    // cast behind the quoted text. A "<0 rows>" answer from cell would fail here as well.
    EXPECT_NE(cell(s, customer, "segment", col::ENTITY_ATTR_DEFAULT_VALUE).find("Retail"), std::string::npos);
    EXPECT_EQ(cell(s, customer, "customer_name", col::ENTITY_ATTR_DEFAULT_VALUE), "");  // null
    // Other tests' tables may be in the same database, so the row is looked up by name. The row
    // count is asserted before row 0 is read.
    auto et = schematest::rows_where(s.entity_types, col::ENTITY_TYPE_DB_NAME, {customer});
    ASSERT_EQ(et.rows(), 1u);
    EXPECT_EQ(et.at(0, col::ENTITY_TYPE_DESC).as_text(), "Buyers of our products");
  }
}

// ---------------------------------------------------------------- SQLite edge cases

class SqliteReflection : public ::testing::Test {
 protected:
  // The statements run on the test's file first, then a new engine reads it. A second call in the
  // same test would add to the tables already there.
  DataSchema reflect(const std::vector<std::string>& statements, ReflectOptions options = {}) {
    schematest::run_sql(url, statements);
    return reflect_database(hostkit::db::Engine(hostkit::db::Url::parse(url)), options);
  }
  // Must stay above url: members are initialized in the order of declaration, and the address is
  // built from this directory's path.
  TempDir dir;
  std::string url = "sqlite:///" + (dir.path() / "edge.db").string();
};

TEST_F(SqliteReflection, EmptyDatabaseGivesEveryColumnAndNoRows) {
  // Even without rows the three tables must have their full column lists, so that code reading a
  // column by name works on an empty database.
  DataSchema s = reflect({});
  EXPECT_EQ(s.entity_types.column_names(), entity_type_columns());
  EXPECT_EQ(s.entity_attributes.column_names(), reflected_attribute_columns());
  EXPECT_EQ(s.relations.column_names(), relation_columns());
  EXPECT_EQ(s.entity_types.rows() + s.entity_attributes.rows() + s.relations.rows(), 0u);
}

TEST_F(SqliteReflection, PrefixIsStrippedOnceAndOnlyInLowerCase) {
  DataSchema s = reflect({"CREATE TABLE cw_cw_thing (cw_id INTEGER PRIMARY KEY)", "CREATE TABLE CW_other (id INTEGER)"});
  // The order is by database name with capitals first, so "CW_other" precedes "cw_cw_thing"
  // although it was created second. One "cw_" is taken off the latter, leaving "cw_thing".
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE_NAME), (std::vector<std::string>{"CW_other", "cw_thing"}));
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE_DB_NAME), (std::vector<std::string>{"CW_other", "cw_cw_thing"}));
  EXPECT_EQ(texts(s.entity_attributes, col::ENTITY_ATTR_NAME), (std::vector<std::string>{"id", "id"}));
  // The database name of the column stays "cw_id", as queries need it; only the display name in
  // the line above loses the prefix.
  EXPECT_EQ(texts(s.entity_attributes, col::ENTITY_ATTR), (std::vector<std::string>{"id", "cw_id"}));
}

TEST_F(SqliteReflection, JunctionsAndLookalikes) {
  // The column names decide what is a junction: half_link counts as one although eid_to refers to
  // nothing, while not_link has a foreign key but the wrong second column and stays a table.
  DataSchema s = reflect({"CREATE TABLE a (id INTEGER PRIMARY KEY, a_name TEXT)",
                          "CREATE TABLE half_link (eid_from INTEGER REFERENCES a(id), eid_to INTEGER)",
                          "CREATE TABLE not_link (eid_from INTEGER REFERENCES a(id), other INTEGER)"});
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE_NAME), (std::vector<std::string>{"a", "not_link"}));
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE), (std::vector<std::string>{"0", "1"}));  // no gap for the junction
  ASSERT_EQ(s.relations.rows(), 3u);
  EXPECT_EQ(s.relations.at(0, col::ENTITY_RELATION_NAME).as_text(), "half_link");
  EXPECT_EQ(s.relations.at(0, col::SUBJECT_ENTITY_TYPE_NAME).as_text(), "a");
  // The end without a foreign key is left empty; the relation itself is kept.
  EXPECT_EQ(s.relations.at(0, col::OBJECT_ENTITY_TYPE_NAME).as_text(), "");
  EXPECT_EQ(s.relations.at(0, col::CARDINALITY).as_text(), "**");
  // The junction gives one "**" row. The foreign key of not_link gives two, "*1" from the
  // referring side and "1*" back, which makes the three rows.
  EXPECT_EQ(texts(s.relations, col::CARDINALITY), (std::vector<std::string>{"**", "*1", "1*"}));
}

// A name suffix before other columns, and the table's own name before the
// name of something else it records (the shop's manager).
TEST_F(SqliteReflection, TitleColumnsSkipKeysAndPreferTheTablesOwnName) {
  DataSchema s = reflect({"CREATE TABLE p (id INTEGER PRIMARY KEY, code TEXT, full_name TEXT)",
                          "CREATE TABLE k (a INTEGER, b INTEGER REFERENCES p(id), PRIMARY KEY (a))",
                          "CREATE TABLE shop (id INTEGER PRIMARY KEY, manager_name TEXT, Name TEXT)"});
  // Results come sorted by table: k, p, shop. In k the only columns are a primary key and a
  // foreign key, so its list is empty; in p the name wins over the earlier code; in shop "Name"
  // wins over the earlier manager_name, whatever its case.
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES),
            (std::vector<std::string>{"[]", R"(["full_name"])", R"(["Name"])"}));
}

// A name of another thing the record keeps (a recital's soloist) gives way
// to the record's own title column; the record's own name, or a person's
// given name with a family name beside it (whose title is a job's), keeps
// the name.
TEST_F(SqliteReflection, ATitleColumnBeforeTheNameOfAnotherThing) {
  DataSchema s = reflect({"CREATE TABLE recital (id INTEGER PRIMARY KEY, SoloistName TEXT, Title TEXT, Seats INTEGER)",
                          "CREATE TABLE lecture (id INTEGER PRIMARY KEY, lecture_name TEXT, title TEXT)",
                          "CREATE TABLE tutor (id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT, title TEXT)",
                          "CREATE TABLE kiosk (id INTEGER PRIMARY KEY, owner_name TEXT, street TEXT)"});
  // The order is kiosk, lecture, recital, tutor. The kiosk has no title column to give way to, so
  // the owner's name stays; the tutor gets two columns, given name first.
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES),
            (std::vector<std::string>{R"(["owner_name"])", R"(["lecture_name"])", R"(["Title"])",
                                      R"(["first_name", "last_name"])"}));
}

// The name of whoever does what a record records (a tasting's taster, a
// rental's renter, an inspection's inspector) says who, not which record:
// the record is written down by its first other column. A name of someone
// whose word is not the doer of the table's word stays the title.
TEST_F(SqliteReflection, TheDoersNameOfAnActGivesWayToTheActsOwnColumn) {
  DataSchema s = reflect({"CREATE TABLE tasting (id INTEGER PRIMARY KEY, taster_name TEXT, tasted_on DATE, mark "
                          "INTEGER)",
                          "CREATE TABLE rentals (id INTEGER PRIMARY KEY, renter_name TEXT, bike TEXT)",
                          "CREATE TABLE inspection (id INTEGER PRIMARY KEY, InspectorName TEXT, Outcome TEXT)",
                          "CREATE TABLE shop (id INTEGER PRIMARY KEY, keeper_name TEXT, street TEXT)"});
  // The order is inspection, rentals, shop, tasting. The plural "rentals" still matches "renter",
  // and the tasting's replacement is a date, so the next column need not be text. "Keeper" is not
  // formed from "shop", so that name stays.
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES),
            (std::vector<std::string>{R"(["Outcome"])", R"(["bike"])", R"(["keeper_name"])", R"(["tasted_on"])"}));
}

// Where the names' suffixes fell back on a status or a type, a title column
// ("Title", "LotTitle") says what each record is called before the first
// column after the keys (a code written first); without a title, that first
// text column is still taken.
TEST_F(SqliteReflection, ATitleBeforeTheFirstColumnWhereOnlyAStatusMatched) {
  DataSchema s = reflect({"CREATE TABLE parcel (id INTEGER PRIMARY KEY, ParcelCode TEXT, Title TEXT, Status TEXT)",
                          "CREATE TABLE petition (id INTEGER PRIMARY KEY, ref_code TEXT, petition_title TEXT, "
                          "petition_type TEXT)",
                          "CREATE TABLE voyage (id INTEGER PRIMARY KEY, voyage_code TEXT, port TEXT, status TEXT)"});
  // For the petition the title wins over both the code before it and the type behind it. The
  // voyage has no title, so its code is taken and not its status.
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES),
            (std::vector<std::string>{R"(["Title"])", R"(["petition_title"])", R"(["voyage_code"])"}));
}

// A description written short ("Descr", "desc") says what each record is,
// before a first text column that sorts the records into kinds; a column
// named as its table keeps the title.
TEST_F(SqliteReflection, AShortDescriptionBeforeAColumnOfKinds) {
  DataSchema s = reflect({"CREATE TABLE relic (id INTEGER PRIMARY KEY, Material TEXT, Descr TEXT, Depth INTEGER)",
                          "CREATE TABLE lantern (id INTEGER PRIMARY KEY, lantern TEXT, descr TEXT)",
                          "CREATE TABLE mosaic (id INTEGER PRIMARY KEY, style TEXT, mosaic_desc TEXT)"});
  // The order is lantern, mosaic, relic. The lantern table has a short description too, but its
  // column of the same name wins.
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES),
            (std::vector<std::string>{R"(["lantern"])", R"(["mosaic_desc"])", R"(["Descr"])"}));
}

// A reference no key declares is read from a column named after the table
// it points to, alone or with "id", of the type of that table's one key
// column; a text column named after a table of numbered records, a plural
// column (a count), a table's own key and a declared reference are left as
// they are.
TEST_F(SqliteReflection, UndeclaredReferencesAreReadFromColumnNames) {
  // Key columns are named differently on purpose (uid, depot_id, route_no, id), so a match cannot
  // rest on equal key names: parcels.route leads to routes.route_no. The stops column of routes is
  // the plural case, and notes.carrier is text where the carrier keys are integers.
  DataSchema s = reflect({"CREATE TABLE carriers (uid INTEGER PRIMARY KEY, carrier TEXT)",
                          "CREATE TABLE depots (depot_id INTEGER PRIMARY KEY, town TEXT)",
                          "CREATE TABLE routes (route_no INTEGER PRIMARY KEY, stops INTEGER)",
                          "CREATE TABLE stops (id INTEGER PRIMARY KEY, town TEXT)",
                          "CREATE TABLE parcels (carrier INTEGER, parcel_no INTEGER, depot_id INTEGER, route INTEGER, "
                          "PRIMARY KEY (carrier, parcel_no))",
                          "CREATE TABLE notes (note_id INTEGER PRIMARY KEY, carrier TEXT, "
                          "depot INTEGER REFERENCES depots(depot_id))",
                          "CREATE TABLE carrier (id INTEGER PRIMARY KEY, label TEXT)"});
  std::vector<std::string> links;
  // Each reference also has a "1*" row for the way back; taking only "*1" lists it once. As the
  // whole list is compared, a reference that was wrongly read fails the test just like a missing
  // one.
  for (std::size_t row = 0; row < s.relations.rows(); ++row)
    if (s.relations.at(row, col::CARDINALITY).as_text() == "*1")
      links.push_back(s.relations.at(row, col::SUBJECT_ENTITY_TYPE_NAME).as_text() + "." +
                      texts_of_list(s.relations.at(row, col::SUBJECT_ENTITY_TYPE_COLUMNS)) + " -> " +
                      s.relations.at(row, col::OBJECT_ENTITY_TYPE_NAME).as_text());
  // "parcels.carrier" could name "carriers" or "carrier": no reference read.
  EXPECT_EQ(links, (std::vector<std::string>{"notes.depot -> depots", "parcels.depot_id -> depots",
                                             "parcels.route -> routes"}));
}

TEST_F(SqliteReflection, HostDatabaseHidesTheSystemsTablesAndSecrets) {
  DataSchema s = reflect({"CREATE TABLE pn_nlchat (eid INTEGER PRIMARY KEY, nl_chat_name TEXT)",
                          "CREATE TABLE pn_user (eid INTEGER PRIMARY KEY, login TEXT)",
                          "CREATE TABLE pn_auth_session (token_hash TEXT PRIMARY KEY, user_eid INTEGER)",
                          "CREATE TABLE shop (eid INTEGER PRIMARY KEY, shop_name TEXT, api_token TEXT, owner_id INTEGER REFERENCES pn_user(eid))"},
                         {.host_database = true});
  // The three pn_ tables are gone, and from the shop the api_token column.
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE_NAME), (std::vector<std::string>{"shop"}));
  EXPECT_EQ(texts(s.entity_attributes, col::ENTITY_ATTR_NAME), (std::vector<std::string>{"eid", "shop_name", "owner_id"}));
  // The foreign key to pn_user gives no relation because its target is hidden, yet owner_id itself
  // stays an ordinary column.
  EXPECT_EQ(s.relations.rows(), 0u);
}

// ---------------------------------------------------------------- connector records

hostkit::Record connector(const std::string& alias, const std::string& server_type, const std::string& database) {
  hostkit::Record record(hostkit::host_models().DbConnector);
  record.set("database_alias", alias);
  record.set("database_server_type", server_type);
  record.set("database_name", database);
  return record;
}

// Splits an address into the separate fields of a connector record, so that the loader has to put
// the connection together again itself. Any dialect other than "postgresql" is recorded as
// MariaDB, so it suits only these two servers; a missing port becomes 0 and other missing parts
// become empty text.
hostkit::Record connector_for(const std::string& url_text, const std::string& alias) {
  auto url = hostkit::db::Url::parse(url_text);
  hostkit::Record record = connector(alias, url.dialect() == "postgresql" ? "PostgreSQL" : "MariaDB", url.database.value_or(""));
  record.set("host_name", url.host.value_or(""));
  record.set("database_host_port", url.port.value_or(0));
  record.set("database_user_name", url.username.value_or(""));
  record.set("database_password", url.password.value_or(""));
  return record;
}

TEST(ConnectorReflection, ExternalSqliteConnectorReflectsLiveWithItsOverrides) {
  TempDir dir;
  // The overrides lie under a relative config path, so the working directory has to be the
  // temporary one. The cached configuration is reset after the change, or settings found from an
  // earlier directory could still apply.
  testsupport::ScopedCwd cwd(dir.path());
  zembrota::data_substrate::pn_reset_config_cache();
  const std::string file = (dir.path() / "shop.db").string();
  schematest::run_sql("sqlite:///" + file, {"CREATE TABLE item (id INTEGER PRIMARY KEY, item_name TEXT)"});
  // The file is named after the connector's alias, "shop", which is how the overrides are matched
  // to this database.
  dir.write("config/db_connectors/schema_overrides/shop.json", R"({"entity_types": {"item": {"description": "What we sell"}}})");
  auto record = connector("shop", "SQLite", file);
  SchemaPtr s = schema_loader_data_model_for_answering(record, "es");
  EXPECT_EQ(texts(s->entity_types, col::ENTITY_TYPE_DESC), (std::vector<std::string>{"What we sell"}));
  // Changes the database between two calls with the same record and locale: a kept result would
  // still show one table, a new reflection shows two.
  schematest::run_sql("sqlite:///" + file, {"CREATE TABLE extra (id INTEGER PRIMARY KEY)"});
  EXPECT_EQ(schema_loader_data_model_for_answering(record, "es")->entity_types.rows(), 2u);  // live, not cached
}

TEST(ConnectorReflection, ServerConnectorsThroughTheirRecords) {
  for (Server server : {Server::Postgres, Server::MariaDB}) {
    SCOPED_TRACE(schematest::server_name(server));
    TempDir dir;
    std::string why;
    auto url = schematest::server_url(server, dir.path(), why);
    if (!url) {
      ADD_FAILURE() << schematest::server_name(server) << " is not available: " << why;
      continue;
    }
    const std::string table = schematest::unique_prefix("zr") + "_probe";
    // Dropped first in case the name is already taken, then created with the server's own address
    // and not through the connector.
    schematest::run_sql(*url, {"DROP TABLE IF EXISTS " + table, "CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, probe_name VARCHAR(20))"});
    DataSchema s = schema_loader_data_model_from_db(connector_for(*url, "probe_db"));
    // Counts only the probe table, since the database may hold tables of other tests. A failed
    // expectation does not stop the test, so the table is still dropped below.
    EXPECT_EQ(schematest::rows_where(s.entity_types, col::ENTITY_TYPE_NAME, {table}).rows(), 1u);
    schematest::run_sql(*url, {"DROP TABLE " + table});

    hostkit::Record wrong = connector_for(*url, "probe_db");
    wrong.set("database_password", "not-the-password-42");
    // Capturing begins after the successful reflection, so the lines checked below come from the
    // failed login alone.
    schematest::LogCapture log;
    // The failure must be both logged and passed on to the caller; an empty schema in place of the
    // exception would look like an empty database.
    EXPECT_ANY_THROW(schema_loader_data_model_from_db(wrong));
    EXPECT_TRUE(log.contains("schema_loader_data_model_from_db: failed to introspect database \"probe_db\":"));
    // Drivers may repeat connection details in their error texts, so each captured line is
    // searched for the password and not just the one expected above.
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("not-the-password-42"), std::string::npos) << line;
  }
}

TEST(ConnectorReflection, TheReflectionsConnectionIsClosedWhenItEnds) {
  TempDir dir;
  std::string why;
  auto url = schematest::server_url(Server::Postgres, dir.path(), why);
  SCHEMATEST_REQUIRE_SERVER(url, Server::Postgres, why);
  const std::string tag = schematest::unique_prefix("zsclose");
  auto tagged = hostkit::db::Url::parse(*url);
  // PostgreSQL shows this name in pg_stat_activity for each connection of the engine, which lets
  // the query below count these connections and no others on a shared server.
  tagged.query.emplace_back("application_name", tag);
  // This engine stays alive until the test ends, so a count of 0 shows that reflect_database
  // closed its connections itself and not that the engine's destructor did.
  hostkit::db::Engine engine(tagged);
  for (int i = 0; i < 3; ++i) reflect_database(engine);
  // Uses the address without the tag, so the observing connection does not count itself.
  hostkit::db::Engine observer(hostkit::db::Url::parse(*url));
  auto watch = observer.connect();
  long long open = -1;
  // The server may list a session for a moment after the client has closed it. The loop asks up to
  // 40 times with 50 ms between, about two seconds in all, and stops at the first 0; starting from
  // -1 makes it run at least once.
  for (int attempt = 0; attempt < 40 && open != 0; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    open = schematest::int_cell(watch->execute("SELECT count(*) FROM pg_stat_activity WHERE application_name = :tag",
                                               {{"tag", tag}}).rows.at(0).at(0));
    // PostgreSQL keeps its view of the activity for the length of a transaction. Without ending it
    // here, each further attempt would read the first count again.
    watch->rollback();
  }
  watch->close();
  EXPECT_EQ(open, 0);
}

TEST(ConnectorReflection, HostDatabaseThroughTheLocalConnector) {
  TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "host.db").string();
  schematest::run_sql(url, {"CREATE TABLE pn_nlanswer (eid INTEGER PRIMARY KEY)", "CREATE TABLE sale (eid INTEGER PRIMARY KEY, secret_note TEXT)"});
  // The local connector's record below has no server type and no database name, so the database it
  // leads to must be set here first.
  hostkit::db::configure_host_database(url);
  hostkit::Record local = connector(LOCAL_APP_DB_ALIAS, "", "");
  SchemaPtr first = schema_loader_data_model_for_answering(local, std::nullopt);
  EXPECT_EQ(texts(first->entity_types, col::ENTITY_TYPE_NAME), (std::vector<std::string>{"sale"}));
  // In the host's database a column such as secret_note is left out, even in a table that is
  // shown.
  EXPECT_EQ(texts(first->entity_attributes, col::ENTITY_ATTR_NAME), (std::vector<std::string>{"eid"}));
  // Compares addresses, not contents. As "first" still holds the schema, the same address can only
  // mean the same object, unlike the external connector above, which reflects again on each call.
  EXPECT_EQ(schema_loader_data_model_for_answering(local, "en").get(), first.get());  // cached, "en" = none
  // A record with an alias of its own that reaches the same file by type and path, so that hiding
  // depends on the database reached and not on the alias.
  hostkit::Record lookalike = connector("Local_App_DB", "SQLite", (dir.path() / "host.db").string());
  // Another connector on the same file reaches the host's database: it hides what the host hides.
  SchemaPtr through_file = schema_loader_data_model_for_answering(lookalike, std::nullopt);
  EXPECT_EQ(texts(through_file->entity_types, col::ENTITY_TYPE_NAME), (std::vector<std::string>{"sale"}));
  EXPECT_EQ(texts(through_file->entity_attributes, col::ENTITY_ATTR_NAME), (std::vector<std::string>{"eid"}));
}

}  // namespace
