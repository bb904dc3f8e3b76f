// Asks over the demo company (the host's own database) and a small school
// database registered as a second connector: the entity types, relations and
// database the driver settles on, with the query builder's own term
// resolution, relations and composition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

#include "conversion_fixtures.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/parse_driver.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/synonyms.h"

namespace convtest {
namespace {

const char* kSchoolSql = R"(
CREATE TABLE student (eid INTEGER PRIMARY KEY, student_name TEXT, enrolment_year INTEGER);
CREATE TABLE course (eid INTEGER PRIMARY KEY, course_title TEXT, credits INTEGER);
CREATE TABLE enrolled_in (eid INTEGER PRIMARY KEY, eid_from INTEGER REFERENCES student(eid), eid_to INTEGER REFERENCES course(eid));
INSERT INTO student VALUES (1, 'Ana', 2024), (2, 'Ben', 2025);
INSERT INTO course VALUES (1, 'Algebra', 6), (2, 'History', 4);
INSERT INTO enrolled_in VALUES (1, 1, 1), (2, 2, 1), (3, 2, 2);
)";

struct Case {
  std::string ask;
  std::vector<std::string> entity_types;  // among the schema's subjects and objects
  std::vector<std::pair<std::string, std::string>> related;  // entity type pairs joined by a relation
  std::string database;
  std::string locale = "en";
};

std::set<std::string> entity_types_of(const SRO_sentence_schema_class& schema) {
  std::set<std::string> names;
  for (const auto* field : {&schema.sentence_schema_subjects, &schema.sentence_schema_objects})
    for (const Element& group : field->value_or(ElementList{}))
      if (const ElementList* records = group.items())
        for (const Element& record : *records)
          if (const auto* e = record.entity_type()) names.insert(e->schema_entity_type_name);
  return names;
}

std::set<std::pair<std::string, std::string>> related_pairs(const SRO_sentence_schema_class& schema) {
  std::set<std::pair<std::string, std::string>> pairs;
  for (const Element& group : schema.sentence_schema_relations.value_or(ElementList{}))
    if (const ElementList* records = group.items())
      for (const Element& record : *records)
        if (const auto* r = record.relation()) {
          pairs.insert({r->schema_relation_subject_name, r->schema_relation_object_name});
          pairs.insert({r->schema_relation_object_name, r->schema_relation_subject_name});
        }
  return pairs;
}

class DemoAsks : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the host loads them: the query builder hands its text scores to the
    // similarity scorers, the reader its classification services to the matcher.
    hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.sro_query_builder");
    hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.svo_reader");
    host.register_sqlite_connector("school", kSchoolSql, 5);
  }

  QueryDriverResult ask(const std::string& text, const std::string& locale) {
    return ask_read_as(text, locale, [](std::vector<SVO_sub_sentence_class>&) {});
  }

  // The ask with the reader's records changed by `adjust` before conversion
  // (to set up a reading independently of the parser).
  QueryDriverResult ask_read_as(const std::string& text, const std::string& locale,
                                const std::function<void(std::vector<SVO_sub_sentence_class>&)>& adjust) {
    hostkit::Record sentence(hostkit::host_models().NLSentence);
    sentence.set("nl_sentence_language", hostkit::Value(locale));
    auto parsed = zembrota::ask_answerer::parse_NL_sentence_into_SVO_structures(
        nullptr, sentence, text, nullptr, nullptr, {.use_db_query_in_nlp_if_available = false});
    EXPECT_FALSE(parsed.SVO_structures_in_all_ask_sentences_info_list.empty());
    if (parsed.SVO_structures_in_all_ask_sentences_info_list.empty()) return {};
    auto& record = parsed.SVO_structures_in_all_ask_sentences_info_list.front();
    adjust(record.SVO_sub_sentences_structures_in_a_sentence);
    auto schema = zembrota::schema_loader::schema_loader_data_model_in_memory_db(nullptr, &sentence, nullptr);
    return parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence(
        nullptr, &sentence, record.SVO_sub_sentences_structures_in_a_sentence, TableRef(schema, &schema->entity_types),
        AttributeTable(schema, &schema->entity_attributes), TableRef(schema, &schema->relations),
        zembrota::schema_loader::initialize_synonyms(locale, nullptr),
        {.locale = locale, .sentence_text = text, .sentence_executable_command_type = "SQL"});
  }

  HostDatabase host;
  LogCapture log;  // keeps the trace off the terminal
};

