#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/reading/word_classes.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/lexicon/lexicon.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::sro_query_builder::accounting {
namespace {

struct PhraseEntry {
  std::vector<std::string> words;
  Demand demand;
  // A row of the first or last rows ("top", "últimos"): a demand only
  // before the number of rows ("the first 10").
  bool before_a_number = false;
  // An order word that says no direction ("sorted", "rank").
  bool undirected_order = false;
  // A count only right after a possessive ("their numbers of players").
  bool after_a_possessive = false;
};

// A possessive word before `at` ("their", "its"): by its tag, or without a
// parse by the vocabulary's words that point back.
bool after_a_possessive_word(const reading::Vocabulary& vocabulary, const std::vector<AskToken>& tokens,
                             std::size_t at) {
  if (at == 0) return false;
  const AskToken& before = tokens[at - 1];
  if (!before.tag.empty()) return before.tag == "PRP$";
  return vocabulary.is(reading::Construct::Back, before.lower);
}

// Whether a noun of ordering that says no direction asks for an order
// where it stands: "in order of", "in alphabetical order", "Rank them by";
// after another noun or a determiner ("the money rank", "the rank of the
// team") it names a column, and before "by" ("the orders by status") it
// names the records.
bool says_how_to_order(const reading::Vocabulary& vocabulary, const std::vector<AskToken>& tokens, std::size_t first,
                       std::size_t last) {
  if (tokens[first].pos != "NOUN") return true;
  if (vocabulary.is(reading::Construct::By, tokens[last].lower)) return false;
  auto is_order_word = [&](const AskToken& t) {
    return vocabulary.longest_at({t.lower}, 0, {reading::Construct::Order}) != nullptr;
  };
  if (first == 0 || tokens[first - 1].pos == "PUNCT") return true;
  const AskToken& before = tokens[first - 1];
  return before.pos == "ADP" || before.pos == "ADJ" || is_order_word(before);
}

// The demand a row of the construct vocabulary asks for; none for the
// constructs the accounting reads otherwise (ends, frames, numerals...).
std::optional<Demand> demand_of(const reading::VocabularyRow& row) {
  using reading::Construct;
  switch (row.construct) {
    case Construct::Count: return Demand::Count;
    case Construct::Sum: return Demand::Sum;
    case Construct::Average: return Demand::Average;
    case Construct::Maximum: return Demand::Maximum;
    case Construct::Minimum: return Demand::Minimum;
    case Construct::Extreme:
    case Construct::Mode:
    case Construct::Limit: return Demand::Extreme;
    case Construct::Group: return Demand::Group;
    case Construct::Distinct: return Demand::Distinct;
    case Construct::Order: return Demand::Order;
    case Construct::Negation: return Demand::Negation;
    case Construct::Comparison:
    case Construct::ComparisonAfter:
      // "other than", "distinto de": the value is left out.
      return reading::compare_value(row) == reading::CompareOp::Ne ? Demand::Negation : Demand::Comparison;
    case Construct::Both: return Demand::Both;
    case Construct::Either: return Demand::Either;
    case Construct::Amount: return Demand::Amount;
    default: return std::nullopt;
  }
}

// The phrases of a language by their first word, from its construct
// vocabulary.
struct PhraseIndex {
  std::vector<PhraseEntry> entries;
  std::multimap<std::string, std::size_t, std::less<>> by_first_word;
};

PhraseIndex index_of(const reading::Vocabulary& vocabulary) {
  PhraseIndex index;
  for (const reading::VocabularyRow& row : vocabulary.rows()) {
    const auto demand = demand_of(row);
    if (!demand || row.words.empty()) continue;
    index.by_first_word.emplace(row.words.front(), index.entries.size());
    index.entries.push_back({row.words, *demand, row.construct == reading::Construct::Limit,
                             row.construct == reading::Construct::Order && row.value.empty(),
                             row.construct == reading::Construct::Count && row.value == reading::kAfterAPossessive});
  }
  return index;
}

const PhraseIndex& phrase_index(std::string_view locale) { return reading::built_from_vocabulary<index_of>(locale); }

bool matches_at(const std::vector<AskToken>& tokens, std::size_t at, const std::vector<std::string>& words) {
  if (at + words.size() > tokens.size()) return false;
  for (std::size_t k = 0; k < words.size(); ++k)
    if (tokens[at + k].lower != words[k] || tokens[at + k].quoted) return false;
  return true;
}

// Without a parse (the words of an earlier sentence) the lexicon tells.
bool is_adjective_or_adverb(const AskToken& t) {
  if (t.pos.empty()) return lexicon::Lexicon::instance().is_adjective(t.lower);
  return t.pos == "ADJ" || t.pos == "ADV";
}
bool is_noun(const AskToken& t) {
  if (t.pos.empty()) {
    const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
    return !lex.is_adjective(t.lower) && (lex.is_noun(t.lower) || !lex.noun_bases(t.lower).empty());
  }
  return t.pos == "NOUN" || t.pos == "PROPN";
}

// The word that closes a comparative ("than", "que") within a few tokens
// after `at`.
bool than_follows(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t at) {
  for (std::size_t k = at + 1; k < tokens.size() && k <= at + 4; ++k)
    if (reading::construct_file_value(locale, reading::Construct::Than, tokens[k].lower)) return true;
  return false;
}

// The English superlative words: a word of quantity ("most", "least") with
// its adjective ("most expensive") or its counted noun ("the most orders"),
// and the tags.
std::optional<DemandPhrase> english_superlative(std::string_view locale, const std::vector<AskToken>& tokens,
                                                std::size_t i) {
  const AskToken& t = tokens[i];
  const std::optional<reading::Degree> degree = reading::degree_of(locale, t.lower);
  if (degree && i + 1 < tokens.size()) {
    const AskToken& next = tokens[i + 1];
    const bool counted_by =
        reading::construct_file_value(locale, reading::Construct::GradedCountNoun, next.lower) != nullptr;
    if (!degree->counts_only && is_adjective_or_adverb(next) && !counted_by)
      return DemandPhrase{Demand::Extreme, i, i + 1, false};
    if (is_noun(next) || counted_by) return DemandPhrase{Demand::Extreme, i, i, true};
  }
  if (reading::is_english_superlative(t.tag, t.pos, t.lower)) return DemandPhrase{Demand::Extreme, i, i, false};
  return std::nullopt;
}

// Spanish superlatives and comparisons written with a word of quantity
// ("más", "menos"): "la más cara" (Extreme), "más caras que" (Comparison),
// "con más facturas" (a count).
std::optional<DemandPhrase> spanish_more_or_less(std::string_view locale, const std::vector<AskToken>& tokens,
                                                 std::size_t i) {
  const AskToken& t = tokens[i];
  if (!reading::degree_of(locale, t.lower)) return std::nullopt;
  if (i + 1 >= tokens.size()) return std::nullopt;
  const AskToken& next = tokens[i + 1];
  // "más de 5" compares with a quantity, "más caras que" closes with its
  // "than" (the next word among them).
  if (reading::construct_file_value(locale, reading::Construct::QuantityThan, next.lower) ||
      than_follows(locale, tokens, i))
    return DemandPhrase{Demand::Comparison, i, i + 1, false};
  if (is_noun(next)) return DemandPhrase{Demand::Extreme, i, i, true};
  return DemandPhrase{Demand::Extreme, i, i + 1, false};
}

// "from the tallest to the shortest", "from highest to lowest", "de mayor a
// menor", "de la más cara a la más barata": an order of the rows, not an
// extreme. The span ends at the second superlative.
std::optional<DemandPhrase> order_between_ends(std::string_view locale, const std::vector<AskToken>& tokens,
                                               std::size_t i) {
  using reading::Construct;
  const bool es = is_spanish(locale);
  const auto frames_the_order = [&](std::size_t k, std::string_view what) {
    const std::string* value = reading::construct_file_value(locale, Construct::OrderBetween, tokens[k].lower);
    return value && *value == what;
  };
  // An article before an end, and the word that joins the second end
  // unmistakably ("hasta"), are read in an ask of either language.
  const auto said_in_either = [&](std::size_t k, std::string_view what) {
    const std::string* value = reading::either_language_value(Construct::OrderBetween, tokens[k].lower);
    return value && *value == what;
  };
  if (!frames_the_order(i, reading::kOrderOpens)) return std::nullopt;
  const auto vocabulary = reading::Vocabulary::of(locale);
  // "from high to low", "from old to young", "de mayor a menor": a word of
  // one end, a superlative or a plain adjective with an end of its own.
  auto end_word = [&](std::size_t k) {
    if (k >= tokens.size()) return false;
    const AskToken& t = tokens[k];
    return (!es && reading::is_english_superlative(t.tag, "", t.lower)) ||
           vocabulary->is(reading::Construct::Extreme, t.lower) ||
           vocabulary->is(reading::Construct::End, t.lower);
  };
  auto skip_article = [&](std::size_t k) {
    while (k < tokens.size() && said_in_either(k, reading::kOrderArticle)) ++k;
    return k;
  };
  std::size_t k = skip_article(i + 1);
  if (!end_word(k)) return std::nullopt;
  // "most expensive", "más cara": the adjective belongs to the end.
  if (reading::grades_an_adjective(*vocabulary, tokens[k].lower) && k + 1 < tokens.size() &&
      is_adjective_or_adverb(tokens[k + 1]))
    ++k;
  std::size_t to = k + 1;
  while (to < tokens.size() && to <= k + 3 && !frames_the_order(to, reading::kOrderJoins) &&
         !said_in_either(to, reading::kOrderJoinsInEither))
    ++to;
  if (to >= tokens.size() || to > k + 3) return std::nullopt;
  std::size_t last = skip_article(to + 1);
  if (!end_word(last)) return std::nullopt;
  if (reading::grades_an_adjective(*vocabulary, tokens[last].lower) && last + 1 < tokens.size() &&
      is_adjective_or_adverb(tokens[last + 1]))
    ++last;
  return DemandPhrase{Demand::Order, i, last, false};
}

}  // namespace

