// The database connector routes over a host of their own (console_fixture.h)
// and connectors to small SQLite files made here: the enrichment file's
// shape messages, merge, scaffold and guarded write; the tables, models and
// file routes; the AI proposal against a scripted provider; the record routes
// that keep the password encrypted.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "endpoints/console_fixture.h"
#include "hostkit/db.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/nl_endpoints/schema_overrides_file.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "support/log_capture.h"
#include "support/scripted_llm_server.h"

namespace {

using consoletest::Json;
namespace fs = std::filesystem;
namespace ne = zembrota::nl_endpoints;

// ---------------------------------------------------------------- the file's shape

TEST(EnrichmentShape, TheFirstViolationInExactWords) {
  // An empty message means the document is accepted. At the top level an empty or null section of
  // the wrong kind passes as if absent, such as [] for entity_types or 0 for entity_attributes,
  // while [1] is refused; one level down, [] in place of an object is refused. Names are quoted in
  // Python's manner: 'orders', but "it's" in double quotes because it holds an apostrophe. A
  // relation_name of 5 passes and "" does not.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({})", ""},
      {R"({"entity_types": [], "relations": {}, "entity_attributes": 0})", ""},
      {R"({"relations": null})", ""},
      {R"([])", "overrides must be a JSON object"},
      {R"({"relations": [], "notes": 1, "extra": 2})", "Unknown top-level key(s): extra, notes"},
      {R"({"entity_types": [1]})", "entity_types must be an object keyed by entity type name"},
      {R"({"entity_types": {"orders": 3}})", "entity_types.'orders' must be an object"},
      {R"({"entity_types": {"it's": 3}})", "entity_types.\"it's\" must be an object"},
      {R"({"entity_types": {"o": {"description": null}}})", "entity_types.o.description must be a string"},
      {R"({"entity_types": {"o": {"main_attribute_names": "name"}}})", "entity_types.o.main_attribute_names must be a list"},
      {R"({"entity_types": {"o": {"main_attribute_names": [1, null]}}})", ""},
      {R"({"entity_attributes": {"o": []}})", "entity_attributes.'o' must be an object"},
      {R"({"entity_attributes": {"o": {"a": 1}}})", "entity_attributes.o.'a' must be an object"},
      {R"({"entity_attributes": {"o": {"a": {"description": 2}}}})", "entity_attributes.o.a.description must be a string"},
      {R"({"entity_attributes": {"o": {"a": {"valid_values": {}}}}})", "entity_attributes.o.a.valid_values must be a list"},
      {R"({"relations": {"a": 1}})", "relations must be a list"},
      {R"({"relations": [1]})", "relations[0] must be an object"},
      {R"({"relations": [{"subject_entity_type": "o", "relation_name": "", "object_entity_type": "c"}]})",
       "relations[0].relation_name is required"},
      {R"({"relations": [{"subject_entity_type": "o", "relation_name": 5, "object_entity_type": "c"}]})", ""},
      {R"({"relations": [{"subject_entity_type": "o", "relation_name": "r", "object_entity_type": "c", "subject_columns": null}]})",
       "relations[0].subject_columns must be a list"},
      {R"({"entity_types": {"o": 1}, "relations": [{"relation_name": "r"}]})", "entity_types.'o' must be an object"},
  };
  // Just one problem is reported per document. Unknown keys are listed sorted, so "notes" before
  // "extra" in the input becomes "extra, notes"; in the last case the entity_types fault hides the
  // incomplete relation behind it.
  for (const auto& [document, message] : cases) {
    const auto problem = ne::_validate_schema_overrides_shape(Json::parse(document));
    EXPECT_EQ(problem.value_or(""), message) << document;
  }
}

// Entity types are matched by name, attributes by type and name, and relations by subject,
// relation name and object together. Within a match the patch replaces just the keys it holds, so
// the customer keeps its main_attribute_names while its description changes.
TEST(EnrichmentMerge, OverrideOrAddAtThreeLevels) {
  // The two placed_by relations differ in cardinality alone, so a patch naming that triple matches
  // both; this settles which of them receives the change.
  const Json base = Json::parse(R"({
    "entity_types": {"customer": {"description": "old", "main_attribute_names": ["name"]}},
    "entity_attributes": {"customer": {"name": {"description": "n", "valid_values": ["a"]}}},
    "relations": [{"subject_entity_type": "a", "relation_name": "r", "object_entity_type": "b", "cardinality": "*1"},
                  {"subject_entity_type": "o", "relation_name": "placed_by", "object_entity_type": "customer", "cardinality": "*1"},
                  {"subject_entity_type": "o", "relation_name": "placed_by", "object_entity_type": "customer", "cardinality": "11"}]})");
  const Json before = base;
  const Json patch = Json::parse(R"({
    "entity_types": {"customer": {"description": "new"}, "order": {"description": "orders"}},
    "entity_attributes": {"customer": {"name": {"valid_values": ["b"]}, "city": {"description": "c"}}},
    "relations": [{"subject_entity_type": "o", "relation_name": "placed_by", "object_entity_type": "customer", "composite": "x"},
                  {"subject_entity_type": "p", "relation_name": "q", "object_entity_type": "s"},
                  {"subject_entity_type": "p", "relation_name": "q", "object_entity_type": "s", "cardinality": "**"}]})");
  const Json merged = ne::_merge_schema_overrides_json(base, patch);
  EXPECT_EQ(merged["entity_types"].dump(),
            R"({"customer":{"description":"new","main_attribute_names":["name"]},"order":{"description":"orders"}})");
  EXPECT_EQ(merged["entity_attributes"].dump(),
            R"({"customer":{"name":{"description":"n","valid_values":["b"]},"city":{"description":"c"}}})");
  // Three relations in the base and three in the patch give four: placed_by updates an existing
  // one, the first p-q-s is appended, and the second p-q-s then matches the one just appended and
  // adds its cardinality to it.
  ASSERT_EQ(merged["relations"].size(), 4u);
  EXPECT_EQ(merged["relations"][1].dump(),
            R"({"subject_entity_type":"o","relation_name":"placed_by","object_entity_type":"customer","cardinality":"*1","composite":"x"})");
  EXPECT_EQ(merged["relations"][2]["cardinality"], "11");  // only the first match is updated
  EXPECT_EQ(merged["relations"][3].dump(),
            R"({"subject_entity_type":"p","relation_name":"q","object_entity_type":"s","cardinality":"**"})");
  // The merge must build a new document and leave its input alone, since the caller may still need
  // the unmerged one.
  EXPECT_EQ(base, before);

  // All three sections appear in the result even when neither input has them, so later code can
  // index them without a check.
  const Json onto_empty = ne::_merge_schema_overrides_json(Json::object(), Json::parse(R"({"entity_types": {"x": {}}})"));
  EXPECT_EQ(onto_empty.dump(), R"({"entity_types":{"x":{}},"entity_attributes":{},"relations":[]})");
}

