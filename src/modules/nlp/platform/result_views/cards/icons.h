// The small pictures of the answer cards (the toolbar's buttons, the support
// heading, the confidence and token badges) as inline SVG drawn with the
// text's colour: they draw the same on every machine, whatever fonts it has,
// where emoji draw as empty boxes without an emoji font. Each is decorative
// (hidden from screen readers): the element that holds it carries the title.
#pragma once

#include <string_view>

namespace zembrota::result_views {

enum class CardIcon {
  Narrower,      // a minus: the card takes less width
  Wider,         // a plus: the card takes more width
  FitToWindow,   // a circle: the card fits the window
  Enlarge,       // a window: the card takes the whole page
  Shrink,        // a bar at the foot: the card goes back to its place
  TurnOver,      // two cards: the card shows its other side
  Support,       // books: the support on the card's back
  Confidence,    // a target: the answer's confidence badge
  Tokens,        // a coin: the token savings and consumption badge
};

// The `<svg>` element of the icon, 14 pixels square.
std::string_view card_icon_svg(CardIcon icon);

}  // namespace zembrota::result_views
