#include "modules/nlp/platform/result_views/charts/summary_table.h"

#include <algorithm>
#include <exception>

#include "hostkit/log.h"
#include "modules/nlp/platform/result_views/charts/chart_table.h"
#include "modules/nlp/platform/result_views/cards/details.h"
#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::result_views {

namespace {

struct SummaryShape {
  std::vector<std::string> measures;
  std::vector<std::string> row_key;
};

// Measures and row key of the table, adding the constant "Count" or "Totals"
// column where a role would be empty.
SummaryShape shape_of(Frame& df, long long max_key_columns) {
  SummaryShape s;
  for (std::size_t c = 0; c < df.cols(); ++c)
    if (is_measure_column(df, c)) s.measures.push_back(df.column_names()[c]);
  if (s.measures.empty() && !df.has_column("Count")) {
    df.set_column("Count", std::vector<Value>(df.rows(), Value(1)));
    s.measures = {"Count"};
  }
  std::vector<std::string> categories;
  for (const auto& name : df.column_names())
    if (std::find(s.measures.begin(), s.measures.end(), name) == s.measures.end()) categories.push_back(name);
  if (categories.empty() && !df.has_column("Totals")) {
    df.set_column("Totals", std::vector<Value>(df.rows(), Value("Totals")));
    categories = {"Totals"};
  }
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

std::optional<Frame> summary_pivot_table(const Frame& df_to_summarize, const SummaryTableOptions& options) {
  Frame df = df_to_summarize;
  return summarise(df, shape_of(df, options.maximum_of_index_levels_in_pivot), options);
}

std::string pn_render_summary_table(const hostkit::View& self, const Frame& df_to_summarize,
                                    const SummaryTableOptions& options) {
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
