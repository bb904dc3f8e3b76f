#include "modules/nlp/native_road/sro_query_builder/composition/stored_numbers.h"

#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder {

bool stores_numbers_as_text(const ConversionState& state, const std::string& entity_type_name,
                            const std::string& attribute_name) {
  if (!state.schema_entity_attributes) return false;
  const Frame& attributes = *state.schema_entity_attributes;
  if (attributes.rows() == 0) return false;
  // The columns are found once, each when it is first read (a table without
  // one fails where a row first reads it).
  const std::vector<Value>& owners = attributes.column("ENTITY_TYPE_NAME");
  const std::vector<Value>* names = nullptr;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    if (!detail::cell_text_is(owners[i], entity_type_name)) continue;
    if (!names) names = &attributes.column("ENTITY_ATTR_NAME");
    if (detail::cell_text_is((*names)[i], attribute_name))
      return detail::cell_text_is(attributes.at(i, "ATTRIBUTE_TYPE_NAME"), schema_loader::NUMBERS_STORED_AS_TEXT_TYPE);
  }
  return false;
}

}  // namespace zembrota::sro_query_builder
