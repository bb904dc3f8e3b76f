/*
 * Maps each card icon to a ready-made SVG string. One macro wraps every drawing in the same svg
 * element, so size, stroke and accessibility attributes are set in a single place, and the lookup
 * function at the end merely picks a constant. Nothing is allocated or built at run time.
 */
#include "modules/nlp/platform/result_views/cards/icons.h"

namespace zembrota::result_views {
namespace {

// Lines of the text's colour on a 16-unit grid; no fill unless a shape says so.
#define ZEMBROTA_CARD_ICON(shapes)                                                                                         \
  "<svg class=\"pn-card-icon\" width=\"14\" height=\"14\" viewBox=\"0 0 16 16\" fill=\"none\" stroke=\"currentColor\" " \
  "stroke-width=\"1.6\" stroke-linecap=\"round\" stroke-linejoin=\"round\" aria-hidden=\"true\" focusable=\"false\" "   \
  "style=\"display:inline-block;vertical-align:-0.15em;flex:none\">" shapes "</svg>"

// The macro joins adjacent string literals, so its argument must itself be a literal; a variable
// would not compile.
constexpr std::string_view kNarrower = ZEMBROTA_CARD_ICON("<path d=\"M3 8h10\"/>");
constexpr std::string_view kWider = ZEMBROTA_CARD_ICON("<path d=\"M3 8h10M8 3v10\"/>");
constexpr std::string_view kFitToWindow = ZEMBROTA_CARD_ICON("<circle cx=\"8\" cy=\"8\" r=\"5.2\"/>");
constexpr std::string_view kEnlarge =
    ZEMBROTA_CARD_ICON("<rect x=\"2.5\" y=\"3\" width=\"11\" height=\"10\" rx=\"1\"/><path d=\"M2.5 5.8h11\"/>");
constexpr std::string_view kShrink = ZEMBROTA_CARD_ICON("<path d=\"M4 12.5h8\"/>");
// Shapes are unfilled, so a full rectangle behind the front card would show through it. The rear
// card is therefore an open path that starts on the front card's top edge at (6, 4.5) and stops on
// its right edge at (10, 11.5).
constexpr std::string_view kTurnOver =
    ZEMBROTA_CARD_ICON("<rect x=\"2\" y=\"4.5\" width=\"8\" height=\"9\" rx=\"1\"/><path d=\"M6 4.5V3.5a1 1 0 0 1 1-1h6a1 1 0 0 "
                       "1 1 1v7a1 1 0 0 1-1 1h-3\"/>");
constexpr std::string_view kSupport = ZEMBROTA_CARD_ICON(
    "<rect x=\"2.5\" y=\"3\" width=\"3\" height=\"10.5\"/><rect x=\"6.5\" y=\"3\" width=\"3\" height=\"10.5\"/><path "
    "d=\"M10.8 4.2l2.6-.7 2 9.7-2.6.7z\"/>");
// The centre dot sets its own fill because it would otherwise inherit none from the svg element.
constexpr std::string_view kConfidence = ZEMBROTA_CARD_ICON(
    "<circle cx=\"8\" cy=\"8\" r=\"5.8\"/><circle cx=\"8\" cy=\"8\" r=\"3.2\"/><circle cx=\"8\" cy=\"8\" r=\"0.9\" "
    "fill=\"currentColor\"/>");
constexpr std::string_view kTokens =
    ZEMBROTA_CARD_ICON("<circle cx=\"8\" cy=\"8\" r=\"5.8\"/><path d=\"M9.8 5.9C9.4 5.3 8.8 5 8 5c-1.1 0-1.9.6-1.9 "
                       "1.5S7 7.8 8 8s1.9.6 1.9 1.5S9.1 11 8 11c-.8 0-1.5-.3-1.9-1M8 3.8v1.2M8 11v1.2\"/>");

#undef ZEMBROTA_CARD_ICON

}  // namespace

std::string_view card_icon_svg(CardIcon icon) {
  switch (icon) {
    case CardIcon::Narrower: return kNarrower;
    case CardIcon::Wider: return kWider;
    case CardIcon::FitToWindow: return kFitToWindow;
    case CardIcon::Enlarge: return kEnlarge;
    case CardIcon::Shrink: return kShrink;
    case CardIcon::TurnOver: return kTurnOver;
    case CardIcon::Support: return kSupport;
    case CardIcon::Confidence: return kConfidence;
    case CardIcon::Tokens: return kTokens;
  }
  // Reached only by a value outside the enumerators, such as a cast integer; a new enumerator
  // needs its own case or it gets this circle.
  return kFitToWindow;
}

}  // namespace zembrota::result_views
