#include "modules/nlp/native_road/sro_query_builder/composition/stored_numbers.h"

#include <map>

#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"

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

namespace {

using DayColumns = std::map<query::Column, data_substrate::TextDayOrder>;

// The columns of the schema that write days in another fixed form, by the
// names the query writes them with.
DayColumns day_columns(const ConversionState& state) {
  DayColumns out;
  if (!state.schema_entity_attributes || !state.schema_entity_types) return out;
  const Frame& attributes = *state.schema_entity_attributes;
  if (!attributes.has_column("ATTRIBUTE_TYPE_NAME") || !attributes.has_column("ENTITY_ATTR_DB_NAME")) return out;
  const std::vector<Value>& types = attributes.column("ATTRIBUTE_TYPE_NAME");
  // Read for every statement composed: each type is looked at in place,
  // not copied, so a schema of thousands of columns costs little.
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    if (!types[i].is_text()) continue;
    const auto order = schema_loader::text_day_order_of_type(types[i].as_text());
    if (!order) continue;
    const Frame table = obtain_entity_type_metadata(attributes.at(i, "ENTITY_TYPE_NAME"), *state.schema_entity_types);
    if (table.rows() == 0 || !table.has_column("ENTITY_TYPE_DB_NAME")) continue;
    out[{detail::cell_text(table.at(0, "ENTITY_TYPE_DB_NAME")),
         detail::cell_text(attributes.at(i, "ENTITY_ATTR_DB_NAME"))}] = *order;
  }
  return out;
}

void as_day(query::Expression& e, const DayColumns& days) {
  if (e.kind != query::Expression::Kind::Column) return;
  if (const auto it = days.find(e.column); it != days.end()) e = query::Expression::day_of_text(it->second, e);
}

bool orders_its_argument(const query::Expression& e) {
  using Kind = query::Expression::Kind;
  return e.kind == Kind::Period ||
         (e.kind == Kind::Summary && (e.aggregate.function == "MIN" || e.aggregate.function == "MAX"));
}

void read_days_in(query::Expression& e, const DayColumns& days) {
  if (e.kind == query::Expression::Kind::DayOfText) return;
  for (query::Expression& argument : e.of) {
    if (orders_its_argument(e)) as_day(argument, days);
    read_days_in(argument, days);
  }
}

}  // namespace

void read_days_stored_as_text(const ConversionState& state, query::Query& rows) {
  const DayColumns days = day_columns(state);
  if (days.empty()) return;
  for (query::SelectItem& item : rows.select) read_days_in(item.value, days);
  for (query::GroupKey& key : rows.group_by) read_days_in(key.value, days);
  for (query::OrderKey& key : rows.order_by) {
    as_day(key.value, days);
    read_days_in(key.value, days);
  }
}

}  // namespace zembrota::sro_query_builder
