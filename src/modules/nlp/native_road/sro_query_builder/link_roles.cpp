/*
 * Tells which end of a movement a column name or a word of an ask points to, and forms the doer
 * nouns of a verb to compare with the words of a column name. The words and endings come from the
 * vocabulary rows; the code here adds the rules for combining them. Each role lookup ends in one
 * helper that turns a row's value into a role, with None for no match. Nothing is kept between
 * calls.
 */
#include "modules/nlp/native_road/sro_query_builder/link_roles.h"

#include <algorithm>
#include <string>

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder {

namespace {

// Null means the lookup found no row. Any value other than kLinkOrigin counts as Destination, so a
// further kind of end in the vocabulary would be read as Destination too.
LinkRole role_named(const std::string* end) {
  if (!end) return LinkRole::None;
  return *end == reading::kLinkOrigin ? LinkRole::Origin : LinkRole::Destination;
}

}  // namespace

LinkRole role_of_column(std::string_view column_name) {
  bool origin = false, destination = false;
  for (const std::string& word : schema_loader::read_name(column_name).singular_words) {
    const LinkRole role = role_named(reading::link_end_of(reading::Construct::LinkEndName, detail::lower(word)));
    origin = origin || role == LinkRole::Origin;
    destination = destination || role == LinkRole::Destination;
  }
  // Equal flags mean that no word named an end or that both ends were named; a name with a source
  // word and a destination word is ambiguous and gives None.
  if (origin == destination) return LinkRole::None;
  return origin ? LinkRole::Origin : LinkRole::Destination;
}

LinkRole role_of_word(std::string_view lowered_word) {
  return role_named(reading::link_end_of(reading::Construct::LinkEnd, lowered_word));
}

LinkRole role_of_two_words(std::string_view locale, std::string_view first, std::string_view second) {
  // Only rows of exactly two words take part, compared as given, and the first match in row order
  // decides.
  for (const reading::VocabularyRow& row : reading::construct_file_rows(locale))
    if (row.construct == reading::Construct::LinkEnd && row.words.size() == 2 && row.words[0] == first &&
        row.words[1] == second)
      return role_named(&row.value);
  return LinkRole::None;
}

LinkRole role_of_word_before_value(std::string_view locale, std::string_view lowered_word) {
  // The Spanish rows for this position are asked first and win over the general ones; a word they
  // lack falls through to role_of_word.
  if (locale == "es")
    if (const std::string* end = reading::construct_file_value("es", reading::Construct::LinkEndBeforeValue, lowered_word))
      return role_named(end);
  return role_of_word(lowered_word);
}

namespace {

bool is_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

}  // namespace

bool ends_in_a_doubling_consonant(std::string_view word) {
  const std::size_t n = word.size();
  // Guards the read of word[n - 3] below.
  if (n < 3) return false;
  const char last = word[n - 1];
  return !is_vowel(last) && last != 'w' && last != 'x' && last != 'y' && is_vowel(word[n - 2]) && !is_vowel(word[n - 3]);
}

std::vector<std::string> doer_nouns(std::string_view lemma) {
  const std::string verb(lemma);
  // Verbs under three letters have no doers, so column_names_the_doer is false for them.
  if (verb.size() < 3) return {};
  const auto ends = [&](std::string_view end) {
    return verb.size() > end.size() && verb.compare(verb.size() - end.size(), end.size(), end) == 0;
  };
  using reading::Construct;
  // No locale is passed in: the verb's ending alone decides whether the Spanish branch is taken.
  const auto& english = reading::construct_file_rows_of("en", Construct::DoerEnding);
  const auto& infinitives = reading::construct_file_rows_of("es", Construct::InfinitiveEnding);
  std::vector<std::string> doers;
  // Spanish infinitives: the stem with its vowel and the Spanish endings
  // ("comprador"); the English ones after the whole verb.
  if (std::any_of(infinitives.begin(), infinitives.end(),
                  [&](const reading::VocabularyRow* row) { return ends(row->words.front()); })) {
    // Only the final letter is cut, so the vowel stays: "comprar" -> "compra" + "dor".
    for (const reading::VocabularyRow* row : reading::construct_file_rows_of("es", Construct::DoerEnding))
      doers.push_back(verb.substr(0, verb.size() - 1) + row->words.front());
    for (const reading::VocabularyRow* row : english) doers.push_back(verb + row->words.front());
    return doers;
  }
  // A final "e" is the ending's own ("manager").
  const std::string stem = ends("e") ? verb.substr(0, verb.size() - 1) : verb;
  for (const reading::VocabularyRow* row : english) doers.push_back(stem + row->words.front());
  // A verb that lost its "e" ends in a vowel, so the doubling below cannot apply.
  if (stem != verb) return doers;
  // A verb of one syllable (so stressed on it) doubles its last consonant:
  // "win" -> "winner", "bid" -> "bidder", "ship" -> "shipper".
  if (std::count_if(verb.begin(), verb.end(), is_vowel) == 1 && ends_in_a_doubling_consonant(verb))
    for (const reading::VocabularyRow* row : english)
      if (row->value == reading::kDoublesTheConsonant) doers.push_back(verb + verb.back() + row->words.front());
  return doers;
}

bool column_names_the_doer(std::string_view column_name, std::string_view verb_lemma) {
  const std::vector<std::string> doers = doer_nouns(verb_lemma);
  for (const std::string& word : schema_loader::name_words(column_name))
    for (const std::string& doer : doers)
      if (word == doer) return true;
  return false;
}

}  // namespace zembrota::sro_query_builder
