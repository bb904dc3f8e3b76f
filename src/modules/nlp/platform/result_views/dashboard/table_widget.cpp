// The searchable, sortable, filterable, paginated table: every row is
// emitted; the script searches, sorts, filters and pages in the browser.
#include <charconv>
#include <algorithm>
#include <cmath>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"
#include "modules/nlp/platform/result_views/dashboard/widget_text.h"
#include "modules/nlp/platform/result_views/headers.h"
#include "modules/nlp/platform/result_views/number_text.h"
#include "modules/nlp/platform/result_views/widget_ids.h"

namespace zembrota::result_views {
namespace {

using compat::html_escape;

// The client script. __ROOT__ and the four __WORD__ placeholders receive
// JSON string literals (compat::script_json), which can end neither their
// string nor the script element. The rows are moved in and out of the tbody,
// never created or destroyed; sort keys compare with the language's ">" as
// the cells' data-sort-* attributes give them.
constexpr std::string_view kTableScript = R"((function () {
  var root = document.getElementById(__ROOT__);
  if (!root) return;
  var TEXT_NO_MATCH = __NOMATCH__, TEXT_PAGE = __PAGE__, TEXT_OF = __OF__, TEXT_ROWS = __ROWS__;
  var search = root.querySelector('.pn-search');
  var pageSize = root.querySelector('.pn-page-size');
  var prev = root.querySelector('.pn-prev');
  var next = root.querySelector('.pn-next');
  var info = root.querySelector('.pn-page-info');
  var tbody = root.querySelector('tbody');
  var rows = tbody ? Array.prototype.slice.call(tbody.children) : [];
  var rowOrder = new Map();
  rows.forEach(function (row, i) { rowOrder.set(row, i); });
  var list = function (selector) { return Array.prototype.slice.call(root.querySelectorAll(selector)); };
  var sortButtons = list('.pn-sort-btn'), filterButtons = list('.pn-filter-btn'), popovers = list('.pn-filter-popover');
  var optionBoxes = list('.pn-col-filter-options'), clearButtons = list('.pn-filter-clear');
  var page = 1;
  var sortStates = [];
  var NO_RESULTS_CLASS = 'pn-no-results';

