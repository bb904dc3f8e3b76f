/*
 * Holds the current sentence's parse in a context variable and answers from it whether a text's
 * words are all used as verbs. A caller sets the parse, keeps the token, and hands it back to
 * reset once the sentence is done; in between, verb_lemma_in_sentence() reads the parse without a
 * parameter.
 */
#include "modules/nlp/base/similarity_core/sentence_context.h"

#include "modules/nlp/base/similarity_core/text.h"

namespace zembrota::similarity_core {
namespace {

bool is_verb_pos(const std::string& pos) { return pos == _VERB_POS.first || pos == _VERB_POS.second; }

std::string join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out.push_back(' ');
    out += w;
  }
  return out;
}

// Whether `text` lowered is `lowered`; an ASCII text is compared in place
// (lowering never changes its length), so no copy is made per token.
bool lowers_to(std::string_view text, const std::string& lowered) {
  // `lowered` must already be lower-case, as only `text` is folded. One non-ASCII byte sends the
  // whole comparison to text::lower.
  for (unsigned char c : text)
    if (c >= 0x80) return text::lower(text) == lowered;
  if (text.size() != lowered.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != lowered[i]) return false;
  }
  return true;
}

}  // namespace

hostkit::ContextVar<MatchingSentenceDocPtr>& _matching_sentence_doc_var() {
  static hostkit::ContextVar<MatchingSentenceDocPtr> var("pn_matching_sentence_doc", nullptr);
  return var;
}

MatchingSentenceDocToken set_matching_sentence_doc(MatchingSentenceDocPtr sentence_doc) {
  return _matching_sentence_doc_var().set(std::move(sentence_doc));
}

void reset_matching_sentence_doc(const MatchingSentenceDocToken& token) { _matching_sentence_doc_var().reset(token); }

MatchingSentenceDocPtr current_matching_sentence_doc() { return _matching_sentence_doc_var().get(); }

std::optional<std::string> verb_lemma_in_sentence(std::string_view text_value) {
  // This shared pointer keeps the parse alive while `first` points into its tokens.
  MatchingSentenceDocPtr doc = current_matching_sentence_doc();
  if (!doc) return std::nullopt;
  const std::vector<std::string> words = text::split(text::lower(text_value));
  if (words.empty()) return std::nullopt;
  std::vector<std::string> lemmas;
  for (const std::string& word : words) {
    const MatchingToken* first = nullptr;
    for (const MatchingToken& token : doc->tokens)
      if (lowers_to(token.text, word)) {
        first = &token;
        break;
      }
    // The first occurrence decides: if "orders" appears first as a noun and later as a verb, the
    // answer is none. A word absent from the parse also ends the search.
    if (!first || !is_verb_pos(first->pos)) return std::nullopt;
    lemmas.push_back(text::lower(first->lemma));
  }
  std::string joined = join(lemmas);
  // "was shipped" with lemmas "be" and "ship" gives "be ship", while "ship" with lemma "ship"
  // gives none, as it adds nothing to the text.
  if (joined.empty() || joined == join(words)) return std::nullopt;
  return joined;
}

}  // namespace zembrota::similarity_core
