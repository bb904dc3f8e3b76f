/*
 * Maps ASCII letters byte by byte with plain range tests, so the result does not depend on the
 * process locale and the bytes of multi-byte UTF-8 characters stay intact.
 */
#include "modules/nlp/platform/ascii_case.h"

namespace zembrota {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Only `text` is folded: an upper-case letter in `lowered` never matches, so "A" against "A" is
// false.
bool ascii_lower_equals(std::string_view text, std::string_view lowered) {
  if (text.size() != lowered.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowered[i]) return false;
  }
  return true;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace zembrota
