#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"

using namespace zembrota::data_substrate;
using hostkit::ColumnDef;
using hostkit::ColumnKind;
using hostkit::Model;

namespace {

ColumnDef column(std::string name, std::string type_name, bool pk = false) {
  ColumnDef c;
  c.name = std::move(name);
  c.type_name = std::move(type_name);
  c.primary_key = pk;
  c.kind = pk ? ColumnKind::Integer : ColumnKind::Text;
  return c;
}

const Model& model(std::string name, std::vector<ColumnDef> columns, std::vector<std::string> bases = {},
                   std::string table = "") {
  Model m;
  m.class_name = std::move(name);
  m.table_name = table.empty() ? m.class_name : table;
  m.columns = std::move(columns);
  m.bases = std::move(bases);
  return hostkit::register_model(std::move(m));
}

// Models shared by the tests of this file, registered once.
struct Fixture {
  Fixture() {
    hostkit::host_models();
    model("LkHorse", {column("eid", "Integer", true), column("horse_name", "VARCHAR"), column("born", "Date"),
                      column("notes", "TEXT"), column("seen", "DateTime")});
    // The class tree: LkA and LkB under SQLModel, LkA1 under LkA, LkB1 under LkB.
    model("LkA", {column("eid", "Integer", true)});
    model("LkB", {column("eid", "Integer", true)});
    model("LkA1", {column("eid", "Integer", true)}, {"LkA"}, "shared_name");
    model("LkB1", {column("eid", "Integer", true)}, {"LkB"}, "shared_name");
    model("Shadow", {column("eid", "Integer", true)}, {}, "shadow_top");
    model("SHADOW_deep", {column("eid", "Integer", true)}, {"LkA1"}, "shadow");
    Model data_only;
    data_only.class_name = "LkDataOnly";
    hostkit::register_model(data_only);
  }
};
const Fixture& fixture() {
  static Fixture f;
  return f;
}

}  // namespace

