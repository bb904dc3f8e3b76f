// Rows of ORM results in their two uniform forms: rows for the result set
// (records or tuples of values) and a Frame with named columns.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modules/nlp/platform/data_substrate/rset.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::data_substrate {

// Rows for the result set: records stay records, tuples stay tuples (the
// ORM layer already hands out single values as one-element tuples).
RsetRows _normalize_rset_rows(RsetRows rset_rows);

// A record as (field name, value) pairs in field order.
std::vector<std::pair<std::string, hostkit::Value>> _sqlmodel_to_dict(const hostkit::Record& model_instance);

// The frame of ORM rows: records give one column per field (in order of first
// appearance); tuples are padded with nulls to the widest row and named by
// `sql_column_names` when they fit the width, else by `result_keys` when those
// fit, else 0, 1, 2, ... No rows: an empty frame with the columns
// `sql_column_names`, else `result_keys`, else none.
Frame _df_from_orm_rset(const RsetRows& rset_rows, const std::optional<std::vector<std::string>>& result_keys = std::nullopt,
                        const std::optional<std::vector<std::string>>& sql_column_names = std::nullopt);

// Labels "0", "1", ... for `n` columns.
std::vector<std::string> positional_labels(size_t n);

// An empty frame with these columns (none for no value or an empty list).
Frame empty_frame(const std::optional<std::vector<std::string>>& columns = std::nullopt);

}  // namespace zembrota::data_substrate
