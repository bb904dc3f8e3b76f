#include "modules/nlp/native_road/sro_query_builder/composition/stored_numbers.h"

#include <memory>

#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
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

namespace {

// The order of the days a column of the query writes as text, looked up
// only for a column the query reads as days: the schema's naming is found
// the first time one is, and a statement that orders nothing by a column
// costs nothing.
class DayColumns {
 public:
  explicit DayColumns(const ConversionState& state) : state_(state) {}

  std::optional<data_substrate::TextDayOrder> order_of(const query::Column& column) {
    if (!looked_up_) {
      naming_ = sentence_schema_naming(state_);
      looked_up_ = true;
    }
    if (!naming_) return std::nullopt;
    return naming_->text_day_order(column.table, column.column);
  }

 private:
  const ConversionState& state_;
  std::shared_ptr<const accounting::SchemaNaming> naming_;
  bool looked_up_ = false;
};

void as_day(query::Expression& e, DayColumns& days) {
  if (e.kind != query::Expression::Kind::Column) return;
  if (const auto order = days.order_of(e.column)) e = query::Expression::day_of_text(*order, e);
}

bool orders_its_argument(const query::Expression& e) {
  using Kind = query::Expression::Kind;
  return e.kind == Kind::Period ||
         (e.kind == Kind::Summary && (e.aggregate.function == "MIN" || e.aggregate.function == "MAX"));
}

void read_days_in(query::Expression& e, DayColumns& days) {
  if (e.kind == query::Expression::Kind::DayOfText) return;
  for (query::Expression& argument : e.of) {
    if (orders_its_argument(e)) as_day(argument, days);
    read_days_in(argument, days);
  }
}

}  // namespace

void read_days_stored_as_text(const ConversionState& state, query::Query& rows) {
  DayColumns days(state);
  for (query::SelectItem& item : rows.select) read_days_in(item.value, days);
  for (query::GroupKey& key : rows.group_by) read_days_in(key.value, days);
  for (query::OrderKey& key : rows.order_by) {
    as_day(key.value, days);
    read_days_in(key.value, days);
  }
}

void order_numbers_stored_as_text(const ConversionState& state, query::Query& rows) {
  // The schema's naming knows the columns so kept, found once per schema:
  // a statement that orders nothing costs nothing.
  if (rows.order_by.empty()) return;
  const std::shared_ptr<const accounting::SchemaNaming> naming = sentence_schema_naming(state);
  if (!naming) return;
  for (query::OrderKey& key : rows.order_by)
    if (key.value.kind == query::Expression::Kind::Column &&
        naming->keeps_numbers_as_text(key.value.column.table, key.value.column.column))
      key.value = query::Expression::number_of_text(key.value);
}

}  // namespace zembrota::sro_query_builder