TEST(ModelLookup, FindsByClassOrTableNameIgnoringCase) {
  fixture();
  for (const char* name : {"nlanswer", "NLANSWER", "pn_nlanswer", "NLAnswer"}) {
    const Model* m = pn_obtain_model_by_name(name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_EQ(m->class_name, "NLAnswer");
  }
  EXPECT_EQ(pn_obtain_model_by_name(" nlanswer"), nullptr) << "no trimming";
  EXPECT_EQ(pn_obtain_model_by_name("nlansw"), nullptr) << "no partial match";
  ASSERT_NE(pn_obtain_model_by_name("lkdataonly"), nullptr) << "data-only models count";
}

TEST(ModelLookup, WalkOffersDirectSubclassesFirstThenTheNewestSubtree) {
  fixture();
  // LkA1 and LkB1 share a table name; the walk reaches LkB1 (newest subtree) first.
  EXPECT_EQ(pn_obtain_model_by_name("shared_name")->class_name, "LkB1");
  // A direct subclass of SQLModel wins over a deeper class with the same lower-cased name.
  EXPECT_EQ(pn_obtain_model_by_name("shadow")->class_name, "Shadow");
}

TEST(ModelLookup, AModelRegisteredOrReplacedLaterIsFound) {
  fixture();
  // Looked up before it exists, then registered: found. Replaced with another
  // table name: found by the new name only.
  EXPECT_EQ(pn_obtain_model_by_name("lk_late_table"), nullptr);
  EXPECT_EQ(pn_obtain_model_by_name("LkLate"), nullptr);
  model("LkLate", {column("eid", "Integer", true)}, {}, "lk_late_table");
  ASSERT_NE(pn_obtain_model_by_name("lk_late_table"), nullptr);
  EXPECT_EQ(pn_obtain_model_by_name("LKLATE")->table_name, "lk_late_table");
  model("LkLate", {column("eid", "Integer", true)}, {}, "lk_later_table");
  EXPECT_EQ(pn_obtain_model_by_name("lk_late_table"), nullptr);
  ASSERT_NE(pn_obtain_model_by_name("lk_later_table"), nullptr);
  EXPECT_EQ(pn_obtain_model_by_name("lklate")->table_name, "lk_later_table");
}

TEST(ModelLookup, ColumnLookupAndValueFormatting) {
  fixture();
  std::vector<std::string> logged;
  hostkit::set_log_sink([&](int, const std::string& line, std::string_view) { logged.push_back(line); });
  auto [col, db_name] = pn_obtain_model_attribute_by_name("lkhorse", "HORSE_NAME");
  ASSERT_NE(col, nullptr);
  EXPECT_EQ(db_name, "horse_name");
  EXPECT_EQ(pn_obtain_model_attribute_by_name("lkhorse", "missing").first, nullptr);
  EXPECT_TRUE(logged.empty()) << "a missing column is not logged";
  EXPECT_EQ(pn_obtain_model_attribute_by_name("Unicorn", "x").first, nullptr);
  EXPECT_EQ(logged, std::vector<std::string>{"Model Unicorn not found"});

  struct Case {
    const char* attribute;
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"horse_name", "O'Brien", "'O''Brien'"},
      {"horse_name", "\"Smith\"", "'Smith'"},
      {"notes", "a'b", "'a''b'"},
      {"born", "Today()", "NOW()"},
      {"born", "now", "NOW()"},
      {"born", "today() - 1", "NOW() - INTERVAL '1 day'"},
      {"born", "today() + 1", "NOW() + INTERVAL '1 day'"},
      {"born", "2024-05-01", "'2024-05-01'"},
      {"born", "not a date", "not a date"},
      {"seen", "2024-05-01", "2024-05-01"},  // "DateTime" is not one of the date type names
      {"eid", "42", "42"},
      {"missing", "x", "x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pn_format_model_attribute_value("LkHorse", c.attribute, c.value), c.expected) << c.attribute << " " << c.value;
  hostkit::set_log_sink(nullptr);
}

TEST(ModelLookup, TitleColumns) {
  fixture();
  const Model& a = model("LkTitleA", {column("eid", "Integer", true), column("first_name", "VARCHAR"), column("name", "VARCHAR")});
  const Model& b = model("LkTitleB", {column("eid", "Integer", true), column("code", "VARCHAR"), column("amount", "Float")});
  const Model& c = model("LkTitleC", {column("eid", "Integer", true)});
  using V = std::vector<std::string>;
  EXPECT_EQ(obtain_model_main_attribute_names(&a), V{"first_name"});
  EXPECT_EQ(obtain_model_main_attribute_names(&b), V{"code"});
  EXPECT_EQ(obtain_model_main_attribute_names(&c), V{});
  EXPECT_EQ(obtain_model_main_attribute_names(nullptr), V{});
  EXPECT_EQ(obtain_model_main_attribute_names(&a, {.maximum_model_main_attribute_names = std::nullopt}), (V{"first_name", "name"}));
  EXPECT_EQ(obtain_model_main_attribute_names(&a, {.maximum_model_main_attribute_names = 0}), V{});
  EXPECT_EQ(obtain_model_main_attribute_names(&a, {.maximum_model_main_attribute_names = -1}), V{"first_name"});

  std::set<std::string> excluded = {"id", "facility_id"};
  EXPECT_EQ(obtain_table_main_attribute_names("site", {"id", "facility_id", "code", "site_name"}, {}, excluded), V{"site_name"});
  EXPECT_EQ(obtain_table_main_attribute_names("site", {"id", "facility_id", "code"}, {}, excluded), V{"code"});
  EXPECT_EQ(obtain_table_main_attribute_names("site", {"id", "facility_id"}, {}, excluded), V{});

  // The title suffix in any letter case: a text column before it titles nothing.
  struct Case {
    std::vector<std::string> columns;
    V expected;
  };
  const std::vector<Case> cases = {
      {{"Location", "Name", "Capacity"}, {"Name"}},
      {{"Town", "ArenaName"}, {"ArenaName"}},
      {{"Country", "SHIP_NAME"}, {"SHIP_NAME"}},
      {{"Colour", "PetType"}, {"PetType"}},
      {{"Colour", "Weight"}, {"Colour"}},
      // the suffix's word alone before a longer name in another case; as
      // written, the suffix order stands ("first_name" before "name" above)
      {{"Song_Name", "Name"}, {"Name"}},
      {{"PetType", "Type"}, {"Type"}},
      {{"Type", "pet_name"}, {"pet_name"}},
  };
  for (const Case& c : cases) EXPECT_EQ(obtain_table_main_attribute_names("", c.columns, {}, {}), c.expected) << c.columns.front();

  // A table's own name column before another thing's name, in any letter case
  // (a model keeps the suffix order: "first_name" before "name" above); a
  // column named as the table after the table's own name column.
  struct OwnCase {
    std::string table;
    std::vector<std::string> columns;
    V expected;
  };
  const std::vector<OwnCase> own_cases = {
      {"shop", {"Manager_name", "Name"}, {"Name"}},
      {"shop", {"manager_name", "shop_name"}, {"shop_name"}},
      {"Shop", {"ManagerName", "SHOPNAME"}, {"SHOPNAME"}},
      {"person", {"first_name", "name"}, {"name"}},
      {"shop", {"manager_name", "district"}, {"manager_name"}},
      {"depots", {"manager_name", "depot_name"}, {"depot_name"}},
      {"categories", {"parent_name", "category_name"}, {"category_name"}},
      // a column named as the table (or its singular) is what a record is called
      {"Academy", {"Academy_id", "Kind", "Academy", "Founded"}, {"Academy"}},
      {"firms", {"Rank", "Firm", "Headquarters"}, {"Firm"}},
      {"firm", {"Rank", "Firm", "Firm_Name"}, {"Firm_Name"}},
  };
  for (const OwnCase& c : own_cases)
    EXPECT_EQ(obtain_table_main_attribute_names(c.table, c.columns, {}, {}), c.expected) << c.table << " " << c.columns.back();
}

TEST(ModelLookup, RecordUrls) {
  fixture();
  const Model& horse = *pn_obtain_model_by_name("LkHorse");
  hostkit::Record r(horse);
  r.set("eid", 12);
  EXPECT_EQ(absolute_url(r), "/lkhorse/show/12");
  r.set("eid", 0);
  EXPECT_EQ(absolute_url(r), "/admin/lkhorse/details/0");
  r.set("eid", "7");
  EXPECT_EQ(absolute_url(r), "/lkhorse/show/7");
  r.set("eid", "x7");
  EXPECT_EQ(absolute_url(r), "/admin/lkhorse/details/x7");
}
