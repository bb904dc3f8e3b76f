// Attributes of stored values: the dispatcher's filters, the classification
// method and the value search over the demo company's database.
#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/native_road/sro_query_builder/classification_search.h"
#include "modules/nlp/native_road/sro_query_builder/host_value_index.h"
#include "modules/nlp/native_road/sro_query_builder/value_search_budget.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "sro_fixtures.h"
#include "support/test_support.h"

namespace {

using namespace zembrota::sro_query_builder;

class ValueSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    classification.entity_types = {"Country", "City", "Customer", "Supplier", "Product", "Category"};
    classification.attribute_names = {"country_name", "city_name", "customer_name", "supplier_name", "product_name",
                                      "category_name"};
    bind_classification_services(classification.services());
    sentence.set("nl_sentence_language", "en");
  }

  EntityTypeAndAttribute search(const std::string& text, const ElementList& subjects = {},
                                const zembrota::data_substrate::DbConnector* connector = nullptr) {
    SvoSubSentenceRef svo;
    svo.object_tokens = {srotest::token(text)};
    return determine_attribute_in_schema_from_classification_or_attribute_value_search(
        0, &svo, "en", &schema->entity_attributes, "value_search", subjects, {}, "Object", 50,
        {.entity = &sentence, .synonyms_df = srotest::vocabulary("en"), .DbConnector_entity = connector});
  }

  srotest::QuietLog quiet;
  srotest::DemoDatabase database;
  zembrota::schema_loader::SchemaPtr schema = srotest::demo_schema("en");
  srotest::FakeClassification classification;
  hostkit::Record sentence{hostkit::host_models().NLSentence};
};

TEST_F(ValueSearch, FindsTheAttributeThatHoldsTheValue) {
  EXPECT_EQ(search("Madrid"), (EntityTypeAndAttribute{"City", "city_name"}));
  EXPECT_EQ(search("Laptops"), (EntityTypeAndAttribute{"Category", "category_name"}));
  // Part of a longer stored value, scored by the whole value.
  EXPECT_EQ(search("york"), (EntityTypeAndAttribute{"City", "city_name"}));
  EXPECT_EQ(search("Atlantis"), EntityTypeAndAttribute{});
}

TEST_F(ValueSearch, PrefersTheEntityTypesOfTheSentence) {
  // Mexico is a country (100) and part of a city name (71).
  EXPECT_EQ(search("Mexico"), (EntityTypeAndAttribute{"Country", "country_name"}));
  const ElementList with_city = {schema_subject_entity_type_class({.schema_entity_type_name = "City"})};
  EXPECT_EQ(search("Mexico", with_city), (EntityTypeAndAttribute{"City", "city_name"}));
}

// Within a snapshot the searches of a budget read the database as it was at
// the first of them; when the snapshot ends, the next search reads what other
// connections committed since (the read transaction is over).
TEST_F(ValueSearch, SearchesOfASnapshotReadTheDatabaseAsItWas) {
  auto add_city = [](const std::string& name) {
    auto connection = hostkit::db::get_engine()->connect();
    connection->execute("INSERT INTO city (city_name) VALUES ('" + name + "')");
    connection->commit();
  };
  ValueSearchBudget budget(0, std::nullopt);
  {
    const ValueSearchBudget::Snapshot snapshot;
    EXPECT_EQ(search("Madrid"), (EntityTypeAndAttribute{"City", "city_name"}));
    add_city("Villazarzal");
    EXPECT_EQ(search("Villazarzal"), EntityTypeAndAttribute{});
    {
      const ValueSearchBudget::Snapshot inner;  // within the outer one: the same snapshot
    }
    EXPECT_EQ(search("Villazarza"), EntityTypeAndAttribute{});
  }
  EXPECT_EQ(search("Villazarz"), (EntityTypeAndAttribute{"City", "city_name"}));
  // Without a snapshot each search reads the latest data.
  add_city("Robledalejo");
  EXPECT_EQ(search("Robledalejo"), (EntityTypeAndAttribute{"City", "city_name"}));
}

