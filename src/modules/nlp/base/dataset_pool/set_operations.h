// Answers that combine tables published earlier in the same request
// ("Intersect them", "Join the customers and orders", "Unify them") without
// any database query. The operation word is a keyword of the synonyms table
// (type "action_to_execute", terms "intersect", "unify" and "join"), so every
// configured language resolves to the same three operations.
//
// Only the pool is read; publishing the combined table is the caller's task
// (source method "dataset_set_operation", types from
// infer_entity_type_map_from_registry).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/base/dataset_pool/dataset_pool.h"

namespace zembrota::dataset_pool {

// A combined table.
struct CombinedTable {
  FramePtr table;
  // The same rows with the entity ids of native results in place of their
  // display labels (joins match on these); null when no dataset had any.
  FramePtr raw_table = nullptr;
  // Set when a cross join was cut at [nlp] dataset_cross_join_max_rows: the
  // number of rows the whole cross join would have had.
  std::optional<long long> cross_join_rows = std::nullopt;
};

struct SetOperationResult {
  std::string operation;                // "intersect", "union" or "join"
  CombinedTable combined;
  std::vector<std::string> names_used;  // in the order they were combined
};

// The operation the sentence's action keywords name ("intersect" before
// "unify" before "join"; the caller reads them from the sentence with its
// synonyms table), over the datasets the sentence names as whole words (when
// at least two), else the two published last. None when the keywords name no
// operation, the pool holds fewer than two datasets, or they cannot be
// resolved. Join failures reach the caller.
std::optional<SetOperationResult> try_execute_dataset_set_operation(std::string_view sentence_text,
                                                                    const DatasetPool* registry,
                                                                    const std::vector<std::string>& action_keywords);

// Successive inner joins on the shared columns; a dataset that shares none
// with the table built so far is skipped (logged). Keys match when equal,
// missing meets missing; same-named other columns get "_x" and "_y". A
// dataset published with its raw rows (a native result, whose labels may
// repeat) is matched by its entity ids. None when fewer than two names resolve.
std::optional<CombinedTable> intersect_datasets(const DatasetPool& registry, const std::vector<std::string>& names);
// As intersect, but a dataset without shared columns is cross joined (cut
// at [nlp] dataset_cross_join_max_rows rows, 10000 by default).
std::optional<CombinedTable> join_datasets(const DatasetPool& registry, const std::vector<std::string>& names);
// The rows of all datasets stacked by column name (missing where a dataset
// lacks a column), exact duplicate rows removed.
std::optional<CombinedTable> union_datasets(const DatasetPool& registry, const std::vector<std::string>& names);

// The join keys of two datasets: the columns that both tag with the same
// entity type (and the right one has), else the columns both tables have.
std::vector<std::string> _shared_entity_columns(const NamedDataset& left, const NamedDataset& right);

}  // namespace zembrota::dataset_pool
