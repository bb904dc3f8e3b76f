// One RQL query text into one ORM query spec: UNION members, clauses,
// condition trees, variable bindings (type atoms first, then relations and
// attributes in text order), joins along the models' relationships, and the
// spec's select, where, group_by, having, order_by, distinct and limit.
//
// The spec names each entity type once: two variables of one entity type, a
// relation no relationship stands for, or joins that do not form one chain
// from the spec's "from" could only be written as a cross product or a
// dropped join, so they are RqlErrors. In an EXISTS sub-query, a join that
// reaches an entity of the enclosing query is correlated with its row.
#include <algorithm>
#include <map>

#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/views/rql_converter/orm_conversion.h"
#include "modules/nlp/views/rql_converter/orm_run.h"
#include "modules/nlp/views/rql_converter/orm_text.h"
#include "modules/nlp/views/rql_converter/rql_conversion.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"
#include "modules/nlp/views/rql_converter/rql_text.h"
#include "modules/nlp/views/rql_converter/schema_index.h"

namespace zembrota::rql_converter {

namespace orm_detail {

const std::vector<std::string>& aggregate_functions() {
  static const std::vector<std::string> functions = {"count", "sum", "avg", "min", "max"};
  return functions;
}

std::string aggregate(std::string_view function) {
  const std::string lowered = ascii_lower(function);
  const auto& known = aggregate_functions();
  if (std::find(known.begin(), known.end(), lowered) == known.end())
    throw RqlError("Unknown aggregate function \"" + std::string(function) + "\": use COUNT, SUM, AVG, MIN or MAX");
  return lowered;
}

bool names_a_variable(std::string_view word) { return detail::names_a_variable(word); }

// Each clause ends where the next one of a query can begin.
std::string clause_body(std::string_view rql_string, std::string_view keyword) {
  static const std::map<std::string, std::vector<std::string>, std::less<>> delimiters = {
      {"WHERE", {"WITH", "HAVING", "UNION"}},
      {"HAVING", {"UNION"}},
      {"GROUPBY", {"ORDERBY", "LIMIT", "WHERE", "WITH", "HAVING", "UNION"}},
      {"ORDERBY", {"LIMIT", "WHERE", "WITH", "HAVING", "UNION"}},
      {"LIMIT", {"WHERE", "WITH", "HAVING", "UNION"}}};
  return orm_text::top_level_clause_body(rql_string, keyword, delimiters.find(keyword)->second).value_or("");
}

std::string text_of(const json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The name of a model's entity key column ("eid" without a model or a key).
std::string entity_key_column(const std::string& type_name) {
  const hostkit::Model* model = data_substrate::pn_obtain_model_by_name(type_name);
  const hostkit::ColumnDef* key = model ? _get_primary_key_column(*model) : nullptr;
  return key ? key->name : std::string("eid");
}

namespace {
// True when `text` is one quoted literal from its first to its last character.
bool one_quoted_literal(std::string_view text) {
  if (text.size() < 2 || (text[0] != '\'' && text[0] != '"') || text.back() != text[0]) return false;
  const char quote = text[0];
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != quote) continue;
    if (i + 1 < text.size() && text[i + 1] == quote) {
      ++i;
      continue;
    }
    return i + 1 == text.size();
  }
  return false;
}
}  // namespace

}  // namespace orm_detail

using namespace orm_detail;

OrmConversion::OrmConversion(const schema_loader::DataSchema* schema) : given_schema_(schema) {}

json OrmConversion::_convert_rql_to_orm_spec(std::string_view rql_string, const VariableMap* outer_scope_map_df) {
  // The same reading as the SQL conversion refuses malformed text and finds
  // the markers the query names (no bound value may take their names).
  const MaskedRql masked = mask_rql_values(rql_string);
  for (const auto& lexeme : masked.lexemes) {
    if (lexeme.kind == RqlLexeme::Kind::Marker) marker_names_.push_back(lexeme.text);
    if (lexeme.kind == RqlLexeme::Kind::DateWord)
      throw RqlError("The date word \"" + lexeme.source + "\" cannot be written in an ORM spec");
  }
  json spec = convert(rql_string, outer_scope_map_df, 0, false);
  if (!outer_scope_map_df && spec["from"].get_ref<const std::string&>().empty())
    throw RqlError("The RQL selects nothing: no variable is bound to an entity type");
  return spec;
}

