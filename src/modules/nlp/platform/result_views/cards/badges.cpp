/*
 * Turns an answer's confidence and token figures into small coloured HTML badges. Thresholds come
 * from the configuration, each with its own default, and are passed to the renderer by the caller.
 * The renderer screens each figure, ranks it against three thresholds, and lets the resulting
 * level alone pick the colour and the CSS class. That class ties the badge to the card style
 * sheet, which decides whether it shows at once or only on hover or focus. No state is kept
 * between calls.
 */
#include "modules/nlp/platform/result_views/cards/badges.h"

#include "modules/nlp/platform/result_views/cards/icons.h"

#include <cmath>
#include <functional>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/number_text.h"

namespace zembrota::result_views {
namespace {

// Ends with a semicolon because badge() appends the background and text colour to it in the same
// style attribute.
constexpr std::string_view kBadgeStyle =
    "height:24px; min-width:24px; padding:0 4px; border-radius:6px; display:inline-flex; align-items:center; "
    "justify-content:center; font-size:12px; line-height:1; cursor:default;";

// Shared fallback logic of the two readers below. Only exceptions derived from std::exception
// become the fallback; others pass through. Callers name T themselves, since a lambda does not
// deduce to the std::function parameter.
template <typename T>
T read_or(const data_substrate::Config* config, std::string_view key, T fallback,
          const std::function<T(const data_substrate::Config&, std::string_view)>& read) {
  if (!config) return fallback;
  try {
    return read(*config, key);
  } catch (const std::exception&) {
    return fallback;
  }
}

double read_decimal(const data_substrate::Config* config, std::string_view key, double fallback) {
  return read_or<double>(config, key, fallback,
                         [](const data_substrate::Config& c, std::string_view k) { return c.getfloat("nlp", k); });
}

std::int64_t read_whole(const data_substrate::Config* config, std::string_view key, std::int64_t fallback) {
  return read_or<std::int64_t>(config, key, fallback, [](const data_substrate::Config& c, std::string_view k) {
    return static_cast<std::int64_t>(c.getint("nlp", k));
  });
}

// Yellow shares the green class, so both stay transparent until the card is hovered or focused.
// Orange, red and any other text get the class the style sheet keeps visible.
std::string level_class(std::string_view level) {
  return level == "green" || level == "yellow" ? "pn-indicator-green" : "pn-indicator-nongreen";
}

std::string badge(std::string_view level, const std::string& title, std::string_view icon) {
  // The colour must be a six-digit hex value: the "40" added for the background becomes its alpha
  // digits, 64 of 255 or about a quarter opaque.
  const std::string color(answer_indicator_color(level));
  return "<span class=\"pn-answer-indicator " + level_class(level) + "\" title=\"" + compat::html_escape(title) +
         "\" style=\"" + std::string(kBadgeStyle) + " background:" + color + "40; color:" + color + ";\">" +
         std::string(icon) + "</span>";
}

}  // namespace

// Each default from the struct is passed in as the fallback for its own setting, so a null
// configuration gives the defaults unchanged.
IndicatorThresholds _resolve_answer_indicator_thresholds(const data_substrate::Config* pn_config) {
  IndicatorThresholds t;
  t.confidence_high = read_decimal(pn_config, "answer_confidence_high_threshold", t.confidence_high);
  t.confidence_medium = read_decimal(pn_config, "answer_confidence_medium_threshold", t.confidence_medium);
  t.confidence_low = read_decimal(pn_config, "answer_confidence_low_threshold", t.confidence_low);
  t.tokens_high = read_whole(pn_config, "token_savings_consumption_high_threshold", t.tokens_high);
  t.tokens_medium = read_whole(pn_config, "token_savings_consumption_medium_threshold", t.tokens_medium);
  t.tokens_low = read_whole(pn_config, "token_savings_consumption_low_threshold", t.tokens_low);
  return t;
}

// Tests run from the top down with inclusive bounds, so thresholds are expected in descending
// order. With the default confidence scale 0.85 is green, 0.84 yellow, 0.5 orange and 0.49 red.
// NaN fails every comparison and would come out red, which is why the renderer screens it first.
std::string _answer_indicator_level(double value, double high, double medium, double low) {
  if (value >= high) return "green";
  if (value >= medium) return "yellow";
  if (value >= low) return "orange";
  return "red";
}

std::string render_answer_indicator_badges(const ViewContent& record, const IndicatorThresholds& t) {
  std::string badges;
  // A confidence or token figure that is not a finite number names no level:
  // its badge is left out rather than guessed.
  if (record.answer_confidence && std::isfinite(*record.answer_confidence) && std::fabs(*record.answer_confidence) < 1e16) {
    const double confidence = *record.answer_confidence;
    // The level is taken from the raw value, not the rounded percentage: 0.848 reads 85% but is
    // yellow under the default thresholds.
    const std::string level = _answer_indicator_level(confidence, t.confidence_high, t.confidence_medium, t.confidence_low);
    const double percentage = compat::round_half_even(confidence * 100);
    badges += badge(level, hostkit::_("Confidence") + ": " + std::to_string(static_cast<long long>(percentage)) + "%",
                    card_icon_svg(CardIcon::Confidence));
  }
  // Presence counts, not size: a single recorded zero is enough for a token badge, while four
  // absent figures give none.
  const bool any_tokens = record.saved_input_tokens || record.saved_output_tokens || record.consumed_input_tokens ||
                          record.consumed_output_tokens;
  // Absent figures count as zero. Saved 12000 and 500 less consumed 2000 and 300 gives 10200,
  // green by default.
  const double figure = (record.saved_input_tokens.value_or(0) + record.saved_output_tokens.value_or(0)) -
                        (record.consumed_input_tokens.value_or(0) + record.consumed_output_tokens.value_or(0));
  // Beyond 2^63 tokens no count is real; such a figure is left out too.
  if (any_tokens && std::isfinite(figure) && std::fabs(figure) < 9.2e18) {
    // Truncating before the level is chosen keeps colour and tooltip in step: -0.5 becomes 0 and
    // is yellow by default, where the raw value would be orange.
    const auto whole = static_cast<std::int64_t>(std::trunc(figure));
    const std::string level = _answer_indicator_level(static_cast<double>(whole), static_cast<double>(t.tokens_high),
                                                      static_cast<double>(t.tokens_medium),
                                                      static_cast<double>(t.tokens_low));
    // Thousands are grouped as the page's language writes them.
    const char separator = hostkit::get_request_locale() == "es" ? '.' : ',';
    // The savings are an estimate (what answering another way would have
    // used), and the badge says so.
    badges += badge(level, hostkit::_("Estimated token savings less tokens used") + ": " + group_thousands(whole, separator),
                    card_icon_svg(CardIcon::Tokens));
  }
  // Without this an answer with no usable figure would still get an empty wrapper with its left
  // margin.
  if (badges.empty()) return {};
  return "<span style=\"display:inline-flex; align-items:center; gap:4px; margin-left:8px;\">" + badges + "</span>";
}

}  // namespace zembrota::result_views
