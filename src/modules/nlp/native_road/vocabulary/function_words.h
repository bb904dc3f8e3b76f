// Function words: the closed-class words of an ask (articles, prepositions,
// pronouns, auxiliaries, question words, conjunctions, quantity words) that
// never stand for a stored value. The value search and the WHERE condition
// builder ask this before they take a word as a value to look up or compare.
// The words are the language's own, in config/vocabulary/function_words_<lang>.csv
// (class, word), with the classes of them the accounting looks for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zembrota::sro_query_builder {

// True when `word` (any letter case, surrounding blanks ignored) is a function
// word of the locale ("en", "es"; a regional form such as "es_ES" counts as its
// language). Words of other locales are tested against every known list, so
// an ask in an unknown locale still never searches "the" or "de".
bool is_function_word(std::string_view locale, std::string_view word);

// A capital letter the parse tagged as a name ("graded A", "clase B"): a
// letter the records are kept by, not the article or the conjunction written
// alike, which a sentence writes in lower case past its first word.
bool is_capital_letter_named(std::string_view pos, std::string_view text);

// The text with its leading and trailing function words removed ("the
// Beverages" -> "Beverages"; inner ones stay: "Bank of America"); empty when
// no word of it is a content word (one with a letter or a digit that is no
// function word). Words are separated by white space.
std::string without_outer_function_words(std::string_view locale, std::string_view text);

// The classes of words that say what a word does in its clause.
enum class WordClass {
  Copula,       // "is", "were", "están"
  Relative,     // "who", "that", "que"
  Whose,        // "whose", "cuyo"
  Possessive,   // "their", "sus"
  Coordinator,  // "and", "or", "ni"
  PlacePointer, // "there", "allí"
  Having,       // "with", "has", "tiene"
  RecordPointer,  // "them", "those", "los": the records named before
  Passive,      // "se" of "se vendieron": the verb after it says what was done to its subject
  Inside,       // "in", "at", "en": places things inside what follows it
  Contrast,     // "but", "pero": what follows is said against what went before
  Article,      // "a", "the": opens a noun phrase
  Indefinite,   // "a", "una": an article of one thing of several
  Existential,  // "some", "any", "algún": any one of them will do, none is asked for
  Demonstrative,  // "that", "these", "ese": a determiner pointing at things named before
  Genitive,     // "of", "de": takes a noun to what it is of
  AuxiliaryLemma, // "be", "have", "haber": the dictionary form of an auxiliary verb
  DoSupport,      // "do": the auxiliary that carries a question's tense for the bare verb after it
};

// True when `word` (lower case) is of the class in the locale's language
// (any known language for another locale).
bool is_word_of_class(std::string_view locale, WordClass word_class, std::string_view lowered_word);

// True when `word` points back to a place ("there", "here", "allí", "aquí"):
// it stands for something the ask named elsewhere, never for a column.
bool is_place_pointer(std::string_view word);

// The words of the class in the language's file ("en", "es"; English for
// another locale), in alphabetical order: for a reader that writes them
// into a pattern.
std::vector<std::string> words_of_class(std::string_view locale, WordClass word_class);

}  // namespace zembrota::sro_query_builder