// The host's columns held in memory find what the query finds, for every
// text (letter case, accents, parts of values, LIKE's own characters, values
// that tie), and follow every change another connection commits: an insert,
// an update, a delete, and a table whose triggers went missing (as when it is
// made again), which is queried until they are back.
class HostValueIndexSearch : public ValueSearch {
 protected:
  void SetUp() override {
    ValueSearch::SetUp();
    zembrota::sro_query_builder::testing::clear_host_value_index();
    write("[nlp]\n");
  }
  void TearDown() override { zembrota::data_substrate::pn_reset_config_cache(); }
  void write(const std::string& ini) {
    cwd_dir.write("pn_config.ini", ini);
    zembrota::data_substrate::pn_reset_config_cache();
  }
  static void execute(const std::string& sql) {
    auto connection = hostkit::db::get_engine()->connect();
    connection->execute(sql);
    connection->commit();
  }
  // What one ask's search finds: the attribute and the stored value.
  std::string found(const std::string& text, const std::string& locale = "en") {
    ValueSearchBudget budget(0, std::nullopt);
    const ValueSearchBudget::Snapshot snapshot;
    const StoredValueMatch match = search_stored_value(locale, text, &schema->entity_attributes, {}, nullptr);
    return match.names.schema_entity_type_name + "." + match.names.schema_attribute_name + " = " + match.found_value +
           (match.whole ? " (whole)" : "");
  }
  std::string found_by_query(const std::string& text, const std::string& locale = "en") {
    write("[nlp]\nvalue_index = False\n");
    const std::string out = found(text, locale);
    write("[nlp]\n");
    return out;
  }
  testsupport::TempDir cwd_dir;
  testsupport::ScopedCwd cwd{cwd_dir.path()};
};

TEST_F(HostValueIndexSearch, FindsWhatTheQueryFinds) {
  // Values that tie: the same text in other letter cases, longer values
  // holding it, ahead of and after the value equal to the text.
  execute("INSERT INTO city (city_name) VALUES ('ZARAGOZA la vieja'), ('Zaragoza'), ('zaragoza'), ('Ávila del Río'), "
          "('50%_a!b'), ('ÁVILA')");
  const std::vector<std::string> texts = {"madrid", "MADRID", "york", "zaragoza", "ZARAGOZA", "vieja", "Ávila",
                                          "ávila", "vila", "río", "50%", "%_a!", "a_b", "M_drid", "Mad%",
                                          "Spain", "Laptops", "Atlantis", "e"};
  std::vector<std::string> by_query;
  for (const auto& text : texts) by_query.push_back(found_by_query(text));
  EXPECT_EQ(zembrota::sro_query_builder::testing::host_value_index_columns_read(), 0u);
  for (int round = 0; round < 2; ++round) {  // the first puts the triggers in place, the second reads memory
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(texts[i] + " round " + std::to_string(round));
      EXPECT_EQ(found(texts[i]), by_query[i]);
    }
  }
  EXPECT_GT(zembrota::sro_query_builder::testing::host_value_index_columns_read(), 0u) << "the columns were read into memory";
  const std::size_t read = zembrota::sro_query_builder::testing::host_value_index_columns_read();
  EXPECT_EQ(found("madrid"), by_query[0]);
  EXPECT_EQ(zembrota::sro_query_builder::testing::host_value_index_columns_read(), read) << "an unchanged table is not read again";
}

TEST_F(HostValueIndexSearch, FollowsTheChangesOfOtherConnections) {
  const std::string none = " .  = ";
  const std::string city = "City.city_name = ";
  found("Madrid");
  found("Madrid");  // the city table's columns in memory
  execute("INSERT INTO city (city_name) VALUES ('Villazarzal')");
  EXPECT_EQ(found("villazarzal"), city + "Villazarzal");
  execute("UPDATE city SET city_name = 'Robledalejo' WHERE city_name = 'Villazarzal'");
  EXPECT_EQ(found("Villazarzal"), none);
  EXPECT_EQ(found("robledal"), city + "Robledalejo");
  execute("DELETE FROM city WHERE city_name = 'Robledalejo'");
  EXPECT_EQ(found("Robledalejo"), none);
  // Triggers gone (a table made again loses them): the table is queried,
  // and indexed again once they are back.
  for (const char* kind : {"insert", "update", "delete"})
    execute(std::string("DROP TRIGGER \"pn_value_search_changes_") + kind + "_city\"");
  execute("INSERT INTO city (city_name) VALUES ('Quintanilla')");
  EXPECT_EQ(found("Quintanilla"), city + "Quintanilla");
  EXPECT_EQ(found("Quintanilla"), city + "Quintanilla");
  execute("UPDATE city SET city_name = 'Fresnedillo' WHERE city_name = 'Quintanilla'");
  EXPECT_EQ(found("Quintanilla"), none);
  EXPECT_EQ(found("Fresnedillo"), city + "Fresnedillo");
}