TEST_F(DemoAsks, EntityTypesRelationsAndDatabase) {
  const Case cases[] = {
      {"list the customers", {"Customer"}, {}, "local_app_db"},
      {"show the customers with orders", {"Customer", "Order"}, {{"Customer", "Order"}}, "local_app_db"},
      {"show the customers and their products", {"Customer", "Product"},
       {{"Customer", "Order"}, {"Order", "OrderLine"}, {"OrderLine", "Product"}}, "local_app_db"},
      {"show the students and their courses", {"student", "course"}, {{"student", "course"}}, "school"},
      {"show the courses", {"course"}, {}, "school"},
      {"muestra los clientes", {"Customer"}, {}, "local_app_db", "es"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    QueryDriverResult r = ask(c.ask, c.locale);
    if (r.SRO_sentence_schemas.empty()) {
      for (const auto& line : log.lines())
        if (line.find("Skipping") != std::string::npos) ADD_FAILURE() << line;
      if (std::getenv("CONV_DUMP")) for (const auto& line : log.lines()) std::fprintf(stderr, "%s\n", line.c_str());
    }
    ASSERT_FALSE(r.SRO_sentence_schemas.empty());
    const std::string alias =
        r.DbConnector_entity_element ? r.DbConnector_entity_element->get("database_alias").to_text() : "<none>";
    EXPECT_EQ(alias, c.database);
    const SRO_sentence_schema_class& schema = r.SRO_sentence_schemas.front();
    const auto names = entity_types_of(schema);
    if (std::getenv("CONV_DUMP")) std::fprintf(stderr, "%s\n%s\n", c.ask.c_str(), schema.str().c_str());
    for (const auto& name : c.entity_types) EXPECT_TRUE(names.count(name)) << name;
    const auto pairs = related_pairs(schema);
    for (const auto& pair : c.related) EXPECT_TRUE(pairs.count(pair)) << pair.first << " - " << pair.second;
    EXPECT_NE(schema.sentence_executable_command.value_or("").find("FROM"), std::string::npos);
  }
}

// Pointers into the schema's own attribute records.
std::vector<const schema_attribute_class*> attributes_of(const SRO_sentence_schema_class& schema) {
  std::vector<const schema_attribute_class*> out;
  if (!schema.sentence_schema_attributes) return out;
  for (const Element& group : *schema.sentence_schema_attributes)
    if (const ElementList* records = group.items())
      for (const Element& record : *records)
        if (const auto* a = record.attribute()) out.push_back(a);
  return out;
}

// "show the customers with orders" read with "with orders" on the customers
// (as the treebanks attach it) leaves "orders" as a modifier group of the
// customers: a group that names an entity type joins that entity as an object
// of the verb would; a stored value in the same place (a segment that is also
// a synonym of the customers) stays a condition.
TEST_F(DemoAsks, AnEntityNamedInAnObjectsModifiersIsJoined) {
  auto read_with_modifier = [&](const std::string& group) {
    return ask_read_as("show the customers", "en", [&](std::vector<SVO_sub_sentence_class>& records) {
      ASSERT_FALSE(records.empty());
      ASSERT_TRUE(records.front().objects);
      ASSERT_EQ(*records.front().objects, std::vector<std::string>{"customers"});
      records.front().object_modifiers =
          std::make_shared<zembrota::svo_reader::ModifierEntries>(zembrota::svo_reader::ModifierEntries{{{group}}});
    });
  };
  QueryDriverResult joined = read_with_modifier("orders");
  ASSERT_FALSE(joined.SRO_sentence_schemas.empty());
  EXPECT_TRUE(entity_types_of(joined.SRO_sentence_schemas.front()).count("Order"));
  EXPECT_TRUE(related_pairs(joined.SRO_sentence_schemas.front()).count({"Customer", "Order"}));

  QueryDriverResult value = read_with_modifier("Wholesale");
  ASSERT_FALSE(value.SRO_sentence_schemas.empty());
  EXPECT_EQ(entity_types_of(value.SRO_sentence_schemas.front()), std::set<std::string>{"Customer"});
}

// The reader leaves "price greater than 100" as a modifier group of
// "products"; the comparison has to reach the price column, not stay a word
// list of the entity type, and the price of a product needs no join.
TEST_F(DemoAsks, AComparisonAfterAnObjectConstrainsTheObjectsAttribute) {
  QueryDriverResult r = ask("show the products with price greater than 100", "en");
  ASSERT_FALSE(r.SRO_sentence_schemas.empty());
  const SRO_sentence_schema_class& schema = r.SRO_sentence_schemas.front();
  const auto attributes = attributes_of(schema);
  const auto price = std::find_if(attributes.begin(), attributes.end(),
                                  [](const auto* a) { return a->schema_attribute_name == "unit_price"; });
  ASSERT_NE(price, attributes.end());
  EXPECT_EQ((*price)->schema_attribute_subject_name, "Product");
  ASSERT_TRUE((*price)->schema_attribute_modifiers);
  const std::vector<std::string> comparison = {"greater", "than", "100"};
  bool found = false;
  for (const ModifierItem& item : *(*price)->schema_attribute_modifiers)
    if (item.is_group() && modifier_words(item.group()) == comparison) found = true;
  EXPECT_TRUE(found);
  // ... and is no longer a word list of the product.
  for (const Element& group : schema.sentence_schema_objects.value_or(ElementList{}))
    if (const ElementList* records = group.items())
      for (const Element& record : *records)
        if (const auto* e = record.entity_type(); e && e->schema_entity_type_modifiers) {
          for (const ModifierItem& item : *e->schema_entity_type_modifiers) {
            const std::vector<std::string> words =
                item.is_group() ? modifier_words(item.group()) : std::vector<std::string>{};
            EXPECT_TRUE(words.empty() || words.front() != "price");
          }
        }
  const std::string command = schema.sentence_executable_command.value_or("");
  EXPECT_NE(command.find("\"product\".\"unit_price\" > 100"), std::string::npos) << command;
  EXPECT_EQ(command.find("JOIN"), std::string::npos) << command;

  // A value word without comparison words stays with the entity type.
  QueryDriverResult plain = ask("show the red products", "en");
  ASSERT_FALSE(plain.SRO_sentence_schemas.empty());
  for (const auto* a : attributes_of(plain.SRO_sentence_schemas.front())) EXPECT_NE(a->schema_attribute_name, "unit_price");
}

// A count asked with an aggregate phrase or with the verb itself counts the
// rows of the entity type instead of listing them.
TEST_F(DemoAsks, CountAsksSummariseTheEntityType) {
  for (const char* text : {"how many orders are there?", "count the orders"}) {
    SCOPED_TRACE(text);
    QueryDriverResult r = ask(text, "en");
    ASSERT_FALSE(r.SRO_sentence_schemas.empty());
    const std::string command = r.SRO_sentence_schemas.front().sentence_executable_command.value_or("");
    EXPECT_NE(command.find("COUNT(\"order\".\"eid\")"), std::string::npos) << command;
  }
  // A verb that names no aggregate leaves the list as it is.
  QueryDriverResult listed = ask("show the orders", "en");
  ASSERT_FALSE(listed.SRO_sentence_schemas.empty());
  EXPECT_EQ(listed.SRO_sentence_schemas.front().sentence_executable_command.value_or("").find("COUNT("),
            std::string::npos);
}

// A group-type word written with an object ("per city") groups the count by
// that object's entity type; an order request left as an object's modifier
// group ("ordered by salary") orders by the attribute it names. Without such
// words neither clause appears.
TEST_F(DemoAsks, GroupAndOrderRequestsWrittenWithAnObject) {
  struct Request {
    const char* ask;
    const char* clause;  // expected in the command
    const char* names;   // expected after the clause
  };
  const Request requests[] = {
      {"count the customers per city", "GROUP BY", "\"city\""},
      {"list the employees ordered by salary", "ORDER BY", "\"salary\""},
      {"list the employees sorted by salary", "ORDER BY", "\"salary\""},
  };
  for (const Request& request : requests) {
    SCOPED_TRACE(request.ask);
    QueryDriverResult r = ask(request.ask, "en");
    ASSERT_FALSE(r.SRO_sentence_schemas.empty());
    const std::string command = r.SRO_sentence_schemas.front().sentence_executable_command.value_or("");
    const std::size_t clause = command.find(request.clause);
    ASSERT_NE(clause, std::string::npos) << command;
    EXPECT_NE(command.find(request.names, clause), std::string::npos) << command;
  }
  // "order" as the noun of an attribute name asks for no order.
  for (const char* text : {"count the customers", "list the employees", "show the orders with order status Cancelled"}) {
    SCOPED_TRACE(text);
    QueryDriverResult r = ask(text, "en");
    ASSERT_FALSE(r.SRO_sentence_schemas.empty());
    const std::string command = r.SRO_sentence_schemas.front().sentence_executable_command.value_or("");
    EXPECT_EQ(command.find("GROUP BY"), std::string::npos) << command;
    EXPECT_EQ(command.find("ORDER BY"), std::string::npos) << command;
  }
}

}  // namespace
}  // namespace convtest
