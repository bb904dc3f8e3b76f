// Seeding a conversion from the element records of earlier sentence schemas.
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"

namespace zembrota::sro_query_builder {
namespace {

// The records of every group of one schema list, one level of grouping removed.
ElementList flattened_groups(const std::optional<ElementList>& groups, const char* field_name) {
  if (!groups) throw std::invalid_argument(std::string("an earlier sentence schema holds no ") + field_name);
  ElementList batch;
  for (const Element& group : *groups) {
    const ElementList* items = group.items();
    if (!items) throw std::invalid_argument(std::string("a group of ") + field_name + " is not a list");
    batch.insert(batch.end(), items->begin(), items->end());
  }
  return batch;
}

}  // namespace

SixElementLists append_SRO_sentences_schemas_to_sentence_schema_entities(
    SixElementLists lists, const std::vector<SRO_sentence_schema_class>* SRO_sentences_schemas_to_append) {
  if (!SRO_sentences_schemas_to_append) return lists;
  for (const SRO_sentence_schema_class& schema : *SRO_sentences_schemas_to_append) {
    // Every batch is complete before it is appended, so a target list that is
    // itself one of the groups is extended once by its former contents.
    ElementList subjects = flattened_groups(schema.sentence_schema_subjects, "sentence_schema_subjects");
    ElementList relations = flattened_groups(schema.sentence_schema_relations, "sentence_schema_relations");
    ElementList objects = flattened_groups(schema.sentence_schema_objects, "sentence_schema_objects");
    ElementList attributes = flattened_groups(schema.sentence_schema_attributes, "sentence_schema_attributes");
    ElementList orders = flattened_groups(schema.sentence_schema_orders, "sentence_schema_orders");
    ElementList groups = flattened_groups(schema.sentence_schema_groups, "sentence_schema_groups");
    const std::pair<ElementListRef*, ElementList*> batches[] = {
        {&lists.subjects, &subjects},     {&lists.relations, &relations}, {&lists.objects, &objects},
        {&lists.attributes, &attributes}, {&lists.orders, &orders},       {&lists.groups, &groups}};
    for (auto [target, batch] : batches) (*target)->insert((*target)->end(), batch->begin(), batch->end());
  }
  return lists;
}

}  // namespace zembrota::sro_query_builder