  function cellOf(row, n) { return row.children[n] || null; }
  function getFilterRawText(row, n) {
    var cell = cellOf(row, n);
    if (!cell) return '';
    var raw = cell.getAttribute('data-filter-raw');
    return (raw ? raw : cell.textContent || '').trim();
  }
  function getSortValue(row, n) {
    var cell = cellOf(row, n);
    if (!cell) return {type: 'text', value: ''};
    var type = cell.getAttribute('data-sort-type') || 'text';
    var raw = cell.getAttribute('data-sort-value');
    if (type === 'number') {
      var number = Number(raw);
      return {type: 'number', value: isFinite(number) ? number : 0};
    }
    return {type: 'text', value: (raw || '').toLowerCase()};
  }
  // One collator for every comparison: localeCompare with options builds one
  // per call, which made sorting a column of a thousand values take longer
  // than drawing the table.
  var collator = new Intl.Collator(undefined, {numeric: true, sensitivity: 'base'});
  // A column's filter list is built from the rows at start (which never
  // change) when its popover first opens: the same list, but a page of
  // tables does not hold thousands of hidden options it never shows.
  var optionsBuilt = [];
  function initializeFilterOptions(n) {
    var box = optionBoxes[n];
    if (!box || optionsBuilt[n]) return;
    optionsBuilt[n] = true;
    {
      var seen = new Set(), texts = [];
      rows.forEach(function (row) {
        var text = getFilterRawText(row, n);
        if (text && !seen.has(text)) { seen.add(text); texts.push(text); }
      });
      texts = texts.map(function (t, i) { return {t: t, i: i}; }).sort(function (a, b) {
        return collator.compare(a.t, b.t) || a.i - b.i;
      }).map(function (x) { return x.t; });
      var options = document.createDocumentFragment();
      texts.forEach(function (text) {
        var label = document.createElement('label');
        label.className = 'pn-filter-option';
        var input = document.createElement('input');
        input.type = 'checkbox';
        input.className = 'pn-col-filter-checkbox';
        input.value = text;
        var span = document.createElement('span');
        span.textContent = text;
        label.appendChild(input);
        label.appendChild(span);
        options.appendChild(label);
      });
      box.appendChild(options);
    }
  }
  function getSelectedValuesForColumn(n) {
    var box = optionBoxes[n];
    if (!box) return [];
    return Array.prototype.slice.call(box.querySelectorAll('.pn-col-filter-checkbox'))
        .filter(function (c) { return c.checked; })
        .map(function (c) { return c.value.trim(); })
        .filter(function (v) { return v !== ''; });
  }
  function applyFilters() {
    var query = search ? search.value.toLowerCase().trim() : '';
    var selected = optionBoxes.map(function (box, n) { return getSelectedValuesForColumn(n); });
    return rows.filter(function (row) {
      if (query && (row.textContent || '').toLowerCase().indexOf(query) < 0) return false;
      for (var n = 0; n < selected.length; n++) {
        if (selected[n].length && selected[n].indexOf(getFilterRawText(row, n)) < 0) return false;
      }
      return true;
    });
  }
  function compareSortPair(a, b, direction) {
    if (a.value === b.value) return 0;
    return a.value > b.value ? direction : -direction;
  }
  function sortRows(matching) {
    if (!sortStates.length) return matching;
    return matching.slice().sort(function (x, y) {
      for (var k = 0; k < sortStates.length; k++) {
        var s = sortStates[k];
        var result = compareSortPair(getSortValue(x, s.col), getSortValue(y, s.col), s.dir);
        if (result !== 0) return result;
      }
      return rowOrder.get(x) - rowOrder.get(y);
    });
  }
  function directionOf(n) {
    for (var k = 0; k < sortStates.length; k++) if (sortStates[k].col === n) return sortStates[k].dir;
    return 0;
  }
  function cycleSortDirection(direction) { return direction === 0 ? 1 : (direction === 1 ? -1 : 0); }
  function updateSortIndicators() {
    sortButtons.forEach(function (button, n) {
      var up = button.querySelector('.pn-sort-up'), down = button.querySelector('.pn-sort-down');
      if (!up || !down) return;
      up.classList.remove('active');
      down.classList.remove('active');
      var direction = directionOf(n);
      if (direction === 1) up.classList.add('active');
      if (direction === -1) down.classList.add('active');
    });
  }
  function updateFilterButtonStates() {
    filterButtons.forEach(function (button, n) {
      button.classList.toggle('active', getSelectedValuesForColumn(n).length > 0);
    });
  }
  function render() {
    var size = parseInt(pageSize && pageSize.value ? pageSize.value : '10', 10) || 10;
    var matching = applyFilters();
    var sorted = sortRows(matching);
    var pages = Math.max(1, Math.ceil(sorted.length / size));
    if (page > pages) page = pages;
    var shown = sorted.slice((page - 1) * size, (page - 1) * size + size);
    if (tbody) {
      while (tbody.firstChild) tbody.removeChild(tbody.firstChild);
      if (!shown.length) {
        var empty = document.createElement('tr');
        empty.className = NO_RESULTS_CLASS;
        var cell = document.createElement('td');
        cell.colSpan = Math.max(1, sortButtons.length);
        cell.textContent = TEXT_NO_MATCH;
        empty.appendChild(cell);
        tbody.appendChild(empty);
      } else {
        shown.forEach(function (row) { tbody.appendChild(row); });
      }
    }
    if (info) info.textContent = TEXT_PAGE + ' ' + page + ' ' + TEXT_OF + ' ' + pages + ' (' + matching.length + ' ' + TEXT_ROWS + ')';
    if (prev) prev.disabled = page <= 1;
    if (next) next.disabled = page >= pages;
    updateSortIndicators();
    updateFilterButtonStates();
  }
  function closeAllPopovers() { popovers.forEach(function (p) { p.classList.remove('open'); }); }

