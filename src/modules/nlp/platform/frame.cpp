// Frame construction, access, column kinds and the row operations (select,
// filter, sort, head, rename, de-duplication, missing cells).
#include "modules/nlp/platform/frame.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include <fmt/format.h>

#include "modules/nlp/platform/frame_detail.h"

namespace zembrota {

// ---------------------------------------------------------------- RowRef

const Value& RowRef::operator[](std::string_view column) const { return frame_->at(position_, column); }
const Value& RowRef::at(std::size_t column_position) const { return frame_->column_at(column_position).at(position_); }
const Value& RowRef::label() const { return frame_->index().at(position_); }

// ---------------------------------------------------------------- construction

namespace {

// Integer labels 0 to n-1, the index of a frame that was given none.
std::vector<Value> default_labels(std::size_t n) {
  std::vector<Value> labels;
  labels.reserve(n);
  for (std::size_t i = 0; i < n; ++i) labels.emplace_back(static_cast<long long>(i));
  return labels;
}

}  // namespace

Frame Frame::from_columns(std::vector<std::pair<std::string, std::vector<Value>>> columns) {
  Frame f;
  std::size_t n = columns.empty() ? 0 : columns.front().second.size();
  for (auto& [name, values] : columns) {
    // The first column sets the row count. The check has to happen here because add_column appends
    // without comparing lengths.
    if (values.size() != n)
      throw std::invalid_argument(fmt::format("column '{}' has {} values, expected {}", name, values.size(), n));
    f.add_column(std::move(name), std::move(values));
  }
  f.index_ = default_labels(n);
  return f;
}

Frame Frame::from_rows(std::vector<std::string> names, const std::vector<std::vector<Value>>& rows) {
  Frame f;
  std::vector<std::vector<Value>> columns(names.size());
  for (auto& c : columns) c.reserve(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Tested before the cells are copied, since the inner loop reads names.size() cells of the row
    // without a bounds check. Cell c of row r ends up as entry r of column c.
    if (rows[r].size() != names.size())
      throw std::invalid_argument(fmt::format("row {} has {} cells, expected {}", r, rows[r].size(), names.size()));
    for (std::size_t c = 0; c < names.size(); ++c) columns[c].push_back(rows[r][c]);
  }
  for (std::size_t c = 0; c < names.size(); ++c) f.add_column(std::move(names[c]), std::move(columns[c]));
  f.index_ = default_labels(rows.size());
  return f;
}

// Stacks the frames in two passes: the first collects column names in order of first appearance,
// with the levels of the frame that brought them, and the second appends cells. Columns {a, b}
// with two rows and {b, c} with one give a, b, c with three rows; a is filled with a default Value
// in the last row and c in the first two. A name repeated within one frame contributes its first
// column.
Frame Frame::concat(const std::vector<Frame>& frames, const ConcatOptions& options) {
  Frame out;
  for (const Frame& f : frames)
    for (std::size_t c = 0; c < f.cols(); ++c)
      if (!out.has_column(f.names_[c])) out.add_column(f.names_[c], {}, f.levels_[c]);
  for (const Frame& f : frames) {
    for (std::size_t c = 0; c < out.cols(); ++c) {
      auto& target = out.columns_[c];
      if (auto src = f.column_position(out.names_[c]))
        target.insert(target.end(), f.columns_[*src].begin(), f.columns_[*src].end());
      else
        target.resize(target.size() + f.rows());
    }
    // Labels are carried over as they are, so two frames with default labels 0, 1 and 0 give 0, 1,
    // 0 unless ignore_index renumbers them below.
    out.index_.insert(out.index_.end(), f.index_.begin(), f.index_.end());
  }
  if (options.ignore_index) out.index_ = default_labels(out.index_.size());
  else if (!frames.empty()) out.index_name_ = frames.front().index_name_;
  return out;
}

// ---------------------------------------------------------------- labels

std::optional<std::size_t> Frame::column_position(std::string_view name) const {
  // Names need not be unique, as add_column and insert_column accept repeats; the first match wins
  // for every lookup that goes through here.
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return i;
  return std::nullopt;
}

std::size_t Frame::require_column(std::string_view name) const {
  if (auto pos = column_position(name)) return *pos;
  throw std::out_of_range(fmt::format("no column named '{}'", name));
}

void Frame::set_index(std::vector<Value> labels, std::string name) {
  // The label count must match the rows, except for a frame with neither columns nor rows, which
  // accepts any number of labels.
  if (labels.size() != rows() && !(cols() == 0 && rows() == 0))
    throw std::invalid_argument(fmt::format("{} labels given for {} rows", labels.size(), rows()));
  index_ = std::move(labels);
  index_name_ = std::move(name);
}

// Moves a column into the index of a copy. Labels and name are read from this frame, so erasing
// from the copy cannot disturb them. Name, cells and levels go at the same position, since the
// three lists are matched by position.
Frame Frame::set_index(std::string_view column) const {
  std::size_t pos = require_column(column);
  Frame out = *this;
  out.index_ = columns_[pos];
  out.index_name_ = names_[pos];
  auto& names = out.names_.edit();
  names.erase(names.begin() + static_cast<std::ptrdiff_t>(pos));
  out.columns_.erase(out.columns_.begin() + static_cast<std::ptrdiff_t>(pos));
  auto& levels = out.levels_.edit();
  levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(pos));
  return out;
}

