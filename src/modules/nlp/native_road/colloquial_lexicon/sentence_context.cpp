#include "modules/nlp/native_road/colloquial_lexicon/sentence_context.h"

#include <exception>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/sentence_context.h"
#include "modules/nlp/native_road/colloquial_lexicon/matching.h"
#include "modules/nlp/native_road/colloquial_lexicon/term_screen.h"
#include "modules/nlp/native_road/svo_reader/normalisation.h"
#include "modules/nlp/native_road/svo_reader/transformation.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::colloquial_lexicon {
namespace {

// The interpretation's parse is the one the term matchers see while it is
// turned into sub-sentences, as for any sentence the driver parses.
class MatchingParse {
 public:
  explicit MatchingParse(const langpipe::Doc& doc)
      : token_(similarity_core::set_matching_sentence_doc(similarity_core::make_matching_sentence_doc(doc))) {}
  ~MatchingParse() {
    try {
      similarity_core::reset_matching_sentence_doc(token_);
    } catch (const std::exception&) {
      // Reset in its own context always; nothing else can be restored here.
    }
  }
  MatchingParse(const MatchingParse&) = delete;
  MatchingParse& operator=(const MatchingParse&) = delete;

 private:
  similarity_core::MatchingSentenceDocToken token_;
};

}  // namespace

std::vector<svo_reader::SVO_sub_sentence_class> parse_interpretation_into_SVO_structures(
    const std::string& interpretation, const svo_reader::NlpPipeline& nlp) {
  // The same parser input as every sentence the driver parses (a final mark
  // added when missing, without which a trailing number reads as the
  // object); nothing else of the text is changed.
  svo_reader::ParseHandle doc = nlp(svo_reader::sanitize_sentence_for_parsing(interpretation));
  std::vector<svo_reader::SVO_sub_sentence_class> records;
  MatchingParse matching(*doc);
  svo_reader::transform_sentence_corpus_into_SVO_structure(nlp, records, "", doc, "Sentence", "", 0, "",
                                                          {.describe_parse = false});
  return records;
}

SentenceContextPtr build_sentence_context(const std::string& sentence_text, const std::shared_ptr<const Frame>& synonyms_df,
                                          const svo_reader::Nlp& nlp, bool parse_interpretations) {
  const auto rows = colloquial_term_rows_of(synonyms_df);
  if (!rows || rows->empty() || sentence_text.empty() || !nlp) return nullptr;
  const std::vector<ColloquialTermRow>& definitions = *rows;
  std::vector<ColloquialTermMatch> matches;
  try {
    // Most sentences hold no word a term could be made of: they need no parse.
    if (registered_term_screen(synonyms_df, definitions, nlp)->rules_out(sentence_text)) return nullptr;
    svo_reader::ParseHandle doc = (*nlp)(sentence_text);
    matches = match_terms(_words(*doc), doc->text(), definitions, *registered_terms(synonyms_df, definitions, nlp));
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"Colloquial terms could not be looked for in:", sentence_text, e.what()});
    return nullptr;
  }
  if (matches.empty()) return nullptr;
  auto context = std::make_shared<ColloquialSentenceContext>();
  context->sentence_text = sentence_text;
  context->replaced_text = replace_matches_in_text(sentence_text, matches);
  context->matches = std::move(matches);
  if (parse_interpretations) {
    for (const ColloquialTermMatch& match : context->matches) {
      try {
        auto records = parse_interpretation_into_SVO_structures(match.interpretation, *nlp);
        context->SVO_structures.insert(context->SVO_structures.end(), records.begin(), records.end());
      } catch (const std::exception& e) {
        hostkit::pn_log(1, {"The interpretation of colloquial term", match.synonym, "could not be parsed:",
                            match.interpretation, e.what()});
      }
    }
  }
  hostkit::pn_log(1, {"Colloquial terms found in:", sentence_text});
  for (const ColloquialTermMatch& match : context->matches)
    hostkit::pn_log(1, {"   ", compat::py_repr_text(match.matched_text), "->", compat::py_repr_text(match.replacement_text),
                        "interpreted as:", match.interpretation});
  return context;
}

}  // namespace zembrota::colloquial_lexicon
