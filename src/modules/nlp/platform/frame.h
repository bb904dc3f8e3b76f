// Frame: a small in-memory table of named columns of Values with a row-label
// column (the index), the shape in which result tables, schema tables, pivots
// and reports travel through the module.
//
// Semantics follow the data-frame conventions the rest of the module was written
// against: row labels survive filters, sorts and de-duplication (lookups return
// the labels of the original rows); a cell is "missing" when it is null or a NaN
// real; aggregates skip missing cells; sorts put missing cells last. Column names
// may repeat (as after a rename); lookup by name takes the first one.
//
// Anything relational and heavy (wide joins, set operations over big tables)
// goes through in-memory SQLite instead; Frame stays small and predictable.
#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/value.h"
#include "modules/nlp/platform/shared_list.h"

namespace zembrota {

using Value = hostkit::Value;

// A missing cell: null, or a real that is NaN.
inline bool is_missing(const Value& v) { return v.is_null() || (v.is_real() && std::isnan(v.as_real())); }

class Frame;

// Read-only view of one row of a frame; valid while the frame is unchanged.
class RowRef {
 public:
  RowRef(const Frame& frame, std::size_t position) : frame_(&frame), position_(position) {}
  // Cell of the named column (first column of that name); throws
  // std::out_of_range when there is no such column.
  const Value& operator[](std::string_view column) const;
  const Value& at(std::size_t column_position) const;
  const Value& label() const;
  std::size_t position() const { return position_; }

 private:
  const Frame* frame_;
  std::size_t position_;
};

enum class Aggregate { Sum, Mean, Count, Min, Max, NUnique, First };

// One output column of a group-by: `func` over `column`, named `as` (or the
// source column's name when `as` is empty).
struct Aggregation {
  std::string column;
  Aggregate func = Aggregate::Sum;
  std::string as = {};
};

struct SortKey {
  std::string column;
  bool ascending = true;
};

struct GroupByOptions {
  // Groups in ascending key order; false keeps the order of first appearance.
  bool sort = true;
  // Rows with a missing key take no part.
  bool dropna = true;
};

struct PivotOptions {
  // Row keys. One key becomes the result's row labels (index named after it);
  // several keys become leading ordinary columns and the labels are 0..n-1.
  std::vector<std::string> index;
  // Column keys (at most one); empty for a pivot of the measures alone.
  std::vector<std::string> columns = {};
  // Measures; empty means every column that is not a key.
  std::vector<std::string> values = {};
  Aggregate aggfunc = Aggregate::Mean;
  // Put into result cells that no source row fills.
  std::optional<Value> fill_value = std::nullopt;
  // Drop result columns whose cells are all missing, and result rows whose
  // group holds no present measure value.
  bool dropna = true;
  // Append a totals row: each measure aggregated over every source row whose
  // keys and measures are all present, labelled `margins_name` (with several
  // row keys: in the first key column, the others empty). Pivots with a
  // column key take no margins (std::invalid_argument).
  bool margins = false;
  std::string margins_name = "All";
};

enum class JoinKind { Inner, Left, Outer };

struct MergeOptions {
  // Key columns present in both frames; or left_on/right_on of equal length.
  std::vector<std::string> on = {};
  JoinKind how = JoinKind::Inner;
  std::vector<std::string> left_on = {};
  std::vector<std::string> right_on = {};
  std::string left_suffix = "_x";
  std::string right_suffix = "_y";
};

enum class Keep { First, Last, None };

struct DropDuplicatesOptions {
  // Columns that make rows equal; empty means all columns.
  std::vector<std::string> subset = {};
  Keep keep = Keep::First;
};

struct ConcatOptions {
  // Renumber the row labels 0..n-1 instead of keeping each frame's labels.
  bool ignore_index = false;
};

struct HtmlOptions {
  // Added after "dataframe" in the table's class attribute.
  std::string css_class = {};
  bool index = true;
  bool header = true;
  // HTML-escape cell texts and labels.
  bool escape = true;
  std::string na_rep = "NaN";
  int border = 1;
  // Formats every present real cell when set. Otherwise the reals of a column
  // get six decimals with trailing zeros trimmed alike ("1.50", "2.25"), or
  // scientific notation when a value would show as zero or a large value
  // makes the texts long ("1.234567e+06").
  std::function<std::string(double)> float_format = {};
};

struct MarkdownOptions {
  bool index = true;
};

class Frame {
 public:
  Frame() = default;

