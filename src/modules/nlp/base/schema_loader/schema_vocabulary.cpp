#include "modules/nlp/base/schema_loader/schema_vocabulary.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>

#include "modules/nlp/base/schema_loader/cache_files.h"
#include "modules/nlp/base/schema_loader/derived_files.h"
#include "modules/nlp/base/schema_loader/near_synonyms.h"
#include "modules/nlp/base/schema_loader/person_names.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/platform/byte_codec.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/kept_by_text.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::schema_loader {

namespace {

using lexicon::Lexicon;

// Translations kept per word: the dictionary lists the usual one first, and
// every further one multiplies the phrases of a compound name.
constexpr std::size_t kTranslationsPerWord = 2;
constexpr std::size_t kPhrasesPerName = 6;

const std::set<std::string> kSpanishJoiners = {"de", "del", "la", "el", "los", "las", "y"};

void add_unique(std::vector<std::string>& out, const std::string& s) {
  if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
}

std::string join(const std::vector<std::string>& words, std::size_t from = 0, std::size_t to = std::string::npos) {
  std::string out;
  for (std::size_t i = from; i < words.size() && i < to; ++i) out += (out.empty() ? "" : " ") + words[i];
  return out;
}

std::vector<std::string> split_blanks(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < s.size()) {
    const std::size_t blank = s.find(' ', start);
    if (blank != start) out.push_back(s.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return out;
}

// True when the Spanish word's first reading of that part of speech is the
// English word: "fecha" is first read as "date", "cita" as "appointment".
bool means_first(const std::string& spanish, std::string_view english, std::string_view pos) {
  for (const auto& back : Lexicon::instance().english_of_spanish(spanish))
    if (back.pos == pos) return back.lemma == english;
  return false;
}

// Spanish names of a word, the dictionary's usual first, except that a name
// whose own first reading is the word comes before those read first as
// something else ("date" -> "fecha" before "cita").
std::vector<std::string> spanish_of(std::string_view english, std::string_view pos) {
  std::vector<std::string> all;
  for (const auto& t : Lexicon::instance().spanish_of_english(english))
    if (t.pos == pos) add_unique(all, t.lemma);
  std::stable_partition(all.begin(), all.end(), [&](const std::string& es) { return means_first(es, english, pos); });
  if (all.size() > kTranslationsPerWord) all.resize(kTranslationsPerWord);
  return all;
}

// The nouns of the action of a Spanish verb by the regular derivations
// ("reproducir" -> "reproducción", "grabar" -> "grabación", "definir" ->
// "definición"), kept when the dictionary knows them as words.
std::vector<std::string> spanish_action_nouns(const std::string& verb) {
  std::vector<std::string> candidates;
  auto ends = [&](const char* end) { return verb.size() > std::string(end).size() && verb.ends_with(end); };
  auto stem = [&](std::size_t cut) { return verb.substr(0, verb.size() - cut); };
  if (ends("ducir")) candidates.push_back(stem(5) + "ducción");
  else if (ends("ar")) candidates.push_back(stem(2) + "ación");
  else if (ends("ir") || ends("er")) candidates.push_back(stem(2) + "ición");
  std::vector<std::string> out;
  for (const auto& noun : candidates)
    if (!Lexicon::instance().english_of_spanish(noun).empty()) add_unique(out, noun);
  return out;
}

// How a Spanish name of an English modifier word follows the Spanish head:
// as an adjective that pertains to it ("unit" -> "unitario") or as "de" and
// its noun ("invoice" -> "de factura").
std::vector<std::string> spanish_modifiers(const std::string& english) {
  std::vector<std::string> out;
  const Lexicon& lex = Lexicon::instance();
  for (const auto& adjective : lex.pertaining_adjectives(english))
    for (const auto& es : spanish_of(adjective, "adj")) add_unique(out, es);
  if (lex.is_adjective(english) && !lex.is_noun(english))
    for (const auto& es : spanish_of(english, "adj")) add_unique(out, es);
  for (const auto& es : spanish_of(english, "n")) add_unique(out, "de " + es);
  // A verb names what the head is for ("play list"): "de" and the noun of
  // its action. Every verb is tried: only known nouns come out. A word that is
  // an adjective too ("last" of "last name") says which one, not what for.
  if (!lex.is_adjective(english))
    for (const auto& t : lex.spanish_of_english(english))
      if (t.pos == "v")
        for (const auto& noun : spanish_action_nouns(t.lemma)) add_unique(out, "de " + noun);
  return out;
}

std::string spanish_plural_phrase(const std::string& phrase) {
  std::vector<std::string> words = split_blanks(phrase);
  if (words.empty()) return phrase;
  words[0] = lexicon::spanish_plurals(words[0]).front();
  if (words.size() > 1 && words[1] != "de") words[1] = lexicon::spanish_plurals(words[1]).front();
  return join(words);
}

// "id" of a name is its identifier, never the dictionary's other senses of
// the word (the state of Idaho): looked up as "identifier".
std::vector<std::string> with_ids_read_out(std::vector<std::string> words) {
  for (std::string& w : words)
    if (w == "id" || w == "ids") w = "identifier";
  return words;
}

// A unit a name ends with ("weight_kg", "length_cm", "price_usd"): it says
// how the value is written, and the noun before it is what it is.
bool is_unit_of_measure(const std::string& word) {
  static const std::set<std::string> units = {"kg",  "kgs", "g",   "gr",  "mg",  "lb",  "lbs", "oz",  "t",
                                              "km",  "m",   "cm",  "mm",  "mi",  "ft",  "ml",  "cl",  "kwh",
                                              "mph", "kph", "kmh", "usd", "eur", "gbp", "ms",  "sec", "secs",
                                              "mins", "hrs", "pct"};
  return units.count(word) > 0;
}

// A noun that ends a table's name only to say it holds records ("truck_data",
// "route_list", "staff_records"): people name such a table by what the
// records are ("los coches").
bool is_container_noun(const std::string& word) {
  static const std::set<std::string> nouns = {"data", "datum", "info", "information", "list", "records", "record",
                                              "details", "detail", "table", "tbl", "entries", "entry"};
  return nouns.count(word) > 0;
}

// Spanish phrases of English words, head noun last ("unit price").
std::vector<std::string> spanish_phrases_of_english(const std::vector<std::string>& written) {
  std::vector<std::string> out;
  std::vector<std::string> words = with_ids_read_out(written);
  if (words.size() > 1 && is_unit_of_measure(words.back())) words.pop_back();
  if (words.empty()) return out;
  for (const auto& es : spanish_of(join(words), "n")) add_unique(out, es);
  if (words.size() == 1 || !out.empty()) return out;
  std::vector<std::string> phrases = spanish_of(words.back(), "n");
  for (std::size_t m = words.size() - 1; m-- > 0 && !phrases.empty();) {
    const auto modifiers = spanish_modifiers(words[m]);
    std::vector<std::string> longer;
    for (const auto& p : phrases)
      for (const auto& mod : modifiers)
        if (longer.size() < kPhrasesPerName) add_unique(longer, p + " " + mod);
    phrases = std::move(longer);
  }
  return phrases;
}

// The language a word of a name is in: English when WordNet knows it (or
// knows its singular and no Spanish plural rule makes the word), else
// Spanish when the dictionary knows its lemma.
bool looks_spanish(const std::string& word) {
  const Lexicon& lex = Lexicon::instance();
  if (kSpanishJoiners.count(word)) return true;
  if (lex.is_noun(word) || lex.is_adjective(word)) return false;
  const std::vector<std::string> lemmas = lex.spanish_lemmas(word);
  if (lemmas.empty()) return false;
  // "animals": the English plural of a known noun, and no Spanish form of
  // its Spanish lemma ("animal" makes "animales").
  const bool spanish_form = std::any_of(lemmas.begin(), lemmas.end(), [&](const std::string& lemma) {
    const std::vector<std::string> plurals = lexicon::spanish_plurals(lemma);
    return lemma == word || std::find(plurals.begin(), plurals.end(), word) != plurals.end();
  });
  if (spanish_form) return true;
  const std::vector<std::string> bases = lex.noun_bases(word);
  return std::none_of(bases.begin(), bases.end(), [&](const std::string& b) { return b != word && lex.is_noun(b); });
}

// Asked of every word of every name by each reading of it (its English and
// Spanish forms, its synonyms, its label).
bool reads_as_spanish(const std::string& word) {
  static KeptByText<bool> read(1 << 16);
  return read.get(word, [&] { return looks_spanish(word); });
}

bool spanish_name(const ReadName& name) {
  std::size_t spanish = 0, english = 0;
  for (const auto& w : name.words) (reads_as_spanish(w) ? spanish : english) += 1;
  return spanish > english;
}

// English words of a Spanish name, head last: "precio unitario" -> unit price,
// "fecha de alta" -> (registration) date.
std::vector<std::vector<std::string>> english_words_of_spanish(const ReadName& name) {
  const Lexicon& lex = Lexicon::instance();
  std::vector<std::string> content;
  for (const auto& w : name.words)
    if (!kSpanishJoiners.count(w)) content.push_back(w);
  if (content.empty()) return {};
  auto english_of = [&](const std::string& word, bool head) {
    std::vector<std::string> out;
    for (const auto& lemma : lex.spanish_lemmas(word))
      for (const auto& t : lex.english_of_spanish(lemma)) {
        if (out.size() >= kTranslationsPerWord) break;
        if (t.pos == "n") add_unique(out, t.lemma);
        if (!head && t.pos == "adj") {
          const auto nouns = lex.pertained_nouns(t.lemma);
          add_unique(out, nouns.empty() ? t.lemma : nouns.front());
        }
      }
    return out;
  };
  std::vector<std::vector<std::string>> phrases;
  for (const auto& head : english_of(content.front(), true)) phrases.push_back({head});
  for (std::size_t i = 1; i < content.size() && !phrases.empty(); ++i) {
    const auto modifiers = english_of(content[i], false);
    std::vector<std::vector<std::string>> longer;
    for (const auto& p : phrases)
      for (const auto& m : modifiers) {
        if (longer.size() >= kPhrasesPerName) break;
        std::vector<std::string> words = {m};
        words.insert(words.end(), p.begin(), p.end());
        longer.push_back(std::move(words));
      }
    phrases = std::move(longer);
  }
  return phrases;
}

// The name with its last word read as the plural it also is ("people" ->
// "person"): a known noun keeps its own reading first, and asks name the
// table by the singular too ("persons", "personas").
std::optional<std::vector<std::string>> with_other_singular(const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  for (const std::string& base : Lexicon::instance().noun_bases(words.back()))
    if (base != words.back()) {
      std::vector<std::string> other = words;
      other.back() = base;
      return other;
    }
  return std::nullopt;
}

void add_with_english_plural(std::vector<std::string>& out, const std::vector<std::string>& words) {
  if (words.empty()) return;
  const std::string singular = join(words);
  add_unique(out, singular);
  for (const std::string& plural : Lexicon::instance().noun_plurals(singular)) add_unique(out, plural);
}

}  // namespace

std::vector<std::string> english_forms(const ReadName& name) {
  std::vector<std::string> out;
  if (spanish_name(name)) {
    for (const auto& words : english_words_of_spanish(name)) add_with_english_plural(out, words);
    return out;
  }
  add_with_english_plural(out, name.singular_words);
  add_unique(out, name.phrase());
  if (auto other = with_other_singular(name.singular_words)) add_with_english_plural(out, *other);
  // A container noun said first, as a prefix of every table ("tbl_customer"):
  // people name the table by the rest.
  if (name.singular_words.size() > 1 && is_container_noun(name.singular_words.front()))
    add_with_english_plural(out, std::vector<std::string>(name.singular_words.begin() + 1, name.singular_words.end()));
  return out;
}

namespace {

// A noun of what is measured, before the unit of a name ("weight" of
// weight_kg): four letters at least, and no adjective.
bool names_the_measure(const std::string& word) {
  constexpr std::size_t kShortestMeasureNoun = 4;
  const Lexicon& lex = Lexicon::instance();
  return word.size() >= kShortestMeasureNoun && lex.is_noun(word) && !lex.is_adjective(word);
}

// The words of a name as the lexicon is asked about them: its singular
// words, a last word that is the regular plural of another noun taken in
// that noun's singular ("rooms", a noun of its own too, is read "room": a
// table holds rooms). None when the name holds nothing the lexicon would
// name: an identifier ("id" is no state), or a last word of one or two
// letters, an abbreviation, a symbol or a joining word ("in" of
// "lives_in" is no inch, "has" of "has_amenity" no hectare). A unit the
// name ends with is left out, as its Spanish names leave it, where a noun
// of the measure stands before it: "altitude m" is read "altitude", which
// "elevation" names too. Not a short word or an adjective that only
// qualifies the measure ("net kg", "max kmh", "min m"): alone it names
// something else.
std::optional<std::vector<std::string>> words_for_the_lexicon(const ReadName& name) {
  if (name.singular_words.empty() || spanish_name(name)) return std::nullopt;
  std::vector<std::string> words = name.singular_words;
  if (words.back() == "id" || words.back() == "ids") return std::nullopt;
  if (words.size() > 1 && is_unit_of_measure(words.back()) && names_the_measure(words[words.size() - 2]))
    words.pop_back();
  if (auto other = with_other_singular(words); other && lexicon::english_regular_plural(other->back()) == words.back())
    words = std::move(*other);
  if (words.back().size() <= 2) return std::nullopt;
  return words;
}

void lead_with(const std::string& lead, std::string& word) { word = lead + word; }
void lead_with(const std::string& lead, lexicon::BroaderTerm& term) { term.lemma = lead + term.lemma; }

// The first word of the longest trailing phrase of the words for which
// `find` gives anything (0: the whole phrase), and what it gives; none
// when no trailing phrase gives anything.
template <class Find>
auto longest_trailing_phrase_found(const std::vector<std::string>& words, Find&& find) {
  for (std::size_t from = 0; from < words.size(); ++from) {
    auto found = find(join(words, from));
    if (!found.empty()) return std::optional(std::pair(from, std::move(found)));
  }
  return std::optional<std::pair<std::size_t, decltype(find(std::string()))>>();
}

// What `find` gives for the whole phrase of the words, else for its
// longest trailing phrase that gives anything, the words before that kept
// before each answer ("guest first name" -> "guest forename").
template <class Find>
auto looked_up_by_its_head(const std::vector<std::string>& words, Find&& find) {
  auto trailing = longest_trailing_phrase_found(words, find);
  if (!trailing) return decltype(find(std::string())){};
  auto& [from, found] = *trailing;
  if (from > 0) {
    const std::string lead = join(words, 0, from) + " ";
    for (auto& each : found) lead_with(lead, each);
  }
  return found;
}

}  // namespace

std::vector<std::string> english_words_made_of(const ReadName& name) {
  constexpr std::size_t kShortestMadeName = 5;
  constexpr std::size_t kMostLettersMore = 4;
  std::vector<std::string> out;
  if (name.singular_words.size() != 1 || spanish_name(name)) return out;
  const std::string& word = name.singular_words.front();
  if (word.size() < kShortestMadeName) return out;
  const Lexicon& lex = Lexicon::instance();
  for (const std::string& made : lex.words_made_of(word, kMostLettersMore)) {
    // Its plural is the name itself, not a word made of it.
    const auto bases = lex.noun_bases(made);
    if (std::find(bases.begin(), bases.end(), word) == bases.end()) out.push_back(made);
  }
  return out;
}

std::vector<std::string> english_nouns_a_quality_is_of(const ReadName& name) {
  std::vector<std::string> out;
  if (name.singular_words.empty() || spanish_name(name)) return out;
  const std::string& head = name.singular_words.back();
  constexpr std::string_view kQuality = "ity";
  if (head.size() < kQuality.size() + 4 || !head.ends_with(kQuality)) return out;
  const Lexicon& lex = Lexicon::instance();
  const std::string stem = head.substr(0, head.size() - kQuality.size());
  for (const std::string& adjective : {stem, stem + "e"}) {
    if (!lex.is_adjective(adjective)) continue;
    for (const std::string& noun : lex.pertained_nouns(adjective))
      if (noun != head && head.starts_with(noun)) {
        std::vector<std::string> words = name.singular_words;
        words.back() = noun;
        add_unique(out, join(words));
      }
  }
  return out;
}

namespace {

std::vector<std::string> read_kind_words() {
  std::vector<std::string> out;
  for (std::string line :
       data_substrate::nlp_config_csv_lines("config/vocabulary/kind_words_en.csv", "vocabulary/kind_words_en.csv")) {
    for (auto& c : line)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    add_unique(out, line);
  }
  return out;
}

const std::vector<std::string>& kind_words() {
  static const std::vector<std::string> words = read_kind_words();
  return words;
}

}  // namespace

namespace {

// The words with each word for a record's kind in them replaced by each
// other such word.
std::vector<std::string> with_other_kind_words(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  const std::vector<std::string>& kinds = kind_words();
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (std::find(kinds.begin(), kinds.end(), words[i]) == kinds.end()) continue;
    for (const std::string& other : kinds) {
      if (other == words[i]) continue;
      std::vector<std::string> changed = words;
      changed[i] = other;
      add_unique(out, join(changed));
    }
  }
  return out;
}

}  // namespace

