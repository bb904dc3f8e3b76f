/*
 * Builds one banner as a single HTML string: a style block shaped by alignment and font size, then
 * a container div holding title, subtitle and key figures. The entry point resolves the alignment,
 * lets banner_head write the style sheet, and appends the parts in that fixed order, sorting the
 * figures before it writes the first one. The helpers report malformed input by throwing and rely
 * on the entry point's try block to turn that into a log entry and a shortened banner. Nothing is
 * written to the page here; the caller places the returned string.
 */
#include "modules/nlp/platform/result_views/cards/kpi_banner.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::result_views {
namespace {

// CSS values spliced into the style sheet: the first two position the flex children, text sets the
// alignment inside them, and separator_margin places the half-width line under the subtitle.
struct Alignment {
  std::string justify, items, text, separator_margin;
};

Alignment alignment_for(const std::optional<std::string>& align) {
  // None and an empty text both mean center, as does any word not matched below. Case is ignored,
  // so "LEFT" gives the left set.
  std::string a = align && !align->empty() ? *align : "center";
  std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (a == "left" || a == "start") return {"flex-start", "flex-start", "left", "4px 0"};
  // The auto left margin takes up the free half of the row, which pushes the 50% wide separator to
  // the right edge.
  if (a == "right" || a == "end") return {"flex-end", "flex-end", "right", "4px 0 4px auto"};
  return {"center", "center", "center", "4px auto"};
}

std::string bubble_rules(std::string_view attr, std::string_view background) {
  // Matches only a banner that contains the editable input with this data-attr. The argument of
  // :has() counts towards specificity, so these rules beat the plain .kpi-item and .kpi-label
  // rules even though those stand later in the sheet. The name goes into the selector unescaped
  // and must hold no quotes.
  const std::string sel = ".kpi-banner-container:has(.pn-editable-input[data-attr=\"" + std::string(attr) + "\"])";
  return sel + " { margin-left: auto; margin-right: 0; margin-bottom: 0; padding-bottom: 0; background: " +
         std::string(background) + "; align-items: flex-end; }\n" + sel + " .kpi-label, " + sel +
         " .kpi-value { text-align: right !important; }\n" + sel + " .kpi-item { padding-bottom: 0; }\n";
}

std::string banner_head(const Alignment& a, std::string_view font_size) {
  // The size is needed twice, in the base .kpi-value rule and again in the wide-screen rule, and
  // both must agree. The container takes the smaller of 92% and 980px: in a 1200px parent 92% is
  // 1104px, so 980px applies, while a 600px parent gives 552px.
  const std::string size(font_size);
  return "<meta charset=\"UTF-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"><style>\n"
         ".kpi-banner-container { width: min(92%, 980px); max-width: 100%; margin: 6px auto; padding: 5px; "
         "background: var(--pn-kpi-banner-bg, #F2FFFF); border: none; box-shadow: 0 6px 16px rgba(27, 60, 80, 0.08); "
         "border-radius: 14px; display: flex; flex-direction: column; justify-content: " + a.justify +
         "; align-items: " + a.items + "; gap: 8px; color: var(--pn-text-primary, #0f172a); }\n" +
         bubble_rules("nl_sentence", "var(--pn-kpi-user-bg, #d6f0ff)") +
         bubble_rules("nl_asks_sentence", "var(--pn-kpi-ask-bg, #edf7ff)") +
         ".kpi-item { display: flex; flex-direction: column; align-items: " + a.items + "; padding: 4px; width: 100%; }\n"
         ".kpi-label { font-size: 0.75rem; color: var(--pn-kpi-label, #3f5565); font-weight: 600; margin-bottom: 4px; "
         "letter-spacing: 0.04em; text-align: " + a.text + "; }\n"
         ".kpi-value { font-size: " + size + "; color: var(--pn-kpi-value, #1677FF); font-weight: 500; text-align: " +
         a.text + "; width: 100%; }\n"
         ".kpi-value .pn-editable-input { width: 100%; max-width: 100%; box-sizing: border-box; padding: 6px 10px; "
         "border: none; border-radius: 10px; background-color: var(--pn-input-bg, #ffffff); color: var(--pn-input-text, "
         "#111111); font-size: 0.875rem; line-height: 1.4; font-weight: 400; box-shadow: none; outline: none; }\n"
         ".kpi-value textarea.pn-editable-input { min-height: 96px; resize: vertical; }\n"
         ".kpi-value .pn-editable-input[data-attr=\"nl_sentence\"], .kpi-value .pn-editable-input[data-attr=\"nl_asks_sentence\"] "
         "{ min-height: 34px; resize: vertical; overflow: auto; background: var(--pn-input-editable-bg, #f3f6f9); }\n"
         ".kpi-value .pn-editable-input[data-attr=\"nl_sentence\"]::placeholder, "
         ".kpi-value .pn-editable-input[data-attr=\"nl_asks_sentence\"]::placeholder "
         "{ color: var(--pn-input-placeholder, #9aa7b5); opacity: 1; }\n"
         ".kpi-value input.pn-editable-input[type=\"text\"] { height: 30px; }\n"
         ".kpi-value input.pn-editable-input[type=\"checkbox\"] { width: 18px; height: 18px; padding: 0; }\n"
         ".kpi-value-paragraph { font-size: 0.85rem; color: var(--pn-kpi-paragraph, #333); text-align: justify; "
         "padding: 0 8px; margin-top: 4px; }\n"
         ".kpi-separator { height: 1px; background-color: var(--pn-separator, #e0e0e0); width: 50%; margin: " +
         a.separator_margin + "; }\n"
         "@media (min-width: 768px) { .kpi-banner-container { flex-direction: row; gap: 8px; } .kpi-item { width: 100%; } "
         ".kpi-label { font-size: 0.75rem; } .kpi-value { font-size: " + size + "; } }\n</style>";
}

std::string text_of(const nlohmann::ordered_json& value) { return compat::py_str(value); }

// Python's ordering of the sort keys: numbers with numbers, texts with texts;
// anything else cannot be compared.
int compare_key(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  // Numbers compare by value, so row 9 precedes row 10, whereas the texts "10" and "9" sort the
  // other way round. Integers and fractions mix freely, and 1 equals 1.0. JSON booleans are not
  // numbers here and end in the throw.
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  if (a.is_string() && b.is_string()) return a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
  throw compat::TypeError("'<' not supported between instances of the banner's sort keys " + a.dump() + " and " + b.dump());
}

// Orders the figures by row, then column, and puts the result back into the caller's JSON.
void sort_details(nlohmann::ordered_json& details) {
  if (!details.is_array()) throw compat::TypeError("'details' is not a list");
  // The sort runs on a copy, so a comparison that throws midway leaves the caller's list as it
  // was.
  std::vector<nlohmann::ordered_json> items(details.begin(), details.end());
  // Checked up front because a list of one entry never reaches the comparator, and its missing
  // keys would go unnoticed there.
  for (const auto& d : items)
    if (!d.is_object() || !d.contains("row") || !d.contains("column")) throw std::out_of_range("a detail lacks 'row' or 'column'");
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    // Columns are compared only when rows tie, so a number and a text in the column field clash
    // only if they meet within the same row.
    const int rows = compare_key(a.at("row"), b.at("row"));
    return rows != 0 ? rows < 0 : compare_key(a.at("column"), b.at("column")) < 0;
  });
  details = nlohmann::ordered_json(items);
}

}  // namespace

