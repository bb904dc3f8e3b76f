// What the suggestion builders get: the categorical and numeric columns of one
// entity type, the shared numeric and credential tests, and the entity types
// one relation away.
#include <gtest/gtest.h>

#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/base/schema_loader/overrides.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/base/schema_loader/related.h"
#include "schema_test_support.h"
#include "support/test_support.h"

#include <nlohmann/json.hpp>

using namespace zembrota::schema_loader;
using schematest::make_model;
using schematest::texts;
using K = hostkit::ColumnKind;

namespace {

TEST(SharedTests, NumericColumnTypes) {
  // The list mixes type names of models ("BigInteger") with those databases report, so letter
  // case, a precision such as "(10, 2)" and a suffix such as "unsigned" must not matter.
  for (const char* numeric : {"Integer", "BigInteger", "Float", "Numeric", "INTEGER", "BIGINT", "NUMERIC(10, 2)",
                              "DECIMAL(12, 2)", "DOUBLE PRECISION", "REAL", "int(11) unsigned", "SMALLINT"})
    EXPECT_TRUE(_is_numeric_column_type(std::string_view(numeric))) << numeric;
  // Booleans, dates and times count as non-numeric, and so does an empty type name.
  for (const char* other : {"Boolean", "BOOLEAN", "VARCHAR(40)", "TEXT", "DATE", "DateTime", "TIMESTAMP", "TIME",
                            "ENUM('a', 'b')", ""})
    EXPECT_FALSE(_is_numeric_column_type(std::string_view(other))) << other;
  // A default-constructed cell, carrying no type name at all, must give false rather than throw.
  EXPECT_FALSE(_is_numeric_column_type(zembrota::Value()));
}

TEST(SharedTests, CredentialLikeNames) {
  // Part of a name is enough here: "secretary" matches although it merely contains "secret", and
  // "input_tokens" although it counts tokens.
  for (const char* name : {"database_password", "ApiKey", "API_KEY", "input_tokens", "secretary", "user_credentials"})
    EXPECT_TRUE(_is_sensitive_field_name(name)) << name;
  // The hyphen in "api-key" defeats the match, and a bare "key" is not enough for this test,
  // unlike the one below.
  for (const char* name : {"api-key", "database_user_name", "", "pwd", "key"}) EXPECT_FALSE(_is_sensitive_field_name(name)) << name;
  // The schema also hides key-like names from asks.
  for (const char* name : {"key", "private_key", "accessKey", "signing_keys"}) EXPECT_TRUE(is_secret_like_column_name(name)) << name;
  // Here "key" has to be a word of its own, set off by an underscore or a capital as in
  // "accessKey"; the same letters inside "monkey" do not count.
  for (const char* name : {"keyboard", "monkey", "turnkey_price"}) EXPECT_FALSE(is_secret_like_column_name(name)) << name;
}

TEST(Classification, HostModelColumnsWithoutKeysOrCredentials) {
  // The first three columns are there to be left out, one for each reason: primary key, foreign
  // key, credential-like name. The rest cover the kinds that are sorted into the two lists.
  auto model = make_model("Account", "account", {{"eid", K::Integer, "", true},
                                                 {"owner_id", K::Integer, "person.eid"},
                                                 {"database_password"},
                                                 {"balance", K::Real},
                                                 {"active", K::Boolean},
                                                 {"visits", K::Integer},
                                                 {"label"}});
  auto [categorical, numeric] = classify_columns_as_numeric_or_categorical(model);
  std::vector<std::string> c, n;
  for (const auto* col : categorical) c.push_back(col->name);
  for (const auto* col : numeric) n.push_back(col->name);
  // A Boolean is a category, not a number, and each list keeps the order of the model's columns.
  EXPECT_EQ(c, (std::vector<std::string>{"active", "label"}));
  EXPECT_EQ(n, (std::vector<std::string>{"balance", "visits"}));
}

TEST(Classification, ConnectorEntityTypeFromTheReflectedTable) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "c.db").string();
  schematest::run_sql(url, {"CREATE TABLE region (id INTEGER PRIMARY KEY, region_name TEXT)",
                            "CREATE TABLE shop (id INTEGER PRIMARY KEY, shop_name TEXT, region_id INTEGER REFERENCES region(id), "
                            "surface REAL, staff INTEGER, api_token TEXT, opened DATE)"});
  DataSchema s = reflect_database(hostkit::db::Engine(hostkit::db::Url::parse(url)));
  // The override adds an attribute "tier" that the database does not have, with no properties, to
  // show how a column without a declared type is sorted.
  s = merge_connector_schema_overrides(s, nlohmann::ordered_json::parse(R"({"entity_attributes": {"shop": {"tier": {}}}})"), "c");
  auto [categorical, numeric] = classify_db_columns_as_numeric_or_categorical("shop", &s.entity_attributes);
  // The keys id and region_id and the credential-like api_token drop out. The DATE column counts
  // as categorical, and the untyped "tier" follows the reflected columns.
  EXPECT_EQ(texts(categorical, col::ENTITY_ATTR_NAME), (std::vector<std::string>{"shop_name", "opened", "tier"}));
  EXPECT_EQ(texts(numeric, col::ENTITY_ATTR_NAME), (std::vector<std::string>{"surface", "staff"}));
  // The entity type is matched by exact case, so "Shop" finds nothing; a null table likewise gives
  // empty results instead of an error.
  EXPECT_EQ(classify_db_columns_as_numeric_or_categorical("Shop", &s.entity_attributes).first.rows(), 0u);
  EXPECT_EQ(classify_db_columns_as_numeric_or_categorical("shop", nullptr).first.rows(), 0u);
  zembrota::Frame host_table = empty_attributes(false);
  // One row of default cells, as wide as the table, keeps it from being empty, so the expected
  // out_of_range does not depend on having no rows.
  host_table.append_row(std::vector<zembrota::Value>(host_table.cols()));
  EXPECT_THROW(classify_db_columns_as_numeric_or_categorical("shop", &host_table), std::out_of_range);
}

