// The clauses and the assembly of an ORM query spec: WHERE and HAVING trees
// into clause mappings, the select list, the main model, grouping, ordering,
// distinct and the row limit.
#include <algorithm>
#include <set>

#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/views/rql_converter/orm_conversion.h"
#include "modules/nlp/views/rql_converter/orm_run.h"
#include "modules/nlp/views/rql_converter/orm_text.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"

namespace zembrota::rql_converter {

using orm_detail::aggregate;
using orm_detail::entity_key_column;
using orm_detail::names_a_variable;
using orm_detail::text_of;

// ---- clauses -------------------------------------------------------------------------------

json OrmConversion::build_clause_spec(Run& run, const json& tree, std::string_view clause_context) {
  // The walk starts with `alternative` false, because no OR or NOT stands above the root.
  return build_clause_node(run, tree, clause_context, false);
}

// Null means that a node adds nothing to the clause, and the levels above leave it out. Type and
// relation atoms under plain ANDs end that way, since the variable map and the joins already carry
// them. `alternative` tells that an OR or NOT stands somewhere above: there, dropping an atom
// would change the condition's meaning, so it is an error instead.
json OrmConversion::build_clause_node(Run& run, const json& tree, std::string_view clause_context, bool alternative) {
  if (!tree.is_object()) return nullptr;
  for (const char* key : {"and", "or"}) {
    if (!tree.contains(key)) continue;
    const bool alternatives = std::string_view(key) == "or";
    json clauses = json::array();
    for (const auto& child : tree[key]) {
      // The flag is passed on with "||", so an AND nested in an OR still counts as standing under
      // an alternative.
      json clause = build_clause_node(run, child, clause_context, alternative || alternatives);
      if (!clause.is_null()) clauses.push_back(std::move(clause));
    }
    // When all children vanished the node vanishes too, so no empty "and" or "or" list reaches the
    // spec.
    if (clauses.empty()) return nullptr;
    return json{{key, std::move(clauses)}};
  }
  if (tree.contains("not")) {
    json clause = build_clause_node(run, tree["not"], clause_context, true);
    if (clause.is_null()) return nullptr;
    return json{{"not", std::move(clause)}};
  }
  const std::string kind = text_of(tree, "kind");
  const std::string raw = text_of(tree, "raw");
  // Tested before the HAVING branch, so both clauses can hold a sub-query. It sees this run's
  // variables as its outer scope, and one level is added to the depth that `convert` limits. The
  // final `true` lets its text be bare conditions without ANY or WHERE.
  if (kind == "exists")
    return json{{"exists", convert(text_of(tree, "query"), &run.rql_variables_map_df, run.depth + 1, true)}};
  if (kind == "raw") throw RqlError("Cannot read the condition \"" + raw + "\"");
  // AND, OR and NOT are handled alike for both clauses; the leaves below this point belong to
  // WHERE alone.
  if (clause_context == "having") return build_having_condition(run, tree);
  if (kind == "attr_condition") {
    const SchemaElement subject = _lookup_var(run.rql_variables_map_df, _strip_optional(text_of(tree, "subject")).first);
    // The model and the column are dereferenced without a test. This relies on `convert` having
    // called bind_attribute_condition for the atom first, which throws when either cannot be
    // found.
    const hostkit::ColumnDef* column =
        run.index->attribute_column(*run.model_of(subject.entity_type_or_attribute_name), text_of(tree, "attribute"));
    const std::string op = ascii_lower(text_of(tree, "op"));
    const std::string value = text_of(tree, "value");
    // The row is [model, column, operator, value], with the column's own name in place of the
    // attribute word of the query. Only "in" takes a list of values.
    return json::array({subject.entity_type_or_attribute_name, column->name, op,
                        op == "in" ? spec_in_list(value, raw) : spec_value(value, raw)});
  }
  if (kind == "relation_or_attr") {
    const std::string object = text_of(tree, "object");
    // With a variable as its object, the atom has already become a join or an attribute binding in
    // bind_relation_atom, so under ANDs there is nothing left to write.
    if (names_a_variable(_strip_optional(object).first)) {
      if (alternative)
        throw RqlError("A relation or an attribute variable cannot stand under OR or NOT in an ORM spec: \"" + raw + "\"");
      return nullptr;
    }
    // The object is a value, so the atom is an equality: for X of type E with a column `name`, X
    // name "a" gives ["E", "name", "=", "a"]. bind_relation_atom has already refused a verb
    // without a column.
    const SchemaElement subject = _lookup_var(run.rql_variables_map_df, _strip_optional(text_of(tree, "subject")).first);
    const hostkit::ColumnDef* column = run.index->attribute_column(*run.model_of(subject.entity_type_or_attribute_name),
                                                                   text_of(tree, "relation_or_attr"));
    return json::array({subject.entity_type_or_attribute_name, column->name, "=", spec_value(object, raw)});
  }
  // bind_type_atom binds the type for the whole query, whatever stands above the atom, so a type
  // that holds only in one alternative has no place in the spec.
  if (kind == "type" && alternative)
    throw RqlError("A type condition cannot stand under OR or NOT in an ORM spec: \"" + text_of(tree, "subject") + " " +
                   text_of(tree, "op") + " " + text_of(tree, "object") + "\"");
  return nullptr;
}

json OrmConversion::build_having_condition(Run& run, const json& atom) {
  const std::string kind = text_of(atom, "kind");
  // The type is already in the variable map, because `convert` binds the type atoms of HAVING as
  // well as those of WHERE.
  if (kind == "type") return nullptr;
  const std::string raw = text_of(atom, "raw");
  if (kind != "having_func")
    throw RqlError("Cannot read the HAVING condition \"" + raw +
                   "\": write COUNT, SUM, AVG, MIN or MAX of a variable compared with a value");
  const std::string function = aggregate(text_of(atom, "func"));
  const std::string variable =
      _strip_optional(data_substrate::pn_extract_variable_and_function(text_of(atom, "arg")).variable_name).first;
  const std::string op = ascii_lower(text_of(atom, "op"));
  const SchemaElement bound = _lookup_var(run.rql_variables_map_df, variable);
  // An entity variable is aggregated through its key column. With X of type E and a key named eid,
  // COUNT(X) > 1 becomes ["agg", "count", "E", "eid", ">", 1].
  if (bound.variable_type == kEntityType)
    return json::array({"agg", function, bound.entity_type_or_attribute_name,
                        entity_key_column(bound.entity_type_or_attribute_name), op,
                        spec_value(text_of(atom, "value"), raw)});
  if (bound.variable_type == kEntityAttribute) {
    // An attribute variable has no model of its own: it belongs to the entity type of the variable
    // it was bound from. If that yields no type, control falls through to the error below.
    const std::string owner = _lookup_var(run.rql_variables_map_df, bound.subject_variable_name).entity_type_or_attribute_name;
    if (!owner.empty())
      return json::array({"agg", function, owner, bound.entity_type_or_attribute_name, op,
                          spec_value(text_of(atom, "value"), raw)});
  }
  throw RqlError("Unknown variable \"" + variable + "\" in the HAVING condition \"" + raw + "\"");
}

// "(1, 2)" gives [1, 2], "()" gives an empty list, and a single value without parentheses, such as
// 5, gives [5].
json OrmConversion::spec_in_list(std::string_view value_text, std::string_view atom_text) {
  const std::string text = orm_text::trim(value_text);
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    json values = json::array();
    // The split respects quotes and nested parentheses, so ("a,b", "c") holds two values, not
    // three.
    for (const auto& piece : _split_top_level(std::string_view(text).substr(1, text.size() - 2), {","}))
      values.push_back(spec_value(piece, atom_text));
    return values;
  }
  json value = spec_value(text, atom_text);
  if (value.is_string() && value.get_ref<const std::string&>().starts_with(":")) return value;  // an expanding marker
  return json::array({std::move(value)});
}

