// compat::script_json: JSON that no value can break out of a script element with.
#include "modules/nlp/platform/compat_script_json.h"

#include <nlohmann/json.hpp>

namespace zembrota::compat {

using nlohmann::ordered_json;

namespace {

bool needs_script_escape(std::string_view json, std::size_t i) {
  const char c = json[i];
  return c == '<' || c == '>' || c == '&' ||
         (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' && (json[i + 2] == '\xA8' || json[i + 2] == '\xA9'));
}

}  // namespace

void append_script_json(std::string& out, const ordered_json& value, const DumpOptions& options) {
  const std::size_t start = out.size();
  append_json_dump(out, value, options);
  // Outside strings JSON holds none of these characters, so every one of them
  // stands inside a string literal, where the escape means the same. Most
  // figures hold none, and are then left as written.
  std::size_t first = start;
  while (first < out.size() && !needs_script_escape(out, first)) ++first;
  if (first == out.size()) return;
  const std::string json = out.substr(first);
  out.resize(first);
  // The text between two escapes goes out in one append: a figure whose
  // labels keep their line breaks has one every few characters, and copying
  // the rest character by character was most of the escaping's work.
  for (std::size_t i = 0, plain = 0; i <= json.size(); ++i) {
    if (i < json.size() && !needs_script_escape(json, i)) continue;
    out.append(json, plain, i - plain);
    if (i == json.size()) break;
    const char c = json[i];
    if (c == '<') out += "\\u003c";
    else if (c == '>') out += "\\u003e";
    else if (c == '&') out += "\\u0026";
    else {
      out += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    }
    plain = i + 1;
  }
}

std::string script_json(const ordered_json& value, const DumpOptions& options) {
  std::string out;
  append_script_json(out, value, options);
  return out;
}

std::string script_json(std::string_view text) {
  return script_json(ordered_json(std::string(text)), DumpOptions{.ensure_ascii = false});
}

}  // namespace zembrota::compat
