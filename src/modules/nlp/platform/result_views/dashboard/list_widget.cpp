// The list view: one record per row, titled by its object links (or its
// first column), its other columns as label and value pairs beneath.
#include <algorithm>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"
#include "modules/nlp/platform/result_views/dashboard/widget_text.h"
#include "modules/nlp/platform/result_views/widget_ids.h"

namespace zembrota::result_views {
namespace {

using compat::html_escape;

// Filters and pages the items in place by their style, looking for the query in data-search only.
// The line for no matches is created the first time it is needed, then hidden and shown again; it
// is not in items, so the paging never touches it. render() also corrects the page number: with 25
// items at 10 per page, a next click on page 3 asks for page 4 and gets 3 again. No matches still
// count as one page.
constexpr std::string_view kListScript = R"((function () {
  var root = document.getElementById(__ROOT__);
  if (!root) return;
  var TEXT_NO_MATCH = __NOMATCH__, TEXT_PAGE = __PAGE__, TEXT_OF = __OF__, TEXT_ROWS = __ROWS__;
  var search = root.querySelector('.pn-search');
  var pageSize = root.querySelector('.pn-page-size');
  var prev = root.querySelector('.pn-prev');
  var next = root.querySelector('.pn-next');
  var info = root.querySelector('.pn-page-info');
  var list = root.querySelector('.pn-list');
  var items = Array.prototype.slice.call(root.querySelectorAll('.pn-list-item'));
  var page = 1;
  var noResults = null;
  function matching() {
    var query = search ? search.value.toLowerCase().trim() : '';
    return items.filter(function (item) {
      return !query || (item.getAttribute('data-search') || '').indexOf(query) >= 0;
    });
  }
  function render() {
    var size = parseInt(pageSize && pageSize.value ? pageSize.value : '10', 10) || 10;
    var found = matching();
    var pages = Math.max(1, Math.ceil(found.length / size));
    if (page > pages) page = pages;
    items.forEach(function (item) { item.style.display = 'none'; });
    found.slice((page - 1) * size, page * size).forEach(function (item) { item.style.display = ''; });
    if (!found.length) {
      if (!noResults && list) {
        noResults = document.createElement('li');
        noResults.className = 'pn-no-results';
        noResults.textContent = TEXT_NO_MATCH;
        list.appendChild(noResults);
      }
      if (noResults) noResults.style.display = '';
    } else if (noResults) {
      noResults.style.display = 'none';
    }
    if (info) info.textContent = TEXT_PAGE + ' ' + page + ' ' + TEXT_OF + ' ' + pages + ' (' + found.length + ' ' + TEXT_ROWS + ')';
    if (prev) prev.disabled = page <= 1;
    if (next) next.disabled = page >= pages;
  }
  if (search) search.addEventListener('input', function () { page = 1; render(); });
  if (pageSize) pageSize.addEventListener('change', function () { page = 1; render(); });
  if (prev) prev.addEventListener('click', function () { if (page > 1) { page -= 1; render(); } });
  if (next) next.addEventListener('click', function () { page += 1; render(); });
  render();
})();)";

// Shared by all lists, so nothing here may depend on a single widget, such as its id or a setting.
// The colon after a label is drawn by the style and is not part of the label's text.
constexpr ScopedRule kListRules[] = {
    {"*", "box-sizing:border-box; font-family:inherit"},
    {".pn-toolbar", "margin-bottom:10px"},
    {".pn-search", "width:100%; padding:6px 8px; border:1px solid var(--pn-border,#dbe3ef); border-radius:8px; "
                   "line-height:1.4; color:var(--pn-text-primary,#0f172a); background:var(--pn-input-bg,#fff)"},
    {".pn-search:focus", "outline:none; border-color:#2563eb; box-shadow:0 0 0 2px rgba(37,99,235,.12)"},
    {".pn-list", "list-style:none; margin:0; padding:0; display:flex; flex-direction:column; gap:8px"},
    {".pn-list-item", "border:1px solid var(--pn-border,#dbe3ef); border-radius:8px; padding:10px 12px; "
                      "background:var(--pn-bg,#fff)"},
    {".pn-list-title", "display:flex; flex-wrap:wrap; gap:10px 16px; font-size:13px; font-weight:600; "
                       "color:var(--pn-text-primary,#0f172a)"},
    {".pn-list-details", "margin-top:6px; display:flex; flex-wrap:wrap; gap:4px 18px"},
    {".pn-list-field", "display:flex; gap:6px; font-size:12px"},
    {".pn-list-label", "color:var(--pn-text-secondary,#475569); font-weight:500"},
    {".pn-list-label:after", "content:':'"},
    {".pn-list-value", "color:var(--pn-text-primary,#0f172a)"},
    {".pn-md", "font-size:12px; line-height:1.45; white-space:normal; min-width:220px"},
    {".pn-md > :first-child", "margin-top:0"},
    {".pn-md > :last-child", "margin-bottom:0"},
    {".pn-md h1| .pn-md h2| .pn-md h3| .pn-md h4| .pn-md h5| .pn-md h6", "font-size:13px; font-weight:600; margin:6px 0 2px"},
    {".pn-md p", "margin:2px 0 4px"},
    {".pn-md ul| .pn-md ol", "margin:2px 0 4px; padding-left:18px"},
    {".pn-md blockquote", "margin:4px 0; padding-left:8px; border-left:3px solid var(--pn-border,#dbe3ef); "
                          "color:var(--pn-text-secondary,#475569)"},
    {".pn-md code", "font-family:monospace; font-size:11px"},
    {".pn-no-results", "list-style:none; color:var(--pn-no-results,#6b7280); text-align:center; padding:14px"},
    {".pn-pagination", "display:flex; gap:8px; align-items:center; margin-top:10px"},
    {".pn-prev| .pn-next", "border:1px solid var(--pn-border-secondary,#d1d5db); background:var(--pn-btn-bg,#fff); "
                           "border-radius:8px; padding:4px 10px; cursor:pointer; color:var(--pn-text-secondary,#475569)"},
    {".pn-prev:disabled| .pn-next:disabled", "opacity:.5; cursor:not-allowed"},
    {".pn-page-size", "padding:4px 6px; border:1px solid var(--pn-border-secondary,#d1d5db); border-radius:8px; "
                      "background:var(--pn-btn-bg,#fff); color:var(--pn-text-secondary,#475569)"},
};

