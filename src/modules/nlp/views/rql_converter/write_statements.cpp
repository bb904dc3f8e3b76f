// The heads of converted write statements: UPDATE from a SET section, INSERT
// from an INSERT section. Every assignment names a column of the written
// entity's model and one value; anything else is an RqlError.
#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/views/rql_converter/conversion_detail.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"

namespace zembrota::rql_converter {
namespace {

// The comma-separated assignments of a text, each as its words.
std::vector<std::vector<std::string>> assignments_of(std::string_view text) {
  // Starts with one empty assignment so that back() is valid for the first word.
  std::vector<std::vector<std::string>> assignments(1);
  for (std::string& word : rql_words(text)) {
    if (word == ",")
      assignments.emplace_back();
    else
      assignments.back().push_back(std::move(word));
  }
  // Drops the empty last entry left by an empty text or a trailing comma. An empty entry between
  // two commas stays, and the callers reject it because it does not have three words.
  if (assignments.back().empty()) assignments.pop_back();
  return assignments;
}

}  // namespace

// Does nothing for a level without SET. The first loop checks the form of the assignments and
// settles their one variable; only then can the model be looked up and the second loop resolve
// columns and values. The SQL string is assigned last, so an error leaves it as it was.
void RqlConversion::write_update(Level& l) {
  if (!l.parsed_rql.has("SET")) return;
  const std::string& set_text = *l.parsed_rql.at("SET");
  // The section's words after its keyword.
  const std::string assignments_text = set_text.substr(set_text.find_first_not_of(" \t\r\n") + 3);
  const auto assignments = assignments_of(assignments_text);
  if (assignments.empty()) throw RqlError("SET assigns nothing: \"" + shown(detail::trim(set_text)) + "\"");
  std::vector<std::string> column_assignments;
  for (const auto& words : assignments) {
    const std::string written = shown(detail::join(words, " "));
    if (words.size() != 3)
      throw RqlError("An assignment of SET is a variable, an attribute and one value: \"" + written + "\"");
    // A variable already set on the level is kept and binds the first assignment too. Otherwise
    // the first one decides: in "X a 1, Y b 2" X is taken and the second assignment throws.
    if (l.set_entity_variable.empty()) l.set_entity_variable = words[0];
    if (words[0] != l.set_entity_variable)
      throw RqlError("Every assignment of SET must set the variable \"" + l.set_entity_variable + "\": \"" + written + "\"");
  }
  const hostkit::Model& model = entity_model_of(l.set_entity_variable, l.rql_variables_map_df);
  for (const auto& words : assignments) {
    const hostkit::ColumnDef& column = attribute_column(model, words[1], words[0]);
    // The date reading is tried first; value_sql handles the word only when that yields nothing.
    const auto date = date_sql(words[2]);
    column_assignments.push_back(q(column.name) + " = " +
                                 (date ? *date : value_sql(words[2], l.rql_variables_map_df, true)));
  }
  l.mutable_entity_type_variable = l.set_entity_variable;
  l.converted_sql_string = "UPDATE  " + q(model.table_name) + " as " + q(l.set_entity_variable) + "\n";
  l.converted_sql_string += "SET \n" + detail::join(column_assignments, "\n, ") + "\n";
}

// Does nothing for a level without INSERT. The level's map, variable and insert flag are set
// before the assignments are checked, so an error in one of those leaves them changed.
void RqlConversion::write_insert(Level& l) {
  if (!l.parsed_rql.has("INSERT")) return;
  const std::string& insert_text = *l.parsed_rql.at("INSERT");
  if (l.parsed_rql.has("WHERE"))
    throw RqlError("INSERT with a WHERE section (relations to existing records) is not converted");
  // The first colon ends the head, so later colons stay in the assignments: "INSERT crew C: C age
  // 40" has the head words INSERT, crew and C.
  const std::size_t colon = insert_text.find(':');
  // Without a colon the head is empty and fails the check below, so colon + 1 further down is
  // computed only from a position that was found.
  const std::vector<std::string> head = rql_words(insert_text.substr(0, colon == std::string::npos ? 0 : colon));
  if (head.size() != 3 || !data_substrate::pn_is_a_variable_name(head[2]))
    throw RqlError("INSERT needs a head \"INSERT <type> <variable>:\" before its assignments: \"" +
                   shown(detail::trim(insert_text)) + "\"");
  const hostkit::Model* model = index_.entity_model(head[1]);
  if (!model) throw RqlError("Unknown entity type \"" + head[1] + "\" in INSERT");
  const std::string& variable = head[2];
  // The new record's variable must be in the map before the loop below, which hands the map to
  // value_sql.
  l.rql_variables_map_df =
      appended(l.rql_variables_map_df, {std::nullopt, variable, head[1], std::string(kEntityType), std::nullopt});
  l.mutable_entity_type_variable = variable;
  l.inserts = true;

  // Filled in step, one entry each per assignment, so the nth value belongs to the nth column.
  std::vector<std::string> columns;
  std::vector<std::string> values;
  for (const auto& words : assignments_of(insert_text.substr(colon + 1))) {
    const std::string written = shown(detail::join(words, " "));
    // The size is tested first, as an empty assignment has no words[0].
    if (words.size() != 3 || words[0] != variable)
      throw RqlError("An assignment of INSERT is \"" + variable + " <attribute> <value>\": \"" + written + "\"");
    columns.push_back(q(attribute_column(*model, words[1], variable).name));
    const auto date = date_sql(words[2]);
    values.push_back(date ? *date : value_sql(words[2], l.rql_variables_map_df, false));
  }
  if (columns.empty()) throw RqlError("INSERT sets no attribute: \"" + shown(detail::trim(insert_text)) + "\"");
  l.converted_sql_string = "INSERT INTO " + q(model->table_name) + "\n";
  l.converted_sql_string += " (" + detail::join(columns, "\n, ") + ")" + "\n\n";
  l.converted_sql_string += "VALUES (" + detail::join(values, "\n, ") + ")" + "\n";
}

}  // namespace zembrota::rql_converter
