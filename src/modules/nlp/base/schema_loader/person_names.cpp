/*
 * Tells which part of a person's name, given or family, a column name or a run of words states,
 * and pairs the columns that keep the two parts of one name. It all rests on a phrase list read
 * once from the vocabulary. Column names are split into words and compared with the phrases from
 * the end; the words left in front say whose name it is, and two columns belong together when
 * those words are equal. Where several phrases fit, the first in the file's order decides.
 */
#include "modules/nlp/base/schema_loader/person_names.h"

#include <algorithm>
#include <utility>

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::schema_loader {

namespace {

using Part = NamePart;

struct NamePhrase {
  Part part;
  std::vector<std::string> words;
};

std::vector<std::string> words_of(const std::string& phrase) {
  std::vector<std::string> out;
  std::string word;
  // The blank added at the end closes the last word, which would otherwise be lost. Runs of blanks
  // give no empty words.
  for (char c : phrase + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      out.push_back(std::move(word));
      word.clear();
    }
  }
  return out;
}

std::vector<NamePhrase> read_name_phrases() {
  std::vector<NamePhrase> out;
  for (const std::string& line :
       data_substrate::nlp_config_csv_lines("config/vocabulary/name_parts_en.csv", "vocabulary/name_parts_en.csv")) {
    const auto comma = line.find(',');
    // Only the first comma splits: "given,first name" gives Given with the words first and name. A
    // line with no comma or with another part is skipped, and the part must be spelled exactly so.
    if (comma == std::string::npos) continue;
    const std::string part = line.substr(0, comma);
    if (part != "given" && part != "family") continue;
    out.push_back({part == "given" ? Part::Given : Part::Family, words_of(line.substr(comma + 1))});
  }
  return out;
}

const std::vector<NamePhrase>& name_phrases() {
  static const std::vector<NamePhrase> phrases = read_name_phrases();
  return phrases;
}

// The words of a name with each abbreviation read as its words
// ("keeper_fname" -> keeper, first, name).
std::vector<std::string> expanded(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (const std::string& word : words)
    for (std::string& part : words_of(expand_abbreviation(word))) out.push_back(std::move(part));
  return out;
}

// Read as every name is read: "LName" is an initial joined to its noun, "last name".
std::vector<std::string> expanded_words(const std::string& column) { return read_name(column).words; }

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The words before the part's phrase that ends the column's name; none when
// no phrase of the part ends it.
std::optional<std::vector<std::string>> words_before(const std::string& column, Part part) {
  const std::vector<std::string> words = expanded_words(column);
  for (const NamePhrase& phrase : name_phrases()) {
    // An empty phrase would end every name. The size test keeps std::equal, which is given no end
    // for the second range, from running past the front of `words`.
    if (phrase.part != part || phrase.words.empty() || phrase.words.size() > words.size()) continue;
    // For keeper, first, name the phrase "first name" leaves keeper. A name that is the phrase and
    // nothing more leaves an empty list, which is still a value and differs from no match.
    if (std::equal(phrase.words.rbegin(), phrase.words.rend(), words.rbegin()))
      return std::vector<std::string>(words.begin(), words.end() - static_cast<std::ptrdiff_t>(phrase.words.size()));
  }
  return std::nullopt;
}

}  // namespace

namespace {

// The column of `columns` keeping the part `wanted` of the name beside the
// column `title` keeps the part `kept` of: the same words before either.
std::optional<std::string> part_beside(const std::string& title, Part kept, Part wanted,
                                       const std::vector<std::string>& columns) {
  const std::optional<std::vector<std::string>> owner = words_before(title, kept);
  if (!owner) return std::nullopt;
  std::optional<std::string> found;
  for (const std::string& column : columns) {
    // `owner` holds a value here, so a column that does not keep the wanted part, and so has none,
    // is never equal to it.
    if (column == title || words_before(column, wanted) != owner) continue;
    // With a second fitting column the pairing is ambiguous, and none is returned instead of the
    // first. A column listed twice counts as two.
    if (found) return std::nullopt;
    found = column;
  }
  return found;
}

}  // namespace

