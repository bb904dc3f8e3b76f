// Small text helpers of the dashboard steps.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "modules/nlp/nlp_chat_logic/similarity_core/text.h"

namespace zembrota::result_views {

// Python's str.strip() and str.lower() of UTF-8 texts.
inline std::string py_strip(std::string_view text) { return similarity_core::text::strip(text); }
inline std::string py_lower(std::string_view text) { return similarity_core::text::lower(text); }
std::string ascii_lower(std::string_view text);
// The statement's projection: the text between the first SELECT and the
// FROM after it (line breaks made blanks); none when there is none.
std::optional<std::string> find_projection(std::string_view sql_statement);

}  // namespace zembrota::result_views