  sortButtons.forEach(function (button, n) {
    button.addEventListener('click', function (event) {
      var additive = event.ctrlKey || event.metaKey;
      var nextDirection = cycleSortDirection(directionOf(n));
      if (!additive) {
        sortStates = nextDirection === 0 ? [] : [{col: n, dir: nextDirection}];
      } else {
        var had = directionOf(n) !== 0;
        sortStates = sortStates.filter(function (s) { return s.col !== n; });
        if (had) { if (nextDirection !== 0) sortStates.push({col: n, dir: nextDirection}); }
        else sortStates.push({col: n, dir: 1});
      }
      page = 1;
      render();
    });
  });
  filterButtons.forEach(function (button, n) {
    button.addEventListener('click', function (event) {
      event.preventDefault();
      event.stopPropagation();
      var popover = popovers[n];
      var wasOpen = popover ? popover.classList.contains('open') : false;
      closeAllPopovers();
      initializeFilterOptions(n);
      if (popover && !wasOpen) popover.classList.add('open');
    });
  });
  optionBoxes.forEach(function (box) {
    box.addEventListener('change', function (event) {
      if (event.target && event.target.classList.contains('pn-col-filter-checkbox')) { page = 1; render(); }
    });
  });
  clearButtons.forEach(function (button, n) {
    button.addEventListener('click', function (event) {
      event.preventDefault();
      event.stopPropagation();
      var box = optionBoxes[n];
      if (box) box.querySelectorAll('.pn-col-filter-checkbox').forEach(function (c) { c.checked = false; });
      page = 1;
      render();
    });
  });
  document.addEventListener('click', function (event) { if (!root.contains(event.target)) closeAllPopovers(); });
  if (search) search.addEventListener('input', function () { page = 1; render(); });
  if (pageSize) pageSize.addEventListener('change', function () { page = 1; render(); });
  if (prev) prev.addEventListener('click', function () { if (page > 1) { page -= 1; render(); } });
  if (next) next.addEventListener('click', function () { page += 1; render(); });
  render();
})();)";

