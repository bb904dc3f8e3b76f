// The schema of the host's models: the demo company's tables in English and
// Spanish (golden files), what the builder makes of junctions, parent links and
// key-only models, what it never exposes, and the per-locale cache.
#include <gtest/gtest.h>

#include <map>

#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "schema_test_support.h"

using namespace zembrota::schema_loader;
using schematest::make_model;
using schematest::texts;
using C = schematest::ColumnSpec;
using K = hostkit::ColumnKind;

namespace {

// Only the language is set on this record, so any difference between the schemas built here comes
// from the locale read out of it.
hostkit::Record sentence_in(const std::string& language) {
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("nl_sentence_language", language);
  return sentence;
}

// The host's and the demo company's models, as the host registers them; models
// other tests of this binary register are left out.
DataSchema demo_schema(const std::string& language) {
  // Registration comes first because the walk below can only yield models that are already
  // registered. The twins test calls this function twice in one test, so registering has to bear
  // being repeated.
  schematest::register_host_and_demo_models();
  auto sentence = sentence_in(language);
  std::vector<const hostkit::Model*> models;
  // The filter keeps the walk's order, which the golden files then hold fixed: a change in the
  // order of the walk shows up there as a change of rows.
  for (const hostkit::Model* m : _iter_sqlmodel_models())
    if (schematest::is_host_or_demo_model(m->class_name)) models.push_back(m);
  return build_host_model_schema(models, sentence_locale(&sentence));
}

// The result holds addresses of the elements of the given vector, so that vector must outlive
// every use of the result and must not be resized meanwhile. A temporary passed here is good only
// until the end of the full expression, which is why the fixture below stores its models first.
std::vector<const hostkit::Model*> pointers(const std::vector<hostkit::Model>& models) {
  std::vector<const hostkit::Model*> out;
  for (const auto& m : models) out.push_back(&m);
  return out;
}

TEST(DemoSchema, EnglishTablesMatchGolden) {
  schematest::expect_golden("demo_schema_en.json", schematest::schema_json(demo_schema("en")));
}

TEST(DemoSchema, SpanishTablesMatchGolden) {
  schematest::expect_golden("demo_schema_es.json", schematest::schema_json(demo_schema("es")));
}

// Beside the snapshots, what must hold whatever they say: the two locales
// are twins that differ in their labels only, English labels are the names,
// and every demo entity type and attribute has a Spanish label of its own.
TEST(DemoSchema, LocalesAreTwinsThatDifferInTheirLabelsOnly) {
  const DataSchema en = demo_schema("en");
  const DataSchema es = demo_schema("es");
  const std::pair<const zembrota::Frame*, const zembrota::Frame*> tables[] = {
      {&en.entity_types, &es.entity_types}, {&en.entity_attributes, &es.entity_attributes}, {&en.relations, &es.relations}};
  for (const auto& [english, spanish] : tables) {
    // ASSERT and not EXPECT, since the loop below asks the Spanish table for each column named by
    // the English one, and goes on to compare them cell by cell in row order.
    ASSERT_EQ(english->column_names(), spanish->column_names());
    ASSERT_EQ(english->rows(), spanish->rows());
    for (const std::string& column : english->column_names()) {
      // Columns with this ending are the ones allowed to differ between the two locales; in every
      // other column the texts must agree, row for row.
      if (column.ends_with("_LOCALE")) continue;
      EXPECT_EQ(texts(*english, column), texts(*spanish, column)) << column;
    }
  }
  EXPECT_EQ(texts(en.entity_types, col::ENTITY_TYPE_NAME_LOCALE), texts(en.entity_types, col::ENTITY_TYPE_NAME));
  EXPECT_EQ(texts(en.entity_attributes, col::ENTITY_ATTR_NAME_LOCALE), texts(en.entity_attributes, col::ENTITY_ATTR_NAME));
  const auto type_names = texts(es.entity_types, col::ENTITY_TYPE_NAME);
  const auto type_labels = texts(es.entity_types, col::ENTITY_TYPE_NAME_LOCALE);
  // Names and labels come from the same table, so index i is the same row in both lists.
  // "Entities" is let through whether or not its label differs.
  for (std::size_t i = 0; i < type_names.size(); ++i)
    EXPECT_TRUE(type_names[i] == "Entities" || type_labels[i] != type_names[i]) << type_names[i] << ": no Spanish label";
  const auto attribute_names = texts(es.entity_attributes, col::ENTITY_ATTR_NAME);
  const auto attribute_labels = texts(es.entity_attributes, col::ENTITY_ATTR_NAME_LOCALE);
  // The names are gathered and compared once, so a failure prints the whole list. The match is
  // exact: one more attribute left with its English name fails the test, and so does a second row
  // named "type" without a label, or a "type" that gains a label of its own.
  std::vector<std::string> unlabelled;
  for (std::size_t i = 0; i < attribute_names.size(); ++i)
    if (attribute_labels[i] == attribute_names[i]) unlabelled.push_back(attribute_names[i]);
  EXPECT_EQ(unlabelled, std::vector<std::string>{"type"});
}

TEST(DemoSchema, SpanishLabelsComeFromTheModelsAndNamesStayEnglish) {
  DataSchema s = demo_schema("es");
  auto lines = schematest::rows_where(s.entity_types, col::ENTITY_TYPE_NAME, {"OrderLine"});
  ASSERT_EQ(lines.rows(), 1u);
  EXPECT_EQ(lines.at(0, col::ENTITY_TYPE_NAME_LOCALE).as_text(), "Línea de pedido");
  auto price = schematest::rows_where(s.entity_attributes, col::ENTITY_ATTR_NAME, {"unit_price"});
  // The name occurs in two rows, and the loop checks both, so a label that is present in one model
  // and forgotten in the other is noticed.
  ASSERT_EQ(price.rows(), 2u);
  for (std::size_t i = 0; i < price.rows(); ++i) {
    EXPECT_EQ(price.at(i, col::ENTITY_ATTR_NAME_LOCALE).as_text(), "Precio unitario");
    EXPECT_EQ(price.at(i, col::ENTITY_ATTR_NAME).as_text(), "unit_price");
  }
  // Relation names and descriptions are not translated.
  for (std::size_t i = 0; i < s.relations.rows(); ++i)
    EXPECT_EQ(s.relations.at(i, col::ENTITY_RELATION_NAME_LOCALE), s.relations.at(i, col::ENTITY_RELATION_NAME));
  for (std::size_t i = 0; i < s.entity_types.rows(); ++i)
    EXPECT_EQ(s.entity_types.at(i, col::ENTITY_TYPE_DESC_LOCALE), s.entity_types.at(i, col::ENTITY_TYPE_DESC));
}

TEST(DemoSchema, LeavesOutTheSystemsOwnTablesAndSecretColumns) {
  schematest::register_host_and_demo_models();
  // Unlike demo_schema, this goes through the loader itself with no filter on the models, so
  // models registered by other tests of this binary may be in the result. The checks are therefore
  // rules on names and not a fixed list.
  DataSchema s = schema_loader_data_model_from_apps_models(nullptr, nullptr);
  for (const auto& name : texts(s.entity_types, col::ENTITY_TYPE_DB_NAME)) EXPECT_FALSE(is_internal_table(name)) << name;
  for (const auto& name : texts(s.entity_attributes, col::ATTR_TYPE_ENTITY_TYPE_NAME)) EXPECT_FALSE(is_internal_table(name));
  for (const auto& name : texts(s.relations, col::ENTITY_RELATION_DB_NAME)) EXPECT_FALSE(is_internal_table(name));
  for (const auto& name : texts(s.entity_attributes, col::ENTITY_ATTR_NAME))
    EXPECT_FALSE(is_secret_like_column_name(name)) << name;
  // Zero rows for the five names taken together means that not one of them became an entity type.
  EXPECT_EQ(schematest::rows_where(s.entity_types, col::ENTITY_TYPE_NAME, {"NLChat", "NLSentence", "NLAnswer", "DbConnector", "User"}).rows(), 0u);
}

TEST(DemoSchema, ForeignKeyColumnsStayAskableAndTheManagerLinkIsARelation) {
  schematest::register_host_and_demo_models();
  DataSchema s = schema_loader_data_model_from_apps_models(nullptr, nullptr);
  auto employee = schematest::rows_where(s.entity_attributes, col::ENTITY_TYPE_NAME, {"Employee"});
  // city_id and manager_id are foreign keys and still listed as attributes, although manager_id
  // also appears in the relation rows checked below.
  EXPECT_EQ(texts(employee, col::ENTITY_ATTR_NAME),
            (std::vector<std::string>{"eid", "employee_name", "job_title", "hire_date", "salary", "city_id", "manager_id"}));
  auto self = s.relations.filter([](const zembrota::RowRef& r) {
    return r[col::SUBJECT_ENTITY_TYPE_NAME].as_text() == "Employee" && r[col::OBJECT_ENTITY_TYPE_NAME].as_text() == "Employee";
  });
  // One self-referencing key gives two rows with the same subject and object, told apart by
  // cardinality and columns alone: "*1" reads manager_id to eid (many employees, one manager), and
  // "1*" is the same link read backwards, with the two column lists swapped.
  ASSERT_EQ(self.rows(), 2u);
  EXPECT_EQ(texts(self, col::CARDINALITY), (std::vector<std::string>{"*1", "1*"}));
  EXPECT_EQ(texts(self, col::SUBJECT_ENTITY_TYPE_COLUMNS), (std::vector<std::string>{R"(["manager_id"])", R"(["eid"])"}));
  EXPECT_EQ(texts(self, col::OBJECT_ENTITY_TYPE_COLUMNS), (std::vector<std::string>{R"(["eid"])", R"(["manager_id"])"}));
}

// ---------------------------------------------------------------- builder cases

class HostBuilder : public ::testing::Test {
 protected:
  // Callers pass temporary lists, so the models are copied into the fixture before their addresses
  // are taken. Each call overwrites the copies of the call before it. Without a locale argument
  // the builder gets nullopt, which is not the same argument as an empty string.
  DataSchema build(const std::vector<hostkit::Model>& models, std::optional<std::string> locale = std::nullopt) {
    models_ = models;
    return build_host_model_schema(pointers(models_), locale);
  }
  // Owns the models whose addresses the latest build() handed to the builder.
  std::vector<hostkit::Model> models_;
};

TEST_F(HostBuilder, NoModelsGiveEmptyTablesWithEveryColumn) {
  DataSchema s = build({});
  EXPECT_EQ(s.entity_types.column_names(), entity_type_columns());
  EXPECT_EQ(s.entity_attributes.column_names(), host_attribute_columns());
  EXPECT_EQ(s.relations.column_names(), relation_columns());
  // Row counts are unsigned, so a sum of zero means that each of the three tables is empty.
  EXPECT_EQ(s.entity_types.rows() + s.entity_attributes.rows() + s.relations.rows(), 0u);
}

TEST_F(HostBuilder, JunctionGivesOneManyToManyRowAndTakesAPosition) {
  // A column spec reads, in order: name, kind, the "table.column" it refers to, whether it is the
  // primary key, valid values, label. Trailing parts may be left out.
  DataSchema s = build({make_model("Tag", "tag", {{"eid", K::Integer, "", true}, {"tag_name"}}),
                        make_model("tagged", "tagged", {{"eid", K::Integer, "", true},
                                                        {"eid_from", K::Integer, "tag.eid"},
                                                        {"eid_to", K::Integer, "legacy_item.eid"}}),
                        make_model("Note", "note", {{"eid", K::Integer, "", true}, {"body"}})});
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE_NAME), (std::vector<std::string>{"Tag", "Note"}));
  // The number is the model's place in the list given to the builder: Tag is 0, tagged is 1 and
  // Note is 2. The junction gets no entity row but still uses up its number, which leaves the gap.
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE), (std::vector<std::string>{"0", "2"}));
  ASSERT_EQ(s.relations.rows(), 1u);
  EXPECT_EQ(s.relations.at(0, col::SUBJECT_ENTITY_TYPE_NAME).as_text(), "Tag");
  // No model in the list has the table legacy_item, so this end goes by the table name out of
  // "legacy_item.eid", while the other end goes by its class name, Tag, and not by its table, tag.
  EXPECT_EQ(s.relations.at(0, col::OBJECT_ENTITY_TYPE_NAME).as_text(), "legacy_item");
  EXPECT_EQ(s.relations.at(0, col::ENTITY_RELATION_NAME).as_text(), "tagged");
  EXPECT_EQ(s.relations.at(0, col::CARDINALITY).as_text(), "**");
  EXPECT_EQ(s.relations.at(0, col::SUBJECT_ENTITY_TYPE_COLUMNS).as_text(), "[]");
  EXPECT_EQ(schematest::rows_where(s.entity_attributes, col::ENTITY_TYPE_NAME, {"tagged"}).rows(), 0u);
}

