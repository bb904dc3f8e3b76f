// Constants of the answer page: the palette every card, banner, table and
// widget reads, the indicator colours, the dashboard colours and font stack,
// and the patterns of the cell renderers, each compiled once for the process
// (UTF-8 with Unicode classes, as the rest of the module's patterns).
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "modules/nlp/platform/regex.h"

namespace zembrota::result_views {

// One <style> element declaring the 49 --pn-* custom properties: light on
// :root, dark under :root[data-pn-dark] and body.pn-dark.
extern const std::string PN_CSS_VARS_ROOT;

// (name, light value, dark value) of each palette property, in order.
struct PaletteEntry {
  std::string_view name, light, dark;
};
const std::array<PaletteEntry, 49>& pn_palette();

// Indicator level -> colour, in the order green, yellow, orange, red.
const std::array<std::pair<std::string_view, std::string_view>, 4>& _ANSWER_INDICATOR_COLORS();
// The colour of a level; throws std::out_of_range for an unknown level.
std::string_view answer_indicator_color(std::string_view level);

inline constexpr std::string_view DYNAMIC_RESOURCE_FONT_STACK =
    "-apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, 'Helvetica Neue', Arial, 'Noto Sans', sans-serif";
extern const std::string DASHBOARD_WIDGET_BASE_STYLE;
inline constexpr std::string_view DASHBOARD_TONE_SOLID = "#2563eb";
inline constexpr std::string_view DASHBOARD_TONE_SOFT = "#dbeafe";
inline constexpr std::string_view DASHBOARD_TONE_SOFTER = "#eff6ff";
inline constexpr std::string_view DASHBOARD_TONE_TEXT = "#1e3a8a";
inline constexpr std::string_view DASHBOARD_TEXT_PRIMARY = "#0f172a";
inline constexpr std::string_view DASHBOARD_TEXT_SECONDARY = "#475569";
inline constexpr std::string_view DASHBOARD_BORDER = "#dbe3ef";

// A line that starts a Markdown block: heading, bullet, ordered item, quote,
// code fence (searched anywhere, multiline).
const Regex& _MARKDOWN_BLOCK_PATTERN();
// Strong emphasis, a link or inline code on one line.
const Regex& _MARKDOWN_INLINE_PATTERN();
// The safe-address rule: http(s):, mailto:, "/", "#" or "." at the start, any case.
const Regex& _MARKDOWN_SAFE_HREF_PATTERN();
// A leading function call; group 1 is the function name.
const Regex& _LEADING_SQL_FUNCTION_CALL_RE();

// Lower-case extensions, without the point, that mark an image file.
const std::set<std::string, std::less<>>& _IMAGE_EXTENSIONS();

}  // namespace zembrota::result_views