// Every list shares its rules and script: a page sends them once.
const bool kListBlocksArePageBlocks = register_kind_blocks("list", kListRules, kListScript);

// Builds one item in two passes over the columns: the first picks the title cells, the second puts
// the remaining cells into the details. Both also feed the plain text that the search box looks
// through. The labels are read by column index, so there must be at least as many as result
// columns.
std::string list_item(const ResultRows& result, const std::vector<Value>& row, const std::vector<std::string>& labels) {
  // Stands in for a cell that cell_at does not find, so the code below can use the pointer without
  // a test. It is static because the lambda hands out its address.
  static const Value kEmpty{std::string()};
  auto cell = [&](std::size_t c) {
    const Value* v = cell_at(row, c);
    return v ? v : &kEmpty;
  };
  // Every cell with an object link becomes a title, wherever it stands. With the columns name,
  // customer and total, where only customer holds a link, customer is the title and name moves to
  // the details.
  std::vector<std::size_t> titles;
  for (std::size_t c = 0; c < result.columns.size(); ++c)
    if (_looks_like_anchor_html(cell(c))) titles.push_back(c);
  // Without links the first column is the title; a result without columns has none.
  if (titles.empty() && !result.columns.empty()) titles.push_back(0);

  std::string title_html, search;
  for (std::size_t c : titles) {
    const std::string part = _render_markdown_cell_html(cell(c));
    if (!part.empty()) title_html += (title_html.empty() ? "" : " ") + part;
    // The search gets the text of the cell without its markup, so a query does not match tag names
    // or link addresses.
    search += (search.empty() ? "" : " ") + _extract_text_from_html(cell(c));
  }
  // A non-breaking space keeps the title line from collapsing when its cells render to nothing.
  if (title_html.empty()) title_html = "&nbsp;";
  std::string details;
  for (std::size_t c = 0; c < result.columns.size(); ++c) {
    // Title cells are left out here, or they would appear twice in the item and in its search
    // text.
    if (std::find(titles.begin(), titles.end(), c) != titles.end()) continue;
    const std::string text = _extract_text_from_html(cell(c));
    // A blank cell is dropped together with its label, so items of the same list can show
    // different fields.
    if (py_text::strip(text).empty()) continue;
    // The label is translated first and escaped after, so the translation is escaped too. The
    // value is inserted as the markup that the cell renderer returns.
    details += "<div class=\"pn-list-field\"><span class=\"pn-list-label\">" + html_escape(hostkit::_(labels[c])) +
               "</span><span class=\"pn-list-value\">" + _render_markdown_cell_html(cell(c)) + "</span></div>";
    // Only the value is added, not the label: typing a column's name finds nothing unless a value
    // contains it.
    search += (search.empty() ? "" : " ") + text;
  }
  // Lowercase because the script lowers the query but not this attribute, and escaped because cell
  // text may contain quotes.
  std::string item = "<li class=\"pn-list-item\" data-search=\"" + html_escape(py_text::lower(search)) +
                     "\"><div class=\"pn-list-title\">" + title_html + "</div>";
  // The details block has a top margin, so an item without details leaves it out.
  if (!details.empty()) item += "<div class=\"pn-list-details\">" + details + "</div>";
  return item + "</li>";
}

}  // namespace

// Writes all rows into the page at once and leaves the paging to the script. An empty result gives
// an empty list, in which the script then shows its line for no matches.
std::string _render_searchable_paginated_list_html(const ResultRows& result, const std::vector<std::string>& display_columns) {
  const std::string id = next_widget_id("pn_dash_list_");
  const std::string placeholder = hostkit::_("Search list rows...");
  // Display names count only when there is one per column, since list_item reads them by column
  // index. Two names for three columns are ignored, and the result's own column names are used.
  const std::vector<std::string>& labels =
      !display_columns.empty() && display_columns.size() == result.columns.size() ? display_columns : result.columns;
  std::string items;
  for (const auto& row : result.rows) items += list_item(result, row, labels);
  // Made once and kept for later calls, which works because neither text depends on the id. The
  // kind "list" must be the same name here, in register_kind_blocks and in widget_start.
  static const std::string script = kind_script("list", kListScript), style = kind_style("list", kListRules);
  // The search box, the items and the pager are written before the script and the start call,
  // because the script looks them up beneath the root when it runs. The id on the root is the one
  // passed to widget_start, which ties the shared script to this list.
  return "<div id=\"" + id + "\" class=\"pn-widget-list\" style=\"" + DASHBOARD_WIDGET_BASE_STYLE +
         "\"><div class=\"pn-toolbar\"><input type=\"text\" class=\"pn-search\" placeholder=\"" + html_escape(placeholder) +
         "\"></div><ul class=\"pn-list\">" + items + "</ul>" + pager_html("class=\"pn-pagination\"") +
         script + widget_start("list", id) + style + "</div>";
}

}  // namespace zembrota::result_views