  // From (name, values) pairs; every column as long as the first. Throws
  // std::invalid_argument on unequal lengths. Row labels are 0..n-1.
  static Frame from_columns(std::vector<std::pair<std::string, std::vector<Value>>> columns);
  // From rows of cells, each as long as `names`; throws std::invalid_argument otherwise.
  static Frame from_rows(std::vector<std::string> names, const std::vector<std::vector<Value>>& rows);
  // From a JSON array of objects: columns in order of first appearance, absent
  // keys missing (null); nested arrays/objects are kept as their JSON text.
  // Throws std::invalid_argument when the JSON is not an array of objects.
  static Frame from_records(const nlohmann::ordered_json& records);
  // Rows stacked in order; columns are the union in order of first appearance,
  // cells a frame lacks are null.
  static Frame concat(const std::vector<Frame>& frames, const ConcatOptions& options = {});

  // ---- shape and labels
  std::size_t rows() const { return index_.size(); }
  std::size_t cols() const { return columns_.size(); }
  std::pair<std::size_t, std::size_t> shape() const { return {rows(), cols()}; }
  // True when there are no rows or no columns.
  bool empty() const { return rows() == 0 || cols() == 0; }

  const std::vector<std::string>& column_names() const { return names_.items(); }
  bool has_column(std::string_view name) const { return column_position(name).has_value(); }
  std::optional<std::size_t> column_position(std::string_view name) const;

  // Row labels (the index) and the index's own name ("" when unnamed).
  const std::vector<Value>& index() const { return index_; }
  const std::string& index_name() const { return index_name_; }
  // Replaces the labels; throws std::invalid_argument on a length mismatch.
  void set_index(std::vector<Value> labels, std::string name = {});
  // Makes the named column the row labels (and removes it from the columns).
  [[nodiscard]] Frame set_index(std::string_view column) const;
  // Labels 0..n-1; with `drop` false the old labels become the first column,
  // named after the index ("index" when unnamed).
  [[nodiscard]] Frame reset_index(bool drop = false) const;
  std::optional<std::size_t> position_of_label(const Value& label) const;

  // Pivot labels of a column: the (measure, column key) pair of a two-level
  // pivot, empty for an ordinary column. Such a column's name is the pair's
  // Python repr, e.g. "('amount', 2024)".
  const std::vector<Value>& column_levels(std::size_t position) const { return levels_.at(position); }

  // ---- cells and columns
  // Throw std::out_of_range when there is no such column. Through the mutable
  // forms cells may change, the length must not.
  const std::vector<Value>& column(std::string_view name) const;
  std::vector<Value>& column(std::string_view name);
  const std::vector<Value>& column_at(std::size_t position) const { return columns_.at(position); }
  std::vector<Value>& column_at(std::size_t position) { return columns_.at(position); }
  const Value& at(std::size_t row, std::string_view column) const;
  RowRef row(std::size_t position) const { return RowRef(*this, position); }

  // Replaces the first column of that name, or appends a new one. Throws
  // std::invalid_argument when the length differs from rows() (unless the
  // frame has no columns yet, when it sets the row count).
  void set_column(std::string name, std::vector<Value> values);
  void insert_column(std::size_t position, std::string name, std::vector<Value> values);
  // Removes the first column of that name; false when there is none.
  bool drop_column(std::string_view name);
  // Appends a row (cells in column order); the label defaults to the row count.
  void append_row(std::vector<Value> cells, std::optional<Value> label = std::nullopt);

  // ---- column kinds (all over the non-missing cells; a column of only
  // missing cells is none of these)
  bool is_numeric_column(std::string_view name) const;   // int or real (not bool)
  bool is_datetime_column(std::string_view name) const;  // date or date-time
  bool is_text_column(std::string_view name) const;      // text
  bool is_bool_column(std::string_view name) const;
  std::vector<std::string> numeric_column_names() const;
  std::vector<std::string> non_numeric_column_names() const;

