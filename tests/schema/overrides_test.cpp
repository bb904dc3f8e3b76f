// Connector schema overrides: where the file lives, how a bad file is
// reported, the override-or-add merge (one table of cases), and a malformed
// file that leaves the reflected schema in force.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "hostkit/db.h"
#include "modules/nlp/base/schema_loader/overrides.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "schema_test_support.h"
#include "support/test_support.h"

using namespace zembrota::schema_loader;
using json = nlohmann::ordered_json;
using schematest::texts;
using testsupport::ScopedCwd;
using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

// A working directory with its own pn_config.ini and overrides folder.
class OverridesFiles : public ::testing::Test {
 protected:
  // The members below are built before SetUp runs, so the environment variable and working
  // directory already point into this test's directory. Clearing the cached configuration here
  // makes the first read come from there, not from values an earlier test left behind.
  void SetUp() override { zembrota::data_substrate::pn_reset_config_cache(); }
  // TearDown runs before the members are destroyed. Without this reset, a folder set by this test
  // would stay cached after its directory is gone and reach the next test.
  void TearDown() override { zembrota::data_substrate::pn_reset_config_cache(); }
  // Writes the ini file in the current directory and then drops the cache, since a path asked for
  // earlier in the same test may already have read the old setting. The folder text goes in as
  // given, so "   " produces a blank value.
  void set_folder(const std::string& folder) {
    dir.write("work/pn_config.ini", "[nlp]\nconnector_schema_overrides_dir = " + folder + "\n");
    zembrota::data_substrate::pn_reset_config_cache();
  }
  // The folder expected when a test writes no pn_config.ini: a default below the working
  // directory. It is only computed here; tests that need it on disk create it, or write a file
  // into it.
  std::filesystem::path folder() const { return dir.path() / "work/config/db_connectors/schema_overrides"; }

  // Must stay the first member: home and cwd take their paths from it when they are initialised.
  // Destruction runs in reverse, so both of them end before the directory they point into.
  TempDir dir;
  ScopedEnv home{"ZEMBROTA_HOME", (dir.path() / "pkg").string()};
  // The comma operator creates "work" first and then yields its path, because a directory has to
  // exist before the process can change into it.
  ScopedCwd cwd{(std::filesystem::create_directories(dir.path() / "work"), dir.path() / "work")};
};

TEST_F(OverridesFiles, PathRules) {
  // No file is written in this test, so a path is returned whether or not the file exists.
  EXPECT_EQ(connector_schema_overrides_path("sales"), folder() / "sales.json");
  EXPECT_EQ(connector_schema_overrides_path(std::nullopt), std::nullopt);
  EXPECT_EQ(connector_schema_overrides_path(""), std::nullopt);
  // Joined to the folder as it stands, this alias would lead to work/config/escape.json, two
  // levels above the overrides folder. The alias is refused, not cut down to its last part.
  EXPECT_EQ(connector_schema_overrides_path("../../escape"), std::nullopt);
  // With the path operator "/", an absolute right side replaces the left one, so this alias would
  // drop the folder altogether.
  EXPECT_EQ(connector_schema_overrides_path("/etc/passwd"), std::nullopt);
  set_folder((dir.path() / "abs").string());
  EXPECT_EQ(connector_schema_overrides_path("sales"), dir.path() / "abs/sales.json");
  // A blank folder turns overrides off: there is no path, and loading gives nothing, as it does
  // for a connector without a file.
  set_folder("   ");
  EXPECT_EQ(connector_schema_overrides_path("sales"), std::nullopt);
  EXPECT_EQ(load_connector_schema_overrides("sales"), std::nullopt);
}

// Links are resolved before the folder check: a link in the folder that
// points outside it (to a file or through a linked folder) is no overrides
// file, a link to a file of the folder is followed.
TEST_F(OverridesFiles, LinksAreResolvedBeforeTheFolderCheck) {
  std::filesystem::create_directories(folder());
  // The outside file is valid JSON in the overrides format, so a nullopt below comes from the
  // folder check and not from a parse failure.
  const auto outside = dir.write("outside/secret.json", R"({"entity_types": {"x": {"description": "outside"}}})");
  std::filesystem::create_symlink(outside, folder() / "leak.json");
  std::filesystem::create_directory_symlink(outside.parent_path(), folder() / "elsewhere");
  // The first alias is itself a link to the file. The second holds a slash and passes through the
  // linked folder to outside/secret.json, so its last part is an ordinary file and only the full
  // resolution shows where it lies.
  for (const char* alias : {"leak", "elsewhere/secret"}) {
    EXPECT_EQ(connector_schema_overrides_path(alias), std::nullopt) << alias;
    EXPECT_EQ(load_connector_schema_overrides(alias), std::nullopt) << alias;
  }
  dir.write("work/config/db_connectors/schema_overrides/sales.json", R"({"entity_types": {}})");
  std::filesystem::create_symlink(folder() / "sales.json", folder() / "shop.json");
  // The path returned is the link's target: "shop" gives sales.json, not shop.json.
  EXPECT_EQ(connector_schema_overrides_path("shop"), folder() / "sales.json");
}