TEST(EnrichmentScaffold, RepeatsWhatTheTablesHold) {
  namespace sl = zembrota::schema_loader;
  sl::DataSchema schema;
  // Main attributes come in two notations. A JSON list is read as such; other text is split at
  // commas with spaces kept, so "name, city" gives "name" and " city", and ",," gives an empty
  // list because empty pieces are dropped. A null description becomes an empty text.
  schema.entity_types = zembrota::Frame::from_records(Json::parse(R"([
    {"ENTITY_TYPE_NAME": "customer", "ENTITY_TYPE_DESC": "People", "ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES": "name, city"},
    {"ENTITY_TYPE_NAME": "order", "ENTITY_TYPE_DESC": null, "ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES": ",,"},
    {"ENTITY_TYPE_NAME": "item", "ENTITY_TYPE_DESC": "", "ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES": "[\"title\"]"}])"));
  // The customer's tier occurs twice and the later row replaces the earlier one whole: the
  // description is "later" and the values a and b are gone. Unlike main attributes, valid values
  // that are not JSON give an empty list. The ghost type has no entity type row, yet its attribute
  // is kept.
  schema.entity_attributes = zembrota::Frame::from_records(Json::parse(R"([
    {"ENTITY_TYPE_NAME": "customer", "ENTITY_ATTR_NAME": "tier", "ENTITY_ATTR_DESC": "", "ENTITY_ATTR_VALID_VALUES": "[\"a\", \"b\"]"},
    {"ENTITY_TYPE_NAME": "ghost", "ENTITY_ATTR_NAME": "x", "ENTITY_ATTR_DESC": "d", "ENTITY_ATTR_VALID_VALUES": "not json"},
    {"ENTITY_TYPE_NAME": "customer", "ENTITY_ATTR_NAME": "tier", "ENTITY_ATTR_DESC": "later", "ENTITY_ATTR_VALID_VALUES": ""}])"));
  // The second relation has no name and is left out. Kept, it would make a scaffold that the shape
  // check refuses with "relation_name is required".
  schema.relations = zembrota::Frame::from_records(Json::parse(R"([
    {"SUBJECT_ENTITY_TYPE_NAME": "order", "ENTITY_RELATION_NAME": "placed_by", "OBJECT_ENTITY_TYPE_NAME": "customer",
     "SUBJECT_ENTITY_TYPE_COLUMNS": "[\"customer_id\"]", "OBJECT_ENTITY_TYPE_COLUMNS": "[\"id\"]", "CARDINALITY": "*1", "COMPOSITE": ""},
    {"SUBJECT_ENTITY_TYPE_NAME": "order", "ENTITY_RELATION_NAME": "", "OBJECT_ENTITY_TYPE_NAME": "customer",
     "SUBJECT_ENTITY_TYPE_COLUMNS": "[]", "OBJECT_ENTITY_TYPE_COLUMNS": "[]", "CARDINALITY": "*1", "COMPOSITE": ""}])"));
  const Json scaffold = ne::_build_schema_overrides_scaffold_from_introspection(schema);
  EXPECT_EQ(scaffold["entity_types"].dump(),
            R"({"customer":{"description":"People","main_attribute_names":["name"," city"]},)"
            R"("order":{"description":"","main_attribute_names":[]},"item":{"description":"","main_attribute_names":["title"]}})");
  EXPECT_EQ(scaffold["entity_attributes"].dump(),
            R"({"customer":{"tier":{"description":"later","valid_values":[]}},"ghost":{"x":{"description":"d","valid_values":[]}}})");
  EXPECT_EQ(scaffold["relations"].dump(),
            R"([{"subject_entity_type":"order","subject_columns":["customer_id"],"relation_name":"placed_by",)"
            R"("object_entity_type":"customer","object_columns":["id"],"cardinality":"*1","composite":""}])");
  // A schema without any rows still yields the three sections, empty but present.
  EXPECT_EQ(ne::_build_schema_overrides_scaffold_from_introspection({}).dump(),
            R"({"entity_types":{},"entity_attributes":{},"relations":[]})");
}

// ---------------------------------------------------------------- routes

class ConnectorRoutes : public consoletest::Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check the code
    // below would go on working with a fixture that was never completed.
    if (IsSkipped()) return;
    shop_ = root_.path() / "shop.db";
    // The foreign key from crate to widget is the source of the relation that the scaffold tests
    // look for, and label is the column expected as the widget's main attribute.
    run_sql(shop_, {"CREATE TABLE widget (id INTEGER PRIMARY KEY, label TEXT NOT NULL, colour TEXT)",
                    "CREATE TABLE crate (id INTEGER PRIMARY KEY, widget_id INTEGER REFERENCES widget(id), qty INTEGER)",
                    "INSERT INTO widget (label, colour) VALUES ('a', 'red'), ('b', 'blue')"});
    // The alias decides the name of the enrichment file, so this connector's file is shop.json.
    shop_id_ = add_connector({{"database_alias", "shop"}, {"database_server_type", "sqlite"},
                              {"database_name", shop_.string()}});
  }

  static void run_sql(const fs::path& file, const std::vector<std::string>& statements) {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + file.string())).connect();
    for (const auto& s : statements) c->execute(s);
    // Needed before the close, so that the inserted rows are there when the routes open the file.
    c->commit();
    c->close();
  }

  long long add_connector(const std::vector<std::pair<std::string, hostkit::Value>>& fields) {
    zembrota::data_substrate::DbConnector c(hostkit::host_models().DbConnector);
    for (const auto& [k, v] : fields) c.set(k, v);
    // Stores through the connector code and not with plain SQL, so test connectors are saved by
    // the same function as the program's own; the result is the new eid.
    return zembrota::data_substrate::pn_store_db_connector(c);
  }

  fs::path overrides_dir() const { return work() / "config" / "db_connectors" / "schema_overrides"; }
  // Every stored connector row, each column in its text form.
  static std::string connector_rows() {
    // Writing null as "<null>" keeps it apart from an empty text: a row holding "" and null
    // becomes "|<null>|". A change from one to the other would otherwise go unnoticed.
    std::string out;
    for (const auto& connector : zembrota::data_substrate::pn_get_db_connectors(nullptr)) {
      for (const auto& value : connector.values()) out += (value.is_null() ? "<null>" : zembrota::compat::py_str(value)) + "|";
      out += "\n";
    }
    return out;
  }
  std::string path_of(long long id) const { return "/api/dbconnector/" + std::to_string(id); }

  fs::path shop_;
  long long shop_id_ = 0;
  // Being a member, it is in place before SetUp runs and stores the first connector.
  testsupport::ScopedEnv key_{"ZEMBROTA_ENCRYPTION_KEY", "a key for the connector tests"};
};

