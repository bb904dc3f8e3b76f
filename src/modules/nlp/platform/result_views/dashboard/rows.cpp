// Result row serialisation: one shape (column names, rows of values by
// position) from a result set whatever form its rows take.
#include <variant>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/result_tables.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"

namespace zembrota::result_views {
namespace {

std::vector<std::string> generated_names(std::size_t from, std::size_t to) {
  std::vector<std::string> names;
  for (std::size_t k = from; k <= to; ++k) names.push_back("col_" + std::to_string(k));
  return names;
}

// The values of a row and, when it carries them, the names of its columns.
std::pair<std::vector<Value>, std::vector<std::string>> row_values(const data_substrate::RsetRow& row) {
  if (const auto* record = std::get_if<hostkit::Record>(&row)) {
    std::vector<std::string> names;
    for (const auto& column : record->model().columns) names.push_back(column.name);
    return {record->values(), names};
  }
  return {std::get<hostkit::db::Row>(row), {}};
}

}  // namespace

std::optional<std::size_t> column_position(const ResultRows& result, std::string_view name) {
  for (std::size_t i = 0; i < result.columns.size(); ++i)
    if (result.columns[i] == name) return i;
  return std::nullopt;
}

const Value* cell_named(const ResultRows& result, const std::vector<Value>& row, std::string_view name) {
  const auto position = column_position(result, name);
  return position ? cell_at(row, *position) : nullptr;
}

std::string value_text(const Value& value) { return compat::py_str(value); }

ResultRows serialize_query_rset_rows(const data_substrate::PN_Rset& sql_rset) {
  ResultRows out;
  for (const auto& name : sql_rset.rset_df.column_names()) out.columns.push_back(name);
  if (out.columns.empty()) {
    for (const auto& name : data_substrate::pn_extract_column_names_from_SQL(sql_rset.query_command))
      out.columns.push_back(name);
  }
  if (!sql_rset.rset) return out;
  for (const auto& row : *sql_rset.rset) {
    auto [values, names] = row_values(row);
    if (out.columns.empty()) out.columns = names.empty() ? generated_names(1, values.size()) : names;
    if (values.size() > out.columns.size()) {
      for (auto& name : generated_names(out.columns.size() + 1, values.size())) out.columns.push_back(std::move(name));
    }
    // A row that supplies fewer values than there are names holds nulls in
    // the other cells; one built before the list grew lacks the new cells.
    if (values.size() < out.columns.size()) values.resize(out.columns.size());
    out.rows.push_back(std::move(values));
  }
  return out;
}

}  // namespace zembrota::result_views
