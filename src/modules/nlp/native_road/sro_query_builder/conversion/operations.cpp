// The neighbouring operations the conversion calls, bound to the query
// builder's own relation resolution and query composition.
#include "modules/nlp/native_road/sro_query_builder/composition/composition.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"

namespace zembrota::sro_query_builder {
namespace {

// Adapts the conversion's term request to the schema lookup. What belongs to the term comes from
// the request, while the schema's entity types, relations and attributes, the locale and the
// connector come from the state.
TermResolution resolve_term(ConversionState& state, const TermResolutionRequest& request) {
  // Points into what the state holds instead of copying it, and is null when the state has no
  // connector. The state's element must therefore stay in place during the call below.
  const data_substrate::DbConnector* connector =
      state.DbConnector_entity_element ? &*state.DbConnector_entity_element : nullptr;
  // The sequence number is cast to std::size_t, so it must not be negative: -1 would arrive as the
  // largest index.
  SOTermResolution resolution = determine_and_append_sentence_SO_as_entity_type_or_attribute_in_schema(
      state, request.schema_subject_name, request.verb_name, request.SO_element_name, request.SO_element_type,
      {.record = request.SVO_sub_sentence, .view = request.SVO_sub_sentence_view}, request.SO_entity_sequence,
      static_cast<std::size_t>(request.SO_element_seq), request.schema_relation_sequence,
      request.schema_attribute_sequence, request.schema_subjects, request.schema_objects,
      request.schema_relation_elements, request.schema_attribute_elements, state.schema_entity_types,
      state.schema_relations, state.schema_entity_attributes, request.synonyms_df, state.locale,
      {.determine_attributes_from_classification = request.determine_attributes_from_classification,
       .enforce_schema_relations_among_entity_types = request.enforce_schema_relations_among_entity_types,
       .DbConnector_entity = connector,
       .use_semantic_matching = request.use_semantic_matching});
  // Filled by position, so the order here must follow the members of TermResolution.
  return {resolution.schema_subjects,          resolution.schema_objects,
          resolution.schema_relation_elements, resolution.schema_attribute_elements,
          resolution.schema_relation_sequence, std::move(resolution.schema_SO_added),
          resolution.named_entity_type};
}

// Both the sub-sentence and the sentence's list of structures are dereferenced, so the request
// must carry them. The request's schema_relations and the state's are separate arguments and must
// not be swapped.
SubSentenceRelation complete_sub_sentence(ConversionState& state, const SubSentenceRelationRequest& request) {
  auto completion = complete_sub_sentence_and_relate_it_to_other_sub_sentences(
      state, *request.SVO_sub_sentence, request.SRO_sub_sentence_type, request.schema_subject_name, request.verb_name,
      request.schema_object_name, request.schema_subjects, request.schema_relations, request.schema_objects,
      *request.SVO_sub_sentences_structures_in_a_sentence, state.schema_relations);
  return {std::move(completion.schema_subject_name), std::move(completion.schema_object_name),
          std::move(completion.schema_relation_elements)};
}

ComposedCommand compose(ConversionState& state, const SRO_sentence_schema_class& schema) {
  ComposedQueryCommand composed = compose_executable_query_command(state, schema);
  // The select labels are converted to a Python-style value; the command, the refusal and the
  // typed query are moved out of the local result.
  return {std::move(composed.executable_command), select_item_labels_as_py_value(composed.any_clause_elements_labels_added),
          std::move(composed.refusal), std::move(composed.typed_query)};
}

}  // namespace

const ConversionOperations& default_conversion_operations() {
  // Built once, on the first call, and shared by every caller, so the returned reference stays
  // valid afterwards. keep_one_relation_per_entity_pair is bound directly, without an adapter
  // here.
  static const ConversionOperations operations{
      .resolve_term = resolve_term,
      .complete_sub_sentence = complete_sub_sentence,
      .keep_one_relation_per_entity_pair = keep_one_relation_per_entity_pair,
      .compose_executable_query_command = compose,
  };
  return operations;
}

}  // namespace zembrota::sro_query_builder
