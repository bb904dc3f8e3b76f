// Attribute-value synonyms: declared values and distinct values read from the
// host's own database or a connector's become entity-type synonyms, with
// their cache, cap and settings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_value_synonyms.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/platform/compat.h"
#include "sro_fixtures.h"

namespace {

using namespace zembrota::sro_query_builder;
using zembrota::Frame;
using hostkit::Value;

// The table opens with a plain Customer/clients row, so the rows passed in start at index 1 and
// index 0 has nothing to expand. Each row needs all four fields and its own line break.
SynonymsTable flags(const std::string& rows) {
  return srotest::synonyms_from_csv("term,synonym,keyword_type,interpretation\nCustomer,clients,entity_type,\n" + rows);
}

// A null cell becomes "<null>", so the expected lists can tell a missing value from empty text.
std::vector<std::string> column(const Frame& f, const std::string& name) {
  std::vector<std::string> out;
  for (const Value& v : f.column(name)) out.push_back(v.is_null() ? "<null>" : v.to_text());
  return out;
}

std::string constraint_of(const Frame& attributes, const std::string& owner, const std::string& name) {
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    if (attributes.at(i, "ENTITY_TYPE_NAME") == Value(owner) && attributes.at(i, "ENTITY_ATTR_NAME") == Value(name))
      return attributes.at(i, "CONSTRAINT_VALUE").to_text();
  return "<none>";
}

// The value cache outlives a single test, so the fixture empties it before each one and replaces
// its clock with the member now. Tests move time by adding to now instead of waiting.
class AttributeValueSynonyms : public ::testing::Test {
 protected:
  void SetUp() override {
    zembrota::sro_query_builder::testing::clear_attribute_value_synonym_cache();
    zembrota::sro_query_builder::testing::set_attribute_value_cache_clock([this] { return now; });
  }
  // The installed clock captures this, so it has to be replaced before the fixture is destroyed;
  // otherwise a later cache lookup would read a dead object.
  void TearDown() override { zembrota::sro_query_builder::testing::set_attribute_value_cache_clock({}); }

  // With c left null the values are read from the host's own database; a connector sends the query
  // to its database instead.
  AugmentedTables augment(const SynonymsTable& synonyms, const zembrota::data_substrate::DbConnector* c = nullptr) {
    return augment_synonyms_with_attribute_value_synonyms(synonyms, &schema->entity_types, attributes, "en", c);
  }

