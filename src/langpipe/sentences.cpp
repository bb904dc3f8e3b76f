#include "langpipe/sentences.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <vector>

namespace langpipe {
namespace {

// One ICU sentence iterator per thread and language: creating one costs far
// more than a parse of a short text.
icu::BreakIterator* thread_iterator(const std::string& lang) {
  thread_local std::map<std::string, std::unique_ptr<icu::BreakIterator>> iterators;
  auto& slot = iterators[lang];
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    slot.reset(icu::BreakIterator::createSentenceInstance(icu::Locale(lang.empty() ? "en" : lang.c_str()), status));
    if (U_FAILURE(status)) slot.reset();
  }
  return slot.get();
}

// Byte offsets of the sentence breaks ICU finds in `text`.
std::vector<size_t> icu_breaks(const std::string& text, const std::string& lang) {
  std::vector<size_t> breaks;
  icu::BreakIterator* it = thread_iterator(lang);
  if (!it) return breaks;
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  it->setText(u);
  // Map UTF-16 offsets back to UTF-8 bytes by walking both in step.
  std::vector<int32_t> u16_breaks;
  for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) u16_breaks.push_back(b);
  size_t byte = 0;
  int32_t unit = 0;
  size_t next = 0;
  while (next < u16_breaks.size()) {
    if (unit >= u16_breaks[next]) {
      breaks.push_back(byte);
      ++next;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(text[byte]);
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    unit += len == 4 ? 2 : 1;
    byte += len;
    if (byte >= text.size()) {
      while (next < u16_breaks.size()) {
        breaks.push_back(text.size());
        ++next;
      }
    }
  }
  return breaks;
}

bool is_ascii_digit_at(const std::string& text, size_t pos) { return pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; }

bool is_sentence_end_mark(std::string_view token) { return token == "." || token == "!" || token == "?"; }

// True when the text at `pos` starts with a lower-case letter.
bool starts_lower_case(const std::string& text, size_t pos) {
  if (pos >= text.size()) return false;
  UChar32 c = 0;
  int32_t at = static_cast<int32_t>(pos);
  U8_NEXT(text.data(), at, static_cast<int32_t>(text.size()), c);
  return c >= 0 && u_islower(c);
}

}  // namespace

bool SentenceSplitter::suppresses_break(std::string_view token) const {
  static const std::array<std::string_view, 24> english = {
      "Mr.", "Mrs.", "Ms.", "Dr.", "Prof.", "Sr.", "Jr.", "St.", "vs.", "e.g.", "i.e.", "No.", "Mt.",
      "Ave.", "Gen.", "Gov.", "Sen.", "Rep.", "Lt.", "Col.", "Capt.", "approx.", "cf.", "Fig."};
  static const std::array<std::string_view, 22> spanish = {
      "Sr.", "Sra.", "Srta.", "Dr.", "Dra.", "Lic.", "Ing.", "Ud.", "Uds.", "Vd.", "pág.", "núm.",
      "tel.", "Av.", "Avda.", "aprox.", "p.ej.", "ej.", "Dto.", "dpto.", "admón.", "Cía."};
  for (auto a : lang_ == "es" ? std::vector<std::string_view>(spanish.begin(), spanish.end())
                              : std::vector<std::string_view>(english.begin(), english.end()))
    if (token == a) return true;
  // Initials: "J. Smith"
  return token.size() == 2 && token[1] == '.' && token[0] >= 'A' && token[0] <= 'Z';
}

bool SentenceSplitter::is_month_abbreviation(std::string_view token) const {
  static const std::array<std::string_view, 12> english = {"Jan.", "Feb.", "Mar.", "Apr.", "Jun.", "Jul.",
                                                           "Aug.", "Sep.", "Sept.", "Oct.", "Nov.", "Dec."};
  static const std::array<std::string_view, 11> spanish = {"ene.", "feb.", "mar.", "abr.", "jun.", "jul.",
                                                           "ago.", "sept.", "oct.", "nov.", "dic."};
  if (lang_ != "es") return std::find(english.begin(), english.end(), token) != english.end();
  // Spanish writes month names in lower case, except at the start of a sentence.
  std::string lower(token);
  if (!lower.empty()) lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
  return std::find(spanish.begin(), spanish.end(), lower) != spanish.end();
}

void SentenceSplitter::split(DocData& doc) const {
  if (doc.tokens.empty()) return;
  for (auto& t : doc.tokens) t.sent_start = false;
  doc.tokens.front().sent_start = true;
  std::vector<size_t> breaks = icu_breaks(doc.text, lang_);
  size_t k = 0;  // first token at or after the current break
  for (size_t b : breaks) {
    while (k < doc.tokens.size() && doc.tokens[k].idx < b) ++k;
    if (k == 0 || k >= doc.tokens.size()) continue;
    const auto& prev = doc.tokens[k - 1];
    std::string_view prev_text = std::string_view(doc.text).substr(prev.idx, prev.len);
    if (suppresses_break(prev_text)) continue;
    if (is_month_abbreviation(prev_text) && is_ascii_digit_at(doc.text, doc.tokens[k].idx)) continue;
    doc.tokens[k].sent_start = true;
  }
  // ICU keeps a full stop followed by a lower-case word inside the sentence
  // ("in Madrid. list the ..."), as if the stop ended an abbreviation. A stop
  // written as a token of its own ends no abbreviation (those keep their stop,
  // "Mr."), and asks are often typed without capitals: it ends the sentence.
  for (size_t t = 1; t + 1 < doc.tokens.size(); ++t) {
    const auto& mark = doc.tokens[t];
    const auto& next = doc.tokens[t + 1];
    if (!is_sentence_end_mark(std::string_view(doc.text).substr(mark.idx, mark.len))) continue;
    if (starts_lower_case(doc.text, next.idx)) doc.tokens[t + 1].sent_start = true;
  }
}

}  // namespace langpipe
