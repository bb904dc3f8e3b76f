// ASCII case mapping of the names, keywords and markup the modules compare
// (SQL words, tag and entity names, hosts, column names): only A-Z or a-z
// change, every other byte stays. Python-style full Unicode case mapping is
// py_text::lower.
#pragma once

#include <string>
#include <string_view>

namespace zembrota {

std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
// ascii_lower(text) == lowered, without making the lowered copy.
bool ascii_lower_equals(std::string_view text, std::string_view lowered);

}  // namespace zembrota
