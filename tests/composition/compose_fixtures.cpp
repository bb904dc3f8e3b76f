/*
 * Builds the inputs for the composition tests: schema tables, a synonym vocabulary, sentence
 * records and a connector for a second database. Records from subject, object, attribute and
 * relation are wrapped by entry into the list form that clause builders take, or gathered by
 * sentence_schema into a whole sentence. The two schema setters write to the same three tables of
 * a ConversionState, so the last one called decides the schema. They leave vocabulary, locale and
 * connector alone, which a fixture or test sets separately.
 */
#include "compose_fixtures.h"

#include <regex>

#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/host_schema.h"

namespace composetest {

namespace {

using hostkit::Value;

// Every cell is text, including lists such as ["name", "city"], which stay JSON strings inside the
// frame.
std::vector<Value> texts(std::initializer_list<const char*> items) {
  std::vector<Value> cells;
  for (const char* item : items) cells.emplace_back(item);
  return cells;
}

// Subject and object records share these fields and differ only in the class wrapped around them.
// An empty label falls back to the entity type name, so a test has to pass a label only when it
// should differ.
schema_entity_type_class entity_fields(const std::string& name, const std::string& var, const std::string& label,
                                       const Groups& modifiers) {
  return {.schema_entity_type_name = name,
          .schema_entity_type_var_name = var,
          .schema_entity_type_label = label.empty() ? name : label,
          .schema_entity_type_modifiers = new_modifier_list(modifiers)};
}

}  // namespace

SynonymsTable vocabulary() {
  // The table is built on the first call and kept for the whole run. The frame is const, so tests
  // can share it without one changing the vocabulary of another.
  static const SynonymsTable table = [] {
    // Several synonyms can lead to one term: "best" and "highest" both give top, "number of" gives
    // count. The cells of a row must follow the column order given to from_rows below.
    std::vector<std::vector<Value>> rows = {
        {"count", "count", "attribute_aggregate_modifier", ""},
        {"count", "number of", "attribute_aggregate_modifier", ""},
        {"sum", "total", "attribute_aggregate_modifier", ""},
        {"avg", "average", "attribute_aggregate_modifier", ""},
        {"min", "minimum", "attribute_aggregate_modifier", ""},
        {"max", "maximum", "attribute_aggregate_modifier", ""},
        {"median", "median", "attribute_aggregate_modifier", ""},
        {"sum(1));DROP TABLE product;--", "evil", "attribute_aggregate_modifier", ""},
        {"top", "top", "limit_operand", ""},
        {"top", "best", "limit_operand", ""},
        {"last", "last", "limit_operand", ""},
        {"top", "highest", "limit_operand", ""},
        {"last", "most recent", "limit_operand", ""},
        {"bottom", "least sold", "limit_operand", ""},
        {"descending", "descending", "order_type", ""},
        {"ascending", "ascending", "order_type", ""},
    };
    return std::make_shared<const Frame>(
        Frame::from_rows({"term", "synonym", "keyword_type", "interpretation"}, rows));
  }();
  return table;
}

Element subject(const std::string& name, const std::string& var, const std::string& label, const Groups& modifiers) {
  return schema_subject_entity_type_class(entity_fields(name, var, label, modifiers));
}

Element object(const std::string& name, const std::string& var, const std::string& label, const Groups& modifiers) {
  return schema_object_entity_type_class(entity_fields(name, var, label, modifiers));
}

// The subject is known by its entity type name only; its variable name stays empty. As with
// entities, an empty label becomes the attribute name.
Element attribute(const std::string& subject_name, const std::string& name, const std::string& var,
                  const std::string& label, const Groups& modifiers) {
  return schema_attribute_class{.schema_attribute_name = name,
                                .schema_attribute_var_name = var,
                                .schema_attribute_label = label.empty() ? name : label,
                                .schema_attribute_subject_name = subject_name,
                                .schema_attribute_subject_var_name = "",
                                .schema_attribute_modifiers = new_modifier_list(modifiers)};
}

// Labels simply repeat the names, and unlike the other records a relation takes no modifiers.
Element relation(const std::string& subject_name, const std::string& subject_var, const std::string& name,
                 const std::string& object_name, const std::string& object_var) {
  return schema_relation_class{.schema_relation_subject_name = subject_name,
                               .schema_relation_subject_var_name = subject_var,
                               .schema_relation_subject_label = subject_name,
                               .schema_relation_name = name,
                               .schema_relation_label = name,
                               .schema_relation_object_name = object_name,
                               .schema_relation_object_var_name = object_var,
                               .schema_relation_object_label = object_name};
}

// The whole list becomes a single Element. Passing a lone record to a builder without this
// wrapping raises a TypeError.
Element entry(std::vector<Element> records) { return Element(ElementList(std::move(records))); }

// The sentence text is left empty, so what is composed from this schema has to come from the
// command type and the six lists.
SRO_sentence_schema_class sentence_schema(const std::string& command_type, const SchemaLists& lists) {
  SRO_sentence_schema_class schema;
  schema.nl_sentence_text = "";
  schema.sentence_executable_command_type = command_type;
  schema.sentence_schema_subjects = ElementList(lists.subjects);
  schema.sentence_schema_objects = ElementList(lists.objects);
  schema.sentence_schema_relations = ElementList(lists.relations);
  schema.sentence_schema_attributes = ElementList(lists.attributes);
  schema.sentence_schema_orders = ElementList(lists.orders);
  schema.sentence_schema_groups = ElementList(lists.groups);
  return schema;
}

std::string normalise(const std::string& command) {
  // Pairs of \r\n must go first. If single \r were replaced before them, each Windows line end
  // would turn into two line breaks and add a blank line.
  std::string text = std::regex_replace(command, std::regex("\r\n"), "\n");
  text = std::regex_replace(text, std::regex("\r"), "\n");
  // Three or more line breaks, with only blanks or tabs between them, shrink to two, so "a\n\n\nb"
  // becomes "a\n\nb" while "a\n\nb" stays as it is. The match also takes the indentation of the
  // line that follows the gap.
  return std::regex_replace(text, std::regex("\n[ \t]*(?:\n[ \t]*){2,}"), "\n\n");
}

void use_demo_schema(ConversionState& state) {
  hostkit::host_models();
  // The demo models are registered before the loader runs, so that the schema loaded for "en" can
  // include them.
  hostkit::demo::register_demo_models();
  const auto schema = zembrota::schema_loader::schema_loader_data_model_in_memory_db_for_locale("en");
  state.schema_entity_types = std::make_shared<const Frame>(schema->entity_types);
  state.schema_entity_attributes = std::make_shared<const Frame>(schema->entity_attributes);
  state.schema_relations = std::make_shared<const Frame>(schema->relations);
}

void use_small_schema(ConversionState& state) {
  // Cells belong together by position, so all columns of a frame need the same length. The rows
  // cover distinct cases: Item has one title column, Customer two, Vendor and Purchase none, and
  // Purchase has a table name that is an SQL keyword.
  state.schema_entity_types = std::make_shared<const Frame>(Frame::from_columns({
      {"ENTITY_TYPE_NAME", texts({"Item", "Vendor", "Purchase", "Customer"})},
      {"ENTITY_TYPE_DB_NAME", texts({"items", "vendors", "group", "customer_tbl"})},
      {"ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES", texts({"[\"item_name\"]", "[]", "[]", "[\"name\", \"city\"]"})},
  }));
  // Vendor has no row here, and Customer has one for city but none for its title column name.
  // Tests rely on both gaps, so a row added for either can change their expected keys.
  state.schema_entity_attributes = std::make_shared<const Frame>(Frame::from_columns({
      {"ENTITY_TYPE_NAME", texts({"Item", "Item", "Item", "Purchase", "Customer"})},
      {"ENTITY_ATTR_NAME", texts({"price", "item_name", "weight", "status", "city"})},
      {"ENTITY_ATTR_DB_NAME", texts({"price", "item_name", "weight", "status", "city"})},
      {"ATTRIBUTE_TYPE_NAME", texts({"numeric(12,2)", "VARCHAR(40)", "BIGINT", "VARCHAR", "VARCHAR"})},
      {"CONSTRAINT_VALUE", texts({"[]", "[]", "[]", "[]", "[]"})},
  }));
  // The identity row points to items, a table of an entity type, whereas supplied_by has a table
  // of its own.
  state.schema_relations = std::make_shared<const Frame>(Frame::from_columns({
      {"ENTITY_RELATION_NAME", texts({"supplied_by", "identity"})},
      {"SUBJECT_ENTITY_TYPE_NAME", texts({"Item", "Item"})},
      {"OBJECT_ENTITY_TYPE_NAME", texts({"Vendor", "Item"})},
      {"ENTITY_RELATION_DB_NAME", texts({"item_vendor", "items"})},
  }));
}

zembrota::data_substrate::DbConnector external_connector(const std::string& alias) {
  // Starts from the host's connector and changes only the alias. That alone makes the builders
  // treat the tables as another database's, where title columns stand for a record instead of the
  // host model's key.
  zembrota::data_substrate::DbConnector connector(hostkit::host_models().DbConnector);
  connector.set("database_alias", Value(alias));
  return connector;
}

void ComposeTest::SetUp() {
  // Tests on this fixture start with the demo schema on the host's own database, as no connector
  // is set. Locale and dialect are fixed so that expected commands don't depend on defaults.
  use_demo_schema(state);
  state.synonyms_df = vocabulary();
  state.locale = "en";
  state.sql_dialect = SqlDialect::Sqlite;
}

}  // namespace composetest
