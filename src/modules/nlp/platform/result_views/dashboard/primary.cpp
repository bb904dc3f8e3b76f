// The primary view: the show page of every object the first result column
// names, embedded in a card with its label and an open button, in a
// searchable, paginated grid of frames that size themselves to their pages.
#include <cmath>

#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/entity_lookup.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"
#include "modules/nlp/platform/result_views/dashboard/widget_text.h"
#include "modules/nlp/platform/result_views/widget_ids.h"

namespace zembrota::result_views {
namespace {

using compat::html_escape;

// In pixels; primary_height_cap falls back to it, and the result reaches both the frame's inline
// style and its data-max-height attribute.
constexpr std::int64_t kDefaultHeightCap = 2520;

// The frame shrinks to 1px before it is measured, because a document's scroll height is never
// below its viewport and a frame once tall would stay so. Measuring repeats for late content, and
// again when render shows a card, since a hidden frame has no layout. render also clamps the page,
// so the next button may overshoot: 23 matches at 10 per page give 3 pages, the last with 3 cards.
// The text keeps to single quotes because a closing parenthesis followed by a double quote would
// end the raw string.
constexpr std::string_view kPrimaryScript = R"((function () {
  var root = document.getElementById(__ROOT__);
  if (!root) return;
  var TEXT_PAGE = __PAGE__, TEXT_OF = __OF__, TEXT_ROWS = __ROWS__;
  var search = root.querySelector('.pn-search');
  var pageSize = root.querySelector('.pn-page-size');
  var prev = root.querySelector('.pn-prev');
  var next = root.querySelector('.pn-next');
  var info = root.querySelector('.pn-page-info');
  var cards = Array.prototype.slice.call(root.querySelectorAll('[data-primary-item]'));
  var frames = Array.prototype.slice.call(root.querySelectorAll('iframe.pn-primary-embed'));
  var page = 1;
  function resizeEmbed(frame) {
    try {
      var cap = parseInt(frame.getAttribute('data-max-height') || '0', 10) || 0;
      if (cap > 0) frame.style.maxHeight = cap + 'px';
      var before = frame.style.height;
      frame.style.height = '1px';
      var doc = frame.contentDocument || (frame.contentWindow ? frame.contentWindow.document : null);
      if (!doc || !doc.documentElement) { if (before) frame.style.height = before; return; }
      var body = doc.body, element = doc.documentElement;
      var height = Math.max(body ? body.scrollHeight : 0, body ? body.clientHeight : 0, body ? body.offsetHeight : 0,
                            element.scrollHeight || 0, element.clientHeight || 0, element.offsetHeight || 0);
      if (height > 0) frame.style.height = (cap > 0 ? Math.min(height, cap) : height) + 'px';
      else frame.style.height = before ? before : '240px';
    } catch (e) {
      if (frame.style.height === '1px') frame.style.height = '';
    }
  }
  function scheduleResize(frame) {
    resizeEmbed(frame);
    [120, 450, 1000, 2200, 4200, 7000].forEach(function (delay) { setTimeout(function () { resizeEmbed(frame); }, delay); });
  }
  function setupEmbeds() {
    frames.forEach(function (frame) {
      frame.addEventListener('load', function () { scheduleResize(frame); });
      try {
        var doc = frame.contentDocument;
        if (doc && doc.readyState === 'complete') scheduleResize(frame);
      } catch (e) {}
    });
  }
  function visibleItems() {
    var query = search ? search.value.toLowerCase().trim() : '';
    return cards.filter(function (card) { return !query || (card.textContent || '').toLowerCase().indexOf(query) >= 0; });
  }
  function render() {
    var size = parseInt(pageSize && pageSize.value ? pageSize.value : '10', 10) || 10;
    var found = visibleItems();
    var pages = Math.max(1, Math.ceil(found.length / size));
    if (page > pages) page = pages;
    cards.forEach(function (card) { card.style.display = 'none'; });
    found.slice((page - 1) * size, page * size).forEach(function (card) {
      card.style.display = '';
      var frame = card.querySelector('iframe.pn-primary-embed');
      if (frame) scheduleResize(frame);
    });
    if (info) info.textContent = TEXT_PAGE + ' ' + page + ' ' + TEXT_OF + ' ' + pages + ' (' + found.length + ' ' + TEXT_ROWS + ')';
    if (prev) prev.disabled = page <= 1;
    if (next) next.disabled = page >= pages;
  }
  if (search) search.addEventListener('input', function () { page = 1; render(); });
  if (pageSize) pageSize.addEventListener('change', function () { page = 1; render(); });
  if (prev) prev.addEventListener('click', function () { if (page > 1) { page -= 1; render(); } });
  if (next) next.addEventListener('click', function () { page += 1; render(); });
  Array.prototype.forEach.call(root.querySelectorAll('.pn-open-show-btn[data-pn-open]'), function (button) {
    button.addEventListener('click', function () { window.open(button.getAttribute('data-pn-open'), '_blank', 'noopener,noreferrer'); });
  });
  setupEmbeds();
  render();
})();)";

