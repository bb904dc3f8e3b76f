// Schema-first, row-capped reading of one pooled dataset, for agents: asked
// without a filter the tool tells a dataset's row count, columns and source;
// with a filter expression it answers the matching rows as CSV. Expected
// failures (no datasets, an unknown name, a bad filter) are answered with an
// explanatory text, never with an error.
//
// Filter expressions are read by our own small, closed evaluator: comparisons
// (== != < <= > >=, chained as in `1 < price <= 5`), `and`/`or`/`not` (also
// written & | ~), `in` / `not in` a list, number and string literals,
// True/False/None, column names, and `backticks` for names with blanks or
// other characters. Nothing else is understood (no calls, attributes,
// arithmetic or variables), nothing is ever handed to a database or an
// interpreter, and a rejected expression comes back with its reason.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "modules/nlp/base/dataset_pool/dataset_pool.h"

namespace zembrota::dataset_pool {

class RowFilterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// For each row of `df`, whether `expression` holds. A missing cell compares
// unequal to everything (so `!=` holds and every other comparison fails).
// Throws RowFilterError naming the problem (syntax, an unknown column, values
// that cannot be ordered against each other, an expression that is not a
// condition, or one too long or nested too deeply).
std::vector<bool> evaluate_row_filter(const Frame& df, std::string_view expression);

// The agent's answer for dataset `name` of the pool: the schema line when
// `query` is empty, else "<n> rows matched" with the first `max_rows`
// matching rows as CSV (a note tells when rows were left out).
std::string query_named_dataset(const DatasetPool* registry, std::string_view name, std::string_view query = "",
                                std::optional<long long> max_rows = std::nullopt);

// A plan's own "data_lake_context_detail" entry in the loaded plan registry
// (plan name -> plan record), or none; never throws.
std::optional<std::string> get_plan_data_lake_context_detail_override(const nlohmann::ordered_json& plan_registry,
                                                                      std::string_view plan_name);

}  // namespace zembrota::dataset_pool
