/*
 * Supplies the style sheets and scripts of flipping cards and carousels, and translates the labels
 * found inside card content. The blocks are constant text, registered as page blocks while the
 * program starts and also returned by the render functions. Localisation cuts content into markup,
 * which is copied untouched, and text segments, which are translated. A cheap word search spares
 * most segments the regular expressions, which are compiled once and shared. The scripts find a
 * card through element ids that end in its numeric suffix, so the card's markup and its start-up
 * script must use the same number.
 */
#include "modules/nlp/platform/result_views/cards/card_blocks.h"

#include <algorithm>
#include <array>
#include <optional>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/page_blocks.h"

namespace zembrota::result_views {
namespace {

// Every colour reads the page palette, with a fallback of its own so that a
// card shown without the palette still has colours.
constexpr std::string_view kCardStyles = R"(<style>
.container {
  width: var(--card-width, 100%);
  min-height: var(--card-height, 200px);
  min-width: min(300px, 100%);
  position: relative;
  perspective: 1000px;
  transition: width 0.3s ease-in-out, height 0.8s ease-in-out;
  overflow-y: auto;
  border: 1px solid var(--pn-card-border, #cfe0eb);
  border-radius: 16px;
  box-shadow: 0 10px 28px var(--pn-card-shadow, rgba(18, 47, 64, 0.10));
  background: var(--pn-card-bg, #ffffff);
  color: var(--pn-text-primary, #0f172a);
}
.pn-card-header {
  position: sticky;
  top: 0;
  z-index: 4;
  width: 100%;
  height: 24px;
  min-height: 24px;
  overflow: hidden;
  display: flex;
  flex-direction: row;
  align-items: center;
  justify-content: flex-start;
  padding: 2px 12px;
  box-sizing: border-box;
  background: linear-gradient(180deg, var(--pn-card-header-from, #f5fbff) 0%, var(--pn-card-header-to, #eff8ff) 100%);
}
.pn-card-buttons {
  display: inline-flex;
  flex-wrap: wrap;
  align-items: center;
  gap: 6px;
  opacity: 0;
  pointer-events: none;
  transition: opacity 0.2s ease-in-out;
}
.container:hover .pn-card-buttons,
.pn-card-header:hover .pn-card-buttons,
.pn-card-buttons:focus-within {
  opacity: 1;
  pointer-events: auto;
}
.pn-card-buttons button:focus-visible {
  outline: 2px solid #1d4ed8;
  outline-offset: 1px;
}
.pn-card-buttons button:hover {
  background: var(--pn-btn-hover-bg, #ffffff) !important;
  border-color: #4096ff !important;
  color: #4096ff !important;
}
.pn-answer-indicator {
  opacity: 0;
  transition: opacity 0.2s ease-in-out;
}
.container:hover .pn-answer-indicator,
.pn-card-header:hover .pn-answer-indicator,
.container:focus-within .pn-answer-indicator,
.pn-answer-indicator.pn-indicator-nongreen {
  opacity: 1;
}
.card {
  width: 100%;
  height: 100%;
  position: relative;
  transition: transform 0.8s ease-in-out;
  transform-style: preserve-3d;
}
.card.is-flipped {
  transform: rotateY(180deg);
}
.front, .back {
  position: absolute;
  width: 100%;
  box-sizing: border-box;
  border-radius: 0 0 16px 16px;
  box-shadow: none;
  backface-visibility: hidden;
  -webkit-backface-visibility: hidden;
  min-height: 100%;
  background: var(--pn-card-bg, #ffffff);
  color: var(--pn-text-primary, #0f172a);
}
.front {
  display: flex;
  flex-direction: column;
}
.back {
  transform: rotateY(180deg);
  min-height: 1px;
  display: none;
}
.card.is-flipped .back {
  display: block;
}
.back-content {
  margin-top: 0;
  padding: 10px 14px 14px;
  border-top: 1px solid var(--pn-card-back-border, #e2eef6);
  background: var(--pn-card-back-bg, #f8fcff);
  color: var(--pn-text-primary, #0f172a);
}
.back-content p {
  margin-bottom: 1em;
}
.back-content ul, .back-content ol {
  padding-left: 20px;
  list-style-type: disc;
}
/* Record links underline on hover and focus (no inline handler does it). */
a.pn-entity-link:hover, a.pn-entity-link:focus-visible {
  text-decoration: underline !important;
}
/* On a narrow screen the cards of a grid row stand one below the other,
   each as wide as the screen, however wide their cell would be. */
@media (max-width: 640px) {
  table.pn-card-grid, table.pn-card-grid > tbody, table.pn-card-grid > tbody > tr,
  table.pn-card-grid > tbody > tr > td, table.pn-card-grid > tr, table.pn-card-grid > tr > td {
    display: block;
    width: 100% !important;
    min-width: 0 !important;
  }
  .container { max-width: 100%; }
}
</style>)";

// Measuring runs over every element of a card in one pass with a running
// maximum: spreading thousands of cells into one Math.max call would exceed
// the engine's argument limit. The faces are forced visible only while
// measured and always restored. Declarations are `var` and plain functions,
// because the block runs again each time the card grid re-renders.
constexpr std::string_view kCardScripts = R"(<script>
var CARD_HEIGHT_SAFETY_MARGIN_PX = 10;
// The largest size among the element and its descendants, one pass with a
// running maximum. An element that is not displayed measures 0 with all it
// holds, so its subtree is passed over: a table's filter lists, thousands
// of hidden options, would otherwise be read at every fit of every card.
function pnLargestOffset(element, key) {
  if (!element) return 0;
  var best = 0;
  var consider = function (value) {
    if (typeof value === 'number' && isFinite(value) && value > 0 && value > best) best = value;
  };
  consider(element[key]);
  var undisplayed = function (node) {
    return node.offsetParent === null && node.getClientRects().length === 0 && window.getComputedStyle(node).display === 'none';
  };
  var walker = document.createTreeWalker(element, NodeFilter.SHOW_ELEMENT, {
    acceptNode: function (node) { return undisplayed(node) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT; }
  });
  for (var node = walker.nextNode(); node; node = walker.nextNode()) consider(node[key]);
  return best;
}
function getMaxContentHeight(element) { return pnLargestOffset(element, 'offsetHeight'); }
function getMaxContentWidth(element) { return pnLargestOffset(element, 'offsetWidth'); }
function isCardFlipped(S) {
  var card = document.getElementById('myCard' + S);
  if (!card) { console.log('CardElement not found.'); return false; }
  return card.classList.contains('is-flipped');
}
function pnCardHeaderHeight(container) {
  var header = container ? container.querySelector('.pn-card-header') : null;
  return header ? header.offsetHeight : 0;
}
function pnFacingFace(S) {
  var container = document.getElementById('cardContainer' + S);
  if (!container) return null;
  var card = document.getElementById('myCard' + S);
  var scope = card && container.contains(card) ? card : container;
  var wanted = isCardFlipped(S) ? 'back' : 'front';
  for (var i = 0; i < scope.children.length; i++)
    if (scope.children[i].classList.contains(wanted)) return scope.children[i];
  return container.querySelector('.' + wanted);
}
// Runs measure(face, container) with the facing face laid out but unseen;
// gives {height, width, container} with the fallbacks applied and the header
// and safety margin added to the height, or null without a face.
function pnMeasureFace(S, measure) {
  var face = pnFacingFace(S);
  if (!face) {
    // The timed re-fits of a card the page has drawn anew since find no
    // card: nothing to fit, and nothing to report.
    if (document.getElementById('cardContainer' + S)) console.log('FacingSize element not found.');
    return null;
  }
  var container = document.getElementById('cardContainer' + S);
  var oldDisplay = face.style.getPropertyValue('display');
  var oldDisplayPriority = face.style.getPropertyPriority('display');
  var oldVisibility = face.style.getPropertyValue('visibility');
  var oldVisibilityPriority = face.style.getPropertyPriority('visibility');
  var size = {height: 0, width: 0};
  var faceHeight = 0, faceWidth = 0, headerHeight = 0;
  // A front already laid out as a flex column measures the same without the
  // forced styles, and leaving them out spares the page a style pass of the
  // whole card per fit (visibility does not change the layout).
  var computed = window.getComputedStyle(face);
  var forced = face.classList.contains('back') || computed.display !== 'flex';
  try {
    if (forced) {
      face.style.setProperty('display', face.classList.contains('back') ? 'block' : 'flex', 'important');
      face.style.setProperty('visibility', 'hidden', 'important');
    }
    size = measure(face, container) || size;
    faceHeight = face.offsetHeight;
    faceWidth = face.offsetWidth;
    // Read in the same layout as the face: the face's forced styles do not
    // change the header, and a read after they are undone would lay the
    // page out a second time.
    headerHeight = pnCardHeaderHeight(container);
  } finally {
    if (forced) {
      face.style.removeProperty('display');
      face.style.removeProperty('visibility');
      if (oldDisplay) face.style.setProperty('display', oldDisplay, oldDisplayPriority);
      if (oldVisibility) face.style.setProperty('visibility', oldVisibility, oldVisibilityPriority);
    }
  }
  var height = size.height > 0 ? size.height : (faceHeight > 0 ? faceHeight : 500);
  var width = size.width > 0 ? size.width : (faceWidth > 0 ? faceWidth : 300);
  height += headerHeight + CARD_HEIGHT_SAFETY_MARGIN_PX;
  return {height: height, width: width, container: container};
}
// The width a card may take at most: that of the page area that holds the
// card grid (the answer page, else the document), less a little room.
function pnPageAreaWidth(container) {
  var area = container.closest('.answer-page') || document.body;
  var width = area ? area.clientWidth : 0;
  return width > 0 ? width : window.innerWidth;
}
// Enlarges the card at once: as wide as the page area (or its content, when
// that is wider), out of its grid cell, and as high as its content or most of
// the window, whichever is more; shown above the cards beside it.
function maximizeCardSize(S) {
  var view = (window.parent && window.parent !== window) ? window.parent : window;
  var r = pnMeasureFace(S, function (face) {
    return {height: Math.max(getMaxContentHeight(face), 0.8 * view.innerHeight), width: getMaxContentWidth(face)};
  });
  if (!r) return;
  var width = Math.max(r.width, pnPageAreaWidth(r.container));
  r.container.style.setProperty('--card-height', r.height + 'px');
  r.container.style.setProperty('--card-width', width + 'px');
  r.container.style.position = 'relative';
  r.container.style.zIndex = '5';
}
function minimizeCardSize(S) {
  var r = pnMeasureFace(S, function (face) {
    return {height: Math.min(500, getMaxContentHeight(face)), width: Math.min(300, getMaxContentWidth(face))};
  });
  if (!r) return;
  r.container.style.setProperty('--card-height', r.height + 'px');
  r.container.style.setProperty('--card-width', r.width + 'px');
}
function optimizeCardSizeInViewPort(S) {
  // A card the user sized himself keeps that size: the start-up re-fits,
  // still running for a moment after the card arrived, pass it over.
  var sized = document.getElementById('cardContainer' + S);
  if (sized && sized.dataset.pnUserSized === '1') return;
  var view = (window.parent && window.parent !== window) ? window.parent : window;
  var viewportWidth = view.innerWidth, viewportHeight = view.innerHeight;
  var r = pnMeasureFace(S, function (face, container) {
    var available = Infinity;
    var node = container ? container.parentElement : null;
    while (node && node !== document.body) {
      var style = window.getComputedStyle(node);
      if ((style.overflowY === 'auto' || style.overflowY === 'scroll') && node.clientHeight > 0 &&
          node.clientHeight < viewportHeight) {
        var availableHeight = node.clientHeight - parseFloat(style.paddingTop || 0) - parseFloat(style.paddingBottom || 0);
        available = Math.max(0, availableHeight - pnCardHeaderHeight(container));
        break;
      }
      node = node.parentElement;
    }
    var height = Math.min(getMaxContentHeight(face), 0.8 * viewportHeight, available);
    return {height: height, width: viewportWidth};
  });
  if (!r) return;
  r.container.style.setProperty('--card-height', r.height + 'px');
}
// Fits the card to the window: back into its cell's width (a widened or
// enlarged card stood out of it), its height to its content within the window.
function pnFitCardToWindow(S) {
  var container = document.getElementById('cardContainer' + S);
  if (container) {
    delete container.dataset.pnUserSized;
    container.style.removeProperty('--card-width');
    container.style.removeProperty('z-index');
  }
  optimizeCardSizeInViewPort(S);
}
// The card buttons: each names its handler and its card; one listener for
// the page (pages run no inline event handler).
var pnCardActions = {
  reduceCardWidth: function (S) { reduceCardWidth(S); },
  increaseCardWidth: function (S) { increaseCardWidth(S); },
  optimizeCardSizeInViewPort: function (S) { pnFitCardToWindow(S); },
  maximizeCardSize: function (S) { maximizeCardSize(S); },
  minimizeCardSize: function (S) { minimizeCardSize(S); },
  flipCard: function (S) { flipCard(S); }
};
if (!window.pnCardButtonsWired) {
  window.pnCardButtonsWired = true;
  document.addEventListener('click', function (event) {
    var button = event.target && event.target.closest ? event.target.closest('button[data-pn-card-action]') : null;
    if (!button) return;
    var action = button.getAttribute('data-pn-card-action');
    var act = pnCardActions[action];
    var S = button.getAttribute('data-pn-card');
    if (!act || !/^[0-9]+$/.test(S || '')) return;
    var container = document.getElementById('cardContainer' + S);
    if (container) {
      if (action === 'flipCard') delete container.dataset.pnUserSized;
      else if (action !== 'optimizeCardSizeInViewPort') container.dataset.pnUserSized = '1';
    }
    act(S);
  });
}
function increaseCardWidth(S) {
  var card = document.getElementById('myCard' + S);
  if (!card) { console.log('CardElement not found.'); return; }
  var container = document.getElementById('cardContainer' + S);
  if (container) container.style.setProperty('--card-width', (card.offsetWidth * 1.30) + 'px');
}
function reduceCardWidth(S) {
  var card = document.getElementById('myCard' + S);
  if (!card) { console.log('front not found.'); return; }
  var container = document.getElementById('cardContainer' + S);
  if (container) container.style.setProperty('--card-width', (card.offsetWidth / 1.30) + 'px');
}
// Fits the card's charts to the face now shown. Only a chart laid out on the
// page can be resized (the library rejects any other): one on the face
// turned away, or taken off the page by a redraw since the flip, is left
// alone; it is fitted when a flip shows it again.
function pnFitShownCharts(card) {
  if (typeof Plotly === 'undefined' || !Plotly || !card) return;
  var charts = card.querySelectorAll('.plotly-graph-div');
  for (var i = 0; i < charts.length; i++) {
    var chart = charts[i];
    if (!chart.isConnected || chart.getClientRects().length === 0) continue;
    var fitted = Plotly.Plots.resize(chart);
    if (fitted && typeof fitted.catch === 'function') fitted.catch(function () {});
  }
}
function flipCard(S) {
  var card = document.getElementById('myCard' + S);
  if (card) card.classList.toggle('is-flipped');
  else console.log('CardElement not found.');
  optimizeCardSizeInViewPort(S);
  if (!card) return;
  [0, 200, 700].forEach(function (delay) {
    setTimeout(function () { pnFitShownCharts(card); }, delay);
  });
}
</script>)";

// The navigation buttons start undisplayed and the 1200px slide width is only a starting value:
// the carousel script sets each slide to the viewport's width and shows the button of each
// direction that has a slide. Without the script a carousel therefore offers no way to move.
// Slides must not shrink, because the script moves the track by whole multiples of one slide's
// width.
constexpr std::string_view kCarousel = R"(<style>
.carousel-container {
  width: 100%;
  box-sizing: border-box;
  box-shadow: 0 8px 22px var(--pn-card-shadow, rgba(19, 49, 67, 0.08));
  border: 1px solid var(--pn-card-border, #cfe0eb);
  border-radius: 14px;
  background: linear-gradient(180deg, var(--pn-carousel-header-from, #f6fafc) 0%, var(--pn-carousel-header-to, #eef5f8) 100%);
  position: relative;
  padding: 8px;
}
.carousel-viewport {
  /* Sized by its cell, never by its slides: the grid row is a table in
     automatic layout, which would otherwise widen to every slide side by
     side and scroll the page sideways. */
  contain: inline-size;
  width: 100%;
  overflow: hidden;
  border-radius: 12px;
}
.carousel-track {
  display: flex;
  flex-direction: row;
  transition: transform 0.5s ease-in-out;
  width: fit-content;
}
.carousel-slide {
  flex-shrink: 0;
  width: 1200px;
  height: 100%;
  box-sizing: border-box;
  text-align: start;
  display: flex;
  flex-direction: column;
  justify-content: center;
  align-items: center;
}
.slide-1 { background-color: transparent; }
.slide-2 { background-color: #b2ebf2; }
.slide-3 { background-color: #c8e6c9; }
.slide-4 { background-color: #ffccbc; }
.carousel-nav-button {
  position: absolute;
  top: 0;
  background: var(--pn-carousel-btn-bg, #ffffff);
  color: var(--pn-carousel-btn-text, #456277);
  border: 1px solid var(--pn-carousel-btn-border, #b8d0e0);
  padding: 3px 5px;
  cursor: pointer;
  z-index: 10;
  font-size: 1em;
  line-height: 1;
  border-radius: 999px;
  transition: background-color 0.2s ease;
  margin: 1px;
  display: none;
  box-shadow: 0 2px 5px var(--pn-card-shadow, rgba(26, 54, 73, 0.08));
}
.carousel-nav-button:hover {
  background: var(--pn-carousel-active-bg, #eaf5ff);
  border-color: var(--pn-carousel-active-border, #8eb3ca);
  color: var(--pn-carousel-active-text, #194f6f);
}
.carousel-prev-button { left: 1px; }
.carousel-next-button { right: 1px; }
</style>)";

// The carousel wiring. A page sends it once (a page block): besides the
// carousels already there, it wires those added to the page later, which
// would otherwise wait for another copy of the block to run.
constexpr std::string_view kCarouselScript = R"(<script>
(function () {
  function initCarousel(container) {
    var track = container.querySelector('.carousel-track');
    if (!track) return;
    var viewport = container.querySelector('.carousel-viewport');
    var slides = Array.prototype.slice.call(track.children);
    var prev = container.querySelector('.carousel-prev-button');
    var next = container.querySelector('.carousel-next-button');
    function fitSlidesToViewport() {
      var width = viewport ? viewport.clientWidth : container.clientWidth;
      if (width > 0) slides.forEach(function (slide) { slide.style.width = width + 'px'; });
    }
    fitSlidesToViewport();
    var slideWidth = slides.length ? slides[0].getBoundingClientRect().width : 0;
    var labels = slides.map(function (slide) {
      var label = slide.getAttribute('data-slide-label');
      return label ? label.trim() : '';
    });
    var current = 0;
    if (!prev || !next || !slides.length) return;
    function updateNavTooltips() {
      var before = current > 0 ? labels[current - 1] : '';
      var after = current < slides.length - 1 ? labels[current + 1] : '';
      prev.title = before;
      prev.setAttribute('aria-label', before);
      next.title = after;
      next.setAttribute('aria-label', after);
    }
    function moveToSlide(i) {
      track.style.transform = 'translateX(' + (-i * slideWidth) + 'px)';
      current = i;
      prev.disabled = i === 0;
      prev.style.display = i === 0 ? 'none' : 'inline-block';
      next.disabled = i === slides.length - 1;
      next.style.display = i === slides.length - 1 ? 'none' : 'inline-block';
      updateNavTooltips();
    }
    moveToSlide(0);
    next.addEventListener('click', function () { if (current < slides.length - 1) moveToSlide(current + 1); });
    prev.addEventListener('click', function () { if (current > 0) moveToSlide(current - 1); });
    window.addEventListener('resize', function () {
      fitSlidesToViewport();
      slideWidth = slides[0].getBoundingClientRect().width;
      track.style.transform = 'translateX(' + (-current * slideWidth) + 'px)';
    });
  }
  function runCarouselInit() {
    var containers = document.querySelectorAll('[data-carousel]');
    for (var i = 0; i < containers.length; i++) {
      if (containers[i].dataset.carouselInitialized === '1') continue;
      initCarousel(containers[i]);
      containers[i].dataset.carouselInitialized = '1';
    }
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', runCarouselInit, {once: true});
  setTimeout(runCarouselInit, 0);
  if (!window.pnCarouselWatch && window.MutationObserver) {
    var pending = false;
    window.pnCarouselWatch = new MutationObserver(function () {
      if (pending || !document.querySelector('[data-carousel]:not([data-carousel-initialized="1"])')) return;
      pending = true;
      setTimeout(function () { pending = false; runCarouselInit(); }, 0);
    });
    window.pnCarouselWatch.observe(document.documentElement, {childList: true, subtree: true});
  }
})();
</script>)";

// The constant exists only so that its initialiser runs the registrations before the program uses
// the page blocks. The registered texts are compile-time constants, so they are ready however the
// dynamic initialisation of other objects is ordered.
const bool kCardBlocksArePageBlocks = [] {
  register_page_block("card-styles", std::string(kCardStyles));
  register_page_block("card-scripts", std::string(kCardScripts));
  // Styles and script of the carousel are two blocks here, while pn_render_carousel_styles() gives
  // both in one string.
  register_page_block("carousel-styles", std::string(kCarousel));
  register_page_block("carousel-script", std::string(kCarouselScript));
  return true;
}();

// The comparison is exact, including case and blanks, so "Optimize card" would not count as
// "optimize card".
bool has_action(const std::vector<std::string>& actions, std::string_view name) {
  return std::find(actions.begin(), actions.end(), name) != actions.end();
}

// ------------------------------------------------------------ label localisation

const std::array<std::string_view, 16> kPanelLabels = {
    "Support", "Details", "Summary", "Query",  "SQL Query", "Rows",  "Columns", "Filters",
    "Result",  "Results", "Error",   "Errors", "Warning",   "Execution time", "Steps", "Explanation"};

// The key is what is searched for in the text; the message is the identifier handed to the
// translation. They differ where two spellings share one message, as both forms of "executed sql"
// do.
struct TechnicalKey {
  std::string_view key, message;
};
// The table order is the order in which the patterns run. The blank form of "executed sql" comes
// before the underscore form, so the text put in for the underscore form is not searched again for
// the blank one.
const std::array<TechnicalKey, 8> kTechnicalKeys = {{{"row", "row"},
                                                     {"sequence", "sequence"},
                                                     {"view_id", "view_id"},
                                                     {"shown_by_default", "shown_by_default"},
                                                     {"html_formats_to_render", "html_formats_to_render"},
                                                     {"view_query_string", "view_query_string"},
                                                     {"executed sql", "executed SQL"},
                                                     {"executed_sql", "executed SQL"}}};

// The patterns, compiled once: a label after the start or ">" or white space
// and before a colon; a key likewise before a colon or an equals sign; and a
// key as a whole word.
struct LabelPatterns {
  // All lists run parallel to their tables: panel and panel_lowered follow kPanelLabels, and the
  // three key lists follow kTechnicalKeys. translate_text_segment() uses one index for a table
  // entry, its pattern and its lowered word, so they must be filled in table order.
  std::vector<Regex> panel;
  // The character before the key and the separator after it are captured, so that the replacement
  // can put both back.
  std::vector<Regex> key_with_separator;
  // An underscore counts as a word character, so the key "row" is found neither in "rows" nor in
  // "row_id".
  std::vector<Regex> key_word;
  // The words the patterns hold, in lower case (each segment is searched
  // for all of them: a card has thousands of segments).
  std::vector<std::string> panel_lowered;
  // Must stay as it is once filled: the table below holds views into these strings and into
  // panel_lowered. A copy of the struct would carry views into the strings of the original.
  std::vector<std::string> key_lowered;
  // All those words by their first letter, for one pass over a segment.
  std::array<std::vector<std::string_view>, 128> lowered_by_first_letter;
};

// Changes ASCII letters only and does not depend on the locale, so its results agree byte for byte
// with those of lower_ascii_into().
std::string lowered_word(std::string_view word) {
  std::string lower(word);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Builds the patterns at the first call; the language makes the initialisation of a local static
// safe among threads. Later calls give the same object, which is not modified after that.
const LabelPatterns& label_patterns() {
  static const LabelPatterns patterns = [] {
    LabelPatterns p;
    for (auto label : kPanelLabels) {
      // Group 1 holds what precedes the label and group 2 the colon with any blanks before it. In
      // "Total Rows : 3" they are one blank and " :", so the spacing survives the replacement. A
      // label inside a longer word, as in "SubRows:", has no such start and is left alone.
      p.panel.emplace_back("(?i)(^|[>\\s])" + Regex::escape(label) + "(\\s*:)");
      p.panel_lowered.push_back(lowered_word(label));
    }
    for (const auto& k : kTechnicalKeys) {
      p.key_lowered.push_back(lowered_word(k.key));
      // Unlike a panel label, a key may also be followed by an equals sign, as in "row=5".
      p.key_with_separator.emplace_back("(?i)(^|[>\\s])" + Regex::escape(k.key) + "(\\s*[:=])");
      p.key_word.emplace_back("(?i)\\b" + Regex::escape(k.key) + "\\b");
    }
    // Runs after both lists are complete, because a list that still grew could move its strings
    // and leave these views dangling. The words are not empty and start with an ASCII letter, so
    // word[0] exists and fits the 128 entries.
    for (const auto* words : {&p.panel_lowered, &p.key_lowered})
      for (const std::string& word : *words) p.lowered_by_first_letter[static_cast<unsigned char>(word[0])].push_back(word);
    // Returning by move, or with no move at all, keeps each list's storage where it is, so the
    // views stay valid.
    return p;
  }();
  return patterns;
}

// The lower-case form of an ASCII text; none when the text holds any other
// byte, where case-insensitive matching also folds letters such as the
// Kelvin sign into ASCII ones and a plain search cannot stand in for it.
// lower_ascii_into() writes it into `out` (a buffer reused from text to
// text) and says whether the text was ASCII.
bool lower_ascii_into(std::string_view text, std::string& out) {
  // Resizing a reused buffer keeps its capacity, so a run of segments needs a new allocation only
  // when one is longer than those before.
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Stops halfway, leaving `out` with a partly written text that callers must not read after a
    // false result.
    if (c >= 0x80) return false;
    out[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return true;
}

// An empty text gives an empty string, not none: none means only that the text holds a byte
// outside ASCII.
std::optional<std::string> ascii_lowered(std::string_view text) {
  std::string out;
  if (!lower_ascii_into(text, out)) return std::nullopt;
  return out;
}

// The patterns run in a fixed order, each on the text the earlier ones left.
// A pattern can only match where its word stands (case aside), so a text
// without the word skips it; the text is searched again after each change.
class SegmentTranslator {
 public:
  // The lowered form is made from the member text_, not from the parameter, which has been moved
  // from by then.
  explicit SegmentTranslator(std::string text) : text_(std::move(text)), lowered_(ascii_lowered(text_)) {}

  // Replaces the matches of `pattern`, which all hold `lower_word` (case
  // aside); `replacement` gives the text of one match.
  template <typename Replacement>
  void apply(const Regex& pattern, std::string_view lower_word, Replacement&& replacement) {
    // Without a lowered form there is nothing reliable to search, so the pattern runs in any case.
    // With one, a missing word proves that the pattern cannot match.
    if (lowered_ && lowered_->find(lower_word) == std::string::npos) return;
    std::string replaced = pattern.replace(text_, replacement);
    // Equal text covers both no match and a translation that reads the same as the label. Either
    // way the lowered form still fits and need not be made again.
    if (replaced == text_) return;
    text_ = std::move(replaced);
    // The new text may hold letters outside ASCII brought in by a translation. The lowered form
    // then becomes none, and the later patterns run without the word search.
    lowered_ = ascii_lowered(text_);
  }

  // Moves the text out, so it has to be the last call on the object.
  std::string take() { return std::move(text_); }

 private:
  // Must be declared before lowered_: members are initialised in declaration order, and the other
  // one is computed from this.
  std::string text_;
  // Describes the current text_ at all times; apply() renews it with each change.
  std::optional<std::string> lowered_;
};

// Applies the panel labels first, then the technical keys, so a key pattern also sees what the
// label translations put in. Only labels followed by a colon are replaced, whereas a key is
// replaced wherever it stands as a word.
std::string translate_text_segment(std::string text) {
  // Nothing to translate in an empty text (the gap between two tags), nor in
  // an ASCII one without a letter (a number, blanks): every label is words.
  const auto letter_or_other = [](char c) {
    // Bytes from 0x80 up count as possible letters, so a text with any of them goes on to the
    // patterns.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
  };
  if (std::none_of(text.begin(), text.end(), letter_or_other)) return text;
  const LabelPatterns& p = label_patterns();
  SegmentTranslator segment(std::move(text));
  for (std::size_t i = 0; i < kPanelLabels.size(); ++i) {
    // Filled at the first match, so a label that does not occur costs no translation lookup, and
    // one that occurs several times in the segment costs one.
    std::optional<std::string> translated;
    segment.apply(p.panel[i], p.panel_lowered[i], [&](const RegexMatch& m) {
      // The translation is escaped because it goes straight into HTML text, where a "<" or "&" of
      // its own would be read as markup.
      if (!translated) translated = compat::html_escape(hostkit::_(kPanelLabels[i]));
      return std::string(m.group(1)) + *translated + std::string(m.group(2));
    });
  }
  for (std::size_t i = 0; i < kTechnicalKeys.size(); ++i) {
    std::optional<std::string> translated;
    // Shared by both patterns of the key, so the lookup happens at most once per segment whichever
    // of them matches.
    auto translation = [&]() -> const std::string& {
      if (!translated) translated = compat::html_escape(hostkit::_(kTechnicalKeys[i].message));
      return *translated;
    };
    // For "row: 5" group 1 is empty and group 2 is the colon, so only the word itself changes.
    segment.apply(p.key_with_separator[i], p.key_lowered[i], [&](const RegexMatch& m) {
      return std::string(m.group(1)) + translation() + std::string(m.group(2));
    });
    // Needs no groups, since a word boundary consumes no character. This also reaches running
    // text: in "each row of the table" the word "row" is replaced.
    segment.apply(p.key_word[i], p.key_lowered[i], [&](const RegexMatch&) { return translation(); });
  }
  return segment.take();
}

// Whether an ASCII segment holds none of the patterns' words (case aside),
// lowered into `scratch`: most segments of a card (values, blanks, names)
// hold none, and they are appended as they are, without a copy of their own.
bool ascii_segment_without_label_words(std::string_view text, std::string& scratch) {
  // A false result here means undecided, not that a word was found: the caller then takes the full
  // path through the patterns.
  if (!lower_ascii_into(text, scratch)) return false;
  const LabelPatterns& p = label_patterns();
  const std::string_view lowered = scratch;
  // A word inside a longer one also counts. "narrow" contains "row", so it goes to the patterns,
  // which find no whole word and leave it unchanged. Such false alarms cost time but no
  // correctness. The length is compared first, which keeps the read of the next character inside
  // the text, and the table index fits because the segment is known to be ASCII.
  for (std::size_t i = 0; i < lowered.size(); ++i)
    for (std::string_view word : p.lowered_by_first_letter[static_cast<unsigned char>(lowered[i])])
      // Every word is three letters or more: the second is compared before the rest.
      if (word.size() <= lowered.size() - i && lowered[i + 1] == word[1] && lowered.compare(i, word.size(), word) == 0)
        return false;
  // No word stands anywhere in the segment, and each pattern needs its own word, so none of them
  // could have changed it.
  return true;
}

// `scratch` carries no information from one call to the next; it is handed through only so that
// its memory is reused.
void append_translated_segment(std::string& out, std::string_view text, std::string& scratch) {
  if (ascii_segment_without_label_words(text, scratch)) out.append(text);
  else out += translate_text_segment(std::string(text));
}

// `word` must already be in lower case, since only the text is folded. `at` must not lie beyond
// the end of the text, or the unsigned subtraction would wrap and the length check would pass.
bool starts_with_ci(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// `word` starts with "<", which has no other case: only the positions of a
// "<" are compared (a script's text is thousands of characters).
std::size_t find_ci(std::string_view text, std::string_view word, std::size_t from) {
  // The search ends as soon as the word no longer fits in the rest of the text. The test for npos
  // has to come first, because adding the word's length to npos would wrap to a small number.
  for (std::size_t at = text.find('<', from); at != std::string_view::npos && at + word.size() <= text.size();
       at = text.find('<', at + 1))
    if (starts_with_ci(text, at, word)) return at;
  return std::string_view::npos;
}

// Where the markup that starts at `at` (a "<") ends: after its ">" for a tag
// or comment, after the closing tag for <style> and <script>, whose content is
// never text; `at` itself when the "<" starts no markup ("a < b").
std::size_t markup_end(std::string_view text, std::size_t at) {
  // A zero character stands for the end of the text. It is none of the accepted characters, so a
  // "<" at the very end is treated as text.
  const char next = at + 1 < text.size() ? text[at + 1] : '\0';
  const bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
  // Returning `at` itself is the signal for no markup; every other return lies beyond `at`, which
  // the caller's loop relies on to move forward.
  if (!letter && next != '/' && next != '!' && next != '?') return at;
  // Has to be tested before the general search for ">", because a comment may contain that
  // character before its real end. An unclosed comment takes the rest of the text.
  if (text.compare(at, 4, "<!--") == 0) {
    const std::size_t close = text.find("-->", at + 4);
    return close == std::string_view::npos ? text.size() : close + 3;
  }
  // A tag that is never closed also reaches to the end of the text, so its unfinished remainder is
  // copied and not translated.
  std::size_t end = text.find('>', at);
  end = end == std::string_view::npos ? text.size() : end + 1;
  // The name is compared right after the "<". A closing tag has a slash there, so it is not
  // mistaken for the start of another raw block.
  for (std::string_view raw : {"style", "script"}) {
    if (!starts_with_ci(text, at + 1, raw)) continue;
    // The character after the name must end it; otherwise an element called "scripted" would be
    // taken for a script and everything up to a closing script tag would be skipped.
    const char after = at + 1 + raw.size() < text.size() ? text[at + 1 + raw.size()] : '\0';
    if (after != '>' && after != ' ' && after != '\t' && after != '\n' && after != '\r' && after != '/') continue;
    // Starts after the opening tag, so its attributes are not searched.
    const std::size_t close = find_ci(text, "</" + std::string(raw), end);
    // Without a closing tag the rest of the content is taken as style or script text and stays
    // untranslated.
    if (close == std::string_view::npos) return text.size();
    // The closing tag is found by its name only, so its own end is looked up as well; blanks
    // before the ">" are thereby included.
    const std::size_t close_end = text.find('>', close);
    return close_end == std::string_view::npos ? text.size() : close_end + 1;
  }
  return end;
}

}  // namespace

// Gives the same text for every view, identical to the registered "card-styles" block.
std::string pn_render_flipping_card_styles(const hostkit::View&) { return std::string(kCardStyles); }

// Has to be on the page before the output of pn_render_flipping_card_initialization_scripts(),
// which calls the functions defined here as soon as it is parsed.
std::string pn_render_flipping_card_resizing_scripts(const hostkit::View&) { return std::string(kCardScripts); }

// Sending this more than once does not wire a carousel twice: the script marks each container it
// has handled and keeps a single observer on the window.
std::string pn_render_carousel_styles(const hostkit::View&) {
  std::string out(kCarousel);
  out += kCarouselScript;
  return out;
}

// Gives one script element per requested action, or an empty string when none of the three names
// is in the list. The calls run immediately, so the card's elements must come earlier in the page
// than this output. Sizes set this way do not mark the card as sized by the user; only a click on
// a card button does that.
std::string pn_render_flipping_card_initialization_scripts(const hostkit::View&, std::int64_t id_unique_suffix,
                                                           const std::vector<std::string>& actions) {
  // The number becomes part of the script and of the element ids. The click listener accepts
  // digits only, so a negative suffix would leave the card's buttons without effect.
  const std::string s = std::to_string(id_unique_suffix);
  std::string out;
  // Fits once now and again after 0, 200 and 700 milliseconds, so content that changes size
  // shortly after loading is measured again. When another action is requested too, these later
  // runs set the height anew.
  if (has_action(actions, "optimize card"))
    out += "<script>optimizeCardSizeInViewPort(" + s + ");[0, 200, 700].forEach(function (delay) { setTimeout("
           "function () { optimizeCardSizeInViewPort(" + s + "); }, delay); });</script>";
  // Caps the content at 500 by 300 pixels before header and margin are added: content 800 high and
  // 640 wide under a 24 pixel header gives a height of 500 + 24 + 10 = 534 and a width of 300.
  if (has_action(actions, "minimize card")) out += "<script>minimizeCardSize(" + s + ");</script>";
  // Comes last, so its immediate sizes replace those of the calls above. In a window 1000 pixels
  // high, content of 600 is raised to 800, and with a 24 pixel header the card becomes 834 high.
  if (has_action(actions, "maximize card")) out += "<script>maximizeCardSize(" + s + ");</script>";
  return out;
}

// Labels are translated in the text of the content only: the same words
// inside tags, attribute values, style sheets and scripts ("flex-direction:
// row") are markup, not labels, and must stay as written. A text segment
// starts right after a ">" or at the start, which is where the label
// patterns anchor.
std::string _localize_support_content_labels(std::string_view content) {
  if (content.empty()) return {};
  std::string out, scratch;
  // Only a first estimate: translations may be longer than the labels they replace, and the string
  // then grows as needed.
  out.reserve(content.size());
  // Everything before text_start has already been written to `out`; `i` is where the search for
  // the next markup goes on. The two differ when a "<" turned out to be plain text.
  std::size_t text_start = 0, i = 0;
  while (i < content.size()) {
    i = content.find('<', i);
    if (i == std::string_view::npos) break;
    const std::size_t end = markup_end(content, i);
    // The character stays in the current segment because text_start does not move, so "a < b" is
    // handled as one text.
    if (end == i) {
      ++i;
      continue;
    }
    // The text before the markup is written first, which keeps the order of the content. Between
    // two adjacent tags this segment is empty and adds nothing. Since each segment is translated
    // alone, a panel label is recognised only if its colon is in the same segment: "Rows" in bold
    // with the colon after the closing tag stays as it is.
    append_translated_segment(out, content.substr(text_start, i - text_start), scratch);
    out.append(content.substr(i, end - i));
    // Both move past the markup, so the next segment starts right behind it and the loop always
    // advances.
    text_start = i = end;
  }
  // Writes the text after the last markup. For content without markup this is the whole of it, and
  // for content that ends with a tag it is empty.
  append_translated_segment(out, content.substr(text_start), scratch);
  return out;
}

}  // namespace zembrota::result_views
