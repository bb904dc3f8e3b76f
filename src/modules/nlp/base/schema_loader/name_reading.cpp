#include "modules/nlp/base/schema_loader/name_reading.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <unordered_map>

#include "modules/nlp/base/schema_loader/person_names.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/kept_by_text.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::schema_loader {

namespace {

bool is_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_separator(unsigned char c) { return c == '_' || c == '-' || c == ' ' || c == '.' || c == '\t'; }

std::string lower(std::string s) {
  for (auto& c : s)
    if (is_upper(static_cast<unsigned char>(c))) c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string join(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

using Abbreviations = std::unordered_map<std::string, std::string>;

// The short forms of both languages' lists: a schema's names are read
// before any ask says its language. The English list is read first and wins
// where both have a form.
Abbreviations read_abbreviations() {
  Abbreviations out;
  for (const char* language : {"en", "es"}) {
    const std::string name = std::string("abbreviations_") + language + ".csv";
    for (const std::string& line :
         data_substrate::nlp_config_csv_lines("config/abbreviations/" + name, "abbreviations/" + name)) {
      const auto comma = line.find(',');
      if (comma == std::string::npos || comma == 0 || comma + 1 == line.size()) continue;
      out.emplace(lower(line.substr(0, comma)), lower(line.substr(comma + 1)));
    }
  }
  return out;
}

const Abbreviations& abbreviations() {
  static const Abbreviations table = read_abbreviations();
  return table;
}

// The English prepositions of the function words' list: a name of a link
// may close with one ("works on", "listed in").
std::set<std::string> read_prepositions() {
  std::set<std::string> out;
  const std::string name = "function_words_en.csv";
  for (const std::string& line : data_substrate::nlp_config_csv_lines("config/vocabulary/" + name, "vocabulary/" + name)) {
    const auto comma = line.find(',');
    if (comma == std::string::npos || line.compare(0, comma, "preposition") != 0) continue;
    out.insert(lower(line.substr(comma + 1)));
  }
  return out;
}

bool is_preposition(const std::string& word) {
  static const std::set<std::string> prepositions = read_prepositions();
  return prepositions.count(word) > 0;
}

// "discontinued", "rotating": a verb form whose stem the lexicon's nouns
// and adjectives are made of ("discontinuity", "rotation"), though the
// lexicon keeps no verbs; no "dis" and "continued".
bool is_a_form_of_a_known_verb(const std::string& run) {
  constexpr std::size_t kShortestStem = 4, kMostLettersAfterTheStem = 5;
  const auto& lexicon = lexicon::Lexicon::instance();
  for (const char* ending : {"ing", "ed", "d"}) {
    const std::string_view e(ending);
    if (run.size() < kShortestStem + e.size() || run.compare(run.size() - e.size(), e.size(), e) != 0) continue;
    if (!lexicon.words_made_of(run.substr(0, run.size() - e.size()), kMostLettersAfterTheStem).empty()) return true;
  }
  return false;
}

// A noun or one of its forms, an adjective or an abbreviation.
bool noun_adjective_or_abbreviation(const std::string& word) {
  const auto& lexicon = lexicon::Lexicon::instance();
  if (lexicon.is_adjective(word) || expand_abbreviation(word) != word) return true;
  for (const std::string& base : lexicon.noun_bases(word))
    if (lexicon.is_noun(base)) return true;
  return false;
}

// Whether a run of letters reads as one word: a noun or one of its forms,
// an adjective, an abbreviation, a Spanish word, a verb form of a noun
// ("started", "booked": "start"+"ed" is no "star"+"ted"), or a verb the
// lexicon knows only by a noun made of it ("install" of "installation":
// no "inst"+"all").
bool run_reads_as_a_word(const std::string& run) {
  constexpr std::size_t kShortestVerb = 6;
  const auto& lexicon = lexicon::Lexicon::instance();
  if (noun_adjective_or_abbreviation(run) || !lexicon.spanish_lemmas(run).empty()) return true;
  if (run.size() >= kShortestVerb)
    for (const char* ending : {"ation", "ment", "er"})
      if (lexicon.is_noun(run + ending)) return true;
  for (const std::string& base : lexicon.verb_bases(run))
    if (lexicon.is_noun(base) || lexicon.is_adjective(base)) return true;
  return is_a_form_of_a_known_verb(run);
}

// Whether a word cut from a run written together reads as a word of a name: a
// noun (or its plural), an adjective or an abbreviation of three letters or
// more; at the end also an identifier ("id") or a two-letter abbreviation
// ("cd", "no").
bool reads_as_a_name_word(const std::string& word, bool last) {
  constexpr std::size_t kShortestWord = 3;
  if (word.size() < kShortestWord) return last && word.size() == 2 && (word == "id" || expand_abbreviation(word) != word);
  return noun_adjective_or_abbreviation(word);
}

// "kphone", "rlocation": an initial written before a noun of four letters
// or more stays whole, read as the noun (with_initials_dropped), not cut
// into other words ("kph" and "one").
bool initial_before_a_noun(const std::string& run) {
  constexpr std::size_t kShortestNounAfterAnInitial = 4;
  return run.size() > kShortestNounAfterAnInitial && lexicon::Lexicon::instance().is_noun(run.substr(1));
}

// "rangid", "sppid": a short form no lexicon knows (most often its table's:
// "rang" of rangers) before a closing "id" still reads as that form and the
// key's "id", as "RangID" does.
bool ends_with_an_identifier(const std::string& run) {
  constexpr std::size_t kShortestForm = 3;
  return run.size() >= kShortestForm + 2 && run.compare(run.size() - 2, 2, "id") == 0;
}

// "workson", "listedin": the name of a link, an inflected verb and the
// preposition it takes; a verb of its own before "up" or "in" ("signup",
// "login") names a thing, not a link.
bool closes_a_link_name(const std::string& verb, const std::string& rest) {
  const auto ends_with = [&](std::string_view e) {
    return verb.size() > e.size() && verb.compare(verb.size() - e.size(), e.size(), e) == 0;
  };
  return is_preposition(rest) && (ends_with("ed") || ends_with("s"));
}

// The words `run` is made of from `start` on, each reading as a word of a
// name, in the fewest words (at most `most` of them), the longest first
// word among those.
std::vector<std::string> words_of_run(const std::string& run, std::size_t start, std::size_t most) {
  if (most == 0) return {};
  const std::string rest = run.substr(start);
  if (start > 0 && reads_as_a_name_word(rest, true)) return {rest};
  std::vector<std::string> best;
  for (std::size_t end = run.size() - 2; end > start; --end) {
    const std::string word = run.substr(start, end - start);
    if (!reads_as_a_name_word(word, false)) continue;
    if (closes_a_link_name(word, run.substr(end))) return {word, run.substr(end)};
    std::vector<std::string> tail = words_of_run(run, end, most - 1);
    if (tail.empty() || (!best.empty() && tail.size() + 1 >= best.size())) continue;
    tail.insert(tail.begin(), word);
    best = std::move(tail);
  }
  return best;
}

// "hivetype" -> hive, type; "sitelocation" -> site, location: a name written
// in one case (an UPPER schema, an all lower-case one) keeps no capital
// between its words, so a run that is no word of its own is split into the
// words it is made of, where it is made of words the lexicon knows. A run
// of fewer letters than two short words, or made of no known words, stays.
std::vector<std::string> words_written_together(const std::string& run) {
  // Two words: three short words fit too many runs of other languages
  // ("des", "catalog", "ados").
  constexpr std::size_t kShortestRun = 5, kMostWords = 2;
  if (run.size() < kShortestRun || lexicon::Lexicon::instance().empty() ||
      !std::all_of(run.begin(), run.end(), [](unsigned char c) { return is_lower(c); }))
    return {run};
  static KeptByText<std::vector<std::string>> split(1 << 14);
  return split.get(run, [&] {
    if (run_reads_as_a_word(run) || initial_before_a_noun(run)) return std::vector<std::string>{run};
    std::vector<std::string> words = words_of_run(run, 0, kMostWords);
    if (words.size() > 1) return words;
    return ends_with_an_identifier(run) ? std::vector<std::string>{run.substr(0, run.size() - 2), "id"}
                                        : std::vector<std::string>{run};
  });
}

}  // namespace

std::vector<std::string> written_parts(std::string_view name) {
  std::vector<std::string> out;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) out.push_back(lower(std::move(word)));
    word.clear();
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (is_separator(c)) {
      flush();
      continue;
    }
    if (!word.empty()) {
      const auto prev = static_cast<unsigned char>(word.back());
      const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
      const bool lower_to_upper = (is_lower(prev) || is_digit(prev)) && is_upper(c);
      const bool acronym_end = is_upper(prev) && is_upper(c) && is_lower(next);
      const bool letter_digit = (is_digit(prev) != is_digit(c)) && (std::isalpha(prev) || std::isalpha(c));
      if (lower_to_upper || acronym_end || letter_digit) flush();
    }
    word += static_cast<char>(c);
  }
  flush();
  return out;
}