TEST_F(ConnectorRoutes, TablesAreSearchedSortedAndPagedAndModelsServed) {
  Json all = call("GET", path_of(shop_id_) + "/tables");
  EXPECT_EQ(all.dump(), R"({"total":2,"tables":[{"name":"crate","label":"Crate"},{"name":"widget","label":"Widget"}]})");
  // The query decodes to " WID ". It finds widget because it is trimmed and compared without
  // regard to case.
  EXPECT_EQ(call("GET", path_of(shop_id_) + "/tables?q=%20WID%20")["tables"].size(), 1u);
  // A query of spaces alone counts as no query, so the full list comes back and not an empty one.
  EXPECT_EQ(call("GET", path_of(shop_id_) + "/tables?q=%20%20").dump(), all.dump());
  // The total stays 2 although the page holds one table: it counts the matches before paging,
  // which a pager needs to work out the number of pages.
  const Json page2 = call("GET", path_of(shop_id_) + "/tables?page=2&page_size=1");
  EXPECT_EQ(page2.dump(), R"({"total":2,"tables":[{"name":"widget","label":"Widget"}]})");
  // A page past the end is an empty list and not an error.
  EXPECT_EQ(call("GET", path_of(shop_id_) + "/tables?page=9")["tables"].size(), 0u);
  const Json models = call("GET", path_of(shop_id_) + "/models")["models"];
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0]["name"], "crate");
  EXPECT_FALSE(models[0]["fields"].empty());
}

TEST_F(ConnectorRoutes, UnknownConnectorsAndUnreadableDatabases) {
  // The connector's row exists but its database cannot be reached at port 1. That separates the
  // two failures checked below: 404 when the connector is unknown, 502 when its database fails.
  const long long gone = add_connector({{"database_alias", "gone"}, {"database_server_type", "postgres"},
                                        {"host_name", "127.0.0.1"}, {"database_host_port", 1},
                                        {"database_name", "x"}});
  // Created before the requests, since it has to be listening when the failures are logged.
  testsupport::LogCapture log;
  for (const char* route : {"/tables", "/models"}) {
    auto r = raw("GET", path_of(999) + route);
    EXPECT_EQ(r.status, 404);
    EXPECT_NE(r.body.find("DbConnector not found"), std::string::npos);
    r = raw("GET", path_of(gone) + route);
    EXPECT_EQ(r.status, 502) << r.body;
    EXPECT_NE(r.body.find("Could not read the connector's database schema"), std::string::npos);
  }
  EXPECT_TRUE(log.contains("list_dbconnector_tables: could not introspect connector " + std::to_string(gone)));
  const auto r = raw("POST", path_of(gone) + "/schema-overrides/scaffold", "{}");
  EXPECT_EQ(r.status, 502);
  // The schema is needed before anything can be written, so a failed read must not leave an empty
  // or partial file.
  EXPECT_FALSE(fs::exists(overrides_dir() / "gone.json"));
}

TEST_F(ConnectorRoutes, FileInformationResolvesTheKey) {
  // Three ways to find the file's key: an empty alias falls back to the database name; an alias
  // with a slash gives no key at all, although that connector has a database name; with neither
  // there is nothing to use.
  const long long by_name = add_connector({{"database_alias", ""}, {"database_name", "by_name"}});
  const long long slashed = add_connector({{"database_alias", "a/b"}, {"database_name", "x"}});
  const long long nothing = add_connector({{"database_alias", ""}});
  EXPECT_EQ(call("GET", path_of(by_name) + "/schema-overrides").dump(),
            Json({{"exists", false}, {"path", (overrides_dir() / "by_name.json").string()}}).dump());
  // The path is null and not a cleaned-up name, so a slash in an alias can never lead to a file in
  // another directory.
  EXPECT_EQ(call("GET", path_of(slashed) + "/schema-overrides").dump(), R"({"exists":false,"path":null})");
  EXPECT_EQ(call("GET", path_of(nothing) + "/schema-overrides").dump(), R"({"exists":false,"path":null})");
  // Reading the file's information without a key is answered normally, but the two routes that
  // write must refuse.
  for (const auto& [method, route, body] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"POST", "/schema-overrides/scaffold", "{}"}, {"PUT", "/schema-overrides", R"({"overrides": {}})"}}) {
    const auto r = raw(method, path_of(slashed) + route, body);
    EXPECT_EQ(r.status, 400);
    EXPECT_NE(r.body.find("This connector has no alias/name to key the overrides file by"), std::string::npos);
  }
  // Checks the directory itself, so neither the lookups nor the refused writes may create it in
  // passing.
  EXPECT_FALSE(fs::exists(overrides_dir()));
}