bool is_spanish(std::string_view locale) { return locale.substr(0, 2) == "es"; }


std::string_view demand_name(Demand demand) {
  switch (demand) {
    case Demand::Count: return "count";
    case Demand::Sum: return "sum";
    case Demand::Average: return "average";
    case Demand::Maximum: return "maximum";
    case Demand::Minimum: return "minimum";
    case Demand::Extreme: return "superlative";
    case Demand::Group: return "grouping";
    case Demand::Distinct: return "distinct";
    case Demand::Order: return "order";
    case Demand::Negation: return "negation";
    case Demand::Comparison: return "comparison";
    case Demand::Both: return "both";
    case Demand::Either: return "either";
    case Demand::Amount: return "amount";
    case Demand::Place: return "place";
  }
  return "";
}

std::vector<std::pair<std::size_t, std::size_t>> places_of_value(const std::vector<AskToken>& tokens,
                                                                 std::string_view value) {
  std::vector<std::string> words;
  for (const AskToken& w : tokens_of_text(value)) words.push_back(lexicon::folded(w.text));
  std::vector<std::pair<std::size_t, std::size_t>> out;
  if (words.empty()) return out;
  for (std::size_t i = 0; i + words.size() <= tokens.size(); ++i) {
    std::size_t k = 0;
    while (k < words.size() && lexicon::folded(tokens[i + k].text) == words[k]) ++k;
    if (k == words.size()) out.emplace_back(i, i + words.size() - 1);
  }
  return out;
}

