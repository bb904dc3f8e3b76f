// The words of an ask: from its parse, or from its text alone (the words of
// an earlier sentence, read without a parse).
#include <algorithm>
#include <cctype>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "langpipe/doc.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/reading/ask_reading.h"
#include "modules/nlp/platform/quoted_text.h"

namespace zembrota::sro_query_builder::reading {
namespace {

// Marks the words that stand inside quotation marks of `text`, matching
// words to the text in order.
void mark_quoted(std::string_view text, std::vector<Word>& words) {
  const std::vector<std::pair<std::size_t, std::size_t>> spans = quoted_text::quoted_spans(text);
  if (spans.empty()) return;
  std::size_t cursor = 0;
  for (Word& w : words) {
    const std::size_t at = text.find(w.text, cursor);
    if (at == std::string_view::npos) continue;
    cursor = at + w.text.size();
    for (const auto& [from, to] : spans)
      if (at >= from && at + w.text.size() <= to) w.quoted = true;
  }
}

}  // namespace

bool is_spanish_locale(std::string_view locale) { return locale.substr(0, 2) == "es"; }

std::vector<Word> words_of_parse(const langpipe::Doc& doc) {
  std::vector<Word> out;
  out.reserve(static_cast<std::size_t>(doc.size()));
  for (int32_t i = 0; i < doc.size(); ++i) {
    const langpipe::Token t = doc[i];
    Word w;
    w.text = std::string(t.text());
    w.lower = detail::lower(w.text);
    w.lemma = t.lemma_().empty() ? w.lower : detail::lower(t.lemma_());
    w.pos = t.pos_();
    w.tag = t.tag_();
    w.dep = t.dep_();
    const auto number = t.morph().get("Number");
    w.plural = std::find(number.begin(), number.end(), "Plur") != number.end() || w.tag == "NNS" || w.tag == "NNPS";
    const auto poss = t.morph().get("Poss");
    w.possessive = std::find(poss.begin(), poss.end(), "Yes") != poss.end() || w.tag == "PRP$";
    const int32_t head = t.head().i();
    w.head = head == i ? -1 : head;
    out.push_back(std::move(w));
  }
  mark_quoted(doc.text(), out);
  return out;
}

std::vector<Word> words_of_text(std::string_view text) {
  std::vector<Word> out;
  std::string word;
  auto flush = [&] {
    while (!word.empty() && word.back() == '\'') word.pop_back();
    if (!word.empty()) {
      Word w;
      w.text = word;
      w.lower = detail::lower(word);
      w.lemma = w.lower;
      out.push_back(std::move(w));
    }
    word.clear();
  };
  int32_t at = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (at < length) {
    const int32_t start = at;
    UChar32 c;
    U8_NEXT(text.data(), at, length, c);
    const bool apostrophe_inside =
        c == '\'' && !word.empty() && at < length && std::isalpha(static_cast<unsigned char>(text[at]));
    if ((c >= 0 && u_isalnum(c)) || apostrophe_inside)
      word.append(text.substr(start, at - start));
    else
      flush();
  }
  flush();
  mark_quoted(text, out);
  return out;
}

}  // namespace zembrota::sro_query_builder::reading
