// Lexical knowledge that stands in for the meaning-based tier where no
// embedding model is installed: English word forms, synonyms and the links
// between adjectives and the attributes they describe (from WordNet), and the
// Spanish names of English words and the English names of Spanish ones (from
// the Apertium English-Spanish dictionaries). tools/build_lexicon compiles
// both sources once into one file of hashed sections; this unit maps that
// file and finds a key by reading one bucket of its section (with pread while
// the process has made few look-ups, in place after), so loading it costs a
// few system calls and nothing is parsed.
//
// Without the file every look-up answers nothing and the rule-based word forms
// still work: names are read, but no synonym or translation is offered.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zembrota::lexicon {

// A word of another language with its part of speech: "n" (noun), "adj", "adv".
struct Translation {
  std::string lemma;
  std::string pos;
  friend bool operator==(const Translation&, const Translation&) = default;
};

// A noun of a broader kind, and how many steps above the noun it is (1: the
// kind the noun is a kind of).
struct BroaderTerm {
  std::string lemma;
  int steps = 1;
  friend bool operator==(const BroaderTerm&, const BroaderTerm&) = default;
};

class Lexicon {
 public:
  // The lexicon file: $ZEMBROTA_LEXICON when set, else the one the build
  // compiled, else <ZEMBROTA_HOME>/models/lexicon/en_es.lex; the first that
  // exists. Mapped once per process; empty when there is none.
  static const Lexicon& instance();
  // A lexicon mapped from `file` (empty when the file cannot be read or is
  // not a lexicon file).
  static std::shared_ptr<const Lexicon> open(const std::filesystem::path& file);
  // The file that instance() maps ("" when none).
  static std::filesystem::path default_file();

  Lexicon();
  ~Lexicon();
  Lexicon(const Lexicon&) = delete;
  Lexicon& operator=(const Lexicon&) = delete;

  bool empty() const;

  // English, all keys lower case with blanks between words.
  bool is_noun(std::string_view word) const;
  bool is_adjective(std::string_view word) const;
  // The nouns and adjectives of one word made of `word` and at most
  // `most_letters_more` letters after it ("acrobat" -> acrobatic,
  // acrobatics), in order; `word` itself left out.
  std::vector<std::string> words_made_of(std::string_view word, std::size_t most_letters_more) const;
  // The base forms of an English noun form: the irregular base ("children" ->
  // "child"), else the regular ones that are known nouns ("lamps" -> "lamp",
  // "cities" -> "city"), else the word itself when it is a known noun or when
  // no rule applies; several when the form is ambiguous.
  std::vector<std::string> noun_bases(std::string_view word) const;
  // The plural of an English noun: the irregular one when WordNet lists it,
  // else by the spelling rules.
  std::string noun_plural(std::string_view noun) const;
  // Every plural an English noun is written in: the irregular ones WordNet
  // lists, then the one of the spelling rules, which writers use for many of
  // those nouns too ("curricula" and "curriculums", "indices" and "indexes").
  std::vector<std::string> noun_plurals(std::string_view noun) const;
  // The base of an English adjective form ("longest" -> "long", "biggest" ->
  // "big", "best" -> "good"); the word itself when it is no inflected form.
  std::string adjective_base(std::string_view word) const;
  // The bases an English verb form may be of: the irregular ones WordNet
  // lists ("paid" -> "pay", "sold" -> "sell"), else those the spelling rules
  // of "-ed" give ("shipped" -> "ship", "closed" -> "close", "carried" ->
  // "carry"; unchecked: the lexicon keeps no list of verbs); none for
  // another form.
  std::vector<std::string> verb_bases(std::string_view word) const;
  // Other words for the noun's usual senses ("surname" -> "last name",
  // "family name").
  std::vector<std::string> synonyms(std::string_view noun) const;
  // The nouns of the kinds the noun's usual sense (the one most of its uses
  // have) is a kind of, one and two steps up, nearest first ("pilot" ->
  // aviator, flier (1), skilled worker (2)); none for a noun whose uses
  // spread over several senses ("account"), and a kind that covers too many
  // kinds to tell records apart ("person", "artifact") is none either.
  std::vector<BroaderTerm> broader_terms(std::string_view noun) const;
  // The nouns naming what an adjective measures ("long" -> "length"; "large"
  // -> "size"), with their synonyms.
  std::vector<std::string> adjective_attributes(std::string_view adjective) const;
  // The nouns a relational adjective pertains to ("unitary" -> "unit").
  std::vector<std::string> pertained_nouns(std::string_view adjective) const;
  // The adjectives that pertain to a noun ("unit" -> "unitary").
  std::vector<std::string> pertaining_adjectives(std::string_view noun) const;

  // Across the two languages, lemma to lemmas.
  std::vector<Translation> english_of_spanish(std::string_view spanish_lemma) const;
  std::vector<Translation> spanish_of_english(std::string_view english_lemma) const;
  // Spanish lemma forms of a Spanish word form that the dictionary knows
  // ("camiones" -> "camión", "países" -> "país", "facturas" -> "factura"),
  // also of one written without its accents when only its marked form is
  // known ("duenos" -> "dueño", "telefono" -> "teléfono").
  std::vector<std::string> spanish_lemmas(std::string_view word) const;

  struct Impl;

 private:
  std::vector<std::string> spanish_lemmas_as_written(std::string_view word) const;
  std::unique_ptr<Impl> impl_;
};

// Lower case, accents removed, every run of characters that are neither
// letters nor digits one blank, trimmed: "París" -> "paris", "R&D/QA" ->
// "r d qa", "Acme Corp." -> "acme corp".
std::string folded(std::string_view text);

// The plural forms a Spanish noun or adjective may take ("camión" ->
// "camiones", "país" -> "países", "factura" -> "facturas").
std::vector<std::string> spanish_plurals(std::string_view word);
// The singular forms a Spanish plural may come from, by the spelling rules
// alone (unchecked): "camiones" -> "camion", "camión"...
std::vector<std::string> spanish_singular_candidates(std::string_view word);
// English plural by the spelling rules alone ("city" -> "cities").
std::string english_regular_plural(std::string_view noun);
// The singular forms an English plural may come from by the spelling rules
// alone (unchecked): "boxes" -> "box", "boxe"; "cities" -> "city"; "codes"
// -> "code" ("-es" is a plural's ending after a hissing sound or an "o").
std::vector<std::string> english_singular_candidates(std::string_view word);
// A word and the singulars, English and Spanish, it may be the plural of,
// each folded: the forms a word of an ask is compared with names in.
std::vector<std::string> folded_singular_forms(std::string_view word);

}  // namespace zembrota::lexicon
