/*
 * Turns a result table into the pivots that charts draw: it sorts the columns into measures and
 * categories, picks the category for each axis and groups the measures by it. Measures are settled
 * first, because the categories are chosen from what remains. A table built from a pointer borrows
 * the caller's frame and makes its own copy on the first change, so the caller's data stays as it
 * was. One table serves several pivots, and constant columns added for one of them are still there
 * for the next.
 */
#include "modules/nlp/platform/result_views/charts/chart_table.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/utilities.h"

namespace zembrota::result_views {

namespace {

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Letters only (at least one), and every cased letter a capital. Non-ASCII
// letters count as letters without case, as they have no ASCII capital form.
bool all_capital_letters(std::string_view name) {
  // "SKU" passes; "Sku", "SKU1" and "UNIT_PRICE" do not, since a small letter, a digit or an
  // underscore ends the loop with false.
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (c >= 0x80) continue;
    if (c >= 'A' && c <= 'Z') continue;
    return false;
  }
  return std::any_of(name.begin(), name.end(), [](unsigned char c) { return c >= 'A' && c <= 'Z'; }) ||
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= 0x80; });
}

// Keeps the entries that are not anchors, unless that keeps none.
std::vector<std::string> without_anchors(const std::vector<std::string>& names, bool allow_uppercase_name_check) {
  std::vector<std::string> kept;
  for (const auto& n : names)
    if (!is_entity_id_anchor_column(n, allow_uppercase_name_check)) kept.push_back(n);
  // A table whose only column is "customer_id" keeps it, so there is still something to draw or
  // group by.
  return kept.empty() ? names : kept;
}

// The entry at `index`, or the last one when the list is shorter; none for
// an empty list.
template <typename T>
const T* entry_for(const std::vector<T>& list, std::size_t index) {
  // Comes first because size() - 1 would wrap around for an empty list. The returned pointer
  // points into the list and is valid only as long as the list is unchanged.
  if (list.empty()) return nullptr;
  return &list[std::min(index, list.size() - 1)];
}

}  // namespace

// The position is only a fallback for a given name that the frame lacks. With columns Year and
// Region, the name "Area" and position 1 give Region; without a name the result is empty, even if
// a position is set.
std::optional<std::string> ChartTable::named_x_column(std::size_t sequence_index) const {
  const auto* name = entry_for(axes_.x_names, sequence_index);
  if (!name || !*name) return std::nullopt;
  if (frame().has_column(**name)) return **name;
  const long long* position = entry_for(axes_.x_positions, sequence_index);
  const auto& columns = frame().column_names();
  if (!position || *position < 0 || static_cast<std::size_t>(*position) >= columns.size()) return std::nullopt;
  return columns[static_cast<std::size_t>(*position)];
}

// The endings are compared in lower case, so "Customer_ID" is an anchor while plain "id" is not.
bool is_entity_id_anchor_column(std::string_view col_name, bool allow_uppercase_name_check) {
  if (allow_uppercase_name_check && all_capital_letters(col_name)) return true;
  const std::string lowered = ascii_lower(col_name);
  return ends_with(lowered, "_id") || ends_with(lowered, "__id") || ends_with(lowered, "__eid");
}

std::optional<std::string> resolve_numeric_col(const std::vector<std::string>& cols, std::size_t n) {
  if (cols.empty()) return std::nullopt;
  return cols[std::min(n, cols.size() - 1)];
}

// One cell that is neither missing nor a number rules the column out; a column without rows or
// with only missing cells is no measure either.
bool is_measure_column(const Frame& df, std::size_t position) {
  bool any = false;
  for (const Value& v : df.column_at(position)) {
    if (is_missing(v)) continue;
    if (!v.is_number()) return false;
    any = true;
  }
  return any;
}

// A column of a two-way pivot has two levels and reads like "Sales / North"; others keep their
// plain name.
std::string pivot_column_label(const Frame& pivot, std::size_t position) {
  const auto& levels = pivot.column_levels(position);
  if (levels.size() == 2) return compat::py_str(levels[0]) + " / " + compat::py_str(levels[1]);
  return pivot.column_names()[position];
}

ChartTable::ChartTable(Frame df, ChartAxes axes) : own_(std::move(df)), axes_(std::move(axes)) {}

ChartTable::ChartTable(const Frame* df, ChartAxes axes) : borrowed_(df), axes_(std::move(axes)) {}

// Copies the borrowed frame on the first write; later writes reuse that copy.
Frame& ChartTable::writable() {
  if (!own_) own_ = *borrowed_;
  return *own_;
}

void ChartTable::fill_missing_with_zero() {
  const Frame& df = frame();
  for (std::size_t c = 0; c < df.cols(); ++c)
    for (const Value& v : df.column_at(c))
      if (is_missing(v)) {
        // One call fills the whole frame. The return is needed because df and the running loops
        // may refer to the frame that was just replaced.
        own_ = df.fill_missing(Value(0));
        return;
      }
}

void ChartTable::add_constant_column(const std::string& name, const Value& value) {
  Frame& df = writable();
  df.set_column(name, std::vector<Value>(df.rows(), value));
}

std::string ChartTable::resolve_categorical_col(const std::vector<std::string>& cols, std::size_t n,
                                                const std::string& synthetic_name) {
  if (auto name = resolve_numeric_col(cols, n)) return *name;
  // Each row gets the column's own name as its value, so grouping by it yields a single category
  // with that label. A column already present under this name is used unchanged.
  if (!frame().has_column(synthetic_name)) add_constant_column(synthetic_name, Value(synthetic_name));
  return synthetic_name;
}

