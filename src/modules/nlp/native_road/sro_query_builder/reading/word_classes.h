// The classes of words the reading tells apart: nouns, adjectives, the
// closed-class words that never name anything of a schema, and the words
// that may (content). From the parse's parts of speech; without a parse
// (the words of an earlier sentence) from the lexicon and the function
// words of the language.
#pragma once

#include <string>
#include <string_view>

#include "modules/nlp/native_road/sro_query_builder/reading/ask_reading.h"

namespace zembrota::sro_query_builder::reading {

// An English superlative: tagged so, or the superlative form of an
// adjective the lexicon knows that the tagger took for a noun ("the 3
// tallest windmills", "which windmill is the tallest": "tallest" NN), when
// the lexicon knows no noun of that form.
bool is_english_superlative(std::string_view tag, std::string_view pos, std::string_view lower);

// A noun that ends like a superlative ("harvest", "forest", "request"): the
// tagger may tag it JJS by its ending alone. The lexicon knows it as a noun
// and no adjective whose superlative it would be, so it is no superlative.
bool is_noun_tagged_by_its_ending(std::string_view lower);

class WordClasses {
 public:
  explicit WordClasses(std::string_view locale) : locale_(locale) {}

  bool is_noun(const Word& w) const;
  bool is_adjective_or_adverb(const Word& w) const;
  // A word the dictionary knows only as a noun, whatever the tagger took it
  // for ("más facturas").
  bool is_noun_by_lexicon(const Word& w) const;
  // An adjective that may name a column of its own ("annual salary"), not
  // a construct's ("different", "average").
  bool is_content_adjective(const Word& w) const;
  // Articles, prepositions, pronouns, auxiliaries, conjunctions, question
  // words: no value, no name of the schema.
  bool is_function(const Word& w) const;
  // A word that opens a relative clause ("who", "that", "que").
  bool is_relative(const Word& w) const;
  // A word that may name a table, a column or a value: a noun, a name, a
  // number, an adjective, a verb or a word of unknown class.
  bool names_something(const Word& w) const;

 private:
  std::string locale_;
};

}  // namespace zembrota::sro_query_builder::reading
