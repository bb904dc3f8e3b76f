// Frame group-by aggregates, pivots and merges. Grouping keys compare with
// Python's == (1, 1.0 and True are one key) and every missing key equals
// every other, as in the data-frame library these tables came from.
#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include <fmt/format.h>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/frame_detail.h"

namespace zembrota {

namespace {

using Rows = std::vector<std::size_t>;

// ---------------------------------------------------------------- aggregates

Value sum_of(const std::vector<Value>& column, const Rows& rows, std::string_view name) {
  // Integers and reals are summed side by side because a real cell may turn up after several
  // integers. Cells 1, True and 2.5 leave int_sum at 2 and real_sum at 4.5, and the single real
  // makes 4.5 the result.
  bool any_real = false, any_text = false, any_number = false;
  std::int64_t int_sum = 0;
  double real_sum = 0.0;
  std::string text;
  for (std::size_t r : rows) {
    const Value& v = column[r];
    if (is_missing(v)) continue;
    if (v.is_text()) {
      any_text = true;
      // Text cells join in row order with no separator, so "a" and "b" give "ab".
      text += v.as_text();
    } else if (v.is_number()) {
      any_number = true;
      if (v.is_real()) any_real = true;
      else int_sum += v.is_bool() ? std::int64_t{v.as_bool()} : v.as_int();
      // Takes integers and bools too, so that it is the complete total if any_real ends up set.
      real_sum += v.number();
    } else {
      throw std::invalid_argument(fmt::format("cannot sum the date cells of column '{}'", name));
    }
  }
  // Tested after the loop so that a mix is refused whichever kind came first; a date cell throws
  // as soon as it is met.
  if (any_text && any_number) throw std::invalid_argument(fmt::format("cannot sum text and numbers in column '{}'", name));
  if (any_text) return Value(std::move(text));
  if (any_real) return Value(real_sum);
  // Also the result when no cell was present: the sum is then the integer 0, not a missing value,
  // unlike the mean, minimum and maximum.
  return Value(static_cast<long long>(int_sum));
}

Value mean_of(const std::vector<Value>& column, const Rows& rows, std::string_view name) {
  // Missing cells enter neither the total nor the divisor: 2, missing and 4 give 6 / 2 = 3. The
  // result is real even for a column of integers.
  double total = 0.0;
  std::size_t n = 0;
  for (std::size_t r : rows) {
    const Value& v = column[r];
    if (is_missing(v)) continue;
    if (!v.is_number()) throw std::invalid_argument(fmt::format("cannot average the non-numeric column '{}'", name));
    total += v.number();
    ++n;
  }
  // With no present cell there is nothing to divide by, and the result is a null Value.
  return n == 0 ? Value() : Value(total / static_cast<double>(n));
}

Value extreme_of(const std::vector<Value>& column, const Rows& rows, bool want_max) {
  // Points into the column, so a cell is copied just once, on return. It stays null when all cells
  // are missing, which yields a null Value.
  const Value* best = nullptr;
  for (std::size_t r : rows) {
    const Value& v = column[r];
    if (is_missing(v)) continue;
    // Both comparisons are strict, so among equal cells the first one in row order is kept, with
    // its own type.
    if (!best || (want_max ? *best < v : v < *best)) best = &v;
  }
  return best ? *best : Value();
}

Value aggregate(Aggregate func, const std::vector<Value>& column, const Rows& rows, std::string_view name) {
  switch (func) {
    case Aggregate::Sum: return sum_of(column, rows, name);
    case Aggregate::Mean: return mean_of(column, rows, name);
    case Aggregate::Min: return extreme_of(column, rows, false);
    case Aggregate::Max: return extreme_of(column, rows, true);
    case Aggregate::Count:
      // Counts present cells, so a group whose cells are all missing gives 0 rather than a missing
      // value.
      return Value(static_cast<long long>(
          std::count_if(rows.begin(), rows.end(), [&](std::size_t r) { return !is_missing(column[r]); })));
    case Aggregate::NUnique: {
      // insert reports whether the cell was new to the set, so n rises once per distinct present
      // cell.
      detail::CellSet seen;
      long long n = 0;
      for (std::size_t r : rows)
        if (!is_missing(column[r]) && seen.insert(column[r])) ++n;
      return Value(n);
    }
    case Aggregate::First:
      for (std::size_t r : rows)
        if (!is_missing(column[r])) return column[r];
      return Value();
  }
  return Value();
}

// ---------------------------------------------------------------- grouping

struct Group {
  // One cell per key column, in the order of the key columns, taken from the first row of the
  // group. Rows with equal keys of another type, such as 1 and 1.0, show up under that first form.
  std::vector<Value> key;
  Rows rows;
};

std::vector<std::size_t> positions_of(const Frame& f, const std::vector<std::string>& names) {
  // Positions come back in the order of the names, so callers can pair the two lists by subscript.
  // An unknown name throws instead of being skipped.
  std::vector<std::size_t> out;
  for (const auto& n : names) {
    auto pos = f.column_position(n);
    if (!pos) throw std::out_of_range(fmt::format("no column named '{}'", n));
    out.push_back(*pos);
  }
  return out;
}

std::vector<Value> key_of(const Frame& f, const std::vector<std::size_t>& key_columns, std::size_t row) {
  std::vector<Value> key;
  key.reserve(key_columns.size());
  for (std::size_t c : key_columns) key.push_back(f.column_at(c)[row]);
  return key;
}

bool key_less(const std::vector<Value>& a, const std::vector<Value>& b) {
  // Compares key part by key part, and the first difference decides. Both keys must have the same
  // length, since only the length of a is checked. Equal keys return false, as the sort requires
  // of its ordering.
  for (std::size_t i = 0; i < a.size(); ++i) {
    int c = detail::compare_missing_last(a[i], b[i], true);
    if (c != 0) return c < 0;
  }
  return false;
}

// Groups in order of first appearance, or sorted by key.
// Groups of the rows `subset` (all rows when null).
std::vector<Group> group_rows(const Frame& f, const std::vector<std::size_t>& key_columns, bool sort, bool dropna,
                              const Rows* subset = nullptr) {
  std::vector<Group> groups;
  // Maps a key to its position in groups, not to a pointer, because groups may reallocate while it
  // grows.
  std::unordered_map<std::vector<Value>, std::size_t, detail::KeyHash, detail::KeyEq> slot;
  const std::size_t count = subset ? subset->size() : f.rows();
  for (std::size_t k = 0; k < count; ++k) {
    // k counts through the subset, while r is the row number in the frame. Groups store r, so
    // their rows can index the columns directly, with or without a subset.
    const std::size_t r = subset ? (*subset)[k] : k;
    auto key = key_of(f, key_columns, r);
    // One missing part is enough to leave the row out of all groups.
    if (dropna && std::any_of(key.begin(), key.end(), is_missing)) continue;
    // The key is passed as an lvalue so that the map copies it; the next line can then move the
    // original into the new group. groups.size() is read before that push and so is the new
    // group's position.
    auto [it, fresh] = slot.try_emplace(key, groups.size());
    if (fresh) groups.push_back({std::move(key), {}});
    groups[it->second].rows.push_back(r);
  }
  // Sorting moves the groups and makes the positions in slot stale, so it has to come after the
  // last lookup. Keys b, a, b first give b:{0,2}, a:{1}, and sorted a:{1}, b:{0,2}; the row lists
  // themselves keep their order.
  if (sort)
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return key_less(a.key, b.key); });
  return groups;
}