// The selectors must stay in step with the class names that primary_card writes. The frame has no
// rule here, as its width, cap and border are set inline.
constexpr ScopedRule kPrimaryRules[] = {
    {".pn-primary-card", "width: 100%; border: 1px solid var(--pn-border, [BORDER]); border-radius: 8px; padding: 10px; "
                         "background: var(--pn-card-bg,#fff); box-shadow: 0 8px 20px -16px rgba(37,99,235,.35); "
                         "color: var(--pn-text-primary,#0f172a);"},
    {".pn-primary-label", "font-weight: 600; color: var(--pn-text-secondary, [TEXT_SECONDARY]);"},
    {".pn-open-show-btn", "width: 30px; height: 30px; border: 1px solid var(--pn-border, [BORDER]); border-radius: 8px; "
                          "background: var(--pn-tone-softer, [TONE_SOFTER]); color: [TONE_TEXT]; display: inline-flex; "
                          "align-items: center; justify-content: center; cursor: pointer;"},
    {".pn-open-show-btn:hover", "background: var(--pn-tone-soft, [TONE_SOFT]); border-color: [TONE_SOLID];"},
    {".pn-open-show-icon", "font-size: 14px; line-height: 1;"},
    {".pn-prev| .pn-next", "border: 1px solid var(--pn-border-secondary,#d1d5db); background: var(--pn-btn-bg,#fff); "
                           "border-radius: 8px; padding: 4px 10px; cursor: pointer; color: var(--pn-text-secondary, "
                           "[TEXT_SECONDARY]);"},
};

// The lower-cased path segment before "/show/<digits>": "/embedded/Customer/show/12" gives
// "customer". A segment with any other character, such as a hyphen, gives none.
std::optional<std::string> resource_of_address(const std::string& address) {
  // Both patterns are searched for anywhere in the address, so a host before the path or a query
  // after the id does not matter. They are static, so they are built on the first call only.
  static const Regex embedded(R"(/embedded/([a-zA-Z0-9_]+)/show/\d+)", {.ignore_case = true});
  static const Regex shown(R"(/([a-zA-Z0-9_]+)/show/\d+)", {.ignore_case = true});
  // A plain embedded address fits the second pattern too, with the same segment. The order counts
  // only for an address that holds both forms: the embedded one wins wherever it stands.
  for (const Regex* pattern : {&embedded, &shown})
    if (const auto m = pattern->search(address); m && !m->group(1).empty()) return ascii_lower(m->group(1));
  return std::nullopt;
}

