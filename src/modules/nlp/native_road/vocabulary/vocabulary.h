// The construct vocabulary of a language: the rows of
// config/vocabulary/constructs_<lang>.csv (construct, phrase, value), and
// the keyword rows of the language's synonyms vocabulary that name a
// construct (its summaries, comparisons, orders, groups, distinct values
// and row limits), so that what the organisation adds there is read as the
// query builder reads it. The host's copy of each file wins over the
// packaged one; the vocabulary is read again when the synonyms file
// changes. A phrase is matched word by word on lower-case words; the
// longest phrase at a place wins.
//
// The sentence reader and the query builder both read the language's words
// here, so the vocabulary stands below both of them, in a folder of its own;
// its names keep the reading's namespace.
#pragma once

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "modules/nlp/native_road/vocabulary/constructs.h"
#include "modules/nlp/platform/text_hash.h"

namespace zembrota::sro_query_builder::reading {

struct VocabularyRow {
  Construct construct;
  std::vector<std::string> words;  // the phrase, lower case
  std::string value;               // the construct's detail, "" when none
};

class Vocabulary {
 public:
  // Reads the rows of a vocabulary file's text. Throws std::invalid_argument
  // naming the line of a row whose construct is unknown or whose value does
  // not fit its construct.
  static Vocabulary parse(std::string_view csv_text, std::string_view source_name);
  // The vocabulary of rows read already, as parse builds it from their text.
  static Vocabulary from_rows(const std::vector<VocabularyRow>& rows);

  // The vocabulary of a locale ("en", "es_ES": by its language; English for
  // any other).
  static std::shared_ptr<const Vocabulary> of(std::string_view locale);

  // The one-word phrases of the truth construct in a locale's construct file
  // (lower case), each with its value ("true" or "false"), the first row of a
  // word winning: what of(locale).value_of(Construct::Truth, word) answers,
  // read without building the vocabulary (the synonyms' rows name no truth).
  // Throws as parse does for a row of the truth construct or of no construct.
  static std::map<std::string, std::string, std::less<>> truth_words(std::string_view locale);

  // Adds the keyword rows of a synonyms table (term, synonym, keyword_type)
  // that name a construct.
  void add_keyword_rows(const std::vector<std::vector<std::string>>& rows);

  // The rows of `construct` whose phrase is written at `words[at...]`,
  // longest first. `words` are lower case.
  std::vector<const VocabularyRow*> phrases_at(const std::vector<std::string>& words, std::size_t at) const;
  // The longest phrase of any of `constructs` at `at`, or null.
  const VocabularyRow* longest_at(const std::vector<std::string>& words, std::size_t at,
                                  std::initializer_list<Construct> constructs) const;
  // Which of `words` (lower case) stand inside a phrase of `construct`.
  std::vector<bool> covered_by(const std::vector<std::string>& words, Construct construct) const;
  // Whether the one word is a phrase of the construct.
  bool is(Construct construct, std::string_view lowered_word) const;
  // The value of the one-word phrase of the construct, or none.
  std::optional<std::string> value_of(Construct construct, std::string_view lowered_word) const;

  const std::vector<VocabularyRow>& rows() const { return rows_; }