std::vector<Value> distinct_sorted(const std::vector<Value>& values) {
  // The set removes duplicates before the sort, so of several equal cells the first one met
  // represents them all.
  std::vector<Value> out;
  detail::CellSet seen;
  for (const Value& v : values)
    if (!is_missing(v) && seen.insert(v)) out.push_back(v);
  std::stable_sort(out.begin(), out.end(), [](const Value& a, const Value& b) { return a < b; });
  return out;
}

}  // namespace

Frame Frame::group_by(const std::vector<std::string>& keys, const std::vector<Aggregation>& aggregations,
                      const GroupByOptions& options) const {
  // All names are resolved before any grouping, so an unknown column throws before work is done.
  auto key_columns = positions_of(*this, keys);
  std::vector<std::size_t> agg_columns;
  for (const auto& a : aggregations) agg_columns.push_back(require_column(a.column));
  auto groups = group_rows(*this, key_columns, options.sort, options.dropna);

  // Key columns come first, then one column per aggregation. Each is filled by walking groups in
  // the same order, which is what keeps row i of every column about the same group.
  Frame out;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    std::vector<Value> values;
    values.reserve(groups.size());
    for (const auto& g : groups) values.push_back(g.key[k]);
    out.add_column(names_[key_columns[k]], std::move(values));
  }
  for (std::size_t a = 0; a < aggregations.size(); ++a) {
    std::vector<Value> values;
    values.reserve(groups.size());
    for (const auto& g : groups)
      values.push_back(aggregate(aggregations[a].func, columns_[agg_columns[a]], g.rows, aggregations[a].column));
    // Without a name of its own, the result takes the name of the column it was computed from.
    out.add_column(aggregations[a].as.empty() ? aggregations[a].column : aggregations[a].as, std::move(values));
  }
  out.index_ = std::vector<Value>();
  for (std::size_t i = 0; i < groups.size(); ++i) out.index_.emplace_back(static_cast<long long>(i));
  return out;
}

