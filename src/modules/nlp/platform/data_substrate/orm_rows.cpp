/*
 * Turns ORM result rows into a Frame. The first row decides the path: records go through
 * frame_of_records, which flattens each one with _sqlmodel_to_dict and takes the union of the
 * field names, while tuples are measured, named and turned from rows into columns in
 * _df_from_orm_rset. A result that mixes both forms throws. Without rows, only the given names are
 * left to build a frame from.
 */
#include "modules/nlp/platform/data_substrate/orm_rows.h"

#include <algorithm>

namespace zembrota::data_substrate {
namespace {

// An empty name list never fits, not even width 0, so a result of empty tuples falls through to
// positional_labels(0).
bool fits(const std::optional<std::vector<std::string>>& names, size_t width) {
  return names && !names->empty() && names->size() == width;
}

Frame frame_of_records(const RsetRows& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows)
    for (const auto& [name, value] : _sqlmodel_to_dict(std::get<hostkit::Record>(row)))
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  std::vector<std::vector<Value>> cells;
  cells.reserve(rows.size());
  for (const auto& row : rows) {
    const auto* record = std::get_if<hostkit::Record>(&row);
    if (!record) throw std::invalid_argument("A row that is not a record follows a record row");
    // A field the record lacks keeps its default Value. Records with the fields a, b and then b, c
    // give the names a, b, c, and the second line holds [Value(), b, c].
    std::vector<Value> line(names.size());
    for (auto& [name, value] : _sqlmodel_to_dict(*record))
      line[static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin())] = std::move(value);
    cells.push_back(std::move(line));
  }
  return Frame::from_rows(std::move(names), cells);
}

}  // namespace

std::vector<std::string> positional_labels(size_t n) {
  std::vector<std::string> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(std::to_string(i));
  return out;
}

Frame empty_frame(const std::optional<std::vector<std::string>>& columns) {
  std::vector<std::pair<std::string, std::vector<Value>>> cols;
  if (columns)
    for (const auto& c : *columns) cols.emplace_back(c, std::vector<Value>{});
  return Frame::from_columns(std::move(cols));
}

RsetRows _normalize_rset_rows(RsetRows rset_rows) { return rset_rows; }

std::vector<std::pair<std::string, hostkit::Value>> _sqlmodel_to_dict(const hostkit::Record& model_instance) {
  std::vector<std::pair<std::string, hostkit::Value>> out;
  const auto& columns = model_instance.model().columns;
  out.reserve(columns.size());
  // Names and values are paired by position, so the record's values must stand in the model's
  // column order.
  for (size_t i = 0; i < columns.size(); ++i) out.emplace_back(columns[i].name, model_instance.values()[i]);
  return out;
}

Frame _df_from_orm_rset(const RsetRows& rows, const std::optional<std::vector<std::string>>& result_keys,
                        const std::optional<std::vector<std::string>>& sql_column_names) {
  if (rows.empty()) {
    if (sql_column_names && !sql_column_names->empty()) return empty_frame(sql_column_names);
    if (result_keys && !result_keys->empty()) return empty_frame(result_keys);
    return Frame();
  }
  if (std::holds_alternative<hostkit::Record>(rows.front())) return frame_of_records(rows);
  // The widest tuple must be known before names are chosen, since a name list is accepted only at
  // exactly that width.
  size_t width = 0;
  for (const auto& row : rows) {
    const auto* tuple = std::get_if<hostkit::db::Row>(&row);
    if (!tuple) throw std::invalid_argument("A record row follows a tuple row");
    width = std::max(width, tuple->size());
  }
  std::vector<std::string> names = fits(sql_column_names, width) ? *sql_column_names
                                   : fits(result_keys, width)    ? *result_keys
                                                                 : positional_labels(width);
  std::vector<std::vector<Value>> columns(width);
  for (auto& c : columns) c.reserve(rows.size());
  for (const auto& row : rows) {
    const auto& tuple = std::get<hostkit::db::Row>(row);
    // Rows (1, 2) and (3) give width 2 and the columns [1, 3] and [2, Value()]; without the
    // padding the columns would differ in length.
    for (size_t i = 0; i < width; ++i) columns[i].push_back(i < tuple.size() ? tuple[i] : Value());
  }
  std::vector<std::pair<std::string, std::vector<Value>>> named;
  named.reserve(width);
  for (size_t i = 0; i < width; ++i) named.emplace_back(std::move(names[i]), std::move(columns[i]));
  return Frame::from_columns(std::move(named));
}

}  // namespace zembrota::data_substrate
