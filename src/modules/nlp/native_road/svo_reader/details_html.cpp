/*
 * Builds HTML fragments by joining strings: the two ends of a collapsible section and two
 * renderings of JSON data. The header leaves its details element open and the footer closes it, so
 * both need the same render_pn_commands_results. The JSON renderings escape keys and values after
 * turning them into text.
 */
#include "modules/nlp/native_road/svo_reader/details_html.h"

#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::svo_reader {
namespace {

constexpr const char* kDetailsOpen = R"(<details open align="left" style="color:var(--pn-text-tertiary, #666666);">)";
constexpr const char* kDetailsClosed = R"(<details align="left" style="color:var(--pn-text-tertiary, #666666);">)";
constexpr const char* kSummaryStart = R"(<summary style="background-color:)";
constexpr const char* kSummaryMiddle = R"(; color:var(--pn-text-tertiary, #666666);">)";

// A text as its characters; anything else in its ordinary text form.
std::string plain_text(const nlohmann::ordered_json& value) {
  // Taking a string directly keeps the quotes of its JSON form out of the page.
  if (value.is_string()) return value.get<std::string>();
  return compat::py_str(value);
}

}  // namespace

std::string render_results_details_header_html(const DetailsHeaderOptions& o) {
  if (!o.render_pn_commands_results) return "";
  std::string html;
  if (o.render_delimiter_line) html += "<hr>";
  html += o.shown_by_default ? kDetailsOpen : kDetailsClosed;
  // The colour completes the style attribute that kSummaryStart leaves open. A given
  // details_bar_text goes in as HTML, while the default label is escaped here.
  html += kSummaryStart + o.background_color + kSummaryMiddle +
          o.details_bar_text.value_or(compat::html_escape(hostkit::_("Show/Hide detailed results"))) + "</summary>";
  return html + "<br>";
}

std::string render_results_details_footer_html(const DetailsFooterOptions& o) {
  std::string html;
  if (o.render_pn_commands_results) {
    html += "</details><br>";
    if (o.render_delimiter_line) html += "<hr><br>";
  }
  return html;
}

std::string convert_dict_to_html(const nlohmann::ordered_json& data_dict) {
  std::string html;
  // items() on a list would run with the positions as keys, so ["a"] would be shown under the key
  // 0; the check keeps lists out.
  if (!data_dict.is_object()) return html;
  for (const auto& [key, value] : data_dict.items()) {
    html += "<li><strong>" + compat::html_escape(key) + ":</strong> " + compat::html_escape(plain_text(value)) + "</li>";
  }
  return html;
}

// Calls itself for nested values: {"a": [1, 2]} becomes a table of one row, with "a" as its
// heading and a bullet list of two items in its cell.
std::string json_to_html_table(const nlohmann::ordered_json& value) {
  if (value.is_object()) {
    std::string html = R"(<table border="1">)";
    for (const auto& [key, item] : value.items())
      html += "<tr><th>" + compat::html_escape(key) + "</th><td>" + json_to_html_table(item) + "</td></tr>";
    return html + "</table>";
  }
  if (value.is_array()) {
    // An empty list leaves no markup behind, whereas an empty mapping still gives a table without
    // rows.
    if (value.empty()) return "";
    std::string html = "<ul>";
    for (const auto& item : value) html += "<li>" + json_to_html_table(item) + "</li>";
    return html + "</ul>";
  }
  return compat::html_escape(plain_text(value));
}

}  // namespace zembrota::svo_reader