// ---- the spec ---------------------------------------------------------------------------------

namespace {

// The model a join leads to, through the left model's relationship.
const hostkit::Model* join_target(const json& join) {
  // Null when the left model is unknown or has no relationship of the join's name.
  const hostkit::Model* left = data_substrate::pn_obtain_model_by_name(text_of(join, "left"));
  if (!left) return nullptr;
  for (const auto& relationship : left->relationships)
    if (relationship.name == text_of(join, "rel")) return hostkit::find_model(relationship.target);
  return nullptr;
}

// An entity or attribute variable as (model, column).
std::pair<std::string, std::string> variable_column(const VariableMap& map, const std::string& name,
                                                    const std::string& clause) {
  // An entity variable yields its key column. An attribute variable yields its own column on its
  // subject's model: with X of type E, the N of "X name N" gives ("E", "name"). A name the map
  // does not bind to either is refused, with `clause` telling the reader where it stood.
  const SchemaElement bound = _lookup_var(map, name);
  if (bound.variable_type == kEntityType)
    return {bound.entity_type_or_attribute_name, entity_key_column(bound.entity_type_or_attribute_name)};
  if (bound.variable_type == kEntityAttribute) {
    const std::string owner = _lookup_var(map, bound.subject_variable_name).entity_type_or_attribute_name;
    if (!owner.empty()) return {owner, bound.entity_type_or_attribute_name};
  }
  throw RqlError("Unknown variable \"" + name + "\" in " + clause + ": no condition of the WHERE section binds it");
}

}  // namespace

