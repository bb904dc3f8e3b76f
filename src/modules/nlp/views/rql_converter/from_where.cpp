// The FROM line and the WHERE block of a converted statement, and the values
// and columns its conditions are written with.
//
// Each atom of the WHERE section is one of: a type atom (X is T), a relation
// between two entity variables (a join through the relation's link table on
// each model's key column), an attribute variable (X name N: binds N, or
// equates two columns when N is bound already) or a condition on an attribute
// (X age > 30, X name IN ('a', 'b')). Anything else is an RqlError.
#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/sql_dialect.h"
#include "modules/nlp/native_road/sro_query_builder/where/date_conditions.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/views/rql_converter/conversion_detail.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"

namespace zembrota::rql_converter {
namespace {

namespace sqb = sro_query_builder;

// Shared by the errors of value_sql and condition_sql, so that both name the same accepted forms.
constexpr std::string_view kValueForms = "a quoted text, a number, a %(name)s marker or a date word";

bool optional_marker(const std::string& token) { return !token.empty() && token.back() == '?'; }

// Spelled in upper case because condition_sql upper-cases a condition's first word before looking
// it up here. A first word that is not in the list is taken as the value itself.
const std::vector<std::string>& condition_operators() {
  static const std::vector<std::string> operators = {"=", "!=", "<>", "<", ">", "<=", ">=", "LIKE", "ILIKE", "IN"};
  return operators;
}

// The operators a date word may be used with; inequality, patterns and IN are left out.
bool is_comparison(const std::string& op) {
  return op == "=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

}  // namespace

// ---- names and values -----------------------------------------------------------

const hostkit::Model& RqlConversion::entity_model_of(std::string_view variable, const VariableMap& map) const {
  // Works in two steps, from variable to type name through the map and from type name to model
  // through the index, with an error of its own for each. An attribute variable, such as N in X
  // name N, fails at the first.
  const SchemaElement element = obtain_schema_element_of_variable_in_map(variable, map);
  if (element.variable_type != kEntityType)
    throw RqlError("The variable \"" + std::string(variable) +
                   "\" is bound to no entity type (a condition \"" + std::string(variable) + " is <type>\" binds it)");
  const hostkit::Model* model = index_.entity_model(element.entity_type_or_attribute_name);
  if (!model)
    throw RqlError("Unknown entity type \"" + element.entity_type_or_attribute_name + "\" (of the variable \"" +
                   std::string(variable) + "\")");
  // Returned by reference because write_from_and_where compares models by address.
  return *model;
}

const hostkit::ColumnDef& RqlConversion::attribute_column(const hostkit::Model& model, std::string_view attribute,
                                                          std::string_view variable) const {
  const hostkit::ColumnDef* column = index_.attribute_column(model, attribute);
  if (!column)
    throw RqlError("The entity type " + model.class_name + " (of the variable \"" + std::string(variable) +
                   "\") has no attribute \"" + std::string(attribute) + "\"");
  return *column;
}

// An entity variable stands for its key column and an attribute variable for the column it was
// bound to: after X name N, N is written as X's name column. Select list, grouping, ordering and
// conditions all get their columns here.
std::string RqlConversion::variable_column_sql(std::string_view variable, const VariableMap& map) const {
  const SchemaElement element = obtain_schema_element_of_variable_in_map(variable, map);
  if (element.variable_type == kEntityType) {
    const hostkit::Model& model = entity_model_of(variable, map);
    return q(variable) + "." + q(detail::key_column_name(model));
  }
  if (element.variable_type == kEntityAttribute) {
    // The subject has to be an entity variable itself, or entity_model_of throws, so the lookup
    // goes one step and no further.
    const std::string& subject = element.subject_variable_name;
    const hostkit::Model& model = entity_model_of(subject, map);
    return q(subject) + "." + q(attribute_column(model, element.entity_type_or_attribute_name, variable).name);
  }
  throw RqlError("Unknown variable \"" + std::string(variable) + "\": no condition of the WHERE section binds it");
}

// Stores the value under a fresh name and returns the placeholder for the SQL. Each call adds a
// parameter, even for a value bound before, and the parameters stand in the order of the calls.
std::string RqlConversion::bind(hostkit::Value value) {
  const std::string name = next_parameter_name(next_parameter_, marker_names_);
  parameters_.emplace_back(name, std::move(value));
  return ":" + name;
}

// Turns one word into SQL, trying masked values first, then numbers, then variables. IN lists and
// patterns pass variables_allowed as false, so an attribute variable there ends in the error at
// the bottom.
std::string RqlConversion::value_sql(std::string_view word, const VariableMap& map, bool variables_allowed) {
  if (const RqlLexeme* lexeme = lexeme_of(word, masked_)) {
    // The text travels as a parameter, so quotes inside it need no escaping.
    if (lexeme->kind == RqlLexeme::Kind::Text) return bind(hostkit::Value(lexeme->text));
    // The query does not hold a marker's value, so the placeholder is written under the marker's
    // name and nothing is added to parameters_.
    if (lexeme->kind == RqlLexeme::Kind::Marker) return ":" + lexeme->text;
    throw RqlError("The date word \"" + lexeme->source + "\" can only be compared with =, <, <=, > or >=");
  }
  if (is_plain_decimal(word)) return bind(decimal_value(word));
  if (detail::names_a_variable(word)) {
    const SchemaElement element = obtain_schema_element_of_variable_in_map(word, map);
    // An entity variable is bound but is no value, so it falls through to the last error, while an
    // unbound name gets the more exact one just below.
    if (variables_allowed && element.variable_type == kEntityAttribute) return variable_column_sql(word, map);
    if (element.variable_type.empty())
      throw RqlError("Unknown variable \"" + std::string(word) + "\" where a value stands (" + std::string(kValueForms) +
                     ")");
  }
  throw RqlError("\"" + shown(word) + "\" is not a value: write " + std::string(kValueForms));
}

// An empty result means the word is no date word; it is not an error.
std::optional<std::string> RqlConversion::date_sql(std::string_view word) const {
  const RqlLexeme* lexeme = lexeme_of(word, masked_);
  if (!lexeme || lexeme->kind != RqlLexeme::Kind::DateWord) return std::nullopt;
  return sqb::current_date_expression(sqb::sql_dialect_of_server_type(dialect_), lexeme->day_offset);
}

// Writes one condition on a column. The operator may be left out and then means equality, so the
// words 30 and = 30 give the same SQL.
std::string RqlConversion::condition_sql(const std::string& column_sql, const std::vector<std::string>& words,
                                         const VariableMap& map, std::string_view atom) {
  std::string op = "=";
  std::size_t at = 0;
  if (!words.empty()) {
    const std::string first = ascii_upper(words[0]);
    const auto& operators = condition_operators();
    if (std::find(operators.begin(), operators.end(), first) != operators.end()) {
      op = first;
      at = 1;
    }
  }
  const std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(at), words.end());
  // Catches an empty condition as well as an operator with nothing after it, such as X age >.
  if (rest.empty()) throw RqlError("The condition \"" + std::string(atom) + "\" has no value");
  if (op == "IN") {
    std::vector<std::string> values;
    // A single value needs no parentheses: IN 3 is written as a list of one.
    if (rest.size() == 1) {
      values.push_back(value_sql(rest[0], map, false));
    } else {
      // "(" value ("," value)* ")"
      bool listed = rest.front() == "(" && rest.back() == ")" && rest.size() % 2 == 1;
      // Values sit at odd positions and commas at even ones. The list ( 1 , 2 ) has five words: 1
      // and 3 are values, 2 is the comma, and the loop ends before the closing parenthesis at 4. A
      // list of n values has 2n + 1 words, which is why an even count is refused, the empty pair
      // () included.
      for (std::size_t i = 1; listed && i + 1 < rest.size(); ++i) {
        if (i % 2 == 1)
          values.push_back(value_sql(rest[i], map, false));
        else
          listed = rest[i] == ",";
      }
      if (!listed || values.empty())
        throw RqlError("IN takes a value or a parenthesised list of values: \"" + std::string(atom) + "\"");
    }
    return column_sql + " IN (" + detail::join(values, ", ") + ")";
  }
  if (rest.size() != 1)
    throw RqlError("The condition \"" + std::string(atom) + "\" compares with \"" + shown(detail::join(rest, " ")) +
                   "\", which is not one value (" + std::string(kValueForms) + ")");
  // Has to come before value_sql, which throws for date words. The comparison is built for the
  // dialect from the word's day offset, with no bound value.
  if (const RqlLexeme* lexeme = lexeme_of(rest[0], masked_); lexeme && lexeme->kind == RqlLexeme::Kind::DateWord) {
    if (!is_comparison(op))
      throw RqlError("The date word \"" + lexeme->source + "\" can only be compared with =, <, <=, > or >=");
    return sqb::where_detail::single_day_condition(sqb::sql_dialect_of_server_type(dialect_), column_sql,
                                                   " " + op + " ", std::nullopt, lexeme->day_offset);
  }
  // The right side of LIKE and ILIKE has to be a text, number or marker; the other operators also
  // take an attribute variable, which compares two columns.
  const bool pattern = op == "LIKE" || op == "ILIKE";
  const std::string value = value_sql(rest[0], map, !pattern);
  // Dialects other than PostgreSQL get the same effect by lower-casing both sides.
  if (op == "ILIKE")
    return dialect_ == "postgresql" ? column_sql + " ILIKE " + value : "lower(" + column_sql + ") LIKE lower(" + value + ")";
  if (op == "!=") op = "<>";
  return column_sql + " " + op + " " + value;
}

// ---- FROM and WHERE -----------------------------------------------------------------

void RqlConversion::write_from_and_where(Level& l) {
  const VariableMap& map = l.rql_variables_map_df;
  std::vector<std::string> from_entries;
  const auto add_from = [&](std::string entry) {
    // A variable is offered once for each atom that names it; comparing the finished entry keeps
    // its table in FROM once. A vector is used so that the tables keep the order of first use.
    if (std::find(from_entries.begin(), from_entries.end(), entry) == from_entries.end())
      from_entries.push_back(std::move(entry));
  };
  const bool selects = l.parsed_rql.has("ANY");
  const bool updates = l.parsed_rql.has("SET");
  // A table of this level's own variable, unless it is the updated one.
  const auto add_entity = [&](const std::string& variable, const hostkit::Model& model) {
    // A variable from an enclosing query is already in that query's FROM. Listing it again would
    // open a second, unrelated copy of the table and break the link between the two queries.
    if (obtain_schema_element_of_variable_in_map(variable, map).variable_context != kInnerScope) return;
    // The updated table is named by the UPDATE itself. A level that neither selects nor updates
    // lists no entity tables.
    if (!selects && !(updates && variable != l.set_entity_variable)) return;
    add_from(q(model.table_name) + " as " + q(variable));
  };
  std::vector<std::string> where_elements;
  // Counts the uses of each link table within this level, keyed by the model's address.
  std::map<const hostkit::Model*, int> link_uses;

  for (const WhereTriplet& triplet : l.rql_where_svo_triplets) {
    const std::string atom =
        shown(detail::trim(triplet.Subject + " " + triplet.Relation_or_Attribute + " " + triplet.Object_Attribute_Modifiers));
    if (optional_marker(triplet.Subject) || optional_marker(triplet.Object))
      throw RqlError("Optional variables cannot be written in SQL, whose joins are inner: \"" + atom + "\"");
    if (triplet.Relation_or_Attribute.empty() || triplet.Object.empty())
      throw RqlError("Incomplete condition in the RQL: \"" + atom + "\"");
    // One word means the object stands alone; more words mean an operator or a value list comes
    // with it. The branches below turn on this count.
    const std::vector<std::string> words = rql_words(triplet.Object_Attribute_Modifiers);
    const std::string& subject = triplet.Subject;
    const std::string& verb = triplet.Relation_or_Attribute;
    const hostkit::Model& subject_model = entity_model_of(subject, map);
    add_entity(subject, subject_model);

    if (verb == "is" || verb == "is_instance_of") {
      const std::string type_name = obtain_schema_element_of_variable_in_map(triplet.Object, map).entity_type_or_attribute_name;
      // A type atom adds no condition, since the table in FROM already fixes the type; it is just
      // checked. A list of types has more than one word and is refused here.
      const hostkit::Model* typed = words.size() == 1 ? index_.entity_model(type_name) : nullptr;
      if (!typed) throw RqlError("Unknown entity type in \"" + atom + "\"");
      // The map holds one type per variable, so a second type atom naming another type ends here,
      // while a repeated one passes.
      if (typed != &subject_model)
        throw RqlError("The variable \"" + subject + "\" stands for both " + subject_model.class_name + " and " +
                       typed->class_name);
      continue;
    }

    const SchemaElement object = obtain_schema_element_of_variable_in_map(triplet.Object, map);
    if (object.variable_type == kEntityType) {
      if (words.size() != 1) throw RqlError("Unexpected words after the relation \"" + atom + "\"");
      const hostkit::Model& object_model = entity_model_of(triplet.Object, map);
      // The lookup is directed, from subject to object; if several link tables fit, the first is
      // used.
      const auto links = index_.relation_links(verb, subject_model, object_model);
      if (links.empty())
        throw RqlError("The schema has no relation \"" + verb + "\" from " + subject_model.class_name + " to " +
                       object_model.class_name + " with a link table (\"" + atom + "\")");
      const hostkit::Model& link = *links.front();
      // The object may not be the subject of any atom, so its table has to be added here too.
      add_entity(triplet.Object, object_model);
      std::string link_sql = q(link.table_name);
      // The same link table twice (two variables related alike) needs an alias.
      if (const int uses = ++link_uses[&link]; uses == 1) {
        add_from(link_sql);
      } else {
        // A second use of a table named link gets the alias link_2. Without it both joins would
        // share one row of the table, and the two relations could not hold for different records.
        const std::string alias = q(link.table_name + "_" + std::to_string(uses));
        add_from(link_sql + " as " + alias);
        link_sql = alias;
      }
      // Joins in two halves, the subject's key to eid_from and eid_to to the object's key.
      // Swapping the two would turn the relation round.
      where_elements.push_back(q(subject) + "." + q(detail::key_column_name(subject_model)) + " = " + link_sql + "." +
                               q("eid_from") + " \nand " + link_sql + "." + q("eid_to") + " = " + q(triplet.Object) +
                               "." + q(detail::key_column_name(object_model)) + "\n");
      continue;
    }

    // What is left is an attribute of the subject; a name the model does not have throws.
    const hostkit::ColumnDef& column = attribute_column(subject_model, verb, subject);
    const std::string column_sql = q(subject) + "." + q(column.name);
    if (object.variable_type == kEntityAttribute && words.size() == 1) {
      // The atom that bound the variable would compare the column with itself, so it is skipped.
      // With X name N, Y name N the first atom writes nothing and the second writes Y's name
      // column = X's. Letter case is ignored because the map may spell the attribute differently
      // from the column.
      const bool binds_it = object.subject_variable_name == subject &&
                            ascii_lower(object.entity_type_or_attribute_name) == ascii_lower(column.name);
      if (!binds_it) where_elements.push_back(column_sql + " = " + variable_column_sql(triplet.Object, map));
      continue;
    }
    // Also reached by an attribute variable behind an operator, as in X age > N, which has two
    // words.
    where_elements.push_back(condition_sql(column_sql, words, map, atom));
  }

  // Derived tables follow the level's own tables and pass the same duplicate check.
  for (const auto& derived : l.sub_queries.derived_tables) add_from(derived);
  // Without entries no FROM is written, as for a query that selects just a number.
  if (!from_entries.empty()) l.converted_sql_string += "\nFROM \n" + detail::join(from_entries, "\n, ") + "\n";
  // The existence tests of sub-queries join the same list, so they are combined with the atoms by
  // and.
  for (const auto& test : l.sub_queries.existence_tests) where_elements.push_back(test);
  if (!where_elements.empty()) l.converted_sql_string += "\nWHERE \n" + detail::join(where_elements, "\n and ") + "\n\n";
}

}  // namespace zembrota::rql_converter
