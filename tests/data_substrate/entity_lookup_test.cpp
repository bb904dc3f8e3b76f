/*
 * Checks the way from a table's labels and cells to an entity record. The first two tests cover
 * the pure helpers that take an entity type from a column label and an id from a cell. The
 * EntityLookup tests run pn_obtain_entity_by_eid against a private copy of the demo database and
 * collect the log lines, because a failed lookup returns nothing and is told apart from an unknown
 * id by its log line.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/entity_lookup.h"
#include "support/demo_database.h"
#include "support/test_support.h"

using namespace zembrota::data_substrate;
using hostkit::Value;

TEST(EntityColumns, LabelsThatNameAnEntityType) {
  struct Case {
    Value label;
    std::optional<std::string> token;
  };
  // The label is trimmed, must end in an underscore and "id" or "eid", and loses its outer
  // underscores: "a___id" gives "a", while "__id" leaves nothing. "valid" and "horse_paid" lack
  // the underscore before "id". The case of the name is kept.
  const Case cases[] = {
      {"HORSE__id", "HORSE"},       {"HORSE_id", "HORSE"},     {"HORSE_EID", "HORSE"},  {"horse__Eid", "horse"},
      {"facility_id", "facility"},  {"order_item_id", "order_item"}, {"a___id", "a"}, {"_horse_id", "horse"},
      {"  customer_id ", "customer"}, {"barn_name", std::nullopt}, {"count", std::nullopt}, {"id", std::nullopt},
      {"eid", std::nullopt},        {"_id", std::nullopt},     {"valid", std::nullopt}, {"horse_paid", std::nullopt},
      {"__id", std::nullopt},       {Value(), std::nullopt},   {Value(0), std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(_parse_entity_type_from_column(c.label), c.token) << c.label.to_text();
}

TEST(EntityColumns, CellsThatHoldAnId) {
  struct Case {
    Value cell;
    std::optional<long long> id;
  };
  // Cells are read strictly: true is no id although it could pass for 1, and 5.5 is not rounded.
  // Text may have blanks around it but must be digits alone, so the text "-3" is refused while the
  // number -3 is accepted.
  const Case cases[] = {
      {true, std::nullopt}, {7, 7},       {-3, -3},         {5.0, 5},          {5.5, std::nullopt},
      {std::nan(""), std::nullopt},       {" 42 ", 42},     {"-3", std::nullopt}, {"4.0", std::nullopt},
      {"abc", std::nullopt}, {Value(), std::nullopt},       {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(_coerce_eid_value(c.cell), c.id) << c.cell.to_text();
}

class EntityLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    hostkit::db::configure_host_database("sqlite:///" + (dir.path() / "host.db").string());
    // The copy has to be in place before the next line asks for the engine and prepares the
    // database.
    testsupport::copy_demo_database(dir.path() / "host.db");
    hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
    hostkit::set_log_sink([this](int, const std::string& line, std::string_view) { logged.push_back(line); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed.
    hostkit::set_log_sink(nullptr);
    hostkit::db::configure_host_database("");
  }
  long long first_eid(const std::string& table) {
    return hostkit::db::get_engine()->connect()->execute("SELECT MIN(eid) FROM \"" + table + "\"").rows[0][0].as_int();
  }
  testsupport::TempDir dir;
  std::vector<std::string> logged;
};

TEST_F(EntityLookup, FindsRecordsThroughTheRegistry) {
  long long city = first_eid("city");
  auto record = pn_obtain_entity_by_eid(city);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->model().class_name, "City");
  EXPECT_EQ(record->get("city_name"), Value("Madrid"));
  EXPECT_TRUE(pn_obtain_entity_by_eid(std::to_string(city))) << "digit text";
  // Looser than _coerce_eid_value, which refuses a real with a fraction: 12.9 finds record 12
  // here.
  EXPECT_TRUE(pn_obtain_entity_by_eid(static_cast<double>(city) + 0.9)) << "reals are truncated";
  EXPECT_TRUE(pn_obtain_entity_by_eid(city, {.of_entity_types = {"city"}})) << "type filter ignores case";
  EXPECT_FALSE(pn_obtain_entity_by_eid(city, {.of_entity_types = {"Customer"}}));
  EXPECT_TRUE(pn_obtain_entity_by_eid(city, {.of_entity_types = {"Customer", "*"}}));
  EXPECT_FALSE(pn_obtain_entity_by_eid(99999999)) << "not registered";
  EXPECT_TRUE(logged.empty()) << "no log for filtered, unknown or missing records";
  EXPECT_FALSE(pn_obtain_entity_by_eid("abc"));
  ASSERT_EQ(logged.size(), 1u);
  // Searching backwards from position 0 can match at the start alone, so this tests the beginning
  // of the line and leaves the rest of the error text open.
  EXPECT_EQ(logged[0].rfind("pn_obtain_entity_by_eid: could not obtain the entity with eid abc: ", 0), 0u) << logged[0];
}

TEST_F(EntityLookup, AHostWithoutTheRegistryLogsAndGivesNothing) {
  auto c = hostkit::db::get_engine()->connect();
  // Drops the table in this test's own copy. The commit makes it visible to the connection the
  // lookup uses.
  c->execute("DROP TABLE entities");
  c->commit();
  EXPECT_FALSE(pn_obtain_entity_by_eid(12));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("eid 12: "), std::string::npos);
  EXPECT_NE(logged[0].find("entities"), std::string::npos) << "the database's error text";
}