TEST_F(OverridesFiles, UnreadableFilesAreLoggedWithPathAndAlias) {
  // A directory that bears the name of an overrides file counts as no file, the same as the absent
  // one below.
  std::filesystem::create_directories(folder() / "folder.json");
  EXPECT_EQ(load_connector_schema_overrides("folder"), std::nullopt);
  EXPECT_EQ(load_connector_schema_overrides("absent"), std::nullopt);
  for (const auto& [alias, text] : std::vector<std::pair<std::string, std::string>>{
           {"empty", ""}, {"bad", "{\"entity_types\": "}, {"latin1", "{\"a\": \"\xe9\"}"}}) {
    // Three ways to fail: an empty file is no JSON document, the second text breaks off after a
    // colon, and in the third the byte E9 followed by a quote is not valid UTF-8.
    dir.write("work/config/db_connectors/schema_overrides/" + alias + ".json", text);
    // A new capture for each file, so that the count of one line below belongs to this alias
    // alone.
    schematest::LogCapture log;
    EXPECT_EQ(load_connector_schema_overrides(alias), std::nullopt) << alias;
    // An ASSERT, because the next check reads the first line and must not run on an empty list.
    ASSERT_EQ(log.lines().size(), 1u) << alias;
    // The match stops at the colon after the alias; the reason that follows it is left open.
    EXPECT_NE(log.lines()[0].find("load_connector_schema_overrides: failed to load/parse \"" +
                                  (folder() / (alias + ".json")).string() + "\" for connector \"" + alias + "\":"),
              std::string::npos)
        << log.lines()[0];
  }
  // Loading checks only that the text parses. A list is returned as it is, and it is the merge
  // that refuses a top level that is no object.
  dir.write("work/config/db_connectors/schema_overrides/list.json", "[1, 2]");
  EXPECT_EQ(load_connector_schema_overrides("list"), json::parse("[1, 2]"));
}

// ---------------------------------------------------------------- the merge

// customer(id, customer_name) and order(id, customer_id -> customer), reflected.
DataSchema small_schema() {
  // Lives until the function returns, so the database file is there while the engine reads it. The
  // engine is declared later and therefore destroyed first.
  TempDir dir;
  auto url = "sqlite:///" + (dir.path() / "small.db").string();
  hostkit::db::Engine engine(hostkit::db::Url::parse(url));
  auto c = engine.connect();
  c->execute("CREATE TABLE customer (id INTEGER PRIMARY KEY, customer_name VARCHAR(40))");
  c->execute("CREATE TABLE \"order\" (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customer(id))");
  // The tables must be committed before the connection closes, or the reflection below would not
  // find them.
  c->commit();
  c->close();
  // The cases rely on the row order this gives: customer is entity type 0 and order is 1. The one
  // foreign key yields two relation rows, order to customer first and the reverse second.
  return reflect_database(engine);
}

// One row of the merge table. The summary is searched for as part of the log line, so a case may
// name just the section it is about.
struct MergeCase {
  const char* what;
  const char* overrides;
  const char* summary;  // counts of the summary line; nullptr: no summary line
  // Gets the reflected schema and the merged one, so a case can compare whole tables or look at
  // single cells.
  std::function<void(const DataSchema& before, const DataSchema& after)> check;
};