json OrmConversion::convert(std::string_view rql_string, const VariableMap* outer_scope_map_df, int depth,
                            bool condition_list) {
  if (depth > kMaximumRecursionLevel)
    throw RqlError("The RQL nests sub-queries more than " + std::to_string(kMaximumRecursionLevel) + " levels deep");
  const std::string text = orm_text::trim(rql_string);
  const std::vector<std::string> members = _split_union_queries(text);
  if (members.size() > 1) {
    for (const auto& member : members)
      if (member.empty()) throw RqlError("The RQL holds an empty UNION member: \"" + text + "\"");
    json spec = convert(members[0], outer_scope_map_df, depth + 1, false);
    json others = json::array();
    for (std::size_t i = 1; i < members.size(); ++i) others.push_back(convert(members[i], outer_scope_map_df, depth + 1, false));
    spec["union"] = std::move(others);
    return spec;
  }

  Run run;
  run.rql_string = text;
  run.depth = depth;
  // Which clauses the query has, read with its quoted values masked.
  run.parsed_rql = data_substrate::parse_query_sections(mask_rql_values(text).text);
  for (const char* write : {"SET", "INSERT", "DELETE"})
    if (run.parsed_rql.has(write))
      throw RqlError(std::string("An ORM spec describes a select: ") + write + " is not converted");
  if (run.parsed_rql.has("WITH") || run.parsed_rql.has("BEING"))
    throw RqlError("WITH ... BEING sub-queries cannot be written in an ORM spec");
  if (outer_scope_map_df) {
    run.rql_variables_map_df = *outer_scope_map_df;
    for (const auto& row : *outer_scope_map_df)
      if (row.variable_name) run.outer_variables.push_back(*row.variable_name);
  }
  // An EXISTS test holds conditions alone: they are its WHERE section.
  const bool bare_conditions = condition_list && !run.parsed_rql.has("ANY") && !run.parsed_rql.has("WHERE");
  run.where_tree = _parse_boolean(bare_conditions ? text : clause_body(text, "WHERE"), "where");
  run.having_tree = _parse_boolean(clause_body(text, "HAVING"), "having");
  if (given_schema_) {
    run.schema = given_schema_;
  } else {
    run.loaded_schema = schema_loader::schema_loader_data_model_from_apps_models(nullptr, nullptr);
    run.schema = &*run.loaded_schema;
  }
  run.index.emplace(*run.schema);

  const json where_atoms = _collect_atoms(run.where_tree);
  const json having_atoms = _collect_atoms(run.having_tree);
  for (const json* atoms : {&where_atoms, &having_atoms})
    for (const auto& atom : *atoms)
      if (text_of(atom, "kind") == "type") bind_type_atom(run, atom);
  for (const auto& atom : where_atoms) {
    const std::string kind = text_of(atom, "kind");
    if (kind == "relation_or_attr") bind_relation_atom(run, atom);
    else if (kind == "attr_condition") bind_attribute_condition(run, atom);
    else if (kind == "raw") throw RqlError("Cannot read the condition \"" + text_of(atom, "raw") + "\"");
  }
  for (const auto& atom : having_atoms)
    if (text_of(atom, "kind") == "raw") throw RqlError("Cannot read the HAVING condition \"" + text_of(atom, "raw") + "\"");

  // One variable per entity type: the spec names entity types, not variables.
  std::map<const hostkit::Model*, std::string> variable_of_model;
  for (const auto& row : run.rql_variables_map_df) {
    if (row.variable_type != kEntityType || !row.variable_name) continue;
    const hostkit::Model* model = run.model_of(row.entity_type_or_attribute_name.value_or(""));
    auto [it, added] = variable_of_model.emplace(model, *row.variable_name);
    if (!added && it->second != *row.variable_name)
      throw RqlError("An ORM spec cannot tell two variables of one entity type apart: \"" + it->second + "\" and \"" +
                     *row.variable_name + "\" are both " + row.entity_type_or_attribute_name.value_or(""));
  }
  return assemble(run);
}

// ---- bindings ---------------------------------------------------------------------------

void OrmConversion::bind_type_atom(Run& run, const json& atom) const {
  const std::string variable = _strip_optional(text_of(atom, "subject")).first;
  const std::string type_name = _strip_optional(text_of(atom, "object")).first;
  const hostkit::Model* model = run.model_of(type_name);
  if (!model) throw RqlError("Unknown entity type \"" + type_name + "\" (of the variable \"" + variable + "\")");
  const SchemaElement bound = _lookup_var(run.rql_variables_map_df, variable);
  if (bound.variable_type == kEntityType && run.model_of(bound.entity_type_or_attribute_name) != model)
    throw RqlError("The variable \"" + variable + "\" stands for both " + bound.entity_type_or_attribute_name + " and " +
                   type_name);
  run.rql_variables_map_df =
      _add_var_map(run.rql_variables_map_df, variable, variable, type_name, std::string(kEntityType));
}

