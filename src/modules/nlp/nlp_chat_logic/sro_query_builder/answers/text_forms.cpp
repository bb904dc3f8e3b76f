#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/text_forms.h"

#include <cstdint>

namespace zembrota::sro_query_builder::answers_detail {
namespace {

bool is_py_space(char32_t c) {
  if (c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F)) return true;
  switch (c) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Decodes the code point starting at `pos`; `length` receives its byte count.
// Invalid bytes count as one non-space character.
char32_t decode_at(std::string_view text, std::size_t pos, std::size_t& length) {
  const auto b = static_cast<unsigned char>(text[pos]);
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || pos + n > text.size()) {
    length = 1;
    return 0xFFFD;
  }
  char32_t c = n == 1 ? b : (b & (0xFF >> (n + 1)));
  for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  length = n;
  return c;
}

// Byte position of the start of the code point that ends just before `end`.
std::size_t previous_start(std::string_view text, std::size_t end) {
  std::size_t pos = end - 1;
  while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80 && end - pos < 4) --pos;
  return pos;
}

}  // namespace

std::string py_strip(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t length = 0;
    if (!is_py_space(decode_at(text, begin, length))) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t start = previous_start(text, end);
    std::size_t length = 0;
    const char32_t c = decode_at(text, start, length);
    if (start + length != end || !is_py_space(c)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace zembrota::sro_query_builder::answers_detail