TEST(MergeOverrides, OverrideOrAddCases) {
  const DataSchema base = small_schema();
  const MergeCase cases[] = {
      {"an empty document changes nothing", "{}", nullptr,
       [](const DataSchema& b, const DataSchema& a) { EXPECT_TRUE(b.entity_types == a.entity_types); }},
      {"only unknown members", R"({"notes": "x"})",
       "entity_types: 0 merged / 0 added; entity_attributes: 0 merged / 0 added; relations: 0 merged / 0 added",
       [](const DataSchema& b, const DataSchema& a) { EXPECT_TRUE(b.relations == a.relations); }},
      {"an entry with no members still counts as merged", R"({"entity_types": {"customer": {}}})",
       "entity_types: 1 merged / 0 added",
       [](const DataSchema& b, const DataSchema& a) { EXPECT_TRUE(b.entity_types == a.entity_types); }},
      {"description and title of an existing table",
       R"({"entity_types": {"customer": {"description": "Buyers", "main_attribute_names": ["customer_name", "id"]}}})",
       "entity_types: 1 merged / 0 added",
       [](const DataSchema&, const DataSchema& a) {
         // A description fills both the plain and the locale column, and the row of order, which
         // the document does not name, keeps its empty texts.
         EXPECT_EQ(texts(a.entity_types, col::ENTITY_TYPE_DESC), (std::vector<std::string>{"Buyers", ""}));
         EXPECT_EQ(texts(a.entity_types, col::ENTITY_TYPE_DESC_LOCALE), (std::vector<std::string>{"Buyers", ""}));
         EXPECT_EQ(a.entity_types.at(0, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES).as_text(), R"(["customer_name", "id"])");
       }},
      {"three new entity types take -1, -2, -3; a name in other case is new",
       R"({"entity_types": {"a": {}, "b": {"description": "B"}, "Customer": {"main_attribute_names": ["x"]}}})",
       "entity_types: 0 merged / 3 added",
       [](const DataSchema&, const DataSchema& a) {
         // Reflected types keep 0 and 1, and added ones count down from -1 in document order.
         // "Customer" does not match "customer", so it becomes the third new row, -3.
         EXPECT_EQ(texts(a.entity_types, col::ENTITY_TYPE), (std::vector<std::string>{"0", "1", "-1", "-2", "-3"}));
         // A type added without main attributes gets "[]", the same text the reflected order row
         // has, not an empty cell.
         EXPECT_EQ(texts(a.entity_types, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES),
                   (std::vector<std::string>{R"(["customer_name"])", "[]", "[]", "[]", R"(["x"])"}));
         EXPECT_EQ(texts(a.entity_types, col::ENTITY_TYPE_DESC), (std::vector<std::string>{"", "", "", "B", ""}));
         // Row labels run on from the reflected ones: two rows and three added make five, so the
         // last label is 4.
         EXPECT_EQ(a.entity_types.index().back(), zembrota::Value(4));
       }},
      {"an empty description overwrites",
       R"({"entity_attributes": {"customer": {"customer_name": {"description": "", "valid_values": ["Ann", "Bob"]}}}})",
       "entity_attributes: 1 merged / 0 added",
       [](const DataSchema&, const DataSchema& a) {
         auto row = schematest::rows_where(a.entity_attributes, col::ENTITY_ATTR_NAME, {"customer_name"});
         EXPECT_EQ(row.at(0, col::ENTITY_ATTR_DESC).as_text(), "");
         EXPECT_EQ(row.at(0, col::ENTITY_ATTR_VALID_VALUES).as_text(), R"(["Ann", "Bob"])");
       }},
      {"attributes added with the same cell shapes as reflected ones",
       R"({"entity_attributes": {"customer": {"tier": {"valid_values": ["Gold", "Señor"]}},
                                 "ghost": {"level": {"description": "Not in the database"}}}})",
       "entity_attributes: 0 merged / 2 added",
       [](const DataSchema&, const DataSchema& a) {
         auto tier = schematest::rows_where(a.entity_attributes, col::ENTITY_ATTR_NAME, {"tier"});
         EXPECT_EQ(tier.at(0, col::ENTITY_ATTR_VALID_VALUES).as_text(), R"(["Gold", "Se\u00f1or"])");
         // The new attribute is tied to its table by the type id, 0 for customer.
         EXPECT_EQ(tier.at(0, col::ATTR_TYPE_ENTITY_TYPE), zembrota::Value(0));
         EXPECT_EQ(tier.at(0, col::CARDINALITY).as_text(), "1");
         for (const char* list : {col::FORMULA, col::CONST, col::CONSTRAINT_VALUE})
           EXPECT_EQ(tier.at(0, list).as_text(), R"([""])");
         EXPECT_EQ(tier.at(0, col::ENTITY_ATTR_IS_PK), zembrota::Value(false));
         auto level = schematest::rows_where(a.entity_attributes, col::ENTITY_ATTR_NAME, {"level"});
         // "ghost" is no known entity type, so the attribute is added with a null type id; as the
         // last check shows, no entity type is created for it.
         EXPECT_TRUE(level.at(0, col::ATTR_TYPE_ENTITY_TYPE).is_null());
         // Without valid values the cell is an empty text, unlike the "[]" of an entity type
         // without main attributes.
         EXPECT_EQ(level.at(0, col::ENTITY_ATTR_VALID_VALUES).as_text(), "");
         EXPECT_EQ(level.at(0, col::ENTITY_ATTR_NAME_LOCALE).as_text(), "level");
         EXPECT_EQ(schematest::rows_where(a.entity_types, col::ENTITY_TYPE_NAME, {"ghost"}).rows(), 0u);
       }},
      {"an existing relation row is corrected, direction counts",
       R"({"relations": [{"subject_entity_type": "order", "relation_name": "customer", "object_entity_type": "customer",
                          "cardinality": "+1", "composite": "object"}]})",
       "relations: 1 merged / 0 added",
       [](const DataSchema&, const DataSchema& a) {
         // Only the row from order to customer changes. The opposite row keeps "1*", as subject
         // and object are part of what identifies a relation.
         EXPECT_EQ(texts(a.relations, col::CARDINALITY), (std::vector<std::string>{"+1", "1*"}));
         EXPECT_EQ(texts(a.relations, col::COMPOSITE), (std::vector<std::string>{"object", ""}));
       }},
      {"two entries for one new relation: the first adds, the second updates",
       R"({"relations": [{"subject_entity_type": "order", "relation_name": "placed_by", "object_entity_type": "customer"},
                         {"subject_entity_type": "order", "relation_name": "placed_by", "object_entity_type": "customer",
                          "subject_columns": ["customer_id"], "object_columns": ["id"], "cardinality": "*1"}]})",
       "relations: 1 merged / 1 added",
       [](const DataSchema&, const DataSchema& a) {
         // Two reflected rows and one added. The second entry finds the row the first has just
         // added, hence 1 merged and 1 added, and its columns and cardinality replace the
         // defaults.
         ASSERT_EQ(a.relations.rows(), 3u);
         EXPECT_EQ(a.relations.at(2, col::SUBJECT_ENTITY_TYPE_COLUMNS).as_text(), R"(["customer_id"])");
         EXPECT_EQ(a.relations.at(2, col::CARDINALITY).as_text(), "*1");
         EXPECT_EQ(a.relations.at(2, col::ENTITY_RELATION_DB_NAME).as_text(), "placed_by");
       }},
      {"names that are not texts are taken in their text form, a null names nothing",
       R"({"entity_types": {"customer": {"main_attribute_names": [1, null, "customer_name", true]}},
           "relations": [{"subject_entity_type": "order", "relation_name": 5, "object_entity_type": "customer",
                          "subject_columns": [7], "cardinality": 1, "composite": null}]})",
       "relations: 0 merged / 1 added",
       [](const DataSchema&, const DataSchema& a) {
         // Of [1, null, "customer_name", true] the null is dropped and the others become texts,
         // true with a capital letter: "1", "customer_name", "True".
         EXPECT_EQ(a.entity_types.at(0, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES).as_text(), R"(["1", "customer_name", "True"])");
         ASSERT_EQ(a.relations.rows(), 3u);
         EXPECT_EQ(a.relations.at(2, col::ENTITY_RELATION_NAME).as_text(), "5");
         EXPECT_EQ(a.relations.at(2, col::SUBJECT_ENTITY_TYPE_COLUMNS).as_text(), R"(["7"])");
         EXPECT_EQ(a.relations.at(2, col::CARDINALITY).as_text(), "1");
         EXPECT_EQ(a.relations.at(2, col::COMPOSITE).as_text(), "");
       }},
      {"a relation added without details", R"({"relations": [{"subject_entity_type": "x", "relation_name": "r", "object_entity_type": "y"}]})",
       "relations: 0 merged / 1 added",
       [](const DataSchema&, const DataSchema& a) {
         // The defaults of a relation given by its three names alone. Neither "x" nor "y" is a
         // table here, and the row is added all the same.
         EXPECT_EQ(a.relations.at(2, col::CARDINALITY).as_text(), "**");
         EXPECT_EQ(a.relations.at(2, col::OBJECT_ENTITY_TYPE_COLUMNS).as_text(), "[]");
         EXPECT_EQ(a.relations.at(2, col::COMPOSITE).as_text(), "");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Opened for each case, so the summary line counted below can only come from this merge.
    schematest::LogCapture log;
    DataSchema after = merge_connector_schema_overrides(base, json::parse(c.overrides), "sales");
    if (c.summary) {
      EXPECT_EQ(log.count("merge_connector_schema_overrides: connector \"sales\" -- entity_types: "), 1u);
      EXPECT_TRUE(log.contains(c.summary)) << (log.lines().empty() ? "" : log.lines().back());
    } else {
      // An empty document logs nothing, whereas one with only unknown members still logs a summary
      // of zeros.
      EXPECT_TRUE(log.lines().empty());
    }
    c.check(base, after);
    // Every row keeps one shape per column.
    for (std::size_t r = 0; r < after.entity_types.rows(); ++r)
      EXPECT_TRUE(after.entity_types.at(r, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES).as_text().starts_with("["));
  }
}

