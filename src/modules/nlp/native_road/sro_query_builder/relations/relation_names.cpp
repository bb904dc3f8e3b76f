// Relation names between two entity types: every relation one way (either end
// may be "*") for the insert builder, the decomposition view and the RQL
// converter; and the relation a verb names between a subject and an object, in
// either direction, for the sentence resolution.
#include <algorithm>

#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations_detail.h"

namespace zembrota::sro_query_builder {

namespace {

using namespace relations_detail;

const std::string kUnderscores63(63, '_');

bool excluded(const std::vector<std::string>& exclusion, const std::string& name) {
  return std::find(exclusion.begin(), exclusion.end(), name) != exclusion.end();
}

// The verb picks one of the candidate rows' relation names at the attempt's
// position; none is picked for a blank verb. Returns (name, its rows).
std::pair<std::string, Frame> choose_relation_by_verb(std::string_view verb_name, const Frame& candidates) {
  const std::vector<std::string> ranked = rank_relation_names_by_text_match(verb_name, candidates);
  if (ranked.empty()) return {" ", Frame()};
  const std::string chosen = ranked[relation_candidate_position(ranked.size())];
  const std::vector<std::string> names = column_texts(candidates, kRelationName);
  std::vector<bool> mask(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) mask[i] = names[i] == chosen;
  return {chosen, candidates.filter(mask)};
}

void log_relation_names(const Frame& relation_names) {
  detail::log_lines(1, {".    relation_names ________________________________________", detail::table_text(relation_names),
                        kUnderscores63});
}

}  // namespace

AllRelationNames determine_all_relation_names_in_schema(std::string_view schema_subject_name,
                                                        std::string_view verb_name,
                                                        std::string_view schema_object_name,
                                                        const Frame& schema_relations,
                                                        const AllRelationNamesOptions& options) {
  AllRelationNames out;
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, {"<" + std::string(schema_subject_name) + ">",
                      std::string(verb_name) + " <" + std::string(schema_object_name) + ">"});

  const std::vector<std::string> subjects = column_texts(schema_relations, kSubjectName);
  const std::vector<std::string> objects = column_texts(schema_relations, kObjectName);
  column_texts(schema_relations, kRelationName);  // a table without relation names is refused here
  const std::string subject_lower = detail::lower(schema_subject_name);
  const std::string object_lower = detail::lower(schema_object_name);
  const bool any_subject = schema_subject_name == "*";
  const bool any_object = schema_object_name == "*";
  const auto& exclusion = options.schema_entity_types_to_exclude;

  std::vector<bool> mask(subjects.size());
  // Each row's names are compared in lower case without lowered copies.
  for (std::size_t i = 0; i < subjects.size(); ++i)
    mask[i] = (any_subject || detail::lower_equals(subjects[i], subject_lower)) && !excluded(exclusion, subjects[i]) &&
              !detail::lower_equals(objects[i], subject_lower) && !excluded(exclusion, objects[i]) &&
              (any_object || detail::lower_equals(objects[i], object_lower));
  out.possible_relation_names = schema_relations.filter(mask);
  if (out.possible_relation_names.rows() > 0)
    std::tie(out.relation_name, out.relation_names) = choose_relation_by_verb(verb_name, out.possible_relation_names);
  log_relation_names(out.relation_names);
  return out;
}