 private:
  void add_row(VocabularyRow row);
  std::vector<VocabularyRow> rows_;
  // Row positions by the phrase's first word, in the order the rows were
  // added. Hashed: the reading asks it about every word many times, by a
  // word of the ask's text, without a copy of it.
  std::unordered_map<std::string, std::vector<std::size_t>, TextHash, std::equal_to<>> by_first_word_;
  // The positions of the rows whose phrase starts with `word` (none: empty).
  const std::vector<std::size_t>& rows_starting_with(std::string_view word) const;
};

// What a reader builds from the vocabulary of a locale (`build` of the
// vocabulary), kept per thread for English and Spanish and built again when
// the vocabulary is read again (its synonyms file edited).
template <auto build>
const auto& built_from_vocabulary(std::string_view locale) {
  using Built = decltype(build(std::declval<const Vocabulary&>()));
  struct Kept {
    std::shared_ptr<const Vocabulary> vocabulary;
    Built built;
  };
  thread_local Kept kept[2];
  auto vocabulary = Vocabulary::of(locale);
  Kept& mine = kept[locale.substr(0, 2) == "es" ? 1 : 0];
  if (mine.vocabulary != vocabulary) mine = {vocabulary, build(*vocabulary)};
  return mine.built;
}

// Whether the word at `at` asks for a name in all its parts ("full" of "the
// full names", "completo" of "el nombre completo"): a phrase of the whole
// construct right before or after a form of its noun. `words` lower case.
bool asks_for_a_whole_name(const Vocabulary& vocabulary, const std::vector<std::string>& words, std::size_t at);

// The rows of the construct file of a locale alone, without the keyword
// rows of the synonyms, read once per process (the host's copy winning, as
// for the vocabulary). The words no synonyms row adds (negations, words of
// quantity, frame and record words, "than") are asked of them by the
// readers that ask about every word, without finding the vocabulary each
// time.
const std::vector<VocabularyRow>& construct_file_rows(std::string_view locale);
// The value of the one-word phrase of the construct in those rows (the
// first row of the word), or null.
const std::string* construct_file_value(std::string_view locale, Construct construct, std::string_view lowered_word);

// The word of quantity the word is ("most": high, "menos": low, "fewest":
// low, counting only); none for a word that is none. `lowered_word` lower case.
std::optional<Degree> degree_of(const Vocabulary& vocabulary, std::string_view lowered_word);
std::optional<Degree> degree_of(std::string_view locale, std::string_view lowered_word);
// The word a column's name holds for what the participle names a record by
// ("named": "name", "titulada": "title"); none for another word. An empty
// locale: any known language's.
std::optional<std::string> naming_kind(std::string_view locale, std::string_view lowered_word);
// Whether the words of a column's name say it keeps a length of time
// ("lap_time", "duration_seconds"): one of them is a duration_mark. A
// faster record took less of it, so an adjective of speed points at its
// other end.
bool names_a_length_of_time(const std::vector<std::string>& name_words);
// The end of a movement a word points to (kLinkOrigin, kLinkDestination),
// by the rows of `construct` (link_end for a word of an ask, link_end_name
// for a word of a column's name) of either language's file, an ask of one
// language being asked of a schema named in either; null for another word.
// `lowered_word` lower case.
const std::string* link_end_of(Construct construct, std::string_view lowered_word);
// Whether the word is one of quantity that grades the adjective after it
// ("most", "least", "más"; not "fewest").
bool grades_an_adjective(const Vocabulary& vocabulary, std::string_view lowered_word);
bool grades_an_adjective(std::string_view locale, std::string_view lowered_word);

// Whether the word is a negation of the vocabulary that negates what follows
// it ("not", "no"): the one word written as its phrase. `lowered_word` lower case.
bool negates_what_follows(const Vocabulary& vocabulary, std::string_view lowered_word);
bool negates_what_follows(std::string_view locale, std::string_view lowered_word);

// Whether the word is another word with a negation of what follows written
// onto it ("didn't", "wasn't"): it ends in a one-word phrase of such a
// negation of the vocabulary of the locale that holds an apostrophe ("n't"),
// and is longer. `lowered_word` lower case.
bool is_contracted_negation(std::string_view locale, std::string_view lowered_word);

// The number of rows a word counts ("3" of "the 3 oldest", "five" of "the
// five oldest", "tres"): a whole number written in digits, or a numeral of
// the construct file of the locale from two on (a lone "one" is as often a
// pronoun as a count); none for any other word.
std::optional<long long> rows_counted_by(std::string_view locale, std::string_view word);

// Reads a value of a row into its typed detail; none when it does not fit.
std::optional<End> end_value(const VocabularyRow& row);
std::optional<CompareOp> compare_value(const VocabularyRow& row);

// Whether the words of `tokens` before `i` are none, or only question words
// of place and time joined to it ("When and where was it held?"): the
// question word at `i` then asks its own part of the question. `Token` has
// `text` and `lower`.
template <class Token>
bool opens_the_question(const Vocabulary& vocabulary, const std::vector<Token>& tokens, std::size_t i) {
  bool joint_next = true;  // walking back: a joint, then a question word, ...
  for (std::size_t k = i; k-- > 0;) {
    const Token& t = tokens[k];
    if (std::none_of(t.text.begin(), t.text.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) continue;
    const bool joint = construct_file_value("en", Construct::QuestionJoint, t.lower) ||
                       construct_file_value("es", Construct::QuestionJoint, t.lower);
    const bool question = vocabulary.is(Construct::Place, t.lower) || vocabulary.is(Construct::Time, t.lower);
    if (joint_next ? !joint : !question) return false;
    joint_next = !joint_next;
  }
  return joint_next;
}

// The value of the word's one-word row of the construct in the English
// construct file, else in the Spanish one: the words of a rule that reads
// either language whatever the ask's (a schema's names, the words of how a
// record began); null for another word. `lowered_word` lower case.
const std::string* either_language_value(Construct construct, std::string_view lowered_word);
// The rows of the construct in a locale's construct file, in the file's
// order (an ending's list, a verb's endings), kept once per process.
const std::vector<const VocabularyRow*>& construct_file_rows_of(std::string_view locale, Construct construct);
// The one-word phrase of the construct's first row of the value in a
// locale's construct file ("by" of the "by" rows, "old" of the
// measure_word row "older"); empty when no row has it.
const std::string& first_word_valued(std::string_view locale, Construct construct, std::string_view value);

// The ending of the form (a form_ending value: kAdverbEnding, ...) the word
// ends with, of a locale's construct file ("ly" of "recently"); null when it
// ends in none. `lowered_word` lower case.
const std::string* form_ending_of(std::string_view locale, std::string_view lowered_word, std::string_view form);

// The rows of the construct in the English construct file, then in the
// Spanish one, each in the file's order; read once per process, as
// construct_file_rows.
const std::vector<const VocabularyRow*>& either_language_rows(Construct construct);

// The one-word phrases of the construct in the locale's construct file, in
// the file's order (endings a reader tries in turn). Kept per thread.
const std::vector<std::string>& construct_file_phrases(std::string_view locale, Construct construct);
// Whether a phrase of the construct in either language's construct file is
// written at `tokens[at...]` ("sum up" of summarising). `Token` has `lower`.
template <class Token>
bool construct_phrase_at(Construct construct, const std::vector<Token>& tokens, std::size_t at) {
  const std::vector<const VocabularyRow*>& rows = either_language_rows(construct);
  return std::any_of(rows.begin(), rows.end(), [&](const VocabularyRow* row) {
    const std::vector<std::string>& words = row->words;
    if (at + words.size() > tokens.size()) return false;
    for (std::size_t k = 0; k < words.size(); ++k)
      if (tokens[at + k].lower != words[k]) return false;
    return true;
  });
}

// Whether the word is a one-word phrase of the construct in either
// language's construct file: for a word of a column's name, since a schema
// is not named in the ask's language (date_mark: "on" of "shipped_on",
// "fecha"; birth_mark: "dob", "nacimiento"), and for the sentence reader,
// which reads an ask of either language by the same rules. `lowered_word`
// lower case.
inline bool is_word_in_either_language(Construct construct, std::string_view lowered_word) {
  return either_language_value(construct, lowered_word) != nullptr;
}

}  // namespace zembrota::sro_query_builder::reading