TEST(MergeOverrides, MalformedDocumentsAreRefusedBeforeAnythingChanges) {
  const DataSchema base = small_schema();
  const std::pair<const char*, const char*> cases[] = {
      {"[1]", "the top level must be a JSON object"},
      {R"({"entity_types": ["customer"]})", "\"entity_types\" must be an object"},
      {R"({"entity_types": {"customer": "Buyers"}})", "\"entity_types\".\"customer\" must be an object"},
      {R"({"entity_types": {"customer": {"main_attribute_names": "customer_name"}}})",
       "\"main_attribute_names\" must be a list of names, not 'customer_name'"},
      {R"({"entity_types": {"customer": {"description": 5}}})", "\"description\" must be a text, not 5"},
      {R"({"relations": [{"subject_entity_type": "a", "relation_name": "", "object_entity_type": "b"}]})",
       "\"relations\"[0]: \"relation_name\" is missing or empty"},
      {R"({"entity_attributes": {"customer": null}})", "\"entity_attributes\".\"customer\" must be an object"},
      {R"({"entity_attributes": {"customer": {"x": {"valid_values": "Open"}}}})", "\"valid_values\" must be a list"},
      {R"({"relations": {"a": 1}})", "\"relations\" must be a list"},
      {R"({"entity_types": {"customer": {"description": "ok"}}, "relations": [{"relation_name": "r", "object_entity_type": "customer"}]})",
       "\"relations\"[0]: \"subject_entity_type\" is missing or empty"},
  };
  for (const auto& [document, problem] : cases) {
    // A fresh copy for each document, compared with the base after the error.
    DataSchema tables = base;
    try {
      merge_connector_schema_overrides(tables, json::parse(document), "sales");
      // Reached only when the merge did not throw. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << "no error for " << document;
    } catch (const OverridesFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(problem), std::string::npos) << e.what();
    }
    // The last document matters most here: its entity type entry is valid and stands before the
    // faulty relation, so a merge that wrote while it checked would already have changed the
    // description.
    EXPECT_TRUE(tables.entity_types == base.entity_types) << document;
  }
}