std::optional<std::pair<std::size_t, std::size_t>> position_of_value(const std::vector<AskToken>& tokens,
                                                                     std::string_view value) {
  const auto places = places_of_value(tokens, value);
  if (places.empty()) return std::nullopt;
  return places.front();
}

std::vector<AskToken> tokens_of_text(std::string_view text) {
  std::vector<AskToken> out;
  for (std::string& word : detail::written_words(text)) {
    std::string lower = detail::lower(word);
    out.push_back({std::move(word), lower, lower, "", "", false});
  }
  mark_quoted_tokens(text, out);
  return out;
}

void mark_quoted_tokens(std::string_view text, std::vector<AskToken>& tokens) {
  std::vector<std::string_view> texts;
  for (const AskToken& t : tokens) texts.push_back(t.text);
  const std::vector<bool> quoted = detail::inside_quotation_marks(text, texts);
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (quoted[i]) tokens[i].quoted = true;
}

// "Where is the oldest keeper from?", "¿De dónde es ...?": a question
// of place (the English word opens the question, alone or joined to another
// question word; elsewhere it is relative: "the orders where the status
// is ...").
bool asks_where(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t i) {
  const std::string& word = tokens[i].lower;
  if (!reading::construct_file_value(locale, reading::Construct::Place, word)) return false;
  // A Spanish question word carries its written accent ("dónde"); without
  // it the word is the relative ("donde").
  if (is_spanish(locale)) return lexicon::folded(word) != word;
  return reading::opens_the_question(*reading::Vocabulary::of(locale), tokens, i);
}


