// compat, HTML: html.escape and html.unescape as Python's html module does them.
#pragma once

#include <string>
#include <string_view>

namespace zembrota::compat {

// Python's html.escape: '&', '<', '>' always; with `quote`, also '"' as
// "&quot;" and '\'' as "&#x27;" (safe inside attribute values).
std::string html_escape(std::string_view text, bool quote = true);

// Python's html.unescape: named references (the HTML5 names, the legacy ones
// also without their semicolon, the longest name that fits), decimal and
// hexadecimal references (invalid ones as an HTML parser reads them: U+FFFD,
// the windows-1252 characters for 0x80-0x9F, control characters dropped).
std::string html_unescape(std::string_view text);

}  // namespace zembrota::compat
