// The gallery: fixed-size thumbnails of the images the rows reference, each
// with its caption and, when its record has a show page, linked to it.
#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"
#include "modules/nlp/platform/result_views/dashboard/widget_text.h"
#include "modules/nlp/platform/result_views/widget_ids.h"

namespace zembrota::result_views {
namespace {

using compat::html_escape;

// Works on cards already in the page: it takes them into an array once, then shows or hides them
// by their style, so nothing is fetched or rebuilt. The marks __ROOT__, __PAGE__, __OF__ and
// __ROWS__ stand without quotes, so each must be replaced by a whole JavaScript expression. The
// next button adds one without a check because render() pulls the page back to the last one. With
// 23 cards and a size of 10 there are 3 pages, and page 3 shows slice(20, 30), that is 3 cards.
constexpr std::string_view kGalleryScript = R"((function () {
  var root = document.getElementById(__ROOT__);
  if (!root) return;
  var TEXT_PAGE = __PAGE__, TEXT_OF = __OF__, TEXT_ROWS = __ROWS__;
  var search = root.querySelector('.pn-search');
  var pageSize = root.querySelector('.pn-page-size');
  var prev = root.querySelector('.pn-prev');
  var next = root.querySelector('.pn-next');
  var info = root.querySelector('.pn-page-info');
  var cards = Array.prototype.slice.call(root.querySelectorAll('[data-gallery-item]'));
  var page = 1;
  function matching() {
    var query = search ? search.value.toLowerCase().trim() : '';
    return cards.filter(function (card) {
      return !query || (card.getAttribute('data-label') || '').indexOf(query) >= 0 ||
          (card.textContent || '').toLowerCase().indexOf(query) >= 0;
    });
  }
  function render() {
    var size = parseInt(pageSize && pageSize.value ? pageSize.value : '10', 10) || 10;
    var found = matching();
    var pages = Math.max(1, Math.ceil(found.length / size));
    if (page > pages) page = pages;
    cards.forEach(function (card) { card.style.display = 'none'; });
    found.slice((page - 1) * size, page * size).forEach(function (card) { card.style.display = ''; });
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

// A setting in pixels: a base-10 integer (blanks around allowed), else the fallback.
std::int64_t pixels_setting(std::string_view key, std::int64_t fallback) {
  // The lookup and the conversion share one try block, so a failed read and a text that is no
  // integer end alike: "wide" for image_width gives 180. A missing key takes the fallback without
  // an exception.
  try {
    const auto text = data_substrate::pn_obtain_config()->find("views", key);
    return text ? compat::py_int(*text) : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

std::string _render_searchable_paginated_gallery_html(const ResultRows& result) {
  // The same id goes on the root element, into the script and into the style rules, which ties the
  // three together and keeps them off another gallery on the page.
  const std::string id = next_widget_id("pn_dash_gallery_");
  const std::int64_t width = pixels_setting("image_width", 180);
  const std::int64_t height = pixels_setting("image_length", 140);
  // object-fit:contain scales the picture into the fixed box without distortion: at 180 by 140, a
  // picture of 360 by 140 is drawn 180 by 70.
  const std::string box = "width:" + std::to_string(width) + "px;height:" + std::to_string(height) +
                          "px;object-fit:contain;display:block;";
  std::string cards;
  for (const auto& item : _collect_dashboard_image_items(result)) {
    // The address is optional, so its presence is tested before it is read. One that does not
    // match the pattern leaves picture and caption without a link; the card itself stays.
    const bool linked =
        item.show_url && !item.show_url->empty() && _MARKDOWN_SAFE_HREF_PATTERN().search(*item.show_url).has_value();
    const std::string href = linked ? html_escape(*item.show_url) : std::string();
    // This markup is already escaped and goes into the card as it is, while the label and the href
    // are escaped here.
    const std::string image = _dashboard_image_tag_html(item.image_url, box);
    const std::string label = html_escape(item.label);
    // The script finds cards by data-gallery-item and compares data-label with a lowercase query
    // without lowering it again, so the label has to be lowercase here.
    cards += "<div class=\"pn-gallery-card\" data-gallery-item data-label=\"" +
             html_escape(py_text::lower(item.label)) + "\">" +
             (linked ? "<a href=\"" + href + "\">" + image + "</a>" : image) + "<div class=\"pn-gallery-label\">" +
             (linked ? "<a href=\"" + href + "\">" + label + "</a>" : label) + "</div></div>";
  }
  const std::string border = std::string(DASHBOARD_BORDER);
  // As wide as the picture, so that a long caption wraps beneath it instead of widening the card.
  const std::string card_rule = "width: " + std::to_string(width) + "px; background:var(--pn-card-bg,#fff); border-radius:8px";
  const ScopedRule rules[] = {
      {".pn-gallery-card", card_rule},
      {".pn-gallery-label", "margin-top: 8px; text-align: center; font-size: 13px; background-color:var(--pn-card-bg,#fff); "
                            "color:var(--pn-text-secondary, [TEXT_SECONDARY])"},
      {".pn-gallery-label a| .pn-gallery-label a:visited", "color: [TONE_TEXT]; text-decoration:none; font-weight:600"},
      {".pn-prev| .pn-next", "border:1px solid var(--pn-border-secondary,#d1d5db); background:var(--pn-btn-bg,#fff); "
                             "border-radius:8px; padding:4px 10px; cursor:pointer; "
                             "color:var(--pn-text-secondary, [TEXT_SECONDARY])"},
      {"*", "font-family: inherit !important"},
  };
  // The fallback script comes first so that its listener is in place before the pictures start to
  // load. The gallery's own script comes after the cards and the pager because it looks them up
  // and renders as soon as it runs.
  return image_fallback_script() + "<div id=\"" + id + "\" style=\"" + DASHBOARD_WIDGET_BASE_STYLE +
         "\"><div style=\"display:flex; gap:8px; align-items:center; margin-bottom:8px\"><input type=\"text\" "
         "class=\"pn-search\" placeholder=\"" + html_escape(hostkit::_("Search gallery items...")) +
         "\" style=\"padding:6px; min-width:260px; border:1px solid var(--pn-border, " + border +
         "); border-radius:8px; color:var(--pn-text-primary, " + std::string(DASHBOARD_TEXT_PRIMARY) +
         "); background:var(--pn-input-bg,#fff)\"></div><div class=\"pn-gallery-grid\" style=\"display:flex; "
         "flex-wrap:wrap; gap:16px; background-color:var(--pn-bg,#fff)\">" + cards + "</div>" +
         pager_html("style=\"display:flex; gap:8px; align-items:center; margin-top:8px\"",
                    "padding:6px; border:1px solid var(--pn-border, " + border +
                        "); border-radius:8px; color:var(--pn-text-secondary, " + std::string(DASHBOARD_TEXT_SECONDARY) +
                        "); background:var(--pn-btn-bg,#fff)") +
         "<script>" + widget_script(kGalleryScript, id) + "</script>" + scoped_style(id, rules) + "</div>";
}

}  // namespace zembrota::result_views
