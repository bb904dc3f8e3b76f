// Fixtures of the relation tests: the demo company's schema tables as shared
// tables, small relation tables built by hand, and log capture.
#pragma once

#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/platform/frame.h"

namespace reltest {

using zembrota::Frame;
using namespace zembrota::sro_query_builder;
namespace svo_reader = zembrota::svo_reader;

// The three tables of the demo company's schema in a locale ("en" or "es"),
// each the same table object on every call.
struct DemoTables {
  TableRef entity_types;
  AttributeTable attributes;
  TableRef relations;
};
DemoTables demo_tables(const std::string& locale = "en");

// A small synonyms table (entity-type synonyms and a few keywords).
SynonymsTable vocabulary();

// A relations table with the schema's columns: one row per
// (subject, relation name, object), labels equal to the names unless given.
struct RelationRow {
  std::string subject;
  std::string relation;
  std::string object;
  std::string relation_label = {};
  std::string cardinality = {};  // "*1": the subject refers to the object
};
TableRef relations_table(const std::vector<RelationRow>& rows);

// An entity types table with the schema's columns, labels equal to names.
TableRef entity_types_table(const std::vector<std::string>& names);

// An entity type record of the subject or object kind.
schema_subject_entity_type_class subject_record(const std::string& name);
schema_object_entity_type_class object_record(const std::string& name);

// Collects every log line (all relevances) while it lives; otherwise the
// relation steps' level-1 lines are kept off stderr.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> lines() const;
  std::size_t count(const std::string& part) const;
  bool contains(const std::string& part) const { return count(part) > 0; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Log lines dropped (level 1 kept off stderr).
void quiet_log();
// Keeps the log quiet while it lives (the default of every test).
struct QuietLogScope {
  QuietLogScope() { quiet_log(); }
};

}  // namespace reltest
