// The summary pivot table of the summarize action: the numeric columns of a
// result aggregated (summed by default) over its leading category columns,
// rendered as a styled table with in-cell bars on the aggregated columns.
#pragma once

#include <optional>
#include <string>

#include "hostkit/view.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::result_views {

struct SummaryTableOptions {
  // How many leading category columns form the row key.
  long long maximum_of_index_levels_in_pivot = 2;
  // Also write the table through the view, inside a details section.
  bool plot_the_summary_table = true;
  bool shown_by_default = true;
  // End the table with a totals row labelled "All".
  bool include_totals_in_pivot = false;
  Aggregate aggregate_function = Aggregate::Sum;
};

// Gives a table the columns its summary needs where a role would be empty: a
// "Count" column of ones when it has no numeric column, a "Totals" column
// (every cell "Totals") when it has no category column. A table that already
// has a column of that name keeps it.
void add_summary_role_columns(Frame& df);

// The summary of `df_to_summarize` (a table without numeric columns counts
// its rows; one without category columns is one "Totals" row), as HTML; the
// empty text when nothing could be summarised. Works on a copy of the table.
// Failures are logged, never thrown: the HTML made so far is returned.
std::string pn_render_summary_table(const hostkit::View& self, const Frame& df_to_summarize,
                                    const SummaryTableOptions& options = {});

// The summary as a table (no value: nothing to summarise): one key column
// gives the row labels (named after it); several stand as leading columns.
std::optional<Frame> summary_pivot_table(const Frame& df_to_summarize, const SummaryTableOptions& options = {});

}  // namespace zembrota::result_views
