// The table a chart request draws from, and the roles of its columns: which
// columns are measures, which label the rows (x) or the series (z), and the
// pivot that every chart kind starts from.
//
// A ChartTable never changes the caller's table: it reads it in place until
// it must change it (zeros for missing cells, the constant columns "Count",
// "Totals" and "Totals_z"), and then works on its own copy.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/platform/frame.h"

namespace zembrota::result_views {

// The x and z axis choices of a chart request, one entry per chart kind:
// 0-based column positions, and column names that win over them.
struct ChartAxes {
  std::vector<long long> x_positions = {0};
  std::vector<long long> z_positions = {1};
  std::vector<std::optional<std::string>> x_names = {std::nullopt};
  std::vector<std::optional<std::string>> z_names = {std::nullopt};
};

// What a chart kind draws: the pivot (one row per x value, one column per
// measure, or per (measure, z value) pair for "3d" and "heatmap"), its
// measure column names in pivot order, and the category columns of the table.
struct ChartPivot {
  Frame pivot;
  std::vector<std::string> numeric_columns;
  std::vector<std::string> categorical_columns;
};

// An entity-id column: an all-capitals name of letters (ID, EID; only with
// `allow_uppercase_name_check`), or a name ending in "_id", "__id" or "__eid"
// in any letter case.
bool is_entity_id_anchor_column(std::string_view col_name, bool allow_uppercase_name_check = true);

// The entry at `n`, or the last entry when `n` lies beyond; none for no entries.
std::optional<std::string> resolve_numeric_col(const std::vector<std::string>& cols, std::size_t n);

// A column of numbers (integers, reals or truth values), missing cells aside;
// a column of missing cells only is not one.
bool is_measure_column(const Frame& df, std::size_t position);

// The text shown for a pivot column: its name, or "measure / z value" for a
// (measure, z value) column.
std::string pivot_column_label(const Frame& pivot, std::size_t position);

class ChartTable {
 public:
  // Owns `df`.
  ChartTable(Frame df, ChartAxes axes);
  // Reads `*df`, which must outlive the table, until a change needs a copy.
  ChartTable(const Frame* df, ChartAxes axes);

  const Frame& frame() const { return own_ ? *own_ : *borrowed_; }
  // Missing cells become 0 (in the table's own copy).
  void fill_missing_with_zero();
  const ChartAxes& axes() const { return axes_; }

  // The entry at `n` (clamped to the last); with no entries `synthetic_name`,
  // added to the table as a constant text column when it has no such column.
  std::string resolve_categorical_col(const std::vector<std::string>& cols, std::size_t n,
                                      const std::string& synthetic_name = "Totals");

  // The category column for one axis: the named column when it is a
  // category, else the column at the given position of the table when that
  // is a category, else the first category (or the synthetic column). The
  // lists hold one entry per chart; a chart beyond their end takes their
  // last entry.
  std::string resolve_axis_categorical_column(const std::vector<std::string>& categories,
                                              const std::vector<long long>& positions,
                                              const std::vector<std::optional<std::string>>& names,
                                              std::size_t sequence_index = 0,
                                              const std::string& synthetic_name = "Totals");

  // The pivot of one chart kind. `chart_type` "3d" and "heatmap" (exactly)
  // pivot over x and z; every other kind over x. A named x axis that points
  // at a column of numbers makes that column a category when another
  // numeric column is left as the measure. A table without numeric
  // columns gains a "Count" column of ones, which is summed (rows per
  // category) whatever the aggregation. A pivot that fails is logged and
  // comes back empty.
  ChartPivot obtain_pivot_table_for_chart(std::string_view chart_type, std::size_t sequence,
                                          bool prioritize_date_or_period_columns_for_x_axis = false,
                                          Aggregate aggregate_function = Aggregate::Mean);

 private:
  // The column a named x axis of chart `sequence_index` points at: the named
  // column, or else the one at its position; none when the axis is unnamed
  // (the default first column).
  std::optional<std::string> named_x_column(std::size_t sequence_index) const;
  void add_constant_column(const std::string& name, const Value& value);
  Frame& writable();

  const Frame* borrowed_ = nullptr;
  std::optional<Frame> own_;
  ChartAxes axes_;
  // The "Count" column is this table's own (a table without numeric columns).
  bool synthetic_count_ = false;
};

}  // namespace zembrota::result_views