// The script finds its parts through this markup: data-primary-item marks what search and paging
// show or hide, and data-max-height gives the cap for resizing. The search reads the card's text,
// so it matches the label and not the page inside the frame.
std::string primary_card(const PrimaryItem& item, std::int64_t cap, const std::string& tooltip) {
  // Only the frame prefers the embedded address; the button opens show_url in either case. Both
  // branches are members of item, so the reference copies nothing.
  const std::string& source = !item.embedded_show_url.empty() ? item.embedded_show_url : item.show_url;
  // The address travels as an escaped attribute value, opened by the
  // widget's script: pages run no inline event handler.
  const std::string cap_text = std::to_string(cap);
  return "<div class=\"pn-primary-card\" data-primary-item><div style=\"display:flex;justify-content:space-between;"
         "align-items:center;margin-bottom:6px;\"><div class=\"pn-primary-label\">" + html_escape(item.label) +
         "</div><button type=\"button\" class=\"pn-open-show-btn\" title=\"" + html_escape(tooltip) + "\" aria-label=\"" +
         html_escape(tooltip) + "\" data-pn-open=\"" + html_escape(item.show_url) +
         "\"><span aria-hidden=\"true\" class=\"pn-open-show-icon\">\u2197</span></button></div><iframe title=\"" +
         html_escape(item.label) + "\" src=\"" + html_escape(source) + "\" class=\"pn-primary-embed\" data-max-height=\"" +
         cap_text + "\" style=\"width:100%;max-height:" + cap_text + "px;border:0;\"></iframe></div>";
}

}  // namespace

// Rows that yield no id or no resource are left out, so there can be fewer items than rows; row
// order and repeated objects are kept. A link to "/customer/show/12" with the text "North depot"
// gives that label, "/customer/show/12" and "/embedded/customer/show/12".
std::vector<PrimaryItem> _build_primary_items(const ResultRows& result, std::string_view sql_statement) {
  std::vector<PrimaryItem> items;
  // The empty list must be tested first, as front() on it is undefined. A first column without a
  // name gives no items, even when its cells are links.
  if (result.columns.empty() || result.columns.front().empty()) return items;
  // Depends on the statement and the column name alone, so it is worked out once, ahead of the
  // rows.
  const std::optional<std::string> default_resource = _parse_primary_resource_from_sql(sql_statement, result.columns.front());
  for (const auto& row : result.rows) {
    const Value* cell = cell_at(row, 0);
    if (!cell || cell->is_null() || py_text::strip(value_text(*cell)).empty()) continue;
    const AnchorMeta meta = _extract_anchor_meta(cell);
    const bool linked = meta.address && !meta.address->empty();
    // A linked cell takes its id from the address only, and a link without one drops the row.
    // Other cells go through _coerce_eid: 42 and "42.0" give 42, "42.5" gives none.
    const std::optional<std::int64_t> id = linked ? _parse_primary_id_from_href(*meta.address) : _coerce_eid(cell);
    // Tests whether an id is present, not its value, so id 0 goes on.
    if (!id) continue;
    // The link's label comes first, then the cell's text, then the id. The last step matters for a
    // plain 0, whose extracted text is empty: its label becomes "0".
    std::string label = meta.label.value_or("");
    if (label.empty()) label = _extract_text_from_html(cell);
    if (label.empty()) label = std::to_string(*id);
    // The link's own resource wins over the statement's, so one column can lead to objects of
    // several kinds. The default serves plain ids and links such as "/file/7/content", which carry
    // an id but no "/show/" part.
    std::optional<std::string> resource = linked ? resource_of_address(*meta.address) : std::nullopt;
    if (!resource || resource->empty()) resource = default_resource;
    if (!resource || resource->empty()) continue;
    const std::string tail = "/show/" + std::to_string(*id);
    // The values follow the field order of PrimaryItem. All three are strings, so a swap would
    // still compile.
    items.push_back({label, "/" + *resource + tail, "/embedded/" + *resource + tail});
  }
  return items;
}

// Examples: 900.7 gives 900, true gives 1, and 0.5 truncates to 0 and so ends in the default.
std::int64_t primary_height_cap(const std::optional<Value>& primary_max_height_px) {
  if (!primary_max_height_px) return kDefaultHeightCap;
  const Value& v = *primary_max_height_px;
  std::optional<std::int64_t> cap;
  // For reals, the bound of 9e18 lies just below the 64-bit limit of about 9.22e18: converting a
  // larger value, an infinity or a NaN to an integer would be undefined.
  if (v.is_int()) cap = v.as_int();
  else if (v.is_real() && std::isfinite(v.as_real()) && std::fabs(v.as_real()) < 9e18) cap = static_cast<std::int64_t>(std::trunc(v.as_real()));
  else if (v.is_bool()) cap = v.as_bool() ? 1 : 0;
  else if (v.is_text()) {
    // A text that cannot be read leaves cap unset, so a bad setting ends in the default and does
    // not stop the view.
    try {
      cap = compat::py_int(v.as_text());
    } catch (const std::exception&) {
    }
  }
  // The result must stay above 0: the script takes a cap of 0 as no limit, while the inline
  // max-height of 0px would hide the frame.
  return cap && *cap > 0 ? *cap : kDefaultHeightCap;
}

