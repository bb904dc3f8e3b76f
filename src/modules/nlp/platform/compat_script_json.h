// compat, JSON for a script element: json_dumps made safe to stand inside a
// <script> element or an inline event handler, as a text of its own or
// appended to a larger one (so that a large figure is written once).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "modules/nlp/platform/compat_json.h"

namespace zembrota::compat {

// JSON for a value placed inside a <script> element or an inline event
// handler: json_dumps with "<", ">" and "&" written as \u003c, \u003e and
// \u0026, and U+2028 / U+2029 as \u2028 / \u2029, so that no value can close
// the script element, open a comment or end a JavaScript line. The result is
// a JavaScript expression (a string literal for a text). An inline handler
// still needs html_escape around it.
std::string script_json(const nlohmann::ordered_json& value, const DumpOptions& options = {});
// A text as a JSON string literal (non-ASCII characters kept as they are).
std::string script_json(std::string_view text);
inline std::string script_json(const std::string& text) { return script_json(std::string_view(text)); }
inline std::string script_json(const char* text) { return script_json(std::string_view(text)); }
// The same JSON appended to `out`.
void append_script_json(std::string& out, const nlohmann::ordered_json& value, const DumpOptions& options = {});

}  // namespace zembrota::compat