namespace {

std::vector<std::string> words_of_parts(const std::vector<std::string>& parts, std::size_t from = 0) {
  std::vector<std::string> out;
  for (std::size_t i = from; i < parts.size(); ++i)
    for (std::string& w : words_written_together(parts[i])) out.push_back(std::move(w));
  return out;
}

// "vac kin" of "vackin" in a table Vaccine_Kind: the run is made of a
// beginning of each of the table's words from `at` on, in order, two words
// at least, four letters at most of each ("ordlin" of order_line).
bool spells_beginnings_of(std::string_view run, const std::vector<std::string>& table, std::size_t at = 0,
                          std::size_t used = 0) {
  constexpr std::size_t kMostLettersOfAWord = 4, kFewestWords = 2;
  if (run.empty()) return used >= kFewestWords;
  if (at >= table.size()) return false;
  const std::string& word = table[at];
  for (std::size_t n = 1; n <= std::min({kMostLettersOfAWord, word.size(), run.size()}); ++n)
    if (run.compare(0, n, word, 0, n) == 0 && spells_beginnings_of(run.substr(n), table, at + 1, used + 1))
      return true;
  return false;
}

}  // namespace

// Asked about the same few names of a schema again and again (about a hundred
// times an ask), each time split anew: kept once the lexicon is there, since
// a name's words come from it.
std::vector<std::string> name_words(std::string_view name) {
  if (lexicon::Lexicon::instance().empty()) return words_of_parts(written_parts(name));
  static KeptByText<std::vector<std::string>> kept(1 << 14);
  return kept.get(std::string(name), [&] { return words_of_parts(written_parts(name)); });
}

