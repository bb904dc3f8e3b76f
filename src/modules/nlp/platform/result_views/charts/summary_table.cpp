/*
 * Sorts the columns of a table into measures and categories and pivots the measures over the first
 * categories. The pivot and the rendering function each work on a copy, because shape_of may add a
 * Count or Totals column to its frame, and summarise needs that same frame to find the columns the
 * shape names. Rendering adds the HTML with bars, the optional output through the view and the
 * catching of exceptions, which summary_pivot_table lets through.
 */
#include "modules/nlp/platform/result_views/charts/summary_table.h"

#include <algorithm>
#include <exception>

#include "hostkit/log.h"
#include "modules/nlp/platform/result_views/cards/details.h"
#include "modules/nlp/platform/result_views/charts/chart_table.h"
#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::result_views {

namespace {

struct SummaryShape {
  std::vector<std::string> measures;
  std::vector<std::string> row_key;
};

// The measures of a table (its numeric columns) and its category columns.
std::pair<std::vector<std::string>, std::vector<std::string>> roles_of(const Frame& df) {
  std::vector<std::string> measures, categories;
  for (std::size_t c = 0; c < df.cols(); ++c)
    (is_measure_column(df, c) ? measures : categories).push_back(df.column_names()[c]);
  return {measures, categories};
}

// Measures and row key of a table whose role columns are complete.
SummaryShape shape_of(Frame& df, long long max_key_columns) {
  add_summary_role_columns(df);
  SummaryShape s;
  auto [measures, categories] = roles_of(df);
  s.measures = std::move(measures);
  // With three category columns and a limit of 2, the first two form the key. A negative limit is
  // raised to 0 before the cast, since -1 as an unsigned size would let every category in; the
  // empty key then makes summarise return no value.
  const std::size_t key_size =
      std::min(categories.size(), static_cast<std::size_t>(std::max<long long>(max_key_columns, 0)));
  s.row_key.assign(categories.begin(), categories.begin() + static_cast<std::ptrdiff_t>(key_size));
  return s;
}

std::optional<Frame> summarise(Frame& df, const SummaryShape& shape, const SummaryTableOptions& o) {
  if (shape.row_key.empty() || shape.measures.empty()) return std::nullopt;
  return df.pivot({.index = shape.row_key,
                   .values = shape.measures,
                   .aggfunc = o.aggregate_function,
                   .margins = o.include_totals_in_pivot});
}

}  // namespace

void add_summary_role_columns(Frame& df) {
  // Summing a column of ones counts the rows of each group. If a Count column exists but is not
  // numeric, nothing is added and the table stays without measures.
  if (roles_of(df).first.empty() && !df.has_column("Count"))
    df.set_column("Count", std::vector<Value>(df.rows(), Value(1)));
  if (roles_of(df).second.empty() && !df.has_column("Totals"))
    df.set_column("Totals", std::vector<Value>(df.rows(), Value("Totals")));
}

std::optional<Frame> summary_pivot_table(const Frame& df_to_summarize, const SummaryTableOptions& options) {
  Frame df = df_to_summarize;
  // shape_of runs before the body of summarise is entered, so the pivot sees the added columns.
  return summarise(df, shape_of(df, options.maximum_of_index_levels_in_pivot), options);
}

std::string pn_render_summary_table(const hostkit::View& self, const Frame& df_to_summarize,
                                    const SummaryTableOptions& options) {
  // Declared outside the try block so that a failure while writing to the view still returns the
  // HTML already made.
  std::string executable_command_df_html;
  try {
    Frame df = df_to_summarize;
    const SummaryShape shape = shape_of(df, options.maximum_of_index_levels_in_pivot);
    std::optional<Frame> summary_pivot_df = summarise(df, shape, options);
    if (!summary_pivot_df) return executable_command_df_html;
    executable_command_df_html =
        pn_pretty_df(*summary_pivot_df, {.include_bars_on_columns = shape.measures, .show_bars = true});
    if (options.plot_the_summary_table) {
      render_results_details_header(self, {.shown_by_default = options.shown_by_default});
      if (self.w) self.w(executable_command_df_html);
      render_results_details_footer(self);
    }
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "An exception has occurred in pn_render_summary_table while summarising the result table.");
    hostkit::pn_log(1, e.what());
  }
  return executable_command_df_html;
}

}  // namespace zembrota::result_views
