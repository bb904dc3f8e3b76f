/*
 * Looks up in the loaded schema attributes whether a column is typed as text that holds numbers.
 */
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/stored_numbers.h"

#include "modules/nlp/nlp_chat_logic/schema_loader/value_index.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder {

bool stores_numbers_as_text(const ConversionState& state, const std::string& entity_type_name,
                            const std::string& attribute_name) {
  // With no attributes loaded the answer is false, the same as for an unknown column.
  if (!state.schema_entity_attributes) return false;
  const Frame& attributes = *state.schema_entity_attributes;
  // Both names must match exactly, case included, and the first matching row decides.
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) == entity_type_name &&
        detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")) == attribute_name)
      return detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME")) == schema_loader::NUMBERS_STORED_AS_TEXT_TYPE;
  return false;
}

}  // namespace zembrota::sro_query_builder
