/*
 * Collects the byte ranges between matching quotation marks, one kind of mark after another. A
 * byte map shared by the passes keeps a later kind from opening inside a span already found. The
 * ranges are sorted at the end, and the lookup tests a position against them.
 */
#include "modules/nlp/platform/quoted_text.h"

#include <algorithm>
#include <cctype>

namespace zembrota::quoted_text {

std::vector<std::pair<std::size_t, std::size_t>> quoted_spans(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  struct Pair {
    std::string_view open, close;
  };
  // The order matters: the doubled marks come before the single ones, which would otherwise claim
  // their halves.
  const Pair pairs[] = {{"``", "''"}, {"\xE2\x80\x98", "\xE2\x80\x99"}, {"\xE2\x80\x9C", "\xE2\x80\x9D"},
                        {"\"", "\""}, {"'", "'"}, {"`", "`"}};
  std::vector<bool> taken(text.size(), false);
  for (const Pair& p : pairs) {
    for (std::size_t at = text.find(p.open); at != std::string_view::npos; at = text.find(p.open, at + 1)) {
      if (taken[at]) continue;
      // An apostrophe inside a word ("don't", "shops'") opens nothing.
      if (p.open == "'" && at > 0 && std::isalnum(static_cast<unsigned char>(text[at - 1]))) continue;
      const std::size_t from = at + p.open.size();
      std::size_t end = text.find(p.close, from);
      // Passes over an apostrophe between two letters: 'don't go' gives [1, 9), not [1, 4).
      while (p.close == "'" && end != std::string_view::npos && end + 1 < text.size() &&
             std::isalpha(static_cast<unsigned char>(text[end + 1])) && end > from &&
             std::isalpha(static_cast<unsigned char>(text[end - 1])))
        end = text.find(p.close, end + 1);
      if (end == std::string_view::npos || end == from) continue;
      spans.push_back({from, end});
      for (std::size_t k = at; k < end + p.close.size(); ++k) taken[k] = true;
      // The loop resumes at `at + 1`, just past the closing mark.
      at = end + p.close.size() - 1;
    }
  }
  std::sort(spans.begin(), spans.end());
  return spans;
}

bool inside(const std::vector<std::pair<std::size_t, std::size_t>>& spans, std::size_t at) {
  return std::any_of(spans.begin(), spans.end(), [&](const auto& span) { return at >= span.first && at < span.second; });
}

}  // namespace zembrota::quoted_text