// A Spanish word found as no stored value names the one stored value its
// English word (of the word or its lemma) is as a whole, in memory and by
// query alike; an English word only held in a longer value, or two
// different values the word's English words are, name none.
TEST_F(HostValueIndexSearch, ASpanishWordNamesTheStoredValueOfItsEnglishWord) {
  execute("INSERT INTO city (city_name) VALUES ('Greenville'), ('Wholesale'), ('Wholesaler')");
  const std::string none = " .  = ";
  const struct {
    const char* text;
    std::string expected;
  } cases[] = {
      {"España", "Country.country_name = Spain (whole)"},
      {"Alemania", "Country.country_name = Germany (whole)"},
      {"Madrid", "City.city_name = Madrid"},  // stored as written: no translation
      {"verde", none},                        // "green" only in 'Greenville'
      {"mayorista", none},                    // 'Wholesale' and 'Wholesaler'
      {"Atlántida", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(found_by_query(c.text, "es"), c.expected);
    EXPECT_EQ(found(c.text, "es"), c.expected);
    EXPECT_EQ(found(c.text, "es"), c.expected);  // the columns in memory
  }
  // One of the two left: the word names it.
  execute("DELETE FROM city WHERE city_name = 'Wholesaler'");
  EXPECT_EQ(found("mayorista", "es"), "City.city_name = Wholesale (whole)");
  // An English ask's word is never translated.
  EXPECT_EQ(found("España"), none);
}

// A column of more rows than [nlp] value_index_scan_rows is always queried.
TEST_F(HostValueIndexSearch, ALargeColumnIsQueried) {
  write("[nlp]\nvalue_index_scan_rows = 3\n");
  found("Madrid");
  found("Madrid");
  execute("INSERT INTO city (city_name) VALUES ('Villazarzal')");
  EXPECT_EQ(found("Villazarzal"), "City.city_name = Villazarzal");
  EXPECT_EQ(found("Madrid"), found_by_query("Madrid"));
}

// What the database answered a search of this ask tells whether a column
// stores a text whole: the search finds a value equal to the text before any
// other, so another value found, or none, says it is not stored; a text not
// searched is not known.
TEST(ValueSearchBudgetKnowledge, TellsWhatTheSearchesOfTheAskAnswered) {
  ValueSearchBudget budget(0, std::nullopt);
  budget.remember("Customer", "city", "Lyon", hostkit::Value("Lyon"));
  budget.remember("Customer", "city", "Atlantis", std::nullopt);
  budget.remember("Customer", "city", "York", hostkit::Value("New York"));
  EXPECT_EQ(budget.knows_stored_value("Customer", "city", "lyon"), true);
  EXPECT_EQ(budget.knows_stored_value("Customer", "city", "Atlantis"), false);
  EXPECT_EQ(budget.knows_stored_value("Customer", "city", "York"), false);
  EXPECT_EQ(budget.knows_stored_value("Customer", "city", "Paris"), std::nullopt);
  EXPECT_EQ(budget.knows_stored_value("Supplier", "city", "Atlantis"), std::nullopt);
}

TEST_F(ValueSearch, PercentAndUnderscoreMatchOnlyThemselves) {
  EXPECT_EQ(search("M_drid"), EntityTypeAndAttribute{});
  EXPECT_EQ(search("%"), EntityTypeAndAttribute{});
  EXPECT_EQ(search("Mad%"), EntityTypeAndAttribute{});
  EXPECT_EQ(_value_search_like_pattern("50%_a!b"), "%50!%!_a!!b%");
}

// On SQLite the search leaves the letter case to LIKE instead of lowering
// both sides: for any stored value (text in and beyond ASCII, numbers, dates,
// blobs, nulls, LIKE's own characters) and any text, the rows it finds are
// the rows the lowered comparison finds.
TEST(ValueSearchFilter, SqliteFindsWhatTheLoweredComparisonFinds) {
  hostkit::db::Engine memory(hostkit::db::Url::parse("sqlite://"));
  auto connection = memory.connect();
  connection->execute("CREATE TABLE t (v)");
  for (const char* stored :
       {"'Madrid'", "'MADRID'", "'New York'", "'Ávila'", "'ÁVILA'", "'ávila'", "'Ñandú'", "'ñandú'", "'Straße'",
        "'STRASSE'", "'İstanbul'", "'KELVIN'", "'\u212a'", "'50%_a!b'", "'a_b'", "'axb'", "'ab!'", "''", "50",
        "-7", "12.5", "1e20", "NULL", "'2024-03-01'", "'2024-03-01 10:00:00'", "X'4D6164726964'", "X'C1FF00'",
        "CAST(X'4D61004D' AS TEXT)", "'tab\there'", "'Ça va'"})
    connection->execute(std::string("INSERT INTO t (v) VALUES (") + stored + ")");
  // A row whose text holds the Kelvin sign (three bytes) rather than "K".
  connection->execute("UPDATE t SET v = char(8490) || 'elvin' WHERE v = '\u212a'");
  auto rows_found = [&](const std::string& condition, const std::string& text) {
    const auto result = connection->execute(
        "SELECT rowid FROM t WHERE " + condition + " ORDER BY rowid",
        {hostkit::db::Param("attribute_value_pattern", hostkit::Value(_value_search_like_pattern(text)))});
    std::vector<std::int64_t> ids;
    for (const auto& row : result.rows) ids.push_back(row.front().as_int());
    return ids;
  };
  const std::string lowered = "lower(CAST(\"v\" AS TEXT)) LIKE lower(:attribute_value_pattern) ESCAPE '!'";
  const std::string filter = _value_search_filter("\"v\"", "sqlite");
  EXPECT_EQ(filter.find("lower(CAST"), std::string::npos) << filter;  // the stored value is not lowered
  for (const char* text : {"madrid", "MAD", "Madrid", "york", "ávila", "ÁVILA", "Ávila", "vila", "ñ", "Ñ", "ANDÚ",
                           "straße", "STRASSE", "ss", "ß", "istanbul", "İSTANBUL", "k", "K", "kelvin", "elvin", "50",
                           "5", "12.5", "1e+20", "1.0e+20", "-7", "2024", "2024-03", "10:00", "%", "_", "!", "50%",
                           "%_a!", "a_b", "b!", "Madri", "M", "\xC1", "tab\th", "ça", "ÇA", ""}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(rows_found(filter, text), rows_found(lowered, text));
  }
  // What the equivalence rests on: letter case is folded for ASCII letters
  // only, and a blob is matched by its text.
  EXPECT_EQ(rows_found(filter, "madrid").size(), 3u);  // "Madrid", "MADRID" and the blob
  EXPECT_EQ(rows_found(filter, "ávila").size(), 1u);
  EXPECT_EQ(rows_found(filter, "%").size(), 1u);
}

TEST_F(ValueSearch, SearchesOnlyListedAttributesOfTheHostsOwnDatabase) {
  classification.attribute_names = {"country_name"};
  bind_classification_services(classification.services());
  EXPECT_EQ(search("Madrid"), EntityTypeAndAttribute{});

  hostkit::Record warehouse(hostkit::host_models().DbConnector);
  warehouse.set("database_alias", "warehouse");
  warehouse.set("database_server_type", "Sqlite");
  warehouse.set("database_name", database.url());
  EXPECT_EQ(search("Spain", {}, &warehouse), EntityTypeAndAttribute{});
  EXPECT_EQ(search("Spain"), (EntityTypeAndAttribute{"Country", "country_name"}));
}

TEST_F(ValueSearch, DispatcherDropsTokensThatCannotBeValues) {
  auto dispatch = [&](std::vector<SvoToken> subject_tokens, const std::string& role, std::size_t seq = 0,
                      const ClassificationOrValueSearchOptions& extra = {}) {
    SvoSubSentenceRef svo;
    svo.subject_tokens = std::move(subject_tokens);
    ClassificationOrValueSearchOptions options = extra;
    if (!options.entity) options.entity = &sentence;
    options.synonyms_df = srotest::vocabulary("en");
    return determine_attribute_in_schema_from_classification_or_attribute_value_search(
        seq, &svo, "en", &schema->entity_attributes, "value_search", {}, {}, role, 50, options);
  };
  const EntityTypeAndAttribute madrid{"City", "city_name"};
  EXPECT_EQ(dispatch({srotest::token("Madrid")}, "Subject"), madrid);
  EXPECT_EQ(dispatch({srotest::token("Madrid")}, "subject"), EntityTypeAndAttribute{});
  EXPECT_EQ(dispatch({srotest::token("Madrid")}, "Subject", 1), EntityTypeAndAttribute{});
  EXPECT_EQ(dispatch({srotest::token("x"), srotest::token("Madrid")}, "Subject", 1), madrid);
  EXPECT_EQ(dispatch({srotest::token("Madrid", "PRON")}, "Subject"), EntityTypeAndAttribute{});
  EXPECT_EQ(dispatch({srotest::token("Madrid", "ADP")}, "Subject"), EntityTypeAndAttribute{});
  EXPECT_EQ(dispatch({srotest::token("Madrid", "VERB")}, "Subject"), EntityTypeAndAttribute{});
  EXPECT_EQ(dispatch({srotest::token("bar chart", "NOUN")}, "Subject"), EntityTypeAndAttribute{});
  EXPECT_EQ(dispatch({srotest::token("Madrid")}, "Subject", 0, {.determine_attributes_from_classification = false}),
            EntityTypeAndAttribute{});

  SvoSubSentenceRef svo;
  svo.subject_tokens = {srotest::token("Madrid")};
  EXPECT_EQ(determine_attribute_in_schema_from_classification_or_attribute_value_search(
                0, &svo, "en", &schema->entity_attributes, "value_search", {}, {}, "Subject", 50, {}),
            EntityTypeAndAttribute{});
}

TEST_F(ValueSearch, ClassificationTakesTheLastTokenAboveTheThreshold) {
  srotest::LogCapture log;
  zembrota::sro_query_builder::testing::clear_classification_pipelines();
  classification.classes = {{"Madrid", "City city_name extra", 0.51}, {"Paris", "City city_name", 0.5},
                            {"Store", "Store", 0.9}};
  bind_classification_services(classification.services());
  auto classify = [&](const std::string& text, const std::string& locale = "en") {
    SvoSubSentenceRef svo;
    svo.object_tokens = {srotest::token(text)};
    return determine_attribute_in_schema_from_classification_or_attribute_value_search(
        0, &svo, locale, &schema->entity_attributes, "nlp classification", {}, {}, "Object", 50,
        {.entity = &sentence, .synonyms_df = srotest::vocabulary(locale)});
  };
  EXPECT_EQ(classify("Madrid"), (EntityTypeAndAttribute{"City", "city_name"}));
  EXPECT_EQ(classify("Paris"), EntityTypeAndAttribute{});
  EXPECT_EQ(log.count("NOT determine_attribute_from_classification for:"), 1u);
  EXPECT_EQ(classify("Store"), EntityTypeAndAttribute{});
  EXPECT_EQ(log.count("NOT determine_attribute_from_classification for:"), 1u);
  classify("Madrid", "es");
  EXPECT_EQ(zembrota::sro_query_builder::testing::classification_pipeline_count(), 2u);

  // Any other method name is the value search.
  SvoSubSentenceRef svo;
  svo.object_tokens = {srotest::token("Madrid")};
  EXPECT_EQ(determine_attribute_in_schema_from_classification_or_attribute_value_search(
                0, &svo, "en", &schema->entity_attributes, "NLP classification", {}, {}, "Object", 50,
                {.entity = &sentence}),
            (EntityTypeAndAttribute{"City", "city_name"}));
}

}  // namespace