Frame Frame::reset_index(bool drop) const {
  Frame out = *this;
  // The old labels become the first column before the index is renumbered. An existing column
  // called "index" is not replaced: both stay, and lookups by name then find the new one in front.
  if (!drop) out.insert_column(0, index_name_.empty() ? "index" : index_name_, index_);
  out.index_ = default_labels(rows());
  out.index_name_.clear();
  return out;
}

// Linear search; where labels repeat, the first row carrying the label is returned.
std::optional<std::size_t> Frame::position_of_label(const Value& label) const {
  for (std::size_t i = 0; i < index_.size(); ++i)
    if (detail::same_cell(index_[i], label)) return i;
  return std::nullopt;
}

// ---------------------------------------------------------------- cells and columns

const std::vector<Value>& Frame::column(std::string_view name) const { return columns_[require_column(name)]; }
// Gives write access to the cells themselves. Callers must keep the number of cells, because other
// methods read all columns up to the row count without checking.
std::vector<Value>& Frame::column(std::string_view name) { return columns_[require_column(name)]; }

// An unknown column and a row past the end both throw std::out_of_range, the first from
// require_column and the second from the vector.
const Value& Frame::at(std::size_t row, std::string_view column) const {
  return columns_[require_column(column)].at(row);
}

// Extends the three parallel lists together. Neither the length nor a repeated name is checked and
// the index is left alone, so callers see to those themselves.
void Frame::add_column(std::string name, std::vector<Value> values, std::vector<Value> levels) {
  names_.edit().push_back(std::move(name));
  columns_.push_back(std::move(values));
  levels_.edit().push_back(std::move(levels));
}

void Frame::set_column(std::string name, std::vector<Value> values) {
  // A frame with no columns and no rows takes its row count and default labels from the first
  // column set.
  if (cols() == 0 && rows() == 0) {
    index_ = default_labels(values.size());
  } else if (values.size() != rows()) {
    throw std::invalid_argument(
        fmt::format("column '{}' has {} values, the frame has {} rows", name, values.size(), rows()));
  }
  if (auto pos = column_position(name)) {
    columns_[*pos] = std::move(values);
    // The old levels belonged to the replaced cells and must not outlive them.
    if (!levels_[*pos].empty()) levels_.edit()[*pos].clear();
  } else {
    add_column(std::move(name), std::move(values));
  }
}

void Frame::insert_column(std::size_t position, std::string name, std::vector<Value> values) {
  if (cols() == 0 && rows() == 0) index_ = default_labels(values.size());
  else if (values.size() != rows())
    throw std::invalid_argument(
        fmt::format("column '{}' has {} values, the frame has {} rows", name, values.size(), rows()));
  // A position past the end appends: 9 in a frame of three columns becomes 3. Without this the
  // insert iterators would lie outside the lists.
  position = std::min(position, cols());
  auto at = static_cast<std::ptrdiff_t>(position);
  auto& names = names_.edit();
  names.insert(names.begin() + at, std::move(name));
  columns_.insert(columns_.begin() + at, std::move(values));
  auto& levels = levels_.edit();
  levels.insert(levels.begin() + at, std::vector<Value>{});
}

// An unknown name returns false and changes nothing. The index is untouched, so the labels remain
// even when the last column goes.
bool Frame::drop_column(std::string_view name) {
  auto pos = column_position(name);
  if (!pos) return false;
  auto at = static_cast<std::ptrdiff_t>(*pos);
  auto& names = names_.edit();
  names.erase(names.begin() + at);
  columns_.erase(columns_.begin() + at);
  auto& levels = levels_.edit();
  levels.erase(levels.begin() + at);
  return true;
}