// The scoped style sheet; "[X]" in a rule stands for the dashboard constant X.
constexpr ScopedRule kTableRules[] = {
    {"*", "box-sizing:border-box; font-family:[FONT] !important; font-size:12px !important;"},
    {".pn-toolbar", "margin-bottom:10px;"},
    {".pn-search", "width:100%; padding:6px 8px; border:1px solid var(--pn-border,[BORDER]); border-radius:8px; "
                   "line-height:1.4; color:var(--pn-text-primary,[TEXT_PRIMARY]); background:var(--pn-input-bg,#fff);"},
    {".pn-search:focus", "outline:none; border-color:[TONE_SOLID]; box-shadow:0 0 0 2px rgba(37,99,235,.12);"},
    {".pn-table-wrap", "overflow:auto; background:var(--pn-bg,#fff); border:1px solid var(--pn-border,[BORDER]); "
                       "border-radius:8px;"},
    {".pn-table", "width:100%; border-collapse:separate; border-spacing:0; background:var(--pn-bg,#fff); line-height:1.45;"},
    {".pn-table thead tr.pn-header-row th",
     "position:sticky; top:0; z-index:2; background:linear-gradient(135deg, var(--pn-tone-soft,[TONE_SOFT]) 0%, "
     "var(--pn-tone-softer,[TONE_SOFTER]) 100%); color:var(--pn-text-secondary,[TEXT_SECONDARY]); border-bottom:1px "
     "solid var(--pn-border,[BORDER]); padding:0; text-align:left;"},
    {".pn-header-cell", "position:relative; display:flex; align-items:center; gap:6px; padding:4px 6px;"},
    {".pn-table tbody td", "border-bottom:1px solid var(--pn-border-cell,#eef2f7); padding:7px 8px; vertical-align:middle; "
                           "color:var(--pn-text-primary,[TEXT_PRIMARY]);"},
    {".pn-table tbody td a, | .pn-table tbody td a:visited, | .pn-table tbody td a:hover, | .pn-table tbody td a:active",
     "color:inherit !important; text-decoration:none !important; font:inherit !important; line-height:inherit !important;"},
    {".pn-table tbody td a.pn-entity-link, | .pn-table tbody td a.pn-entity-link:visited, | "
     ".pn-table tbody td a.pn-entity-link:active",
     "color:var(--pn-text-link,#0958d9) !important; text-decoration:none !important; cursor:pointer !important;"},
    {".pn-table tbody td a.pn-entity-link:hover",
     "color:var(--pn-text-link,#0958d9) !important; text-decoration:underline !important;"},
    {".pn-table tbody tr:last-child td", "border-bottom:none;"},
    {".pn-sort-btn", "flex:1; min-width:0; display:flex; gap:6px; align-items:center; justify-content:space-between; "
                     "border:none; background:transparent; padding:4px 2px; cursor:pointer; color:inherit; "
                     "font-weight:600; text-align:left;"},
    {".pn-sort-label", "overflow:hidden; text-overflow:ellipsis; white-space:nowrap;"},
    {".pn-sort-indicator", "display:inline-flex; flex-direction:column; align-items:center; justify-content:center; "
                           "min-width:12px; gap:2px; user-select:none;"},
    {".pn-sort-up, | .pn-sort-down", "width:0; height:0; display:block; border-left:4px solid transparent; "
                                     "border-right:4px solid transparent; opacity:.55;"},
    {".pn-sort-up", "border-bottom:5px solid var(--pn-sort-arrow,#9ca3af);"},
    {".pn-sort-down", "border-top:5px solid var(--pn-sort-arrow,#9ca3af);"},
    {".pn-sort-up.active", "border-bottom-color:[TONE_SOLID]; opacity:1;"},
    {".pn-sort-down.active", "border-top-color:[TONE_SOLID]; opacity:1;"},
    {".pn-filter-btn", "width:22px; height:22px; border:1px solid var(--pn-border-secondary,#d1d5db); border-radius:8px; "
                       "background:var(--pn-btn-bg,#fff); display:inline-flex; align-items:center; "
                       "justify-content:center; cursor:pointer; padding:0;"},
    {".pn-filter-btn:hover", "border-color:[TONE_SOLID];"},
    {".pn-filter-btn.active", "border-color:[TONE_SOLID]; background:var(--pn-tone-softer,[TONE_SOFTER]);"},
    {".pn-filter-icon", "width:12px; height:12px; fill:var(--pn-filter-icon,#6b7280);"},
    {".pn-filter-btn.active .pn-filter-icon", "fill:[TONE_SOLID];"},
    {".pn-filter-popover",
     "display:none; position:absolute; right:0; top:30px; z-index:10; min-width:180px; "
     "background:var(--pn-filter-popover-bg,#fff); border:1px solid var(--pn-border-secondary,#d1d5db); "
     "border-radius:8px; box-shadow:0 8px 20px var(--pn-filter-popover-shadow,rgba(17,24,39,.16)); padding:8px; "
     "font-weight:400; color:var(--pn-text-primary,[TEXT_PRIMARY]);"},
    {".pn-filter-popover.open", "display:block;"},
    {".pn-col-filter-options", "max-height:360px; overflow:auto; border:1px solid var(--pn-border-secondary,#d1d5db); "
                               "border-radius:8px; padding:8px; font-weight:400;"},
    {".pn-filter-option", "display:flex; align-items:center; gap:12px; font-size:24px; padding:8px; cursor:pointer; "
                          "font-weight:400; line-height:1.2;"},
    {".pn-filter-option:hover", "background:var(--pn-tone-softer,[TONE_SOFTER]); border-radius:8px;"},
    {".pn-filter-option input", "margin:0; transform:none;"},
    {".pn-filter-option span", "white-space:nowrap; overflow:hidden; text-overflow:ellipsis; font-weight:400;"},
    {".pn-filter-clear", "margin-top:8px; width:100%; border:1px solid var(--pn-border-secondary,#d1d5db); "
                         "border-radius:8px; background:var(--pn-btn-bg,#fff); padding:5px 6px; font-size:12px; "
                         "cursor:pointer; color:var(--pn-text-secondary,[TEXT_SECONDARY]);"},
    {".pn-numeric-cell", "position:relative; min-height:22px;"},
    {".pn-md", "font-size:12px; line-height:1.45; white-space:normal; min-width:220px;"},
    {".pn-md > :first-child", "margin-top:0;"},
    {".pn-md > :last-child", "margin-bottom:0;"},
    {".pn-md h1, | .pn-md h2, | .pn-md h3, | .pn-md h4, | .pn-md h5, | .pn-md h6",
     "font-size:13px; font-weight:600; margin:6px 0 2px;"},
    {".pn-md p", "margin:2px 0 4px;"},
    {".pn-md ul, | .pn-md ol", "margin:2px 0 4px; padding-left:18px;"},
    {".pn-md blockquote", "margin:4px 0; padding-left:8px; border-left:3px solid var(--pn-border,#dbe3ef); "
                          "color:var(--pn-text-secondary,#475569);"},
    {".pn-md code", "font-family:monospace; font-size:11px;"},
    {".pn-numeric-bar", "position:absolute; left:0; top:2px; bottom:2px; background:var(--pn-numeric-bar,rgba(37,99,235,.16)); "
                        "border-radius:8px;"},
    {".pn-numeric-text", "position:relative; display:block; text-align:right; padding-right:2px; "
                         "font-variant-numeric:tabular-nums;"},
    {".pn-pagination", "display:flex; gap:8px; align-items:center; margin-top:10px;"},
    {".pn-prev, | .pn-next", "border:1px solid var(--pn-border-secondary,#d1d5db); background:var(--pn-btn-bg,#fff); "
                             "border-radius:8px; padding:4px 10px; cursor:pointer; "
                             "color:var(--pn-text-secondary,[TEXT_SECONDARY]);"},
    {".pn-prev:disabled, | .pn-next:disabled", "opacity:.5; cursor:not-allowed;"},
    {".pn-page-size", "padding:4px 6px; border:1px solid var(--pn-border-secondary,#d1d5db); border-radius:8px; "
                      "background:var(--pn-btn-bg,#fff); color:var(--pn-text-secondary,[TEXT_SECONDARY]);"},
    {"tr.pn-no-results td", "color:var(--pn-no-results,#6b7280); text-align:center; padding:14px;"},
};