bool is_kind_word(std::string_view word) {
  const std::vector<std::string>& kinds = kind_words();
  return std::find(kinds.begin(), kinds.end(), word) != kinds.end();
}

bool names_kinds(std::string_view column_name) {
  const std::vector<std::string> words = name_words(column_name);
  if (words.empty()) return false;
  std::string last = words.back();
  std::transform(last.begin(), last.end(), last.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return is_kind_word(last);
}

bool called_as_its_table(std::string_view column_name, std::string_view table_name) {
  return read_name(column_name).words.size() == 1 && column_named_as_its_table(column_name, table_name) &&
         !names_kinds(column_name);
}

std::vector<std::string> english_other_kind_words(const ReadName& name) {
  if (spanish_name(name)) return {};
  return with_other_kind_words(name.singular_words);
}

std::vector<std::string> english_other_leading_words(const ReadName& name) {
  std::vector<std::string> out;
  if (spanish_name(name)) return out;
  const std::vector<std::string>& words = name.singular_words;
  for (std::size_t k = 1; k < words.size(); ++k) {
    const std::string rest = join(words, k);
    for (const std::string& near : near_synonyms(join(words, 0, k))) {
      std::vector<std::string> changed = split_blanks(near);
      changed.insert(changed.end(), words.begin() + static_cast<std::ptrdiff_t>(k), words.end());
      add_unique(out, near + " " + rest);
      for (const std::string& kind : with_other_kind_words(changed)) add_unique(out, kind);
    }
  }
  return out;
}

std::vector<std::string> english_closed_compounds(const ReadName& name) {
  constexpr std::size_t kShortestPart = 3;
  std::vector<std::string> out;
  if (spanish_name(name)) return out;
  // "class rooms" is read "class room", as the lexicon is asked about it;
  // an identifier's name ("class room id") as it is read.
  const auto read = words_for_the_lexicon(name);
  const std::vector<std::string>& words = read ? *read : name.singular_words;
  const Lexicon& lex = Lexicon::instance();
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i].size() < kShortestPart || words[i + 1].size() < kShortestPart) continue;
    const std::string closed = words[i] + words[i + 1];
    if (!lex.is_noun(closed)) continue;
    std::vector<std::string> changed(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i));
    changed.push_back(closed);
    changed.insert(changed.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 2, words.end());
    add_unique(out, join(changed));
  }
  return out;
}