TEST(Related, HostModelsByForeignKeysBothWaysAndJunctions) {
  // Each model adds one case: A points to B and to a table that no model has, C points to A twice,
  // "ad" joins A with D, "aa" joins A with itself, and the last has neither table nor columns.
  std::vector<hostkit::Model> models = {
      make_model("A", "a", {{"eid", K::Integer, "", true}, {"b_id", K::Integer, "b.eid"}, {"x_id", K::Integer, "nowhere.eid"}}),
      make_model("B", "b", {{"eid", K::Integer, "", true}}),
      make_model("C", "c", {{"eid", K::Integer, "", true}, {"a_id", K::Integer, "a.eid"}, {"a2_id", K::Integer, "a.eid"}}),
      make_model("D", "d", {{"eid", K::Integer, "", true}}),
      make_model("ad", "ad", {{"eid", K::Integer, "", true}, {"eid_from", K::Integer, "a.eid"}, {"eid_to", K::Integer, "d.eid"}}),
      make_model("aa", "aa", {{"eid", K::Integer, "", true}, {"eid_from", K::Integer, "a.eid"}, {"eid_to", K::Integer, "a.eid"}}),
      make_model("Abstract", "", {}),
  };
  // The pointers refer to elements of models, so that vector must not grow or be reassigned after
  // this loop.
  std::vector<const hostkit::Model*> all;
  for (const auto& m : models) all.push_back(&m);
  auto names = [&](const hostkit::Model& m) {
    std::vector<std::string> out;
    for (const auto* r : find_directly_related_models(m, all)) out.push_back(r->class_name);
    return out;
  };
  // C appears once despite its two references, and "nowhere.eid" adds nothing. D is reached across
  // "ad", while "ad" and "aa" are not listed themselves.
  EXPECT_EQ(names(models[0]), (std::vector<std::string>{"B", "C", "D"}));  // forward, reverse, junction; never itself
  // D has no foreign key of its own; it finds A through "ad", read from the other end.
  EXPECT_EQ(names(models[3]), (std::vector<std::string>{"A"}));
  EXPECT_EQ(names(models[4]), (std::vector<std::string>{"A", "D"}));      // a junction: both of its ends
  EXPECT_TRUE(names(models[6]).empty());
}

TEST(Related, ConnectorEntityTypesFromTheRelationsTable) {
  zembrota::Frame relations = empty_relations();
  auto add = [&](const char* subject, const char* object) {
    // Only cells 0 and 6, the subject and the object, are filled; the others stay empty text.
    // These positions tie the test to the column order of empty_relations.
    std::vector<zembrota::Value> row(relations.cols(), zembrota::Value(""));
    row[0] = zembrota::Value(subject);
    row[6] = zembrota::Value(object);
    relations.append_row(row);
  };
  add("X", "Y");
  add("Z", "X");
  add("X", "X");
  add("X", "Y");
  // Y comes from the row where X is the subject, Z from the one where X is the object. The
  // repeated X to Y row adds no second Y, and X to X adds nothing.
  EXPECT_EQ(find_directly_related_db_entities("X", &relations), (std::vector<std::string>{"Y", "Z"}));
  // Names are compared by exact case, so "x" has no relations; an unknown name and a null table
  // also give an empty list.
  EXPECT_TRUE(find_directly_related_db_entities("x", &relations).empty());
  EXPECT_TRUE(find_directly_related_db_entities("Q", &relations).empty());
  EXPECT_TRUE(find_directly_related_db_entities("X", nullptr).empty());
}

}  // namespace
