// Small HTML builders for what the answer page shows beside an answer: a
// collapsible details section (header and footer) and a mapping written as
// list items.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zembrota::svo_reader {

struct DetailsHeaderOptions {
  // HTML; none: "Show/Hide detailed results" in the request's language.
  std::optional<std::string> details_bar_text = std::nullopt;
  bool render_pn_commands_results = true;
  bool shown_by_default = true;
  std::string background_color = "var(--pn-kpi-banner-bg, #E0FFFF)";
  bool render_delimiter_line = true;
};

struct DetailsFooterOptions {
  bool render_pn_commands_results = true;
  bool render_delimiter_line = true;
};

// Opens the section; the empty text when results are not rendered at all.
std::string render_results_details_header_html(const DetailsHeaderOptions& options = {});
// Closes the section; the empty text when results are not rendered at all.
std::string render_results_details_footer_html(const DetailsFooterOptions& options = {});

// "<li><strong>key:</strong> value</li>" per entry, in order, key and value
// escaped; the empty text for anything that is not a mapping.
std::string convert_dict_to_html(const nlohmann::ordered_json& data_dict);

// JSON as nested HTML tables (mappings as two-column tables, lists as bullet
// lists), every text escaped; used for a sub-sentence's field table.
std::string json_to_html_table(const nlohmann::ordered_json& value);

}  // namespace zembrota::svo_reader
