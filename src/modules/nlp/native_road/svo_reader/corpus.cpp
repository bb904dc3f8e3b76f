/*
 * Cuts a parsed sentence in two at its first causal-modifier clause and turns each half back into
 * a parse. cut_position picks a token index, the tokens before it form the root part and the
 * others the rest, and convert_tokens_into_corpus handles both lists. That step copies the
 * annotation it already has when a list is a complete parse and the tokenizer agrees; otherwise it
 * runs the pipeline.
 */
#include "modules/nlp/native_road/svo_reader/corpus.h"

#include <optional>

#include "hostkit/log.h"
#include "modules/nlp/native_road/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"

namespace zembrota::svo_reader {
namespace {

namespace svo = SVO_extraction_from_NL_sentence;

const std::string kLine93(93, '_');

// Gives the index of the first token of the rest. With no clause to cut at it gives n, so the root
// part is the whole sentence and the rest is empty.
int cut_position(const langpipe::Doc& doc) {
  const int n = doc.size();
  for (const auto& token : doc) {
    if (!svo::CAUSAL_MODIFIER_DEPS().count(token.dep_()) || svo::is_qualifying_relative_clause(token)) continue;
    auto left = svo::my_left_tokens(token, {}, {.only_obtain_compound_tokens = false});
    // The clause starts at the first of its left tokens, not at the token that carries the label,
    // so those words move to the rest with it.
    int cut = left.empty() ? token.i() : left.front().i();
    // Cutting at 0 would leave the root part empty, so a clause that hangs on a later word is kept
    // as the root. If it covers tokens 0 to 3 and token 4 is a comma, lead_in_end goes from 4 to
    // 5: tokens 0 to 4 are the root and the rest starts at 5.
    if (cut == 0 && token.head().i() > token.i()) {
      int lead_in_end = token.right_edge().i() + 1;
      while (lead_in_end < n && doc[lead_in_end].is_punct()) ++lead_in_end;
      // When nothing but punctuation follows the clause, the cut stays at 0 and all tokens go to
      // the rest.
      if (lead_in_end < n) cut = lead_in_end;
    }
    return cut;
  }
  return n;
}

// All the tokens of one parse, in order.
bool is_whole_parse(const std::vector<langpipe::Token>& tokens) {
  if (tokens.empty()) return false;
  const langpipe::DocData* doc = tokens.front().doc_data();
  if (static_cast<size_t>(doc->tokens.size()) != tokens.size()) return false;
  // Comparing each index with its position rejects a list of the right length whose tokens are
  // reordered, repeated or from another parse.
  for (size_t k = 0; k < tokens.size(); ++k)
    if (tokens[k].doc_data() != doc || tokens[k].i() != static_cast<int32_t>(k)) return false;
  return true;
}

// The re-joined text of a whole parse, annotated by copying that parse, when
// the tokenizer cuts the re-joined text into the very same tokens and
// sentences: the tagger and the parser read tokens, never the spacing, so the
// pipeline would give the same analysis.
std::optional<ParseHandle> same_analysis(const NlpPipeline& nlp, const std::vector<langpipe::Token>& tokens,
                                         const std::string& text) {
  // Needs a list that passed is_whole_parse: it must not be empty, and position k in it has to be
  // token k of the source.
  const langpipe::DocData& source = *tokens.front().doc_data();
  langpipe::Doc doc = nlp.pipeline().make_doc(text);
  auto& target = doc.data();
  // The counts must agree before the loops index both token arrays with the same k.
  if (target.tokens.size() != source.tokens.size()) return std::nullopt;
  for (size_t k = 0; k < source.tokens.size(); ++k) {
    const auto& from = source.tokens[k];
    const auto& to = target.tokens[k];
    if (to.sent_start != from.sent_start || tokens[k].text() != doc[static_cast<int32_t>(k)].text()) return std::nullopt;
  }
  for (size_t k = 0; k < source.tokens.size(); ++k) {
    const auto& from = source.tokens[k];
    auto& to = target.tokens[k];
    // Heads can be taken over as they are because both parses have the same tokens in the same
    // order.
    to.head = from.head;
    to.norm = from.norm;
    to.lemma = from.lemma;
    to.pos = from.pos;
    to.tag = from.tag;
    to.dep = from.dep;
    to.morph = from.morph;
    to.ent_type = from.ent_type;
    to.ent_iob = from.ent_iob;
  }
  target.lang = source.lang;
  target.ents = source.ents;
  target.parsed = source.parsed;
  target.tagged = source.tagged;
  target.ents_set = source.ents_set;
  target.token_ext = source.token_ext;
  target.invalidate();
  return std::make_shared<const langpipe::Doc>(std::move(doc));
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
  std::string text = join_tokens_text(tokens_list);
  // A parse without dependencies is not worth copying, so it goes through the pipeline, as does a
  // text that the tokenizer cuts differently.
  if (is_whole_parse(tokens_list) && tokens_list.front().doc_data()->parsed)
    if (auto copy = same_analysis(nlp, tokens_list, text)) return *copy;
  return nlp(text);
}

std::pair<ParseHandle, ParseHandle> SVO_sub_sentence_corpus_without_next_sub_sentences(const NlpPipeline& nlp,
                                                                                      const langpipe::Doc& sentence_corpus) {
  // If the cut is 0 or the sentence length, one list is the whole parse and may be copied. A cut
  // in between makes both lists partial, and both are parsed anew.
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
