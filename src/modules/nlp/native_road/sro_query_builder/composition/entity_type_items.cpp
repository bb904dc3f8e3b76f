#include "modules/nlp/native_road/sro_query_builder/composition/entity_type_items.h"

#include "hostkit/i18n.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::sro_query_builder {

bool on_host_database(const ConversionState& state) {
  return data_substrate::_is_local_connector(state.DbConnector_entity_element);
}

namespace {

bool is_grouped(const ElementList& sentence_schema_groups, const std::string& entity_type_name) {
  for (const Element& group : sentence_schema_groups)
    for (const Element& item : entry_items(group))
      if (const auto* entity_type = item.entity_type(); entity_type && entity_type->schema_entity_type_name == entity_type_name)
        return true;
  return false;
}

query::Expression item_column(const std::string& table, const std::string& column) {
  return query::Expression::column_of(table, column);
}

// The columns of one element shown one after the other.
void add_entry(SelectListState& any_clause, std::vector<query::SelectItem> items) {
  ++any_clause.count;
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].continues_previous = i > 0;
    any_clause.items.push_back(std::move(items[i]));
  }
}

}  // namespace

void add_entity_type_select_item(const ConversionState& state, SelectListState& any_clause,
                                 const Frame& schema_entity_types, const ElementList& sentence_schema_groups,
                                 const SelectElementNames& element, const SummaryDecision& summary) {
  const std::string table = entity_type_table_name(schema_entity_types, element.name);
  const std::vector<std::string> title_names = main_attribute_names(schema_entity_types, "ENTITY_TYPE_NAME", element.name);
  std::string title = title_names.empty() ? std::string() : title_names.front();
  const HostTableKey key = host_table_key_on(state, table, element.name);
  // A key column is never shown as a title.
  if (key.is_key_column(title)) title.clear();
  const query::Aggregate& aggregate = summary.aggregate;

  std::vector<query::SelectItem> items;
  if (const auto& record_key = summary.record_key_counted) {
    // Counted by its key, shown under the title's count label.
    items.push_back({.value = query::Expression::summary(aggregate, item_column(table, *record_key)),
                     .label = (title.empty() || on_host_database(state) ? element.label : element.var_name) +
                              summary.aggregate_function_label_suffix});
    if (!title.empty() && !on_host_database(state)) any_clause.labels.emplace_back(title, detail::upper(title));
  } else if (!title.empty() && !on_host_database(state) && is_plain_count(aggregate) && summary.rows_are_records) {
    // "how many gigs": every row of the table alone is a record, counted
    // whole: its title column may be empty in some of them.
    items.push_back({.value = query::Expression::row_count(),
                     .label = element.var_name + summary.aggregate_function_label_suffix});
    any_clause.labels.emplace_back(title, detail::upper(title));
  } else if (!title.empty() && !on_host_database(state)) {
    // A grouped entity type shows its key beside its title: the groups are
    // records, and titles need not be unique. So do records titled by what
    // many of them share (a status, a type, the name of a maker they have).
    if (aggregate.empty() && (is_grouped(sentence_schema_groups, element.name) ||
                              !schema_loader::names_its_records(title) ||
                              (schema_loader::names_another_thing(title, table) &&
                               !has_populated_group(sentence_schema_groups))))
      for (const std::string& key_column :
           reflected_key_columns(schema_table(state.schema_entity_attributes, "attribute"), element.name))
        if (key_column != title)
          items.push_back({.value = item_column(table, key_column), .label = key_column, .key_beside_title = true});
    items.push_back({.value = query::Expression::summary(aggregate, item_column(table, title)),
                     .label = element.var_name + summary.aggregate_function_label_suffix,
                     .record_title = aggregate.empty()});
    // The records shown by their titles are shown by all of them (a
    // person's given and family names).
    if (aggregate.empty())
      for (std::size_t k = 1; k < title_names.size(); ++k)
        if (!key.is_key_column(title_names[k]))
          items.push_back({.value = item_column(table, title_names[k]), .label = title_names[k], .record_title = true});
    // Shown as it is, the title column is selected; summarised ("COUNT"), its
    // values are not, and the attribute may still be shown (grouped by a period).
    if (aggregate.empty()) any_clause.added.push_back(ElementKey::attribute(element.name, title));
    any_clause.labels.emplace_back(title, detail::upper(title));
  } else if (key.first_column() && !title.empty()) {
    // An aggregated key is a number, not a record id: its alias must not
    // read as an id column, or the ids-to-titles step turns it into a title.
    const bool aggregated = !aggregate.empty();
    items.push_back({.value = query::Expression::summary(aggregate, item_column(table, *key.first_column())),
                     .label = aggregated ? element.label + summary.aggregate_function_label_suffix : key.id_alias()});
  } else if (key.first_column()) {
    if (has_populated_group(sentence_schema_groups)) {
      items.push_back({.value = query::Expression::summary({.function = "COUNT"}, item_column(table, *key.first_column())),
                       .label = element.label + " (" + hostkit::translate("count", state.locale) + ")"});
    } else {
      items.push_back({.value = item_column(table, *key.first_column()), .label = key.id_alias()});
    }
  } else if (is_plain_count(aggregate) && summary.rows_are_records) {
    // "how many flights": a table keyed by several columns, alone in the
    // statement, holds one row per record.
    items.push_back({.value = query::Expression::row_count(), .label = element.label + summary.aggregate_function_label_suffix});
  } else {
    items.push_back({.value = query::Expression::all_columns_of(table)});
  }
  add_entry(any_clause, std::move(items));
  any_clause.added.push_back(ElementKey::variable(element.var_name));
  any_clause.labels.emplace_back(element.name, element.label);
}

void add_relation_subject_select_item(const ConversionState& state, SelectListState& any_clause,
                                      const Frame& schema_entity_types, const ElementList& sentence_schema_groups,
                                      const SelectElementNames& subject, const SummaryDecision& summary) {
  const std::string table = entity_type_table_name(schema_entity_types, subject.name);

  std::vector<query::SelectItem> titles;
  std::vector<std::string> names = main_attribute_names(schema_entity_types, "ENTITY_TYPE_DB_NAME", table);
  if (!names.empty()) {
    const HostTableKey key = host_table_key_on(state, table, subject.name);
    for (const std::string& name : names) {
      if (key.is_key_column(name)) continue;
      titles.push_back({.value = query::Expression::summary(summary.aggregate, item_column(table, name)),
                        .record_title = summary.aggregate.empty()});
    }
  }

  std::vector<query::SelectItem> items;
  if (!titles.empty() && !on_host_database(state)) {
    titles.back().label = subject.var_name + summary.aggregate_function_label_suffix;
    items = std::move(titles);
  } else if (const HostTableKey key = host_table_key_on(state, table, subject.name); key.first_column()) {
    items.push_back({.value = query::Expression::summary(summary.aggregate, item_column(table, *key.first_column())),
                     .label = key.id_alias()});
  } else if (titles.empty() || has_populated_group(sentence_schema_groups)) {
    // A link table keyed by the tables it joins ("enrolments" of students
    // and classes) has nothing of its own to show: its rows would only
    // repeat the keys, and beside a grouping ("the members that booked at
    // least two workshops") no server could show them.
    return;
  } else {
    items.push_back({.value = query::Expression::all_columns_of(table)});
  }
  add_entry(any_clause, std::move(items));
  any_clause.added.push_back(ElementKey::variable(subject.var_name));
  any_clause.labels.emplace_back(table, subject.label);
}

}  // namespace zembrota::sro_query_builder
