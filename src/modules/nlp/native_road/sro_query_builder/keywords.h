// The keyword vocabulary: the synonyms table of the request locale turned into
// a keyword dictionary (term -> its synonyms), and the keyword lookup of the
// native path: which keyword terms a text expresses and which of its words are
// not keywords.
//
// A synonyms table is shared and never changed by its readers (the schema
// loader caches one per locale; the attribute-value synonyms make a new one),
// so the matcher compiles the vocabulary of a table once per list of keyword
// types and reuses it for as long as the table object lives; the results are
// those of rebuilding the dictionary on every call.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/nlp/native_road/vocabulary/constructs.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

// A synonyms table (columns term, synonym, keyword_type, interpretation and,
// in an augmented copy, source_attribute); null stands for none.
using SynonymsTable = std::shared_ptr<const Frame>;

// Terms in dictionary order, each with its synonyms.
using KeywordDictionary = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Keyword types in order of first occurrence (those included: all when the
// list holds "*"), within a type its terms in order of first row, each with
// its distinct synonyms; a term under two included types keeps its first place
// and gets the later synonyms appended. Empty without a table. `locale` is
// not used. Throws std::out_of_range when a column is missing.
KeywordDictionary define_keywords(std::string_view locale, const std::vector<std::string>& include_keyword_types = {"*"},
                                  const Frame* synonyms_df = nullptr);

struct IdentifyKeywordsOptions {
  double match_probability_threshold = 85;
  bool use_translator_if_needed = false;
  std::vector<std::string> include_keyword_types = {"*"};
  SynonymsTable synonyms_df = nullptr;
};

struct IdentifiedKeywords {
  // One term (whole-text match), or the terms of the words joined by blanks;
  // possibly empty.
  std::string keywords;
  // The words (split at single blanks, case kept) that yielded no keyword.
  std::vector<std::string> non_keywords;
};

// The whole text is matched against every term's synonyms first; when no term
// reaches the threshold, each word on its own, then the verb lemma of a word
// that found nothing (when [nlp] keyword_verb_lemma_fallback is on).
IdentifiedKeywords identify_keywords(std::string_view from_lang, std::string_view text_to_identify_keywords_in,
                                     const IdentifyKeywordsOptions& options = {});

// The keyword terms whose synonyms (or the terms themselves) stand in `text`
// as whole word sequences (words: runs of letters and digits, any case), in
// order of occurrence, each once; at one place the longest phrase wins
// ("horizontal bar" over "bar"), and a word belongs to one phrase at most.
// The phrases of a table and list of types are compiled once, while the table
// lives.
std::vector<std::string> keyword_terms_in_text(std::string_view locale, std::string_view text,
                                               const std::vector<std::string>& include_keyword_types,
                                               const SynonymsTable& synonyms_df);

// A vocabulary phrase found in a text: its words [first, first + length) of
// the text's words (letter_digit_words), and its term.
struct KeywordPhrase {
  std::size_t first = 0;
  std::size_t length = 0;
  std::string term;
};

// The phrases of keyword_terms_in_text, each where it stands, in order.
std::vector<KeywordPhrase> keyword_phrases_in_text(std::string_view locale, std::string_view text,
                                                   const std::vector<std::string>& include_keyword_types,
                                                   const SynonymsTable& synonyms_df);

// The ask's own word for a keyword term ("and" -> "y", "top" in Spanish): the
// synonym of the first row of the table with that keyword type and term, or
// the term itself when there is none.
std::string first_synonym_of_term(const SynonymsTable& synonyms_df, std::string_view keyword_type,
                                  const std::string& term);

// The direction a comparison term of the keyword vocabulary (keyword type
// comparison_operand) stands for: +1 a larger value ("larger", "later"), -1
// a smaller one ("smaller", "earlier"), 0 the same ("equal"); none for any
// other term.
std::optional<int> comparison_term_direction(std::string_view term);

// How a comparison term of the keyword vocabulary (keyword type
// comparison_operand) matches a part of a text: anywhere in it ("like",
// "similar", "alike"), at its start ("starts_with") or at its end
// ("ends_with"); none for any other term. The term as given, in lower case.
std::optional<reading::PatternKind> pattern_term_kind(std::string_view term);
// The comparison term of the keyword vocabulary that says the kind: its
// first term above ("like" for a part anywhere).
std::string_view pattern_term(reading::PatternKind kind);

// Whether a comparison term of the keyword vocabulary (keyword type
// comparison_operand) negates what it is said of ("not", "no", "non"); the
// term is compared as given, in lower case.
bool is_negation_term(std::string_view term);

// The conjunction term a word is by the keyword vocabulary ("and", "or" of
// "y", "o"), in lower case; "" (or " ") for a word that is none.
std::string conjunction_term(std::string_view locale, std::string_view word, const SynonymsTable& synonyms_df);

// The action terms the vocabulary reads in a text (keyword type
// "action_to_execute"), separated by blanks; "" for none. The lookup the
// reader's intent split asks which verbs lead in a command of their own
// ("Perform the following: ...").
std::string action_keywords_of_text(const std::string& locale, const std::string& text, const SynonymsTable& synonyms_df);

// True when the trimmed term is not empty and identify_keywords finds a
// keyword of the structural types in it (threshold 85, or the one given:
// 100 takes only a keyword written as the term is).
bool is_structural_keyword_term(std::string_view locale, std::string_view term, const SynonymsTable& synonyms_df,
                                double match_probability_threshold = 85);

// [nlp] keyword_verb_lemma_fallback (true when missing): read at every call,
// or once per KeywordSettingsScope.
bool keyword_verb_lemma_fallback_is_enabled();

// While one lives on a thread, the keyword settings are read at most once
// there (at the first lookup that needs them) instead of at every lookup: a
// conversion makes hundreds of lookups and sees one value of each setting; the
// next scope reads the settings file again. A scope within a scope changes
// nothing.
class KeywordSettingsScope {
 public:
  KeywordSettingsScope();
  ~KeywordSettingsScope();
  KeywordSettingsScope(const KeywordSettingsScope&) = delete;
  KeywordSettingsScope& operator=(const KeywordSettingsScope&) = delete;

 private:
  bool outermost_;
};

// ---------------------------------------------------------------- translation

// A client of an online translation service ("mymemory" by default).
class Translator {
 public:
  Translator(std::string from_lang, std::string to_lang, std::string provider);
  // The text in the target language. Throws std::runtime_error when the
  // service cannot be reached or answers without a translation, and
  // std::invalid_argument for a provider this client does not speak.
  std::string translate(std::string_view text) const;

  const std::string& from_lang() const { return from_lang_; }
  const std::string& to_lang() const { return to_lang_; }
  const std::string& provider() const { return provider_; }

 private:
  std::string from_lang_, to_lang_, provider_;
};

struct TranslatorOptions {
  std::string from_lang = "autodetect";
  std::string to_lang = "en";
  std::string provider = "mymemory";
};
Translator set_translator(const TranslatorOptions& options = {});

// How a translation request reaches the service: (text, from, to, provider)
// -> translated text. Replaceable (tests); an empty function restores HTTP.
using TranslationTransport =
    std::function<std::string(std::string_view text, const std::string& from_lang, const std::string& to_lang,
                              const std::string& provider)>;
void set_translation_transport(TranslationTransport transport);

namespace testing {
// Compiled vocabularies currently cached (tables still alive or not yet purged).
std::size_t cached_vocabulary_count();
}  // namespace testing

}  // namespace zembrota::sro_query_builder