// Tries the given name, then the position, then the first category, and finally a constant column.
// The position counts over the frame's columns, not over the categories: with Year, Region and
// Sales, position 2 is Sales, and as that is no category the first category is taken.
std::string ChartTable::resolve_axis_categorical_column(const std::vector<std::string>& categories,
                                                        const std::vector<long long>& positions,
                                                        const std::vector<std::optional<std::string>>& names,
                                                        std::size_t sequence_index,
                                                        const std::string& synthetic_name) {
  std::optional<std::string> name;
  if (const auto* given = entry_for(names, sequence_index)) name = *given;
  if (!name || !contains(categories, *name)) {
    const long long* position = entry_for(positions, sequence_index);
    const long long index = position ? *position : 0;
    const auto& columns = frame().column_names();
    name = index >= 0 && static_cast<std::size_t>(index) < columns.size()
               ? std::optional<std::string>(columns[static_cast<std::size_t>(index)])
               : std::nullopt;
  }
  if (name && contains(categories, *name)) return *name;
  return resolve_categorical_col(categories, 0, synthetic_name);
}

// For columns order_id, Region and Sales, with numbers in the first and last, the measures shrink
// to Sales and the categories to Region, so the pivot holds Sales per Region. When nothing can be
// pivoted the result has an empty pivot but still lists the categories.
ChartPivot ChartTable::obtain_pivot_table_for_chart(std::string_view chart_type, std::size_t sequence,
                                                    bool prioritize_date_or_period_columns_for_x_axis,
                                                    Aggregate aggregate_function) {
  ChartPivot out;
  // Connectors hand exact decimals over as numbers already, so such columns
  // are measures without a repair here.
  std::vector<std::string> measures;
  for (std::size_t c = 0; c < frame().cols(); ++c)
    if (is_measure_column(frame(), c)) measures.push_back(frame().column_names()[c]);
  // A numeric column dropped here as an anchor, such as "SKU", is no longer a measure and so can
  // become a category below.
  measures = without_anchors(measures, true);
  // The column the rows are grouped by labels them even when it holds
  // numbers (a year, a numbered code), as long as a measure is left to draw.
  if (const auto grouped = named_x_column(sequence); grouped && contains(measures, *grouped) && measures.size() > 1)
    measures.erase(std::find(measures.begin(), measures.end(), *grouped));
  if (measures.empty() && !frame().has_column("Count")) {
    add_constant_column("Count", Value(1));
    // The added column stays in the frame, and a later call finds it as an ordinary numeric
    // measure. This flag keeps it summed there too, so three rows for one category still count as
    // 3.
    synthetic_count_ = true;
    measures = {"Count"};
  }
  // The ones of the constant "Count" column add up to the number of rows;
  // their mean would be 1 for every category.
  if (synthetic_count_ && measures == std::vector<std::string>{"Count"}) aggregate_function = Aggregate::Sum;

  std::vector<std::string> categories;
  if (prioritize_date_or_period_columns_for_x_axis) categories = data_substrate::pn_identify_date_period_columns(frame());
  if (categories.empty()) {
    // Also reached when date columns were asked for but none were found.
    for (const auto& name : frame().column_names())
      if (!contains(measures, name) && !contains(categories, name)) categories.push_back(name);
  }
  categories = without_anchors(categories, false);
  if (categories.empty() && !frame().has_column("Totals")) {
    // The one category of rows that have none, as the axis shows it.
    add_constant_column("Totals", Value(hostkit::_("Totals")));
    categories = {"Totals"};
  }
  out.categorical_columns = categories;

  // These two kinds spread x over the rows and z over the columns; the others group the rows by x
  // alone.
  const bool two_way = chart_type == "3d" || chart_type == "heatmap";
  PivotOptions pivot;
  if (!two_way) {
    const std::string x_cat = resolve_axis_categorical_column(categories, axes_.x_positions, axes_.x_names);
    auto at = std::find(categories.begin(), categories.end(), x_cat);
    const std::size_t x_position = at == categories.end() ? 0 : static_cast<std::size_t>(at - categories.begin());
    // Must come before the indexing below, since x_position is 0 for an empty list as well.
    if (categories.empty() || measures.empty()) return out;
    pivot.index = {categories[x_position]};
  } else {
    const std::string x_cat = resolve_axis_categorical_column(categories, axes_.x_positions, axes_.x_names, sequence);
    std::string z_cat =
        resolve_axis_categorical_column(categories, axes_.z_positions, axes_.z_names, sequence, "Totals_z");
    // With Region as the only category both axes resolve to it. The constant column then takes the
    // z side, which leaves one group there instead of crossing Region with itself.
    if (x_cat == z_cat) {
      if (!frame().has_column("Totals_z")) add_constant_column("Totals_z", Value("Totals_z"));
      z_cat = "Totals_z";
    }
    if (x_cat.empty() || measures.empty()) return out;
    pivot.index = {x_cat};
    pivot.columns = {z_cat};
  }
  pivot.values = measures;
  pivot.aggfunc = aggregate_function;
  try {
    out.pivot = frame().pivot(pivot);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "An exception has occurred in pn_plot_chart_from_DataFrame while pivoting the chart table.");
    hostkit::pn_log(1, e.what());
    if (two_way)
      hostkit::pn_log(1, fmt::format("pivot of {} over {} and {}", fmt::join(pivot.values, ", "), pivot.index.front(),
                                     pivot.columns.front()));
    // An empty pivot makes the failed kind count as not drawn, while the other kinds of the
    // request go on.
    out.pivot = Frame();
    return out;
  }
  // Read from the pivot and not from measures, because a second category can split one measure
  // into several columns.
  out.numeric_columns = out.pivot.column_names();
  return out;
}

}  // namespace zembrota::result_views