// Chooses the model the spec reads from. The first selected item proposes it, or else the first
// entity variable of the query's own; if the joins do not chain from there, the left side of each
// join is tried in turn. `run.joins` must be complete by now, because the choice is tested against
// all of them.
std::string OrmConversion::from_model(Run& run, const json& select) const {
  std::string from;
  if (!select.empty()) {
    const json& first = select.front();
    // An "agg" item holds its function before the model, so the model is at 2; in "model" and
    // "col" items it is at 1.
    from = first[0] == "agg" ? first[2].get<std::string>() : first[1].get<std::string>();
  }
  // Nothing was selected, as in a sub-query of bare conditions. Variables of the enclosing query
  // are passed over, since their rows are read there.
  if (from.empty())
    for (const auto& row : run.rql_variables_map_df)
      if (row.variable_type == kEntityType && row.variable_name && !run.is_outer(*row.variable_name)) {
        from = row.entity_type_or_attribute_name.value_or("");
        break;
      }
  // Only a run with outer variables is refused here. A top-level query without a model returns ""
  // and is refused in _convert_rql_to_orm_spec.
  if (from.empty() && !run.outer_variables.empty())
    throw RqlError("The EXISTS sub-query binds no variable of its own: \"" + run.rql_string + "\"");
  if (run.joins.empty()) return from;

  // The joins must chain from the main model: each starts at a model read
  // already and reaches one not read yet (or, in an EXISTS sub-query, one of
  // the enclosing query, which correlates it).
  std::set<const hostkit::Model*> outer_models;
  for (const auto& variable : run.outer_variables) {
    const SchemaElement bound = _lookup_var(run.rql_variables_map_df, variable);
    if (bound.variable_type == kEntityType) outer_models.insert(run.model_of(bound.entity_type_or_attribute_name));
  }
  const auto chains_from = [&](const std::string& root) {
    // The joins are walked once, in their order in the list: A to B, then B to C chains from A,
    // but with B to C first the walk fails because B has not been reached yet.
    std::set<const hostkit::Model*> reached = {run.model_of(root)};
    for (const auto& join : run.joins) {
      if (!reached.count(run.model_of(text_of(join, "left")))) return false;
      const hostkit::Model* target = join_target(join);
      // A join to an enclosing entity is accepted before the duplicate test, so several may lead
      // to the same one. The target is not added to `reached`, so no later join can start from it.
      if (outer_models.count(target)) continue;
      // A target reached twice would need a second copy of its model, which the spec has no way to
      // name.
      if (!target || reached.count(target)) return false;
      reached.insert(target);
    }
    return true;
  };
  if (chains_from(from)) return from;
  // The first selected item may lie at the far end of a join. For "ANY Y WHERE X is A, Y is B, X
  // rel Y" the proposal is B, but the join starts at A, so "from" becomes A.
  for (const auto& join : run.joins)
    if (chains_from(text_of(join, "left"))) return text_of(join, "left");
  throw RqlError("The relations of the query do not form one chain of joins that reaches each entity type once: \"" +
                 run.rql_string + "\"");
}

