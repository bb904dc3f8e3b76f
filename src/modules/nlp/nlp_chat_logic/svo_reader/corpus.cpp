/*
 * Splits a parsed sentence in two at its first causal modifier and parses each half anew. The cut
 * is a token index: tokens before it form the root sentence, the others the rest. Both halves go
 * back to text and through the pipeline, so token positions in the returned parses count from each
 * half's own start.
 */
#include "modules/nlp/nlp_chat_logic/svo_reader/corpus.h"

#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"

namespace zembrota::svo_reader {
namespace {

namespace svo = SVO_extraction_from_NL_sentence;

const std::string kLine93(93, '_');

int cut_position(const langpipe::Doc& doc) {
  const int n = doc.size();
  for (const auto& token : doc) {
    // The first matching token in sentence order decides the cut, since the loop returns on it;
    // later modifiers stay inside the rest.
    if (!svo::CAUSAL_MODIFIER_DEPS().count(token.dep_())) continue;
    auto left = svo::my_left_tokens(token, {}, {.only_obtain_compound_tokens = false});
    int cut = left.empty() ? token.i() : left.front().i();
    // A modifier that opens the sentence and hangs on a later word would leave the root empty, so
    // the cut moves behind its subtree and the punctuation there. With the subtree ending at token
    // 2 and a comma at 3, the cut is 4.
    if (cut == 0 && token.head().i() > token.i()) {
      int lead_in_end = token.right_edge().i() + 1;
      while (lead_in_end < n && doc[lead_in_end].is_punct()) ++lead_in_end;
      if (lead_in_end < n) cut = lead_in_end;
    }
    return cut;
  }
  return n;
}

}  // namespace

std::string join_tokens_text(const std::vector<langpipe::Token>& tokens_list) {
  std::string text;
  for (const auto& t : tokens_list) {
    text += t.text();
    text += ' ';
  }
  return text;
}

ParseHandle convert_tokens_into_corpus(const NlpPipeline& nlp, const std::vector<langpipe::Token>& tokens_list) {
  return nlp(join_tokens_text(tokens_list));
}

std::pair<ParseHandle, ParseHandle> SVO_sub_sentence_corpus_without_next_sub_sentences(const NlpPipeline& nlp,
                                                                                      const langpipe::Doc& sentence_corpus) {
  const int cut = cut_position(sentence_corpus);
  std::vector<langpipe::Token> root_tokens, rest_tokens;
  for (const auto& t : sentence_corpus) (t.i() < cut ? root_tokens : rest_tokens).push_back(t);
  ParseHandle root = convert_tokens_into_corpus(nlp, root_tokens);
  ParseHandle rest = convert_tokens_into_corpus(nlp, rest_tokens);
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, kLine93);
  hostkit::pn_log(1, {"Original sentence is:", sentence_corpus.text()});
  hostkit::pn_log(1, {"Root sentence is now:", root->text()});
  hostkit::pn_log(1, kLine93);
  hostkit::pn_log(1, {"sub_sentence_corpus:", rest->text()});
  hostkit::pn_log(1, kLine93);
  hostkit::pn_log(1, "");
  return {root, rest};
}

}  // namespace zembrota::svo_reader