TEST_F(OverridesFiles, MalformedFileLeavesTheReflectedSchemaInForce) {
  const DataSchema reflected = small_schema();
  dir.write("work/config/db_connectors/schema_overrides/sales.json",
            R"({"entity_types": {"customer": {"description": "Buyers"}}, "relations": [{"subject_entity_type": ""}]})");
  schematest::LogCapture log;
  // The file parses and its description is valid, but the relation has an empty subject. The file
  // is refused as a whole: the error is logged instead of thrown, and "Buyers" is not applied
  // either.
  DataSchema result = apply_connector_overrides(reflected, "sales", std::nullopt);
  EXPECT_TRUE(result.entity_types == reflected.entity_types);
  EXPECT_TRUE(result.relations == reflected.relations);
  EXPECT_TRUE(log.contains("the schema overrides file \"" + (folder() / "sales.json").string() +
                           "\" of connector \"sales\" is not applied: \"relations\"[0]: \"subject_entity_type\" is missing or empty"));
  // The same entity type entry without the faulty relation now takes effect, which shows that the
  // relation was what held it back and that the file is read again on the next call.
  dir.write("work/config/db_connectors/schema_overrides/sales.json", R"({"entity_types": {"customer": {"description": "Buyers"}}})");
  EXPECT_EQ(apply_connector_overrides(reflected, "sales", std::nullopt).entity_types.at(0, col::ENTITY_TYPE_DESC).as_text(),
            "Buyers");
}

}  // namespace
