// The RQL to ORM query spec conversion and its operations: scanning RQL text
// by code point (quotes and parentheses respected), parsing WHERE and HAVING
// conditions into trees, binding variables to the host's models, and
// building the spec that pn_execute_orm runs.
//
// Trees, atom records and specs are ordered JSON. A spec describes one
// select: RQL that writes (SET, INSERT, DELETE), WITH ... BEING, conditions it
// cannot read, aggregates other than count, sum, avg, min and max, relations
// no relationship of the subject's model stands for, and values that are no
// quoted text, number or marker are RqlErrors rather than parts silently
// dropped or passed on as raw SQL.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/db.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/platform/frame.h"
#include "modules/nlp/views/rql_converter/variable_map.h"

namespace zembrota::rql_converter {

using json = nlohmann::ordered_json;

// ---- scanning (positions are code points) -------------------------------------

// The trimmed, non-empty parts of `text` cut at separators standing outside
// quotes and parentheses; "," cuts anywhere, a word separator (any case)
// only between white space or the ends of the text.
std::vector<std::string> _split_top_level(std::string_view text, const std::vector<std::string>& separators);
// True when one pair of parentheses encloses the whole trimmed expression.
bool _outer_parens_wrap(std::string_view expr);
// The trimmed expression without the parenthesis pairs that enclose it whole.
std::string _strip_outer_parens(std::string_view expr);
// The text inside the group opening at `start_idx` and the position of its
// ")", or ("", -1) when it never closes.
std::pair<std::string, long long> _extract_parenthesized(std::string_view text, long long start_idx);
// The members of a top-level UNION, or the statement alone, unchanged.
std::vector<std::string> _split_union_queries(std::string_view rql_string);
// The number after the first top-level LIMIT followed by digits, or none.
std::optional<long long> _extract_top_level_limit_value(std::optional<std::string_view> rql_text);
// (name without one trailing "?", whether it had one).
std::pair<std::string, bool> _strip_optional(std::string_view var_name);

// ---- conditions ------------------------------------------------------------------

// The condition tree of a WHERE or HAVING text: {"and": [...]}, {"or": [...]},
// {"not": node}, an atom record, or null for an empty text.
json _parse_boolean(std::string_view expr, std::string_view clause_context = "where");
// One elementary condition: {"kind": "exists"|"having_func"|"type"|
// "attr_condition"|"relation_or_attr"|"raw", ...}, or null. An operator in a
// quoted value is no operator.
json _parse_atom(std::string_view expr, std::string_view clause_context = "where");
// The atom records of a tree, appended to `atoms` (a new list when null).
json _collect_atoms(const json& tree, json atoms = nullptr);
// null, a text (":name" for a marker, a quoted text without its quotes with
// '' read as one quote, other words as written), an integer or a real.
json _parse_rql_value(std::optional<std::string_view> value_str);
// A parenthesised list (cut at commas outside quotes) as a list of values,
// else one value.
json _parse_in_list(std::string_view value_str);
// [{"query": text}] for each "<variables> BEING (<query>)" of a WITH clause.
json _parse_with_subqueries(std::optional<std::string_view> with_clause);

// ---- variables and models -----------------------------------------------------------

// The map with the row added, unless the variable is mapped already.
VariableMap _add_var_map(const VariableMap& rql_variables_map_df, const std::string& subject_variable_name,
                         const std::string& variable_name, const std::string& entity_type_or_attribute_name,
                         const std::string& variable_type, const std::string& context = "inner_scope");
// The variable's first row; four empty texts when it has none.
SchemaElement _lookup_var(const VariableMap& rql_variables_map_df, std::string_view variable_name);
// The relation rows whose ENTITY_RELATION_NAME equals the word (any case).
Frame _find_relation_rows(std::string_view relation_name, const Frame& schema_relations_df);
// (relationship key, target class name) of the subject model's relationship
// that scores best for the relation word (key 100, link table holding the
// word 30, link table "<word>_relation" 10, target named by the hint 20);
// ("", "") when none scores.
std::pair<std::string, std::string> _resolve_relationship_on_model(std::string_view subject_type_name,
                                                                   std::string_view relation_token,
                                                                   std::optional<std::string_view> object_type_hint = std::nullopt);
// The same with the winning score (-1 when the subject names no model).
struct RelationshipMatch {
  std::string key;
  std::string target;
  int score = -1;
};
RelationshipMatch best_relationship_on_model(std::string_view subject_type_name, std::string_view relation_token,
                                             std::optional<std::string_view> object_type_hint);
// (owner entity type, attribute name) as the schema writes them, preferring
// the hinted entity type; ("", "") when no entity type has the attribute.
std::pair<std::string, std::string> _find_attribute_owner(std::string_view attribute_name,
                                                          const Frame& schema_entity_attributes_df,
                                                          std::optional<std::string_view> subject_name_hint = std::nullopt);

// ---- the conversion ----------------------------------------------------------------

class OrmConversion {
 public:
  // `schema`: the frames to convert against; null loads the host-model
  // schema for every query text converted (members and sub-queries too).
  explicit OrmConversion(const schema_loader::DataSchema* schema = nullptr);

  // The spec of one query text; `outer_scope_map_df` is the enclosing
  // query's map for an EXISTS sub-query. Throws RqlError.
  json _convert_rql_to_orm_spec(std::string_view rql_string, const VariableMap* outer_scope_map_df = nullptr);

  // Values the spec names by marker (a quoted text that begins with ":"),
  // stored beside the spec.
  const hostkit::db::Params& parameters() const { return parameters_; }

 private:
  struct Run;
  json convert(std::string_view rql_string, const VariableMap* outer_scope_map_df, int depth, bool condition_list);
  void bind_type_atom(Run& run, const json& atom) const;
  void bind_relation_atom(Run& run, const json& atom) const;
  void bind_attribute_condition(Run& run, const json& atom) const;
  json build_clause_spec(Run& run, const json& tree, std::string_view clause_context);
  // `alternative`: under an "or" or a "not", where binding atoms mean nothing.
  json build_clause_node(Run& run, const json& tree, std::string_view clause_context, bool alternative);
  json build_having_condition(Run& run, const json& atom);
  json spec_value(std::string_view value_text, std::string_view atom_text);
  json spec_in_list(std::string_view value_text, std::string_view atom_text);
  json assemble(Run& run);
  std::string from_model(Run& run, const json& select) const;

  const schema_loader::DataSchema* given_schema_;
  hostkit::db::Params parameters_;
  std::vector<std::string> marker_names_;  // markers the query names itself
  int next_parameter_ = 0;
};

}  // namespace zembrota::rql_converter