// Every table shares its rules and script: a page sends them once.
const bool kTableBlocksArePageBlocks = register_kind_blocks("table", kTableRules, kTableScript);

// Builds one column's header, with its sort button, filter button and popover. `label` goes in as
// given, so the caller must escape it first. The script pairs these parts by their order in the
// document and does not read data-col-index: its n-th sort button, filter button, popover, option
// box and clear button all belong to column n. A header that left one of them out, or came out of
// column order, would shift every later column's controls. The count of sort buttons also sets the
// colSpan of the "no match" row.
std::string header_cell(std::size_t i, const std::string& label) {
  const std::string n = std::to_string(i);
  // The options box is written empty because initializeFilterOptions fills it from the rows when
  // the popover is first opened. The two arrows start without the "active" class, since render()
  // sets it from the sort state. The popover sits inside pn-header-cell, whose relative position
  // anchors it below its own column.
  return "<th><div class=\"pn-header-cell\"><button type=\"button\" class=\"pn-sort-btn\" data-col-index=\"" + n +
         "\"><span class=\"pn-sort-label\">" + label +
         "</span><span class=\"pn-sort-indicator\"><span class=\"pn-sort-up\"></span><span class=\"pn-sort-down\">"
         "</span></span></button><button type=\"button\" class=\"pn-filter-btn\" data-col-index=\"" + n + "\" title=\"" +
         html_escape(hostkit::_("Filter")) +
         "\"><svg class=\"pn-filter-icon\" viewBox=\"0 0 16 16\" aria-hidden=\"true\"><path d=\"M2 3h12L9.5 8v4l-3 1V8L2 3z\">"
         "</path></svg></button><div class=\"pn-filter-popover\" data-col-index=\"" + n +
         "\"><div class=\"pn-col-filter-options\" data-col-index=\"" + n +
         "\"></div><button type=\"button\" class=\"pn-filter-clear\" data-col-index=\"" + n + "\">" +
         html_escape(hostkit::_("Clear")) + "</button></div></div></th>";
}

// Appends `text` escaped. Most cell texts (numbers, names, dates) hold no
// character to escape and go in as they are, without an escaped copy.
void append_escaped(std::string& out, std::string_view text) {
  // The shortcut holds as long as this set names every character that html_escape changes. If
  // html_escape learns to replace another one, it must be added here too, or texts holding just
  // that character would go out unescaped. An empty text takes this branch and adds nothing.
  if (text.find_first_of("&<>\"'") == std::string_view::npos) out += text;
  else out += html_escape(text);
}