namespace {

// The words of a name after its prefix: a written part ("carpar" of
// carpar_city, whatever words its letters make), else a word ("cust" of
// custname).
// "strName", "intQty", "decHourlyRate": a short word for the type of the
// column's values, written in small letters before the capital of the first
// word of its name, says nothing of what the column keeps.
bool leads_with_a_type_word(std::string_view name, const std::vector<std::string>& words) {
  static const std::set<std::string> type_words = {"str", "int", "dec", "dbl", "flt", "bln", "bool",
                                                   "lng", "txt", "chr", "sng", "cur", "byt"};
  if (words.size() < 2 || !type_words.count(words.front())) return false;
  const std::size_t length = words.front().size();
  if (name.size() <= length || !is_upper(static_cast<unsigned char>(name[length]))) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (!is_lower(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

std::vector<std::string> words_after_prefix(std::string_view name, std::string_view prefix) {
  const std::vector<std::string> parts = written_parts(name);
  if (!prefix.empty() && parts.size() > 1 && parts.front() == prefix) return words_of_parts(parts, 1);
  std::vector<std::string> words = words_of_parts(parts);
  if (!prefix.empty() && words.size() > 1 && words.front() == prefix) words.erase(words.begin());
  else if (leads_with_a_type_word(name, words)) words.erase(words.begin());
  return words;
}

}  // namespace

std::string shared_leading_word(const std::vector<std::vector<std::string>>& names) {
  if (names.size() < 2 || names.front().size() < 2) return "";
  const std::string& first = names.front().front();
  for (const auto& words : names)
    if (words.size() < 2 || words.front() != first) return "";
  return first;
}

std::string table_word_of_column(std::string_view column_name, std::string_view table_name) {
  constexpr std::size_t kShortestShortForm = 3;
  const std::vector<std::string> parts = written_parts(column_name);
  const std::vector<std::string> table = name_words(table_name);
  if (parts.size() >= 2 && !table.empty() && !lexicon::Lexicon::instance().is_noun(parts.front()) &&
      spells_beginnings_of(parts.front(), table))
    return parts.front();
  const std::vector<std::string> column = name_words(column_name);
  if (column.size() < 2 || table.empty()) return "";
  const std::string& lead = column.front();
  const std::string& first = table.front();
  const auto& lexicon = lexicon::Lexicon::instance();
  const std::string expanded = expand_abbreviation(lead);
  if (expanded != lead) {
    const auto bases = lexicon.noun_bases(first);
    const bool names_the_table = expanded == first || std::find(bases.begin(), bases.end(), expanded) != bases.end();
    return names_the_table ? lead : "";
  }
  const bool short_form = lead.size() >= kShortestShortForm && lead.size() < first.size() && first.starts_with(lead);
  return short_form && !lexicon.is_noun(lead) && !lexicon.is_adjective(lead) ? lead : "";
}

std::vector<std::string> column_words_in_its_table(std::string_view column_name, std::string_view table_name) {
  return words_after_prefix(column_name, table_word_of_column(column_name, table_name));
}

std::string expand_abbreviation(std::string_view word) {
  const auto& table = abbreviations();
  auto it = table.find(std::string(word));
  return it == table.end() ? std::string(word) : it->second;
}

std::string ReadName::phrase() const { return join(words); }
std::string ReadName::singular_phrase() const { return join(singular_words); }

namespace {

// "LName" splits into "l" and "name": an initial joined to the next word
// is read as the abbreviation the two make ("lname": last name).
std::vector<std::string> with_initials_joined(std::vector<std::string> words) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].size() == 1 && i + 1 < words.size()) {
      const std::string joined = words[i] + words[i + 1];
      if (expand_abbreviation(joined) != joined) {
        out.push_back(joined);
        ++i;
        continue;
      }
    }
    out.push_back(std::move(words[i]));
  }
  return out;
}