TEST_F(ConnectorRoutes, ScaffoldThenConfirmedOverwritesWithBackups) {
  const std::string base = path_of(shop_id_) + "/schema-overrides";
  const fs::path file = overrides_dir() / "shop.json";
  // No confirmation is needed while there is no file to lose. In the reply, "exists" tells of the
  // state before the write, which is why it is false beside a true "created".
  Json written = call("POST", base + "/scaffold");
  EXPECT_EQ(written.dump(), Json({{"created", true}, {"exists", false}, {"backed_up", false}, {"path", file.string()},
                                  {"backup_path", nullptr}}).dump());
  const std::string scaffold = testsupport::read_file(file);
  const Json document = Json::parse(scaffold);
  EXPECT_EQ(document["entity_types"]["widget"].dump(), R"({"description":"","main_attribute_names":["label"]})")
      << scaffold;
  EXPECT_EQ(document["entity_attributes"]["widget"]["colour"].dump(), R"({"description":"","valid_values":[]})");
  ASSERT_FALSE(document["relations"].empty());
  EXPECT_EQ(document["relations"][0]["subject_entity_type"], "crate");
  // The first 22 characters are the opening brace with its line break and the first key indented
  // by two spaces. With the next two checks this fixes the layout: indented JSON ending in exactly
  // one line break.
  EXPECT_EQ(scaffold.substr(0, 22), "{\n  \"entity_types\": {\n");
  EXPECT_EQ(scaffold.back(), '\n');
  EXPECT_NE(scaffold[scaffold.size() - 2], '\n');

  // Exists, not confirmed: nothing happens.
  for (const char* body : {"", "{}", R"({"confirm": false})", R"({"confirm": ""})"}) {
    // A missing body, a missing member, false and an empty text all count as unconfirmed, while
    // the text "yes" used further down counts as confirmed.
    const Json again = call("POST", base + "/scaffold", body);
    EXPECT_EQ(again["created"], false);
    EXPECT_EQ(again["exists"], true);
    EXPECT_EQ(testsupport::read_file(file), scaffold);
  }
  // Two confirmed saves within one second: two backups, the second "-2".
  const std::string save = R"({"overrides": {"entity_types": {"widget": {"description": "Zahnräder"}}}, "confirm": "yes"})";
  const Json first = call("PUT", base, save);
  const Json second = call("PUT", base, save);
  EXPECT_EQ(first["backed_up"], true);
  // The backup must equal the replaced file byte for byte, not just hold the same JSON.
  EXPECT_EQ(testsupport::read_file(first["backup_path"].get<std::string>()), scaffold);
  const std::string b1 = first["backup_path"], b2 = second["backup_path"];
  // The backup's name is the file's path, the five characters of ".bak." and a stamp of fourteen
  // characters.
  EXPECT_EQ(b1.size(), file.string().size() + 5 + 14);
  // If the clock moves to the next second between the two saves, the stamps differ and no suffix
  // is needed, so the suffix is checked just when the stamps agree. The names must differ in both
  // cases.
  if (b2.substr(0, b1.size()) == b1) {
    EXPECT_EQ(b2, b1 + "-2");  // the same second
  }
  EXPECT_NE(b1, b2);
  // The umlaut must be written as itself and not as an escape, which keeps the file readable for
  // people who edit it by hand.
  EXPECT_EQ(testsupport::read_file(file),
            "{\n  \"entity_types\": {\n    \"widget\": {\n      \"description\": \"Zahnräder\"\n    }\n  }\n}\n");
  // The loader merges it into the next reflection: the scaffold shows it.
  call("POST", base + "/scaffold", R"({"confirm": true})");
  // The table holds no such description, so the text can only have come from the file being
  // overwritten. The schema must therefore be read before the new file takes its place.
  EXPECT_EQ(Json::parse(testsupport::read_file(file))["entity_types"]["widget"]["description"], "Zahnräder");
  // A leftover here would mean that a write did not clean up its temporary file.
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(ConnectorRoutes, BadInputChangesNoFile) {
  const std::string base = path_of(shop_id_) + "/schema-overrides";
  // Creates the file that the refused requests must not touch. No confirmation is sent because
  // none exists yet.
  call("PUT", base, R"({"overrides": {"entity_types": {"widget": {"description": "kept"}}}})");
  const std::string before = tree(overrides_dir());
  const std::string rows_before = connector_rows();
  struct Case {
    std::string method, path, body;
    int status;
    std::string detail;
  };
  const std::string long_name(1001, 'n');
  // An empty detail matches any body, for cases where the status is enough. The prompt is checked
  // before the connector is looked up, so connector 999 without a prompt gives 400 and not 404. An
  // empty body is refused for a save, though the scaffold route accepts one. The last case is no
  // refusal: a very long search text is simply answered.
  const std::vector<Case> cases = {
      {"PUT", base, R"({"overrides": [], "confirm": true})", 400, "overrides is required and must be an object"},
      {"PUT", base, R"({"confirm": true})", 400, "overrides is required and must be an object"},
      {"PUT", base, R"({"overrides": {"notes": 1}, "confirm": true})", 400, "Unknown top-level key(s): notes"},
      {"PUT", base, R"({"overrides": {"entity_types": {"w": {"main_attribute_names": "label"}}}, "confirm": true})", 400,
       "entity_types.w.main_attribute_names must be a list"},
      {"PUT", base, R"({"overrides": {"relations": [{"subject_entity_type": "w", "relation_name": "", "object_entity_type": "x"}]}, "confirm": true})",
       400, "relations[0].relation_name is required"},
      {"PUT", base, "{not json", 422, ""},
      {"PUT", base, "", 422, ""},
      {"PUT", path_of(999) + "/schema-overrides", R"({"overrides": {}})", 404, "DbConnector not found"},
      {"PUT", "/api/dbconnector/abc/schema-overrides", R"({"overrides": {}})", 422, ""},
      {"POST", base + "/scaffold", "[1]", 422, ""},
      {"POST", base + "/ai-assist", R"({"prompt": "   "})", 400, "prompt is required"},
      {"POST", base + "/ai-assist", R"({"prompt": 5})", 422, "prompt"},
      {"POST", base + "/ai-assist", R"({"prompt": ")" + std::string(4001, 'p') + "\"}", 422, "prompt"},
      {"POST", path_of(999) + "/schema-overrides/ai-assist", R"({})", 400, "prompt is required"},
      {"GET", path_of(shop_id_) + "/tables?page=0", "", 422, ""},
      {"GET", path_of(shop_id_) + "/tables?page_size=201", "", 422, ""},
      {"GET", path_of(shop_id_) + "/tables?q=" + long_name, "", 200, ""},
  };
  for (const auto& c : cases) {
    const auto r = raw(c.method, c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path.substr(0, 80) << " " << c.body.substr(0, 80) << ": " << r.body;
    EXPECT_NE(r.body.find(c.detail), std::string::npos) << r.body;
    // The long search is the one case that succeeds, so it carries no "detail" member.
    if (c.status != 200) {
      EXPECT_NE(r.body.find("\"detail\""), std::string::npos) << r.body;
    }
  }
  // Compared once after all the cases; a difference means that one of them wrote something,
  // without saying which.
  EXPECT_EQ(tree(overrides_dir()), before);
  EXPECT_EQ(connector_rows(), rows_before);
}

// What the shape check accepts is saved, and the next reflection reads it:
// names that are not texts in their text form.
TEST_F(ConnectorRoutes, NamesThatAreNotTextsAreSavedAndRead) {
  const std::string base = path_of(shop_id_) + "/schema-overrides";
  // Holds the three oddities the shape check lets through: a number and a null among the main
  // attributes, a number as relation name and a number as cardinality.
  const std::string document =
      R"({"entity_types": {"widget": {"main_attribute_names": [1, null, "label"]}},
          "relations": [{"subject_entity_type": "widget", "relation_name": 5, "object_entity_type": "crate",
                         "cardinality": 1}]})";
  // The document is joined in as text, so the numbers reach the route just as they are written
  // here.
  const auto saved = raw("PUT", base, R"({"confirm": true, "overrides": )" + document + "}");
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(Json::parse(saved.body)["created"], true);
  // The file keeps the numbers and the null as sent; turning them into text is the work of
  // reading, not of saving.
  EXPECT_EQ(Json::parse(testsupport::read_file(overrides_dir() / "shop.json")), Json::parse(document));
  // The scaffold is built from the reflection the file was merged into.
  call("POST", base + "/scaffold", R"({"confirm": true})");
  const Json merged = Json::parse(testsupport::read_file(overrides_dir() / "shop.json"));
  // On reading, 1 becomes "1" and the null is dropped, so three entries become two.
  EXPECT_EQ(merged["entity_types"]["widget"]["main_attribute_names"], Json::parse(R"(["1", "label"])"));
  // The foreign key adds a relation of its own, so the saved one is searched for by name and not
  // by position. Without this flag the loop would also pass if the relation were missing.
  bool found = false;
  for (const auto& relation : merged["relations"])
    if (relation["relation_name"] == "5") {
      found = true;
      EXPECT_EQ(relation["cardinality"], "1");
    }
  EXPECT_TRUE(found) << merged["relations"].dump();
}