void Frame::append_row(std::vector<Value> cells, std::optional<Value> label) {
  // Tested before the first push, so a row of the wrong width leaves the columns at equal length.
  if (cells.size() != cols())
    throw std::invalid_argument(fmt::format("row has {} cells, the frame has {} columns", cells.size(), cols()));
  for (std::size_t c = 0; c < cols(); ++c) columns_[c].push_back(std::move(cells[c]));
  // Without a label the row gets its own position: the fourth row is labelled 3, whether or not
  // another row already has that label.
  index_.push_back(label ? std::move(*label) : Value(static_cast<long long>(index_.size())));
}

// ---------------------------------------------------------------- column kinds

namespace {

// Missing cells are skipped, but at least one present cell must pass. So [1, missing, 2.5] is
// numeric, while an empty or wholly missing column has no kind at all and fails every test built
// on this.
template <typename Pred>
bool all_present_cells(const std::vector<Value>& values, Pred pred) {
  bool any = false;
  for (const Value& v : values) {
    if (is_missing(v)) continue;
    if (!pred(v)) return false;
    any = true;
  }
  return any;
}

bool numeric_cell(const Value& v) { return v.is_int() || v.is_real(); }

}  // namespace

bool Frame::is_numeric_column(std::string_view name) const {
  return all_present_cells(column(name), numeric_cell);
}
bool Frame::is_datetime_column(std::string_view name) const {
  return all_present_cells(column(name), [](const Value& v) { return v.is_date() || v.is_datetime(); });
}
bool Frame::is_text_column(std::string_view name) const {
  return all_present_cells(column(name), [](const Value& v) { return v.is_text(); });
}
bool Frame::is_bool_column(std::string_view name) const {
  return all_present_cells(column(name), [](const Value& v) { return v.is_bool(); });
}

std::vector<std::string> Frame::numeric_column_names() const {
  std::vector<std::string> out;
  // Goes by position and not by name, so that columns sharing a name are judged by their own
  // cells.
  for (std::size_t c = 0; c < cols(); ++c)
    if (all_present_cells(columns_[c], numeric_cell)) out.push_back(names_[c]);
  return out;
}

// The exact complement of numeric_column_names, so empty and wholly missing columns are listed
// here.
std::vector<std::string> Frame::non_numeric_column_names() const {
  std::vector<std::string> out;
  for (std::size_t c = 0; c < cols(); ++c)
    if (!all_present_cells(columns_[c], numeric_cell)) out.push_back(names_[c]);
  return out;
}

std::vector<Value> Frame::unique(std::string_view column_name) const {
  std::vector<Value> out;
  detail::CellSet seen;
  // insert reports whether the value is new, which keeps values in order of first appearance.
  // Missing cells are left out.
  for (const Value& v : column(column_name))
    if (!is_missing(v) && seen.insert(v)) out.push_back(v);
  return out;
}

// ---------------------------------------------------------------- row operations

Frame Frame::with_rows(const std::vector<std::size_t>& positions) const {
  Frame out;
  out.names_ = names_;
  out.levels_ = levels_;
  out.index_name_ = index_name_;
  out.columns_.resize(cols());
  for (std::size_t c = 0; c < cols(); ++c) {
    auto& dst = out.columns_[c];
    dst.reserve(positions.size());
    // Positions are used unchecked, so callers must pass rows that exist; they may repeat or come
    // in any order. Labels follow their rows: positions 2 and 0 of a default index give labels 2
    // and 0.
    for (std::size_t r : positions) dst.push_back(columns_[c][r]);
  }
  out.index_.reserve(positions.size());
  for (std::size_t r : positions) out.index_.push_back(index_[r]);
  return out;
}

Frame Frame::select(const std::vector<std::string>& columns) const {
  Frame out;
  out.index_ = index_;
  out.index_name_ = index_name_;
  // Columns come out in the order asked for, and a name listed twice appears twice. An empty list
  // leaves a frame with labels and no columns.
  for (const auto& name : columns) {
    std::size_t pos = require_column(name);
    out.add_column(names_[pos], columns_[pos], levels_[pos]);
  }
  return out;
}

