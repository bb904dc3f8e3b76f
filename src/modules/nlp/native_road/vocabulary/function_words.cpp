/*
 * Answers which closed classes an English or Spanish word belongs to, from one CSV file per
 * language turned into a hash map of word to class bits. A language's map is read at the first
 * question that needs it and then kept for the whole process. The yes-or-no questions about
 * classes go through has_bits_in, which picks the map by locale and tries both for a locale of
 * neither language. Words are stored in lower case, so a word has to be lowered before it is
 * looked up.
 */
#include "modules/nlp/native_road/vocabulary/function_words.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/text_hash.h"

namespace zembrota::sro_query_builder {

namespace {

// The classes of a word, as bits: bit 0 a function word, then one bit per
// WordClass.
using ClassBits = unsigned;
constexpr ClassBits kFunctionWord = 1;
// Starts at 2 so that bit 0 stays with kFunctionWord: Copula, the first class, gets 2, Relative
// gets 4 and DoSupport, the eighteenth, gets 2 << 17 = 262144.
constexpr ClassBits bit_of(WordClass c) { return ClassBits{2} << static_cast<unsigned>(c); }

std::optional<ClassBits> bits_named(std::string_view name) {
  // Eight names share the function-word bit, while the others set just their own. A word listed
  // only as "article" is therefore no function word; it needs a row such as "determiner" as well.
  static const std::map<std::string, ClassBits, std::less<>> names = {
      {"determiner", kFunctionWord},  {"pronoun", kFunctionWord},
      {"preposition", kFunctionWord}, {"auxiliary", kFunctionWord},
      {"question", kFunctionWord},    {"conjunction", kFunctionWord},
      {"degree", kFunctionWord},      {"adverb", kFunctionWord},
      {"copula", bit_of(WordClass::Copula)},
      {"relative", bit_of(WordClass::Relative)},
      {"whose", bit_of(WordClass::Whose)},
      {"possessive", bit_of(WordClass::Possessive)},
      {"coordinator", bit_of(WordClass::Coordinator)},
      {"place_pointer", bit_of(WordClass::PlacePointer)},
      {"having", bit_of(WordClass::Having)},
      {"record_pointer", bit_of(WordClass::RecordPointer)},
      {"passive", bit_of(WordClass::Passive)},
      {"inside", bit_of(WordClass::Inside)},
      {"contrast", bit_of(WordClass::Contrast)},
      {"article", bit_of(WordClass::Article)},
      {"indefinite", bit_of(WordClass::Indefinite)},
      {"existential", bit_of(WordClass::Existential)},
      {"demonstrative", bit_of(WordClass::Demonstrative)},
      {"genitive", bit_of(WordClass::Genitive)},
      {"auxiliary_lemma", bit_of(WordClass::AuxiliaryLemma)},
      {"do_support", bit_of(WordClass::DoSupport)}};
  const auto it = names.find(name);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

// Hashed: a conversion asks about a hundred and more words of an ask each,
// by a view of the word.
using WordClasses = std::unordered_map<std::string, ClassBits, TextHash, std::equal_to<>>;

// The rows of the language's file; a row of a class not listed above is
// left out.
WordClasses read_word_classes(const std::string& language) {
  const std::string name = "function_words_" + language + ".csv";
  WordClasses out;
  for (const std::string& line : data_substrate::nlp_config_csv_lines("config/vocabulary/" + name, "vocabulary/" + name)) {
    // Splits at the first comma, so a later comma stays part of the word.
    const auto comma = line.find(',');
    if (comma == std::string::npos) continue;
    const std::optional<ClassBits> bits = bits_named(std::string_view(line).substr(0, comma));
    const std::string word = similarity_core::text::lower(line.substr(comma + 1));
    // Rows of one word add up: a determiner row and an article row give 1 | 4096 = 4097.
    if (bits && !word.empty()) out[word] |= *bits;
  }
  return out;
}

const WordClasses& english_words() {
  static const WordClasses words = read_word_classes("en");
  return words;
}

const WordClasses& spanish_words() {
  static const WordClasses words = read_word_classes("es");
  return words;
}

bool has_bits(const WordClasses& words, std::string_view word, ClassBits bits) {
  const auto it = words.find(word);
  return it != words.end() && (it->second & bits) != 0;
}

// Whether the locale's language (what comes before "_" or "-") is `language`,
// in any letter case; read without a lowered copy of the locale.
bool in_language(std::string_view locale, std::string_view language) {
  // "es_ES" gives "es"; a locale without a separator is taken whole, since substr accepts npos.
  // The sizes are compared first so that std::equal never reads past `language`.
  const std::string_view code = locale.substr(0, locale.find_first_of("_-"));
  return code.size() == language.size() &&
         std::equal(code.begin(), code.end(), language.begin(),
                    [](unsigned char c, unsigned char lowered) { return std::tolower(c) == lowered; });
}

// The lambda takes bytes as unsigned char: isalnum is undefined for a negative char, and a signed
// one could never reach 0x80.
bool has_letter_or_digit(std::string_view word) {
  // Any byte beyond ASCII belongs to a letter of the texts asks are written in.
  return std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isalnum(c) || c >= 0x80; });
}

// Whether the word has any of the bits, in the locale's language or, for
// another locale, in any known one.
bool has_bits_in(std::string_view locale, std::string_view lowered, ClassBits bits) {
  if (in_language(locale, "en")) return has_bits(english_words(), lowered, bits);
  if (in_language(locale, "es")) return has_bits(spanish_words(), lowered, bits);
  return has_bits(english_words(), lowered, bits) || has_bits(spanish_words(), lowered, bits);
}

}  // namespace

