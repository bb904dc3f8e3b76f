// The candidate relations of an entity to insert and their values from the
// data lake.
#include <algorithm>
#include <cctype>

#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/insert_schemas.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/text_match.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"

namespace zembrota::sro_query_builder {
namespace {

const std::string kRule(83, '_');

const std::vector<std::string>& excluded_entity_types() {
  static const std::vector<std::string> names = {"CWSource", "CWEType", "CWUser", "is", "Querydefinition"};
  return names;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string cell_text(const Value& v) { return v.is_text() ? v.as_text() : compat::py_str(v); }

// "*" as the name matches any cell, null cells included; otherwise both sides are lower-cased, so
// "person" matches "Person".
bool same_type(const Value& cell, const std::string& name) { return name == "*" || lower(cell_text(cell)) == lower(name); }

// Unlike same_type, this compares letter case exactly: "CWUser" is excluded, "cwuser" is not.
bool is_excluded(const Value& cell) {
  const auto& names = excluded_entity_types();
  return std::find(names.begin(), names.end(), cell_text(cell)) != names.end();
}

// The relation lookup's candidate rows for one direction, in table order: the
// subject and object types match (letter case ignored, "*" any type), no row
// whose object is the subject type itself (unless the subject is "*"), no
// row with an excluded type on either side.
std::vector<std::size_t> candidate_rows(const Frame& relations, const std::string& subject_name,
                                        const std::string& object_name) {
  std::vector<std::size_t> rows;
  const auto& subjects = relations.column("SUBJECT_ENTITY_TYPE_NAME");
  const auto& objects = relations.column("OBJECT_ENTITY_TYPE_NAME");
  for (std::size_t r = 0; r < relations.rows(); ++r) {
    if (!same_type(subjects[r], subject_name) || !same_type(objects[r], object_name)) continue;
    // Keeps a relation of a type with itself from being listed twice. For "Person", a Person to
    // Person row is dropped in the outgoing lookup, where the subject is "Person", and kept in the
    // incoming one, where the subject is "*".
    if (subject_name != "*" && same_type(objects[r], subject_name)) continue;
    if (is_excluded(subjects[r]) || is_excluded(objects[r])) continue;
    rows.push_back(r);
  }
  return rows;
}

// Python's repr of a tuple of the values: "()", "(5,)", "(5, 7)".
std::string tuple_text(const std::vector<Value>& values) {
  std::string out = "(";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + compat::py_repr(values[i]);
  return out + (values.size() == 1 ? ",)" : ")");
}

// Writes a row's values in both forms, as text in the table and as a list beside it, so the two
// stay in step. The VALUES_TO_INSERT column must already exist, and the text is made first because
// the list is then moved away.
void set_values_cell(RequiredRelations& relations, std::size_t row, std::vector<Value> values) {
  relations.table.column("VALUES_TO_INSERT")[row] = Value(tuple_text(values));
  relations.values_to_insert[row] = std::move(values);
}

std::string first_character(const std::string& text) { return text.empty() ? std::string() : text.substr(0, 1); }
std::string last_character(const std::string& text) { return text.empty() ? std::string() : text.substr(text.size() - 1); }

}  // namespace

// Builds the list of relations a new record of this type could take part in: one row per
// candidate, outgoing ones first, with all columns of schema_relations plus RELATION_DIRECTION.
// The values are filled in later by determine_values_for_required_relation.
RequiredRelations determine_required_possible_relations_for_composing_insert_command(
    const schema_entity_type_class& schema_SO_to_insert, const Frame& schema_relations) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, kRule);
  hostkit::pn_log(1, "In determine_required_possible_relations_for_composing_insert_command for:");
  hostkit::pn_log(1, {"schema_SO_to_insert:", schema_SO_to_insert.str()});

  const std::string& name = schema_SO_to_insert.schema_entity_type_name;
  const auto outgoing = candidate_rows(schema_relations, name, "*");
  const auto incoming = candidate_rows(schema_relations, "*", name);

  // The cells of each row follow this column order, and the direction is appended last both here
  // and in add_rows; a column added to one must be added to the other at the same place.
  std::vector<std::string> names = schema_relations.column_names();
  std::vector<std::vector<Value>> rows;
  auto add_rows = [&](const std::vector<std::size_t>& positions, const char* direction) {
    for (std::size_t r : positions) {
      std::vector<Value> cells;
      for (std::size_t c = 0; c < schema_relations.cols(); ++c) cells.push_back(schema_relations.column_at(c)[r]);
      cells.emplace_back(direction);
      rows.push_back(std::move(cells));
    }
  };
  add_rows(outgoing, "to");
  add_rows(incoming, "from");
  names.emplace_back("RELATION_DIRECTION");

  RequiredRelations result;
  result.table = Frame::from_rows(names, rows);
  // One slot per table row, at the same index. nullopt means not looked up yet, which differs from
  // an empty list, meaning looked up and nothing found.
  result.values_to_insert.assign(rows.size(), std::nullopt);