// Whether the word reads as a word of its own: a noun or one of its forms
// ("rides"), an adjective, a Spanish word, an abbreviation.
bool reads_as_a_word(const std::string& word) {
  const auto& lexicon = lexicon::Lexicon::instance();
  if (lexicon.is_adjective(word) || expand_abbreviation(word) != word || !lexicon.spanish_lemmas(word).empty())
    return true;
  const auto bases = lexicon.noun_bases(word);
  return std::any_of(bases.begin(), bases.end(), [&](const std::string& b) { return lexicon.is_noun(b); });
}

// "kname", "vdate", "rlocation": an initial written together with a noun is
// read as the noun (the name, the initial most often its table's, which
// asks say apart: "the kiosks' names"), where the word does not read as a
// word of its own and what follows the initial is a noun of four letters
// or more ("bid", "email" and "rides" are words of their own).
std::vector<std::string> with_initials_dropped(std::vector<std::string> words) {
  constexpr std::size_t kShortestNounAfterAnInitial = 4;
  const auto& lexicon = lexicon::Lexicon::instance();
  std::vector<std::string> out;
  for (std::string& w : words) {
    const std::string rest = w.size() > kShortestNounAfterAnInitial ? w.substr(1) : std::string();
    if (!rest.empty() && std::isalpha(static_cast<unsigned char>(w[0])) && lexicon.is_noun(rest) &&
        !reads_as_a_word(w)) {
      out.push_back(rest);
      continue;
    }
    out.push_back(std::move(w));
  }
  return out;
}

ReadName name_as_read(std::string_view name, std::string_view shared_prefix) {
  std::vector<std::string> raw = words_after_prefix(name, shared_prefix);
  raw = with_initials_dropped(with_initials_joined(std::move(raw)));
  ReadName out;
  const auto& lexicon = lexicon::Lexicon::instance();
  for (const auto& w : raw) {
    // An abbreviation may stand for several words ("dob": date of birth).
    const std::string expanded = lexicon.is_noun(w) && w.size() > 3 ? w : expand_abbreviation(w);
    std::size_t start = 0;
    while (start <= expanded.size()) {
      const std::size_t blank = expanded.find(' ', start);
      const std::string part = expanded.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
      if (!part.empty()) out.words.push_back(part);
      if (blank == std::string::npos) break;
      start = blank + 1;
    }
  }
  for (const auto& w : out.words) {
    // Only a word that reads as a plural of a known noun changes ("status" stays).
    const auto bases = lexicon.noun_bases(w);
    out.singular_words.push_back(!bases.empty() && bases.front() != w && !lexicon.is_noun(w) ? bases.front() : w);
  }
  return out;
}

}  // namespace

