// Markdown pipe tables read as a data-frame reader reads delimited text: "|"
// as the separator, blanks after each separator skipped, the first line as
// the header, each column typed over all its cells (whole numbers, numbers,
// truth values, else text). Empty header fields are named "Unnamed: <i>",
// repeated names get ".1", ".2"; columns whose cells are all empty (those of
// the outer pipes among them) go, the header texts are trimmed, and a first
// row holding "---" (the Markdown separator row) goes too, so the first data
// row keeps the label 1.
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/platform/frame.h"

namespace zembrota::action_executor {

// Throws std::invalid_argument when a row has more fields than the header.
Frame read_pipe_table(const std::vector<std::string>& lines);

}  // namespace zembrota::action_executor