std::string pn_banner_content(nlohmann::ordered_json& banner_elements, std::string_view kpi_value_font_size,
                              const std::optional<std::string>& align) {
  std::string result;
  bool opened = false;
  try {
    result = banner_head(alignment_for(align), kpi_value_font_size) + "<div class=\"kpi-banner-container\">";
    // Set only once the opening div is in the result. If the style sheet itself fails, the result
    // is still empty and the handler must not add a closing tag.
    opened = true;
    if (!banner_elements.is_object()) throw compat::TypeError("the banner elements are not a mapping");
    // The contains checks matter: indexing a non-const object with an absent key would insert a
    // null entry into the caller's mapping.
    if (banner_elements.contains("title"))
      result += "<p><div class=\"kpi-label\">" + text_of(banner_elements["title"]) + "</div></p><br>";
    if (banner_elements.contains("subtitle"))
      result += "<p><div class=\"kpi-label\">" + text_of(banner_elements["subtitle"]) +
                "</div><div class=\"kpi-separator\"></div></p><br>";
    if (banner_elements.contains("details")) {
      auto& details = banner_elements["details"];
      // Sorting comes before the loop, so a list that cannot be sorted contributes no figures at
      // all, while the title and subtitle already added remain.
      sort_details(details);
      for (const auto& d : details) {
        // Each figure is assembled apart and appended when complete. If converting a value throws,
        // the half-built item is lost with this local and no unclosed div reaches the result.
        std::string item = "<div class=\"kpi-item\">";
        if (d.contains("label")) item += "<div class=\"kpi-label\">" + text_of(d["label"]) + "</div>";
        if (d.contains("text")) item += "<div class=\"kpi-value\">" + text_of(d["text"]) + "</div>";
        result += item + "</div>";
      }
    }
    result += "</div>";
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "An error has occurred while trying to create the banner content.");
    hostkit::pn_log(1, e.what());
    // The banner built so far still closes, so that it cannot swallow the
    // markup that follows it on the page.
    if (opened) result += "</div>";
  }
  return result;
}

}  // namespace zembrota::result_views