TEST_F(HostBuilder, JunctionEndWithoutForeignKeyIsEmpty) {
  // The two column names are enough to make this a junction. With no foreign key there is no table
  // to name the ends after, and the row is kept with empty text instead of being dropped.
  DataSchema s = build({make_model("link", "link", {{"eid", K::Integer, "", true}, {"eid_from", K::Integer}, {"eid_to", K::Integer}})});
  ASSERT_EQ(s.relations.rows(), 1u);
  EXPECT_EQ(s.relations.at(0, col::SUBJECT_ENTITY_TYPE_NAME).as_text(), "");
  EXPECT_EQ(s.relations.at(0, col::SUBJECT_ENTITY_TYPE_NAME_LOCALE).as_text(), "");
}

TEST_F(HostBuilder, TwoForeignKeysToOneModelGiveTwoPairs) {
  DataSchema s = build({make_model("Person", "person", {{"eid", K::Integer, "", true}, {"person_name"}}),
                        make_model("Loan", "loan", {{"eid", K::Integer, "", true},
                                                    {"lender_id", K::Integer, "person.eid"},
                                                    {"borrower_id", K::Integer, "person.eid"}})});
  // Rows follow the order of the foreign key columns, each key giving its forward row and then its
  // reverse: lender_id first, then borrower_id. The pairs must not be merged, though both link the
  // same two models; only the column lists tell them apart.
  EXPECT_EQ(texts(s.relations, col::SUBJECT_ENTITY_TYPE_NAME), (std::vector<std::string>{"Loan", "Person", "Loan", "Person"}));
  EXPECT_EQ(texts(s.relations, col::CARDINALITY), (std::vector<std::string>{"*1", "1*", "*1", "1*"}));
  EXPECT_EQ(texts(s.relations, col::SUBJECT_ENTITY_TYPE_COLUMNS),
            (std::vector<std::string>{R"(["lender_id"])", R"(["eid"])", R"(["borrower_id"])", R"(["eid"])"}));
}

