// Fixtures of the composition tests: a small vocabulary, the demo company's
// schema, hand-made schema tables, schema element records and a composition
// context (ConversionState) pointed at either.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/nlp/native_road/sro_query_builder/composition/composition.h"
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/platform/frame.h"

namespace composetest {

using namespace zembrota::sro_query_builder;
using zembrota::Frame;
using Groups = std::vector<std::vector<std::string>>;

// term,synonym,keyword_type rows: aggregates (count, sum, avg, min, max and
// two terms no target offers), limit words (top, best, last), order words.
SynonymsTable vocabulary();

// Element records.
Element subject(const std::string& name, const std::string& var, const std::string& label = "",
                const Groups& modifiers = {});
Element object(const std::string& name, const std::string& var, const std::string& label = "",
               const Groups& modifiers = {});
Element attribute(const std::string& subject_name, const std::string& name, const std::string& var,
                  const std::string& label = "", const Groups& modifiers = {});
Element relation(const std::string& subject_name, const std::string& subject_var, const std::string& name,
                 const std::string& object_name, const std::string& object_var);
// One entry (a list of records).
Element entry(std::vector<Element> records);

// A schema of the given command type with the given lists (each a list of entries).
struct SchemaLists {
  std::vector<Element> subjects = {}, objects = {}, relations = {}, attributes = {}, orders = {}, groups = {};
};
SRO_sentence_schema_class sentence_schema(const std::string& command_type, const SchemaLists& lists);

// The line-break normalisation the driver applies to a composed command.
std::string normalise(const std::string& command);

// The demo company's schema tables (host and demo models registered).
void use_demo_schema(ConversionState& state);

// Hand-made tables: entity types Item (items), Vendor (vendors), Purchase
// (the reserved word "group"), Customer (customer, main attributes name and
// city); attributes with types; the relation supplied_by (item_vendor).
void use_small_schema(ConversionState& state);

// A registered external connector record with the given alias.
zembrota::data_substrate::DbConnector external_connector(const std::string& alias = "crm");

// A composition context over the demo schema, the host's own SQLite database.
class ComposeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  ComposedQueryCommand compose(const SRO_sentence_schema_class& schema) {
    return compose_executable_query_command(state, schema);
  }
  std::string sql(const SchemaLists& lists, const std::string& type = "SQL") {
    return normalise(compose(sentence_schema(type, lists)).executable_command);
  }
  ConversionState state;
};

}  // namespace composetest
