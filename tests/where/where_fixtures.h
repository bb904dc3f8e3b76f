// Shared fixtures of the WHERE clause tests: the demo company's schema, a
// small vocabulary of comparison, conjunction and date words, a fixed
// reference moment, and the demo database to run conditions on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/value.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/native_road/sro_query_builder/where/where.h"
#include "support/test_support.h"

namespace wheretest {

using namespace zembrota::sro_query_builder;
using zembrota::Frame;

// Wednesday 16 December 2026, 15:04.
hostkit::DateTime reference_now();

// The demo company's schema (English labels), built once.
const zembrota::schema_loader::DataSchema& demo_schema();
// The test vocabulary.
SynonymsTable vocabulary();

// The demo data in a temporary SQLite file, used as the host's own database
// while the object lives.
class DemoDatabase {
 public:
  DemoDatabase();
  ~DemoDatabase();
  DemoDatabase(const DemoDatabase&) = delete;
  DemoDatabase& operator=(const DemoDatabase&) = delete;
  // The first cell of the first row of a query's result, as text.
  std::string scalar(const std::string& sql) const;
  // Row count of a query's result.
  long long rows(const std::string& sql) const;

 private:
  testsupport::TempDir dir_;
};

// One attribute condition on the demo schema.
struct ConditionCase {
  std::string subject;      // entity type, e.g. "Product"
  std::string attribute;    // attribute name, e.g. "unit_price"
  std::vector<std::vector<std::string>> groups;
  std::string command_type = "SQL";
  SqlDialect dialect = SqlDialect::Sqlite;
  long long count = 0;
  std::string locale = "en";
  // What the ask around the list tells of its words (see AttributeConditionRequest).
  std::function<bool(std::string_view)> stores_whole = {};
  std::function<bool(std::string_view)> quoted = {};
  std::function<bool(std::string_view)> read_as_a_verb = {};
};
// Under SQL its text is that of its typed condition, as the WHERE part
// writes it.
AttributeCondition condition_of(const ConditionCase& c);

}  // namespace wheretest