Frame Frame::filter(const std::vector<bool>& mask) const {
  if (mask.size() != rows())
    throw std::invalid_argument(fmt::format("mask has {} entries, the frame has {} rows", mask.size(), rows()));
  std::vector<std::size_t> keep;
  for (std::size_t r = 0; r < mask.size(); ++r)
    if (mask[r]) keep.push_back(r);
  return with_rows(keep);
}

Frame Frame::filter(const std::function<bool(const RowRef&)>& keep_row) const {
  std::vector<std::size_t> keep;
  for (std::size_t r = 0; r < rows(); ++r)
    if (keep_row(row(r))) keep.push_back(r);
  return with_rows(keep);
}

Frame Frame::take(const std::vector<std::size_t>& positions) const {
  // Checks all positions before any row is copied, because with_rows does not.
  for (std::size_t r : positions)
    if (r >= rows()) throw std::out_of_range(fmt::format("row {} of {}", r, rows()));
  return with_rows(positions);
}

Frame Frame::head(std::size_t n) const {
  std::vector<std::size_t> keep(std::min(n, rows()));
  std::iota(keep.begin(), keep.end(), std::size_t{0});
  return with_rows(keep);
}

Frame Frame::tail(std::size_t n) const {
  std::size_t count = std::min(n, rows());
  std::vector<std::size_t> keep(count);
  // For 5 rows and n = 2 the count is 2 and the positions start at 3, giving rows 3 and 4. A
  // larger n is cut to the row count first, so the subtraction cannot wrap.
  std::iota(keep.begin(), keep.end(), rows() - count);
  return with_rows(keep);
}

Frame Frame::sort(const std::vector<SortKey>& keys) const {
  std::vector<const std::vector<Value>*> key_columns;
  // Columns are resolved once, before sorting, so an unknown name throws early and comparisons
  // need no name lookup.
  for (const auto& k : keys) key_columns.push_back(&columns_[require_column(k.column)]);
  std::vector<std::size_t> order(rows());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Later keys decide only where earlier ones tie, and rows equal on all keys keep their order
  // because the sort is stable. Returning false for them is required: the comparison must be
  // strict.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      int c = detail::compare_missing_last((*key_columns[k])[a], (*key_columns[k])[b], keys[k].ascending);
      if (c != 0) return c < 0;
    }
    return false;
  });
  return with_rows(order);
}

Frame Frame::sort_index(bool ascending) const {
  std::vector<std::size_t> order(rows());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return detail::compare_missing_last(index_[a], index_[b], ascending) < 0;
  });
  return with_rows(order);
}

Frame Frame::rename(const std::map<std::string, std::string>& names) const& { return Frame(*this).rename(names); }

// Each name is looked up once, by its old value, so {a: b, b: a} swaps two columns instead of
// chaining. Names the map does not mention stay.
Frame Frame::rename(const std::map<std::string, std::string>& names) && {
  for (auto& name : names_.edit())
    if (auto it = names.find(name); it != names.end()) name = it->second;
  return std::move(*this);
}

// Needs two passes: the first counts how often each key occurs, the second how often it has
// occurred so far. For keys x, y, x, keeping the first gives rows 0 and 1. Keeping the last gives
// rows 1 and 2, as row 2 has one x before it and 1 + 1 equals the total of 2. The remaining choice
// keeps row 1, the one key without a repeat.
Frame Frame::drop_duplicates(const DropDuplicatesOptions& options) const {
  std::vector<std::size_t> key_positions;
  if (options.subset.empty()) {
    key_positions.resize(cols());
    std::iota(key_positions.begin(), key_positions.end(), std::size_t{0});
  } else {
    for (const auto& name : options.subset) key_positions.push_back(require_column(name));
  }
  auto row_key = [&](std::size_t r) {
    std::vector<Value> key;
    key.reserve(key_positions.size());
    for (std::size_t c : key_positions) key.push_back(columns_[c][r]);
    return key;
  };
  detail::RowKeyCounter counter;
  for (std::size_t r = 0; r < rows(); ++r) counter.add(row_key(r));
  std::vector<std::size_t> keep;
  detail::RowKeyCounter seen;
  for (std::size_t r = 0; r < rows(); ++r) {
    auto key = row_key(r);
    std::size_t total = counter.count(key);
    std::size_t before = seen.add(key) - 1;
    bool kept = options.keep == Keep::First  ? before == 0
                : options.keep == Keep::Last ? before + 1 == total
                                             : total == 1;
    if (kept) keep.push_back(r);
  }
  return with_rows(keep);
}

