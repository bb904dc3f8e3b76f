// What the steps of one ORM conversion run share: its working state and the
// small readers of atom records and clause texts.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/views/rql_converter/orm_conversion.h"
#include "modules/nlp/views/rql_converter/schema_index.h"

namespace zembrota::rql_converter {

// One query text being converted (a UNION member and an EXISTS sub-query
// each get a run of their own).
struct OrmConversion::Run {
  std::string rql_string;
  int depth = 0;
  // The enclosing query's variables (an EXISTS sub-query's run only).
  std::vector<std::string> outer_variables;
  data_substrate::RqlSections parsed_rql{{}};
  VariableMap rql_variables_map_df;
  json where_tree;
  json having_tree;
  std::optional<schema_loader::DataSchema> loaded_schema;
  const schema_loader::DataSchema* schema = nullptr;
  std::optional<detail::SchemaIndex> index;
  json joins = json::array();

  bool is_outer(const std::string& variable) const {
    return std::find(outer_variables.begin(), outer_variables.end(), variable) != outer_variables.end();
  }
  const hostkit::Model* model_of(const std::string& type_name) const { return index->entity_model(type_name); }
};

namespace orm_detail {

// The aggregate name of the spec ("count", ...); RqlError for any other.
std::string aggregate(std::string_view function);
// An identifier that is no operator, connective or constant word of RQL.
bool names_a_variable(std::string_view word);
// The body of a top-level clause of the query (see orm_text.h), "" when absent.
std::string clause_body(std::string_view rql_string, std::string_view keyword);
// A text entry of an atom record ("" when absent).
std::string text_of(const json& record, const char* key);
// The name of a model's first key column ("eid" without a model or a key).
std::string entity_key_column(const std::string& type_name);

}  // namespace orm_detail
}  // namespace zembrota::rql_converter
