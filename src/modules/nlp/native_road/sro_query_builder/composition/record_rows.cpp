/*
 * Treats the statement's relations as a directed graph and finds the entity types from which the
 * whole join can be walked without multiplying rows. Each relation entry is looked up in the
 * schema's relations for its cardinality code and becomes two opposite steps, each marked to-one
 * or not. From each entity type the to-one steps are followed until nothing new is reached. A
 * start is kept when that walk covers the other entity types and the tables of the FROM clause;
 * whatever cannot be established leads to an empty set.
 */
#include "modules/nlp/native_road/sro_query_builder/composition/record_rows.h"

#include <algorithm>
#include <optional>

#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/native_road/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"

namespace zembrota::sro_query_builder {

namespace {

namespace col = schema_loader::col;

// One relation of the statement: from `from` to `to` each record leads to
// at most one record when `to_one`.
struct Step {
  // Entity type names, not table names; they are turned into tables only for the final check
  // against the FROM clause.
  std::string from, to;
  bool to_one = false;
};

std::string text_cell(const Frame& table, std::size_t row, const char* column) {
  const Value& cell = table.at(row, column);
  return cell.is_text() ? cell.as_text() : std::string();
}

// The cardinality code of the relation row naming subject, relation and
// object exactly; none when no row does.
std::optional<std::string> cardinality_of(const Frame& relations, const schema_relation_class& relation) {
  for (std::size_t row = 0; row < relations.rows(); ++row)
    if (text_cell(relations, row, col::SUBJECT_ENTITY_TYPE_NAME) == relation.schema_relation_subject_name &&
        text_cell(relations, row, col::ENTITY_RELATION_NAME) == relation.schema_relation_name &&
        text_cell(relations, row, col::OBJECT_ENTITY_TYPE_NAME) == relation.schema_relation_object_name)
      return text_cell(relations, row, col::CARDINALITY);
  return std::nullopt;
}

// Both directions of every relation, or none when a relation's cardinality
// is not known (then nothing is claimed of the join).
std::optional<std::vector<Step>> relation_steps(const Frame& relations, const ElementList& relation_entries) {
  std::vector<Step> steps;
  for (const Element& entry : relation_entries)
    for (const Element& element : entry_items(entry)) {
      const schema_relation_class* relation = element.relation();
      if (!relation) continue;
      const auto code = cardinality_of(relations, *relation);
      if (!code) return std::nullopt;
      const std::string& subject = relation->schema_relation_subject_name;
      const std::string& object = relation->schema_relation_object_name;
      // With flight to depot stored as many-to-one, flight→depot is to-one and depot→flight is
      // not. A code that is neither of the two constants leaves both directions closed.
      steps.push_back({subject, object, *code == schema_loader::CARDINALITY_MANY_TO_ONE});
      steps.push_back({object, subject, *code == schema_loader::CARDINALITY_ONE_TO_MANY});
    }
  return steps;
}

// The entity types reached from `start` along to-one steps.
std::set<std::string> reached_to_one(const std::vector<Step>& steps, const std::string& start) {
  std::set<std::string> reached{start};
  // Passes repeat because a step may open only after a later one: with depot→city listed before
  // flight→depot, a start at flight adds depot in the first pass and city in the second. Only new
  // names count as growth, so cycles end.
  for (bool grew = true; grew;) {
    grew = false;
    for (const Step& step : steps)
      if (step.to_one && reached.count(step.from) && reached.insert(step.to).second) grew = true;
  }
  return reached;
}

}  // namespace

std::set<std::string> entity_types_kept_one_row_per_record(const ConversionState& state,
                                                           const ElementList& relation_entries,
                                                           const std::vector<std::string>& from_tables) {
  std::set<std::string> kept;
  if (!state.schema_relations || !state.schema_entity_types || !state.schema_relations->has_column(col::CARDINALITY))
    return kept;
  const auto steps = relation_steps(*state.schema_relations, relation_entries);
  if (!steps || steps->empty()) return kept;
  std::set<std::string> entity_types;
  for (const Step& step : *steps) entity_types.insert(step.from);
  for (const std::string& start : entity_types) {
    const std::set<std::string> reached = reached_to_one(*steps, start);
    // Comparing sizes is enough, since each step's target is also the start of its reverse step,
    // so `reached` is a subset of `entity_types`.
    if (reached.size() != entity_types.size()) continue;
    std::set<std::string> reached_tables;
    for (const std::string& name : reached) reached_tables.insert(entity_type_table_name(*state.schema_entity_types, name));
    // A FROM table that no relation entry accounts for could still repeat rows, so it rules the
    // start out.
    const bool every_table_reached = std::all_of(from_tables.begin(), from_tables.end(), [&](const std::string& table) {
      return reached_tables.count(table) > 0;
    });
    if (every_table_reached) kept.insert(start);
  }
  return kept;
}

}  // namespace zembrota::sro_query_builder