TEST_F(ConnectorRoutes, ParallelConfirmedSavesLeaveOneFileAndABackupEach) {
  const std::string base = path_of(shop_id_) + "/schema-overrides";
  // Makes sure that a file exists before the race starts. Otherwise the first writer would have
  // nothing to back up, and six writers would leave five backups.
  call("PUT", base, R"({"overrides": {}})");
  constexpr int kWriters = 6;
  std::vector<std::thread> writers;
  // Sized in advance, so each thread writes to an element of its own and no lock is needed; the
  // values are read after all threads are joined.
  std::vector<int> statuses(kWriters);
  for (int i = 0; i < kWriters; ++i)
    writers.emplace_back([&, i] {
      // The number i is captured by value because the loop goes on changing it while the threads
      // run.
      statuses[i] = raw("PUT", base,
                        R"({"confirm": true, "overrides": {"entity_types": {"w": {"description": "writer )" +
                            std::to_string(i) + R"("}}}})").status;
    });
  for (auto& t : writers) t.join();
  for (int s : statuses) EXPECT_EQ(s, 200);
  const Json now = Json::parse(testsupport::read_file(overrides_dir() / "shop.json"));
  // Which writer comes last is left open. The file must parse as a whole and hold one writer's
  // text, which rules out a mixture of two saves.
  EXPECT_EQ(now["entity_types"]["w"]["description"].get<std::string>().rfind("writer ", 0), 0u);
  int backups = 0;
  for (const auto& e : fs::directory_iterator(overrides_dir()))
    if (e.path().filename().string().rfind("shop.json.bak.", 0) == 0) ++backups;
  // Six backups mean that no save reused another's backup name, even when several fell within the
  // same second.
  EXPECT_EQ(backups, kWriters);
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(ConnectorRoutes, LlmStatusAnswersForAnyConnectorSegment) {
  // Neither a segment that is no number nor an unknown eid is refused, because the answer is about
  // the configured model and not about a connector.
  for (const char* id : {"abc", "999"}) {
    const Json status = call("GET", "/api/dbconnector/" + std::string(id) + "/schema-overrides/llm-status");
    EXPECT_TRUE(status.contains("llm_available"));
  }
}

// ---------------------------------------------------------------- the AI proposal

class ConnectorAiAssist : public ConnectorRoutes {
 protected:
  void SetUp() override {
    ConnectorRoutes::SetUp();
    if (IsSkipped()) return;
    fs::create_directories(work() / "config");
    // Points the configured model at the scripted provider, so no request leaves the machine.
    root_.write("work/config/pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\n"
                                             "deepseek_base_url = " + provider_.base_url() + "/v1\n");
    zembrota::data_substrate::pn_reset_config_cache();
    // Both resets follow the writing of the file: the first makes the new configuration be read,
    // the second drops any client built from an earlier one.
    zembrota::action_executor::reset_llm_client_cache();
  }
  void TearDown() override {
    // A client that stayed cached would still point at this test's provider, which is gone once
    // the fixture is destroyed.
    zembrota::action_executor::reset_llm_client_cache();
    ConnectorRoutes::TearDown();
  }
  // Scripts the provider's next reply as a call of the named tool. Its arguments travel as JSON
  // text inside the JSON reply, hence the dump.
  void answer(const Json& arguments, int status = 200) {
    provider_.script("/v1/chat/completions",
                     {{status, testsupport::openai_reply("", {{"_SchemaOverridesAIResponse", arguments.dump()}})}});
  }
  std::string assist(const std::string& prompt, int expected) {
    const auto r = raw("POST", path_of(shop_id_) + "/schema-overrides/ai-assist", Json({{"prompt", prompt}}).dump());
    EXPECT_EQ(r.status, expected) << r.body;
    return r.body;
  }
  testsupport::ScriptedLlmServer provider_;
  testsupport::ScopedEnv llm_key_{"DEEPSEEK_API_KEY", "sk-connector-test"};
};

