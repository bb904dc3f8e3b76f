// The front door of the dashboard views: the view type a request names, the
// serialisation of a result set, the object-link step and the widget.
#include <set>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/dashboard.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"

namespace zembrota::result_views {
namespace {

// Separators go first so that the ending is found however it was joined: "Gallery View",
// "gallery_view" and "gallery-view" all become "gallery".
std::string normalised(std::string text) {
  text = ascii_lower(py_text::strip(text));
  std::erase(text, '_');
  std::erase(text, '-');
  std::erase(text, ' ');
  if (text.size() >= 4 && text.compare(text.size() - 4, 4, "view") == 0) text.erase(text.size() - 4);
  return text;
}

// Serves the view types that have no renderer here: the primary items are shown with the type's
// name added to their embedded addresses. A result that yields no items is shown as a plain table.
std::string custom_view(ResultRows& result, const std::string& view_type, std::string_view sql_statement,
                        const std::optional<Value>& primary_max_height_px, const std::vector<std::string>& display) {
  std::vector<PrimaryItem> items = _build_primary_items(result, sql_statement);
  if (items.empty()) return _render_searchable_paginated_table_html(result, {.display_columns = display});
  const std::string parameter = compat::html_escape(view_type);
  for (auto& item : items) {
    // An item without an address stays without one; a lone "?view=" would make it look as if it
    // had a page to embed.
    if (item.embedded_show_url.empty()) continue;
    // For the type "board", "/orders/show/7" becomes "/orders/show/7?view=board", and an address
    // that already has a query gets "&view=board".
    item.embedded_show_url += (item.embedded_show_url.find('?') != std::string::npos ? "&" : "?") + std::string("view=") + parameter;
  }
  return _render_searchable_paginated_primary_html(items, primary_max_height_px);
}

}  // namespace

// Maps the spellings of a request to one name. Resolving a returned name again gives the same
// name, so both render functions below can start from the raw request. An absent or blank request
// gives "table".
std::string resolve_dashboard_view_type(std::optional<std::string_view> raw) {
  const std::string text(raw.value_or(std::string_view()));
  const std::string n = normalised(text);
  if (n == "primary") return "primary";
  if (n == "gallery") return "gallery";
  if (n == "image" || n == "images") return "image";
  if (n == "editabletable" || n == "editable" || n == "muledit") return "editable-table";
  if (n == "list") return "list";
  if (n == "csv") return "csv";
  if (n == "totalsdetails" || n == "totaldetails") return "totals-details";
  static const Regex identifier(R"([a-zA-Z_][a-zA-Z0-9_]*)");
  // A custom type is kept as it was written apart from outer blanks, not in its normalised form:
  // "my_cards" stays "my_cards", while "my cards" is no identifier and gives "table".
  const std::string kept = py_text::strip(text);
  if (!kept.empty() && identifier.fullmatch(kept)) return kept;
  return "table";
}

// The lines are HTML to be shown on the page, parted by line breaks; cells go through the cell
// renderer, so links that pass its check stay links.
std::string csv_block_html(const ResultRows& result) {
  std::string header;
  for (const auto& name : result.columns) header += (header.empty() ? "" : ",") + compat::html_escape(name);
  std::string out = header;
  for (const auto& row : result.rows) {
    std::string line;
    // Counting by the columns, not by the row's own cells, gives each line as many fields as the
    // header; a null cell leaves its field empty.
    for (std::size_t c = 0; c < result.columns.size(); ++c) line += (c ? "," : "") + _render_cell_html(cell_at(row, c));
    out += "<br/>" + line;
  }
  return "<div style=\"" + DASHBOARD_WIDGET_BASE_STYLE + "\">" + out + "</div>";
}

std::string render_query_results_as_dashboard_view_html(const data_substrate::PN_Rset& sql_rset, std::string_view sql_statement,
                                                        std::optional<std::string_view> requested_view_type,
                                                        std::optional<Value> primary_max_height_px, bool host_records) {
  const std::string view_type = resolve_dashboard_view_type(requested_view_type);
  ResultRows result = serialize_query_rset_rows(sql_rset);
  // Must be set before rendering: without it the identifier cells are not turned into links.
  result.host_records = host_records;
  // The view types whose rows go through the label step; gallery, image and custom views skip it.
  static const std::set<std::string, std::less<>> labelled = {"table", "editable-table", "list", "csv", "primary",
                                                              "totals-details"};
  if (labelled.count(view_type) && host_records) {
    // The host's object-label hook; in this system it returns the rows it is given.
    result.rows = data_substrate::replace_query_results_with_object_labels(std::string(sql_statement), result.columns,
                                                                           std::move(result.rows));
  }
  return render_query_rows_as_dashboard_view_html(result, requested_view_type, sql_statement, std::move(primary_max_height_px));
}

// Changes the result in place: cells may become links, and columns may be renamed or dropped. The
// caller's rows and columns are therefore not the same afterwards.
std::string render_query_rows_as_dashboard_view_html(ResultRows& result, std::optional<std::string_view> requested_view_type,
                                                     std::string_view sql_statement,
                                                     std::optional<Value> primary_max_height_px) {
  const std::string view_type = resolve_dashboard_view_type(requested_view_type);
  // Comes before the view types are told apart, so an empty result gives this message even for the
  // primary view.
  if (result.rows.empty()) return "No results found for this ask. (1).";
  _resolve_entity_eid_cells(result, sql_statement);
  // Needs the link texts the step above has just recorded. Display names and aggregate flags are
  // worked out after it, so that their positions match the columns that remain.
  _drop_columns_repeating_link_texts(result);
  const std::vector<std::string> display = _derive_display_column_names(sql_statement, result.columns);
  if (view_type == "table" || view_type == "editable-table" || view_type == "totals-details")
    return _render_searchable_paginated_table_html(
        result, {.display_columns = display, .measure_columns = _aggregate_result_columns(sql_statement, result.columns)});
  if (view_type == "list") return _render_searchable_paginated_list_html(result, display);
  if (view_type == "gallery") return _render_searchable_paginated_gallery_html(result);
  if (view_type == "image") return _render_image_view_html(result);
  if (view_type == "csv") return csv_block_html(result);
  if (view_type == "primary") {
    if (result.columns.empty()) return "Primary view requires at least one result column.";
    const std::vector<PrimaryItem> items = _build_primary_items(result, sql_statement);
    // Unlike a custom view, the primary view does not fall back to the table when there are no
    // items.
    if (items.empty()) return "No primary objects returned.";
    return _render_searchable_paginated_primary_html(items, primary_max_height_px);
  }
  // Only a custom identifier gets this far, since each fixed view type has returned above.
  return custom_view(result, view_type, sql_statement, primary_max_height_px, display);
}

}  // namespace zembrota::result_views
