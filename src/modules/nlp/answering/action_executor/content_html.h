// Any answer content as one HTML fragment for the front of an answer card:
// prose and Markdown (pipe tables become styled tables), JSON and literal
// notation (as key/value tables and nested lists), mappings, lists of rows,
// data frames, chart images saved by the table analysis, image references.
//
// Everything that comes from a model, a tool or a database is escaped where it
// enters the HTML: keys, values, texts, image sources, failure messages. Only
// TrustedHtml, which our own renderers made, passes as it is; a text never
// does, whatever markup it holds.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::action_executor {

// HTML made by the module's own renderers (charts, cards), shown unchanged.
struct TrustedHtml {
  std::string html;
};

using Content = std::variant<compat::PyValue, Frame, TrustedHtml>;

// The folder (relative to the working directory) where the table analysis
// saves its chart images; only PNG files inside it are embedded (and then
// removed).
inline constexpr const char* kChartImageFolder = "assets/images/pandasai_charts/";

// `content` converted inside <div class="formatted-result">...</div>, or a
// "<p>Error formatting content: ...</p>" paragraph when the conversion fails;
// never the empty text. When `collected_tables` is given, each Markdown pipe
// table met with at least one data row is appended to it as a frame.
std::string pn_reformat_content_as_html(const Content& content_to_convert, std::vector<Frame>* collected_tables = nullptr);

// The text of a value as Python's str() writes it; frames and trusted HTML by
// their own text.
std::string content_text(const Content& content);

}  // namespace zembrota::action_executor