TEST_F(HostBuilder, KeyOnlyModelKeepsItsKeysAsAttributes) {
  DataSchema s = build({make_model("Person", "person", {{"eid", K::Integer, "", true}, {"person_name"}}),
                        make_model("Badge", "badge", {{"eid", K::Integer, "", true}, {"person_id", K::Integer, "person.eid"}}),
                        make_model("Token", "token_table", {{"eid", K::Integer, "", true}})});
  auto badge = schematest::rows_where(s.entity_attributes, col::ENTITY_TYPE_NAME, {"Badge"});
  EXPECT_EQ(texts(badge, col::ENTITY_ATTR_NAME), (std::vector<std::string>{"eid", "person_id"}));
  // Three cases in model order. Person has an ordinary column, so that is its main attribute.
  // Badge has only keys, and its foreign key person_id stands in, not eid. Token has nothing
  // beside eid, so its list is empty.
  EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES),
            (std::vector<std::string>{R"(["person_name"])", R"(["person_id"])", "[]"}));
}

TEST_F(HostBuilder, CellsHaveOneShapePerColumn) {
  auto noted = make_model("Item", "item", {{"eid", K::Integer, "", true}, {"status", K::Text, "", false, {"Open", "Closed"}}}, "  ");
  // Index 1 is status, since the columns keep the order of the spec and eid comes first.
  noted.columns[1].default_value = hostkit::Value("Open");
  noted.columns[1].comment = "Where the item stands";
  DataSchema s = build({noted});
  EXPECT_EQ(s.entity_types.at(0, col::ENTITY_TYPE_DESC).as_text(), "Item");  // blank documentation
  // Absent values differ by column: a missing comment or list of valid values is empty text, a
  // missing default is null (printed as "<null>"), and the three list columns below hold a list
  // with one empty string.
  EXPECT_EQ(texts(s.entity_attributes, col::ENTITY_ATTR_DESC), (std::vector<std::string>{"", "Where the item stands"}));
  EXPECT_EQ(texts(s.entity_attributes, col::ENTITY_ATTR_DEFAULT_VALUE), (std::vector<std::string>{"<null>", "Open"}));
  EXPECT_EQ(texts(s.entity_attributes, col::ENTITY_ATTR_VALID_VALUES), (std::vector<std::string>{"", R"(["Open", "Closed"])"}));
  for (const char* list : {col::FORMULA, col::CONST, col::CONSTRAINT_VALUE})
    EXPECT_EQ(texts(s.entity_attributes, list), (std::vector<std::string>{R"([""])", R"([""])"}));
  EXPECT_EQ(texts(s.entity_attributes, col::ATTRIBUTE_TYPE_NAME), (std::vector<std::string>{"Integer", "VARCHAR"}));
}

