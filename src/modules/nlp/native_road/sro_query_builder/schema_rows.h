// The rows of a schema table (entity types, their attributes) that each
// entity type owns, found by name instead of by a scan: an ask names a few
// types, and a schema of a thousand tables has tens of thousands of rows.
// Built once per table object and kept while the table lives.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder::detail {

class EntityTypeRows {
 public:
  explicit EntityTypeRows(const Frame& table);
  // The rows whose ENTITY_TYPE_NAME is `entity_type` as written, in table order.
  const std::vector<std::size_t>& of(const std::string& entity_type) const;
  // The same compared in lower case.
  const std::vector<std::size_t>& of_lowered(const std::string& lowered_entity_type) const;

 private:
  std::unordered_map<std::string, std::vector<std::size_t>> exact_;
  std::unordered_map<std::string, std::vector<std::size_t>> lowered_;
};

// The table's rows by entity type (built on first use). A table without an
// ENTITY_TYPE_NAME column owns no rows.
std::shared_ptr<const EntityTypeRows> entity_type_rows(const std::shared_ptr<const Frame>& table);

// The rows of any of the entity types, in table order, each once.
std::vector<std::size_t> rows_of_entity_types(const std::shared_ptr<const Frame>& table,
                                              const std::vector<std::string>& entity_types);

// The same for a table held by reference, when its rows were indexed through
// entity_type_rows() and the table still lives; none otherwise (the caller
// scans).
std::shared_ptr<const EntityTypeRows> entity_type_rows_if_indexed(const Frame& table);

// The rows whose ENTITY_TYPE_NAME is `entity_type` as written, in table
// order: through the index when the table was indexed, else by a scan.
std::vector<std::size_t> rows_of_entity_type(const Frame& table, const std::string& entity_type);

}  // namespace zembrota::sro_query_builder::detail
