// Shared fixtures of the schema tests: model registration in the host's
// order, hand-made models, log capture, golden files and fixture databases.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/schema_tables.h"

namespace schematest {

// The host's NL models first, then the demo company's, as the host registers them.
void register_host_and_demo_models();
// True for the class names of those models.
bool is_host_or_demo_model(const std::string& class_name);

// A model built by hand for builder tests (never registered).
struct ColumnSpec {
  std::string name;
  hostkit::ColumnKind kind = hostkit::ColumnKind::Text;
  std::string foreign_key = {};  // "table.column"
  bool primary_key = false;
  std::vector<std::string> values = {};
  std::string label_es = {};
};
hostkit::Model make_model(std::string class_name, std::string table, std::vector<ColumnSpec> columns,
                          std::string description = {});

// Collects the log lines written while it lives (all relevances).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& text) const;
  std::size_t count(const std::string& text) const;

 private:
  std::vector<std::string> lines_;
};

// The three tables as one JSON document (records per table), indented.
std::string schema_json(const zembrota::schema_loader::DataSchema& schema);
// Compares `actual` with tests/schema/golden/<name>; with
// ZEMBROTA_UPDATE_GOLDEN=1 in the environment it rewrites the file instead.
void expect_golden(const std::string& name, const std::string& actual);

// Column `name` of a table as texts (null as "<null>").
std::vector<std::string> texts(const zembrota::Frame& table, const std::string& name);

// Rows of a table whose `column` is one of `values`, in table order.
zembrota::Frame rows_where(const zembrota::Frame& table, const std::string& column,
                           const std::vector<std::string>& values);

}  // namespace schematest