std::vector<DemandPhrase> demand_phrases(std::string_view locale, const std::vector<AskToken>& tokens) {
  const PhraseIndex& index = phrase_index(locale);
  const auto vocabulary = reading::Vocabulary::of(locale);
  std::vector<DemandPhrase> out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].quoted) continue;
    if (asks_where(locale, tokens, i)) {
      out.push_back(DemandPhrase{Demand::Place, i, i, false});
      continue;
    }
    if (auto order = order_between_ends(locale, tokens, i)) {
      out.push_back(*order);
      i = order->last;
      continue;
    }
    std::optional<DemandPhrase> found =
        is_spanish(locale) ? spanish_more_or_less(locale, tokens, i) : english_superlative(locale, tokens, i);
    // A written-out phrase of the vocabulary, the longest at this place.
    const PhraseEntry* best = nullptr;
    const auto [from, to] = index.by_first_word.equal_range(tokens[i].lower);
    for (auto it = from; it != to; ++it) {
      const PhraseEntry& entry = index.entries[it->second];
      if (!matches_at(tokens, i, entry.words) || (best && entry.words.size() <= best->words.size())) continue;
      const std::size_t next = i + entry.words.size();
      if (entry.before_a_number && (next >= tokens.size() || !detail::is_numeric_word(tokens[next].text))) continue;
      if (entry.after_a_possessive && !after_a_possessive_word(*vocabulary, tokens, i)) continue;
      // A comparative alone ("the larger rooms") compares only before its
      // "than"; the tags and the "than" say so below.
      if (entry.demand == Demand::Comparison && entry.words.size() == 1 &&
          (tokens[i].tag == "JJR" || tokens[i].tag == "RBR"))
        continue;
      best = &entry;
    }
    // A comparison written out ("more than") wins, but not over the
    // superlative a graded word makes of the same words ("la más alta").
    if (best && (!found || best->words.size() > found->last - found->first + 1 ||
                 (best->demand == Demand::Comparison && found->demand != Demand::Extreme)))
      found = DemandPhrase{best->demand, i, i + best->words.size() - 1, false};
    // A comparative before its "than" compares ("heavier than 10").
    if (!found && !is_spanish(locale) && (tokens[i].tag == "JJR" || tokens[i].tag == "RBR") &&
        than_follows(locale, tokens, i))
      found = DemandPhrase{Demand::Comparison, i, i, false};
    if (!found && reading::is_contracted_negation(locale, tokens[i].lower))
      found = DemandPhrase{Demand::Negation, i, i, false};
    if (!found) continue;
    if (best && found->first == i && found->last == i + best->words.size() - 1 && best->undirected_order &&
        !says_how_to_order(*vocabulary, tokens, i, found->last))
      continue;
    // "sum up" summarises, it asks for no sum.
    if (found->demand == Demand::Sum && reading::construct_phrase_at(reading::Construct::Summarising, tokens, i))
      continue;
    // "the most" of "the most orders" keeps its counted noun outside.
    if (found->demand == Demand::Extreme && found->first == found->last && !found->counts_following_noun &&
        reading::degree_of(*vocabulary, tokens[i].lower) && i + 1 < tokens.size() && is_noun(tokens[i + 1]))
      found->counts_following_noun = true;
    // "not higher than 4": the negation is the comparison's ("at most 4").
    if (found->demand == Demand::Comparison && !out.empty() && out.back().demand == Demand::Negation &&
        out.back().first == out.back().last && out.back().last + 1 == found->first) {
      found->first = out.back().first;
      out.pop_back();
    }
    out.push_back(*found);
    i = found->last;
  }
  return out;
}

