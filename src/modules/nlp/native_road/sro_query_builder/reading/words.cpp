// The words of an ask: from its parse, or from its text alone (the words of
// an earlier sentence, read without a parse).
#include <algorithm>


#include "langpipe/doc.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/reading/ask_reading.h"

namespace zembrota::sro_query_builder::reading {
namespace {

// Marks the words that stand inside quotation marks of `text`, matching
// words to the text in order.
void mark_quoted(std::string_view text, std::vector<Word>& words) {
  std::vector<std::string_view> texts;
  for (const Word& w : words) texts.push_back(w.text);
  const std::vector<bool> quoted = detail::inside_quotation_marks(text, texts);
  for (std::size_t i = 0; i < words.size(); ++i)
    if (quoted[i]) words[i].quoted = true;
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
  for (std::string& word : detail::written_words(text)) {
    Word w;
    w.lower = detail::lower(word);
    w.lemma = w.lower;
    w.text = std::move(word);
    out.push_back(std::move(w));
  }
  mark_quoted(text, out);
  return out;
}

}  // namespace zembrota::sro_query_builder::reading
