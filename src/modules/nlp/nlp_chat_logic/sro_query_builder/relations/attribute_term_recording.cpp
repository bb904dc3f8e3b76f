// A term that names an attribute: the attribute, the entity type that owns it
// (so the query selects from it) and the relation that joins that owner to
// the sentence, found by the verb in either direction.
#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/detail.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/relations/relations.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/relations/relations_detail.h"

namespace zembrota::sro_query_builder::relations_detail {

namespace {

schema_object_entity_type_class owner_of(const schema_attribute_class& attribute) {
  schema_entity_type_class fields;
  fields.schema_entity_type_name = attribute.schema_attribute_subject_name;
  fields.schema_entity_type_var_name = attribute.schema_attribute_subject_var_name;
  fields.schema_entity_type_label = attribute.schema_attribute_subject_name;
  return schema_object_entity_type_class(std::move(fields));
}

// The entity type records of the sentence so far: subjects, then objects.
std::vector<schema_entity_type_class> entity_types_so_far(const ElementList& subjects, const ElementList& objects) {
  std::vector<schema_entity_type_class> out;
  for (const ElementList* list : {&subjects, &objects})
    for (const Element& item : *list)
      if (const schema_entity_type_class* record = item.entity_type()) out.push_back(*record);
  return out;
}

schema_relation_class relation_record(const schema_entity_type_class& related, const BothWaysRelation& found) {
  if (found.schema_relation_direction == "to")
    return {.schema_relation_subject_name = related.schema_entity_type_name,
            .schema_relation_subject_var_name = related.schema_entity_type_var_name,
            .schema_relation_subject_label = related.schema_entity_type_label,
            .schema_relation_name = found.schema_relation_name,
            .schema_relation_label = found.schema_relation_name,
            .schema_relation_object_name = found.schema_relation_object_name,
            .schema_relation_object_var_name = found.schema_relation_object_variable_name,
            .schema_relation_object_label = found.schema_relation_object_name};
  return {.schema_relation_subject_name = found.schema_relation_subject_name,
          .schema_relation_subject_var_name = found.schema_relation_subject_variable_name,
          .schema_relation_subject_label = found.schema_relation_subject_name,
          .schema_relation_name = found.schema_relation_name,
          .schema_relation_label = found.schema_relation_name,
          .schema_relation_object_name = related.schema_entity_type_name,
          .schema_relation_object_var_name = related.schema_entity_type_var_name,
          .schema_relation_object_label = related.schema_entity_type_label};
}

}  // namespace

void record_attribute_term(const AttributeTermRecording& r) {
  for (const schema_attribute_class& attribute : r.possible_schema_attributes) {
    if (attribute.schema_attribute_name != r.schema_attribute_name) continue;
    hostkit::pn_log(1, {"schema_attribute_name being added as " + std::string(r.SO_element_type) + " with : Subj<" +
                            attribute.schema_attribute_subject_name + ">",
                        " Attr<" + attribute.schema_attribute_name + ">"});
    r.schema_attribute_elements.push_back(attribute);
    const schema_object_entity_type_class owner = owner_of(attribute);
    r.schema_SO_added = Element(owner);
    const std::vector<schema_entity_type_class> so_far = entity_types_so_far(r.schema_subjects, r.schema_objects);
    (r.SO_element_type == "Subject" ? r.schema_subjects : r.schema_objects).push_back(owner);

    for (const schema_entity_type_class& related : so_far) {
      // The attribute's own entity type needs no join to reach it: its rows
      // already carry the attribute, and a relation of a type to itself
      // names no relation of the schema.
      if (related.schema_entity_type_name == attribute.schema_attribute_subject_name) continue;
      const BothWaysRelation found = determine_both_ways_relation_name_in_schema(
          related.schema_entity_type_name, r.verb_name, attribute.schema_attribute_subject_name,
          detail::upper(r.schema_subject_name), detail::upper(attribute.schema_attribute_subject_name),
          r.schema_relations, r.schema_entity_attributes, r.synonyms_df, r.locale);
      if (is_blank(found.schema_relation_name)) continue;
      ++r.schema_relation_sequence;
      r.schema_relation_elements.push_back(relation_record(related, found));
      r.schema_SO_entity_type = owner;
      break;
    }
  }
}

}  // namespace zembrota::sro_query_builder::relations_detail