// Compares names, not contents: the first column of a name stays and later ones go, even if their
// cells differ.
Frame Frame::drop_duplicate_columns() const {
  Frame out;
  out.index_ = index_;
  out.index_name_ = index_name_;
  for (std::size_t c = 0; c < cols(); ++c)
    if (!out.has_column(names_[c])) out.add_column(names_[c], columns_[c], levels_[c]);
  return out;
}

namespace {

// An empty list of names stands for all columns, which gives the methods below their default.
std::vector<std::size_t> positions_or_all(const Frame& f, const std::vector<std::string>& names) {
  std::vector<std::size_t> out;
  if (names.empty()) {
    out.resize(f.cols());
    std::iota(out.begin(), out.end(), std::size_t{0});
    return out;
  }
  for (const auto& n : names) {
    auto pos = f.column_position(n);
    if (!pos) throw std::out_of_range(fmt::format("no column named '{}'", n));
    out.push_back(*pos);
  }
  return out;
}

}  // namespace

Frame Frame::fill_missing(const Value& value, const std::vector<std::string>& columns) const {
  Frame out = *this;
  for (std::size_t c : positions_or_all(*this, columns))
    for (Value& v : out.columns_[c])
      if (is_missing(v)) v = value;
  return out;
}

Frame Frame::drop_missing(const std::vector<std::string>& columns) const {
  auto checked = positions_or_all(*this, columns);
  std::vector<std::size_t> keep;
  for (std::size_t r = 0; r < rows(); ++r) {
    // One missing cell among the checked columns drops the row. With no columns to check, all rows
    // stay.
    bool complete = std::none_of(checked.begin(), checked.end(),
                                 [&](std::size_t c) { return is_missing(columns_[c][r]); });
    if (complete) keep.push_back(r);
  }
  return with_rows(keep);
}

namespace {

// nearbyint follows the current rounding mode, by default ties to even, so 2.5 gives 2. Negative
// decimals divide by a whole power of ten, since fractions such as 0.01 have no exact binary form:
// 1234 at -2 becomes 12.34, then 12, then 1200.
double round_scaled(double x, int decimals) {
  if (decimals >= 0) {
    double f = std::pow(10.0, decimals);
    return std::nearbyint(x * f) / f;
  }
  double f = std::pow(10.0, -decimals);
  return std::nearbyint(x / f) * f;
}

// Integer to a multiple of 10^-decimals, ties to the even multiple.
std::int64_t round_int(std::int64_t x, int decimals) {
  if (decimals >= 0) return x;
  // 10^18 is the largest power of ten that fits 64 bits, so the loop below cannot overflow unit.
  if (decimals < -18) return 0;
  std::int64_t unit = 1;
  for (int k = 0; k < -decimals; ++k) unit *= 10;
  std::int64_t q = x / unit, r = x % unit;
  std::int64_t twice = 2 * (r < 0 ? -r : r);
  // Division truncates toward zero, so q moves away from zero when the rest is over half, or
  // exactly half with q odd. At -2, 250 has q 2 and stays 200, 350 goes to 400 and -350 to -400.
  if (twice > unit || (twice == unit && q % 2 != 0)) q += x < 0 ? -1 : 1;
  return q * unit;
}

}  // namespace

Frame Frame::round(int decimals, const std::vector<std::string>& columns) const {
  Frame out = *this;
  for (std::size_t c : positions_or_all(*this, columns)) {
    for (Value& v : out.columns_[c]) {
      // Reals stay reals and integers stay integers; NaN, infinities and other kinds of cell pass
      // through unchanged.
      if (v.is_real() && std::isfinite(v.as_real())) v = Value(round_scaled(v.as_real(), decimals));
      else if (v.is_int()) v = Value(static_cast<long long>(round_int(v.as_int(), decimals)));
    }
  }
  return out;
}

bool operator==(const Frame& a, const Frame& b) {
  auto same_list = [](const std::vector<Value>& x, const std::vector<Value>& y) {
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), detail::same_cell);
  };
  // Equal name lists also mean equal column counts, which the loop below relies on when it indexes
  // b by a's positions. Cells, labels and levels are compared with same_cell rather than
  // operator==.
  if (a.names_ != b.names_ || a.index_name_ != b.index_name_ || !same_list(a.index_, b.index_)) return false;
  for (std::size_t c = 0; c < a.cols(); ++c)
    if (!same_list(a.columns_[c], b.columns_[c]) || !same_list(a.levels_[c], b.levels_[c])) return false;
  return true;
}

}  // namespace zembrota
