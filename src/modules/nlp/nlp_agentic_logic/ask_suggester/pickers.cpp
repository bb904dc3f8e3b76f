/*
 * Turns stored labels and synonym rows into the words a suggestion is written with. Synonym
 * lookups go through one exact-match scan of a table, with the English table tried when another
 * locale has no match; the random and first-match pickers both draw from that list. Plurals are
 * chosen on a lower-cased copy of a word but applied to the word as written, so its case survives.
 * Spanish handles a phrase word by word up to its first preposition, other locales only the last
 * word. A missing table or an unsuitable word gives an empty or unchanged result, not an error.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/pickers.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <set>
#include <vector>

#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/random_draws.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/vocabulary.h"

namespace zembrota::ask_suggester {
namespace {

using suggestion_entities::_FieldRef;

// A cell's text, read in place: the pickers scan whole synonyms tables.
const std::string& cell_text(const Value& v) {
  // Static because the function returns a reference, which must still be valid after the call for
  // a cell that is not text.
  static const std::string empty;
  return v.is_text() ? v.as_text() : empty;
}

std::vector<std::string> matching_synonyms(const Frame* table, const std::string& term, const std::string& keyword_type) {
  std::vector<std::string> out;
  if (!table) return out;
  const auto& terms = table->column("term");
  const auto& types = table->column("keyword_type");
  const auto& words = table->column("synonym");
  // The three columns are read in parallel, one index per row. Duplicate rows are kept, which
  // matters to the random pick.
  for (std::size_t i = 0; i < terms.size(); ++i)
    if (cell_text(terms[i]) == term && cell_text(types[i]) == keyword_type) out.push_back(cell_text(words[i]));
  return out;
}

bool all_letters(const icu::UnicodeString& word) {
  // Steps by code point, so a letter outside the BMP is tested whole and not as two surrogates. An
  // empty word passes, which is why callers test for emptiness first.
  for (int32_t i = 0; i < word.length();) {
    const UChar32 c = word.char32At(i);
    if (!u_isalpha(c)) return false;
    i += U16_LENGTH(c);
  }
  return true;
}

bool ends_with(const std::string& word, std::string_view suffix) {
  return word.size() >= suffix.size() && word.compare(word.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool plain_vowel(char32_t c) { return c == U'a' || c == U'e' || c == U'i' || c == U'o' || c == U'u'; }

// The accented vowel of a Spanish final stressed syllable, with its plain
// form (Acción -> Acciones keeps no accent).
UChar32 without_accent(UChar32 c) {
  switch (c) {
    case U'á': return U'a';
    case U'é': return U'e';
    case U'í': return U'i';
    case U'ó': return U'o';
    case U'ú': return U'u';
    case U'Á': return U'A';
    case U'É': return U'E';
    case U'Í': return U'I';
    case U'Ó': return U'O';
    case U'Ú': return U'U';
    default: return c;
  }
}

bool spanish_vowel(UChar32 c) {
  switch (c) {
    // "ü" counts as a vowel here but has no entry in without_accent, so it extends a run without
    // marking it as accented.
    case U'a': case U'e': case U'i': case U'o': case U'u': case U'ü':
    case U'á': case U'é': case U'í': case U'ó': case U'ú': return true;
    default: return false;
  }
}

// The runs of vowels of a lower-cased word (its syllables, near enough),
// each true when it carries a written accent.
std::vector<bool> spanish_vowel_runs(const std::string& lower) {
  const icu::UnicodeString word = icu::UnicodeString::fromUTF8(lower);
  std::vector<bool> runs;
  bool in_run = false;
  for (int32_t i = 0; i < word.length(); i += U16_LENGTH(word.char32At(i))) {
    const UChar32 c = word.char32At(i);
    if (!spanish_vowel(c)) {
      in_run = false;
      continue;
    }
    if (!in_run) runs.push_back(false);
    in_run = true;
    // An accent anywhere in the run marks the whole run: "análisis" gives false, true, false,
    // false, "inglés" gives false, true, and "país" a single true because "aí" is one run.
    if (without_accent(c) != c) runs.back() = true;
  }
  return runs;
}

// A word of more than one syllable ending in -s or -x whose last syllable
// is not stressed has the same form in the plural (el Análisis, los
// Análisis; el Tórax, los Tórax). Without a written accent such a word is
// stressed before its last syllable; one on the last syllable (Inglés) or
// a single syllable (Mes) takes -es.
bool spanish_invariable_plural(const std::string& lower) {
  if (!ends_with(lower, "s") && !ends_with(lower, "x")) return false;
  const std::vector<bool> runs = spanish_vowel_runs(lower);
  // Two or more runs with the last unaccented means no change: "lunes" stays, while "mes" (one
  // run) and "inglés" (accented last run) go on to the -es rules.
  return runs.size() >= 2 && !runs.back();
}

std::string spanish_plural(const icu::UnicodeString& word, const std::string& lower) {
  std::string out;
  // Has to come before the ending rules, which would otherwise turn "Lunes" into "Luneses".
  // toUTF8String appends to `out` and returns it.
  if (spanish_invariable_plural(lower)) return word.toUTF8String(out);
  if (ends_with(lower, "a") || ends_with(lower, "e") || ends_with(lower, "i") || ends_with(lower, "o") ||
      ends_with(lower, "u") || ends_with(lower, "á") || ends_with(lower, "é") || ends_with(lower, "í") ||
      ends_with(lower, "ó") || ends_with(lower, "ú"))
    return word.toUTF8String(out) + "s";
  for (std::string_view stressed : {"ón", "án", "én", "ín", "és"}) {
    if (!ends_with(lower, stressed)) continue;
    icu::UnicodeString plain(word);
    // Two code points back from the end is the accented vowel, since each listed ending is that
    // vowel plus one consonant. The edit is made on the word as written: "Jardín" becomes
    // "Jardin", then "Jardines".
    const int32_t vowel_at = plain.moveIndex32(plain.length(), -2);
    plain.replace(vowel_at, U16_LENGTH(plain.char32At(vowel_at)), without_accent(plain.char32At(vowel_at)));
    return plain.toUTF8String(out) + "es";
  }
  // Reached by the remaining consonant endings, with any accent kept: "País" becomes "Países".
  return word.toUTF8String(out) + "es";
}

std::string english_plural(const icu::UnicodeString& word, const std::string& lower) {
  std::string out;
  word.toUTF8String(out);
  if (ends_with(lower, "y")) {
    const icu::UnicodeString lowered = icu::UnicodeString::fromUTF8(lower);
    const int32_t length = lowered.countChar32();
    // The length test comes first because a lone "y" has no letter before it to look at.
    // "Category" has "r" before the "y" and becomes "Categories"; "Survey" has "e", falls through
    // and becomes "Surveys".
    if (length == 1 || !plain_vowel(static_cast<char32_t>(lowered.char32At(lowered.moveIndex32(lowered.length(), -2))))) {
      out.pop_back();  // the "y" of the word as written is one byte
      return out + "ies";
    }
  }
  // "Address" becomes "Addresses" and "Branch" becomes "Branches"; a final "y" after a vowel
  // matches none of these and takes the plain "s" below.
  for (std::string_view sibilant : {"s", "x", "z", "ch", "sh"})
    if (ends_with(lower, sibilant)) return out + "es";
  return out + "s";
}

}  // namespace

const std::set<std::string>& _TIMESTAMPED_MODEL_FIELD_NAMES() {
  static const std::set<std::string> names = {"created_at", "updated_at"};
  return names;
}

std::vector<std::string> _distinct_terms_for_keyword_type(const Frame* synonyms_df, const std::string& keyword_type) {
  std::vector<std::string> terms;
  if (!synonyms_df) return terms;
  const auto& types = synonyms_df->column("keyword_type");
  const auto& term_cells = synonyms_df->column("term");
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (cell_text(types[i]) != keyword_type) continue;
    std::string term = cell_text(term_cells[i]);
    // A linear search over the result keeps first-seen order without a second container; its cost
    // grows with the number of distinct terms, not of rows.
    if (std::find(terms.begin(), terms.end(), term) == terms.end()) terms.push_back(std::move(term));
  }
  return terms;
}

std::vector<std::string> _synonym_candidates(const Frame* synonyms_df, const std::string& term,
                                             const std::string& keyword_type, const std::string& locale) {
  std::vector<std::string> candidates = matching_synonyms(synonyms_df, term, keyword_type);
  // A null table also ends up here, since it yields no matches, so a locale without a table still
  // gets English words.
  if (candidates.empty() && locale != "en") {
    // Held in a named local so that the frame behind get() stays alive during the scan.
    const SynonymsTable english = _load_synonyms_df("en");
    candidates = matching_synonyms(english.get(), term, keyword_type);
  }
  return candidates;
}

std::optional<std::string> _random_synonym_for_term(const Frame* synonyms_df, const std::string& term,
                                                    const std::string& keyword_type, const std::string& locale) {
  const auto candidates = _synonym_candidates(synonyms_df, term, keyword_type, locale);
  if (candidates.empty()) return std::nullopt;
  // random_index throws for zero, so the empty case must have returned already. The draw is by
  // position: a synonym stored in two rows is twice as likely as one stored once.
  return candidates[random_index(candidates.size())];
}

std::string _first_synonym_for_term(const Frame* synonyms_df, const std::string& term, const std::string& keyword_type,
                                    const std::string& locale, const std::string& fallback) {
  const auto candidates = _synonym_candidates(synonyms_df, term, keyword_type, locale);
  // Makes no random draw, so the result depends only on row order and leaves a seeded sequence
  // undisturbed.
  return candidates.empty() ? fallback : candidates.front();
}

namespace {

bool is_spanish_preposition(const std::string& lower_word) {
  static const std::set<std::string> words = {"de", "del", "a", "al", "en", "para", "por", "con", "sin", "sobre", "entre"};
  return words.count(lower_word) > 0;
}

std::string plural_word(const std::string& word, const std::string& locale) {
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(word);
  // A word with a digit, hyphen or other sign is returned as it is, so codes inside a label are
  // not given an ending.
  if (unicode.isEmpty() || !all_letters(unicode)) return word;
  const std::string lower = similarity_core::text::lower(word);
  return locale == "es" ? spanish_plural(unicode, lower) : english_plural(unicode, lower);
}

// A Spanish noun phrase takes the plural on its noun and on the adjectives
// that agree with it, the words before its first preposition: "Línea de
// pedido" -> "Líneas de pedido", "Precio unitario" -> "Precios unitarios".
std::string spanish_phrase_plural(const std::string& label) {
  std::string out;
  std::size_t from = 0;
  bool after_preposition = false;
  // `<=` lets a label that ends in a blank produce one last empty word; empty words pass through
  // plural_word unchanged, so repeated and trailing blanks are preserved.
  while (from <= label.size()) {
    const auto blank = label.find(' ', from);
    const std::string word = label.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
    // Once set, the flag stays set: in "Línea de pedido" both "de" and "pedido" are copied as
    // written.
    after_preposition = after_preposition || is_spanish_preposition(similarity_core::text::lower(word));
    out += after_preposition ? word : plural_word(word, "es");
    if (blank == std::string::npos) break;
    out += ' ';
    from = blank + 1;
  }
  return out;
}

}  // namespace

std::string _pluralize_model_label(const std::string& label, const std::string& locale) {
  if (label.empty()) return label;
  if (locale == "es") return spanish_phrase_plural(label);
  // Only the last word changes: "Order Line" splits into "Order " and "Line" and gives "Order
  // Lines".
  const auto blank = label.rfind(' ');
  const std::string head = blank == std::string::npos ? "" : label.substr(0, blank + 1);
  const icu::UnicodeString word = icu::UnicodeString::fromUTF8(blank == std::string::npos ? label : label.substr(blank + 1));
  if (word.isEmpty() || !all_letters(word)) return label;
  std::string written;
  const std::string lower = similarity_core::text::lower(word.toUTF8String(written));
  return head + (locale == "es" ? spanish_plural(word, lower) : english_plural(word, lower));
}

std::string _pk_field_for_prompt(const std::string& pk_field) {
  return similarity_core::text::lower(pk_field) == "id" ? "ID" : pk_field;
}

std::vector<_FieldRef> _prefer_non_timestamped_model_columns(const std::vector<_FieldRef>& columns) {
  std::vector<_FieldRef> kept;
  for (const auto& column : columns)
    if (!_TIMESTAMPED_MODEL_FIELD_NAMES().count(column.name)) kept.push_back(column);
  // A model whose only columns are audit columns keeps them, so the result is empty only when the
  // input is.
  return kept.empty() ? columns : kept;
}

}  // namespace zembrota::ask_suggester