// Appends `text` lowered and escaped. An ASCII text is lowered where it was
// appended: the escapes are lower-case already and no escaped character is a
// letter, so lowering after escaping writes what escaping the lowered text
// writes. Any other text takes the full case mapping first.
void append_lowered_escaped(std::string& out, std::string_view text) {
  // The cast matters where char is signed: a UTF-8 lead byte such as 0xC3 would then be -61, pass
  // the test "< 0x80" and send the text down the ASCII path. An empty text counts as ASCII and
  // appends nothing.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    // Here the order is reversed, lowering first and escaping second, because a full case mapping
    // can change a text's length and so cannot be done in place. The lowered temporary lives until
    // the call returns, so a view of it is enough.
    append_escaped(out, py_text::lower(text));
    return;
  }
  // Marks where the new text starts, so that the loop below leaves alone everything already in
  // `out`, such as markup and the case-kept values of earlier cells. It has to be read before the
  // append.
  const std::size_t from = out.size();
  append_escaped(out, text);
  // Works on the escaped bytes: "A&B" is appended as "A&amp;B" and becomes "a&amp;b". Adding 32 is
  // the ASCII step from a capital to its small letter, 'A' 65 to 'a' 97.
  for (std::size_t i = from; i < out.size(); ++i)
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] + 32);
}

// Appends one body cell to `out` (the page is written into one string:
// a result of a thousand rows makes a page of megabytes, which temporaries
// joined piece by piece would copy several times over).
void append_body_cell(std::string& out, const Value* raw, const std::optional<double>& number,
                      const std::optional<double>& column_max, const std::optional<std::string>* written_link_text,
                      const NumberStyle& number_style) {
  // A link the object-link step wrote is shown as written, with the text it
  // noted; any other cell is checked and read.
  const bool written_link = written_link_text && *written_link_text && raw->is_text();
  // A written link is read where it is; the other cells are made here.
  std::string made_html, made_text;
  // Both are views into strings owned elsewhere: the raw value, the noted link text, or made_html
  // and made_text above. Those two are declared outside the branches so that they outlive the
  // views, which are used down to the end of the function.
  std::string_view cell_html, cell_text;
  // `written_link_text` has two levels of absence: a null pointer means there is no entry for this
  // cell, and a pointer to an empty optional means an entry without a link. Both lead to the else
  // branch, as does a value that is not text. `raw` itself is dereferenced without a test, so
  // callers must pass a real Value.
  if (written_link) {
    // The stored text is taken as finished markup and skips the Markdown step, while the noted
    // text feeds the filter and sort attributes. That keeps tags and link targets out of what
    // users filter and sort by.
    cell_html = raw->as_text();
    cell_text = **written_link_text;
  } else {
    // Null goes with text to the Markdown branch, so what lands here is numbers, dates, flags and
    // the like. They need neither Markdown rendering nor tag stripping, which saves both steps on
    // each such cell.
    if (!raw->is_text() && !raw->is_null()) {
      // A number, a date or a flag is written out once for the cell and its
      // text; its writing holds no tag and no character reference. A number
      // as the page's reader writes it.
      const std::string written =
          raw->is_int() || raw->is_real() ? locale_number_text(*raw, number_style) : value_text(*raw);
      made_html = html_escape(written);
      // A value that truthy rejects keeps an empty made_text although made_html still shows it.
      // Its data-filter-raw is then empty, and getFilterRawText in the script falls back to the
      // cell's visible text, so the value can still be listed and chosen in the column filter.
      if (compat::truthy(*raw)) made_text = py_text::strip(written);
    } else {
      // The plain text is taken from the raw value and not from the rendered HTML, so the two
      // calls do not depend on each other's order.
      made_html = _render_markdown_cell_html(raw);
      made_text = _extract_text_from_html(raw);
    }
    // The views are set after both branches have finished with the strings. Taken earlier, they
    // would still show the empty strings, or dangle once an assignment moved the buffer.
    cell_html = made_html;
    cell_text = made_text;
  }
  // A text cell sorts by the same lowered text it is filtered by.
  const std::size_t filter_value_at = out.size() + std::string_view("<td data-filter-value=\"").size();
  // This literal must stay identical to the one measured for filter_value_at. It is 23 bytes long,
  // so with 500 bytes already in `out` the filter value starts at offset 523. If one of the two is
  // edited alone, the text sort key below copies the wrong bytes.
  out += "<td data-filter-value=\"";
  append_lowered_escaped(out, cell_text);
  // Has to be taken before anything else is appended. It counts escaped bytes: "A&B" is stored as
  // "a&amp;b" and gives 7. Position and size are kept as numbers instead of a view because later
  // appends may move the buffer of `out`. The text sort key is then copied from `out` into itself,
  // which std::string::append allows.
  const std::size_t filter_value_size = out.size() - filter_value_at;
  out += "\" data-filter-raw=\"";
  // This copy keeps its case, because the script shows it as the label of a filter option and
  // compares it exactly with the ticked values.
  append_escaped(out, cell_text);
  out += "\" data-sort-value=\"";
  // The sort key is the plain number and not the text shown. The script reads it with Number(),
  // and a grouped form such as "1,234.5" would give NaN, which getSortValue turns into 0, so such
  // cells would all sort as equal.
  if (number) append_escaped(out, compat::float_repr(*number));
  else out.append(out, filter_value_at, filter_value_size);  // escaped once, written twice
  // The sort type is decided cell by cell: a cell with no number in a mostly numeric column is
  // marked as text and carries its lowered text as key.
  out += number ? "\" data-sort-type=\"number\">" : "\" data-sort-type=\"text\">";
  // A bar needs both a number in this cell and a maximum for the column. A number in a column
  // without a maximum still sorts as a number but is shown plain.
  if (number && column_max) {
    // The bar shows size without sign: with a column maximum of 200, a cell of -50 gives 0.25 and
    // a width of 25.00%. The test for a positive maximum avoids dividing by zero in a column of
    // zeros, and the cap at 1.0 keeps the bar inside its cell.
    const double ratio = *column_max > 0 ? std::min(1.0, std::fabs(*number) / *column_max) : 0.0;
    char width[32];
    // std::to_chars ignores the locale, so the decimal mark is always the point that CSS requires.
    // The ratio lies between 0 and 1, so the longest result is "100.00", six characters, and the
    // buffer cannot run out.
    const auto written = std::to_chars(width, width + sizeof width, ratio * 100, std::chars_format::fixed, 2);
    out += "<div class=\"pn-numeric-cell\"><div class=\"pn-numeric-bar\" style=\"width:";
    // to_chars writes no terminating zero, so the end pointer it returns marks how much of the
    // buffer to append.
    out.append(width, written.ptr);
    // The text follows the bar in the markup on purpose. Both are positioned elements without a
    // z-index, so the later one is painted on top and the number stays readable over its bar.
    out += "%;\"></div><span class=\"pn-numeric-text\">";
    out += cell_html;
    out += "</span></div>";
  } else {
    out += cell_html;
  }
  out += "</td>";
}

