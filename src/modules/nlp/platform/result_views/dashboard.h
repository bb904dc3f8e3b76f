// Dashboard views: the rows of one executed query as one self-contained HTML
// widget of a view type: "table" (also "editable-table" and
// "totals-details"): search, multi-column sort, value filters, paging and
// numeric bars; "list"; "gallery"; "image"; "csv"; "primary" (the returned
// objects' own show pages embedded) and custom types (show pages in that
// view). Identifier cells become titled links to the objects' show pages.
//
// Every value that comes from the database, the statement or a catalogue is
// escaped where it enters the HTML (and written as script-safe JSON where it
// enters a script); a cell that already holds a link passes only in the exact
// shape the system writes links. Each widget scopes its style rules and its
// script to an element id that never repeats in the process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/value.h"
#include "modules/nlp/platform/data_substrate/rset.h"

namespace zembrota::result_views {

// A serialised result: the column names in result order (names may repeat)
// and the rows, each holding its values by column position. A row shorter
// than the column list lacks its last cells (a result whose later rows grew
// the column list); a lacking cell reads as absent, unlike a null value only
// where a widget tests for a column's presence.
struct ResultRows {
  std::vector<std::string> columns;
  std::vector<std::vector<hostkit::Value>> rows;
  // The links to its own show pages that the object-link step wrote, by
  // column and then row, each with the text it shows: such a cell passes
  // the link check as written and its text is known, so the table widget
  // does not read it back. Empty when the step wrote none; rows reordered
  // or changed afterwards must clear it.
  std::vector<std::vector<std::optional<std::string>>> written_link_texts;
  // The rows are records of the host's own database, whose ids the
  // object-link step may turn into links. Rows of another database keep
  // their cells: their ids name none of the host's records, whatever model
  // a column's name happens to name.
  bool host_records = true;
};

// The view type for a free-form request: "table", "editable-table",
// "totals-details", "list", "gallery", "image", "csv", "primary", or a custom
// type (an identifier that names none of these, kept as written).
std::string resolve_dashboard_view_type(std::optional<std::string_view> raw);

// The widget of a result set in the requested view type, or one of the
// plain messages ("No results found for this ask. (1).", ...). Errors of the
// widgets reach the caller.
// `host_records`: the rows come from the host's own database (see ResultRows).
std::string render_query_results_as_dashboard_view_html(const data_substrate::PN_Rset& sql_rset,
                                                        std::string_view sql_statement,
                                                        std::optional<std::string_view> requested_view_type,
                                                        std::optional<hostkit::Value> primary_max_height_px = std::nullopt,
                                                        bool host_records = true);

// The same for rows already serialised; the object-link step rewrites
// `result` in place (identifier cells become links, their columns take their
// model's name) before a widget sees it.
std::string render_query_rows_as_dashboard_view_html(ResultRows& result,
                                                     std::optional<std::string_view> requested_view_type,
                                                     std::string_view sql_statement = {},
                                                     std::optional<hostkit::Value> primary_max_height_px = std::nullopt);

// One stored object, found by its id, as a primary view (its embedded show
// page); the empty text when there is none or it cannot be rendered (logged).
std::string pn_render_entity_as_primary_view_html(const hostkit::Value& entity_eid);

}  // namespace zembrota::result_views