// Expects the variable map, the joins and both condition trees to be finished, as `convert` leaves
// them. The select list is built first because from_model takes its proposal from it.
json OrmConversion::assemble(Run& run) {
  const VariableMap& map = run.rql_variables_map_df;
  json select = json::array();
  if (run.parsed_rql.has("ANY")) {
    for (const auto& segment : data_substrate::pn_extract_variable_segments_from_query_section(run.rql_string)) {
      const std::string function = segment.function && !segment.function->empty() ? aggregate(*segment.function) : "";
      const std::string name = _strip_optional(orm_text::trim(segment.variable_name)).first;
      if (!names_a_variable(name)) throw RqlError("The selected item \"" + name + "\" is not a variable");
      const SchemaElement bound = _lookup_var(map, name);
      // A plain entity variable selects its whole model. With a function it goes on to its key
      // column, so COUNT(X) becomes an "agg" item that ends in the variable's name.
      if (bound.variable_type == kEntityType && function.empty()) {
        select.push_back(json::array({"model", bound.entity_type_or_attribute_name}));
        continue;
      }
      const auto [model, column] = variable_column(map, name, "the select list");
      select.push_back(function.empty() ? json::array({"col", model, column, name})
                                        : json::array({"agg", function, model, column, name}));
    }
  }
  const std::string from = from_model(run, select);

  json where = json::array();
  // The whole tree becomes a single entry, so the array holds one clause, or none when the tree
  // left nothing to write.
  if (json clause = build_clause_spec(run, run.where_tree, "where"); !clause.is_null()) where.push_back(std::move(clause));
  json having = json::array();
  if (json clause = build_clause_spec(run, run.having_tree, "having"); !clause.is_null()) having.push_back(std::move(clause));

  // The comma-separated items of a clause, trimmed and without blank ones. The trimming matters to
  // ORDERBY below, which takes what follows the last blank as a possible direction.
  const auto items_of = [&](const char* clause) {
    std::vector<std::string> items;
    const std::string body = orm_detail::clause_body(run.rql_string, clause);
    for (const auto& part : data_substrate::pn_split_text_within_levels(body, {.split_characters = {","}}))
      if (!orm_text::trim(part).empty()) items.push_back(orm_text::trim(part));
    return items;
  };
  json group_by = json::array();
  if (run.parsed_rql.has("GROUPBY")) {
    for (const auto& part : items_of("GROUPBY")) {
      const auto segment = data_substrate::pn_extract_variable_and_function(part);
      // An aggregate has no meaning as a grouping key here, so any function around the variable is
      // refused.
      if (segment.function) throw RqlError("GROUPBY takes variables: \"" + part + "\" is none");
      const auto [model, column] = variable_column(map, _strip_optional(segment.variable_name).first, "GROUPBY");
      group_by.push_back(json::array({"col", model, column}));
    }
  }
  json order_by = json::array();
  if (run.parsed_rql.has("ORDERBY")) {
    for (auto part : items_of("ORDERBY")) {
      std::string direction = "asc";
      // "N DESC" splits into "N" and "desc". When the last word is no direction the item stays
      // whole, so "COUNT( X )" is read intact and sorts ascending.
      const std::size_t blank = part.find_last_of(" \t\r\n");
      if (blank != std::string::npos) {
        const std::string last = ascii_lower(part.substr(blank + 1));
        if (last == "asc" || last == "desc") {
          direction = last;
          part = orm_text::trim(std::string_view(part).substr(0, blank));
        }
      }
      const auto segment = data_substrate::pn_extract_variable_and_function(part);
      const std::string name = _strip_optional(segment.variable_name).first;
      if (!names_a_variable(name)) throw RqlError("ORDERBY takes variables: \"" + part + "\" is none");
      const auto [model, column] = variable_column(map, name, "ORDERBY");
      // With a function the row has five entries, starting with "agg"; a plain column has three:
      // model, column and direction.
      order_by.push_back(segment.function ? json::array({"agg", aggregate(*segment.function), model, column, direction})
                                          : json::array({model, column, direction}));
    }
  }

  std::optional<long long> limit;
  if (run.parsed_rql.has("LIMIT")) {
    const std::string body = orm_detail::clause_body(run.rql_string, "LIMIT");
    const std::string first = body.substr(0, body.find_first_of(" \t\r\n"));
    // Only the first word of the clause is read. A sign is no digit, so "-1" is refused. At most
    // 18 digits are accepted, and any such number fits a long long, so std::stoll cannot overflow.
    const bool whole_number = !first.empty() && first.size() <= 18 &&
                              std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!whole_number)
      throw RqlError("LIMIT takes a whole number of rows, 0 or more: \"LIMIT " + body + "\"");
    limit = std::stoll(first);
  } else {
    // No LIMIT clause was recognised among the sections, so the text itself is scanned for one;
    // the limit stays unset if that finds none.
    limit = _extract_top_level_limit_value(run.rql_string);
  }

  json spec = json::object();
  spec["select"] = std::move(select);
  spec["from"] = from;
  spec["joins"] = run.joins;
  spec["where"] = std::move(where);
  spec["group_by"] = std::move(group_by);
  spec["order_by"] = std::move(order_by);
  // "having", "distinct" and "limit" appear only when they apply. The keys above are set in every
  // spec, if only to an empty list or text, and _convert_rql_to_orm_spec depends on "from" being a
  // string.
  if (!having.empty()) spec["having"] = std::move(having);
  if (run.parsed_rql.has("DISTINCT")) spec["distinct"] = true;
  if (limit) spec["limit"] = *limit;
  return spec;
}

}  // namespace zembrota::rql_converter
