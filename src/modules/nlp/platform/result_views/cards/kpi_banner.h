// The KPI banner: a rounded, tinted box with an optional title, an optional
// subtitle and labelled key figures, self-contained (its own meta and style).
//
// HTML by contract: titles, labels and values are HTML that the callers
// translated, formatted and escaped (a value may hold an editable input).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zembrota::result_views {

// `banner_elements`: {"title": ..., "subtitle": ..., "details": [{"row": r,
// "column": c, "label": ..., "text": ...}, ...]}; values are shown by their
// text form. The details are sorted in place by (row, column), stable. Never
// throws: a malformed mapping is logged and the banner built so far comes
// back, closed.
std::string pn_banner_content(nlohmann::ordered_json& banner_elements, std::string_view kpi_value_font_size = "1.0rem",
                              const std::optional<std::string>& align = std::string("center"));

}  // namespace zembrota::result_views
