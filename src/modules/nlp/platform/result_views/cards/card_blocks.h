// The browser half of the answer cards: the card style block, the card script
// block (flip, fit, maximise, minimise, widen, narrow), the carousel block and
// the per-card start-up script; and the pass that translates the common
// labels of a card's support content.
//
// Each block is fixed text that the page renderer writes once per page (the
// start-up script once per card). The script block may be executed several
// times on one page, so everything it declares at top level can be declared
// again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/view.h"

namespace zembrota::result_views {

// One <style> element: container, sticky header, hover-revealed buttons and
// indicators, the three-dimensional flip.
std::string pn_render_flipping_card_styles(const hostkit::View& view);
// One <script> element defining flipCard, optimizeCardSizeInViewPort,
// maximizeCardSize, minimizeCardSize, increaseCardWidth, reduceCardWidth,
// isCardFlipped, getMaxContentWidth, getMaxContentHeight and
// CARD_HEIGHT_SAFETY_MARGIN_PX.
std::string pn_render_flipping_card_resizing_scripts(const hostkit::View& view);
// One <style> element and one self-starting <script> that wires every
// carousel of the page once.
std::string pn_render_carousel_styles(const hostkit::View& view);

inline const std::vector<std::string>& default_card_initialization_actions() {
  static const std::vector<std::string> actions = {"optimize card"};
  return actions;
}

// Zero to three <script> elements for the card `id_unique_suffix`: fit it
// ("optimize card", at once and after 0, 200 and 700 ms), then "minimize card",
// then "maximize card", in that order whatever the order of `actions`;
// other names are ignored.
std::string pn_render_flipping_card_initialization_scripts(
    const hostkit::View& view, std::int64_t id_unique_suffix,
    const std::vector<std::string>& actions = default_card_initialization_actions());

// The support content with its panel labels ("Support:", "SQL Query:", ...)
// and technical keys ("view_query_string", "row", ...) translated into the
// request's language. Best effort: what does not fit the patterns stays.
std::string _localize_support_content_labels(std::string_view content);

}  // namespace zembrota::result_views