TEST_F(ConnectorAiAssist, ProposalRepairedValidatedMergedAndNeverWritten) {
  // This saved description serves twice: it must show up in the merged preview, and it must be
  // quoted to the model as the present content.
  call("PUT", path_of(shop_id_) + "/schema-overrides", R"({"overrides": {"entity_types": {"widget": {"description": "w"}}}})");
  const std::string before = tree(overrides_dir());
  // The model's names are deliberately a little off, "crates" for crate and "Widget" for widget,
  // and the null description stands for a member it had nothing to say about.
  answer({{"assistant_message", "Linked crates."},
          {"entity_attributes", {{"widget", {{"colour", {{"valid_values", {"red", "blue"}}, {"description", nullptr}}}}}}},
          {"relations", {{{"subject_entity_type", "crates"}, {"relation_name", "holds"},
                          {"object_entity_type", "Widget"}, {"subject_columns", {"widget_id"}}}}}});
  const Json reply = Json::parse(assist("  crates hold widgets  ", 200));
  EXPECT_EQ(reply["assistant_message"], "Linked crates.");
  EXPECT_EQ(reply["proposed"]["relations"][0]["subject_entity_type"], "crate");
  EXPECT_EQ(reply["proposed"]["relations"][0]["object_entity_type"], "widget");
  // The null description must be dropped and not passed on, since the shape check refuses a
  // description that is not a string.
  EXPECT_EQ(reply["proposed"]["entity_attributes"]["widget"]["colour"].dump(), R"({"valid_values":["red","blue"]})");
  // The proposal does not mention this description, so it can only come from the saved file: the
  // preview is the merge of both, while "proposed" is the model's part alone.
  EXPECT_EQ(reply["merged_preview"]["entity_types"]["widget"]["description"], "w");
  const auto sent = Json::parse(provider_.requests("/v1/chat/completions").back().body);
  const std::string system = sent["messages"][0]["content"];
  EXPECT_EQ(system.rfind("\n    You are assisting an admin user", 0), 0u);
  // The model is told the actual tables and columns, both in alphabetical order, so the prompt
  // does not depend on the order in which the database lists them.
  EXPECT_NE(system.find("\n    - crate: columns [id, qty, widget_id]\n- widget: columns [colour, id, label]\n"),
            std::string::npos) << system;
  EXPECT_NE(system.find(R"(CONTENT (may be empty): {"entity_types": {"widget": {"description": "w"}}})"),
            std::string::npos);
  // The prompt was sent with spaces around it and must arrive trimmed.
  EXPECT_EQ(sent["messages"][1]["content"], "crates hold widgets");
  // The proposal is a preview; writing it takes a separate save.
  EXPECT_EQ(tree(overrides_dir()), before);

  // A relation without its name: the shape check refuses it.
  answer({{"assistant_message", "x"},
          {"relations", {{{"subject_entity_type", "crate"}, {"relation_name", ""}, {"object_entity_type", "widget"}}}}});
  // An empty relation name is still a text, so the reply fits the expected records and fails at
  // the shape check with 400. The replies below have a number where a text belongs, do not fit the
  // records at all, and give 502.
  EXPECT_NE(assist("p", 400).find("AI assistant returned an invalid enrichment shape: relations[0].relation_name is required"),
            std::string::npos);
  // An answer that does not fit the records, and a provider error: 502.
  answer({{"assistant_message", 3}});
  EXPECT_NE(assist("p", 502).find("AI assist failed: "), std::string::npos);
  answer({{"assistant_message", "x"}, {"relations", {{{"subject_entity_type", 4}, {"relation_name", "r"},
                                                       {"object_entity_type", "widget"}}}}});
  assist("p", 502);
  provider_.script("/v1/chat/completions", {{500, R"({"error": "down"})"}});
  assist("p", 502);
  EXPECT_EQ(tree(overrides_dir()), before);
}

TEST_F(ConnectorAiAssist, NoLlmAnswers503BeforeAnyReflection) {
  // Removes the key that the fixture set, for the length of this test. The client cache is reset
  // afterwards so that no client built with that key is used.
  testsupport::ScopedEnv no_key("DEEPSEEK_API_KEY", std::nullopt);
  zembrota::action_executor::reset_llm_client_cache();
  EXPECT_NE(assist("describe widgets", 503).find("No LLM is configured"), std::string::npos);
  // The provider must not have been called at all, not just have failed.
  EXPECT_TRUE(provider_.requests().empty());
}

// ---------------------------------------------------------------- the record routes

