#include "modules/nlp/base/schema_loader/person_names.h"

#include <utility>

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::schema_loader {

namespace {

enum class Part { Given, Family };

struct NamePhrase {
  Part part;
  std::vector<std::string> words;
};

std::vector<std::string> words_of(const std::string& phrase) {
  std::vector<std::string> out;
  std::string word;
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

// The words of a column's name with each abbreviation read as its words
// ("keeper_fname" -> keeper, first, name).
std::vector<std::string> expanded_words(const std::string& column) {
  std::vector<std::string> out;
  for (const std::string& word : name_words(column))
    for (std::string& part : words_of(expand_abbreviation(word))) out.push_back(std::move(part));
  return out;
}

// The words before the part's phrase that ends the column's name; none when
// no phrase of the part ends it.
std::optional<std::vector<std::string>> words_before(const std::string& column, Part part) {
  const std::vector<std::string> words = expanded_words(column);
  for (const NamePhrase& phrase : name_phrases()) {
    if (phrase.part != part || phrase.words.empty() || phrase.words.size() > words.size()) continue;
    if (std::equal(phrase.words.rbegin(), phrase.words.rend(), words.rbegin()))
      return std::vector<std::string>(words.begin(), words.end() - static_cast<std::ptrdiff_t>(phrase.words.size()));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> family_name_beside(const std::string& title, const std::vector<std::string>& columns) {
  const std::optional<std::vector<std::string>> owner = words_before(title, Part::Given);
  if (!owner) return std::nullopt;
  std::optional<std::string> found;
  for (const std::string& column : columns) {
    if (column == title || words_before(column, Part::Family) != owner) continue;
    if (found) return std::nullopt;
    found = column;
  }
  return found;
}

}  // namespace zembrota::schema_loader