bool initials_spell_a_name_word(const std::vector<std::string>& words, std::string_view column_name) {
  // Two letters spell too many pairs of words ("has some" of HS).
  constexpr std::size_t kFewestInitials = 3, kMostInitials = 4, kShortestWord = 3;
  if (words.size() < kFewestInitials || words.size() > kMostInitials) return false;
  std::string initials;
  for (const std::string& word : words) {
    if (word.size() < kShortestWord ||
        !std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isalpha(c); }))
      return false;
    initials += static_cast<char>(std::tolower(static_cast<unsigned char>(word.front())));
  }
  for (const std::string& name_word : name_words(column_name))
    if (name_word == initials && expand_abbreviation(name_word) == name_word) return true;
  return false;
}

// Names are read again and again: the reflection, the vocabulary, the naming
// of the elements and the key inference each read every name of a schema,
// whose tables repeat the same few ("id", "name"); the reading depends on the
// name alone (the lexicon and the abbreviations are read once per process).
ReadName read_name(std::string_view name, std::string_view shared_prefix) {
  static KeptByText<ReadName> read(1 << 17);
  std::string key;
  key.reserve(name.size() + shared_prefix.size() + 1);
  key.append(shared_prefix).append(1, '\x1f').append(name);
  return read.get(key, [&] { return name_as_read(name, shared_prefix); });
}

std::string title_case(std::string_view phrase) {
  std::string out(phrase);
  bool start = true;
  for (auto& c : out) {
    if (start && is_lower(static_cast<unsigned char>(c))) c = static_cast<char>(c - 'a' + 'A');
    start = c == ' ';
  }
  return out;
}

bool names_its_records(std::string_view column_name) {
  const std::string lowered = lower(std::string(column_name));
  if (lowered.size() >= 4 && lowered.compare(lowered.size() - 4, 4, "name") == 0) return true;
  // An abbreviated name ("supplier_nm", "STAFF_NM") names its records too.
  const std::vector<std::string> words = name_words(column_name);
  return words.size() > 1 && expand_abbreviation(words.back()) == "name";
}

bool names_a_beginning(std::string_view column_name) {
  static const std::set<std::string> event = {
      "born",    "birth",       "birthday", "dob",     "founded",  "foundation", "created",  "creation",
      "built",   "established", "opened",   "started", "released", "launched",   "registered", "joined",
      "hired",   "debut",       "nacimiento", "fundación", "creación", "fundado", "fundada"};
  static const std::set<std::string> moment = {"date", "time", "year", "yr", "day", "at", "on", "in", "since",
                                               "fecha", "año", "en", "de"};
  bool said = false;
  for (const std::string& word : read_name(column_name).singular_words) {
    const std::string w = lower(word);
    if (event.count(w)) said = true;
    else if (!moment.count(w)) return false;
  }
  return said;
}

namespace {

// The word without the first of `endings` it ends with, keeping three
// letters at least; empty where it ends with none.
std::string stem_before(const std::string& word, const std::vector<std::string>& endings) {
  for (const std::string& ending : endings)
    if (word.size() >= ending.size() + 3 && word.compare(word.size() - ending.size(), ending.size(), ending) == 0)
      return word.substr(0, word.size() - ending.size());
  return "";
}

// The endings of a word for one who does a thing ("viewer", "visitor") and
// of one for the doing ("viewing", "inspection", "rental").
const std::vector<std::string>& doer_word_endings() {
  static const std::vector<std::string> endings = {"er", "or"};
  return endings;
}
const std::vector<std::string>& act_word_endings() {
  static const std::vector<std::string> endings = {"ing", "ation", "ion", "al"};
  return endings;
}

}  // namespace

