#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/composition.h"

#include <stdexcept>

namespace zembrota::sro_query_builder {

ComposedQueryCommand compose_executable_query_command(ConversionState&, const SRO_sentence_schema_class&) {
  throw std::logic_error("not built yet");
}

PyValue select_item_labels_as_py_value(const SelectItemLabels& labels) {
  PyValue::Items items;
  for (const auto& [name, label] : labels) items.push_back(PyValue::tuple({PyValue::str(name), PyValue::str(label)}));
  return PyValue::list(std::move(items));
}

std::vector<std::string> obtain_all_sentence_elements(const Element& sentence_schema_group) {
  const ElementList* group = sentence_schema_group.items();
  if (!group) throw compat::TypeError("a schema group must be a list of schema elements");
  return obtain_all_sentence_elements(*group);
}

std::vector<std::string> obtain_all_sentence_elements(const ElementList& sentence_schema_group) {
  std::vector<std::string> schema_elements_in_sentence_schema_group;
  for (const Element& sentence_schema_element : sentence_schema_group) {
    if (const auto* entity_type = sentence_schema_element.entity_type())
      schema_elements_in_sentence_schema_group.push_back(entity_type->schema_entity_type_var_name);
    if (const auto* attribute = sentence_schema_element.attribute())
      schema_elements_in_sentence_schema_group.push_back(attribute->schema_attribute_var_name);
  }
  return schema_elements_in_sentence_schema_group;
}

}  // namespace zembrota::sro_query_builder