namespace {

// The lexicon's synonyms of a phrase's usual sense, then the thesaurus's
// words of the sense a record's name is in.
std::vector<std::string> synonyms_of_phrase(const std::string& phrase) {
  std::vector<std::string> out = Lexicon::instance().synonyms(phrase);
  for (const std::string& near : near_synonyms(phrase)) add_unique(out, near);
  return out;
}

}  // namespace

std::optional<HeadSynonyms> english_synonyms_of_its_head(const ReadName& name) {
  const auto words = words_for_the_lexicon(name);
  if (!words) return std::nullopt;
  auto trailing = longest_trailing_phrase_found(*words, synonyms_of_phrase);
  if (!trailing || trailing->first == 0) return std::nullopt;
  return HeadSynonyms{join(*words, trailing->first), std::move(trailing->second)};
}

std::vector<std::string> english_synonyms(const ReadName& name) {
  const auto words = words_for_the_lexicon(name);
  if (!words) return {};
  std::vector<std::string> out;
  for (const auto& s : looked_up_by_its_head(*words, synonyms_of_phrase)) add_unique(out, s);
  return out;
}

std::vector<lexicon::BroaderTerm> english_broader_terms(const ReadName& name) {
  const auto words = words_for_the_lexicon(name);
  if (!words) return {};
  return looked_up_by_its_head(*words, [](const std::string& phrase) { return Lexicon::instance().broader_terms(phrase); });
}