namespace {

// Whether the row is one of a word that asks for nothing: a frame word, save
// a participle that introduces a name, or a record noun.
bool asks_for_nothing(const reading::VocabularyRow& row) {
  return (row.construct == reading::Construct::Frame && row.value != reading::kIntroducesAName) ||
         row.construct == reading::Construct::Record;
}

// The one-word phrases of the words that ask for nothing of a language's
// construct file (no synonyms row adds any), as written and without accents;
// asked about nearly every word, they are read once per process.
struct FrameWords {
  std::set<std::string, std::less<>> written, folded;
};

FrameWords frame_words_of(std::string_view locale) {
  FrameWords out;
  for (const reading::VocabularyRow& row : reading::construct_file_rows(locale))
    if (asks_for_nothing(row) && row.words.size() == 1) {
      out.written.insert(row.words.front());
      out.folded.insert(lexicon::folded(row.words.front()));
    }
  return out;
}

const FrameWords& frame_words(std::string_view locale) {
  if (is_spanish(locale)) {
    static const FrameWords spanish = frame_words_of("es");
    return spanish;
  }
  static const FrameWords english = frame_words_of("en");
  return english;
}

}  // namespace

bool is_frame_word(std::string_view locale, std::string_view lowered_word) {
  const FrameWords& words = frame_words(locale);
  if (words.written.count(lowered_word) > 0) return true;
  if (!is_spanish(locale)) return false;
  // A clitic split off leaves the verb with its written accent
  // ("Enséñame" -> "Enséña"): compared without accents.
  return words.folded.count(lexicon::folded(lowered_word)) > 0;
}

bool completes_a_verb_idiom(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t i) {
  if (i == 0 || i >= tokens.size()) return false;
  const AskToken& noun = tokens[i];
  const AskToken& verb = tokens[i - 1];
  if (noun.quoted || noun.pos != "NOUN" || verb.pos != "VERB") return false;
  if (i + 1 < tokens.size() && tokens[i + 1].pos == "NUM") return false;
  const std::vector<std::string> said = {verb.lemma, noun.lower};
  for (const reading::VocabularyRow* row : reading::Vocabulary::of(locale)->phrases_at(said, 0))
    if (row->construct == reading::Construct::VerbIdiom && row->words.size() == said.size()) return true;
  return false;
}

bool is_place_noun(std::string_view lowered_word) {
  static const std::set<std::string, std::less<>> nouns = [] {
    std::set<std::string, std::less<>> out;
    for (std::string& line :
         data_substrate::nlp_config_csv_lines("config/vocabulary/place_nouns.csv", "vocabulary/place_nouns.csv"))
      if (!line.empty()) out.insert(std::move(line));
    return out;
  }();
  return nouns.count(lowered_word) > 0;
}

