// Result tables as an LLM reads them: labels humanized, integers and reals
// with thousands separators, and the whole as a Markdown pipe table.
#pragma once

#include <optional>
#include <string>

#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_answerer {

// A formatted copy: labels with "_" as blanks, trimmed and title-cased
// ("TOTAL_income" -> "Total Income"); integer columns as "1,000,000", real
// columns as "1,343,000.00" (missing cells stay missing); flags and texts as
// they are. An empty frame (no rows or no columns) comes back as it is.
Frame _humanize_dataframe_for_display(const Frame& df);

// The frame as a pipe table without its row labels, cells written as their
// text (no number alignment).
std::string markdown_table(const Frame& df);

}  // namespace zembrota::ask_answerer