TEST_F(ConnectorRoutes, RecordRoutesKeepThePasswordEncryptedAndNeverShowIt) {
  // Must be mounted before the first request of this test, which creates a record through it.
  server_.mount("/api", ne::connector_record_router());
  // Full of characters that have a meaning in a URL, so a password pasted into one without
  // encoding would not come back whole.
  const std::string secret = "p@ss:w/rd?&x";
  const auto created = raw("POST", "/api/pn_dbconnector",
                           Json({{"database_alias", "sales"}, {"database_server_type", "postgres"},
                                 {"database_password", secret}}).dump());
  ASSERT_EQ(created.status, 200) << created.body;
  const long long eid = Json::parse(created.body)["eid"];
  EXPECT_EQ(Json::parse(created.body)["database_password"], "********");
  // Reads the table's own rows, past any decryption, so it shows what someone with access to the
  // database would see.
  const auto stored = [&] {
    return tables_->rows({"pn_dbconnector"});
  };
  EXPECT_EQ(stored().find(secret), std::string::npos);
  EXPECT_NE(stored().find("enc:v2:"), std::string::npos);
  // Loads the connector afresh on each call, so it gives the password as it is stored at that
  // moment and not a remembered one.
  auto decrypted = [&] {
    return zembrota::data_substrate::pn_obtain_db_connector_by_eid(hostkit::Value(eid)).first->get("database_password");
  };
  EXPECT_EQ(decrypted(), hostkit::Value(secret));
  // Sending the mask back, or no password, keeps it; a new one replaces it.
  for (const char* body : {R"({"database_password": "********", "database_alias": "sales2"})",
                                  R"({"database_name": "s"})"}) {
    // The first body sends back the mask that a form would show. Stored as it is, it would replace
    // the real password with eight asterisks. This body also renames the connector to sales2,
    // which the listing below expects.
    const auto r = raw("PATCH", "/api/pn_dbconnector/" + std::to_string(eid), body);
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(decrypted(), hostkit::Value(secret));
  }
  call("PUT", "/api/pn_dbconnector/" + std::to_string(eid), R"({"database_password": "other"})");
  EXPECT_EQ(decrypted(), hostkit::Value("other"));
  // Both the list and the single record are read, and neither may show the password in clear or in
  // its encrypted form.
  for (const std::string& path : std::vector<std::string>{"/api/pn_dbconnector", "/api/pn_dbconnector/" + std::to_string(eid)}) {
    const auto r = raw("GET", path);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.find("other"), std::string::npos);
    EXPECT_EQ(r.body.find("enc:v"), std::string::npos);
  }
  EXPECT_EQ(raw("GET", "/api/pn_dbconnector", "", "ana").status, 403);
  EXPECT_EQ(raw("GET", "/api/pn_dbconnector", "", "").status, 401);
  // Any signed-in user lists every connector's name and kind for the scope picker.
  const Json options = Json::parse(raw("GET", "/api/nlchat/scope-options/db-connectors?q=SAL", "", "ana").body);
  // "SAL" matches sales2 regardless of case and leaves out the fixture's shop connector, hence a
  // total of one.
  EXPECT_EQ(options["total"], 1);
  // Compares the whole entry, so a further field in it, such as a host or user name, would fail
  // the test.
  EXPECT_EQ(options["items"][0].dump(),
            Json({{"eid", eid}, {"database_alias", "sales2"}, {"database_server_type", "postgres"}}).dump());
  EXPECT_EQ(raw("GET", "/api/nlchat/scope-options/db-connectors", "", "").status, 401);
}

// ---------------------------------------------------------------- the connection test

// A TCP listener on 127.0.0.1 that accepts connections into its backlog and
// never says a word: a server that hangs.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system for a free one; getsockname
    // then reads which port was given.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The three calls run in order and stop at the first failure, which leaves the port at -1.
    // Nothing ever calls accept: the system completes the connection from the backlog, so a client
    // connects and then waits for bytes that do not come.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      port_ = -1;
    else
      port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = -1;
};

// A port nothing listens on (bound, then given up).
int closed_port() {
  // The port is read into the return value before the listener is destroyed, so the caller gets
  // the number of a port that has just been closed.
  SilentListener l;
  return l.port();
}

class ConnectionTest : public ConnectorRoutes {
 protected:
  // A connection that fails is still answered with 200 and tells of the failure in its "status"
  // member; another code, such as 404, means that the test could not be run. The replies are
  // collected so that a later check can search all of them for a password.
  Json test(long long id, int status = 200) {
    const auto r = raw("POST", path_of(id) + "/test-connection");
    EXPECT_EQ(r.status, status) << r.body;
    responses_ += r.body;
    return Json::parse(r.body);
  }
  // The password is passed apart from the URL so that a wrong one can be tried against a real
  // server. An empty database name means the URL's own, and a URL without a port gives 0.
  long long server_connector(const hostkit::db::Url& url, const std::string& type, const std::string& password,
                             std::optional<int> port = std::nullopt, const std::string& database = "") {
    return add_connector({{"database_alias", "t"}, {"database_server_type", type},
                          {"host_name", url.host.value_or("127.0.0.1")},
                          {"database_host_port", port ? *port : url.port.value_or(0)},
                          {"database_name", database.empty() ? url.database.value_or("") : database},
                          {"database_user_name", url.username.value_or("")}, {"database_password", password}});
  }
  std::string responses_;
};

