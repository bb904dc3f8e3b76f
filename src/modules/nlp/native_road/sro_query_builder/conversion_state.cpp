/*
 * Puts the working values one candidate database filled back to their starting state, so the next
 * candidate's conversion does not build on them.
 */
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"

namespace zembrota::sro_query_builder {

void ConversionState::reset_candidate_working_state() {
  order_verbs = {"order"};
  group_verbs = {"group"};
  schema_entities_determined.clear();
  SO_entity_sequence = 1;
  schema_attribute_sequence = 1;
  schema_relation_sequence = 1;
  SRO_sentence_schemas_in_one_sentence.clear();
  entity_types_joined_for_values.clear();
  words_read_as_superlatives.clear();
  words_read_as_conditions.clear();
  groups_of_records.clear();
  stored_counts.clear();
  flag_states.clear();
  missing_values.clear();
  composition_refusals.clear();
  // Each name is pointed at a new list, not cleared in place: the lists are shared, so clearing
  // would also empty them for whoever else still holds the same one.
  for (ElementListRef* list : {&sentence_schema_subjects, &sentence_schema_relations, &sentence_schema_objects,
                               &sentence_schema_attributes, &sentence_schema_orders, &sentence_schema_groups,
                               &sentence_schema_unmatched_svo_terms, &sentence_schema_modifier_consumed_svo_terms})
    *list = new_element_list();
}

}  // namespace zembrota::sro_query_builder
