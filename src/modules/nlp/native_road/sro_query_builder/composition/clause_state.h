// What travels from one clause-builder call to the next while one sentence
// schema is composed: the items of the clause (typed parts of the query
// under SQL; under RQL its text, each item after its separator, no keyword),
// how many items it holds, which elements it already holds, and, for the
// select list, the (name, label) pairs of its items and the summary of
// aggregated items that ORDER BY reuses.
#pragma once

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/composition/composition.h"
#include "modules/nlp/native_road/sro_query_builder/composition/row_limit.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder {

// The identity of a schema element within one composed query: an entity
// type's (or relation end's) variable name, or for an attribute the pair
// (owning entity type name, attribute name). A variable-name key never
// equals a pair key.
struct ElementKey {
  std::string name;
  std::optional<std::string> attribute_name;

  static ElementKey variable(std::string var_name) { return {std::move(var_name), std::nullopt}; }
  static ElementKey attribute(std::string subject_name, std::string attribute) {
    return {std::move(subject_name), std::move(attribute)};
  }
  friend bool operator==(const ElementKey&, const ElementKey&) = default;
  friend auto operator<=>(const ElementKey&, const ElementKey&) = default;
};

struct ClauseState {
  std::string text;  // RQL
  long long count = 0;
  std::vector<ElementKey> added;

  bool holds(const ElementKey& key) const;
  // Counts one more item and returns its separator: " " before the first item
  // of the whole clause, " , " before every later one.
  std::string next_item_separator();
};

// The FROM clause: the database tables it lists, in order.
struct FromClauseState : ClauseState {
  std::vector<std::string> tables;
};

struct GroupByClauseState : ClauseState {
  std::vector<query::GroupKey> keys;
  // The keys that refer to another table's records: the rows kept are those
  // that refer to one (none when no key does).
  std::optional<query::Condition> records_referred;
};

struct OrderByClauseState : ClauseState {
  std::vector<query::OrderKey> keys;
};

struct SelectListState : ClauseState {
  std::vector<query::SelectItem> items;
  SelectItemLabels labels;
  // The row limit of the last entity type whose words asked for one (none,
  // or zero rows, left out), with whether its number was written.
  std::optional<RowLimitRequest> row_limit_request;
  // SELECT DISTINCT: the rows are distinct values asked for.
  bool distinct = false;
};

// The summary an aggregated select item wraps its column in.
using AggregatedSelectElements = std::map<ElementKey, query::Aggregate>;

using detail::is_blank_name;
using detail::is_sql_command_type;

// An entity-type or attribute item of a clause entry (exactly one of the two
// pointers set), with its variable name and its element key.
struct KeyedClauseItem {
  const schema_entity_type_class* entity_type = nullptr;
  const schema_attribute_class* attribute = nullptr;
  const std::string* var_name = nullptr;
  ElementKey key;
};
// The item, or none for any other element and for a blank variable name.
std::optional<KeyedClauseItem> keyed_clause_item(const Element& element);

}  // namespace zembrota::sro_query_builder