TEST_F(ConnectionTest, SqliteAndTheFieldsThatCannotConnect) {
  testsupport::LogCapture log;
  Json ok = test(shop_id_);
  EXPECT_EQ(ok["status"], "success");
  EXPECT_EQ(ok["dialect"], "sqlite");
  // A success carries a version and no error type; the failures below carry an error type and no
  // version.
  EXPECT_TRUE(ok.contains("server_version"));
  EXPECT_FALSE(ok.contains("error_type"));
  EXPECT_TRUE(ok["duration_ms"].is_number());
  // The logged URL shows the mask even for SQLite, where there are no credentials to hide.
  EXPECT_TRUE(log.contains("  Connection URL: sqlite://*****@"));

  // Opening a missing SQLite file would normally create it. A connection test must report the
  // failure and leave nothing behind, which is checked after the loop.
  const fs::path missing = root_.path() / "missing.db";
  const fs::path not_a_database = root_.path() / "notes.txt";
  root_.write("notes.txt", "These are meeting notes, not a database.\n");
  const fs::path random_bytes = root_.path() / "blob.db";
  // One byte value repeated, so the file has the size of a small database but not the header of
  // one.
  root_.write("blob.db", std::string(4096, '\x5a'));
  const std::string notes_before = testsupport::read_file(not_a_database);
  struct Case {
    std::vector<std::pair<std::string, hostkit::Value>> fields;
    std::string error_type;
  };
  // A missing file and a refused port are OperationalError, a file with the wrong content is
  // DatabaseError, and an unknown server type is NoSuchModuleError. The type is not trimmed, so "
  // postgres" with a leading space is unknown too.
  const std::vector<Case> cases = {
      {{{"database_server_type", "sqlite"}, {"database_name", missing.string()}}, "OperationalError"},
      // A field holding URL syntax stays a plain name.
      {{{"database_server_type", "sqlite"}, {"database_name", missing.string() + "?mode=rwc"}}, "OperationalError"},
      // A readable file that is not a database opens read-only all the same.
      {{{"database_server_type", "sqlite"}, {"database_name", not_a_database.string()}}, "DatabaseError"},
      {{{"database_server_type", "sqlite"}, {"database_name", random_bytes.string()}}, "DatabaseError"},
      {{{"database_server_type", "teradata"}, {"database_name", "x"}}, "NoSuchModuleError"},
      {{{"database_server_type", " postgres"}, {"database_name", "x"}}, "NoSuchModuleError"},
      {{{"database_server_type", "Oracle"}, {"database_name", "x"}}, "NoSuchModuleError"},
      {{{"database_server_type", "postgres"}, {"host_name", "127.0.0.1"}, {"database_host_port", closed_port()},
        {"database_name", "x"}}, "OperationalError"},
      {{{"database_server_type", "mysql"}, {"host_name", "127.0.0.1"}, {"database_host_port", closed_port()},
        {"database_name", "x"}}, "OperationalError"},
  };
  for (const auto& c : cases) {
    // A copy, because the cases are constant and each connector still needs an alias.
    auto fields = c.fields;
    fields.emplace_back("database_alias", "case");
    const Json r = test(add_connector(fields));
    EXPECT_EQ(r["status"], "error") << r.dump();
    EXPECT_EQ(r["error_type"], c.error_type) << r.dump();
    EXPECT_FALSE(r.contains("server_version"));
  }
  EXPECT_FALSE(fs::exists(missing));
  // Had the "?mode=rwc" been cut off or obeyed, one of these two files would now exist.
  EXPECT_FALSE(fs::exists(missing.string() + "?mode=rwc"));
  EXPECT_EQ(testsupport::read_file(not_a_database), notes_before);
  // Without a server type the connector is treated as postgres. The reply gives both names, the
  // type as "postgres" and the dialect as "postgresql".
  const Json empty_type = test(add_connector({{"database_alias", "e"}, {"database_host_port", closed_port()}}));
  EXPECT_EQ(empty_type["server_type"], "postgres");
  EXPECT_EQ(empty_type["dialect"], "postgresql");
  const auto r = raw("POST", path_of(999) + "/test-connection");
  EXPECT_EQ(r.status, 404);
  EXPECT_TRUE(log.contains("test_db_connector_connection: DbConnector id=999 not found"));
}

TEST_F(ConnectionTest, ServersAnswerWithTheirVersionAndWrongPasswordsStaySecret) {
  conntest::AbsentServers absent;
  int tested = 0;
  // The mixed case of "MariaDB" is intended: the type must be recognised in this spelling as well.
  for (const auto& [server, type] : {std::pair{conntest::Server::Postgres, "postgres"},
                                     std::pair{conntest::Server::MariaDB, "MariaDB"}}) {
    const auto db = conntest::test_database(server, root_);
    if (!db.url) {
      // A missing server is noted and passed over, so the other one is still tested; the test is
      // skipped at the end just when neither was there.
      absent.add(server, db);
      continue;
    }
    ++tested;
    SCOPED_TRACE(type);
    const auto url = hostkit::db::Url::parse(*db.url);
    testsupport::LogCapture log;
    const Json ok = test(server_connector(url, type, url.password.value_or("")));
    EXPECT_EQ(ok["status"], "success") << ok.dump();
    ASSERT_TRUE(ok["server_version"].is_string()) << ok.dump();
    EXPECT_FALSE(ok["server_version"].get<std::string>().empty());

    // Besides URL characters it holds "%41", which would turn into "A" if the password were
    // decoded once too often.
    const std::string secret = "N0t:the/p@ss?word&x=%41";
    const Json wrong = test(server_connector(url, type, secret));
    EXPECT_EQ(wrong["status"], "error");
    EXPECT_EQ(wrong["error_type"], "OperationalError");
    // A database name holding driver options is only a name.
    const Json smuggled = test(server_connector(url, type, url.password.value_or(""), std::nullopt,
                                                url.database.value_or("") + "?sslmode=require&connect_timeout=0"));
    // No database has this long name, so the attempt must fail. A success would mean that the part
    // after the question mark had been taken as options.
    EXPECT_EQ(smuggled["status"], "error") << smuggled.dump();
    EXPECT_EQ(responses_.find(secret), std::string::npos);
    EXPECT_EQ(log.text().find(secret), std::string::npos);
    // The encoded form is searched for as well: inside a URL the "p@ss" of the password would
    // appear as "p%40ss" and escape the search above.
    EXPECT_EQ(log.text().find("p%40ss"), std::string::npos);
    // An empty password must be left out, because an empty text is found in any string and the
    // checks would fail.
    if (url.password && !url.password->empty()) {
      EXPECT_EQ(responses_.find(*url.password), std::string::npos);
      EXPECT_EQ(log.text().find(*url.password), std::string::npos);
    }
  }
  if (!tested) GTEST_SKIP() << "*** no database server: " << absent.text << " (run scripts/test-services start) ***";
}

TEST_F(ConnectionTest, ASilentServerIsEndedByTheTimeOut) {
  root_.write("work/config/pn_config.ini", "[nlp]\nconnection_test_timeout_seconds = 2\n");
  // The configuration may already have been read, so the new limit of two seconds takes effect
  // only after this reset.
  zembrota::data_substrate::pn_reset_config_cache();
  SilentListener silent;
  // Without a listening port the connection would fail at once, and the test would pass without
  // ever meeting a silent server.
  ASSERT_GT(silent.port(), 0);
  for (const char* type : {"postgres", "mariadb"}) {
    SCOPED_TRACE(type);
    const long long id = add_connector({{"database_alias", "silent"}, {"database_server_type", type},
                                        {"host_name", "127.0.0.1"}, {"database_host_port", silent.port()},
                                        {"database_name", "x"}, {"database_user_name", "u"}});
    // A steady clock, so that a change of the system time cannot distort the measurement.
    const auto started = std::chrono::steady_clock::now();
    const Json r = test(id);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(r["status"], "error") << r.dump();
    // Allows half a second beyond the configured two for setting up and ending the attempt. A
    // driver that kept to a longer limit of its own would fail here.
    EXPECT_LT(took, std::chrono::milliseconds(2500)) << r.dump();
  }
}

}  // namespace
