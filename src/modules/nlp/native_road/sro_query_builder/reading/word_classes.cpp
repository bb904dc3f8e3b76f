/*
 * Decides the class of a word from its part of speech where the parse gave one, and otherwise from
 * the lexicon and the locale's function words. An empty pos is the sign that there was no parse,
 * and most methods branch on it first. Spanish and other locales take separate paths, because the
 * lexicon is asked in different ways for them. names_something builds on is_function, as does
 * is_noun for Spanish words without a parse, so a change there reaches both.
 */
#include "modules/nlp/native_road/sro_query_builder/reading/word_classes.h"

#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder::reading {

namespace {

// Whether the word ends as an English superlative ("longest").
bool ends_as_a_superlative(std::string_view lower) {
  // Bound at the first call in each thread, so later words skip the lookup of the endings.
  thread_local const std::vector<std::string>& endings = construct_file_phrases("en", Construct::SuperlativeEnding);
  return std::any_of(endings.begin(), endings.end(), [&](const std::string& e) { return lower.ends_with(e); });
}

}  // namespace

// A superlative tag is believed unless the lexicon shows a plain noun. A word tagged as a noun
// needs more proof: the ending, no such noun in the lexicon, and an adjective base different from
// the word itself.
bool is_english_superlative(std::string_view tag, std::string_view pos, std::string_view lower) {
  if (tag == "JJS" || tag == "RBS") return !is_noun_tagged_by_its_ending(lower);
  if (pos != "NOUN" || !ends_as_a_superlative(lower)) return false;
  const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
  return !lex.is_noun(lower) && lex.adjective_base(lower) != lower;
}

bool is_noun_tagged_by_its_ending(std::string_view lower) {
  if (!ends_as_a_superlative(lower)) return false;
  const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
  // With an empty lexicon the answer is false, so a superlative tag stands.
  return !lex.empty() && lex.is_noun(lower) && lex.adjective_base(lower) == lower;
}

bool WordClasses::is_noun(const Word& w) const {
  if (w.pos.empty()) {
    // By elimination: whatever is neither a function word nor a number counts as a noun.
    if (is_spanish_locale(locale_)) return !is_function(w) && !detail::is_numeric_word(w.text);
    const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
    // noun_bases lets in inflected forms that is_noun does not list. A word that is also an
    // adjective is turned down first.
    return !lex.is_adjective(w.lower) && (lex.is_noun(w.lower) || !lex.noun_bases(w.lower).empty());
  }
  // The Spanish tagger takes some plural nouns for adjectives ("más
  // facturas"): the dictionary tells.
  if (w.pos == "ADJ" && is_spanish_locale(locale_)) return is_noun_by_lexicon(w);
  return w.pos == "NOUN" || w.pos == "PROPN";
}

bool WordClasses::is_adjective_or_adverb(const Word& w) const {
  if (w.pos.empty()) return !is_spanish_locale(locale_) && lexicon::Lexicon::instance().is_adjective(w.lower);
  return w.pos == "ADJ" || w.pos == "ADV";
}

bool WordClasses::is_noun_by_lexicon(const Word& w) const {
  const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
  if (!is_spanish_locale(locale_)) return lex.is_noun(w.lower) && !lex.is_adjective(w.lower);
  bool noun = false, other = false;
  std::vector<std::string> lemmas = lex.spanish_lemmas(w.lower);
  lemmas.push_back(w.lemma);
  // One translation that is not a noun is enough to refuse the word, and a word with no
  // translation is refused too. Repeated lemmas do no harm, since they only set the same flags
  // again.
  for (const std::string& lemma : lemmas)
    for (const lexicon::Translation& t : lex.english_of_spanish(lemma)) (t.pos == "n" ? noun : other) = true;
  return noun && !other;
}

bool WordClasses::is_content_adjective(const Word& w) const {
  if (w.pos.empty() ? !is_adjective_or_adverb(w) : w.pos != "ADJ") return false;
  const auto vocabulary = Vocabulary::of(locale_);
  for (const Construct c : {Construct::Distinct, Construct::Sum, Construct::Average, Construct::Maximum,
                            Construct::Minimum, Construct::Extreme, Construct::Frame})
    if (vocabulary->is(c, w.lower)) return false;
  // Comparatives and superlatives demand an order or a comparison. Without a parse the tag is
  // empty, so this test lets the word through.
  return w.tag != "JJS" && w.tag != "JJR";
}

bool WordClasses::is_relative(const Word& w) const {
  return is_word_of_class(locale_, WordClass::Relative, w.lower);
}

bool WordClasses::is_function(const Word& w) const {
  if (w.quoted) return false;
  if (!w.pos.empty()) {
    static const char* const closed[] = {"DET", "ADP", "CCONJ", "SCONJ", "PRON", "AUX", "PART", "PUNCT", "SYM", "INTJ"};
    for (const char* c : closed)
      if (w.pos == c) return true;
    // Must come before the word list, which is asked with the lower-case form and cannot see the
    // capital.
    if (is_capital_letter_named(w.pos, w.text)) return false;
  }
  return is_function_word(locale_, w.lower);
}

bool WordClasses::names_something(const Word& w) const {
  if (w.quoted) return true;
  if (is_function(w)) return false;
  if (w.pos.empty()) return detail::has_letter(w.text) || detail::is_numeric_word(w.text);
  return w.pos == "NOUN" || w.pos == "PROPN" || w.pos == "NUM" || w.pos == "ADJ" || w.pos == "VERB" ||
         w.pos == "ADV" || w.pos == "X";
}

}  // namespace zembrota::sro_query_builder::reading