void OrmConversion::bind_relation_atom(Run& run, const json& atom) const {
  const auto [subject, subject_optional] = _strip_optional(text_of(atom, "subject"));
  const std::string verb = text_of(atom, "relation_or_attr");
  const auto [object, object_optional] = _strip_optional(text_of(atom, "object"));
  const std::string raw = text_of(atom, "raw");
  const SchemaElement bound = _lookup_var(run.rql_variables_map_df, subject);
  if (bound.variable_type != kEntityType)
    throw RqlError("The variable \"" + subject + "\" is bound to no entity type (in \"" + raw + "\")");
  const std::string& subject_type = bound.entity_type_or_attribute_name;
  const hostkit::Model* subject_model = run.model_of(subject_type);
  if (!subject_model) throw RqlError("Unknown entity type \"" + subject_type + "\" (in \"" + raw + "\")");
  const hostkit::ColumnDef* column = run.index->attribute_column(*subject_model, verb);
  if (!names_a_variable(object)) {
    // A value: an equality on the attribute, built with the clauses.
    if (!column) throw RqlError("The entity type " + subject_type + " has no attribute \"" + verb + "\" (in \"" + raw + "\")");
    return;
  }
  const SchemaElement object_bound = _lookup_var(run.rql_variables_map_df, object);
  const std::optional<std::string_view> hint =
      object_bound.variable_type == kEntityType ? std::optional<std::string_view>(object_bound.entity_type_or_attribute_name)
                                                : std::nullopt;
  const RelationshipMatch match = best_relationship_on_model(subject_type, verb, hint);
  // Only a relationship named by the relation word (its key or its link
  // table) stands for it; a target that merely fits the object is a guess.
  if (match.score >= 30) {
    if (run.is_outer(subject))
      throw RqlError("In an EXISTS sub-query, write the relation from the sub-query's own variable: \"" + raw + "\"");
    if ((subject_optional || object_optional) && run.is_outer(object))
      throw RqlError("A relation to the enclosing query's variable cannot be optional: \"" + raw + "\"");
    if (object_bound.variable_type == kEntityType &&
        run.model_of(object_bound.entity_type_or_attribute_name) != run.model_of(match.target))
      throw RqlError("The relation \"" + verb + "\" of " + subject_type + " leads to " + match.target + ", not to " +
                     object_bound.entity_type_or_attribute_name + " (in \"" + raw + "\")");
    if (object_bound.variable_type.empty())
      run.rql_variables_map_df =
          _add_var_map(run.rql_variables_map_df, subject, object, match.target, std::string(kEntityType));
    else if (object_bound.variable_type != kEntityType)
      throw RqlError("The variable \"" + object + "\" stands for an attribute, not for an entity (in \"" + raw + "\")");
    run.joins.push_back(json{{"left", subject_type},
                             {"rel", match.key},
                             {"source_rel", verb},
                             {"type", subject_optional || object_optional ? "outer" : "inner"}});
    return;
  }
  if (!column)
    throw RqlError("No relationship or attribute \"" + verb + "\" of " + subject_type + " (in \"" + raw + "\")");
  if (!object_bound.variable_type.empty())
    throw RqlError("An ORM spec cannot compare \"" + verb + "\" of \"" + subject + "\" with the variable \"" + object +
                   "\" (in \"" + raw + "\")");
  const std::string attribute = _find_attribute_owner(verb, run.schema->entity_attributes, subject_type).second;
  run.rql_variables_map_df =
      _add_var_map(run.rql_variables_map_df, subject, object, attribute, std::string(kEntityAttribute));
}

void OrmConversion::bind_attribute_condition(Run& run, const json& atom) const {
  const std::string subject = _strip_optional(text_of(atom, "subject")).first;
  const std::string attribute = text_of(atom, "attribute");
  const SchemaElement bound = _lookup_var(run.rql_variables_map_df, subject);
  if (bound.variable_type != kEntityType)
    throw RqlError("The variable \"" + subject + "\" is bound to no entity type (in \"" + text_of(atom, "raw") + "\")");
  const hostkit::Model* model = run.model_of(bound.entity_type_or_attribute_name);
  if (!model || !run.index->attribute_column(*model, attribute))
    throw RqlError("The entity type " + bound.entity_type_or_attribute_name + " has no attribute \"" + attribute +
                   "\" (in \"" + text_of(atom, "raw") + "\")");
}

// ---- values --------------------------------------------------------------------------------

json OrmConversion::spec_value(std::string_view value_text, std::string_view atom_text) {
  const std::string text = orm_text::trim(value_text);
  if (text.empty()) throw RqlError("The condition \"" + std::string(atom_text) + "\" has no value");
  if (one_quoted_literal(text)) {
    json value = _parse_rql_value(text);
    // A text that begins with ":" would be read as a marker: it travels as
    // a bound value of its own.
    const std::string& literal = value.get_ref<const std::string&>();
    if (!literal.empty() && literal[0] == ':') {
      const std::string name = next_parameter_name(next_parameter_, marker_names_);
      parameters_.emplace_back(name, hostkit::Value(literal));
      return ":" + name;
    }
    return value;
  }
  const json value = _parse_rql_value(text);
  const bool marker = value.is_string() && value.get_ref<const std::string&>().size() > 1 &&
                      value.get_ref<const std::string&>()[0] == ':' &&
                      data_substrate::pn_is_a_variable_name(value.get_ref<const std::string&>().substr(1));
  if (marker || (value.is_number() && is_plain_decimal(text))) return value;
  throw RqlError("\"" + text + "\" is not a value (in \"" + std::string(atom_text) +
                 "\"): write a quoted text, a number or a %(name)s marker");
}

}  // namespace zembrota::rql_converter