// How each column's numbers are written.
std::vector<NumberStyle> column_number_styles(const ResultRows& result, const std::vector<bool>& measure_columns) {
  std::vector<NumberStyle> styles;
  styles.reserve(result.columns.size());
  // Holds borrowed pointers to cells of `result`, so no value is copied. One vector serves all
  // columns, and clearing it for each keeps the room it has already gained.
  std::vector<const Value*> cells;
  for (std::size_t c = 0; c < result.columns.size(); ++c) {
    cells.clear();
    for (const auto& row : result.rows) cells.push_back(cell_at(row, c));
    // `measure_columns` may be shorter than the column list, or empty. The bounds test comes
    // first, and columns past its end count as not being measures. One style is pushed per column
    // whatever the data, so the result can be indexed by column number.
    styles.push_back(column_number_style(cells, c < measure_columns.size() && measure_columns[c]));
  }
  return styles;
}

// Room for the whole widget, so that it is written without moving: about
// 200 bytes of markup per cell, each cell's text four times (shown, filter
// value, raw value, sort key), and 32 kB of header, script and style.
std::size_t table_size_estimate(const ResultRows& result) {
  // For 1000 rows of 8 columns this gives 1,600,000 + 32,768 = 1,632,768 bytes before the cell
  // texts. The figure affects speed alone: if it is too low, for instance because many characters
  // are escaped, the string simply grows.
  std::size_t size = result.rows.size() * result.columns.size() * 200 + 32768;
  // Text cells alone add their length, since a number's or date's short writings fit in the 200
  // bytes per cell. Each cell is visited once, which costs little next to rendering it.
  for (const auto& row : result.rows)
    for (const auto& cell : row)
      if (cell.is_text()) size += 4 * cell.as_text().size();
  return size;
}

}  // namespace

