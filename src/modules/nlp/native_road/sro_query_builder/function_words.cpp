/*
 * Tells function words of English and Spanish from content words, and cuts them off both ends of a
 * text. The trimming splits the text, asks is_function_word about the words from each end inwards
 * and joins what lies between the two outermost content words. Which list applies follows from the
 * language part of the locale. The lists are built at their first use and only read afterwards, so
 * calls need no order.
 */
#include "modules/nlp/native_road/sro_query_builder/function_words.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder {

namespace {

using WordSet = std::set<std::string, std::less<>>;

// Entries must be in lower case: the callers lower the word before the lookup, so an entry with a
// capital would never be found.
const WordSet& english_function_words() {
  static const WordSet words{
      // articles and determiners
      "a", "an", "the", "this", "that", "these", "those", "each", "every", "any", "some", "all", "no", "both",
      "either", "neither", "other", "another", "such", "what", "which", "whose",
      // pronouns
      "i", "me", "my", "mine", "we", "us", "our", "ours", "you", "your", "yours", "he", "him", "his", "she", "her",
      "hers", "it", "its", "they", "them", "their", "theirs", "who", "whom", "there", "here",
      // prepositions
      "of", "in", "on", "at", "by", "for", "from", "to", "into", "onto", "with", "without", "within", "about",
      "above", "below", "under", "over", "between", "among", "through", "during", "per", "via", "since", "until",
      "till", "towards", "toward", "upon", "across", "along", "around", "behind", "beside", "besides", "near",
      "off", "out", "up", "down", "as", "than", "like",
      // auxiliaries and copulas
      "is", "are", "was", "were", "be", "been", "being", "am", "do", "does", "did", "done", "have", "has", "had",
      "having", "will", "would", "shall", "should", "can", "could", "may", "might", "must",
      // question words, conjunctions, quantity and degree words
      "how", "when", "where", "why", "and", "or", "nor", "but", "if", "then", "so", "not", "many", "much", "more",
      "most", "less", "least", "few", "fewer", "very", "too", "also", "only", "just", "please",
      // "who have ever built": any time at all, as every record already is
      "ever"};
  return words;
}

// Accents count in the lookup, so a word that should match with and without one needs two entries,
// as "cuál" and "cual" have.
const WordSet& spanish_function_words() {
  static const WordSet words{
      // artículos y determinantes
      "el", "la", "los", "las", "lo", "un", "una", "unos", "unas", "este", "esta", "estos", "estas", "ese", "esa",
      "esos", "esas", "aquel", "aquella", "aquellos", "aquellas", "cada", "todo", "toda", "todos", "todas",
      "algún", "alguno", "alguna", "algunos", "algunas", "ningún", "ninguno", "ninguna", "otro", "otra", "otros",
      "otras", "qué", "que", "cuál", "cual", "cuáles", "cuales", "cuyo", "cuya",
      // pronombres
      "yo", "me", "mi", "mis", "nosotros", "nosotras", "nos", "nuestro", "nuestra", "nuestros", "nuestras", "tú",
      "tu", "tus", "te", "usted", "ustedes", "él", "ella", "ellos", "ellas", "le", "les", "se", "su", "sus", "quién",
      "quien", "quiénes", "quienes", "ahí", "allí", "aquí",
      // preposiciones y contracciones
      "a", "al", "ante", "bajo", "con", "contra", "de", "del", "desde", "durante", "en", "entre", "hacia", "hasta",
      "para", "por", "según", "sin", "sobre", "tras", "como",
      // verbos auxiliares y copulativos
      "es", "son", "era", "eran", "fue", "fueron", "ser", "sido", "está", "están", "estaba", "estaban", "estar",
      "hay", "había", "ha", "han", "he", "hemos", "haber", "tiene", "tienen", "tenemos", "tengo",
      // interrogativos, conjunciones, cantidades
      "cómo", "cuándo", "cuando", "dónde", "donde", "cuánto", "cuánta", "cuántos", "cuántas", "cuanto", "cuanta",
      "cuantos", "cuantas", "y", "e", "o", "u", "ni", "pero", "si", "no", "más", "menos", "muy", "también", "solo",
      "sólo", "por favor"};
  return words;
}

// "es_MX" and "es-MX" both give "es". Without a separator the search returns npos and the whole
// locale is kept.
std::string language_of(std::string_view locale) {
  const std::string lowered = detail::lower(locale);
  return lowered.substr(0, lowered.find_first_of("_-"));
}

// The bytes are taken as unsigned char because isalnum is undefined for negative values and the
// 0x80 test could not hold for a signed one. A word of punctuation alone, such as "-", gives
// false.
bool has_letter_or_digit(std::string_view word) {
  // Any byte beyond ASCII belongs to a letter of the texts asks are written in.
  return std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isalnum(c) || c >= 0x80; });
}

}  // namespace

bool is_function_word(std::string_view locale, std::string_view word) {
  const auto first = word.find_first_not_of(" \t\n");
  // Text that is empty or all blanks is no function word; leaving here also keeps npos out of the
  // length computed below.
  if (first == std::string_view::npos) return false;
  const auto last = word.find_last_not_of(" \t\n");
  const std::string lowered = detail::lower(word.substr(first, last - first + 1));
  const std::string language = language_of(locale);
  if (language == "en") return english_function_words().contains(lowered);
  if (language == "es") return spanish_function_words().contains(lowered);
  // Any other language, an empty locale included, accepts a word of either list: "de" counts for
  // "fr" but not for "en".
  return english_function_words().contains(lowered) || spanish_function_words().contains(lowered);
}

// Function words between content words stay: "the list of the orders by" gives "list of the
// orders". Punctuation standing alone at an end is cut as well, and a text with no content word
// gives an empty string.
std::string without_outer_function_words(std::string_view locale, std::string_view text) {
  const std::vector<std::string> words = detail::split_words(text);
  auto is_content = [&](const std::string& w) { return has_letter_or_digit(w) && !is_function_word(locale, w); };
  const auto first = std::find_if(words.begin(), words.end(), is_content);
  if (first == words.end()) return {};
  // base() of the reverse iterator points one past the last content word, which makes first and
  // last a half-open range. It holds at least one word, since the search from the front has
  // already found one.
  const auto last = std::find_if(words.rbegin(), words.rend(), is_content).base();
  return detail::join({first, last}, " ");
}

// Takes no locale, so a pointer of either language counts in any sentence. The word is lowered but
// not trimmed, unlike in is_function_word.
bool is_place_pointer(std::string_view word) {
  static const WordSet words{"there", "here", "ahí", "allí", "aquí", "allá", "ahi", "alli", "aqui", "alla"};
  return words.contains(detail::lower(word));
}

}  // namespace zembrota::sro_query_builder
