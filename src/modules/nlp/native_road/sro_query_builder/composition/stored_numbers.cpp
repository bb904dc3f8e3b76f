#include "modules/nlp/native_road/sro_query_builder/composition/stored_numbers.h"

#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder {

namespace {

// The type the schema writes for the attribute; empty when it has none.
std::string stored_type_of(const ConversionState& state, const std::string& entity_type_name,
                           const std::string& attribute_name) {
  if (!state.schema_entity_attributes) return {};
  const Frame& attributes = *state.schema_entity_attributes;
  if (attributes.rows() == 0) return {};
  // The columns are found once, each when it is first read (a table without
  // one fails where a row first reads it).
  const std::vector<Value>& owners = attributes.column("ENTITY_TYPE_NAME");
  const std::vector<Value>* names = nullptr;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    if (!detail::cell_text_is(owners[i], entity_type_name)) continue;
    if (!names) names = &attributes.column("ENTITY_ATTR_NAME");
    if (detail::cell_text_is((*names)[i], attribute_name)) return detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME"));
  }
  return {};
}

}  // namespace

bool stores_numbers_as_text(const ConversionState& state, const std::string& entity_type_name,
                            const std::string& attribute_name) {
  return stored_type_of(state, entity_type_name, attribute_name) == schema_loader::NUMBERS_STORED_AS_TEXT_TYPE;
}

std::optional<data_substrate::TextDayOrder> days_stored_as_text(const ConversionState& state,
                                                                const std::string& entity_type_name,
                                                                const std::string& attribute_name) {
  return schema_loader::text_day_order_of_type(stored_type_of(state, entity_type_name, attribute_name));
}

}  // namespace zembrota::sro_query_builder
