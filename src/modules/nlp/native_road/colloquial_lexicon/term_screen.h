// Telling, without parsing a sentence, that none of the registered colloquial
// terms can match in it, so that the parse matching would need is skipped.
//
// A term word matches a sentence word whose lower-cased text or lemma is one
// of the term word's forms (matching.h). The sentence word's text is a piece
// of the sentence; its lemma is the start of the word's form followed by one
// of the pipeline's lemma endings (langpipe::Pipeline::lemma_endings). So a
// form can only be met where the sentence holds the form with one of those
// endings taken off its end: its "stem". Texts are compared folded (lower
// case, plain vowels and apostrophes), which keeps every piece of a text a
// piece of the folded text. The screen may say yes wrongly, never no wrongly.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/colloquial_lexicon/matching.h"

namespace zembrota::colloquial_lexicon {

// Lower case by code point, Greek final sigma as sigma, the dot above that
// lower-casing a dotted capital I leaves dropped, plain Spanish vowels, and
// typographic apostrophes as "'". Each code point is folded on its own, so a
// piece of a text folds into a piece of the folded text.
std::string fold_for_screening(std::string_view text);

// For each definition, for each of its term's words, the folded stems one of
// which a sentence must hold for that word to match (an empty stem: any
// sentence may hold a match). A definition whose term has no words has none.
struct TermScreen {
  std::vector<std::vector<std::vector<std::string>>> stems;
  // False when some definition can match in `sentence_text`.
  bool rules_out(std::string_view sentence_text) const;
};

TermScreen make_term_screen(const TermWords& terms, const std::vector<std::string>& lemma_endings);

// The screen of a synonyms table's definitions for one pipeline, made once
// per pipeline and table object (as registered_terms parses their terms).
std::shared_ptr<const TermScreen> registered_term_screen(const std::shared_ptr<const Frame>& synonyms_df,
                                                         const std::vector<ColloquialTermRow>& definitions,
                                                         const svo_reader::Nlp& nlp);

}  // namespace zembrota::colloquial_lexicon