  // With no verb to rank by, the first incoming candidate's name is the one shown.
  const std::string main_relation_name =
      incoming.empty() ? " " : cell_text(schema_relations.column("ENTITY_RELATION_NAME")[incoming.front()]);
  hostkit::pn_log(1, {"main_relation_name:", main_relation_name});
  hostkit::pn_log(1, {"required_possible_relations:", result.table.to_markdown()});
  hostkit::pn_log(1, kRule);
  hostkit::pn_log(1, "");
  return result;
}

// Looks for a result column named like the required type and returns its distinct ids with their
// labels. Both lists are empty when no entry has such a column. When several entries match, the
// last one in lake order replaces what the earlier ones gave.
std::pair<std::vector<Value>, std::vector<Value>> obtain_values_for_required_relation_from_Data_Lake(
    const std::string& schema_object_entity_type_name_required,
    const std::string& schema_object_entity_type_name_locale_required,
    const std::optional<std::string>& schema_object_relation_cardinality, const DataLake& DF_DataLake) {
  std::vector<Value> values;
  std::vector<Value> labelled_values;
  // "1" and "?" allow at most one value; any other character, or no cardinality, sets no limit.
  const bool up_to_one_value_allowed_in_relation =
      schema_object_relation_cardinality &&
      (*schema_object_relation_cardinality == "1" || *schema_object_relation_cardinality == "?");

  for (const DataLakeEntry& entry : DF_DataLake) {
    // The copy gets the display labels in place, under the same column names.
    Frame with_entity_names = entry.DF_DataFrame;
    data_substrate::replace_df_values_with_rset_entity_names(&with_entity_names, &entry.Result_set);
    // A result without rows is passed over even if its columns match, so it cannot replace values
    // found earlier with an empty list.
    if (entry.DF_DataFrame.rows() == 0) continue;

    const auto& columns = entry.DF_DataFrame.column_names();
    BestTextMatch match = best_text_match(schema_object_entity_type_name_required, columns, 99);
    // The locale name is tried only when the type name itself matches no column.
    if (!match.match_found) match = best_text_match(schema_object_entity_type_name_locale_required, columns, 99);
    if (match.match_found && match.best_match_text) {
      values = entry.DF_DataFrame.unique(*match.best_match_text);
      // Ids and labels are made distinct separately, so the lists can differ in length and their
      // positions need not correspond. Ids 7 and 8 that share the label "Ana" give two ids but one
      // label.
      labelled_values = with_entity_names.unique(*match.best_match_text);
    }
    // Keeps the first value only. The labels are checked by their own size, since two ids may have
    // left a single label, and resizing an empty label list would add a null one.
    if (up_to_one_value_allowed_in_relation && values.size() > 1) {
      values.resize(1);
      if (labelled_values.size() > 1) labelled_values.resize(1);
    }
  }
  return {values, labelled_values};
}

// Returns the relations twice, first with ids and then with display labels, with the same rows in
// the same order. The argument is taken by value, so the caller's copy is not changed.
std::pair<RequiredRelations, RequiredRelations> determine_values_for_required_relation(
    RequiredRelations required_possible_relations, const DataLake& DF_DataLake) {
  const std::size_t n = required_possible_relations.table.rows();
  // The column is created before the copy below is made, so that set_values_cell finds it in both
  // results.
  required_possible_relations.table.set_column("VALUES_TO_INSERT", std::vector<Value>(n));
  required_possible_relations.values_to_insert.assign(n, std::nullopt);
  RequiredRelations with_entity_names = required_possible_relations;

  const Frame& table = required_possible_relations.table;
  for (std::size_t row = 0; row < n; ++row) {
    // In a "to" row the inserted entity is the subject, so the related type is the object; in a
    // "from" row it is the other way round. The locale name is read from the column of the same
    // side with "_LOCALE" added.
    const bool to = cell_text(table.at(row, "RELATION_DIRECTION")) == "to";
    const char* side = to ? "OBJECT_ENTITY_TYPE_NAME" : "SUBJECT_ENTITY_TYPE_NAME";
    const std::string related = cell_text(table.at(row, side));
    const std::string related_locale = cell_text(table.at(row, std::string(side) + "_LOCALE"));
    const std::string cardinality = cell_text(table.at(row, "CARDINALITY"));
    // The character of the inserted entity's side: how many related records
    // one new record may be linked to.
    const std::string character = to ? first_character(cardinality) : last_character(cardinality);
    // With cardinality "1*", a "to" row passes "1" and gets at most one value, while a "from" row
    // passes "*" and gets all that were found. An empty cardinality passes an empty text, which
    // sets no limit.
    auto [ids, labels] = obtain_values_for_required_relation_from_Data_Lake(related, related_locale, character, DF_DataLake);
    // Set even when nothing was found: the cell then reads "()" and the slot holds an empty list
    // instead of nullopt.
    set_values_cell(required_possible_relations, row, std::move(ids));
    set_values_cell(with_entity_names, row, std::move(labels));
  }
  return {std::move(required_possible_relations), std::move(with_entity_names)};
}

}  // namespace zembrota::sro_query_builder
