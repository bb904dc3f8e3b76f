/*
 * Escapes text for HTML in one pass, copying ordinary stretches whole and replacing special
 * characters found through a 256-entry table.
 */
#include "hostkit/html_text.h"

#include <array>

namespace hostkit {

std::string escape_html(std::string_view text, bool quote) {
  // Runs without a special character are copied at once.
  static constexpr auto special = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("&<>\"'")) table[c] = true;
    return table;
  }();
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!special[static_cast<unsigned char>(c)]) continue;
    // For "a<b" this copies "a" and run becomes 2; the final append adds "b".
    out.append(text, run, i - run);
    run = i + 1;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // The table also marks quotes, so with quote false they are put back unchanged.
      case '"': out += quote ? "&quot;" : "\""; break;
      default: out += quote ? "&#x27;" : "'";
    }
  }
  out.append(text, run, std::string_view::npos);
  return out;
}

}  // namespace hostkit