std::optional<std::string> unit_of_measure_written(std::string_view lowered_word) {
  static const std::map<std::string, std::string, std::less<>> units = [] {
    std::map<std::string, std::string, std::less<>> out;
    for (const std::string& line :
         data_substrate::nlp_config_csv_lines("config/vocabulary/measure_units.csv", "vocabulary/measure_units.csv")) {
      const std::size_t comma = line.find(',');
      if (comma == std::string::npos || comma == 0 || comma + 1 == line.size()) continue;
      out.emplace(line.substr(0, comma), line.substr(comma + 1));
    }
    return out;
  }();
  const auto it = units.find(lowered_word);
  if (it == units.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> unit_a_column_is_in(std::string_view column_name) {
  const std::vector<std::string> words = schema_loader::name_words(column_name);
  if (words.size() < 2) return std::nullopt;
  // "floor_m2", "AreaKm2": the name's words end in the unit and its power.
  if (words.size() >= 3 && words.back() == "2")
    if (const std::optional<std::string> unit = unit_of_measure_written(detail::lower(words[words.size() - 2])))
      return *unit + "2";
  return unit_of_measure_written(words.back());
}

bool is_unchanged_participle(std::string_view lowered_word) {
  static const std::set<std::string, std::less<>> participles = [] {
    std::set<std::string, std::less<>> out;
    for (std::string& line : data_substrate::nlp_config_csv_lines("config/vocabulary/unchanged_participles_en.csv",
                                                                  "vocabulary/unchanged_participles_en.csv"))
      if (!line.empty()) out.insert(std::move(line));
    return out;
  }();
  return participles.count(lowered_word) > 0;
}

namespace {

// A Spanish form of a verb of deleting: its stem, a verb ending (infinitive,
// imperative or present) and an attached pronoun ("bórralos", "elimínelas").
// The lemmatizer cannot be trusted with them at the start of an ask
// ("Borra" -> "borrir").
struct DeletingForms {
  std::vector<std::string> stems, endings;
  std::vector<std::string> pronouns{""};  // a form may take none
};

DeletingForms deleting_forms_of(std::string_view locale) {
  DeletingForms out;
  for (const reading::VocabularyRow* row : reading::construct_file_rows_of(locale, reading::Construct::DeletingForm)) {
    const std::string part = lexicon::folded(row->words.front());
    if (row->value == reading::kDeletingStem) out.stems.push_back(part);
    else if (row->value == reading::kDeletingEnding) out.endings.push_back(part);
    else out.pronouns.push_back(part);
  }
  return out;
}

bool spanish_form_of_deleting(std::string_view lowered) {
  static const DeletingForms forms = deleting_forms_of("es");
  const std::string word = lexicon::folded(lowered);
  for (const std::string& stem : forms.stems) {
    if (!word.starts_with(stem)) continue;
    const std::string_view rest = std::string_view(word).substr(stem.size());
    for (const std::string& ending : forms.endings)
      for (const std::string& pronoun : forms.pronouns)
        if (rest == ending + pronoun) return true;
  }
  return false;
}

}  // namespace

bool asks_to_delete(std::string_view locale, const AskToken& token) {
  if (token.quoted) return false;
  if (is_spanish(locale)) return spanish_form_of_deleting(token.lower);
  if (!token.pos.empty() && token.pos != "VERB") return false;
  return reading::construct_file_value(locale, reading::Construct::Delete, token.lemma) && token.tag != "VBN" &&
         token.tag != "VBD";
}

bool measures_a_speed(const std::function<std::vector<std::string>(const std::string&)>& measured_nouns,
                      const std::string& lowered_word) {
  if (!measured_nouns) return false;
  const std::vector<std::string> nouns = measured_nouns(lowered_word);
  return std::any_of(nouns.begin(), nouns.end(), [](const std::string& noun) {
    return reading::either_language_value(reading::Construct::SpeedNoun, noun) != nullptr;
  });
}

}  // namespace zembrota::sro_query_builder::accounting
