// The variable map of one query scope, built from its WHERE triplets: type
// atoms (X is T) map variables to entity types, relation atoms map both ends
// through the schema's relation rows, attribute atoms (X attr N) map N to the
// attribute of X's entity type.
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/views/rql_converter/rql_conversion.h"
#include "modules/nlp/views/rql_converter/schema_index.h"

namespace zembrota::rql_converter {
namespace {

namespace sqb = sro_query_builder;
namespace col = schema_loader::col;

bool blank_name(const std::string& name) { return name.empty() || name == " "; }

// The attribute an attribute word names exactly (its name or its label, in
// any letter case), as the exact search of the attribute matcher finds it
// with no sentence around the word: an attribute of the subject's entity
// type, else the first of the whole schema.
std::optional<std::string> exact_attribute_name(const Frame& attributes, const std::string& subject_name,
                                                std::string_view word) {
  for (const char* column : {col::ENTITY_TYPE_NAME, col::ENTITY_TYPE_NAME_LOCALE, col::ENTITY_ATTR_NAME, col::ENTITY_ATTR_NAME_LOCALE})
    if (!attributes.has_column(column)) return std::nullopt;
  const std::string wanted = ascii_lower(word);
  const auto& types = attributes.column(col::ENTITY_TYPE_NAME);
  const auto& type_labels = attributes.column(col::ENTITY_TYPE_NAME_LOCALE);
  const auto& names = attributes.column(col::ENTITY_ATTR_NAME);
  const auto& labels = attributes.column(col::ENTITY_ATTR_NAME_LOCALE);
  const auto named = [&](std::size_t r) {
    return ascii_lower(detail::cell_text(names[r])) == wanted || ascii_lower(detail::cell_text(labels[r])) == wanted;
  };
  const auto of_subject = [&](std::size_t r) {
    return detail::cell_text(types[r]) == subject_name || detail::cell_text(type_labels[r]) == subject_name;
  };
  if (!blank_name(subject_name))
    for (std::size_t r = 0; r < attributes.rows(); ++r)
      if (of_subject(r) && named(r)) return detail::cell_text(names[r]);
  for (std::size_t r = 0; r < attributes.rows(); ++r)
    if (named(r)) return detail::cell_text(names[r]);
  return std::nullopt;
}

VariableMapRow entity_row(const std::string& subject, const std::string& variable, const std::string& type_name) {
  return {subject, variable, type_name, std::string(kEntityType), std::string(kInnerScope)};
}

}  // namespace

VariableMap RqlConversion::map_rql_variables(const std::vector<WhereTriplet>& rql_where_triplets,
                                             const data_substrate::RqlSections& parsed_rql,
                                             const VariableMap& rql_variables_map_df) const {
  const auto where = parsed_rql.get("WHERE");
  if (!where || where->empty()) return rql_variables_map_df;
  VariableMap map = rql_variables_map_df;
  for (const WhereTriplet& triplet : rql_where_triplets) {
    const std::string& S = triplet.Subject;
    const std::string& V = triplet.Relation_or_Attribute;
    const std::string& O = triplet.Object;
    if (!detail::names_a_variable(O)) continue;

    // The subject's entity type: as mapped, else as the entity types read it.
    const std::string SO_name = obtain_schema_element_of_variable_in_map(S, map).entity_type_or_attribute_name;
    const sqb::EntityTypeMatch match = sqb::determine_SO_entity_type_in_schema(
        SO_name, sqb::new_modifier_list(), &schema_.entity_types, "Subject", 70, nullptr);
    std::string subject_name = SO_name;
    if (std::holds_alternative<sqb::schema_subject_entity_type_class>(match.record)) {
      const std::string& matched = sqb::entity_type_fields(match.record).schema_entity_type_name;
      if (!blank_name(matched)) subject_name = matched;
    }
    std::string relation_subject_type;
    std::string relation_object_type;
    bool entity_rows = false;

    const std::string verb = ascii_lower(V);
    if (verb == "is" || verb == "is_instance_of") {
      subject_name = obtain_schema_element_of_variable_in_map(O, map).entity_type_or_attribute_name;
      relation_subject_type = relation_object_type = subject_name;
      entity_rows = true;
    } else {
      const std::string subject_side = blank_name(subject_name) ? "*" : subject_name;
      const SchemaElement object = obtain_schema_element_of_variable_in_map(O, map);
      const std::string object_side = object.variable_type == kEntityType ? object.entity_type_or_attribute_name : "*";
      // The relation must be the one the verb names (a match of 100): the
      // ranking offers its best candidate whatever the verb says.
      const auto named_by_verb = [&](const std::string& first, const std::string& second) {
        sqb::AllRelationNames found = sqb::determine_all_relation_names_in_schema(
            first, V, second, schema_.relations, {.locale = "en", .match_probability_threshold = 100});
        if (ascii_lower(found.relation_name) != verb) found = {};
        return found;
      };
      sqb::AllRelationNames found = named_by_verb(subject_side, object_side);
      if (blank_name(found.relation_name)) found = named_by_verb(object_side, subject_side);
      if (!blank_name(found.relation_name)) {
        const Frame& rows = found.relation_names;
        for (std::size_t r = 0; r < rows.rows(); ++r) {
          relation_subject_type = detail::cell_text(rows.at(r, col::SUBJECT_ENTITY_TYPE_NAME));
          relation_object_type = detail::cell_text(rows.at(r, col::OBJECT_ENTITY_TYPE_NAME));
        }
        entity_rows = true;
      }
    }

    if (entity_rows) {
      const bool object_was_mapped = maps_variable(map, O);
      if (!maps_variable(map, S)) map = appended(map, entity_row(S, S, relation_subject_type));
      if (!object_was_mapped) map = appended(map, entity_row(S, O, relation_object_type));
    }

    const std::optional<std::string> attribute = exact_attribute_name(schema_.entity_attributes, subject_name, V);
    if (!attribute) continue;
    map = appended(map, {S, O, ascii_lower(*attribute), std::string(kEntityAttribute), std::string(kInnerScope)});
  }
  return map;
}

}  // namespace zembrota::rql_converter