TEST_F(HostBuilder, SecretColumnsAndInternalTablesAreNeverExposed) {
  DataSchema s = build({make_model("Account", "account", {{"eid", K::Integer, "", true},
                                                          {"account_name"},
                                                          {"api_key"},
                                                          {"accessKey"},
                                                          {"password_hash"},
                                                          {"owner_id", K::Integer, "pn_user.eid"}})});
  // owner_id stays as a plain attribute even though the table it points to is internal; the three
  // secret-like names are dropped, whether written with underscores or in camel case.
  EXPECT_EQ(texts(s.entity_attributes, col::ENTITY_ATTR_NAME), (std::vector<std::string>{"eid", "account_name", "owner_id"}));
  EXPECT_EQ(s.relations.rows(), 0u);  // the key to the users table leads nowhere an ask may go
}

TEST_F(HostBuilder, NoLocaleLabelsAreTheNames) {
  // The column carries a label on purpose: "Nombre" must not show up for any of the three locales
  // below.
  auto person = make_model("SalesPerson", "sales_person", {{"eid", K::Integer, "", true}, {"first_name", K::Text, "", false, {}, "Nombre"}});
  for (std::optional<std::string> locale : {std::optional<std::string>(), std::optional<std::string>("en"), std::optional<std::string>("")}) {
    DataSchema s = build({person}, locale);
    EXPECT_EQ(texts(s.entity_types, col::ENTITY_TYPE_NAME_LOCALE), texts(s.entity_types, col::ENTITY_TYPE_NAME));
    EXPECT_EQ(texts(s.entity_attributes, col::ENTITY_ATTR_NAME_LOCALE), texts(s.entity_attributes, col::ENTITY_ATTR_NAME));
  }
}

