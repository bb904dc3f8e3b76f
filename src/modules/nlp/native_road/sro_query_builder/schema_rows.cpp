/*
 * Groups the row numbers of a schema table by the text in its ENTITY_TYPE_NAME column and answers
 * lookups from that grouping. Calls that hold the table by shared pointer build the index through
 * one static memo, while calls that hold a plain reference only look there. A lookup by reference
 * therefore gains from the index only after entity_type_rows() has run for the same table object;
 * until then rows_of_entity_type() scans with the same match rule.
 */
#include "modules/nlp/native_road/sro_query_builder/schema_rows.h"

#include <algorithm>

#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/table_memo.h"
#include "modules/nlp/platform/compat_text.h"

namespace zembrota::sro_query_builder::detail {

namespace {

constexpr const char* kEntityTypeColumn = "ENTITY_TYPE_NAME";

TableMemo<EntityTypeRows>& memo() {
  static TableMemo<EntityTypeRows> rows;
  return rows;
}

// Hands out a reference, so an unknown key is answered with one static empty vector; a local one
// would dangle.
const std::vector<std::size_t>& rows_under(const std::unordered_map<std::string, std::vector<std::size_t>>& rows,
                                           const std::string& key) {
  static const std::vector<std::size_t> none;
  auto it = rows.find(key);
  return it == rows.end() ? none : it->second;
}

}  // namespace

EntityTypeRows::EntityTypeRows(const Frame& table) {
  if (!table.has_column(kEntityTypeColumn)) return;
  const std::vector<Value>& types = table.column(kEntityTypeColumn);
  for (std::size_t row = 0; row < types.size(); ++row) {
    // Compared in lower case, a cell that is not a text is its written form.
    if (!types[row].is_text()) {
      // Such a cell goes into lowered_ only, so of() never returns its row, in step with the
      // is_text() test of the scan in rows_of_entity_type().
      lowered_[similarity_core::text::lower(compat::py_str(types[row]))].push_back(row);
      continue;
    }
    const std::string& type = types[row].as_text();
    exact_[type].push_back(row);
    lowered_[similarity_core::text::lower(type)].push_back(row);
  }
}

const std::vector<std::size_t>& EntityTypeRows::of(const std::string& entity_type) const {
  return rows_under(exact_, entity_type);
}

const std::vector<std::size_t>& EntityTypeRows::of_lowered(const std::string& lowered_entity_type) const {
  return rows_under(lowered_, lowered_entity_type);
}

std::shared_ptr<const EntityTypeRows> entity_type_rows(const std::shared_ptr<const Frame>& table) {
  if (!table) return nullptr;
  return memo().get(table, kEntityTypeColumn, [](const Frame& t) { return EntityTypeRows(t); });
}

std::vector<std::size_t> rows_of_entity_types(const std::shared_ptr<const Frame>& table,
                                              const std::vector<std::string>& entity_types) {
  std::vector<std::size_t> rows;
  const auto indexed = entity_type_rows(table);
  if (!indexed) return rows;
  for (const std::string& type : entity_types) {
    const std::vector<std::size_t>& own = indexed->of(type);
    rows.insert(rows.end(), own.begin(), own.end());
  }
  // The lists were appended type by type: rows {0, 3} and {1} arrive as 0, 3, 1. Sorting restores
  // table order and brings together the repeats of a type named twice, which std::unique needs
  // because it drops only neighbours.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

std::shared_ptr<const EntityTypeRows> entity_type_rows_if_indexed(const Frame& table) {
  return memo().find(&table, kEntityTypeColumn);
}

std::vector<std::size_t> rows_of_entity_type(const Frame& table, const std::string& entity_type) {
  if (const auto indexed = entity_type_rows_if_indexed(table)) return indexed->of(entity_type);
  std::vector<std::size_t> rows;
  if (!table.has_column(kEntityTypeColumn)) return rows;
  const std::vector<Value>& types = table.column(kEntityTypeColumn);
  for (std::size_t row = 0; row < types.size(); ++row)
    if (types[row].is_text() && types[row].as_text() == entity_type) rows.push_back(row);
  return rows;
}

}  // namespace zembrota::sro_query_builder::detail
