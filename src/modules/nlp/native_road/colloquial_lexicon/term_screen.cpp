/*
 * Decides from raw text whether any registered term could occur in a sentence. Term forms are
 * folded and stripped of lemma endings into stems once, then each sentence is folded the same way
 * and searched for them as plain substrings. Both sides must go through the same folding, or a
 * real match could be screened out. Word order and word boundaries are ignored, which can only let
 * more sentences through to the parse.
 */
#include "modules/nlp/native_road/colloquial_lexicon/term_screen.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "langpipe/text_util.h"

namespace zembrota::colloquial_lexicon {
namespace {

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The folded stems of one term word: each of its forms with each lemma ending
// it ends with taken off.
std::vector<std::string> stems_of(const MatchWord& word, const std::vector<std::string>& folded_endings) {
  std::vector<std::string> stems;
  for (const std::string& form : word.forms) {
    const std::string folded = fold_for_screening(form);
    // With endings "" and "or", the form "vendor" gives the stems "vendor" and "vend".
    for (const std::string& ending : folded_endings)
      if (ends_with(folded, ending)) stems.push_back(folded.substr(0, folded.size() - ending.size()));
  }
  std::sort(stems.begin(), stems.end());
  stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
  return stems;
}

bool held_by(const std::vector<std::string>& stems, const std::string& folded_sentence) {
  return std::any_of(stems.begin(), stems.end(), [&](const std::string& stem) {
    // The stem may sit inside another word: "vend" is found in "lavender", which costs a parse but
    // loses no match.
    return folded_sentence.find(stem) != std::string::npos;  // an empty stem is always found
  });
}

}  // namespace

std::string fold_for_screening(std::string_view text) {
  std::string lowered;
  lowered.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp = langpipe::text::next_code_point(text, pos);
    cp = static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp)));
    if (cp == U'\u0307') continue;
    if (cp == U'ς') cp = U'σ';
    if (cp == U'’' || cp == U'‘' || cp == U'`') cp = U'\'';
    langpipe::text::append_utf8(lowered, cp);
  }
  // Accents go last, when the text already holds lower-case letters only.
  return langpipe::text::strip_accents(lowered);
}

bool TermScreen::rules_out(std::string_view sentence_text) const {
  const std::string folded = fold_for_screening(sentence_text);
  for (const auto& words : stems) {
    // all_of over no words is true, so without this skip one wordless term would keep every
    // sentence from being ruled out.
    if (words.empty()) continue;
    // Each word of the term needs a stem in the sentence; one definition that passes is enough to
    // require the parse.
    if (std::all_of(words.begin(), words.end(),
                    [&](const std::vector<std::string>& word_stems) { return held_by(word_stems, folded); }))
      return false;
  }
  return true;
}

TermScreen make_term_screen(const TermWords& terms, const std::vector<std::string>& lemma_endings) {
  std::vector<std::string> folded_endings;
  folded_endings.reserve(lemma_endings.size() + 1);
  // Without the empty ending, a form would be sought only in its shortened versions, and one that
  // ends in no listed ending would have no stem.
  folded_endings.emplace_back();  // a form met as typed
  for (const std::string& ending : lemma_endings) folded_endings.push_back(fold_for_screening(ending));
  TermScreen screen;
  screen.stems.reserve(terms.size());
  for (const auto& term : terms) {
    std::vector<std::vector<std::string>> words;
    words.reserve(term.size());
    for (const MatchWord& word : term) words.push_back(stems_of(word, folded_endings));
    screen.stems.push_back(std::move(words));
  }
  return screen;
}

std::shared_ptr<const TermScreen> registered_term_screen(const std::shared_ptr<const Frame>& synonyms_df,
                                                         const std::vector<ColloquialTermRow>& definitions,
                                                         const svo_reader::Nlp& nlp) {
  const auto make = [&]() {
    // Built on the kept parsed terms, so making the screen also readies them for match_terms. The
    // endings come from the same pipeline, hence the pipeline in the key.
    return std::make_shared<const TermScreen>(
        make_term_screen(*registered_terms(synonyms_df, definitions, nlp), nlp->pipeline().lemma_endings()));
  };
  if (!synonyms_df) return make();
  static KeptPerPipelineAndTable<TermScreen> kept;
  return kept.get(nlp, synonyms_df, make);
}

}  // namespace zembrota::colloquial_lexicon