std::string determine_one_way_relation_name_in_schema(std::string_view schema_subject_name, std::string_view verb_name,
                                                      std::string_view schema_object_name,
                                                      const TableRef& schema_relations,
                                                      const AttributeTable& schema_entity_attributes,
                                                      const SynonymsTable& synonyms_df, std::string_view locale) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, {"-    determine_one_way_relation_name_in_schema : <" + std::string(schema_subject_name) + ">",
                      std::string(verb_name) + " <" + std::string(schema_object_name) + ">"});
  std::string relation_name = " ";
  Frame relation_names;
  Frame candidates;
  if (schema_relations && schema_relations->rows() > 0) {
    const Frame& table = *schema_relations;
    const std::vector<std::string> subjects = column_texts(table, kSubjectName);
    const std::vector<std::string> objects = column_texts(table, kObjectName);
    const std::string subject_lower = detail::lower(schema_subject_name);
    const std::string object_lower = detail::lower(schema_object_name);
    // A row whose object is the subject itself never matches; the others
    // are compared in lower case without lowered copies.
    std::vector<bool> mask(subjects.size());
    if (object_lower != subject_lower)
      for (std::size_t i = 0; i < subjects.size(); ++i)
        mask[i] = detail::lower_equals(subjects[i], subject_lower) && detail::lower_equals(objects[i], object_lower);
    candidates = table.filter(mask);
    if (candidates.rows() > 0) std::tie(relation_name, relation_names) = choose_relation_by_verb(verb_name, candidates);
  }
  log_relation_names(relation_names);

  // A term that is no related entity type may be an attribute of the subject,
  // or the name of a relation between the subject and the object (a reflected
  // foreign key is named after the table it refers to): the term itself then
  // stands for the relation.
  if (is_blank(relation_name) && !is_blank(schema_object_name)) {
    const bool names_a_relation_between_them =
        candidates.rows() > 0 && candidates.has_column(kRelationName) &&
        std::ranges::any_of(column_texts(candidates, kRelationName), [&](const std::string& name) {
          return detail::lower(name) == detail::lower(schema_object_name);
        });
    const AttributeMatch found = determine_attribute_in_schema(
        schema_subject_name, schema_object_name, 1, nullptr, schema_entity_attributes.get(), nullptr, nullptr,
        synonyms_df, {.find_exact_attribute_name = true, .locale = std::string(locale)});
    // Only an attribute of the subject itself stands for a relation of the
    // subject: another entity type's attribute joins nothing to it.
    std::vector<std::string> found_names;
    bool subjects_own = false;
    for (const auto& attribute : found.schema_attributes) {
      found_names.push_back(attribute.str());
      subjects_own = subjects_own || detail::lower(attribute.schema_attribute_subject_name) == detail::lower(schema_subject_name);
    }
    detail::log_lines(1, {detail::line({".    possible_schema_attribute_names for ", schema_object_name,
                                        texts_repr(found_names)}),
                          kUnderscores63});
    if (subjects_own || names_a_relation_between_them) {
      relation_name = std::string(schema_object_name);
      hostkit::pn_log(1, {"attribute_schema_subject_name :", found.schema_subject_name, "possible_attribute_name :",
                          schema_object_name, "relation_name :", schema_object_name});
    }
  }
  return relation_name;
}

BothWaysRelation determine_both_ways_relation_name_in_schema(
    std::string_view schema_subject_name, std::string_view verb_name, std::string_view schema_object_name,
    std::string_view schema_subject_variable_name, std::string_view schema_object_variable_name,
    const TableRef& schema_relations, const AttributeTable& schema_entity_attributes,
    const SynonymsTable& synonyms_df, std::string_view locale) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, {"-    determine_both_ways_relation_name_in_schema : <" + std::string(schema_subject_name) + ">",
                      std::string(verb_name) + " <" + std::string(schema_object_name) + ">"});
  BothWaysRelation out{
      .schema_relation_name = determine_one_way_relation_name_in_schema(
          schema_subject_name, verb_name, schema_object_name, schema_relations, schema_entity_attributes, synonyms_df,
          locale),
      .schema_relation_subject_name = std::string(schema_subject_name),
      .schema_relation_object_name = std::string(schema_object_name),
      .schema_relation_direction = "to",
      .schema_relation_subject_variable_name = std::string(schema_subject_variable_name),
      .schema_relation_object_variable_name = std::string(schema_object_variable_name),
  };
  if (is_blank(out.schema_relation_name)) {
    out.schema_relation_name = determine_one_way_relation_name_in_schema(
        schema_object_name, verb_name, schema_subject_name, schema_relations, schema_entity_attributes, synonyms_df,
        locale);
    if (!is_blank(out.schema_relation_name)) {
      std::swap(out.schema_relation_subject_name, out.schema_relation_object_name);
      std::swap(out.schema_relation_subject_variable_name, out.schema_relation_object_variable_name);
      out.schema_relation_direction = "from";
    }
  }
  hostkit::pn_log(2, {"schema_relation_name AFTER: [", out.schema_relation_name, "]", out.schema_relation_subject_name,
                      out.schema_relation_object_name, out.schema_relation_direction});
  return out;
}

}  // namespace zembrota::sro_query_builder