// A Spanish name is written in the letters a name may hold: "dueno",
// "categorias", "telefono". Each word the dictionary knows with its accent
// or its "ñ", in the singular or the plural, is written so ("dueño",
// "categorías"), as people write the word.
std::vector<std::string> with_their_written_marks(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (const std::string& word : words) {
    std::string written = word;
    for (const std::string& lemma : Lexicon::instance().spanish_lemmas(word)) {
      std::vector<std::string> forms = lexicon::spanish_plurals(lemma);
      forms.insert(forms.begin(), lemma);
      const auto same_letters = std::find_if(forms.begin(), forms.end(), [&](const std::string& form) {
        return form != word && lexicon::folded(form) == word;
      });
      if (same_letters == forms.end()) continue;
      written = *same_letters;
      break;
    }
    out.push_back(std::move(written));
  }
  return out;
}

std::vector<std::string> spanish_forms(const ReadName& name, bool with_synonyms) {
  std::vector<std::string> singulars;
  if (spanish_name(name)) {
    add_unique(singulars, join(name.words));
    add_unique(singulars, join(with_their_written_marks(name.words)));
  } else {
    for (const auto& p : spanish_phrases_of_english(name.singular_words)) add_unique(singulars, p);
    if (auto other = with_other_singular(name.singular_words))
      for (const auto& p : spanish_phrases_of_english(*other)) add_unique(singulars, p);
    if (name.singular_words.size() > 1 && is_container_noun(name.singular_words.back()))
      for (const auto& p : spanish_phrases_of_english(
               std::vector<std::string>(name.singular_words.begin(), name.singular_words.end() - 1)))
        add_unique(singulars, p);
    // A container noun said first, as a prefix of every table ("tbl_customer").
    if (name.singular_words.size() > 1 && is_container_noun(name.singular_words.front()))
      for (const auto& p : spanish_phrases_of_english(
               std::vector<std::string>(name.singular_words.begin() + 1, name.singular_words.end())))
        add_unique(singulars, p);
    if (with_synonyms)
      for (const auto& synonym : english_synonyms(name))
        for (const auto& p : spanish_phrases_of_english(split_blanks(synonym))) add_unique(singulars, p);
  }
  std::vector<std::string> out;
  for (const auto& s : singulars) {
    add_unique(out, s);
    add_unique(out, spanish_plural_phrase(s));
  }
  return out;
}

