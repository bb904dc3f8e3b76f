// Variables, relations and attributes of the ORM conversion: the variable map
// operations, the schema rows of a relation word, the model that owns an
// attribute, and the relationship of a model that a relation word means.
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/views/rql_converter/orm_conversion.h"
#include "modules/nlp/views/rql_converter/schema_index.h"

namespace zembrota::rql_converter {
namespace {

namespace col = schema_loader::col;

// Unicode lower case (not case folding), as names are compared.
std::string lower(std::string_view text) {
  // The root locale keeps the result independent of the host's language settings; under Turkish
  // rules, for example, "I" would not become "i".
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

// `lowered` must be in lower case already, which lets callers convert the wanted name once for a
// whole scan. A cell that holds no text never matches.
bool equal_ignoring_case(const hostkit::Value& cell, const std::string& lowered) {
  return cell.is_text() && lower(cell.as_text()) == lowered;
}

}  // namespace

VariableMap _add_var_map(const VariableMap& rql_variables_map_df, const std::string& subject_variable_name,
                         const std::string& variable_name, const std::string& entity_type_or_attribute_name,
                         const std::string& variable_type, const std::string& context) {
  // The first mapping wins: a later call for the same variable returns the map unchanged, even
  // with another type or context.
  if (maps_variable(rql_variables_map_df, variable_name)) return rql_variables_map_df;
  return appended(rql_variables_map_df,
                  {subject_variable_name, variable_name, entity_type_or_attribute_name, variable_type, context});
}

SchemaElement _lookup_var(const VariableMap& rql_variables_map_df, std::string_view variable_name) {
  if (!maps_variable(rql_variables_map_df, variable_name)) return {};
  return obtain_schema_element_of_variable_in_map(variable_name, rql_variables_map_df);
}

// All matching rows are kept in schema order, since one relation name may join several pairs of
// entity types; no match gives a frame without rows.
Frame _find_relation_rows(std::string_view relation_name, const Frame& schema_relations_df) {
  const std::string wanted = lower(relation_name);
  std::vector<std::size_t> rows;
  for (std::size_t r = 0; r < schema_relations_df.rows(); ++r)
    if (equal_ignoring_case(schema_relations_df.at(r, col::ENTITY_RELATION_NAME), wanted)) rows.push_back(r);
  return schema_relations_df.take(rows);
}

std::pair<std::string, std::string> _find_attribute_owner(std::string_view attribute_name,
                                                          const Frame& schema_entity_attributes_df,
                                                          std::optional<std::string_view> subject_name_hint) {
  const std::string attribute = lower(attribute_name);
  const Frame& frame = schema_entity_attributes_df;
  const auto found = [&](std::size_t r) {
    return std::make_pair(detail::cell_text(frame.at(r, col::ENTITY_TYPE_NAME)),
                          detail::cell_text(frame.at(r, col::ENTITY_ATTR_NAME)));
  };
  // The hint is a preference, not a filter. If the hinted entity type lacks the attribute, the
  // second pass takes the first row of any entity type that has it, so the owner returned may
  // differ from the hint.
  if (subject_name_hint && !subject_name_hint->empty()) {
    const std::string hint = lower(*subject_name_hint);
    for (std::size_t r = 0; r < frame.rows(); ++r)
      if (equal_ignoring_case(frame.at(r, col::ENTITY_TYPE_NAME), hint) &&
          equal_ignoring_case(frame.at(r, col::ENTITY_ATTR_NAME), attribute))
        return found(r);
  }
  for (std::size_t r = 0; r < frame.rows(); ++r)
    if (equal_ignoring_case(frame.at(r, col::ENTITY_ATTR_NAME), attribute)) return found(r);
  return {"", ""};
}

// The weights make an exact key decisive: the other three together reach 30 + 10 + 20 = 60, below
// its 100. For the word "works_for", a link table "works_for_relation" earns 40, or 60 if the
// target also fits the hint.
RelationshipMatch best_relationship_on_model(std::string_view subject_type_name, std::string_view relation_token,
                                             std::optional<std::string_view> object_type_hint) {
  const hostkit::Model* model = data_substrate::pn_obtain_model_by_name(subject_type_name);
  // An empty relation word also ends here with score -1, as it would otherwise be found in every
  // link table name.
  if (!model || relation_token.empty()) return {};
  const std::string token = lower(relation_token);
  const std::string hint = object_type_hint ? lower(*object_type_hint) : std::string();
  RelationshipMatch best;
  for (const hostkit::Relationship& relationship : model->relationships) {
    const hostkit::Model* target = hostkit::find_model(relationship.target);
    // A target that names no known model leaves this text empty, so it cannot earn the hint's
    // points.
    const std::string target_type = target ? target->class_name : std::string();
    std::string secondary;
    try {
      // A link model that cannot be determined is no reason to give up: the relationship is then
      // scored by its key and target alone.
      if (const hostkit::Model* link = hostkit::link_model_of(relationship)) secondary = lower(link->table_name);
    } catch (const std::invalid_argument&) {
    }
    int score = 0;
    if (lower(relationship.name) == token) score += 100;
    if (!secondary.empty() && secondary.find(token) != std::string::npos) score += 30;
    if (!secondary.empty() && secondary == token + "_relation") score += 10;
    if (!hint.empty() && lower(target_type) == hint) score += 20;
    // The strict comparison keeps the earlier relationship on a tie, so the order in the model
    // decides.
    if (score > best.score) best = {relationship.name, target_type, score};
  }
  // A model without relationships leaves the initial -1, which is raised to 0 here; a caller can
  // thus tell "nothing fits" from the -1 of the early return.
  if (best.score <= 0) return {"", "", best.score < 0 ? 0 : best.score};
  return best;
}

std::pair<std::string, std::string> _resolve_relationship_on_model(std::string_view subject_type_name,
                                                                   std::string_view relation_token,
                                                                   std::optional<std::string_view> object_type_hint) {
  // The score is dropped here, so an unknown model and a word that fits nothing look alike; use
  // best_relationship_on_model where the difference matters.
  const RelationshipMatch match = best_relationship_on_model(subject_type_name, relation_token, object_type_hint);
  return {match.key, match.target};
}

}  // namespace zembrota::rql_converter
