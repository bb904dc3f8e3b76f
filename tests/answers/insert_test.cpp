// The insert path: the relations of an entity to insert, their values from
// the data lake, the RQL insert command and the insert driver's choices.
#include <gtest/gtest.h>

#include "answers_fixture.h"
#include "modules/nlp/answering/answers/insert_schemas.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::sro_query_builder::testing_answers {
namespace {

using hostkit::Value;

// subject, relation, object, cardinality
struct Rel {
  // The cardinality text has two characters, such as "1*". The first is read when the inserted
  // entity is the subject of the relation, the last when it is the object.
  std::string subject, relation, object, cardinality;
};

// Builds the eight-column relation table the insert path reads. Locale names are the plain names
// with "_es" added, and COMPOSITE stays null. Rows keep the order of the list, which the order
// checks below depend on.
Frame relations_table(const std::vector<Rel>& rels) {
  std::vector<std::string> names = {"SUBJECT_ENTITY_TYPE_NAME", "SUBJECT_ENTITY_TYPE_NAME_LOCALE", "ENTITY_RELATION_NAME",
                                    "ENTITY_RELATION_NAME_LOCALE", "OBJECT_ENTITY_TYPE_NAME",
                                    "OBJECT_ENTITY_TYPE_NAME_LOCALE", "CARDINALITY", "COMPOSITE"};
  std::vector<std::vector<Value>> rows;
  for (const auto& r : rels)
    rows.push_back({Value(r.subject), Value(r.subject + "_es"), Value(r.relation), Value(r.relation + "_es"),
                    Value(r.object), Value(r.object + "_es"), Value(r.cardinality), Value()});
  return Frame::from_rows(names, rows);
}

// The rows mix cases on purpose: "product" in lower case, a relation from Product to itself, and
// the types CWUser and CWSource, whose relations must not show up for Product.
const std::vector<Rel>& shop() {
  static const std::vector<Rel> rels = {
      {"Order", "placed_by", "Customer", "*1"},     {"Product", "belongs_to", "Category", "*1"},
      {"Supplier", "supplies", "Product", "**"},    {"Product", "similar_to", "Product", "**"},
      {"product", "made_by", "Maker", "1*"},        {"CWUser", "owns", "Product", "**"},
      {"Product", "listed_by", "CWSource", "**"},   {"OrderLine", "of_product", "Product", "*1"},
  };
  return rels;
}

// Sets just the type name and a variable name. The composed commands below use the upper-case type
// name as variable (PRODUCT), not the "Product_1" given here.
schema_entity_type_class entity(const std::string& name) {
  schema_entity_type_class e;
  e.schema_entity_type_name = name;
  e.schema_entity_type_var_name = name + "_1";
  return e;
}

// A cell that holds no text becomes "<1>" when it is null and "<0>" when it has another type, so a
// wrong cell shows up in the comparison instead of throwing.
std::vector<std::string> texts(const Frame& f, const std::string& column) {
  std::vector<std::string> out;
  for (const auto& v : f.column(column)) out.push_back(v.is_text() ? v.as_text() : "<" + std::to_string(v.is_null()) + ">");
  return out;
}

// Needs no database: the functions under test get their relations and data as arguments. The sink
// set here merely swallows log lines.
class InsertPath : public ::testing::Test {
 protected:
  void SetUp() override { hostkit::set_log_sink([](int, const std::string&, std::string_view) {}); }
  void TearDown() override { hostkit::set_log_sink({}); }
};

TEST_F(InsertPath, RequiredRelationsOutgoingFirstThenIncoming) {
  const Frame table = relations_table(shop());
  // A copy to compare with afterwards: the lookup must leave the caller's table as it was.
  const Frame before = table;
  // Asked for in upper case, while the table has "Product" and "product". Both spellings have to
  // match, or made_by would be lost.
  auto rel = determine_required_possible_relations_for_composing_insert_command(entity("PRODUCT"), table);
  // The first two rows have Product as subject, the other three as object, each group in table
  // order. similar_to names Product on both sides, yet comes out once, as "from".
  EXPECT_EQ(texts(rel.table, "ENTITY_RELATION_NAME"),
            (std::vector<std::string>{"belongs_to", "made_by", "supplies", "similar_to", "of_product"}));
  EXPECT_EQ(texts(rel.table, "RELATION_DIRECTION"), (std::vector<std::string>{"to", "to", "from", "from", "from"}));
  EXPECT_EQ(rel.table.column_names().back(), "RELATION_DIRECTION");
  EXPECT_EQ(rel.table.cols(), table.cols() + 1);
  std::vector<Value> labels;
  for (int i = 0; i < 5; ++i) labels.emplace_back(i);
  // The row labels run 0 to 4 across both groups; labels kept from the source table would have
  // gaps and follow its order.
  EXPECT_EQ(rel.table.index(), labels);
  EXPECT_EQ(table, before);
  // A second call on the same table gives an equal result, so the lookup keeps no state between
  // calls.
  EXPECT_EQ(determine_required_possible_relations_for_composing_insert_command(entity("PRODUCT"), table).table, rel.table);
}

TEST_F(InsertPath, RequiredRelationsOfTypesWithoutRelationsOrExcluded) {
  const Frame table = relations_table(shop());
  // CWUser does have a row in the table (owns) but gets no relations, just like a name that is not
  // there at all.
  for (const std::string name : {"CWUser", "Nothing"}) {
    auto rel = determine_required_possible_relations_for_composing_insert_command(entity(name), table);
    EXPECT_EQ(rel.table.rows(), 0u) << name;
    // The columns must exist even with no rows, because the next step takes this table and adds
    // its own column to it.
    EXPECT_TRUE(rel.table.has_column("RELATION_DIRECTION"));
    EXPECT_TRUE(rel.table.has_column("CARDINALITY"));
  }
  // Customer occurs once, as the object of placed_by, which gives a single incoming row.
  EXPECT_EQ(texts(determine_required_possible_relations_for_composing_insert_command(entity("Customer"), table).table,
                  "RELATION_DIRECTION"),
            std::vector<std::string>{"from"});
}

// Wraps one frame as a lake entry, in the way a finished query would leave its result.
DataLakeEntry lake_entry(std::vector<std::pair<std::string, std::vector<Value>>> columns) {
  return {Frame::from_columns(std::move(columns))};
}

// Looks for the ids of one entity type among the columns of the lake, by plain or locale name.
// Distinct values keep their first-seen order, and the cardinality may then cut them to one.
TEST_F(InsertPath, DataLakeValues) {
  struct Case {
    std::string name;
    DataLake lake;
    std::optional<std::string> cardinality;
    std::vector<Value> ids;
  };
  // Worked through for the column {5, 7, 5}: "*" gives {5, 7}, "1" gives {5}. With {7, 5}, "?"
  // gives {7}, the first value and not the smallest. A two-character text such as "1*" does not
  // cut, so callers must pass the single character of the side they mean.
  const std::vector<Case> cases = {
      {"empty lake", {}, "*", {}},
      {"no rows", {lake_entry({{"Category", {}}})}, "*", {}},
      {"distinct in order", {lake_entry({{"x", {1, 2, 3}}, {"Category", {5, 7, 5}}})}, "*", {5, 7}},
      {"single cardinality", {lake_entry({{"Category", {5, 7, 5}}})}, "1", {5}},
      {"question mark", {lake_entry({{"Category", {7, 5}}})}, "?", {7}},
      {"other cardinality text keeps all", {lake_entry({{"Category", {5, 7}}})}, "1*", {5, 7}},
      {"no cardinality", {lake_entry({{"Category", {5, 7}}})}, std::nullopt, {5, 7}},
      {"letter case ignored", {lake_entry({{"CATEGORY", {9}}})}, "*", {9}},
      {"__eid does not match", {lake_entry({{"Category__eid", {9}}})}, "*", {}},
      {"locale twin", {lake_entry({{"Category_es", {4}}})}, "*", {4}},
      {"later entry wins", {lake_entry({{"Category", {1}}}), lake_entry({{"Category", {2}}})}, "*", {2}},
      {"non-matching later entry keeps", {lake_entry({{"Category", {1}}}), lake_entry({{"Other", {2}}})}, "*", {1}},
      {"empty later entry keeps", {lake_entry({{"Category", {1}}}), lake_entry({{"Category", {}}})}, "*", {1}},
  };
  for (const auto& c : cases) {
    // The lake is shared by later steps, so each case also checks that the lookup left its frames
    // unchanged.
    const DataLake before = c.lake;
    auto [ids, labels] = obtain_values_for_required_relation_from_Data_Lake("Category", "Category_es", c.cardinality, c.lake);
    EXPECT_EQ(ids, c.ids) << c.name;
    EXPECT_EQ(labels, c.ids) << c.name;  // no entity-reference columns: labels are the values
    // Stops the test on a size mismatch, since the loop below indexes both lakes.
    ASSERT_EQ(c.lake.size(), before.size());
    for (std::size_t i = 0; i < c.lake.size(); ++i) EXPECT_EQ(c.lake[i].DF_DataFrame, before[i].DF_DataFrame);
  }
}

TEST_F(InsertPath, ValuesOfRequiredRelationsReadTheInsertedSidesCardinality) {
  // Both rows carry the same cardinality "1*", so a difference between their values can come only
  // from the direction.
  const Frame table = relations_table({{"Product", "belongs_to", "Category", "1*"}, {"Category", "groups", "Product", "1*"}});
  auto rel = determine_required_possible_relations_for_composing_insert_command(entity("Product"), table);
  const DataLake lake = {lake_entry({{"Category", {5, 7}}})};
  auto [with_ids, with_names] = determine_values_for_required_relation(rel, lake);
  // "to" row: first character "1" cuts to one id; "from" row: last character "*".
  ASSERT_EQ(with_ids.values_to_insert.size(), 2u);
  // The vector elements are optionals. The size check above must be fatal, or these accesses could
  // run past the end.
  EXPECT_EQ(*with_ids.values_to_insert[0], std::vector<Value>{5});
  EXPECT_EQ(*with_ids.values_to_insert[1], (std::vector<Value>{5, 7}));
  // The text column shows the ids in Python's tuple form, where a single element keeps its comma:
  // "(5,)".
  EXPECT_EQ(texts(with_ids.table, "VALUES_TO_INSERT"), (std::vector<std::string>{"(5,)", "(5, 7)"}));
  EXPECT_EQ(texts(with_names.table, "VALUES_TO_INSERT"), (std::vector<std::string>{"(5,)", "(5, 7)"}));
  // The copies are independent.
  with_names.values_to_insert[0]->push_back(Value(99));
  EXPECT_EQ(with_ids.values_to_insert[0]->size(), 1u);

  // With an empty lake each relation still gets a value list, an empty one, and not an unset
  // optional. The command composer skips such rows.
  auto [none, none_names] = determine_values_for_required_relation(rel, DataLake{});
  EXPECT_EQ(texts(none.table, "VALUES_TO_INSERT"), (std::vector<std::string>{"()", "()"}));
  EXPECT_TRUE(none.values_to_insert[0]->empty());

  // Runs the chain on a table without rows: the new column is added all the same, to both copies.
  auto empty = determine_required_possible_relations_for_composing_insert_command(entity("Nothing"), table);
  auto [e1, e2] = determine_values_for_required_relation(empty, lake);
  EXPECT_TRUE(e1.table.has_column("VALUES_TO_INSERT"));
  EXPECT_TRUE(e2.table.has_column("VALUES_TO_INSERT"));
}

// Builds by hand the state that determine_values_for_required_relation leaves behind, with one
// direction and one id list per relation row, in the same order.
RequiredRelations with_values(const std::vector<Rel>& rels, const std::vector<std::string>& directions,
                              const std::vector<std::vector<Value>>& values) {
  RequiredRelations r;
  r.table = relations_table(rels);
  std::vector<Value> dir;
  for (const auto& d : directions) dir.emplace_back(d);
  r.table.set_column("RELATION_DIRECTION", dir);
  // The text column is filled with nulls. The composer still prints the right ids in the tests
  // below, so it takes them from values_to_insert and needs this column only to exist.
  r.table.set_column("VALUES_TO_INSERT", std::vector<Value>(rels.size()));
  for (const auto& v : values) r.values_to_insert.push_back(v);
  return r;
}

// Traces three rows. The "to" row with {5} puts PRODUCT first, the "from" row with {7, 9} puts
// SUPPLIER first, and made_by has no ids and vanishes from both the relation part and the WHERE
// part.
TEST_F(InsertPath, InsertCommandWorkedExample) {
  const auto rel = with_values({{"Product", "belongs_to", "Category", "*1"},
                                {"Supplier", "supplies", "Product", "**"},
                                {"Product", "made_by", "Maker", "*1"}},
                               {"to", "from", "to"}, {{5}, {7, 9}, {}});
  EXPECT_EQ(compose_executable_insert_command(entity("Product"), rel, "RQL"),
            "INSERT Product PRODUCT :\n PRODUCT belongs_to CATEGORY\n  , SUPPLIER supplies PRODUCT\n\n\n WHERE \n\n"
            " CATEGORY  is Category\n  , CATEGORY  eid IN (5)\n\n  , SUPPLIER  is Supplier\n  , SUPPLIER  eid IN (7,9)\n");
  // The command type is compared exactly, so lower-case "rql" gives the empty text as well.
  for (const std::string type : {"SQL", "ORM SQL", "rql", ""})
    EXPECT_EQ(compose_executable_insert_command(entity("Product"), rel, type), "") << type;
  EXPECT_EQ(compose_executable_insert_command(entity("Product"), rel), "");  // the host's own command type
}

TEST_F(InsertPath, InsertCommandEdges) {
  const auto none = with_values({{"Product", "made_by", "Maker", "*1"}}, {"to"}, {{}});
  // With no usable row the head and the WHERE line remain; the result is not empty, so an empty
  // text always means that the command type has no insert command.
  EXPECT_EQ(compose_executable_insert_command(entity("Product"), none, "RQL"), "INSERT Product PRODUCT :\n\n\n WHERE \n");
  // The first surviving row takes the first separators; same related type twice.
  const auto rel = with_values({{"Product", "made_by", "Maker", "*1"},
                                {"Product", "Designed_By", "Maker", "*1"},
                                {"Product", "built_by", "Maker", "*1"}},
                               {"to", "to", "to"}, {{}, {3}, {Value("4")}});
  // Separators follow the rows that were printed, not the row number: Designed_By is second in the
  // table but opens the list. The text value "4" is written without quotes, like a number.
  EXPECT_EQ(compose_executable_insert_command(entity("Product"), rel, "RQL"),
            "INSERT Product PRODUCT :\n PRODUCT Designed_By MAKER\n  , PRODUCT built_by MAKER\n\n\n WHERE \n\n"
            " MAKER  is Maker\n  , MAKER  eid IN (3)\n\n  , MAKER  is Maker\n  , MAKER  eid IN (4)\n");
  RequiredRelations missing;
  // This table lacks the direction and value columns. The throw comes even for "SQL", so the
  // columns are needed before the command type decides anything.
  missing.table = relations_table({});
  EXPECT_THROW(compose_executable_insert_command(entity("Product"), missing, "SQL"), std::out_of_range);
}

// ---- the driver, with a conversion and a query runner of the test's own

SRO_sentence_schema_class schema(std::string text, std::vector<ElementList> subjects, std::vector<ElementList> objects) {
  SRO_sentence_schema_class s;
  s.nl_sentence_text = std::move(text);
  s.sentence_executable_command = "SELECT 1 FROM t";
  s.sentence_executable_command_type = "ORM SQL";
  // Both lists are set even when they stay empty, so the driver sees empty lists and not unset
  // ones. Each inner list becomes one element that itself holds a list.
  s.sentence_schema_subjects = ElementList{};
  for (auto& l : subjects) s.sentence_schema_subjects->push_back(Element(std::move(l)));
  s.sentence_schema_objects = ElementList{};
  for (auto& l : objects) s.sentence_schema_objects->push_back(Element(std::move(l)));
  return s;
}
// Subjects and objects wrap the same entity fields in different types; picked() reads either kind
// through entity_type_fields.
Element subj(const std::string& name) { return Element(schema_subject_entity_type_class(entity(name))); }
Element obj(const std::string& name) { return Element(schema_object_entity_type_class(entity(name))); }

// Drives the real driver with a conversion that hands back prepared schemas and a runner that
// notes its calls, so its choices show without a database.
class InsertDriver : public InsertPath {
 protected:
  InsertSchemasResult drive(std::vector<SRO_sentence_schema_class> schemas, InsertDriverOptions options = {}) {
    options.convert = [schemas](const InsertConversionRequest& request) {
      // The locale is expected to come from the language set on the sentence record further down.
      EXPECT_EQ(request.locale, "es");
      return InsertConversionResult{schemas, std::nullopt};
    };
    options.run_query = [this](const void*, const hostkit::Record&, const std::string& action,
                               const SRO_sentence_schema_class& s, DataLake& lake, const QueryCommandOptions& o) {
      ran.push_back(*s.nl_sentence_text + (o.execute_pn_commands ? "" : " (not executed)") + " " + action);
      // Each run adds a Category column holding the number of the run, 1 for the first and 2 for
      // the second, so a test can tell whose entry supplied the ids. The lake here is the
      // parameter, not the member of the same name.
      lake.push_back(lake_entry({{"Category", {static_cast<long long>(ran.size())}}}));
    };
    // The member lake lives as long as the test, so a second drive() in one test starts with the
    // entries of the first unless they are cleared.
    if (!options.DF_DataLake) options.DF_DataLake = &lake;
    hostkit::Record sentence(hostkit::host_models().NLSentence);
    sentence.set("nl_sentence_language", Value("es"));
    auto tables = std::make_shared<const Frame>(relations_table(shop()));
    std::vector<svo_reader::SVO_sub_sentence_class> sub_sentences;
    return parse_SVO_structures_into_insert_SRO_sentence_schemas_for_one_sentence(nullptr, sentence, sub_sentences, tables,
                                                                                   tables, tables, tables, options);
  }
  // Looks at the first chosen entity alone and gives "" when nothing was chosen.
  std::string picked(const InsertSchemasResult& r) {
    return r.schema_SOs_to_insert.empty() ? "" : entity_type_fields(r.schema_SOs_to_insert.front()).schema_entity_type_name;
  }
  std::vector<std::string> ran;
  DataLake lake;
};

TEST_F(InsertDriver, NoSchemaNoQueryNothingToInsert) {
  auto r = drive({});
  EXPECT_TRUE(r.schema_SOs_to_insert.empty());
  // Unset, not empty: no command was attempted. The relation table likewise has no columns, since
  // there was no entity to look up relations for.
  EXPECT_FALSE(r.executable_insert_command);
  EXPECT_EQ(r.required_possible_relations.table.cols(), 0u);
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(r.insert_can_be_executed);
  EXPECT_EQ(r.insert_not_executable_reason, kNoEntityToInsert);
}

TEST_F(InsertDriver, LaterSchemasRunAsQueriesInOrderBeforeTheLookup) {
  // The first schema is the insert itself and is not run as a query; "b" and "c" are, in order.
  auto r = drive({schema("a", {}, {{obj("Product")}}), schema("b", {}, {}), schema("c", {}, {})},
                 {.sentence_action_to_execute = "prepare"});
  EXPECT_EQ(ran, (std::vector<std::string>{"b prepare", "c prepare"}));
  EXPECT_EQ(lake.size(), 2u);
  EXPECT_EQ(picked(r), "Product");
  // The later query's lake entry decides the ids of the "to" Category relation.
  EXPECT_EQ(*r.required_possible_relations.values_to_insert[0], std::vector<Value>{2});
  // The host's command type has no insert command; nothing can be carried out.
  ASSERT_TRUE(r.executable_insert_command);
  // Set but empty, in contrast to the case with no entity: composing took place and found no
  // command for this type.
  EXPECT_EQ(*r.executable_insert_command, "");
  EXPECT_FALSE(r.insert_can_be_executed);
  EXPECT_EQ(r.insert_not_executable_reason, kNoInsertCommandForDialect);
  EXPECT_EQ(r.required_possible_relations_with_entity_names.table.rows(), r.required_possible_relations.table.rows());

  drive({schema("a", {}, {}), schema("b", {}, {})}, {.execute_pn_commands = false});
  // The two blanks at the end are the separator of the runner's note and the default action, which
  // is a single blank.
  EXPECT_EQ(ran.back(), "b (not executed)  ");
}

// Objects of the first schema are tried first, then its subjects, then later schemas. In the last
// case the empty first inner list settles the matter with nothing chosen, although a second list
// holds Maker.
TEST_F(InsertDriver, ChoiceOfTheEntityToInsert) {
  struct Case {
    std::string name;
    std::vector<SRO_sentence_schema_class> schemas;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"objects of a later schema", {schema("1", {}, {}), schema("2", {}, {{obj("Supplier"), obj("Category")}})}, "Supplier"},
      {"first subject before later objects", {schema("1", {{subj("Customer")}}, {}), schema("2", {}, {{obj("Supplier")}})}, "Customer"},
      {"object before subject in one schema", {schema("1", {{subj("Customer")}}, {{obj("Order")}})}, "Order"},
      {"an empty first inner list counts as none", {schema("1", {}, {{}, {obj("Maker")}})}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(picked(drive(c.schemas)), c.expected) << c.name;
}

TEST_F(InsertDriver, InsertAndPrepareGiveTheSameResult) {
  const std::vector<SRO_sentence_schema_class> schemas = {schema("a", {}, {{obj("Product")}}), schema("b", {}, {})};
  auto insert = drive(schemas, {.sentence_action_to_execute = "insert"});
  // Both have to be cleared. The id put into the lake is the length of ran, so a leftover entry
  // would give the second drive id 2 instead of 1 and the tables would differ.
  lake.clear();
  ran.clear();
  auto prepare = drive(schemas, {.sentence_action_to_execute = "prepare"});
  EXPECT_EQ(picked(insert), picked(prepare));
  EXPECT_EQ(insert.executable_insert_command, prepare.executable_insert_command);
  EXPECT_EQ(insert.required_possible_relations.table, prepare.required_possible_relations.table);
}

// ---- the query runner on the host database

class QueryRunner : public HostDatabase {};

TEST_F(QueryRunner, RunsEachCommandIntoTheDataLakeAndPublishesIt) {
  auto s = schema("chats", {}, {});
  // The alias gives the id column the name of an entity type, which is how the lake lookup finds
  // it later.
  s.sentence_executable_command = "SELECT eid AS NLChat, nl_chat_name FROM pn_nlchat";
  DataLake lake;
  dataset_pool::DatasetPool pool;
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("eid", Value(77));
  execute_query_type_commands(nullptr, sentence, "insert", {s}, lake, {.ROZ_UraveDozoViza = &pool});
  ASSERT_EQ(lake.size(), 1u);
  // The lake keeps the id itself, because an insert needs ids for its eid list.
  EXPECT_EQ(lake[0].DF_DataFrame.at(0, "NLChat"), Value(1));
  // Fatal, because the next line indexes the name list.
  ASSERT_EQ(pool.names().size(), 1u);
  const dataset_pool::NamedDataset* published = pool.get(pool.names()[0]);
  EXPECT_EQ(published->source_method, std::optional<std::string>("native_svo_sro"));
  EXPECT_EQ(published->source_sentence_eid, std::optional<long long>(77));
  EXPECT_EQ(published->df->rows(), 1u);
  EXPECT_EQ(published->raw_df->at(0, "NLChat"), Value(1));  // the ids before labels replaced them
  // Closes the loop: the column a real query left in the lake is found by the lookup the insert
  // path uses. The locale name is empty here, so the plain name has to match.
  auto [ids, labels] = obtain_values_for_required_relation_from_Data_Lake("NLChat", "", "*", lake);
  EXPECT_EQ(ids, std::vector<Value>{1});

  // With execution switched off, no entry is added to the lake.
  execute_query_type_commands(nullptr, sentence, "insert", {s}, lake, {.execute_pn_commands = false});
  EXPECT_EQ(lake.size(), 1u);
  s.sentence_executable_command_type = "RQL";
  // An RQL command is not skipped quietly: the exception reaches the caller.
  EXPECT_THROW(execute_query_type_commands(nullptr, sentence, "insert", {s}, lake), data_substrate::NotImplementedError);
}

}  // namespace
}  // namespace zembrota::sro_query_builder::testing_answers

namespace zembrota::sro_query_builder::testing_answers {
namespace {

// Without a conversion of its own the driver runs the query driver: an ask
// with no sub-sentences converts to nothing and inserts nothing.
TEST_F(HostDatabase, TheDriverRunsTheQueryDriverByDefault) {
  // The call is qualified because the new variable already hides the fixture's helper of the same
  // name inside its own initializer.
  hostkit::Record sentence = HostDatabase::sentence(10);
  sentence.set("nl_sentence_language", hostkit::Value("en"));
  std::vector<svo_reader::SVO_sub_sentence_class> none;
  auto empty = std::make_shared<const Frame>();
  // Neither convert nor run_query is set in the options, so the driver has to fall back on its
  // built-in conversion.
  auto r = parse_SVO_structures_into_insert_SRO_sentence_schemas_for_one_sentence(
      nullptr, sentence, none, empty, empty, std::make_shared<const Frame>(relations_table({})), empty,
      {.sentence_action_to_execute = "insert"});
  EXPECT_TRUE(r.schema_SOs_to_insert.empty());
  EXPECT_FALSE(r.insert_can_be_executed);
}

}  // namespace
}  // namespace zembrota::sro_query_builder::testing_answers