Frame Frame::pivot(const PivotOptions& options) const {
  if (options.index.empty()) throw std::invalid_argument("pivot needs at least one index column");
  if (options.columns.size() > 1) throw std::invalid_argument("pivot takes at most one column key");
  auto index_columns = positions_of(*this, options.index);
  auto column_keys = positions_of(*this, options.columns);

  // Measures: the named ones, or every numeric column that is no key; in
  // name order, as the pivot sorts its column labels.
  std::vector<std::string> measures = options.values;
  // Naming no values selects the numeric columns here. The check below for a name used as both key
  // and value can therefore fail only for names the caller gave.
  if (measures.empty()) {
    for (const auto& name : numeric_column_names()) {
      bool is_key = std::find(options.index.begin(), options.index.end(), name) != options.index.end() ||
                    std::find(options.columns.begin(), options.columns.end(), name) != options.columns.end();
      if (!is_key) measures.push_back(name);
    }
  }
  // Must come before the positions are looked up, since measures[m] and measure_columns[m] are
  // used as a pair from here on.
  std::stable_sort(measures.begin(), measures.end());
  for (const auto& m : measures)
    if (std::find(options.index.begin(), options.index.end(), m) != options.index.end() ||
        std::find(options.columns.begin(), options.columns.end(), m) != options.columns.end())
      throw std::invalid_argument(fmt::format("column '{}' cannot be both a key and a value of a pivot", m));
  auto measure_columns = positions_of(*this, measures);

  // Rows that lack a row or column key take no part.
  std::vector<std::size_t> all_keys = index_columns;
  // The column key is included, so a row lacking just that key is left out too, and a row group
  // made up of such rows does not appear in the result.
  all_keys.insert(all_keys.end(), column_keys.begin(), column_keys.end());
  std::vector<std::size_t> usable;
  for (std::size_t r = 0; r < rows(); ++r) {
    auto key = key_of(*this, all_keys, r);
    if (std::none_of(key.begin(), key.end(), is_missing)) usable.push_back(r);
  }
  if (options.margins && !column_keys.empty()) throw std::invalid_argument("pivot margins need a pivot without column key");
  // Groups and aggregates read the usable rows in place: no copy of the table.
  const Frame& source = *this;
  // The groups come sorted by key. usable already excludes missing keys, so dropna has nothing
  // further to remove here.
  auto row_groups = group_rows(source, index_columns, true, true, &usable);
  if (options.dropna) {
    // A group whose measures are all missing gives no row.
    std::erase_if(row_groups, [&](const Group& g) {
      // One present cell in any measure keeps the group. The erasing has to be finished before
      // cell_rows is built, because that list is addressed by a group's position.
      for (std::size_t m : measure_columns)
        for (std::size_t r : g.rows)
          if (!is_missing(source.columns_[m][r])) return false;
      return true;
    });
  }
  // The totals row aggregates the rows that have every measure present.
  Rows margin_rows;
  // With measures a and b, a row holding a = 5 and a missing b adds nothing to the total of a,
  // though it does count in its group's cell.
  if (options.margins) {
    for (std::size_t r : usable)
      if (std::none_of(measure_columns.begin(), measure_columns.end(),
                       [&](std::size_t m) { return is_missing(source.columns_[m][r]); }))
        margin_rows.push_back(r);
  }

  Frame out;
  // A single key becomes the row labels of the result. Several keys become ordinary columns, and
  // the rows are numbered from 0 instead.
  if (index_columns.size() == 1) {
    std::vector<Value> labels;
    for (const auto& g : row_groups) labels.push_back(g.key[0]);
    if (options.margins) labels.emplace_back(options.margins_name);
    out.index_ = std::move(labels);
    out.index_name_ = options.index[0];
  } else {
    for (std::size_t k = 0; k < index_columns.size(); ++k) {
      std::vector<Value> values;
      for (const auto& g : row_groups) values.push_back(g.key[k]);
      // The totals row carries its name in the first key column and empty text in the others, so
      // that these columns stay as long as the measure columns.
      if (options.margins) values.emplace_back(k == 0 ? options.margins_name : std::string());
      out.add_column(options.index[k], std::move(values));
    }
    const std::size_t labels = row_groups.size() + (options.margins ? 1 : 0);
    for (std::size_t i = 0; i < labels; ++i) out.index_.emplace_back(static_cast<long long>(i));
  }

  // Builds one output column: a cell per row group, in the order of row_groups, then the total if
  // margins are on. rows_of_group picks the rows behind a cell, which lets the forms with and
  // without a column key share this code.
  auto add_measure = [&](std::string name, std::vector<Value> levels, std::size_t measure, auto&& rows_of_group) {
    std::vector<Value> cells;
    cells.reserve(row_groups.size() + 1);
    bool any_present = false;
    for (const auto& g : row_groups) {
      const Rows& rows_here = rows_of_group(g);
      // A combination without rows stays missing. Passing the empty list to aggregate would turn
      // it into 0 for a sum or a count.
      Value cell = rows_here.empty() ? Value() : aggregate(options.aggfunc, source.columns_[measure], rows_here, names_[measure]);
      // Filling comes before the any_present test, so with a present fill value a column without
      // data is kept even under dropna.
      if (is_missing(cell) && options.fill_value) cell = *options.fill_value;
      any_present = any_present || !is_missing(cell);
      cells.push_back(std::move(cell));
    }
    if (options.dropna && !any_present) return;
    if (options.margins) {
      Value total = aggregate(options.aggfunc, source.columns_[measure], margin_rows, names_[measure]);
      if (is_missing(total) && options.fill_value) total = *options.fill_value;
      cells.push_back(std::move(total));
    }
    out.add_column(std::move(name), std::move(cells), std::move(levels));
  };

  if (column_keys.empty()) {
    for (std::size_t m = 0; m < measures.size(); ++m)
      add_measure(measures[m], {}, measure_columns[m], [](const Group& g) -> const Rows& { return g.rows; });
    return out;
  }
  // Rows of each (row group, column key) cell, found in one pass.
  const auto& z_column = source.columns_[column_keys[0]];
  // Gathered from all usable rows, including those of groups erased above. A key value left
  // without rows still gets a slot, and add_measure decides whether its column stays.
  std::vector<Value> usable_z;
  usable_z.reserve(usable.size());
  for (std::size_t r : usable) usable_z.push_back(z_column[r]);
  auto z_values = distinct_sorted(usable_z);
  std::unordered_map<Value, std::size_t, detail::KeyHash, detail::KeyEq> z_slot;
  for (std::size_t z = 0; z < z_values.size(); ++z) z_slot.emplace(z_values[z], z);
  // One map per row group, from the slot of a column key to its rows. The at() below relies on
  // z_values covering the key of each usable row.
  std::vector<std::map<std::size_t, Rows>> cell_rows(row_groups.size());
  for (std::size_t g = 0; g < row_groups.size(); ++g)
    for (std::size_t r : row_groups[g].rows) cell_rows[g][z_slot.at(z_column[r])].push_back(r);
  // Columns run by measure, then by key value: amount 2023, amount 2024, then qty 2023, qty 2024.
  for (std::size_t m = 0; m < measures.size(); ++m) {
    for (std::size_t z = 0; z < z_values.size(); ++z) {
      // The label is the pair as Python prints a tuple: ('amount', 2024).
      auto label = fmt::format("({}, {})", compat::py_repr_text(measures[m]), compat::py_repr(z_values[z]));
      add_measure(label, {Value(measures[m]), z_values[z]}, measure_columns[m], [&](const Group& g) -> const Rows& {
        // Static because the lambda returns a reference, which must outlive the call.
        static const Rows kNoRows;
        // The group's position is worked out from its address, so add_measure has to pass the
        // elements of row_groups themselves; a copy of a group would give a meaningless subscript.
        const auto& cells = cell_rows[static_cast<std::size_t>(&g - row_groups.data())];
        auto it = cells.find(z);
        return it == cells.end() ? kNoRows : it->second;
      });
    }
  }
  return out;
}

