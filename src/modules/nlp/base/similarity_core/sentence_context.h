// The parse of the sentence being answered, made current for the flow of
// control that answers it (a context variable, so concurrent requests never
// see each other's parse), and the one question asked of it: the lemma of a
// word that the sentence uses as a verb.
//
// The parse is kept as the few token fields the question needs, so that this
// unit stays free of the language pipelines: make_matching_sentence_doc()
// copies them out of any parsed document whose tokens offer text(), pos_()
// and lemma_() (a langpipe::Doc, for one).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/context.h"

namespace zembrota::similarity_core {

struct MatchingToken {
  std::string text;
  std::string pos;    // universal part of speech ("VERB", "AUX", "NOUN", ...)
  std::string lemma;
};

struct MatchingSentenceDoc {
  std::vector<MatchingToken> tokens;
};

using MatchingSentenceDocPtr = std::shared_ptr<const MatchingSentenceDoc>;
using MatchingSentenceDocToken = hostkit::ContextVar<MatchingSentenceDocPtr>::Token;

// The part-of-speech tags that count as a verb use.
inline constexpr std::pair<const char*, const char*> _VERB_POS = {"VERB", "AUX"};

template <class ParsedDoc>
MatchingSentenceDocPtr make_matching_sentence_doc(const ParsedDoc& doc) {
  auto out = std::make_shared<MatchingSentenceDoc>();
  for (const auto& token : doc)
    out->tokens.push_back({std::string(token.text()), std::string(token.pos_()), std::string(token.lemma_())});
  return out;
}

// The context variable "pn_matching_sentence_doc" (default: none).
hostkit::ContextVar<MatchingSentenceDocPtr>& _matching_sentence_doc_var();

// Makes `sentence_doc` (or none) current; the token restores the previous one.
MatchingSentenceDocToken set_matching_sentence_doc(MatchingSentenceDocPtr sentence_doc);
void reset_matching_sentence_doc(const MatchingSentenceDocToken& token);
MatchingSentenceDocPtr current_matching_sentence_doc();

// The lower-case lemmas of the words of `text`, joined by one blank, when the
// current parse uses every one of them as a verb (judged by the first token of
// each word) and the lemmas differ from the words; otherwise none.
std::optional<std::string> verb_lemma_in_sentence(std::string_view text);

}  // namespace zembrota::similarity_core