  // Distinct non-missing values in order of first appearance, and their count.
  std::vector<Value> unique(std::string_view column) const;
  std::size_t nunique(std::string_view column) const { return unique(column).size(); }

  // ---- row and column operations (each returns a new frame)
  [[nodiscard]] Frame select(const std::vector<std::string>& columns) const;
  [[nodiscard]] Frame filter(const std::vector<bool>& mask) const;
  [[nodiscard]] Frame filter(const std::function<bool(const RowRef&)>& keep) const;
  [[nodiscard]] Frame take(const std::vector<std::size_t>& positions) const;
  [[nodiscard]] Frame head(std::size_t n = 5) const;
  [[nodiscard]] Frame tail(std::size_t n = 5) const;
  // Stable; missing cells last in both directions.
  [[nodiscard]] Frame sort(const std::vector<SortKey>& keys) const;
  [[nodiscard]] Frame sort_index(bool ascending = true) const;
  [[nodiscard]] Frame rename(const std::map<std::string, std::string>& names) const&;
  [[nodiscard]] Frame rename(const std::map<std::string, std::string>& names) &&;  // renames in place
  [[nodiscard]] Frame drop_duplicates(const DropDuplicatesOptions& options = {}) const;
  // Keeps the first of columns sharing a name.
  [[nodiscard]] Frame drop_duplicate_columns() const;
  // Missing cells of the given columns (all when empty) become `value`.
  [[nodiscard]] Frame fill_missing(const Value& value, const std::vector<std::string>& columns = {}) const;
  // Rows with a missing cell in the given columns (all when empty) go.
  [[nodiscard]] Frame drop_missing(const std::vector<std::string>& columns = {}) const;
  // Reals of the given columns (all when empty) rounded as the data-frame
  // library rounds: scaled by 10^decimals, rounded half to even, scaled back
  // (0.125 gives 0.12, and 2.675 gives 2.68 since 2.675 * 100 is 267.5 in
  // binary, where Python's round() says 2.67); integers change only for a
  // negative `decimals` (1250 -> 1200); other cells stay.
  [[nodiscard]] Frame round(int decimals, const std::vector<std::string>& columns = {}) const;

  // Key columns first, then one column per aggregation; labels 0..n-1.
  [[nodiscard]] Frame group_by(const std::vector<std::string>& keys, const std::vector<Aggregation>& aggregations,
                 const GroupByOptions& options = {}) const;
  [[nodiscard]] Frame pivot(const PivotOptions& options) const;
  [[nodiscard]] Frame merge(const Frame& right, const MergeOptions& options) const;

  // ---- exports
  // [{"col": cell, ...}, ...] in row order; dates and date-times as their text.
  nlohmann::ordered_json to_records() const;
  // A plain <table class="dataframe ..."> with escaped cells.
  std::string to_html(const HtmlOptions& options = {}) const;
  // A pipe table: text columns left-aligned, numeric columns right-aligned.
  std::string to_markdown(const MarkdownOptions& options = {}) const;
  // Comma-separated values without the row labels: a header line of the
  // column names, then one line per row, every line ending in "\n". A cell
  // is quoted only when it holds a comma, a double quote or a line break
  // (quotes doubled inside); missing cells are empty; reals as Python
  // writes them ("1.0", "1e+16"), truth values as True/False, dates as
  // YYYY-MM-DD. Prompts and agents read this text, so it keeps the form
  // those readers were written against.
  std::string to_csv() const;
  // The same with the row labels as the first column, headed by the index's
  // name ("index" when unnamed): the text of reset_index().to_csv(), written
  // without the copy.
  std::string to_csv_with_row_labels() const;

  // Same labels, names and cells (cells compared by kind and value; NaN equals NaN).
  friend bool operator==(const Frame& a, const Frame& b);

 private:
  std::size_t require_column(std::string_view name) const;
  void add_column(std::string name, std::vector<Value> values, std::vector<Value> levels = {});
  [[nodiscard]] Frame with_rows(const std::vector<std::size_t>& positions) const;

  SharedList<std::string> names_;
  std::vector<std::vector<Value>> columns_;
  SharedList<std::vector<Value>> levels_;
  std::vector<Value> index_;
  std::string index_name_;
};

}  // namespace zembrota