std::string _render_searchable_paginated_primary_html(const std::vector<PrimaryItem>& primary_items,
                                                      const std::optional<Value>& primary_max_height_px) {
  // The same id goes to the root element, the script and the scoped rules, which ties the three
  // together.
  const std::string id = next_widget_id("pn_dash_primary_");
  const std::int64_t cap = primary_height_cap(primary_max_height_px);
  const std::string tooltip = hostkit::_("Open show page");
  std::string cards;
  // With no items the grid is empty, but the search field and pager are still written and the
  // script counts one page with 0 rows.
  for (const auto& item : primary_items) cards += primary_card(item, cap, tooltip);
  const std::string border(DASHBOARD_BORDER);
  // The script stands after the search field, the cards and the pager because it runs as soon as
  // the browser parses it and looks them up at once.
  return "<div id=\"" + id + "\" style=\"" + DASHBOARD_WIDGET_BASE_STYLE +
         "\"><div style=\"display:flex;gap:8px;align-items:center;margin-bottom:8px;\"><input type=\"text\" "
         "class=\"pn-search\" placeholder=\"" + html_escape(hostkit::_("Search primary objects...")) +
         "\" style=\"padding:6px;min-width:260px;border:1px solid var(--pn-border," + border +
         ");border-radius:8px;color:var(--pn-text-primary," + std::string(DASHBOARD_TEXT_PRIMARY) +
         ");background:var(--pn-input-bg,#fff);\"/></div><div class=\"pn-primary-grid\" style=\"display:flex;"
         "flex-wrap:wrap;gap:12px;\">" + cards + "</div>" +
         pager_html("style=\"display:flex;gap:8px;align-items:center;margin-top:8px;\"",
                    "padding:6px;border:1px solid var(--pn-border," + border + ");border-radius:8px;color:var(--pn-text-secondary," +
                        std::string(DASHBOARD_TEXT_SECONDARY) + ");background:var(--pn-btn-bg,#fff);") +
         "<script>" + widget_script(kPrimaryScript, id) + "</script>" + scoped_style(id, kPrimaryRules) + "</div>";
}

// Wraps the record's id in a result of one row and one column and sends it through the general
// renderer. An unknown record, an exception or a view without a frame each give an empty string.
std::string pn_render_entity_as_primary_view_html(const Value& entity_eid) {
  const std::optional<hostkit::Record> entity = data_substrate::pn_obtain_entity_by_eid(entity_eid);
  if (!entity) return {};
  const hostkit::Model& model = entity->model();
  const std::string table = !model.table_name.empty() ? model.table_name : ascii_lower(model.class_name);
  const std::string eid_text = value_text(entity_eid);
  std::string html;
  try {
    ResultRows one;
    // No statement goes along with this result, so the table is carried by the column name alone,
    // for example "customer__id".
    one.columns = {table + "__id"};
    const std::optional<std::int64_t> id = _coerce_eid(&entity_eid);
    // Caught by the handler below, so an unreadable id is logged and gives an empty string like
    // other rendering errors.
    if (!id) throw compat::ValueError("invalid literal for int() with base 10: " + compat::py_repr(entity_eid));
    one.rows = {{Value(*id)}};
    html = render_query_rows_as_dashboard_view_html(one, "primary");
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "pn_render_entity_as_primary_view_html: could not render eid " + eid_text + ": " + e.what());
    return {};
  }
  // The frame address built by _build_primary_items is the sign that a card was made. Keep this
  // text out of the widget's script and rules, or an empty grid would count as a rendered record.
  if (html.find("/embedded/") != std::string::npos) return html;
  hostkit::pn_log(1, "pn_render_entity_as_primary_view_html: no primary view for eid " + eid_text);
  return {};
}

}  // namespace zembrota::result_views