  srotest::QuietLog quiet;
  srotest::DemoDatabase database;
  zembrota::schema_loader::SchemaPtr schema = srotest::demo_schema("en");
  // Shares ownership of the whole schema while pointing at its attribute table, so no copy is made
  // and the pointer keeps the schema alive. Members are initialised in declaration order, so
  // schema must stay above this line.
  AttributeTable attributes{schema, &schema->entity_attributes};
  double now = 1000;
};

TEST_F(AttributeValueSynonyms, DeclaredValuesNeedNoQuery) {
  // The term is lower case while the schema's entity type is Country. The flagged row keeps its
  // own spelling in the output, and the rows added for it carry the schema's spelling.
  const SynonymsTable input = flags("country,region,entity_type_from_attribute_values,\n");
  const AugmentedTables out = augment(input);
  // These compare pointers, not contents: a change must give new table objects.
  ASSERT_NE(out.synonyms_df, input);
  ASSERT_NE(out.schema_entity_attributes, attributes);
  // An empty cache shows that no query result was stored, so the three regions came from the
  // schema's own declarations.
  EXPECT_EQ(zembrota::sro_query_builder::testing::attribute_value_synonym_cache_size(), 0u);

  const Frame& s = *out.synonyms_df;
  EXPECT_EQ(s.column_names(),
            (std::vector<std::string>{"term", "synonym", "keyword_type", "interpretation", "source_attribute"}));
  // Two input rows come first and unchanged, then one row per declared value in declared order: 2
  // + 3 = 5 rows, with the index running on from 0 to 4.
  EXPECT_EQ(column(s, "term"), (std::vector<std::string>{"Customer", "country", "Country", "Country", "Country"}));
  EXPECT_EQ(column(s, "synonym"),
            (std::vector<std::string>{"clients", "region", "Europe", "North America", "Latin America"}));
  EXPECT_EQ(column(s, "keyword_type")[2], "entity_type");
  EXPECT_EQ(column(s, "source_attribute"),
            (std::vector<std::string>{"<null>", "<null>", "region", "region", "region"}));
  EXPECT_EQ(column(s, "interpretation")[2], "<null>");
  EXPECT_EQ(s.index().back(), Value(4));
  // The input is shared by its callers, so the extra column may appear only in the copy.
  EXPECT_FALSE(input->has_column("source_attribute"));

  EXPECT_EQ(constraint_of(*out.schema_entity_attributes, "Country", "region"),
            R"({"values": ["Europe", "North America", "Latin America"]})");
  // The schema's own table still has its placeholder constraint; only the returned copy lists the
  // values.
  EXPECT_EQ(constraint_of(*attributes, "Country", "region"), R"([""])");

  // The injected rows resolve the values to their entity type, value included.
  const auto m = determine_SO_entity_type_in_schema("europe", new_modifier_list(), &schema->entity_types, "Object", 85,
                                                    out.synonyms_df);
  EXPECT_EQ(entity_type_fields(m.record).schema_entity_type_name, "Country");
  // The lookup was given "europe", but the modifier holds the value as it is spelled in the
  // schema.
  EXPECT_EQ(modifier_list_repr(entity_type_fields(m.record).schema_entity_type_modifiers), "[['Europe']]");
}

// Three ways to have no work: no flagged row, a flagged attribute the schema lacks, and the
// feature switched off. Each hands back the input pointer itself, so callers can detect
// "unchanged" by comparing pointers.
TEST_F(AttributeValueSynonyms, NothingToDoReturnsTheSameTables) {
  const SynonymsTable plain = flags("");
  AugmentedTables out = augment(plain);
  EXPECT_EQ(out.synonyms_df, plain);
  EXPECT_EQ(out.schema_entity_attributes, attributes);

  srotest::LogCapture log;
  const SynonymsTable unknown = flags("Customer,loyalty,entity_type_from_attribute_values,\n");
  out = augment(unknown);
  EXPECT_EQ(out.synonyms_df, unknown);
  EXPECT_EQ(out.schema_entity_attributes, attributes);
  EXPECT_TRUE(log.contains("augment_synonyms_with_attribute_value_synonyms: flagged attribute not found in schema: "
                           "Customer loyalty"));

  testsupport::TempDir dir;
  dir.write("pn_config.ini", "[nlp]\nenable_attribute_value_entity_synonyms = false\n");
  // The settings are picked up from pn_config.ini in the working directory, so the change of
  // directory is what puts the file into effect, and only until the end of the scope.
  testsupport::ScopedCwd cwd(dir.path());
  const SynonymsTable flagged = flags("country,region,entity_type_from_attribute_values,\n");
  EXPECT_EQ(augment(flagged).synonyms_df, flagged);
}

TEST_F(AttributeValueSynonyms, DistinctValuesAreCachedAndCapped) {
  const SynonymsTable input = flags("category,category_name,entity_type_from_attribute_values,\n");
  const AugmentedTables first = augment(input);
  // Two input rows plus ten distinct category names.
  EXPECT_EQ(first.synonyms_df->rows(), 2u + 10u);
  EXPECT_EQ(zembrota::sro_query_builder::testing::attribute_value_synonym_cache_size(), 1u);
  const auto values = zembrota::compat::json_loads(constraint_of(*first.schema_entity_attributes, "Category",
                                                                 "category_name"))["values"];
  EXPECT_EQ(values.size(), 10u);

  // Within the time to live the database is not asked again: an empty
  // database now would give nothing.
  testsupport::TempDir empty;
  hostkit::db::configure_host_database("sqlite:///" + (empty.path() / "empty.db").string());
  EXPECT_EQ(augment(input).synonyms_df->rows(), 12u);
  // The own-database connector shares the entry with no connector.
  hostkit::Record own(hostkit::host_models().DbConnector);
  own.set("database_alias", "local_app_db");
  EXPECT_EQ(augment(input, &own).synonyms_df->rows(), 12u);
  EXPECT_EQ(zembrota::sro_query_builder::testing::attribute_value_synonym_cache_size(), 1u);

  {
    srotest::LogCapture log;
    testsupport::TempDir dir;
    dir.write("pn_config.ini", "[nlp]\nattribute_value_entity_synonyms_max_distinct_count = 9\n");
    testsupport::ScopedCwd cwd(dir.path());
    // The host database is empty by now, so the ten values counted here come from the cache: the
    // cap is applied to cached values too. A list over the cap is dropped whole, not cut to nine,
    // and the cached entry survives for the next block.
    EXPECT_EQ(augment(input).synonyms_df, input);
    EXPECT_TRUE(log.contains("augment_synonyms_with_attribute_value_synonyms: skipping Category category_name -- "
                             "DISTINCT returned 10 values, over the configured cap of 9"));
  }
  {
    testsupport::TempDir dir;
    // Reading just the leading 1 as the cap would refuse the ten values, so twelve rows rule that
    // out.
    dir.write("pn_config.ini", "[nlp]\nattribute_value_entity_synonyms_max_distinct_count = 1e3\n");
    testsupport::ScopedCwd cwd(dir.path());
    EXPECT_EQ(augment(input).synonyms_df->rows(), 12u);  // unreadable cap: 100
  }

  // After the time to live the (now empty) database is asked again; the
  // failed query is cached like any other result.
  now += 61;
  EXPECT_EQ(augment(input).synonyms_df, input);
  // The real database is back, yet the next call still gives the bare input, because the failure
  // was cached at the current time. Only after another 61 does the query run again and bring back
  // the twelve rows.
  hostkit::db::configure_host_database(database.url());
  EXPECT_EQ(augment(input).synonyms_df, input);
  now += 61;
  EXPECT_EQ(augment(input).synonyms_df->rows(), 12u);
}

// The augmented tables of an input are handed out again while the input
// lives and the values stay, so that what is built per table object (the
// keyword vocabulary) is built once; new values or a new input table make a
// new table, and the keyword lookups follow it.
TEST_F(AttributeValueSynonyms, AugmentedTablesAreReusedUntilTheirValuesOrInputsChange) {
  namespace t = zembrota::sro_query_builder::testing;
  // True when the word resolves to Category through entity-type keywords alone, using the given
  // table. It shows which table's vocabulary a lookup really used.
  auto names_category = [](const SynonymsTable& table, const std::string& word) {
    return identify_keywords("en", word, {.include_keyword_types = {"entity_type"}, .synonyms_df = table}).keywords ==
           "Category";
  };
  SynonymsTable input = flags("category,category_name,entity_type_from_attribute_values,\n");
  const AugmentedTables first = augment(input);
  const AugmentedTables again = augment(input);
  EXPECT_EQ(again.synonyms_df, first.synonyms_df);
  EXPECT_EQ(again.schema_entity_attributes, first.schema_entity_attributes);
  EXPECT_FALSE(names_category(first.synonyms_df, "Gadgets for pets"));

  // A value added to the database, once the cached values expire.
  {
    auto connection = hostkit::db::get_engine()->connect();
    // The commit below is needed for other connections to see this row, and the value cache hides
    // it until the clock moves on.
    connection->execute("INSERT INTO category (category_name) VALUES ('Gadgets for pets')");
    connection->commit();
  }
  now += 61;
  const AugmentedTables changed = augment(input);
  EXPECT_NE(changed.synonyms_df, first.synonyms_df);
  EXPECT_NE(changed.schema_entity_attributes, first.schema_entity_attributes);
  EXPECT_EQ(changed.synonyms_df->rows(), first.synonyms_df->rows() + 1);
  EXPECT_TRUE(names_category(changed.synonyms_df, "Gadgets for pets"));
  // The older table is still held here and must keep its own vocabulary; a lookup shared between
  // tables would find the new value in it.
  EXPECT_FALSE(names_category(first.synonyms_df, "Gadgets for pets"));
  EXPECT_EQ(augment(input).synonyms_df, changed.synonyms_df);

  // Another input table (a reloaded synonyms file) with other rows gets its own.
  const SynonymsTable reloaded = srotest::synonyms_from_csv(
      "term,synonym,keyword_type,interpretation\nCustomer,patrons,entity_type,\n"
      "category,category_name,entity_type_from_attribute_values,\n");
  const AugmentedTables other = augment(reloaded);
  EXPECT_NE(other.synonyms_df, changed.synonyms_df);
  EXPECT_EQ(other.synonyms_df->at(0, "synonym"), Value("patrons"));
  EXPECT_TRUE(names_category(other.synonyms_df, "Gadgets for pets"));

  // The tables of an input that is gone are let go.
  const std::size_t kept = t::augmented_table_count();
  // Drops the test's reference to the input. The variables first, again and changed still hold its
  // augmented tables, so the falling count shows that entries follow the life of the input, not of
  // the results. The entry for reloaded may stay, hence "less than" and not zero.
  input.reset();
  EXPECT_LT(t::augmented_table_count(), kept);
}

TEST_F(AttributeValueSynonyms, ValuesWithoutAJsonFormAreWrittenAsText) {
  testsupport::TempDir dir;
  // A high cap keeps the number of distinct due dates from deciding the outcome.
  dir.write("pn_config.ini", "[nlp]\nattribute_value_entity_synonyms_max_distinct_count = 100000\n");
  testsupport::ScopedCwd cwd(dir.path());
  // The input table is a temporary that ends with this statement; out owns the tables it holds, so
  // they remain usable.
  const AugmentedTables out = augment(flags("Invoice,due_date,entity_type_from_attribute_values,\n"));
  const auto values =
      zembrota::compat::json_loads(constraint_of(*out.schema_entity_attributes, "Invoice", "due_date"))["values"];
  ASSERT_FALSE(values.empty());
  EXPECT_TRUE(values[0].is_string());
  EXPECT_EQ(values[0].get<std::string>().size(), 10u);  // YYYY-MM-DD
}

TEST_F(AttributeValueSynonyms, ConnectorValuesComeFromQuotedIdentifiers) {
  testsupport::TempDir dir;
  const std::string path = (dir.path() / "warehouse.db").string();
  {
    hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + path));
    auto c = engine.connect();
    // Doubled quotes inside a quoted SQL identifier stand for one quote, so the table is named
    // stock "items" and the column has a space. Unquoted, neither name would parse in the query.
    c->execute(R"(CREATE TABLE "stock ""items""" ("kind of" TEXT))");
    // Four rows give two values: the NULL is left out and the repeated Tool counts once.
    c->execute(R"(INSERT INTO "stock ""items""" VALUES ('Spare part'), (NULL), ('Tool'), ('Tool'))");
    c->commit();
  }
  Frame reflected = Frame::from_rows(
      {"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME", "ATTR_TYPE_ENTITY_TYPE_NAME", "CONSTRAINT_VALUE",
       "ENTITY_ATTR_VALID_VALUES"},
      {{"stock_items", "kind_of", "kind of", "stock \"items\"", "[\"\"]", ""}});
  AttributeTable table = std::make_shared<const Frame>(reflected);
  hostkit::Record warehouse(hostkit::host_models().DbConnector);
  warehouse.set("eid", 7);
  warehouse.set("database_alias", "warehouse");
  warehouse.set("database_server_type", "Sqlite");
  warehouse.set("database_name", path);
  // No entity-type table is passed, so StockItems has to be matched to stock_items through the
  // attribute table alone. The added rows then use the name from that table.
  const AugmentedTables out = augment_synonyms_with_attribute_value_synonyms(
      flags("StockItems,kind_of,entity_type_from_attribute_values,\n"), nullptr, table, "en", &warehouse);
  EXPECT_EQ(column(*out.synonyms_df, "synonym"), (std::vector<std::string>{"clients", "kind_of", "Spare part", "Tool"}));
  EXPECT_EQ(column(*out.synonyms_df, "term")[2], "stock_items");
  EXPECT_EQ(out.schema_entity_attributes->at(0, "CONSTRAINT_VALUE"), Value(R"({"values": ["Spare part", "Tool"]})"));
}

// The cap is inclusive: 100 values pass a cap of 100 and 101 are refused.
TEST(AttributeValueCap, RefusesOnlyListsLongerThanTheCap) {
  srotest::QuietLog quiet;
  const std::vector<Value> hundred(100, Value("x"));
  EXPECT_EQ(_apply_max_distinct_count_cap("E", "a", hundred, 100)->size(), 100u);
  std::vector<Value> more = hundred;
  more.push_back("y");
  EXPECT_FALSE(_apply_max_distinct_count_cap("E", "a", more, 100));
  EXPECT_FALSE(_apply_max_distinct_count_cap("E", "a", std::vector<Value>{"x"}, 0));
  // An empty list is within a cap of 0 and comes back as an empty list, whereas an absent list
  // stays absent. Callers can therefore tell "no values" from "no usable result".
  EXPECT_EQ(_apply_max_distinct_count_cap("E", "a", std::vector<Value>{}, 0)->size(), 0u);
  EXPECT_FALSE(_apply_max_distinct_count_cap("E", "a", std::nullopt, 0));
}

}  // namespace