// ---------------------------------------------------------------- the walk

TEST(ModelWalk, TakesTheClassPushedLastFirst) {
  auto b = make_model("B", "", {});
  auto a1 = make_model("A1", "a1", {}), a2 = make_model("A2", "a2", {});
  auto c1 = make_model("C1", "c1", {}), c2 = make_model("C2", "c2", {});
  std::map<std::string, std::vector<const hostkit::Model*>, std::less<>> tree = {
      {"SQLModel", {&b}}, {"B", {&a1, &a2}}, {"A1", {&c1}}, {"A2", {&c2}}};
  // Stands in for the registry: it gives the direct subclasses of a class by name, and an empty
  // list for a leaf, which ends that branch.
  auto walk = walk_model_tree([&](std::string_view name) {
    auto it = tree.find(name);
    return it == tree.end() ? std::vector<const hostkit::Model*>{} : it->second;
  });
  std::vector<std::string> names;
  for (const auto* m : walk) names.push_back(m->class_name);
  // Classes are listed when their parent is taken, not when they are taken themselves. Taking B
  // lists A1 and A2 and pushes both; A2 is on top, so it is taken next and lists C2, and then A1
  // lists C1. B itself is left out, but its subclasses are still reached.
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "A2", "C2", "C1"}));  // B has no table
}