bool names_the_doer_of_its_records(std::string_view column_name, std::string_view table_name) {
  const std::vector<std::string> words = name_words(column_name);
  const std::vector<std::string> table_words = name_words(table_name);
  if (words.size() < 2 || table_words.empty() || !names_its_records(column_name)) return false;
  const std::string doer = stem_before(lower(words.front()), doer_word_endings());
  if (doer.empty()) return false;
  std::string act = lower(table_words.back());
  if (const std::string one = stem_before(act, {"s"}); !one.empty()) act = one;
  if (act == doer || (act.back() == 'e' && act.substr(0, act.size() - 1) == doer)) return true;
  return stem_before(act, act_word_endings()) == doer;
}

namespace {

// The words that say which of a record's own names a column keeps.
bool says_a_kind_of_own_name(const std::string& word) {
  static const std::vector<std::string> kinds = {"full",  "display", "short", "long",  "common", "official",
                                                 "legal", "nick",    "user",  "real",  "trade",  "brand",
                                                 "local", "formal",  "alt",   "alias", "proper", "preferred"};
  return std::find(kinds.begin(), kinds.end(), word) != kinds.end();
}

// "cust" of "customer", "apry" of "apiary": the first letter the same and
// every letter found in order in the longer word.
bool shortens(const std::string& short_form, const std::string& word) {
  if (short_form.size() < 2 || short_form.size() >= word.size() || short_form.front() != word.front()) return false;
  std::size_t at = 0;
  for (char c : short_form) {
    at = word.find(c, at);
    if (at == std::string::npos) return false;
    ++at;
  }
  return true;
}

}  // namespace

bool names_another_thing(std::string_view column_name, std::string_view table_name) {
  if (!names_its_records(column_name) || keeps_a_part_of_a_name(std::string(column_name))) return false;
  const std::vector<std::string> column = read_name(column_name).singular_words;
  const std::vector<std::string> table = read_name(table_name).singular_words;
  if (column.size() < 2 || table.empty() || !table_word_of_column(column_name, table_name).empty()) return false;
  for (std::size_t i = 0; i + 1 < column.size(); ++i) {
    const std::string& word = column[i];
    if (says_a_kind_of_own_name(word)) return false;
    for (const std::string& own : table)
      if (word == own || shortens(word, own)) return false;
  }
  // The raw words too: an abbreviation may read as a word the table's name
  // does not write out ("emp" of "emp_name" in a table "emp").
  const std::vector<std::string> raw = name_words(column_name);
  const std::vector<std::string> raw_table = name_words(table_name);
  for (std::size_t i = 0; i + 1 < raw.size(); ++i)
    for (const std::string& own : raw_table)
      if (raw[i] == own || shortens(raw[i], own)) return false;
  return true;
}

bool classifies_its_records(std::string_view column_name) {
  if (names_its_records(column_name)) return false;
  const std::vector<std::string> words = name_words(column_name);
  if (words.empty()) return false;
  for (const std::string& suffix : data_substrate::classifying_title_suffixes())
    if (words.back() == suffix) return true;
  return false;
}

bool column_named_as_its_table(std::string_view column_name, std::string_view table_name) {
  // The table's short form before it says the table again ("vackin_VaccineKind" of Vaccine_Kind).
  const std::vector<std::string> column = read_name(column_name, table_word_of_column(column_name, table_name)).words;
  const std::vector<std::string> table = read_name(table_name).words;
  if (column.empty() || column.size() != table.size() || !std::equal(column.begin(), column.end() - 1, table.begin()))
    return false;
  if (column.back() == table.back()) return true;
  std::vector<std::string> singulars = lexicon::english_singular_candidates(table.back());
  for (std::string& form : lexicon::spanish_singular_candidates(table.back())) singulars.push_back(lexicon::folded(form));
  return std::find(singulars.begin(), singulars.end(), lexicon::folded(column.back())) != singulars.end();
}

bool name_ends_in_the_plural(std::string_view name) {
  const std::vector<std::string> words = read_name(name).words;
  return !words.empty() && lexicon::folded_singular_forms(words.back()).size() >= 2;
}

}  // namespace zembrota::schema_loader
