// The steps of the dashboard views, one group per topic, offered to the
// dispatcher, to the chart renderer and to the tests. A cell is passed as a
// pointer to its value: null for a cell that the row lacks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/value.h"
#include "modules/nlp/platform/data_substrate/rset.h"
#include "modules/nlp/platform/result_views/dashboard.h"

namespace zembrota::result_views {

using hostkit::Value;

// ---------------------------------------------------------------- rows

// The cell at `position` of a row; null when the row lacks it.
inline const Value* cell_at(const std::vector<Value>& row, std::size_t position) {
  return position < row.size() ? &row[position] : nullptr;
}
// The position of the first column of that name.
std::optional<std::size_t> column_position(const ResultRows& result, std::string_view name);
// The row's value under the first column of that name; null when there is
// no such column or the row lacks it.
const Value* cell_named(const ResultRows& result, const std::vector<Value>& row, std::string_view name);

// Column names from the result's frame, else from its statement, else from
// its first row (generated "col_N" names for tuples); rows longer than the
// column list add "col_N" names, shorter rows lack their last cells. Values
// stay by position, so repeated names keep every value.
ResultRows serialize_query_rset_rows(const data_substrate::PN_Rset& sql_rset);

// ---------------------------------------------------------------- display names

std::vector<std::string> _split_select_columns(std::string_view select_clause);
// One display name per alias column: the field behind a simple alias when that
// field is unique in the projection, else the alias itself.
std::vector<std::string> _derive_display_column_names(std::string_view sql_statement,
                                                      const std::vector<std::string>& alias_columns);
// " (<translated function>)" when the column is selected through a leading
// function call, else "".
std::string _aggregate_label_suffix_for_column(std::string_view col, std::string_view sql_statement);
// Per result column, whether the statement computes it with an aggregate
// (COUNT, SUM, TOTAL, AVG, MIN, MAX): its numbers are measures.
std::vector<bool> _aggregate_result_columns(std::string_view sql_statement, const std::vector<std::string>& columns);

// ---------------------------------------------------------------- cells

// A text that, trimmed and lower-cased, begins with "<a ".
bool _looks_like_anchor_html(const Value* value);
// Exactly one <a> in the shape the system writes links (allowed attributes,
// the entity-link style and hover pair only, a safe address, plain text).
bool anchor_passes_check(std::string_view value);
// An address, decoded and trimmed, that starts with http:, https:, mailto:,
// "/", "#" or ".".
bool is_safe_address(std::string_view address);
// Cell markup: "" for absent or null, a checked link as it is, any other
// value escaped.
std::string _render_cell_html(const Value* value);
bool _looks_like_markdown(const Value* value);
// Markdown (raw HTML shown as text, unsafe link addresses made "#", links
// opening in a new context) inside <div class="pn-md">; else _render_cell_html.
std::string _render_markdown_cell_html(const Value* value);
// The text of a cell without markup, references decoded, trimmed; "" for
// absent, empty, zero and false.
std::string _extract_text_from_html(const Value* value);
// The text with every "<...>" (at least one character, no ">", between) taken out.
std::string _without_tags(std::string_view text);
// Python's str() of a value: the text form every widget shows and searches.
std::string value_text(const Value& value);

// ---------------------------------------------------------------- numbers

// A finite number from a cell: numbers (not booleans) and texts such as
// "1,234.50", "$1,200", "12.5%", "(1,234)"; none for anything else.
std::optional<double> _try_parse_numeric_value(const Value* value);
// Per column position: the largest absolute value when at least 80% of the
// column's non-empty cells are numbers, else none.
std::vector<std::optional<double>> _identify_numeric_column_max_abs(const ResultRows& result);
// The same from the numbers of the cells, read once (row by row, as
// cell_numbers gives them) for callers that need them again per cell.
std::vector<std::optional<double>> cell_numbers(const ResultRows& result);
std::vector<std::optional<double>> numeric_column_max_abs(const ResultRows& result,
                                                          const std::vector<std::optional<double>>& numbers);

// ---------------------------------------------------------------- widgets

struct TableWidgetOptions {
  std::string widget_prefix = "pn_dash_table";
  std::optional<std::string> search_placeholder = std::nullopt;
  std::vector<std::string> display_columns = {};
  // Per column, whether it holds an aggregate's results (how its numbers are
  // written, number_text.h); none: no column does.
  std::vector<bool> measure_columns = {};
};
std::string _render_searchable_paginated_table_html(const ResultRows& result, const TableWidgetOptions& options = {});
std::string _render_searchable_paginated_list_html(const ResultRows& result,
                                                   const std::vector<std::string>& display_columns = {});
std::string _render_searchable_paginated_gallery_html(const ResultRows& result);
std::string _render_image_view_html(const ResultRows& result);
// The pager shared by the table, list, gallery and primary widgets.
std::string pager_html(std::string_view wrapper_attributes, std::string_view select_style = {});
std::string csv_block_html(const ResultRows& result);

// ---------------------------------------------------------------- images

struct ImageItem {
  std::string image_url;
  std::optional<std::string> show_url;
  std::string label;
  bool operator==(const ImageItem&) const = default;
};
std::vector<ImageItem> _collect_dashboard_image_items(const ResultRows& result);
bool _is_image_record_like_dynamic_resource(const ResultRows& result, const std::vector<Value>& row);
bool _record_has_data_like_dynamic_resource(const ResultRows& result, const std::vector<Value>& row);
// <img> with the one-time fallback to the configured base address, which the
// script of image_fallback_script() (placed before the pictures) carries out.
std::string _dashboard_image_tag_html(std::string_view image_url, std::string_view style);
std::string image_fallback_script();

// ---------------------------------------------------------------- readers

struct AnchorMeta {
  std::optional<std::string> address;
  std::optional<std::string> label;
  bool operator==(const AnchorMeta&) const = default;
};
AnchorMeta _extract_anchor_meta(const Value* value);
std::optional<std::int64_t> _parse_primary_id_from_href(std::optional<std::string_view> href);
std::optional<std::string> _extract_image_url_candidate(const Value* value);
std::optional<std::string> _normalize_gallery_image_url(std::optional<std::string_view> url);
std::optional<std::string> _extract_text_label_candidate(const Value* value);
// An object id from the preferred keys (file_eid, eid, id), else from a link
// in any cell, else from a plain integer in an id-named column.
std::optional<std::int64_t> _extract_row_eid_candidate(const ResultRows& result, const std::vector<Value>& row);
// Integers (not booleans) and texts of ASCII digits (optionally ".0..."),
// within 64 bits; none for anything else.
std::optional<std::int64_t> _coerce_eid(const Value* raw_value);
// True for "id", "eid" and names that encode an entity type ("customer_id").
bool is_id_named_column(std::string_view name);
// The [views] local_app_base_url setting without its trailing "/"; empty
// when it is not set (root-relative addresses then stay relative: the page's
// own origin serves them).
std::string local_app_base_url();

// ---------------------------------------------------------------- primary

struct PrimaryItem {
  std::string label, show_url, embedded_show_url;
  bool operator==(const PrimaryItem&) const = default;
};
std::vector<PrimaryItem> _build_primary_items(const ResultRows& result, std::string_view sql_statement);
std::string _render_searchable_paginated_primary_html(const std::vector<PrimaryItem>& primary_items,
                                                      const std::optional<Value>& primary_max_height_px = std::nullopt);
// The frame height cap: the argument as an integer when above 0, else 2520.
std::int64_t primary_height_cap(const std::optional<Value>& primary_max_height_px);

// ---------------------------------------------------------------- object links

// A table that the statement names after FROM or JOIN and that resolves to a
// host model, with the alias it is given there.
struct QueryTable {
  const hostkit::Model* model = nullptr;
  std::string name;   // as written, without quotes
  std::string alias;  // empty when none
};
// Key column name (lower case) -> the tables whose primary key has it, in
// the order the statement names them.
using KeyColumnTables = std::vector<std::pair<std::string, std::vector<QueryTable>>>;
KeyColumnTables _build_pk_col_to_model_from_sql(std::string_view sql_statement);
// The model of a result column found through the key-column map: the only
// table with that key, or among several the one the column's projection item
// is qualified with; none when that cannot be told.
const hostkit::Model* model_for_key_column(const KeyColumnTables& tables, const std::vector<std::string>& columns,
                                           std::size_t position, std::string_view sql_statement);
// The cw_ table after FROM that the first column belongs to, lower-cased.
std::optional<std::string> _parse_primary_resource_from_sql(std::string_view sql_statement,
                                                            std::string_view first_column_name);
// Identifier cells become entity links (objects fetched per model in one
// query), identifier columns take their model's class name.
void _resolve_entity_eid_cells(ResultRows& result, std::string_view sql_statement = {});
// Leaves out each column that repeats, row for row, the texts of a record
// link column (a record's name selected beside its record, which the link
// shows already: "show the customers ordered by name").
void _drop_columns_repeating_link_texts(ResultRows& result);
// Told of every look-up of the object-link step (model class name, ids asked
// for; records whose titles the read scope holds are not read again); tests
// check that each object is looked up once. Empty: nobody is told.
using EntityFetchObserver = std::function<void(const std::string& class_name, const std::vector<std::int64_t>& ids)>;
void set_entity_fetch_observer(EntityFetchObserver observer);
// The link of one object: "/<resource>/show/<eid>" with its escaped title.
std::string entity_link_html(std::string_view resource_segment, std::int64_t eid, std::string_view title);
// The path segment of a model: its table name, else its class name in lower case.
std::string resource_segment(const hostkit::Model& model);

}  // namespace zembrota::result_views
