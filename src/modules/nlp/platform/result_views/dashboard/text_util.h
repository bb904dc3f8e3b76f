// Small text helpers of the dashboard steps.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The steps strip and lower-case UTF-8 texts as Python does with
// py_text::strip and ::lower.
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::result_views {

// The statement's projection: the text between the first SELECT and the
// FROM after it (line breaks made blanks); none when there is none.
std::optional<std::string> find_projection(std::string_view sql_statement);

}  // namespace zembrota::result_views
