/*
 * Holds fixed values of the answer page and publishes its palette stylesheet. At program start
 * palette_style turns the colour table into one style element, which is then registered as the
 * page block "palette"; pn_palette hands out the same table. The patterns and the set of image
 * extensions are instead built on the first call of their function, which C++ does once even with
 * several threads.
 */
#include "modules/nlp/platform/result_views/constants.h"

#include <stdexcept>

#include "modules/nlp/platform/result_views/page_blocks.h"

namespace zembrota::result_views {
namespace {

// The size 49 also stands in the type that pn_palette returns. One entry too many does not
// compile, but one too few leaves an entry with empty texts, which palette_style would write as a
// declaration without a name.
constexpr std::array<PaletteEntry, 49> kPalette = {{
    {"--pn-bg", "#ffffff", "#141414"},
    {"--pn-bg-secondary", "#f5fbff", "#1a1a2e"},
    {"--pn-bg-tertiary", "#f3f6f9", "#1f1f33"},
    {"--pn-bg-elevated", "#ffffff", "#1c1c1c"},
    {"--pn-text-primary", "#0f172a", "#e4e4e7"},
    {"--pn-text-secondary", "#475569", "#a1a1aa"},
    {"--pn-text-tertiary", "#6b7280", "#71717a"},
    {"--pn-text-link", "#0958D9", "#4ea4f6"},
    {"--pn-border", "#dbe3ef", "#2e2e3a"},
    {"--pn-border-secondary", "#d1d5db", "#3f3f50"},
    {"--pn-border-cell", "#eef2f7", "#232336"},
    {"--pn-separator", "#e0e0e0", "#2e2e3a"},
    {"--pn-card-bg", "#ffffff", "#1c1c2e"},
    {"--pn-card-border", "#cfe0eb", "#2e3d4f"},
    {"--pn-card-header-from", "#f5fbff", "#1a1a2e"},
    {"--pn-card-header-to", "#eff8ff", "#1e2230"},
    {"--pn-card-shadow", "rgba(18, 47, 64, 0.10)", "rgba(0, 0, 0, 0.30)"},
    {"--pn-card-back-bg", "#f8fcff", "#181828"},
    {"--pn-card-back-border", "#e2eef6", "#2a2a40"},
    {"--pn-btn-bg", "#fff", "#23233a"},
    {"--pn-btn-border", "#d9d9d9", "#3f3f50"},
    {"--pn-btn-text", "rgba(0,0,0,0.88)", "rgba(228,228,231,0.88)"},
    {"--pn-btn-hover-bg", "#ffffff", "#2a2a44"},
    {"--pn-input-bg", "#ffffff", "#1a1a2e"},
    {"--pn-input-text", "#111111", "#e4e4e7"},
    {"--pn-input-placeholder", "#9aa7b5", "#6b6b80"},
    {"--pn-input-editable-bg", "#f3f6f9", "#1f1f33"},
    {"--pn-kpi-banner-bg", "#F2FFFF", "#141828"},
    {"--pn-kpi-user-bg", "#d6f0ff", "#162030"},
    {"--pn-kpi-ask-bg", "#edf7ff", "#161e30"},
    {"--pn-kpi-label", "#3f5565", "#8fa4b5"},
    {"--pn-kpi-value", "#1677FF", "#4ea4f6"},
    {"--pn-kpi-paragraph", "#333", "#b0b0c0"},
    {"--pn-tone-soft", "#dbeafe", "#1e2a40"},
    {"--pn-tone-softer", "#eff6ff", "#181e30"},
    {"--pn-carousel-btn-bg", "#ffffff", "#23233a"},
    {"--pn-carousel-btn-text", "#456277", "#8fa4b5"},
    {"--pn-carousel-btn-border", "#b8d0e0", "#2e3d4f"},
    {"--pn-carousel-active-bg", "#eaf5ff", "#1a2840"},
    {"--pn-carousel-active-border", "#8eb3ca", "#3a5570"},
    {"--pn-carousel-active-text", "#194f6f", "#a0c8e8"},
    {"--pn-carousel-header-from", "#f6fafc", "#1a1a2e"},
    {"--pn-carousel-header-to", "#eef5f8", "#1e2230"},
    {"--pn-filter-popover-bg", "#fff", "#1c1c2e"},
    {"--pn-filter-popover-shadow", "rgba(17,24,39,.16)", "rgba(0,0,0,.40)"},
    {"--pn-sort-arrow", "#9ca3af", "#6b6b80"},
    {"--pn-filter-icon", "#6b7280", "#71717a"},
    {"--pn-numeric-bar", "rgba(37,99,235,.16)", "rgba(78,164,246,.20)"},
    {"--pn-no-results", "#6b7280", "#71717a"},
}};

// One loop fills both texts, so the light and dark rules declare the same names: the first entry
// gives --pn-bg: #ffffff; and --pn-bg: #141414;. The dark rule wins on the root because its
// selector is more specific, and on body.pn-dark because a value set there replaces the inherited
// one.
std::string palette_style() {
  std::string light, dark;
  for (const auto& e : kPalette) {
    light += "  " + std::string(e.name) + ": " + std::string(e.light) + ";\n";
    dark += "  " + std::string(e.name) + ": " + std::string(e.dark) + ";\n";
  }
  return "<style>\n:root {\n" + light + "}\n:root[data-pn-dark],\nbody.pn-dark {\n" + dark + "}\n</style>";
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kIndicatorColors = {{
    {"green", "#52c41a"}, {"yellow", "#fadb14"}, {"orange", "#fa8c16"}, {"red", "#f5222d"}}};

}  // namespace

const std::string PN_CSS_VARS_ROOT = palette_style();

namespace {
// The variable exists for the call that initialises it. It has to stay below PN_CSS_VARS_ROOT:
// these variables are initialised from top to bottom, and above it the string would not yet be
// built.
const bool kPaletteIsAPageBlock = register_page_block("palette", PN_CSS_VARS_ROOT);
}  // namespace

const std::array<PaletteEntry, 49>& pn_palette() { return kPalette; }

const std::array<std::pair<std::string_view, std::string_view>, 4>& _ANSWER_INDICATOR_COLORS() {
  return kIndicatorColors;
}

// The comparison is exact, so "Green" throws. The returned view points at a string literal and
// stays valid for the whole run.
std::string_view answer_indicator_color(std::string_view level) {
  for (const auto& [name, color] : kIndicatorColors)
    if (name == level) return color;
  throw std::out_of_range("unknown indicator level '" + std::string(level) + "'");
}

const std::string DASHBOARD_WIDGET_BASE_STYLE =
    "background-color:var(--pn-bg,#fff);font-family:" + std::string(DYNAMIC_RESOURCE_FONT_STACK) +
    ";font-size:14px;line-height:1.5715;";

const Regex& _MARKDOWN_BLOCK_PATTERN() {
  // Up to three leading spaces are allowed: "  - item" matches, while the same item after four
  // spaces, or "-item", does not.
  static const Regex pattern(R"((?m)^ {0,3}(#{1,6}\s|[-*+]\s|\d+[.)]\s|>|```))");
  return pattern;
}

const Regex& _MARKDOWN_INLINE_PATTERN() {
  static const Regex pattern(R"(\*\*[^*\n]+\*\*|__[^_\n]+__|\[[^\]\n]+\]\([^)\s]+\)|`[^`\n]+`)");
  return pattern;
}

const Regex& _MARKDOWN_SAFE_HREF_PATTERN() {
  static const Regex pattern(R"(^(https?:|mailto:|/|#|\.))", {.ignore_case = true});
  return pattern;
}

const Regex& _LEADING_SQL_FUNCTION_CALL_RE() {
  // Only a plain name counts: " sum (x)" gives sum, while "a.f(x)" does not match.
  static const Regex pattern(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*\()");
  return pattern;
}

const std::set<std::string, std::less<>>& _IMAGE_EXTENSIONS() {
  // std::less<> lets a string_view be looked up without making a string. The match is exact, so
  // "PNG" is not found.
  static const std::set<std::string, std::less<>> extensions = {"png", "jpg",  "jpeg", "gif", "bmp",
                                                                "webp", "svg", "tif",  "tiff"};
  return extensions;
}

}  // namespace zembrota::result_views