std::optional<std::string> family_name_beside(const std::string& title, const std::vector<std::string>& columns) {
  return part_beside(title, Part::Given, Part::Family, columns);
}

std::optional<std::string> given_name_beside(const std::string& title, const std::vector<std::string>& columns) {
  return part_beside(title, Part::Family, Part::Given, columns);
}

// With "first name" and "given name" listed as given, {keeper, first, name} returns "keeper given
// name" and "given name". The first phrase that ends the name settles the result, even when its
// part has no other wording and the list is empty.
std::vector<std::string> name_part_in_other_words(const std::vector<std::string>& name) {
  const std::vector<std::string> words = expanded(name);
  for (const NamePhrase& phrase : name_phrases()) {
    if (phrase.words.empty() || phrase.words.size() > words.size() ||
        !std::equal(phrase.words.rbegin(), phrase.words.rend(), words.rbegin()))
      continue;
    const std::vector<std::string> before(words.begin(), words.end() - static_cast<std::ptrdiff_t>(phrase.words.size()));
    std::vector<std::string> out;
    for (const NamePhrase& other : name_phrases()) {
      if (other.part != phrase.part || other.words == phrase.words) continue;
      std::vector<std::string> said = before;
      said.insert(said.end(), other.words.begin(), other.words.end());
      out.push_back(joined(said));
      // With no words in front, the line above has already added the bare phrase, and adding it
      // again would repeat it.
      if (!before.empty()) out.push_back(joined(other.words));
    }
    return out;
  }
  return {};
}

// Serves wordings such as "first and last name", where the noun is said once, after the second
// part. Both must state a part, and the parts must differ.
bool two_name_parts_share_the_noun(const std::string& first, const std::string& second, const std::string& noun) {
  const std::optional<NamePart> other = name_part_said_by({second, noun});
  if (!other) return false;
  std::optional<NamePart> one = name_part_said_by({first, noun});
  // The first may be a whole phrase by itself, as "surname" is where the vocabulary lists it, and
  // then takes no noun.
  if (!one) one = name_part_said_by({first});
  return one && *one != *other;
}

bool only_words_of_name_parts(const std::string& text) {
  const std::vector<std::string> words = words_of(text);
  // Words are looked up one by one in any phrase, so their order does not count. The emptiness
  // test is needed because all_of is true for no words at all.
  return !words.empty() && std::all_of(words.begin(), words.end(), [](const std::string& word) {
    return std::any_of(name_phrases().begin(), name_phrases().end(), [&](const NamePhrase& phrase) {
      return std::find(phrase.words.begin(), phrase.words.end(), word) != phrase.words.end();
    });
  });
}

// The whole list must equal a phrase: words in front of it make it fail, and abbreviations are not
// expanded.
std::optional<NamePart> name_part_said_by(const std::vector<std::string>& words) {
  for (const NamePhrase& phrase : name_phrases())
    if (phrase.words == words) return phrase.part;
  return std::nullopt;
}

bool keeps_the_name_part(const std::string& column, NamePart part) { return words_before(column, part).has_value(); }

bool keeps_a_part_of_a_name(const std::string& column) {
  return words_before(column, Part::Given).has_value() || words_before(column, Part::Family).has_value();
}

bool is_a_noun_of_its_own_ending_in(const std::string& word, std::string_view ending) {
  // The word must be longer than the ending, so the ending itself does not count. The lexicon is
  // asked only once the spelling fits, and a word that itself states a name part is left out even
  // if it is a noun.
  return word.size() > ending.size() && word.ends_with(ending) && lexicon::Lexicon::instance().is_noun(word) &&
         !keeps_a_part_of_a_name(word);
}

}  // namespace zembrota::schema_loader
