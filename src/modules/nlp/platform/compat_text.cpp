// compat, text measures and times: len() and str.lower() of a text, where
// strict UTF-8 decoding fails, and datetime.isoformat() of a time in UTC.
#include "modules/nlp/platform/compat_text.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace zembrota::compat {

// Counts the bytes that start a character by skipping UTF-8 continuation bytes (binary 10xxxxxx):
// é is C3 A9, of which only C3 counts, so its length is 1.
std::size_t py_len(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string py_lower(std::string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::optional<std::size_t> utf8_error_offset(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    // U8_NEXT moves i on even over a malformed sequence and then sets c negative, so the offset
    // reported is the start saved before it: 61 FF gives 1.
    U8_NEXT(s, i, length, c);
    if (c < 0) return static_cast<std::size_t>(start);
  }
  return std::nullopt;
}

std::string isoformat_utc(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // Cut to microseconds before the split, so that date, clock and fraction all come from the same
  // value.
  const auto micros = floor<microseconds>(time);
  const auto day = floor<days>(micros);
  const year_month_day ymd{day};
  const hh_mm_ss<microseconds> clock{micros - day};
  std::string text = fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}", static_cast<int>(ymd.year()),
                                 static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), clock.hours().count(),
                                 clock.minutes().count(), clock.seconds().count());
  // Padded to six digits, since the fraction is read by position: 5 microseconds are .000005.
  if (clock.subseconds().count() != 0) text += fmt::format(".{:06d}", clock.subseconds().count());
  return text + "+00:00";
}

}  // namespace zembrota::compat