// Writes the complete widget as one string: root div, search box, header, every row, pager, then
// script, start call and style. Column facts (labels, numbers, maxima, styles) are worked out
// before the row loop, because the number style and bar length of a cell depend on its whole
// column. A result without rows still gives a full header and an empty tbody, in which the script
// shows its "no match" row.
std::string _render_searchable_paginated_table_html(const ResultRows& result, const TableWidgetOptions& options) {
  const std::string id = next_widget_id(options.widget_prefix + "_");
  // The display names are used when there is exactly one per column. Three names for four columns
  // are dropped as a whole in favour of the column names, since a partial list would leave headers
  // and cells out of step. Both arms are const vectors, so the reference binds to the existing one
  // without a copy.
  const std::vector<std::string>& labels =
      !options.display_columns.empty() && options.display_columns.size() == result.columns.size() ? options.display_columns
                                                                                                    : result.columns;
  // One flat list in row order, with the number of row r and column c at r * width + c. The column
  // maxima on the next line come from the same list, so a cell's bar and its column's scale rest
  // on the same reading of the value.
  const auto numbers = cell_numbers(result);
  const auto numeric = numeric_column_max_abs(result, numbers);
  // An empty placeholder counts as not given and gets the translated default. It is escaped where
  // it is written into the attribute.
  const std::string placeholder = options.search_placeholder && !options.search_placeholder->empty()
                                      ? *options.search_placeholder
                                      : hostkit::_("Search table rows...");
  std::string out;
  out.reserve(table_size_estimate(result));
  // This root div is closed by the very last append. The script finds its controls with
  // root.querySelector and closes open popovers on clicks outside root, so the toolbar, table and
  // pager must all stay inside it. The class names are what the script and style rules look for,
  // so a rename has to be made in all three places.
  out += "<div id=\"" + id + "\" class=\"pn-widget-table\" style=\"" + DASHBOARD_WIDGET_BASE_STYLE +
         "\"><div class=\"pn-toolbar\"><input type=\"text\" class=\"pn-search\" placeholder=\"" + html_escape(placeholder) +
         "\"/></div><div class=\"pn-table-wrap\"><table class=\"pn-table\"><thead><tr class=\"pn-header-row\">";
  // The header text is escaped after pn_column_header_text has shaped it, because header_cell
  // inserts the label unchanged.
  for (std::size_t i = 0; i < labels.size(); ++i) out += header_cell(i, html_escape(pn_column_header_text(labels[i])));
  out += "</tr></thead><tbody>";
  // Stands in for a cell that a row does not have, because append_body_cell reads its value
  // without a null test. As an empty text it takes the Markdown branch like any other text.
  static const Value kEmpty{std::string()};
  // Every row is written with exactly this many cells, whatever its own length. The script finds a
  // cell as row.children[n], so a short row without filler cells would break filtering and sorting
  // by the columns it lacks.
  const std::size_t width = result.columns.size();
  const std::vector<NumberStyle> styles = column_number_styles(result, options.measure_columns);
  // This table is indexed by column first and row second, the opposite of result.rows.
  const auto& written = result.written_link_texts;
  for (std::size_t r = 0; r < result.rows.size(); ++r) {
    // Result rows are the sole children of tbody. The script takes all of tbody.children as data
    // and keeps their starting order to break ties in a sort, so an extra row here would be
    // searched, counted and paged like a result.
    out += "<tr>";
    for (std::size_t c = 0; c < width; ++c) {
      const Value* raw = cell_at(result.rows[r], c);
      // Link texts may cover fewer columns or rows than the result, so both indexes are checked
      // before use. A null pointer tells append_body_cell to treat the cell as ordinary.
      const std::optional<std::string>* written_text =
          raw && c < written.size() && r < written[c].size() ? &written[c][r] : nullptr;
      // With a width of 4, row 2 and column 1 read numbers[9]. The index relies on `numbers`
      // holding an entry for every cell of the grid, including those a short row lacks.
      append_body_cell(out, raw ? raw : &kEmpty, numbers[r * width + c], numeric[c], written_text, styles[c]);
    }
    out += "</tr>";
  }
  out += "</tbody></table></div>";
  out += pager_html("class=\"pn-pagination\"");
  // Built on the first call and reused by later ones. That works because neither block depends on
  // the result, the options or the widget id. The kind name must match the one given to
  // register_kind_blocks and to widget_start below.
  static const std::string script = kind_script("table", kTableScript), style = kind_style("table", kTableRules);
  out += script;
  // The id of this one table goes in here, after the table's markup and the shared script, since
  // the script looks its root up by id and returns at once when it finds none.
  out += widget_start("table", id);
  out += style;
  out += "</div>";
  return out;
}

}  // namespace zembrota::result_views
