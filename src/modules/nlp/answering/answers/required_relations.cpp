// The candidate relations of an entity to insert and their values from the
// data lake.
#include "hostkit/log.h"
#include "modules/nlp/answering/answers/insert_schemas.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"

namespace zembrota::sro_query_builder {
namespace {

const std::string kRule(83, '_');

std::string cell_text(const Value& v) { return v.is_text() ? v.as_text() : compat::py_str(v); }

Frame with_direction(Frame candidates, const char* direction) {
  candidates.set_column("RELATION_DIRECTION", std::vector<Value>(candidates.rows(), Value(direction)));
  return candidates;
}

// Python's repr of a tuple of the values: "()", "(5,)", "(5, 7)".
std::string tuple_text(const std::vector<Value>& values) {
  std::string out = "(";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + compat::py_repr(values[i]);
  return out + (values.size() == 1 ? ",)" : ")");
}

// Keeps the printed cell and the typed values of one row in step. The text is made first, because
// the vector is moved away afterwards.
void set_values_cell(RequiredRelations& relations, std::size_t row, std::vector<Value> values) {
  relations.table.column("VALUES_TO_INSERT")[row] = Value(tuple_text(values));
  relations.values_to_insert[row] = std::move(values);
}

// Empty text gives an empty result, which is neither "1" nor "?", so an empty cardinality sets no
// limit on the values.
std::string first_character(const std::string& text) { return text.empty() ? std::string() : text.substr(0, 1); }
std::string last_character(const std::string& text) { return text.empty() ? std::string() : text.substr(text.size() - 1); }

}  // namespace

// Looks the entity up once as subject and once as object and stacks the results: outgoing rows
// marked "to" come first, incoming rows marked "from" after them. No values are looked up here;
// determine_values_for_required_relation does that.
RequiredRelations determine_required_possible_relations_for_composing_insert_command(
    const schema_entity_type_class& schema_SO_to_insert, const Frame& schema_relations) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, kRule);
  hostkit::pn_log(1, "In determine_required_possible_relations_for_composing_insert_command for:");
  hostkit::pn_log(1, {"schema_SO_to_insert:", schema_SO_to_insert.str()});

  // With no verb, no relation is preferred; the lookup's locale is always "en".
  const std::string& name = schema_SO_to_insert.schema_entity_type_name;
  const AllRelationNamesOptions lookup{.locale = "en"};
  const AllRelationNames outgoing = determine_all_relation_names_in_schema(name, "", "*", schema_relations, lookup);
  const AllRelationNames incoming = determine_all_relation_names_in_schema("*", "", name, schema_relations, lookup);

  RequiredRelations result;
  result.table = Frame::concat({with_direction(outgoing.possible_relation_names, "to"),
                                with_direction(incoming.possible_relation_names, "from")},
                               {.ignore_index = true});
  // One empty slot for each table row. Table and vector are addressed by the same row index, so
  // their lengths must stay equal.
  result.values_to_insert.assign(result.table.rows(), std::nullopt);
  const std::string& main_relation_name = incoming.relation_name;
  hostkit::pn_log(1, {"main_relation_name:", main_relation_name});
  hostkit::pn_log(1, {"required_possible_relations:", result.table.to_markdown()});
  hostkit::pn_log(1, kRule);
  hostkit::pn_log(1, "");
  return result;
}

// Scans the lake for a column named like the required entity and gives its distinct values, as ids
// and as display labels. A later match replaces an earlier one: with matching columns in entries 1
// and 3, the values of entry 3 are returned. Without a match both lists are empty.
std::pair<std::vector<Value>, std::vector<Value>> obtain_values_for_required_relation_from_Data_Lake(
    const std::string& schema_object_entity_type_name_required,
    const std::string& schema_object_entity_type_name_locale_required,
    const std::optional<std::string>& schema_object_relation_cardinality, const DataLake& DF_DataLake) {
  std::vector<Value> values;
  std::vector<Value> labelled_values;
  const bool up_to_one_value_allowed_in_relation =
      schema_object_relation_cardinality &&
      (*schema_object_relation_cardinality == "1" || *schema_object_relation_cardinality == "?");

  for (const DataLakeEntry& entry : DF_DataLake) {
    // The copy gets the display labels in place, under the same column names.
    Frame with_entity_names = entry.DF_DataFrame;
    data_substrate::replace_df_values_with_rset_entity_names(&with_entity_names, nullptr);
    if (entry.DF_DataFrame.rows() == 0) continue;

    const auto& columns = entry.DF_DataFrame.column_names();
    BestTextMatch match = best_text_match(schema_object_entity_type_name_required, columns, 99);
    // The locale name is tried only when the schema name finds no column.
    if (!match.match_found) match = best_text_match(schema_object_entity_type_name_locale_required, columns, 99);
    if (match.match_found && match.best_match_text) {
      values = entry.DF_DataFrame.unique(*match.best_match_text);
      labelled_values = with_entity_names.unique(*match.best_match_text);
    }
    // Ids and labels are cut separately because each list is made distinct on its own: ids 5 and 7
    // that share one label give two ids but one label. The lists can differ in length, so don't
    // pair them by position.
    if (up_to_one_value_allowed_in_relation && values.size() > 1) {
      values.resize(1);
      if (labelled_values.size() > 1) labelled_values.resize(1);
    }
  }
  return {values, labelled_values};
}

// Fills each candidate row and returns two tables with the same rows, the first holding ids, the
// second display labels.
std::pair<RequiredRelations, RequiredRelations> determine_values_for_required_relation(
    RequiredRelations required_possible_relations, const DataLake& DF_DataLake) {
  const std::size_t n = required_possible_relations.table.rows();
  required_possible_relations.table.set_column("VALUES_TO_INSERT", std::vector<Value>(n));
  required_possible_relations.values_to_insert.assign(n, std::nullopt);
  // Copied only after the column and the empty slots exist, so that set_values_cell can write into
  // both.
  RequiredRelations with_entity_names = required_possible_relations;

  const Frame& table = required_possible_relations.table;
  for (std::size_t row = 0; row < n; ++row) {
    // In a "to" row the inserted entity is the subject, so the related one is on the object side.
    // Any other direction text is read as "from".
    const bool to = cell_text(table.at(row, "RELATION_DIRECTION")) == "to";
    const char* side = to ? "OBJECT_ENTITY_TYPE_NAME" : "SUBJECT_ENTITY_TYPE_NAME";
    const std::string related = cell_text(table.at(row, side));
    const std::string related_locale = cell_text(table.at(row, std::string(side) + "_LOCALE"));
    // With "1*" an outgoing row takes "1" and keeps at most one value, while an incoming row takes
    // "*" and keeps them all.
    const std::string cardinality = cell_text(table.at(row, "CARDINALITY"));
    // The character of the inserted entity's side: how many related records
    // one new record may be linked to.
    const std::string character = to ? first_character(cardinality) : last_character(cardinality);
    auto [ids, labels] = obtain_values_for_required_relation_from_Data_Lake(related, related_locale, character, DF_DataLake);
    set_values_cell(required_possible_relations, row, std::move(ids));
    set_values_cell(with_entity_names, row, std::move(labels));
  }
  return {std::move(required_possible_relations), std::move(with_entity_names)};
}

}  // namespace zembrota::sro_query_builder
