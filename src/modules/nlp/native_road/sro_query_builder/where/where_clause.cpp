// The WHERE clause builder: dispatch on the kind of element, the helpers the
// branches share, and the entity-type branch (RQL type tests and the value
// conditions drawn from an entity type's modifier words).
#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/relations/missing_values.h"
#include "modules/nlp/native_road/sro_query_builder/schema_rows.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/native_road/sro_query_builder/where/where_detail.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/utilities.h"

namespace zembrota::sro_query_builder {

namespace where_detail {

// Turns one element of the ask into WHERE conditions: text appended to where_clause for RQL,
// query::Condition entries in conditions for SQL. add_schema_element_to_where_clause picks the
// branch; the entity-type branch writes the type test or the flag and missing-value conditions,
// then tries every modifier word against the admissible values of the type's attributes. The
// branches share one WhereClauseAccumulators, whose count decides the RQL separator and so must
// rise with each condition written. For SQL, where_condition is called last and joins what was
// gathered.
std::string first_cell_text(const Frame& rows, std::string_view column) {
  if (rows.rows() == 0) throw std::out_of_range("no schema row for " + std::string(column));
  const Value& cell = rows.at(0, column);
  // A cell that holds no text still gives a name, through compat::py_str, so callers need not
  // check the cell's kind.
  return cell.is_text() ? cell.as_text() : compat::py_str(cell);
}

std::string table_name(const Frame& schema_entity_types, std::string_view entity_type_name) {
  return first_cell_text(obtain_entity_type_metadata(Value(std::string(entity_type_name)), schema_entity_types),
                         "ENTITY_TYPE_DB_NAME");
}

// The lookup takes both names because two entity types may have attributes of the same name stored
// in different columns.
std::string column_name(const Frame& schema_entity_attributes, std::string_view entity_type_name,
                        std::string_view attribute_name) {
  return first_cell_text(obtain_entity_attribute_metadata(Value(std::string(entity_type_name)),
                                                          Value(std::string(attribute_name)), schema_entity_attributes),
                         "ENTITY_ATTR_DB_NAME");
}

std::string rql_string(std::string_view text, char quote) {
  std::string out(1, quote);
  for (char c : text) {
    // Only the quote character in use is escaped, along with the backslash: with a double quote,
    // say "hi" becomes "say \"hi\"", while a single quote in the text passes unchanged. Without
    // the backslash rule, a text ending in a backslash would escape its own closing quote.
    if (c == quote || c == '\\') out += '\\';
    out += c;
  }
  out += quote;
  return out;
}

namespace {

// Compares by WhereElementKey equality over the whole list; the entity-type branch builds its keys
// from the variable name alone, not from the type name.
bool already_added(const WhereClauseAccumulators& acc, const WhereElementKey& key) {
  for (const auto& k : acc.where_clause_elements_added)
    if (k == key) return true;
  return false;
}

// The separator of a condition counted as the clause's next one.
std::string next_separator(const WhereClauseAccumulators& acc, std::string_view executable_command_type) {
  // The count is read before the new condition is counted: at 0 the condition is the first and
  // gets a space, at 1 or more it gets the joining text. Callers therefore raise the count after
  // writing, never before.
  if (acc.where_clause_elements_added_count + 1 == 1) return " ";
  return executable_command_type == "RQL" ? " , " : " AND ";
}

// The admissible values of a CONSTRAINT_VALUE cell: the list under "values"
// of a JSON object; none for any other content.
std::optional<nlohmann::ordered_json> admissible_values(const Value& constraint_value) {
  // Null, non-text and empty cells mean that the attribute has no list of values, which is normal
  // and not an error.
  if (!constraint_value.is_text() || constraint_value.as_text().empty()) return std::nullopt;
  const auto parsed = compat::json_loads(constraint_value.as_text());
  if (!parsed.is_object() || !parsed.contains("values")) return std::nullopt;
  const auto& values = parsed["values"];
  // A "values" entry of another shape is treated as a broken row: the exception ends in the catch
  // of add_value_conditions, which drops that row and goes on with the next.
  if (!values.is_array()) throw std::invalid_argument("\"values\" is not a list");
  return values;
}

std::string value_text(const nlohmann::ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : compat::py_str(value);
}

// The first admissible value that the word names (itself or its translation
// into the request locale), at 95 or more.
std::optional<std::string> matching_admissible_value(const std::string& word, const nlohmann::ordered_json& values) {
  // The first value in list order that reaches the threshold wins, even if a later one would match
  // better, so the order in the schema matters.
  for (const auto& value : values) {
    const std::string text = value_text(value);
    const std::vector<std::string> candidates{text, hostkit::_(text)};
    // The stored text is returned even when the translation was what matched, because the
    // condition has to compare with what the data holds.
    if (best_text_match(word, candidates, 95).match_found) return text;
  }
  return std::nullopt;
}

// The condition of one admissible value the word names: RQL text, or an
// SQL filter.
void add_value_condition(ConversionState& state, std::string_view executable_command_type,
                         WhereClauseAccumulators& acc, const std::string& type_name, const std::string& var_name,
                         const std::string& attribute_name, const std::string& value,
                         const Frame& schema_entity_attributes) {
  // In RQL a value is a further statement about the variable: for variable X, attribute color and
  // value red, with one condition already counted, the text added is ' , X color "red"' and a line
  // break.
  if (executable_command_type == "RQL") {
    acc.where_clause += next_separator(acc, executable_command_type) + var_name + " " + attribute_name + " " +
                        rql_string(value, '"') + "\n";
  } else if (is_sql_command_type(executable_command_type)) {
    // RQL needs no table name, so the entity-type table is required only here. Its absence raises
    // an exception that add_value_conditions swallows, and no condition is added.
    if (!state.schema_entity_types) throw std::out_of_range("no entity-type table");
    // The filter is complete before anything is stored, so a failed name lookup leaves both the
    // conditions and the count as they were.
    query::Filter filter{
        .subject = query::Expression::column_of(table_name(*state.schema_entity_types, type_name),
                                                column_name(schema_entity_attributes, type_name, attribute_name)),
        .operand = {.kind = query::Operand::Kind::Text, .value = value},
        .admitted_value = true};
    acc.conditions.push_back(query::Condition{std::move(filter)});
  } else {
    // Any other command type writes nothing, and leaving early keeps the count in step with what
    // was written.
    return;
  }
  acc.where_clause_elements_added_count += 1;
}

void log_value_found(const Frame& type_rows, const std::string& word, const std::string& type_name,
                     const std::string& attribute_name) {
  std::string table;
  for (std::size_t r = 0; r < type_rows.rows(); ++r) {
    table += compat::py_str(type_rows.at(r, "ENTITY_TYPE_NAME")) + " " +
             compat::py_str(type_rows.at(r, "ENTITY_ATTR_NAME")) + " " +
             compat::py_str(type_rows.at(r, "CONSTRAINT_VALUE")) + "\n";
  }
  hostkit::pn_log(kTraceRelevance, table);
  hostkit::pn_log(kTraceRelevance, {"Found a value for modifier ", word, "for entity type", type_name, "on attribute",
                                    attribute_name});
}

// True when an attribute record of the sentence schema compares the entity
// type's attribute with the word: its own conditions carry the value (joined
// to the ask's other values as its words say), so none is added here.
bool compared_by_an_attribute_record(const ElementList* attribute_entries, const std::string& type_name,
                                     const std::string& attribute_name, const std::string& word) {
  // Without attribute entries there is nothing that could already carry the value, so the caller
  // goes on to add its condition.
  if (!attribute_entries) return false;
  // The comparison is on the ask's own word, whole and without regard to case, not on the
  // admissible value it matched: "Red" equals "red", but "reds" does not.
  const std::string lowered = detail::lower(word);
  for (const Element& entry : *attribute_entries) {
    const ElementList* records = entry.items();
    if (!records) continue;
    for (const Element& element : *records) {
      const schema_attribute_class* record = element.attribute();
      // Type and attribute names must be equal exactly, and a record without modifiers compares
      // the attribute with nothing, so it cannot stand in for the condition.
      if (!record || record->schema_attribute_subject_name != type_name ||
          record->schema_attribute_name != attribute_name || !record->schema_attribute_modifiers)
        continue;
      for (const ModifierItem& list : *record->schema_attribute_modifiers)
        if (list.is_group())
          for (const std::string& modifier : modifier_words(list.group()))
            if (detail::lower(modifier) == lowered) return true;
    }
  }
  return false;
}

// The value conditions one modifier word yields on the entity type's attributes.
void add_value_conditions(ConversionState& state, std::string_view executable_command_type,
                          WhereClauseAccumulators& acc, const std::string& word, const std::string& type_name,
                          const std::string& var_name, const Frame& schema_entity_attributes,
                          const ElementList* attribute_entries) {
  (void)schema_entity_attributes.column("ENTITY_TYPE_NAME");  // a table without the column is an error
  const std::vector<std::size_t> positions = detail::rows_of_entity_type(schema_entity_attributes, type_name);
  if (positions.empty()) return;
  std::vector<std::size_t> rows_kept = positions;
  // The type's rows are gathered only for the trace; the loop below reads the full table by the
  // original row positions.
  Frame type_rows = schema_entity_attributes.take(rows_kept);
  // The loop does not stop at the first hit: a word that is an admissible value of two attributes
  // yields a condition on each of them.
  for (std::size_t r : positions) {
    const Value& constraint = schema_entity_attributes.at(r, "CONSTRAINT_VALUE");
    if (constraint.is_null() || (constraint.is_text() && constraint.as_text().empty())) continue;
    try {
      const auto values = admissible_values(constraint);
      if (!values) continue;
      const auto value = matching_admissible_value(word, *values);
      if (!value) continue;
      const std::string attribute_name = compat::py_str(schema_entity_attributes.at(r, "ENTITY_ATTR_NAME"));
      // Checked after the value is matched, so the scan of the attribute records runs only for
      // rows that would otherwise add a condition.
      if (compared_by_an_attribute_record(attribute_entries, type_name, attribute_name, word)) continue;
      log_value_found(type_rows, word, type_name, attribute_name);
      add_value_condition(state, executable_command_type, acc, type_name, var_name, attribute_name, *value,
                          schema_entity_attributes);
    } catch (const std::exception&) {
      // A row whose admissible values cannot be read or written adds nothing.
    }
  }
}

// The states the ask says of the entity type's records that its yes/no
// columns keep: each column compared with its true or false value, once.
void add_flag_conditions(const ConversionState& state, WhereClauseAccumulators& acc, const std::string& type_name,
                         const Frame& schema_entity_attributes) {
  // Without the entity-type table no column can be named, so no flag condition is added and no
  // error is raised. Once the table is there, a failed name lookup does propagate, as nothing here
  // catches it.
  if (!state.schema_entity_types) return;
  for (const ConversionState::FlagState& flag : state.flag_states) {
    if (flag.entity_type_name != type_name) continue;
    query::Filter filter{
        .subject = query::Expression::column_of(table_name(*state.schema_entity_types, type_name),
                                                column_name(schema_entity_attributes, type_name, flag.attribute_name)),
        .operand = {.kind = query::Operand::Kind::Truth,
                    .value = flag.kept_as_integer ? (flag.holds ? "1" : "0") : (flag.holds ? "true" : "false"),
                    .stored_text = flag.holds ? flag.true_text : flag.false_text,
                    .stored_text_in_any_case = flag.texts_in_any_case},
        .negated = flag.negated};
    // Written as the conditions of an attribute are: a negation before the
    // value's brackets.
    const query::Condition condition = query::chain_of(
        query::Spelling::AttributeLists, {query::chain_of(query::Spelling::Values, {query::Condition{std::move(filter)}})});
    // State flags belong to the entity type and not to a variable, so the same type met again
    // would produce an equal condition; comparing whole conditions keeps it single. The count
    // rises only when one is stored.
    if (std::find(acc.conditions.begin(), acc.conditions.end(), condition) != acc.conditions.end()) continue;
    acc.conditions.push_back(condition);
    acc.where_clause_elements_added_count += 1;
  }
}

// The values the ask says the entity type's records lack: each column
// holding none, once.
void add_missing_value_conditions(const ConversionState& state, WhereClauseAccumulators& acc,
                                  const std::string& type_name, const Frame& schema_entity_attributes) {
  if (!state.schema_entity_types) return;
  for (const ConversionState::MissingValue& missing : state.missing_values) {
    if (missing.entity_type_name != type_name) continue;
    query::Filter filter =
        missing_value_filter(missing, table_name(*state.schema_entity_types, type_name),
                             column_name(schema_entity_attributes, type_name, missing.attribute_name));
    const query::Condition condition = query::chain_of(
        query::Spelling::AttributeLists, {query::chain_of(query::Spelling::Values, {query::Condition{std::move(filter)}})});
    // Equality is tested on the wrapped condition, the form in which it is stored; a bare filter
    // would not be comparable with the entries already there.
    if (std::find(acc.conditions.begin(), acc.conditions.end(), condition) != acc.conditions.end()) continue;
    acc.conditions.push_back(condition);
    acc.where_clause_elements_added_count += 1;
  }
}

}  // namespace

// Handles each record of the entry in order: the type test for RQL or the column states for SQL,
// then the values named by its modifiers. It changes acc in place, so an exception partway leaves
// the conditions of earlier records in it.
void add_entity_type_conditions(ConversionState& state, std::string_view executable_command_type,
                                WhereClauseAccumulators& acc, const ElementList& entry,
                                const WhereElementOptions& options) {
  static const Frame no_attributes;
  const Frame* schema_entity_attributes = options.schema_entity_attributes;
  for (const Element& element : entry) {
    const schema_entity_type_class* record = element.entity_type();
    if (!record) throw std::invalid_argument("an entity-type entry holds something other than an entity type");
    const std::string& type_name = record->schema_entity_type_name;
    const std::string& var_name = record->schema_entity_type_var_name;
    // A skipped record loses its modifiers too, not just its type test. Blank names are passed
    // over because neither a type test nor a lookup could be written with them.
    if (already_added(acc, WhereElementKey(var_name)) || is_blank_name(type_name) || is_blank_name(var_name)) continue;
    if (executable_command_type == "RQL") {
      // With nothing counted yet, variable X of type Product gives " X is Product"; a second
      // variable Y of type Order then gives " , Y is Order".
      acc.where_clause += next_separator(acc, executable_command_type) + var_name + " is " + type_name + "\n";
      acc.where_clause_elements_added_count += 1;
      acc.where_clause_elements_added.emplace_back(var_name);
    }
    // Flags and missing values are expressed as column filters, so they need an SQL command and
    // the attribute table that names the columns.
    if (is_sql_command_type(executable_command_type) && schema_entity_attributes) {
      add_flag_conditions(state, acc, type_name, *schema_entity_attributes);
      add_missing_value_conditions(state, acc, type_name, *schema_entity_attributes);
    }
    if (!record->schema_entity_type_modifiers) continue;
    for (const ModifierItem& modifier : *record->schema_entity_type_modifiers) {
      if (!modifier.is_group()) throw std::invalid_argument("an entity-type modifier is not a list of words");
      // A word repeated within one group is tried once, which avoids writing its value condition
      // twice; separate groups are handled independently.
      for (const std::string& word : data_substrate::pn_unique_list(modifier_words(modifier.group()))) {
        add_value_conditions(state, executable_command_type, acc, word, type_name, var_name,
                             schema_entity_attributes ? *schema_entity_attributes : no_attributes,
                             options.schema_attribute_entries);
      }
    }
  }
}

}  // namespace where_detail

std::optional<query::Condition> where_condition(WhereClauseAccumulators accumulators) {
  // Returning nothing lets the caller tell "no WHERE part" from an empty one. RQL text in
  // where_clause is not looked at here.
  if (accumulators.conditions.empty()) return std::nullopt;
  return query::chain_of(query::Spelling::Where, std::move(accumulators.conditions));
}

// The accumulators come in by value and go out as the result, so callers must keep the returned
// object to carry the count and the added elements into the next call.
WhereClauseAccumulators add_schema_element_to_where_clause(ConversionState& state,
                                                           std::string_view executable_command_type,
                                                           WhereClauseAccumulators accumulators,
                                                           const ElementList& one_schema_element_for_where_clause,
                                                           std::string_view element_type,
                                                           const WhereElementOptions& options) {
  // The tests look for a substring and are independent: "schema_entity_type" selects the first
  // branch, a name containing two of the markers would run both in this order, and one with none
  // returns the accumulators unchanged.
  if (element_type.find("entity_type") != std::string_view::npos)
    where_detail::add_entity_type_conditions(state, executable_command_type, accumulators,
                                             one_schema_element_for_where_clause, options);
  if (element_type.find("attribute_type") != std::string_view::npos)
    where_detail::add_attribute_conditions(state, executable_command_type, accumulators,
                                           one_schema_element_for_where_clause, options);
  if (element_type.find("relation_type") != std::string_view::npos)
    where_detail::add_relation_conditions(state, executable_command_type, accumulators,
                                          one_schema_element_for_where_clause);
  return accumulators;
}

}  // namespace zembrota::sro_query_builder