bool is_function_word(std::string_view locale, std::string_view word) {
  const auto first = word.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return false;
  // A character other than a blank was found above, so this search succeeds too, and last - first
  // + 1 is at least 1.
  const auto last = word.find_last_not_of(" \t\n");
  return has_bits_in(locale, similarity_core::text::lower(word.substr(first, last - first + 1)), kFunctionWord);
}

// The size is in bytes, so an accented capital, two bytes in UTF-8, does not pass.
bool is_capital_letter_named(std::string_view pos, std::string_view text) {
  return pos == "PROPN" && text.size() == 1 && std::isupper(static_cast<unsigned char>(text.front()));
}

bool is_word_of_class(std::string_view locale, WordClass word_class, std::string_view lowered_word) {
  return has_bits_in(locale, lowered_word, bit_of(word_class));
}

std::string without_outer_function_words(std::string_view locale, std::string_view text) {
  const std::vector<std::string> words = similarity_core::text::split(text);
  auto is_content = [&](const std::string& w) { return has_letter_or_digit(w) && !is_function_word(locale, w); };
  const auto first = std::find_if(words.begin(), words.end(), is_content);
  if (first == words.end()) return {};
  // base() of the reverse iterator stands one past the last content word. For "the Bank of
  // America" the range runs from "Bank" to past "America", and "of" stays.
  const auto last = std::find_if(words.rbegin(), words.rend(), is_content).base();
  std::string out;
  for (auto w = first; w != last; ++w) out += (out.empty() ? "" : " ") + *w;
  return out;
}

bool is_place_pointer(std::string_view word) {
  // The empty locale matches neither language, so both word lists are tried.
  return has_bits_in("", similarity_core::text::lower(word), bit_of(WordClass::PlacePointer));
}

std::vector<std::string> words_of_class(std::string_view locale, WordClass word_class) {
  // Unlike has_bits_in, this does not join the two lists for another locale.
  const WordClasses& words = in_language(locale, "es") ? spanish_words() : english_words();
  std::vector<std::string> out;
  for (const auto& [word, bits] : words)
    if ((bits & bit_of(word_class)) != 0) out.push_back(word);
  // A hash map has no fixed order; sorting by bytes makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace zembrota::sro_query_builder
