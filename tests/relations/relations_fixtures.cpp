/*
 * Supplies the relation tests with their input and controls what happens to log lines. Hand-made
 * tables start from the schema loader's empty tables and are filled column by column, so they keep
 * the schema's layout, while the demo tables come from the loader itself. Tables are handed out as
 * shared pointers to const frames, so one can serve several tests. The log sink and threshold are
 * shared by the whole test program: the last of LogCapture and quiet_log to set them wins.
 */
#include "relations_fixtures.h"

#include <algorithm>

#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/synonyms.h"

namespace reltest {

namespace {

// The header directly follows the opening delimiter, so the text has no blank first line. A term
// may have several rows, one per synonym, and the closing comma of each row leaves its
// interpretation empty.
const char* kVocabulary = R"(term,synonym,keyword_type,interpretation
Customer,clients,entity_type,
Product,items,entity_type,
Employee,staff,entity_type,
sum,total,attribute_aggregate_modifier,
count,number of,attribute_aggregate_modifier,
>,greater than,comparison_operand,
and,and,conjunction_operand,
and,y,conjunction_operand,
or,or,conjunction_operand,
or,o,conjunction_operand,
not,not,comparison_operand,
not,no,comparison_operand,
)";

}  // namespace

DemoTables demo_tables(const std::string& locale) {
  hostkit::host_models();
  hostkit::demo::register_demo_models();
  // The pointers returned below share ownership of this whole schema, so holding any one table
  // keeps all three alive.
  const zembrota::schema_loader::SchemaPtr schema =
      zembrota::schema_loader::schema_loader_data_model_in_memory_db_for_locale(locale);
  // Aliases of the cached schema: the same table objects on every call.
  return {TableRef(schema, &schema->entity_types), AttributeTable(schema, &schema->entity_attributes),
          TableRef(schema, &schema->relations)};
}

SynonymsTable vocabulary() {
  // Parsed on the first call only; later calls share the same constant table.
  static const SynonymsTable table =
      std::make_shared<const Frame>(zembrota::schema_loader::parse_synonyms_csv(kVocabulary, "test"));
  return table;
}

// Each call makes a new table object, even for equal rows, which matters to results kept per table
// object.
TableRef relations_table(const std::vector<RelationRow>& rows) {
  Frame table = zembrota::schema_loader::empty_relations();
  for (const RelationRow& r : rows) {
    std::vector<zembrota::Value> cells;
    // Going through the table's own columns gives one cell per column in the right order. {"A",
    // "owns", "B"} puts "owns" in both the name and the label, and columns not named here get an
    // empty string.
    for (const std::string& column : table.column_names()) {
      namespace col = zembrota::schema_loader::col;
      if (column == col::SUBJECT_ENTITY_TYPE_NAME || column == col::SUBJECT_ENTITY_TYPE_NAME_LOCALE)
        cells.emplace_back(r.subject);
      else if (column == col::OBJECT_ENTITY_TYPE_NAME || column == col::OBJECT_ENTITY_TYPE_NAME_LOCALE)
        cells.emplace_back(r.object);
      else if (column == col::ENTITY_RELATION_NAME)
        cells.emplace_back(r.relation);
      else if (column == col::ENTITY_RELATION_NAME_LOCALE)
        cells.emplace_back(r.relation_label.empty() ? r.relation : r.relation_label);
      else if (column == col::CARDINALITY)
        cells.emplace_back(r.cardinality);
      else
        cells.emplace_back(std::string());
    }
    table.append_row(std::move(cells));
  }
  return std::make_shared<const Frame>(std::move(table));
}

TableRef entity_types_table(const std::vector<std::string>& names) {
  Frame table = zembrota::schema_loader::empty_entity_types();
  for (const std::string& name : names) {
    std::vector<zembrota::Value> cells;
    for (const std::string& column : table.column_names()) {
      namespace col = zembrota::schema_loader::col;
      // Name, label and database name are all the same text, so a match cannot show which of them
      // was used.
      if (column == col::ENTITY_TYPE_NAME || column == col::ENTITY_TYPE_NAME_LOCALE || column == col::ENTITY_TYPE_DB_NAME)
        cells.emplace_back(name);
      else
        cells.emplace_back(std::string());
    }
    table.append_row(std::move(cells));
  }
  return std::make_shared<const Frame>(std::move(table));
}

schema_subject_entity_type_class subject_record(const std::string& name) {
  schema_entity_type_class fields;
  fields.schema_entity_type_name = name;
  // "Order" gets the variable name "Order0".
  fields.schema_entity_type_var_name = name + "0";
  fields.schema_entity_type_label = name;
  return schema_subject_entity_type_class(std::move(fields));
}

// Same fields as the subject's record; only the C++ type differs, and that is what tells the kinds
// apart.
schema_object_entity_type_class object_record(const std::string& name) {
  schema_entity_type_class fields;
  fields.schema_entity_type_name = name;
  fields.schema_entity_type_var_name = name + "0";
  fields.schema_entity_type_label = name;
  return schema_object_entity_type_class(std::move(fields));
}

LogCapture::LogCapture() {
  hostkit::set_log_threshold_source([] { return 9; });
  // The sink holds a pointer to this object, so it must be replaced before the object dies. Keep
  // one capture alive at a time, as a second takes over the sink.
  hostkit::set_log_sink([this](int, const std::string& line, std::string_view) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

// Drops the sink that points here and leaves the log quiet; an earlier sink is not restored.
LogCapture::~LogCapture() { quiet_log(); }

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  // A copy made under the lock, so the caller can read it while more lines arrive.
  return lines_;
}

std::size_t LogCapture::count(const std::string& part) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (const std::string& line : lines_) {
    // Counts occurrences, not lines, and without overlap: "aa" is found twice in "aaaa". The part
    // must not be empty, because the search advances by its length.
    for (std::size_t at = line.find(part); at != std::string::npos; at = line.find(part, at + part.size())) ++n;
  }
  return n;
}

// Stays in force until a LogCapture or another setter replaces it.
void quiet_log() {
  hostkit::set_log_threshold_source([] { return 1; });
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
}

}  // namespace reltest