Frame Frame::merge(const Frame& right, const MergeOptions& options) const {
  std::vector<std::string> left_keys = options.left_on, right_keys = options.right_on;
  // A list in on overrides left_on and right_on. With none of the three given, the column names
  // found in both frames become the keys, in the left frame's order. Giving just one side fails
  // the checks below.
  if (!options.on.empty()) {
    left_keys = right_keys = options.on;
  } else if (left_keys.empty() && right_keys.empty()) {
    for (const auto& name : names_)
      if (right.has_column(name)) left_keys.push_back(name);
    right_keys = left_keys;
  }
  if (left_keys.empty()) throw std::invalid_argument("merge needs key columns");
  if (left_keys.size() != right_keys.size())
    throw std::invalid_argument("merge needs as many left keys as right keys");
  auto left_key_cols = positions_of(*this, left_keys);
  auto right_key_cols = positions_of(right, right_keys);

  // Right key columns shared by name with the left are not repeated.
  std::vector<bool> right_skipped(right.cols(), false);
  // Skipping depends on the names paired at the same place. Joining id with id drops the right
  // column, while joining id with customer keeps both.
  for (std::size_t k = 0; k < left_keys.size(); ++k)
    if (left_keys[k] == right_keys[k]) right_skipped[right_key_cols[k]] = true;
  auto is_shared_key = [&](std::string_view name) {
    for (std::size_t k = 0; k < left_keys.size(); ++k)
      if (left_keys[k] == right_keys[k] && left_keys[k] == name) return true;
    return false;
  };
  auto overlaps = [&](std::string_view name, const Frame& other, const std::vector<bool>* skipped) {
    for (std::size_t c = 0; c < other.cols(); ++c)
      if ((!skipped || !(*skipped)[c]) && other.names_[c] == name) return true;
    return false;
  };

  // Right rows by key.
  std::unordered_map<std::vector<Value>, Rows, detail::KeyHash, detail::KeyEq> right_rows;
  // The hash map has no dependable order, so first appearances are recorded here for the outer
  // join to draw on.
  std::vector<std::vector<Value>> right_key_order;
  for (std::size_t r = 0; r < right.rows(); ++r) {
    auto key = key_of(right, right_key_cols, r);
    auto [it, fresh] = right_rows.try_emplace(key);
    if (fresh) right_key_order.push_back(key);
    it->second.push_back(r);
  }

  // Pairs of (left row, right row); npos stands for "no row on that side".
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  // One left row gives a pair for every right row with its key: if row 0 matches right rows 2 and
  // 5, the pairs are (0,2) and (0,5). Without a match, an inner join drops the row and other kinds
  // pair it with none.
  auto emit_left = [&](std::size_t l) {
    auto it = right_rows.find(key_of(*this, left_key_cols, l));
    if (it != right_rows.end()) {
      for (std::size_t r : it->second) pairs.emplace_back(l, r);
    } else if (options.how != JoinKind::Inner) {
      pairs.emplace_back(l, none);
    }
  };
  if (options.how != JoinKind::Outer) {
    for (std::size_t l = 0; l < rows(); ++l) emit_left(l);
  } else {
    // Outer: keys of both sides in ascending order (missing last).
    auto left_groups = group_rows(*this, left_key_cols, false, false);
    // Collects each distinct key once: the left keys, then those found only on the right. Rows
    // with missing keys take part, as the grouping above keeps them.
    std::vector<std::vector<Value>> keys;
    std::unordered_map<std::vector<Value>, std::size_t, detail::KeyHash, detail::KeyEq> left_slot;
    for (std::size_t g = 0; g < left_groups.size(); ++g) {
      left_slot.emplace(left_groups[g].key, g);
      keys.push_back(left_groups[g].key);
    }
    for (const auto& k : right_key_order)
      if (!left_slot.count(k)) keys.push_back(k);
    std::stable_sort(keys.begin(), keys.end(), key_less);
    for (const auto& key : keys) {
      auto l = left_slot.find(key);
      auto r = right_rows.find(key);
      if (l != left_slot.end()) {
        // Every left row of the key meets every right row of it, so 2 left and 3 right rows give 6
        // pairs.
        for (std::size_t lr : left_groups[l->second].rows) {
          if (r == right_rows.end()) pairs.emplace_back(lr, none);
          else
            for (std::size_t rr : r->second) pairs.emplace_back(lr, rr);
        }
      } else {
        // r is valid here without a test, because a key absent from the left can only have come
        // from right_key_order.
        for (std::size_t rr : r->second) pairs.emplace_back(none, rr);
      }
    }
  }

  Frame out;
  for (std::size_t c = 0; c < cols(); ++c) {
    std::string name = names_[c];
    // The suffix is added only if a right column of that name also reaches the result; skipped
    // right key columns do not count as a clash.
    if (!is_shared_key(name) && overlaps(name, right, &right_skipped)) name += options.left_suffix;
    // A shared key column takes the right row's key where the left has no row.
    std::optional<std::size_t> right_twin;
    // Without this, rows found only on the right would show an empty key. Left columns that are
    // not shared keys do get a null there.
    for (std::size_t k = 0; k < left_keys.size(); ++k)
      if (left_key_cols[k] == c && left_keys[k] == right_keys[k]) right_twin = right_key_cols[k];
    std::vector<Value> values;
    values.reserve(pairs.size());
    for (auto [l, r] : pairs)
      values.push_back(l != none ? columns_[c][l] : (right_twin ? right.columns_[*right_twin][r] : Value()));
    out.add_column(std::move(name), std::move(values));
  }
  for (std::size_t c = 0; c < right.cols(); ++c) {
    if (right_skipped[c]) continue;
    std::string name = right.names_[c];
    // Compares with the left frame's original names, not the suffixed ones, so both sides of a
    // clash are renamed by the same test.
    if (overlaps(name, *this, nullptr) && !is_shared_key(name)) name += options.right_suffix;
    std::vector<Value> values;
    values.reserve(pairs.size());
    for (auto [l, r] : pairs) values.push_back(r != none ? right.columns_[c][r] : Value());
    out.add_column(std::move(name), std::move(values));
  }
  // Rows are numbered afresh from 0; the row labels of the two inputs are not carried over.
  for (std::size_t i = 0; i < pairs.size(); ++i) out.index_.emplace_back(static_cast<long long>(i));
  return out;
}

}  // namespace zembrota
