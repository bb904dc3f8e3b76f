#include "schema_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "support/test_support.h"

namespace schematest {

void register_host_and_demo_models() {
  hostkit::host_models();
  hostkit::demo::register_demo_models();
}

bool is_host_or_demo_model(const std::string& class_name) {
  static const std::set<std::string> names = {
      "User",     "NLChat",   "NLSentence", "NLAnswer", "DbConnector", "has_nl_sentence", "is_interpreted_as",
      "connects_via_db_connection", "Country", "City", "Customer", "Category", "Supplier", "Product", "Employee",
      "Order",    "OrderLine", "Invoice",   "Payment",  "Entities"};
  return names.count(class_name) > 0;
}

hostkit::Model make_model(std::string class_name, std::string table, std::vector<ColumnSpec> columns,
                          std::string description) {
  hostkit::Model model;
  model.class_name = std::move(class_name);
  model.table_name = std::move(table);
  model.description = std::move(description);
  for (auto& spec : columns) {
    hostkit::ColumnDef c;
    c.name = spec.name;
    c.kind = spec.kind;
    c.type_name = spec.kind == hostkit::ColumnKind::Integer ? "Integer"
                  : spec.kind == hostkit::ColumnKind::Real  ? "Float"
                  : spec.kind == hostkit::ColumnKind::Boolean ? "Boolean"
                                                               : "VARCHAR";
    c.foreign_key = spec.foreign_key;
    c.primary_key = spec.primary_key;
    c.declared_values = spec.values;
    c.label_es = spec.label_es;
    model.columns.push_back(std::move(c));
  }
  return model;
}

LogCapture::LogCapture() {
  hostkit::set_log_threshold_source([] { return 5; });
  hostkit::set_log_sink([this](int, const std::string& line, std::string_view) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
  hostkit::set_log_sink({});
  hostkit::set_log_threshold_source({});
}

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

std::size_t LogCapture::count(const std::string& text) const {
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
    return line.find(text) != std::string::npos;
  }));
}

std::string schema_json(const zembrota::schema_loader::DataSchema& schema) {
  nlohmann::ordered_json doc;
  doc["entity_types"] = schema.entity_types.to_records();
  doc["entity_attributes"] = schema.entity_attributes.to_records();
  doc["relations"] = schema.relations.to_records();
  return doc.dump(1) + "\n";
}

void expect_golden(const std::string& name, const std::string& actual) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "golden" / name;
  const char* update = std::getenv("ZEMBROTA_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << "missing golden file " << path
                                             << " (run with ZEMBROTA_UPDATE_GOLDEN=1 to create it)";
  EXPECT_EQ(testsupport::read_file(path), actual) << "differs from " << path;
}

std::vector<std::string> texts(const zembrota::Frame& table, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& v : table.column(name)) out.push_back(v.is_null() ? "<null>" : v.to_text());
  return out;
}

zembrota::Frame rows_where(const zembrota::Frame& table, const std::string& column,
                           const std::vector<std::string>& values) {
  return table.filter([&](const zembrota::RowRef& row) {
    const auto& v = row[column];
    return v.is_text() && std::find(values.begin(), values.end(), v.as_text()) != values.end();
  });
}

}  // namespace schematest