std::string reflected_label(const ReadName& name, std::string_view name_as_is,
                            const std::optional<std::string>& locale) {
  if (!locale || name.words.empty()) return std::string(name_as_is);
  if (*locale == "en") {
    const auto forms = english_forms(name);
    return forms.empty() ? std::string(name_as_is) : title_case(forms.front());
  }
  if (*locale == "es") {
    const auto forms = spanish_forms(name, true);
    // No Spanish name for a word of it: the name in its words, as the English
    // label shows it ("Last Name"); a name read as it is written (one unknown
    // word) stays as written.
    if (forms.empty()) {
      std::string as_is = std::string(name_as_is);
      for (auto& c : as_is) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return name.phrase() == as_is ? std::string(name_as_is) : title_case(name.phrase());
    }
    std::string label = forms.front();
    // Sentence case, as the host's catalogue writes labels.
    if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') label[0] = static_cast<char>(label[0] - 'a' + 'A');
    return label;
  }
  return std::string(name_as_is);
}

// ---------------------------------------------------------------- synonym rows

namespace {

struct NamedElement {
  std::string term;
  std::string keyword_type;
  ReadName read;
};

// Every entity type and attribute of the schema with its name as read (the
// prefix shared by all tables, and by all columns of one table, set aside;
// else a column's leading short form of its table's name).
std::vector<NamedElement> named_elements(const DataSchema& schema) {
  std::vector<NamedElement> out;
  std::vector<std::string> entity_names;
  for (const Value& v : schema.entity_types.column(col::ENTITY_TYPE_NAME)) entity_names.push_back(v.to_text());
  std::vector<std::vector<std::string>> entity_words;
  for (const auto& n : entity_names) entity_words.push_back(written_parts(n));
  const std::string table_prefix = shared_leading_word(entity_words);
  for (const auto& n : entity_names) out.push_back({n, "entity_type", read_name(n, table_prefix)});

  std::map<std::string, std::vector<std::string>> columns_of;
  const auto& owners = schema.entity_attributes.column(col::ENTITY_TYPE_NAME);
  const auto& names = schema.entity_attributes.column(col::ENTITY_ATTR_NAME);
  for (std::size_t i = 0; i < schema.entity_attributes.rows(); ++i)
    columns_of[owners[i].to_text()].push_back(names[i].to_text());
  std::set<std::string> seen;
  for (const auto& [owner, columns] : columns_of) {
    std::vector<std::vector<std::string>> words;
    for (const auto& c : columns) words.push_back(written_parts(c));
    const std::string shared = shared_leading_word(words);
    for (const auto& c : columns)
      if (seen.insert(c).second)
        out.push_back({c, "attribute", read_name(c, shared.empty() ? table_word_of_column(c, owner) : shared)});
  }
  return out;
}

// A table's name as read, and the words of the lexicon that name its
// records: its synonyms and its nearest broader kinds.
struct TableInOtherWords {
  std::vector<std::string> words;
  std::vector<std::string> other_words;
};

std::vector<TableInOtherWords> tables_named_in_other_words(const std::vector<NamedElement>& elements) {
  std::vector<TableInOtherWords> out;
  for (const auto& e : elements) {
    if (e.keyword_type != "entity_type" || e.read.singular_words.empty()) continue;
    TableInOtherWords t{e.read.singular_words, english_synonyms(e.read)};
    for (const auto& broader : english_broader_terms(e.read))
      if (broader.steps == 1) add_unique(t.other_words, broader.lemma);
    if (!t.other_words.empty()) out.push_back(std::move(t));
  }
  return out;
}

std::string lowered(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The name without a past participle that ends it ("payments received" ->
// "payments"): people name such a table by the noun alone ("the payments").
std::optional<ReadName> without_trailing_participle(const ReadName& read) {
  if (read.words.size() < 2 || read.singular_words.size() != read.words.size()) return std::nullopt;
  const std::string& last = read.words.back();
  if (last.size() < 5 || !last.ends_with("ed") || Lexicon::instance().is_noun(last)) return std::nullopt;
  ReadName head;
  head.words.assign(read.words.begin(), read.words.end() - 1);
  head.singular_words.assign(read.singular_words.begin(), read.singular_words.end() - 1);
  return head;
}

}  // namespace

namespace {

// The keyword types whose rows name an element of a schema by its name.
bool names_an_element(std::string_view keyword_type) {
  return keyword_type == "entity_type" || keyword_type == "attribute" ||
         keyword_type == "entity_type_from_attribute_values";
}

// The base vocabulary names the host's own models ("customers" -> Customer):
// on a reflected schema its rows for an entity type or attribute the schema
// lacks (letter case aside: the host's model Category is its table
// category) would send a word to an element that is not there, and keep
// the schema's own reading of that word ("customers" -> customers) out. An
// entity type of the host's that is only a column here (a table of
// airlines with a column country) is lacking too: its words ("nation") are
// the column's to take.
Frame base_rows_for_schema(const Frame& base, const DataSchema& schema) {
  if (!base.has_column("term") || !base.has_column("keyword_type")) return base;
  std::set<std::string> entity_types, attributes;
  for (const Value& v : schema.entity_types.column(col::ENTITY_TYPE_NAME)) entity_types.insert(lowered(v.to_text()));
  for (const Value& v : schema.entity_attributes.column(col::ENTITY_ATTR_NAME)) attributes.insert(lowered(v.to_text()));
  const auto& terms = base.column("term");
  const auto& types = base.column("keyword_type");
  std::vector<bool> keep(base.rows(), true);
  bool dropped = false;
  for (std::size_t i = 0; i < base.rows(); ++i) {
    const std::string type = types[i].to_text();
    if (!names_an_element(type)) continue;
    const auto& elements = type == "attribute" ? attributes : entity_types;
    if (!elements.count(lowered(terms[i].to_text()))) keep[i] = false, dropped = true;
  }
  return dropped ? base.filter(keep) : base;
}

// The plural of a noun the lexicon gives, or the noun itself when it is a
// plural already ("papers", "living quarters").
std::string plural_of(const std::string& noun) {
  const Lexicon& lex = Lexicon::instance();
  for (const std::string& base : lex.noun_bases(noun))
    if (base != noun) return noun;
  return lex.noun_plural(noun);
}

}  // namespace

Frame schema_vocabulary(const DataSchema& schema, std::string_view locale, const Frame& base_synonyms,
                        const ValueIndex* stored_values) {
  std::vector<std::vector<Value>> rows;
  if (!schema.entity_attributes.has_column(col::ENTITY_ATTR_IS_PK))
    return Frame::from_rows({"term", "synonym", "keyword_type", "interpretation"}, rows);
  std::set<std::string> taken;  // synonyms of the base vocabulary, and the elements' own names
  const Frame base = base_rows_for_schema(base_synonyms, schema);
  if (base.has_column("synonym"))
    for (const Value& v : base.column("synonym")) taken.insert(lowered(v.to_text()));
  const auto elements = named_elements(schema);
  for (const auto& e : elements) taken.insert(lowered(e.term));
  // The names asks give the elements, singular and plural, and the words of
  // those names with the elements they are words of: a word of the lexicon
  // for one element that is, in some form, another's own name ("divisions"
  // of a table of departments, where a column is Division), or whose head
  // is a word of another's name ("state" of a column country, where a
  // column is state_province), names that other one alone.
  std::set<std::string> own_names = taken;
  std::map<std::string, std::set<std::string>> name_words;  // word -> terms
  for (const auto& e : elements) {
    for (const auto& f : english_forms(e.read)) own_names.insert(lowered(f));
    for (const auto& words : {e.read.words, e.read.singular_words})
      for (const auto& w : words) name_words[lowered(w)].insert(e.term);
  }
  const auto forms_of = [](const std::string& word) {
    const Lexicon& lex = Lexicon::instance();
    std::vector<std::string> forms = {word};
    for (const std::string& base : lex.noun_bases(word)) forms.push_back(base);
    for (const std::string& plural : lex.noun_plurals(word)) forms.push_back(plural);
    return forms;
  };
  const auto names_another = [&](const NamedElement& e, const std::string& word) {
    const std::vector<std::string> words = split_blanks(word);
    if (words.empty()) return true;
    for (const std::string& form : forms_of(word))
      if (own_names.count(form)) return true;
    // The head stands alone where the words before it are the element's
    // own ("apartment job"); the lexicon's own phrase ("family name") is
    // one word whose head says nothing by itself.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      auto it = name_words.find(words[i]);
      if (it == name_words.end() || !it->second.count(e.term)) return false;
    }
    for (const std::string& form : forms_of(words.back())) {
      auto it = name_words.find(form);
      if (it != name_words.end() && std::any_of(it->second.begin(), it->second.end(),
                                                [&](const std::string& term) { return term != e.term; }))
        return true;
    }
    return false;
  };

  std::set<std::pair<std::string, std::string>> written;
  auto add_row = [&](const NamedElement& e, const std::string& synonym, std::string_view interpretation) {
    const std::string key = lowered(synonym);
    if (key.empty() || taken.count(key) || !written.emplace(e.keyword_type, key).second) return;
    rows.push_back({Value(e.term), Value(key), Value(e.keyword_type), Value(std::string(interpretation))});
  };
  // The element's own names, and the words the lexicon gives for them.
  auto add = [&](const NamedElement& e, const std::string& name) { add_row(e, name, ""); };
  auto add_lexical = [&](const NamedElement& e, const std::string& word) {
    if (!names_another(e, lowered(word))) add_row(e, word, kLexiconInterpretation);
  };
  const bool spanish = locale == "es";
  // The lexicon's words come after every element's own names, which they
  // give way to, and only where they are sure to mean one thing of the
  // schema: a word the lexicon gives for two elements of different names
  // ("performers" of actors and of singers) says neither, and a word that
  // is a value the schema stores ("vessel", a kind of the ships, kept among
  // the types of a fleet's craft) is that value. A table and a column of the
  // same name ("player" and its column Player) are one thing here, as their
  // own name is. Broader terms are English alone: their
  // Spanish names are of any of their senses ("station" -> "canal",
  // "comisaría"), a guess on a guess.
  std::map<std::string, std::set<std::string>> lexical_owners;  // word -> names of the elements that reach it
  std::vector<std::pair<const NamedElement*, std::string>> lexical_rows;
  const auto reach = [&](const NamedElement& e, const std::string& word) {
    lexical_owners[lowered(word)].insert(lowered(e.read.singular_phrase()));
    lexical_rows.emplace_back(&e, word);
  };
  // The head of a name alone, where no other element's name holds its
  // words: "phone" of rider_phone names it, and so does "telephone".
  const auto head_names_it_alone = [&](const NamedElement& e, const std::string& head) {
    for (const std::string& w : split_blanks(head)) {
      auto it = name_words.find(lowered(w));
      if (it == name_words.end() || it->second.size() != 1 || !it->second.count(e.term)) return false;
    }
    return true;
  };
  // A table's words of the lexicon said in place of its name where another
  // name starts with it: "client id" of customer_id and "client cards" of
  // customer_cards, where the customers are the clients.
  const std::vector<TableInOtherWords> tables_in_other_words = tables_named_in_other_words(elements);
  const auto reach_by_its_tables_other_words = [&](const NamedElement& e, bool entity) {
    const std::vector<std::string>& words = e.read.singular_words;
    for (const TableInOtherWords& t : tables_in_other_words) {
      if (t.words.size() >= words.size() || !std::equal(t.words.begin(), t.words.end(), words.begin())) continue;
      const std::string rest = join(words, t.words.size());
      for (const std::string& other : t.other_words) {
        reach(e, other + " " + rest);
        if (entity) reach(e, plural_of(other + " " + rest));
      }
    }
  };
  for (const auto& e : elements) {
    const bool entity = e.keyword_type == "entity_type";
    for (const auto& f : english_forms(e.read)) add(e, f);
    reach_by_its_tables_other_words(e, entity);
    for (const auto& s : english_synonyms(e.read)) {
      reach(e, s);
      if (entity) reach(e, plural_of(s));
    }
    for (const auto& noun : english_nouns_a_quality_is_of(e.read)) reach(e, noun);
    // The name in other words of the same meaning: another word for the
    // kind of record, two of its words closed into the noun they make.
    for (const auto& other : english_other_kind_words(e.read)) {
      reach(e, other);
      if (entity) reach(e, plural_of(other));
    }
    for (const auto& other : english_other_leading_words(e.read)) {
      reach(e, other);
      if (entity) reach(e, plural_of(other));
    }
    // A part of a person's name in the other words it is said in: "keeper
    // surname" and "surname" of keeper_last_name.
    if (!entity)
      for (const auto& other : name_part_in_other_words(e.read.singular_words)) reach(e, other);
    for (const auto& closed : english_closed_compounds(e.read)) {
      reach(e, closed);
      if (entity) reach(e, plural_of(closed));
    }
    if (auto head = english_synonyms_of_its_head(e.read); head && head_names_it_alone(e, head->head))
      for (const auto& s : head->synonyms) {
        reach(e, s);
        if (entity) reach(e, plural_of(s));
      }
    // Columns get none: a column's name is mostly an abstract noun ("date",
    // "price", "rank"), whose broader kinds ("day", "value", "line") are
    // words asks use for other things. A kind two steps up ("users" of
    // customers, by way of consumers) is a guess on a guess: tables are
    // named by their nearest kind alone.
    if (entity)
      for (const auto& broader : english_broader_terms(e.read))
        if (broader.steps == 1) {
          for (const std::string& form : {broader.lemma, plural_of(broader.lemma)}) reach(e, form);
          // The broader kind said of what the name is made into ("the
          // acrobatics athletes" of the acrobats, "pianistic musicians"
          // of the pianists), where the kind alone names nothing else:
          // "acrobatic athletes" is no name of the acrobats where a column
          // is athlete_code.
          if (!names_another(e, lowered(broader.lemma)))
            for (const std::string& made : english_words_made_of(e.read))
              for (const std::string& form : {broader.lemma, plural_of(broader.lemma)}) reach(e, made + " " + form);
        }
    // The Spanish names of the name and of its synonyms are the element's
    // names in the other language, read as its labels are.
    if (spanish)
      for (const auto& f : spanish_forms(e.read, true)) add(e, f);
    if (entity)
      if (auto head = without_trailing_participle(e.read)) {
        const NamedElement shorter{e.term, e.keyword_type, *head};
        for (const auto& f : english_forms(*head)) add(shorter, f);
        if (spanish)
          for (const auto& f : spanish_forms(*head, false)) add(shorter, f);
      }
  }
  const auto stored = [&](const std::string& word) { return stored_values && !stored_values->find(word).empty(); };
  for (const auto& [e, word] : lexical_rows)
    if (lexical_owners[lowered(word)].size() == 1 && !stored(word)) add_lexical(*e, word);
  return Frame::from_rows({"term", "synonym", "keyword_type", "interpretation"}, rows);
}


namespace {

// The files of words the vocabulary is read with besides the lexicon: a
// vocabulary kept from before one of them changed is built anew.
const std::string& word_files_stamp() {
  static const std::string stamp = [] {
    std::string out;
    for (const char* file : {"vocabulary/kind_words_en.csv", "vocabulary/near_synonyms_en.csv"})
      out += detail::file_stamp(
                 data_substrate::pn_resolve_nlp_config_file(std::string("config/") + file, file).string()) +
             "\n";
    return out;
  }();
  return stamp;
}

// What the vocabulary of a schema kept per version is built from: the schema,
// the locale, the base rows it leaves out words of, the stored values. Empty
// when the schema or the stored values carry no key.
DerivationKey vocabulary_key(const DataSchema& schema, const std::string& locale, const Frame& base_rows,
                             const ValueIndex* stored_values) {
  const DerivationKey schema_key = derivation_key(&schema.entity_attributes);
  const DerivationKey values_key = stored_values ? derivation_key(stored_values) : DerivationKey{"-", "none"};
  if (schema_key.empty() || values_key.empty()) return {};
  detail::Digest base;
  detail::add_table(base, base_rows);
  return schema_key.with("vocabulary\n" + locale + "\n" + values_key.key + "\n" + base.hex() + "\n" +
                         word_files_stamp());
}

}  // namespace

std::shared_ptr<const Frame> synonyms_with_schema_vocabulary(const std::shared_ptr<const Frame>& base,
                                                             const SchemaPtr& schema, const std::string& locale,
                                                             const std::shared_ptr<const ValueIndex>& stored_values) {
  if (!schema || !base || !schema->entity_attributes.has_column(col::ENTITY_ATTR_IS_PK)) return base;
  struct Entry {
    std::weak_ptr<const DataSchema> schema;
    std::weak_ptr<const Frame> base;
    std::weak_ptr<const ValueIndex> stored_values;
    std::string locale;
    std::shared_ptr<const Frame> table;
  };
  static std::mutex mutex;
  static std::vector<Entry> entries;  // the few schemas answered lately
  constexpr std::size_t kKept = 8;
  {
    std::lock_guard lock(mutex);
    for (const auto& e : entries)
      if (e.schema.lock() == schema && e.base.lock() == base && e.stored_values.lock() == stored_values &&
          e.locale == locale)
        return e.table;
  }
  Frame kept = base_rows_for_schema(*base, *schema);
  const DerivationKey key = vocabulary_key(*schema, locale, kept, stored_values.get());
  Frame vocabulary = derived_through_disk<Frame>(
      "vocabulary", key, [&] { return schema_vocabulary(*schema, locale, kept, stored_values.get()); },
      [](const std::string& bytes) {
        ByteReader in(bytes);
        Frame table = in.frame();
        in.expect_end();
        return table;
      },
      [](const Frame& table) {
        ByteWriter out;
        out.frame(table);
        return out.take();
      });
  std::shared_ptr<const Frame> table = base;
  if (vocabulary.rows() != 0 || kept.rows() != base->rows()) {
    // Moved into the list, not copied: the synonyms kept are most of the table.
    std::vector<Frame> parts;
    parts.reserve(2);
    parts.push_back(std::move(kept));
    parts.push_back(std::move(vocabulary));
    table = std::make_shared<const Frame>(Frame::concat(parts));
  }
  // The base table itself is shared by every schema: it carries no key.
  if (table != base) note_derivation_key(table, key);
  std::lock_guard lock(mutex);
  std::erase_if(entries, [](const Entry& e) { return e.schema.expired(); });
  if (entries.size() >= kKept) entries.erase(entries.begin());
  entries.push_back({schema, base, stored_values, locale, table});
  return table;
}

}  // namespace zembrota::schema_loader