TEST(ModelWalk, JunctionTestNeedsBothLinkColumns) {
  // The columns here have no foreign keys, so the test goes by the two names alone.
  EXPECT_TRUE(_is_relation_model(make_model("j", "j", {{"eid_from", K::Integer}, {"eid_to", K::Integer}})));
  EXPECT_FALSE(_is_relation_model(make_model("h", "h", {{"eid_from", K::Integer}, {"other", K::Integer}})));
}

// ---------------------------------------------------------------- in-memory cache

TEST(InMemorySchema, OneBuildPerLocaleKeySharedByEveryCaller) {
  schematest::register_host_and_demo_models();
  int warmed = 0;
  // The hook runs once for each schema really built, which makes it the count of builds. It
  // captures a local by reference, so it has to be cleared before the test returns; the checks up
  // to that point are EXPECTs, which do not leave early.
  set_precompute_schema_embeddings([&](const zembrota::Frame& et, const zembrota::Frame& attrs) {
    ++warmed;
    EXPECT_GT(et.rows(), 0u);
    EXPECT_GT(attrs.rows(), 0u);
  });
  schematest::LogCapture log;
  auto blank = sentence_in("");
  SchemaPtr first = schema_loader_data_model_in_memory_db(nullptr, nullptr, nullptr);
  SchemaPtr second = schema_loader_data_model_in_memory_db(nullptr, &blank, nullptr);
  SchemaPtr third = schema_loader_data_model_in_memory_db_for_locale("en");
  // Addresses are compared, not contents: no sentence, a sentence with a blank language and the
  // locale "en" must all lead to the very same cached object.
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first.get(), third.get());
  auto es = sentence_in("es");
  SchemaPtr spanish = schema_loader_data_model_in_memory_db(nullptr, &es, nullptr);
  EXPECT_NE(first.get(), spanish.get());
  EXPECT_EQ(spanish.get(), schema_loader_data_model_in_memory_db(nullptr, &es, nullptr).get());
  set_precompute_schema_embeddings({});
  // "en" may have been built by an earlier test of this process; "es" was built here.
  EXPECT_GE(warmed, 1);
  EXPECT_LE(warmed, 2);
  // Five calls are made above and at most two of them build, so at least three are answered from
  // the cache; it is four when "en" was already there.
  EXPECT_GE(log.count("Retrieved the existing schema DataFrames in cache."), 3u);
  EXPECT_EQ(log.count("Created the schema DataFrames in cache for the first time."), static_cast<std::size_t>(warmed));
}

}  // namespace
