// Superlatives and comparing adjectives on any schema: "the 5 longest
// calls" orders the calls by the attribute that "long" measures, longest
// first, and keeps 5; "las 5 llamadas más largas" the same in Spanish; "the
// highest order total" and "the smallest unit cost of a spare part" ask for the
// maximum and the minimum of the attribute they name.
//
// An adjective finds its attribute among the entity type's numeric and date
// attributes through the packaged table config/adjectives/adjective_attributes_en.csv
// (what common adjectives measure, and which end) and WordNet's links
// between adjectives and the nouns they measure ("long" -> "length");
// Spanish adjectives through their English names.
#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/composition/row_limit.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/composition/stored_numbers.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/adjective_measures.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/condition_records.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/reading/word_classes.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

using lexicon::Lexicon;

struct AdjectiveRow {
  bool high = true;
  std::vector<std::string> words;
  // The words again, parted by the kind of measure they name when the
  // adjective measures more than one ("long": a length, or a time); one part
  // otherwise.
  std::vector<std::vector<std::string>> kinds;
};
using AdjectiveTable = std::map<std::string, AdjectiveRow>;

// A table of adjectives and the end and words of what each measures
// ("oldest,high,age"), one row a line of the packaged file.
AdjectiveTable read_adjective_rows(const std::string& file) {
  AdjectiveTable out;
  for (const std::string& line : data_substrate::nlp_config_csv_lines("config/adjectives/" + file, "adjectives/" + file)) {
    const auto first = line.find(','), second = line.find(',', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    AdjectiveRow row{reading::end_named(line.substr(first + 1, second - first - 1)) != reading::End::Low, {}, {{}}};
    // A lone "|" among the words parts the kinds of measure.
    for (std::string& word : split_words(line.substr(second + 1))) {
      if (word == "|") {
        row.kinds.emplace_back();
        continue;
      }
      row.words.push_back(word);
      row.kinds.back().push_back(std::move(word));
    }
    out.emplace(ascii_lower(line.substr(0, first)), std::move(row));
  }
  return out;
}

const AdjectiveTable& adjective_table() {
  static const AdjectiveTable table = read_adjective_rows("adjective_attributes_en.csv");
  return table;
}

// The limit words that are a superlative by themselves ("last", "first"),
// with the end and the words of what they measure.
const AdjectiveTable& limit_word_table(std::string_view locale = "en") {
  static const AdjectiveTable english = read_adjective_rows("limit_word_measures_en.csv");
  static const AdjectiveTable spanish = read_adjective_rows("limit_word_measures_es.csv");
  return locale.starts_with("es") ? spanish : english;
}

// The words of the attributes each verb names as a measure ("pay" -> salary,
// wage...; "ganar" -> sueldo, salary...), read from the packaged table of the
// language.
using VerbMeasureTable = std::map<std::string, std::vector<std::string>>;

VerbMeasureTable read_verb_measure_table(const std::string& file) {
  VerbMeasureTable out;
  for (const std::string& line : data_substrate::nlp_config_csv_lines("config/adjectives/" + file, "adjectives/" + file)) {
    const auto comma = line.find(',');
    if (comma == std::string::npos) continue;
    out.emplace(ascii_lower(line.substr(0, comma)), split_words(line.substr(comma + 1)));
  }
  return out;
}

const VerbMeasureTable& verb_measure_table(const std::string& locale) {
  static const VerbMeasureTable english = read_verb_measure_table("verb_measures_en.csv");
  static const VerbMeasureTable spanish = read_verb_measure_table("verb_measures_es.csv");
  return locale.starts_with("es") ? spanish : english;
}

// The attribute words a participle's verb names as a measure ("paid" -> pay
// -> salary, wage...; "contratado" -> contratar); none when the word is no
// form of a listed verb.
std::vector<std::string> words_measured_by_participle(const std::string& word, const std::string& locale = "en") {
  const std::string w = ascii_lower(word);
  const VerbMeasureTable& table = verb_measure_table(locale);
  const Lexicon& lex = Lexicon::instance();
  for (const std::string& base : locale.starts_with("es") ? lex.spanish_lemmas(w) : lex.verb_bases(w))
    if (const auto row = table.find(base); row != table.end()) return row->second;
  return {};
}

// The attribute words a verb names as a measure, by its lemma ("earns" ->
// earn, "gana" -> ganar) or its participle ("paid" -> pay).
std::vector<std::string> words_measured_by_verb(const std::string& word, const std::string& lemma,
                                                const std::string& locale = "en") {
  const VerbMeasureTable& table = verb_measure_table(locale);
  if (const auto row = table.find(ascii_lower(lemma)); row != table.end()) return row->second;
  return words_measured_by_participle(word, locale);
}

std::vector<std::string> words_measured_by_verb(const langpipe::Token& verb, const std::string& locale) {
  return words_measured_by_verb(std::string(verb.text()), std::string(verb.lemma_()), locale);
}

// An adjective read from the ask: its English base and the end it names.
struct Superlative {
  std::vector<std::string> adjectives;  // English bases ("long"; "tall", "high" of Spanish "alta")
  bool high = true;                     // larger values first (of the first adjective)
  std::size_t word = 0;   // position of its (last) word in the group
  std::size_t first_word = 0;
  // Said of a participle ("highest paid", "most recently hired"): the words
  // of what its verb measures, which name the attribute before the
  // adjective's; the participle is the superlative's last word.
  std::vector<std::string> verb_measured;
  // A limit word that is a superlative by itself ("the last order"), and
  // the words of what it measures.
  bool limit_word_alone = false;
  std::vector<std::string> limit_measured;
  // A word that names an end by itself ("mayor"), before the measure its
  // group names.
  bool end_word_alone = false;
};

// The adjective of an English adverb ("recent" of "recently"), its ending
// stripped; none for a word of four letters or fewer, or of no such ending.
std::optional<std::string> adjective_of_adverb(const std::string& w) {
  if (w.size() <= 4) return std::nullopt;
  const std::string* ending = reading::form_ending_of("en", w, reading::kAdverbEnding);
  if (!ending) return std::nullopt;
  return w.substr(0, w.size() - ending->size());
}

// The English word of the adjective table a rule reads (a measure_word:
// "age", "date", "old"), by what it marks.
const std::string& measure_word(std::string_view marks) {
  return reading::first_word_valued("en", reading::Construct::MeasureWord, marks);
}

// Whether an end a row names is the high or the low one: true for high; none
// for an end of age or time.
std::optional<bool> high_or_low(const std::optional<std::string>& value) {
  const std::optional<reading::End> end = value ? reading::end_named(*value) : std::nullopt;
  if (end != reading::End::High && end != reading::End::Low) return std::nullopt;
  return end == reading::End::High;
}

// The English adjectives a word may stand for: itself, its base as a
// comparison ("longest"), and (Spanish) the English names of its lemmas.
std::vector<std::string> english_adjectives(const std::string& word, const std::string& locale, bool& inflected) {
  const Lexicon& lex = Lexicon::instance();
  std::vector<std::string> out;
  inflected = false;
  const std::string w = ascii_lower(word);
  if (locale == "es") {
    for (const auto& lemma : lex.spanish_lemmas(w))
      for (const auto& t : lex.english_of_spanish(lemma))
        if (t.pos == "adj" && std::find(out.begin(), out.end(), t.lemma) == out.end()) out.push_back(t.lemma);
    return out;
  }
  const std::string base = lex.adjective_base(w);
  if (base != w) {
    inflected = true;
    out.push_back(base);
  } else if (lex.is_adjective(w) || adjective_table().count(w)) {
    out.push_back(w);
  } else if (const std::optional<std::string> adjective = adjective_of_adverb(w);
             adjective && adjective_table().count(*adjective)) {
    // The adverb of a measuring adjective ("most recently hired") measures as it does.
    out.push_back(*adjective);
  }
  return out;
}

bool known_measure(const std::string& adjective) {
  return adjective_table().count(adjective) > 0 || !Lexicon::instance().adjective_attributes(adjective).empty();
}

// A word of quantity that grades the adjective after it ("most", "menos").
bool is_more_or_less(std::string_view locale, const std::string& word) {
  return reading::grades_an_adjective(locale, ascii_lower(word));
}

// One of them that takes the adjective to its low end ("least", "menos").
bool is_less(std::string_view locale, const std::string& word) {
  const auto degree = reading::degree_of(locale, ascii_lower(word));
  return degree && !degree->counts_only && degree->end == reading::End::Low;
}

// The end a word of quantity takes a count to, high or low ("most", "fewest",
// "menos"); none for any other word.
std::optional<bool> counts_to_the_high_end(std::string_view locale, const std::string& word) {
  const auto degree = reading::degree_of(locale, ascii_lower(word));
  if (!degree) return std::nullopt;
  return degree->end == reading::End::High;
}

// "the last order", "the first 3 orders": a limit word the packaged table
// gives a measure, with nothing but a number beside it in its group.
bool is_limit_word_of_a_measure(const ConversionRun& run, const std::vector<std::string>& words, std::size_t i) {
  const std::string w = ascii_lower(words[i]);
  if (!limit_word_table().count(w) || !exact_keyword(run, w, "limit_operand")) return false;
  for (std::size_t k = 0; k < words.size(); ++k)
    if (k != i && !detail::is_numeric_word(words[k])) return false;
  return true;
}

// The word stands inside a phrase of order in the sentence's text ("sorted
// from oldest to newest"): the direction of an order, no extreme.
bool inside_an_order_phrase(const ConversionRun& run, const std::string& word) {
  if (!run.SVO_sub_sentence) return false;
  const std::vector<std::string> ordering = words_in_order_phrases(run.locale, run.SVO_sub_sentence->nl_sub_sentence_text);
  return std::find(ordering.begin(), ordering.end(), detail::lower(word)) != ordering.end();
}

// A word that names an end of a measure by itself ("mayor", "menor"):
// whether it points at the high end. None for any other word.
std::optional<bool> end_word_of_its_own(std::string_view locale, const std::string& word) {
  const std::string w = ascii_lower(word);
  return high_or_low(reading::Vocabulary::of(std::string(locale))->value_of(reading::Construct::MeasureEnd, w));
}

// The sentence writes the word (it is no word a comparison was rewritten
// to), opens no phrase of comparison with it ("mayor o igual a"), and writes
// no word of comparison ("que") within three words after it (the reader may
// have split the sub-sentence there): "mayor capacidad que ..." compares, it
// ranks nothing.
bool ranks_as_written(const ConversionRun& run, const std::string& word) {
  const auto vocabulary = reading::Vocabulary::of(run.locale);
  const std::vector<std::string> text = detail::letter_digit_words(run.SVO_sub_sentence->nl_sentence_text);
  const std::string wanted = ascii_lower(word);
  std::vector<std::string> lowered;
  for (const std::string& w : text) lowered.push_back(ascii_lower(w));
  bool written = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (lowered[at] != wanted) continue;
    written = true;
    // "mayor o igual a 20", "mayor de 30": a phrase of comparison opens here.
    if (const reading::VocabularyRow* row =
            vocabulary->longest_at(lowered, at, {reading::Construct::Comparison, reading::Construct::ComparisonAfter});
        row && row->words.size() > 1)
      return false;
    for (std::size_t next = at + 1; next < text.size() && next <= at + 3; ++next)
      if (vocabulary->is(reading::Construct::Than, ascii_lower(text[next]))) return false;
  }
  return written;
}

// The superlative of a modifier group: "longest", "most expensive", "least
// expensive", "más largas", "menos caras"; the limit words of the vocabulary
// ("highest", "lowest") count as "high" and "low".
// `limit_word_alone`: also a limit word that is a superlative by itself
// ("last" of "the last order"), read only where the records' own groups are.
std::optional<Superlative> superlative_of(const ConversionRun& run, const std::vector<std::string>& words,
                                          bool limit_word_alone = false) {
  auto measuring = [](const std::vector<std::string>& adjectives) {
    std::vector<std::string> out;
    for (const auto& a : adjectives)
      if (known_measure(a)) out.push_back(a);
    return out;
  };
  auto high_end = [](const std::string& adjective) {
    const auto row = adjective_table().find(adjective);
    return row == adjective_table().end() || row->second.high;
  };
  // "the highest paid": a participle right after the superlative names
  // what it measures.
  auto said_of_participle = [&](Superlative found) {
    if (run.locale != "es" && found.word + 1 < words.size())
      if (auto measured = words_measured_by_participle(words[found.word + 1]); !measured.empty()) {
        found.verb_measured = std::move(measured);
        ++found.word;
      }
    return found;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string w = ascii_lower(words[i]);
    const bool less = is_less(run.locale, w);
    const bool more = is_more_or_less(run.locale, w) && !less;
    if ((more || less) && i + 1 < words.size()) {
      if (inside_an_order_phrase(run, words[i + 1])) continue;
      bool inflected = false;
      const auto adjectives = measuring(english_adjectives(words[i + 1], run.locale, inflected));
      if (!adjectives.empty())
        return said_of_participle(
            Superlative{adjectives, less ? !high_end(adjectives.front()) : high_end(adjectives.front()), i + 1, i});
      continue;
    }
    if (run.locale == "es") {
      // "el mayor salario", "con menor precio": a word that is an end by
      // itself, before the measure the group names.
      if (const std::optional<bool> high = end_word_of_its_own(run.locale, w);
          high && i + 1 < words.size() && !detail::is_numeric_word(words[i + 1]) && ranks_as_written(run, w)) {
        Superlative found{{measure_word(reading::end_name(*high ? reading::End::High : reading::End::Low))}, *high, i, i};
        found.end_word_alone = true;
        return found;
      }
      continue;
    }
    if (limit_word_alone && is_limit_word_of_a_measure(run, words, i)) {
      const AdjectiveRow& row = limit_word_table().at(w);
      Superlative found{{}, row.high, i, i};
      found.limit_word_alone = true;
      found.limit_measured = row.words;
      return found;
    }
    bool inflected = false;
    const auto adjectives = measuring(english_adjectives(w, run.locale, inflected));
    if (!inflected || !reading::form_ending_of("en", w, reading::kSuperlativeEnding) || adjectives.empty() ||
        inside_an_order_phrase(run, w))
      continue;
    return said_of_participle(Superlative{adjectives, high_end(adjectives.front()), i, i});
  }
  return std::nullopt;
}

bool is_date_type(const std::string& type) {
  const std::string t = ascii_lower(type);
  return t.find("date") != std::string::npos || t.find("time") != std::string::npos;
}

// True when the attribute holds numbers or dates: only those have a top.
bool is_measure_attribute(const ConversionRun& run, const schema_attribute_class& attribute) {
  if (!run.state.schema_entity_attributes) return false;
  const Frame& attributes = *run.state.schema_entity_attributes;
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) == attribute.schema_attribute_subject_name &&
        detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")) == attribute.schema_attribute_name)
      return is_measure_type(detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME"))) ||
             stores_numbers_as_text(run.state, attribute.schema_attribute_subject_name, attribute.schema_attribute_name);
  return false;
}

// True when the attribute is a key of its table or refers to another's:
// numbers that name records, not measures of them.
bool flagged_attribute(const ConversionRun& run, const schema_attribute_class& attribute,
                       std::initializer_list<const char*> flags) {
  if (!run.state.schema_entity_attributes) return false;
  const Frame& attributes = *run.state.schema_entity_attributes;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) != attribute.schema_attribute_subject_name ||
        detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")) != attribute.schema_attribute_name)
      continue;
    for (const char* column : flags)
      if (attributes.has_column(column)) {
        const Value& flag = attributes.at(i, column);
        if (flag.is_bool() && flag.as_bool()) return true;
      }
  }
  return false;
}

}  // namespace

bool is_key_attribute(const ConversionRun& run, const schema_attribute_class& attribute) {
  return flagged_attribute(run, attribute, {"ENTITY_ATTR_IS_PK", "ENTITY_ATTR_IS_FK"});
}

namespace {

// The primary key of its table: one value a record.
bool is_primary_key_attribute(const ConversionRun& run, const schema_attribute_class& attribute) {
  return flagged_attribute(run, attribute, {"ENTITY_ATTR_IS_PK"});
}

// The words an adjective measures: the packaged row's and WordNet's nouns.
std::vector<std::string> measured_words(const std::string& adjective) {
  std::vector<std::string> out;
  if (auto row = adjective_table().find(adjective); row != adjective_table().end()) out = row->second.words;
  for (const auto& noun : Lexicon::instance().adjective_attributes(adjective))
    for (const auto& word : split_words(noun)) out.push_back(word);
  return out;
}

bool measures_age(const std::string& adjective);
bool measures_speed(const std::string& adjective);
bool keeps_lengths_of_time(const ConversionRun& run, const schema_attribute_class& attribute);

// True when a column of moments, by the words of its name, dates the record
// itself ("founded_year", "born_on", "order_date" of an order): its age.
// A moment of something else the record holds ("contract_end_year" of a
// member, "ship_date" of an order) tells nothing of how old the record is.
bool dates_the_record(const std::vector<std::string>& name_words, const std::vector<std::string>& own_words) {
  // A word of how a record began, or one that dates it ("date", "since"),
  // in either language: a schema is not named in the ask's.
  const auto dates = [](const std::string& w) {
    for (const std::string_view language : {"en", "es"})
      if (const std::string* value = reading::construct_file_value(language, reading::Construct::Beginning, w);
          value && *value != reading::kSaysABeginningOnly)
        return true;
    return false;
  };
  for (const std::string& word : name_words) {
    const std::string w = ascii_lower(word);
    if (dates(w)) continue;
    if (std::find(own_words.begin(), own_words.end(), w) != own_words.end()) continue;
    return false;
  }
  return true;
}

// The words of a column's name, then the English nouns of those that are
// Spanish words and no English noun ("precio": price), which the measured
// words of an adjective are ("caro": expensive, of a price).
std::vector<std::string> with_english_names(std::vector<std::string> words) {
  const Lexicon& lex = Lexicon::instance();
  const std::size_t own = words.size();
  for (std::size_t k = 0; k < own; ++k) {
    const std::string word = ascii_lower(words[k]);
    if (lex.is_noun(word)) continue;
    for (const std::string& lemma : lex.spanish_lemmas(word))
      for (const lexicon::Translation& t : lex.english_of_spanish(lemma))
        if (t.pos == "n")
          for (const std::string& part : split_words(t.lemma))
            if (std::find(words.begin(), words.end(), part) == words.end()) words.push_back(part);
  }
  return words;
}

// Of several columns that keep one measure ("min_depth_m", "max_depth_m";
// "start_date", "end_date"), the one that is the measure alone, in a unit or
// none ("depth_m" beside "max_depth_m"), or the records' own ("invoice_date"
// of an invoice beside its due_date); none when each adds a qualifier of its
// own: the adjective names no end of the measure and no moment of the
// record, so it picks none of them.
template <typename Candidate, typename NamesIt>
std::optional<std::string> the_measure_alone(const std::vector<const Candidate*>& holding, const NamesIt& names_it,
                                             const std::vector<std::string>& own_words) {
  const auto plain = [&](const std::string& part) {
    return names_it(part) || std::find(own_words.begin(), own_words.end(), ascii_lower(part)) != own_words.end();
  };
  std::optional<std::string> alone;
  for (const Candidate* candidate : holding) {
    const std::vector<std::string>& words = candidate->words;
    std::size_t own = words.size();
    if (own > 1 && accounting::unit_a_column_is_in(candidate->name)) --own;  // "_m" of "depth_m"
    if (!std::all_of(words.begin(), words.begin() + static_cast<long>(own), plain)) continue;
    if (alone) return std::nullopt;
    alone = candidate->name;
  }
  return alone;
}

// The numeric or date attribute of the entity type that the adjective
// measures: the first whose name, read, holds a measured word (the words in
// their order, for each the attributes in theirs). An adjective of age
// ("old", "young") measures an age column when the entity type has one, and
// a moment only when it dates the record itself.
std::optional<std::string> attribute_of_measured_words(const ConversionRun& run, const std::string& entity_type,
                                                       const std::vector<std::string>& measured, bool of_age) {
  if (measured.empty()) return std::nullopt;
  const Frame& attributes = *run.state.schema_entity_attributes;
  // The entity type's measuring attributes with the words of their names,
  // read once for all the measured words.
  struct Candidate {
    std::string name;
    std::vector<std::string> words;
    bool dated = false;  // holds dates or moments
  };
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) != entity_type) continue;
    if (!is_measure_type(detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME")))) continue;
    const Value& key = attributes.has_column("ENTITY_ATTR_IS_PK") ? attributes.at(i, "ENTITY_ATTR_IS_PK") : Value();
    const Value& foreign = attributes.has_column("ENTITY_ATTR_IS_FK") ? attributes.at(i, "ENTITY_ATTR_IS_FK") : Value();
    if ((key.is_bool() && key.as_bool()) || (foreign.is_bool() && foreign.as_bool())) continue;
    std::string name = detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME"));
    std::vector<std::string> words = with_english_names(schema_loader::read_name(name).singular_words);
    candidates.push_back({std::move(name), std::move(words), is_date_type(detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME")))});
  }
  if (of_age) {
    for (const Candidate& candidate : candidates)
      for (const std::string& part : candidate.words)
        if (const std::string* age = reading::either_language_value(reading::Construct::AgeMark, ascii_lower(part));
            age && age->empty())
          return candidate.name;
    // Else the moment of birth: how old a record is that was born is told by
    // its birth, not by the day it joined or was hired ("the oldest keeper"
    // of keepers with a birth_year beside a joined_date).
    for (const Candidate& candidate : candidates)
      for (const std::string& part : candidate.words)
        if (reading::is_word_in_either_language(reading::Construct::BirthMark, ascii_lower(part))) return candidate.name;
    std::vector<std::string> own_words;
    for (const std::string& word : schema_loader::read_name(entity_type).singular_words)
      own_words.push_back(ascii_lower(word));
    std::erase_if(candidates, [&](const Candidate& candidate) {
      const bool moment = candidate.dated || schema_loader::names_a_beginning(candidate.name) ||
                          std::any_of(candidate.words.begin(), candidate.words.end(), [](const std::string& w) {
                            const std::string* year =
                                reading::either_language_value(reading::Construct::YearMark, ascii_lower(w));
                            return year && *year != reading::kUnaccented;
                          });
      return moment && !dates_the_record(candidate.words, own_words);
    });
  }
  const auto& lex = Lexicon::instance();
  for (const std::string& word : measured) {
    const std::string base = lex.noun_bases(word).front();
    const auto names_it = [&](const std::string& part) { return part == word || base == part; };
    std::vector<const Candidate*> holding;
    for (const Candidate& candidate : candidates)
      if (std::any_of(candidate.words.begin(), candidate.words.end(), names_it)) holding.push_back(&candidate);
    if (holding.empty()) continue;
    if (holding.size() == 1) return holding.front()->name;
    std::vector<std::string> own_words;
    for (const std::string& w : schema_loader::read_name(entity_type).singular_words) own_words.push_back(ascii_lower(w));
    return the_measure_alone(holding, names_it, own_words);
  }
  // An adjective of time ("recent", "late") measures a date however the
  // schema names it ("opened_at"): the entity type's first attribute of dates.
  if (std::find(measured.begin(), measured.end(), measure_word(reading::kMeasuresTime)) != measured.end()) {
    for (const Candidate& candidate : candidates)
      if (candidate.dated) return candidate.name;
    // Else the one number column that keeps the year the record began ("the
    // oldest station" of stations with a "launched" year); of two such
    // columns the adjective picks neither.
    std::optional<std::string> begun;
    for (const Candidate& candidate : candidates)
      if (schema_loader::names_a_beginning(candidate.name)) {
        if (begun) return std::nullopt;
        begun = candidate.name;
      }
    return begun;
  }
  return std::nullopt;
}

bool column_holds_moments(const std::string& type, const std::string& name);

// True when the entity type's attribute of this name holds moments.
bool attribute_holds_moments(const ConversionRun& run, const std::string& entity_type, const std::string& name) {
  const Frame& attributes = *run.state.schema_entity_attributes;
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) == entity_type &&
        detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")) == name)
      return column_holds_moments(detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME")), name);
  return false;
}

// An adjective that measures two kinds of thing ("long": a distance, or a
// time) picks none of two columns of the records that keep one kind each
// ("the longest trip" of trips with a distance_km and a duration_hours): it
// names neither, so no column is ordered in their stead.
std::optional<std::string> measured_attribute(const ConversionRun& run, const std::string& entity_type,
                                              const std::string& adjective) {
  const bool of_age = measures_age(adjective);
  if (auto row = adjective_table().find(adjective); row != adjective_table().end() && row->second.kinds.size() > 1) {
    std::optional<std::string> one_kind;
    for (const std::vector<std::string>& kind : row->second.kinds) {
      const auto attribute = attribute_of_measured_words(run, entity_type, kind, of_age);
      // A moment ("start_time") is no length of time.
      if (!attribute || attribute_holds_moments(run, entity_type, *attribute)) continue;
      if (one_kind && *one_kind != *attribute) return std::nullopt;
      one_kind = attribute;
    }
  }
  return attribute_of_measured_words(run, entity_type, measured_words(adjective), of_age);
}

// The attribute a superlative measures on the entity type: what the verb of
// its participle names ("highest paid": the pay), else what its adjectives
// measure. Said of a participle, no other attribute stands for it.
std::optional<std::string> superlative_attribute(const ConversionRun& run, const std::string& entity_type,
                                                 const Superlative& found) {
  if (!found.verb_measured.empty()) return attribute_of_measured_words(run, entity_type, found.verb_measured, false);
  if (found.limit_word_alone) return attribute_of_measured_words(run, entity_type, found.limit_measured, false);
  for (const auto& adjective : found.adjectives)
    if (auto attribute = measured_attribute(run, entity_type, adjective)) return attribute;
  return std::nullopt;
}

// "the longest trip distance" of trips that keep a duration and a distance:
// the adjective measures both, and the ask names the distance after it, a
// column shown with no condition of its own: that column is the one ranked.
// None when the ask names no such column, or names two; "the distance of
// the longest trip" says nothing of which measure makes the trip longest.
std::optional<std::string> measure_the_ask_names(const ConversionRun& run, const std::string& entity_type,
                                                 const Superlative& found, const std::string& superlative_word) {
  if (!found.verb_measured.empty() || found.limit_word_alone) return std::nullopt;
  const std::vector<std::string> text = detail::letter_digit_words(ascii_lower(run.SVO_sub_sentence->nl_sub_sentence_text));
  const auto at = std::find(text.begin(), text.end(), ascii_lower(superlative_word));
  if (at == text.end()) return std::nullopt;
  std::optional<std::string> named;
  for (const Element& e : *run.sentence_schema_attributes) {
    const schema_attribute_class* attribute = e.attribute();
    if (!attribute || attribute->schema_attribute_subject_name != entity_type) continue;
    const std::vector<std::string> term = detail::letter_digit_words(ascii_lower(attribute->svo_name));
    if (term.empty() || std::search(at + 1, text.end(), term.begin(), term.end()) == text.end()) continue;
    if (attribute->schema_attribute_modifiers &&
        std::any_of(attribute->schema_attribute_modifiers->begin(), attribute->schema_attribute_modifiers->end(),
                    [](const ModifierItem& item) { return !item.is_group() || !modifier_words(item.group()).empty(); }))
      continue;
    bool measured = false;
    for (const std::string& adjective : found.adjectives) {
      if (measures_age(adjective)) continue;
      for (const std::string& word : measured_words(adjective))
        measured = measured || attribute_of_measured_words(run, entity_type, {word}, false) ==
                                   std::optional<std::string>(attribute->schema_attribute_name);
    }
    if (!measured || named == attribute->schema_attribute_name) continue;
    if (named) return std::nullopt;
    named = attribute->schema_attribute_name;
  }
  return named;
}

// The name of the entity type's key when it is a whole number: records
// numbered as they are added, the order of their keys is the order they came in.
std::optional<std::string> numbered_key(const ConversionRun& run, const std::string& entity_type) {
  if (!run.state.schema_entity_types) return std::nullopt;
  const std::string table = entity_type_table_name(*run.state.schema_entity_types, entity_type);
  const auto column = entity_type_key_column(run.state, table, entity_type);
  if (!column) return std::nullopt;
  const Frame& attributes = *run.state.schema_entity_attributes;
  const char* db_name = attributes.has_column("ENTITY_ATTR_DB_NAME") ? "ENTITY_ATTR_DB_NAME" : "ENTITY_ATTR_NAME";
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) != entity_type ||
        detail::cell_text(attributes.at(i, db_name)) != *column)
      continue;
    const std::string type = ascii_lower(detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME")));
    if (type.find("int") == std::string::npos && type.find("serial") == std::string::npos) return std::nullopt;
    return detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME"));
  }
  return std::nullopt;
}

// True when the adjective measures time ("recent", "new", "old").
bool measures_time(const std::string& adjective) {
  const std::vector<std::string> measured = measured_words(adjective);
  return std::find(measured.begin(), measured.end(), measure_word(reading::kMeasuresTime)) != measured.end();
}

// True when the adjective's row of the adjective table says it measures the
// noun ("age" of "old", "speed" of "fast").
bool adjective_measures(const std::string& adjective, std::string_view noun) {
  const auto row = adjective_table().find(adjective);
  return row != adjective_table().end() &&
         std::find(row->second.words.begin(), row->second.words.end(), noun) != row->second.words.end();
}

// True when the adjective measures an age ("old", "young"): the end it names
// is that of an amount of time, the other end on a date (the oldest record
// has the earliest date).
bool measures_age(const std::string& adjective) { return adjective_measures(adjective, measure_word(reading::kMeasuresAge)); }

// True when the adjective measures a speed ("fast", "slow"): the end it
// names is that of a speed, the other end on a length of time (the fastest
// lap took the least time).
bool measures_speed(const std::string& adjective) {
  return adjective_measures(adjective, measure_word(reading::kMeasuresSpeed));
}

// True when the attribute keeps lengths of time: numbers, no moments, named
// by a word of a duration ("lap_time", "duration_seconds").
bool keeps_lengths_of_time(const ConversionRun& run, const schema_attribute_class& attribute) {
  if (!run.state.schema_entity_attributes) return false;
  const std::string type = attribute_type(run, attribute);
  const std::string& name = attribute.schema_attribute_name;
  return is_measure_type(type) && !column_holds_moments(type, name) &&
         reading::names_a_length_of_time(schema_loader::read_name(name).singular_words);
}

// True when a column of this type and name holds moments: dates, or years
// written as numbers ("founded_year", "año", "launched").
bool column_holds_moments(const std::string& type, const std::string& name) {
  if (is_date_type(type)) return true;
  if (!is_measure_type(type)) return false;
  const std::vector<std::string> words = schema_loader::read_name(name).singular_words;
  for (const std::string& word : words) {
    if (reading::is_word_in_either_language(reading::Construct::YearMark, ascii_lower(word))) return true;
  }
  return schema_loader::names_a_beginning(name);
}

bool holds_moments(const ConversionRun& run, const schema_attribute_class& attribute) {
  return run.state.schema_entity_attributes &&
         column_holds_moments(attribute_type(run, attribute), attribute.schema_attribute_name);
}

// True when a number column is named by what happened to its records
// ("restored", "first_baked", "last_serviced"): it may keep the year of it,
// so the records may be dated by it.
bool may_keep_years(const std::string& type, const std::string& name) {
  if (!is_measure_type(type)) return false;
  const Lexicon& lex = Lexicon::instance();
  const std::vector<std::string> words = schema_loader::read_name(name).singular_words;
  return !words.empty() && std::all_of(words.begin(), words.end(), [&](const std::string& word) {
    const std::string w = ascii_lower(word);
    if (reading::is_word_in_either_language(reading::Construct::Ordinal, w)) return true;
    if (w.size() < 5 || !reading::form_ending_of("en", w, reading::kParticipleEnding)) return false;
    const std::vector<std::string> bases = lex.verb_bases(w);
    return std::any_of(bases.begin(), bases.end(), [&](const std::string& base) { return base != w; });
  });
}

// True when the entity type keeps a moment of its own beside its key, or a
// number that may be one: its records are dated, and the order they were
// numbered in is no stand-in for their age.
bool keeps_moments(const ConversionRun& run, const std::string& entity_type) {
  if (!run.state.schema_entity_attributes) return false;
  const Frame& attributes = *run.state.schema_entity_attributes;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) != entity_type) continue;
    const Value& key = attributes.has_column("ENTITY_ATTR_IS_PK") ? attributes.at(i, "ENTITY_ATTR_IS_PK") : Value();
    const Value& foreign = attributes.has_column("ENTITY_ATTR_IS_FK") ? attributes.at(i, "ENTITY_ATTR_IS_FK") : Value();
    if ((key.is_bool() && key.as_bool()) || (foreign.is_bool() && foreign.as_bool())) continue;
    const std::string type = detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME"));
    const std::string name = detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME"));
    if (column_holds_moments(type, name) || may_keep_years(type, name)) return true;
  }
  return false;
}

// The end a superlative names on the attribute it measures: the packaged end
// of an age adjective ("oldest", "youngest") is said of ages, and runs the
// other way on moments (the oldest record has the earliest date).
bool high_end_on(const ConversionRun& run, const Superlative& found, const schema_attribute_class& attribute) {
  const bool age_on_date = !found.adjectives.empty() && measures_age(found.adjectives.front()) &&
                           holds_moments(run, attribute);
  const bool speed_on_time = !found.adjectives.empty() && measures_speed(found.adjectives.front()) &&
                             keeps_lengths_of_time(run, attribute);
  return found.high != (age_on_date || speed_on_time);
}

std::vector<std::string> group_words_of(const ModifierItem& item) {
  if (item.is_group()) return modifier_words(item.group());
  return {compat::py_str(item.word())};
}

// The number of rows a word counts, in digits ("3" of "3", of "three"); none
// for a word that counts none. The groups the superlatives rewrite keep the
// digits, which the row limit reads.
std::optional<std::string> rows_in_digits(const ConversionRun& run, const std::string& word) {
  const std::optional<long long> rows = reading::rows_counted_by(run.locale, word);
  if (!rows) return std::nullopt;
  return std::to_string(*rows);
}

// Whether a group writes a number of rows ("3", "five").
bool holds_number(const ConversionRun& run, const ModifierListPtr& modifiers) {
  if (!modifiers) return false;
  for (const ModifierItem& item : *modifiers)
    for (const std::string& w : group_words_of(item))
      if (reading::rows_counted_by(run.locale, w)) return true;
  return false;
}

// Rows of equal measure come in the order of their key, so that the rows a
// limit keeps are the same on every database.
void order_ties_by_key(ConversionRun& run, const std::string& entity_type) {
  const Frame& attributes = *run.state.schema_entity_attributes;
  if (!attributes.has_column("ENTITY_ATTR_IS_PK")) return;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    const Value& key = attributes.at(i, "ENTITY_ATTR_IS_PK");
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) != entity_type || !key.is_bool() || !key.as_bool())
      continue;
    auto record = attribute_record(run, entity_type, detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")));
    if (!record) continue;
    record->schema_attribute_modifiers = new_modifier_list({});
    const Element element(std::move(*record));
    run.sentence_schema_attributes->push_back(element);
    run.state.sentence_schema_orders->push_back(element);
  }
}

// The token of the term whose extracted modifier groups hold the group (the
// subject terms first), else the sub-sentence's first noun: whose records a
// superlative is about.
std::optional<langpipe::Token> token_of_group(const ConversionRun& run, const std::vector<std::string>& words) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  const std::pair<const std::shared_ptr<svo_reader::ModifierEntries>*, const svo_reader::SharedList<langpipe::Token>*>
      sides[] = {{&record.subject_modifiers, &record.subject_tokens}, {&record.object_modifiers, &record.object_tokens}};
  for (const auto& [entries, tokens] : sides) {
    if (!*entries || !*tokens) continue;
    for (std::size_t seq = 0; seq < (*entries)->size() && seq < (*tokens)->size(); ++seq)
      for (const auto& group : (**entries)[seq])
        if (group == words) return (**tokens)[seq];
  }
  for (const auto* tokens : {&record.subject_tokens, &record.object_tokens})
    if (*tokens)
      for (const langpipe::Token& token : **tokens)
        if (token.pos_() == "NOUN" || token.pos_() == "PROPN") return token;
  return std::nullopt;
}

// "which product is the most expensive?", "¿qué producto es el más caro?":
// the superlative is what the copula says of the subject, and the reader
// leaves it out of the subject's modifiers. Its words, adverb first ("most",
// "más") as a group of the subject would hold them; none when the subject's
// predicate is no superlative.
std::optional<std::vector<std::string>> predicate_superlative(const ConversionRun& run, const langpipe::Token& subject) {
  // "whose number of trucks is the largest": the term is the object of
  // the preposition after the copula's subject.
  langpipe::Token said_of = subject;
  for (int up = 0; up < 2 && said_of.dep_() == "pobj" && said_of.head().dep_() == "prep" &&
                   said_of.head().head() != said_of.head();
       ++up)
    said_of = said_of.head().head();
  const langpipe::Token head = said_of.head();
  std::optional<langpipe::Token> adjective;
  if (head.pos_() == "ADJ" || head.pos_() == "NOUN") {
    // Spanish: the adjective heads the clause and the copula hangs on it (the
    // tagger may take it for a noun: "cara"; the superlative test below reads
    // it as an adjective or not at all).
    for (const langpipe::Token& child : head.children())
      if (child.dep_() == "cop") adjective = head;
  } else if (reading::construct_file_value("en", reading::Construct::CopulaLemma, ascii_lower(head.lemma_()))) {
    for (const langpipe::Token& child : head.children())
      if ((child.dep_() == "acomp" || child.dep_() == "attr") &&
          (child.pos_() == "ADJ" || (!reading::is_spanish_locale(run.locale) && child.pos_() == "NOUN" &&
                                     reading::is_english_superlative(child.tag_(), child.pos_(), ascii_lower(child.text())))))
        adjective = child;
  }
  if (!adjective) return std::nullopt;
  std::vector<std::string> words;
  for (const langpipe::Token& child : adjective->children())
    if (child.dep_() == "advmod" && child.i() < adjective->i()) words.emplace_back(child.text());
  words.emplace_back(adjective->text());
  if (!superlative_of(run, words)) return std::nullopt;
  return words;
}

bool holds_a_superlative(const ConversionRun& run, const ModifierListPtr& modifiers) {
  if (!modifiers) return false;
  for (const ModifierItem& item : *modifiers)
    if (item.is_group() && superlative_of(run, group_words_of(item))) return true;
  return false;
}

// "el empleado con el salario más bajo": the superlative measures nothing of
// its own ("low"), and another group of the entity type names one of its
// numeric or date attributes exactly: the superlative is about that one.
std::optional<schema_attribute_class> attribute_named_by_a_group(const ConversionRun& run,
                                                                 const schema_entity_type_class& entity_type,
                                                                 std::size_t superlative_group) {
  const ModifierList& groups = *entity_type.schema_entity_type_modifiers;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g == superlative_group || !groups[g].is_group()) continue;
    const std::string name = detail::join(group_words_of(groups[g]), " ");
    auto record = attribute_record(run, entity_type.schema_entity_type_name, name);
    if (record && is_measure_attribute(run, *record)) return record;
  }
  return std::nullopt;
}

// "el empleado con mayor salario": the words of the group after a word that
// names an end by itself name one of the entity type's measures exactly;
// that one is what it ranks by.
std::optional<schema_attribute_class> attribute_named_after_the_superlative(const ConversionRun& run,
                                                                            const schema_entity_type_class& entity_type,
                                                                            const std::vector<std::string>& words,
                                                                            const Superlative& found) {
  if (!found.end_word_alone || found.word + 1 >= words.size()) return std::nullopt;
  const std::vector<std::string> after(words.begin() + static_cast<std::ptrdiff_t>(found.word + 1), words.end());
  auto record = attribute_record(run, entity_type.schema_entity_type_name, detail::join(after, " "));
  if (record && is_measure_attribute(run, *record)) return record;
  return std::nullopt;
}

bool picked_by_a_measure_said_of(ConversionRun& run);

// True when the term's last word is the token as written.
bool names_the_token(const std::string& term, const langpipe::Token& token) {
  const std::vector<std::string> words = split_words(ascii_lower(term));
  return !words.empty() && words.back() == ascii_lower(token.text());
}

// The superlative predicate of each subject term joins the modifier groups of
// the sentence's first subject entity type.
bool take_predicate_superlatives(ConversionRun& run) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.subject_tokens) return false;
  if (picked_by_a_measure_said_of(run)) return true;
  schema_entity_type_class* subject = nullptr;
  for (Element& e : *run.sentence_schema_subjects)
    if (auto* entity_type = e.entity_type(); entity_type && entity_type->schema_entity_type_name != " " && !subject)
      subject = entity_type;
  if (!subject || !subject->schema_entity_type_modifiers || holds_a_superlative(run, subject->schema_entity_type_modifiers))
    return false;
  for (const langpipe::Token& token : *record.subject_tokens)
    if (auto words = predicate_superlative(run, token)) {
      subject->schema_entity_type_modifiers->emplace_back(new_modifier_group(*words));
      return false;
    }
  return false;
}

// Other elements may hold a copy of the phrase the superlative was read
// from among the groups they took from the sentence (a chart's "for" phrase
// hands its words to the labels it lists): the phrase is the ranked
// records', so those copies go, and a later sentence that takes these
// elements over finds no word of it left to explain. The attribute the
// superlative measures keeps it ("the highest unit price"): there the phrase
// is its own, and it says which way the rows are ranked.
void forget_copies_of_the_superlative(ConversionRun& run, const ModifierList& own_groups,
                                      const std::set<std::string>& superlative_words,
                                      const schema_attribute_class& measured) {
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects, run.sentence_schema_attributes})
    for (const Element& e : *list) {
      const ModifierListPtr groups = modifiers_of(e);
      if (!groups || groups.get() == &own_groups) continue;
      if (const schema_attribute_class* attribute = e.attribute();
          attribute && attribute->schema_attribute_name == measured.schema_attribute_name &&
          attribute->schema_attribute_subject_name == measured.schema_attribute_subject_name)
        continue;
      std::erase_if(*groups, [&](const ModifierItem& item) {
        if (!item.is_group() || !item.group()) return false;
        std::set<std::string> held;
        for (const std::string& word : group_words_of(item)) held.insert(ascii_lower(word));
        return std::includes(held.begin(), held.end(), superlative_words.begin(), superlative_words.end());
      });
    }
}

// "the 5 longest calls": the entity type's group names the limit word of
// its end instead of the adjective, and an attribute record of what the
// adjective measures orders the rows. "the most expensive products", several
// records and no number, only orders them: the superlative's words leave
// the group, and the attribute record keeps the direction.
std::vector<std::string> words_after_in_the_text(const ConversionRun& run, const std::string& word);

// "the last order", "the last 2 orders": a limit word alone is said of the
// records when the text writes their noun right after it (past a number);
// "the first and the last name", "the first names" say it of something else.
bool limit_word_said_of(const ConversionRun& run, const std::string& word, const std::string& term) {
  const std::vector<std::string> term_words = split_words(ascii_lower(term));
  if (term_words.empty()) return false;
  const std::vector<std::string> term_forms = lexicon::folded_singular_forms(term_words.front());
  for (const std::string& next : words_after_in_the_text(run, word)) {
    if (detail::is_numeric_word(next)) continue;
    for (const std::string& form : lexicon::folded_singular_forms(next))
      if (std::find(term_forms.begin(), term_forms.end(), form) != term_forms.end()) return true;
    return false;
  }
  return false;
}

void order_entity_type(ConversionRun& run, const schema_entity_type_class& entity_type) {
  if (!entity_type.schema_entity_type_modifiers) return;
  ModifierList& groups = *entity_type.schema_entity_type_modifiers;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    ModifierItem& item = groups[g];
    if (!item.is_group()) continue;
    const std::vector<std::string> words = group_words_of(item);
    const auto found = superlative_of(run, words, true);
    if (!found) continue;
    if (found->limit_word_alone && !limit_word_said_of(run, words[found->word], entity_type.svo_name)) continue;
    std::optional<schema_attribute_class> record = attribute_named_after_the_superlative(run, entity_type, words, *found);
    std::optional<std::string> attribute = record ? std::optional<std::string>(record->schema_attribute_name)
                                           : measure_the_ask_names(run, entity_type.schema_entity_type_name, *found,
                                                                   words[found->word]);
    if (!attribute) attribute = superlative_attribute(run, entity_type.schema_entity_type_name, *found);
    // A limit word alone names the records' dates only where they keep one:
    // else it limits the rows as it always did.
    if (!attribute && (!found->verb_measured.empty() || found->limit_word_alone)) continue;
    if (!record)
      record = attribute ? attribute_record(run, entity_type.schema_entity_type_name, *attribute)
                         : attribute_named_by_a_group(run, entity_type, g);
    // "the most recent 10 tickets" of records that keep no date: the latest
    // are the ones added last, the highest numbers of their key.
    bool key_for_time = false;
    if (!record && measures_time(found->adjectives.front()) && !keeps_moments(run, entity_type.schema_entity_type_name))
      if (const auto key = numbered_key(run, entity_type.schema_entity_type_name)) {
        record = attribute_record(run, entity_type.schema_entity_type_name, *key);
        key_for_time = record.has_value();
      }
    if (!record) continue;
    std::set<std::string> superlative_words;
    for (std::size_t i = found->first_word; i <= found->word && i < words.size(); ++i)
      superlative_words.insert(ascii_lower(words[i]));
    run.state.words_read_as_superlatives.insert(superlative_words.begin(), superlative_words.end());
    forget_copies_of_the_superlative(run, groups, superlative_words, *record);
    // "the last order", "the latest order": the limit word alone ordered the
    // records by their key; the measure it names orders them now.
    if (std::all_of(superlative_words.begin(), superlative_words.end(),
                    [&](const std::string& word) { return exact_keyword(run, word, "limit_operand"); }))
      std::erase_if(*run.state.sentence_schema_orders, [&](const Element& e) {
        const auto* ordered = e.entity_type();
        return ordered && ordered->schema_entity_type_name == entity_type.schema_entity_type_name;
      });
    attribute = record->schema_attribute_name;
    // A key numbered as records come in orders them as a date would.
    const bool high = key_for_time ? found->high != measures_age(found->adjectives.front())
                                   : high_end_on(run, *found, *record);
    const std::string limit_word = first_synonym_of_term(run.synonyms_df, "limit_operand", high ? "top" : "bottom");
    const std::optional<langpipe::Token> records = token_of_group(run, words);
    const bool several =
        !holds_number(run, entity_type.schema_entity_type_modifiers) && records && ranks_several_records(*records);
    std::vector<std::string> rewritten;
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (i == found->first_word && !several) rewritten.push_back(limit_word);
      else if (i >= found->first_word && i <= found->word) continue;
      else rewritten.push_back(rows_in_digits(run, words[i]).value_or(words[i]));
    }
    if (rewritten.empty()) groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
    else item = new_modifier_group(rewritten);
    record->schema_attribute_modifiers = new_modifier_list({{limit_word}});
    detail::log_lines(1, {"", detail::line({"Superlative", detail::join(words, " "), "orders", entity_type.schema_entity_type_name,
                                            "by", *attribute, high ? "from the highest" : "from the lowest"}),
                          ""});
    const Element element(std::move(*record));
    run.sentence_schema_attributes->push_back(element);
    run.state.sentence_schema_orders->push_back(element);
    order_ties_by_key(run, entity_type.schema_entity_type_name);
    return;
  }
}

// The ask is about the attribute itself ("what is the highest invoice
// total"), not about records it qualifies ("the customers with the highest
// credit limit"): the attribute is the first term of the sub-sentence.
bool asks_for_the_attribute(const ConversionRun& run, const schema_attribute_class& attribute) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  const std::vector<std::string>* first = record.subjects && !record.subjects->empty() ? &*record.subjects
                                          : record.objects && !record.objects->empty() ? &*record.objects
                                                                                        : nullptr;
  return first && ascii_lower(first->front()) == ascii_lower(attribute.svo_name);
}

// The two words of the sub-sentence's text right after the attribute's own
// words ("más alto" after "límite de crédito"); the reader may have taken the
// adverb into the term ("salario más" + "bajo"). Empty when the text does not
// write them together.
std::vector<std::string> words_after_attribute(const ConversionRun& run, const schema_attribute_class& attribute) {
  const std::vector<std::string> text = detail::letter_digit_words(run.SVO_sub_sentence->nl_sub_sentence_text);
  std::vector<std::string> name = detail::letter_digit_words(attribute.svo_name);
  if (name.size() > 1 && is_more_or_less(run.locale, name.back())) name.pop_back();
  if (name.empty() || text.size() <= name.size()) return {};
  for (std::size_t at = 0; at + name.size() < text.size(); ++at)
    if (std::equal(name.begin(), name.end(), text.begin() + static_cast<std::ptrdiff_t>(at)))
      return std::vector<std::string>(text.begin() + static_cast<std::ptrdiff_t>(at + name.size()),
                                      text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), at + name.size() + 2)));
  return {};
}

// "the most seats", "the largest number of items" of a column
// that holds the count (Num_of_Seats, Number_items): "most" or a
// superlative ranks by the column itself, "least" and "fewest" from the
// lowest. The words after it must all be the column's own term, counting
// words or "of".
std::optional<Superlative> superlative_of_a_count(const ConversionRun& run, const std::vector<std::string>& words,
                                                  const schema_attribute_class& attribute) {
  if (words.empty() || !holds_a_count_itself(run.state, attribute)) return std::nullopt;
  const std::string first = ascii_lower(words.front());
  std::optional<Superlative> found;
  if (const std::optional<bool> high = counts_to_the_high_end(run.locale, first))
    found = Superlative{{}, *high, 0, 0};
  else if (auto adjective = superlative_of(run, {words.front()}); adjective && adjective->first_word == 0)
    found = adjective;
  else if (const std::optional<bool> high =
               high_or_low(reading::Vocabulary::of(run.locale)->value_of(reading::Construct::Extreme, first)))
    // "el mayor número de literas": the language's word for an end of the
    // records ranks by the count.
    found = Superlative{{}, *high, 0, 0};
  if (!found) return std::nullopt;
  const std::vector<std::string> own = detail::split_words(ascii_lower(attribute.svo_name));
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string w = ascii_lower(words[i]);
    if (std::find(own.begin(), own.end(), w) == own.end() && !is_counting_word(w) &&
        !is_word_of_class("", WordClass::Genitive, w))
      return std::nullopt;
  }
  return found;
}

// A sub-sentence that is a relative clause of one record: its subject is the
// relative pronoun ("the gallery that has the most staff": "that has ...";
// "el museo que tiene ...") and its verb is in the singular ("has", "tiene").
// A verb in the plural ("the gallerys that have") or of no number ("had")
// says nothing of one record.
bool is_clause_of_one_record(const SVO_sub_sentence_class& record) {
  if (!record.subject_tokens || record.subject_tokens->size() != 1) return false;
  const langpipe::Token& pronoun = record.subject_tokens->front();
  if (!pronoun.valid() || pronoun.pos_() != "PRON" ||
      !is_word_of_class("", WordClass::Relative, detail::lower(pronoun.text())))
    return false;
  const langpipe::Token verb = pronoun.head();
  if (verb == pronoun) return false;
  const std::vector<std::string> number = verb.morph().get("Number");
  return number.size() == 1 && number.front() == "Sing";
}

// "the clinic that employs the most nurses": the clause's superlative
// measures the records of the noun it is said of, resolved in the sentence
// before it; the one named in the singular is limited to the top (ties
// kept). False when the clause is said of no such records.
bool limit_the_clause_antecedent(ConversionRun& run, const schema_attribute_class& attribute,
                                 const std::string& limit_word) {
  if (run.schema_sub_sentence_row == 0 || !run.antecedent_schema_element) return false;
  const auto* antecedent = run.antecedent_schema_element->entity_type();
  if (!antecedent || antecedent->schema_entity_type_name != attribute.schema_attribute_subject_name ||
      !antecedent->schema_entity_type_modifiers)
    return false;
  if (!is_clause_of_one_record(*run.SVO_sub_sentence) || holds_number(run, antecedent->schema_entity_type_modifiers))
    return false;
  antecedent->schema_entity_type_modifiers->emplace_back(new_modifier_group({limit_word}));
  return true;
}

// True when the attribute's table is named by no word of the sentence (its
// element only holds the attribute) while another table is: a count kept
// in each of its rows is then counted per row of those other records.
bool counted_per_row_of_other_records(const ConversionRun& run, const schema_attribute_class& attribute) {
  bool owner_named = false, other_named = false;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list)
      if (const auto* r = e.entity_type(); r && r->schema_entity_type_name != " " && !r->svo_name.empty()) {
        if (r->schema_entity_type_name == attribute.schema_attribute_subject_name) owner_named = true;
        else other_named = true;
      }
  // A relative clause is said of the records of the noun before it ("the
  // customer who bought ...").
  if (run.schema_sub_sentence_row > 0 && run.antecedent_schema_element)
    if (const auto* antecedent = run.antecedent_schema_element->entity_type();
        antecedent && antecedent->schema_entity_type_name != " ") {
      if (antecedent->schema_entity_type_name == attribute.schema_attribute_subject_name) owner_named = true;
      else other_named = true;
    }
  return other_named && !owner_named;
}

bool is_a_word_of_the_name(const schema_attribute_class& attribute, const std::string& word);

// The word is the first of the attribute's term as the ask wrote it
// ("precio" of "precio unitario" for a column named in another language).
bool opens_the_term_as_written(const schema_attribute_class& attribute, const std::string& word) {
  const std::vector<std::string> term = split_words(ascii_lower(attribute.svo_name));
  return !term.empty() && lexicon::folded(term.front()) == lexicon::folded(word);
}

// "la bodega con la mayor capacidad", "el socio con la menor edad": a word of
// an end of a measure written after the definite article and right before
// the attribute's own name ranks by the attribute. The group that holds the
// word is returned beside the end; none when the text writes the word
// elsewhere, without the article ("mayor capacidad que ..." compares) or
// with a word of comparison after the name.
std::optional<std::pair<Superlative, std::vector<std::string>>> end_written_before_attribute(
    const ConversionRun& run, const schema_attribute_class& attribute) {
  if (!attribute.schema_attribute_modifiers) return std::nullopt;
  const auto vocabulary = reading::Vocabulary::of(run.locale);
  const std::vector<std::string> text = detail::letter_digit_words(run.SVO_sub_sentence->nl_sub_sentence_text);
  for (const ModifierItem& item : *attribute.schema_attribute_modifiers) {
    if (!item.is_group()) continue;
    const std::vector<std::string> group = group_words_of(item);
    if (group.empty()) continue;
    const std::string first = ascii_lower(group.front());
    const std::optional<bool> high = end_word_of_its_own(run.locale, first);
    if (!high) continue;
    std::size_t written = 0;
    for (std::size_t at = 0; at + 1 < text.size(); ++at)
      if (ascii_lower(text[at]) == first) {
        if (at == 0 || !vocabulary->is(reading::Construct::Definite, ascii_lower(text[at - 1])) ||
            !(is_a_word_of_the_name(attribute, text[at + 1]) || opens_the_term_as_written(attribute, text[at + 1])))
          return std::nullopt;
        if (at + 2 < text.size() && vocabulary->is(reading::Construct::Than, ascii_lower(text[at + 2])))
          return std::nullopt;
        ++written;
      }
    if (written != 1) return std::nullopt;
    return std::pair{Superlative{{}, *high, 0, 0}, group};
  }
  return std::nullopt;
}

// "¿qué cliente tiene el límite de crédito más alto?": a superlative written
// after the attribute measures the attribute itself (high, low). The records
// are ordered by it in that direction, and the one the sentence names in the
// singular is limited to the top (ties kept), as the limit word of "the
// customer with the highest credit limit" does.
void order_by_superlative_attribute(ConversionRun& run) {
  for (const Element& element : ElementList(*run.sentence_schema_attributes)) {
    const schema_attribute_class* attribute = element.attribute();
    if (!attribute || asks_for_the_attribute(run, *attribute) || !is_measure_attribute(run, *attribute)) continue;
    // An order its words already asked for ("the most staff" orders by the
    // staff) still limits the records a relative clause is said of.
    const bool ordered = contains_equal(*run.state.sentence_schema_orders, element);
    if (ordered && !is_clause_of_one_record(*run.SVO_sub_sentence)) continue;
    // The words after its name in the text, else a group of its own ("más
    // alto" kept with the attribute's term).
    std::vector<std::vector<std::string>> readings = {words_after_attribute(run, *attribute)};
    if (attribute->schema_attribute_modifiers)
      for (const ModifierItem& item : *attribute->schema_attribute_modifiers)
        if (item.is_group()) readings.push_back(group_words_of(item));
    std::optional<Superlative> found;
    std::size_t reading = 0;
    for (; reading < readings.size() && !found; ++reading)
      if (!readings[reading].empty() && readings[reading].size() <= 2)
        found = superlative_of(run, readings[reading]);
    bool of_a_count = false;
    if (!found)
      for (reading = 0; reading < readings.size() && !found; ++reading)
        of_a_count = (found = superlative_of_a_count(run, readings[reading], *attribute)).has_value();
    if (!found)
      if (auto before = end_written_before_attribute(run, *attribute)) {
        found = before->first;
        readings.push_back(std::move(before->second));
        reading = readings.size();
      }
    if (!found || found->first_word != 0) continue;
    // "the client who ordered the most items" over a count kept per purchase:
    // the most of a client's items adds up their purchases; ordering the
    // purchases answers another question, so the superlative is not read.
    if (of_a_count && counted_per_row_of_other_records(run, *attribute)) continue;
    const std::string limit_word =
        first_synonym_of_term(run.synonyms_df, "limit_operand", high_end_on(run, *found, *attribute) ? "top" : "bottom");
    // The attribute's superlative group becomes the limit word it stands for.
    if (attribute->schema_attribute_modifiers) {
      ModifierList& groups = *attribute->schema_attribute_modifiers;
      std::erase_if(groups, [&](const ModifierItem& item) {
        return item.is_group() && group_words_of(item) == readings[reading - 1];
      });
      groups.emplace_back(new_modifier_group({limit_word}));
    }
    if (!ordered) run.state.sentence_schema_orders->push_back(element);
    // "the largest number of trucks" of a column that holds the count: the
    // adjective measures the count itself.
    if (holds_a_count_itself(run.state, *attribute)) {
      const std::vector<std::string>& read = readings[reading - 1];
      for (std::size_t i = found->first_word; i <= found->word && i < read.size(); ++i)
        run.state.words_read_as_superlatives.insert(ascii_lower(read[i]));
    }
    const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
    for (const auto& [list, tokens] : {std::pair{run.sentence_schema_subjects, record.subject_tokens},
                                       std::pair{run.sentence_schema_objects, record.object_tokens}})
      for (const Element& e : *list)
        if (const auto* owner = e.entity_type();
            owner && owner->schema_entity_type_name == attribute->schema_attribute_subject_name &&
            owner->schema_entity_type_modifiers) {
          // An owner added only to hold the attribute is no noun of the
          // clause: the records are those the clause is said of.
          if (owner->svo_name.empty() && limit_the_clause_antecedent(run, *attribute, limit_word)) {
            const std::vector<std::string>& read = readings[reading - 1];
            for (std::size_t i = found->first_word; i <= found->word && i < read.size(); ++i)
              run.state.words_read_as_superlatives.insert(ascii_lower(read[i]));
            return;
          }
          const bool several = tokens && !tokens->empty() && ranks_several_records(tokens->front()) &&
                               !holds_number(run, owner->schema_entity_type_modifiers);
          if (!several) owner->schema_entity_type_modifiers->emplace_back(new_modifier_group({limit_word}));
          return;
        }
    limit_the_clause_antecedent(run, *attribute, limit_word);
    return;
  }
}

bool compares_the_number(const ConversionRun& run, const std::string& before);

// The number of rows a group writes ("3" of "3 highest"), in digits; none
// when it writes no whole number, or only one it compares ("than 20", the
// "least 20" left of "at least 20").
std::optional<std::string> rows_written(const ConversionRun& run, const std::vector<std::string>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::optional<std::string> rows = rows_in_digits(run, words[i]);
    if (!rows) continue;
    if (i > 0 && (compares_the_number(run, words[i - 1]) || is_more_or_less(run.locale, ascii_lower(words[i - 1]))))
      continue;
    return rows;
  }
  return std::nullopt;
}

// "the top 3 oldest people", "las 3 edades más altas": the reader may give
// the number of rows a group of its own beside the superlative's ([top, 3]
// beside [oldest], [3] beside [más, altas]), and the number is how many
// rows the superlative keeps. The position of such a group among `groups`
// and its number; none when no group holds only one number and limit words.
std::optional<std::pair<std::size_t, std::string>> counted_limit_group(const ConversionRun& run,
                                                                       const ModifierList& groups) {
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (!groups[g].is_group()) continue;
    const std::vector<std::string> words = group_words_of(groups[g]);
    std::optional<std::string> number;
    bool only_limit_words = true;
    for (const std::string& w : words) {
      const std::optional<std::string> rows = rows_written(run, {w});
      if (rows && !number) number = rows;
      else if (!exact_keyword(run, w, "limit_operand")) only_limit_words = false;
    }
    if (only_limit_words && number) return std::make_pair(g, *number);
  }
  return std::nullopt;
}

// "the highest order total", "the smallest unit cost of a spare part": with no
// count of rows asked, the superlative of an attribute is its maximum or
// minimum. "The 3 highest order totals", "the top 5 prices": a number of rows
// written with the superlative asks for that many values from its end, so
// the rows are ordered by the attribute and that many are kept.
// A word each place of which in the ask ends a comparison phrase ("least"
// of "at least 27", wherever the reader hung the "at"): it bounds a number
// and names no end of the records.
bool ends_only_comparison_phrases(const ConversionRun& run, const std::string& word) {
  const std::string lowered = ascii_lower(word);
  const std::vector<accounting::AskToken> tokens = sentence_ask_tokens(run.state);
  const auto vocabulary = reading::Vocabulary::of(run.locale);
  bool written = false;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].lower != lowered) continue;
    written = true;
    bool in_phrase = false;
    for (const reading::VocabularyRow& row : vocabulary->rows()) {
      if ((row.construct != reading::Construct::Comparison && row.construct != reading::Construct::ComparisonAfter) ||
          row.words.size() < 2 || row.words.back() != lowered || row.words.size() > k + 1)
        continue;
      const std::size_t from = k + 1 - row.words.size();
      bool matches = true;
      for (std::size_t w = 0; w < row.words.size() && matches; ++w) matches = tokens[from + w].lower == row.words[w];
      if (matches) in_phrase = true;
    }
    if (!in_phrase) return false;
  }
  return written;
}

void aggregate_attribute(ConversionRun& run, schema_attribute_class& attribute) {
  if (!attribute.schema_attribute_modifiers) return;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list)
      if (const auto* entity_type = e.entity_type(); entity_type && holds_number(run, entity_type->schema_entity_type_modifiers))
        return;
  ModifierList& groups = *attribute.schema_attribute_modifiers;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    ModifierItem& item = groups[g];
    if (!item.is_group()) continue;
    const std::vector<std::string> words = group_words_of(item);
    std::optional<bool> high;
    if (auto found = superlative_of(run, words)) high = high_end_on(run, *found, attribute);
    for (const std::string& w : words) {
      if (high) break;
      if (ends_only_comparison_phrases(run, w)) continue;
      auto keywords = identify_keywords(run.locale, ascii_lower(w),
                                        {.match_probability_threshold = 100,
                                         .include_keyword_types = {"limit_operand"},
                                         .synonyms_df = run.synonyms_df});
      if (keywords.keywords == "top") high = true;
      if (keywords.keywords == "bottom") high = false;
    }
    if (!high) continue;
    std::optional<std::string> rows = rows_written(run, words);
    std::optional<std::size_t> counted_group;
    if (!rows)
      if (const auto beside = counted_limit_group(run, groups)) {
        rows = beside->second;
        counted_group = beside->first;
      }
    if (rows) {
      // Only numbers and dates have ends to take values from.
      if (!is_measure_attribute(run, attribute)) return;
      item = new_modifier_group(
          {first_synonym_of_term(run.synonyms_df, "limit_operand", *high ? "top" : "bottom"), *rows});
      if (counted_group) groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(*counted_group));
      run.state.sentence_schema_orders->push_back(Element(attribute));
      order_ties_by_key(run, attribute.schema_attribute_subject_name);
      return;
    }
    // The summary in the ask's own words: the English word is no keyword of
    // another language's summaries ("el importe más alto" is a "máximo").
    item = new_modifier_group(
        {first_synonym_of_term(run.synonyms_df, "attribute_aggregate_modifier", *high ? "max" : "min")});
    return;
  }
}

// The entity type element of the sentence that stands for `entity_type`'s
// records (a subject or an object); null when none does.
schema_entity_type_class* records_element(ConversionRun& run, const std::string& entity_type) {
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (Element& e : *list)
      if (auto* r = e.entity_type(); r && r->schema_entity_type_name == entity_type && r->schema_entity_type_modifiers)
        return r;
  return nullptr;
}

// The words the sub-sentence's text writes right after `word` (at most
// three): the reader may hand a lone superlative to another term than the
// one it is written with ("the hire date of the driver with the lowest
// wage" gives "lowest" to the hire date too). Empty when the text does
// not hold the word.
std::vector<std::string> words_after_in_the_text(const ConversionRun& run, const std::string& word) {
  const std::vector<std::string> text = detail::letter_digit_words(run.SVO_sub_sentence->nl_sub_sentence_text);
  const std::string wanted = ascii_lower(word);
  for (std::size_t at = 0; at < text.size(); ++at)
    if (ascii_lower(text[at]) == wanted)
      return std::vector<std::string>(text.begin() + static_cast<std::ptrdiff_t>(at + 1),
                                      text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), at + 4)));
  return {};
}

// The words written after the superlative: the rest of its group, else the
// words the text writes after it.
std::vector<std::string> words_after_the_superlative(const ConversionRun& run, const std::vector<std::string>& words,
                                                     const Superlative& found) {
  if (found.word + 1 < words.size())
    return std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(found.word + 1), words.end());
  return words_after_in_the_text(run, words[found.word]);
}

// "lot number", "stall id" (lot_no of lots a schema keys by nothing): a noun
// and a word of numbering name the number the records are told apart by,
// which no adjective measures: "the heaviest lot" is no lot of the highest
// number.
bool numbers_its_records(const std::vector<std::string>& name_words) {
  if (name_words.size() != 2) return false;
  return reading::is_word_in_either_language(reading::Construct::NumberingMark, ascii_lower(name_words.back()));
}

// "the 3 heaviest harvests" of harvests that keep a harvest_date: words
// that are all words of the records' own name name the records, not a
// column whose name begins with them.
bool names_only_the_records(const std::string& phrase, const std::string& entity_type) {
  std::vector<std::string> own_words;
  for (const std::string& word : schema_loader::read_name(entity_type).singular_words) own_words.push_back(ascii_lower(word));
  const std::vector<std::string> words = split_words(phrase);
  return !words.empty() && std::all_of(words.begin(), words.end(), [&](const std::string& word) {
    const std::string base = Lexicon::instance().noun_bases(ascii_lower(word)).front();
    return std::find(own_words.begin(), own_words.end(), base) != own_words.end();
  });
}

// "the owner of the kennel with the largest capacity" where the column is
// dog_capacity: one noun written after the superlative, and nothing
// after it but a function word, that is a word of the name of just one
// measure of the sentence's records (no key, no reference) names that
// measure. A word that opens a phrase of the construct vocabulary ("number"
// of "number of") asks for a construct, not a column. None when no measure,
// or more than one, holds the word.
std::optional<schema_attribute_class> measure_holding_the_word(const ConversionRun& run,
                                                               const std::vector<std::string>& owners,
                                                               const std::vector<std::string>& phrase) {
  if (phrase.empty() || (phrase.size() > 1 && !is_function_word(run.locale, phrase[1]))) return std::nullopt;
  const std::string word = ascii_lower(phrase.front());
  if (detail::is_numeric_word(word) || is_function_word(run.locale, word)) return std::nullopt;
  std::vector<std::string> lowered;
  for (const std::string& w : phrase) lowered.push_back(ascii_lower(w));
  if (!reading::Vocabulary::of(run.locale)->phrases_at(lowered, 0).empty()) return std::nullopt;
  const std::string base = Lexicon::instance().noun_bases(word).front();
  const Frame& attributes = *run.state.schema_entity_attributes;
  std::optional<std::pair<std::string, std::string>> held;  // owner, column
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    const std::string owner = detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME"));
    if (std::find(owners.begin(), owners.end(), owner) == owners.end() || names_only_the_records(word, owner)) continue;
    if (!is_measure_type(detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME")))) continue;
    const Value& key = attributes.has_column("ENTITY_ATTR_IS_PK") ? attributes.at(i, "ENTITY_ATTR_IS_PK") : Value();
    const Value& foreign = attributes.has_column("ENTITY_ATTR_IS_FK") ? attributes.at(i, "ENTITY_ATTR_IS_FK") : Value();
    if ((key.is_bool() && key.as_bool()) || (foreign.is_bool() && foreign.as_bool())) continue;
    std::string name = detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME"));
    const std::vector<std::string> parts = schema_loader::read_name(name).singular_words;
    bool holds = false;
    for (const std::string& part : parts) holds = holds || ascii_lower(part) == word || ascii_lower(part) == base;
    if (!holds || numbers_its_records(parts)) continue;
    if (held) return std::nullopt;
    held = std::make_pair(owner, std::move(name));
  }
  if (!held) return std::nullopt;
  auto record = attribute_record(run, held->first, held->second);
  if (!record || is_key_attribute(run, *record)) return std::nullopt;
  return record;
}

// The attribute a superlative of the group measures: the words after it
// naming a numeric or date attribute exactly ("the highest wage"), on the
// records of `entity_type` or of another entity type of the sentence, else
// the attribute its adjective measures on those records ("the youngest" ->
// age). None when neither is found.
std::optional<schema_attribute_class> measure_of_the_group(ConversionRun& run, const std::string& entity_type,
                                                           const std::vector<std::string>& words,
                                                           const Superlative& found, bool by_adjective) {
  std::vector<std::string> owners = {entity_type};
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list)
      if (const auto* r = e.entity_type(); r && r->schema_entity_type_name != " " &&
                                           std::find(owners.begin(), owners.end(), r->schema_entity_type_name) == owners.end())
        owners.push_back(r->schema_entity_type_name);
  auto measure_named = [&](const std::string& name) -> std::optional<schema_attribute_class> {
    for (const std::string& owner : owners) {
      if (names_only_the_records(name, owner)) continue;
      if (auto record = attribute_record(run, owner, name);
          record && is_measure_attribute(run, *record) && !is_key_attribute(run, *record))
        return record;
    }
    return std::nullopt;
  };
  std::vector<std::string> after;
  for (std::size_t i = found.word + 1; i < words.size(); ++i) after.push_back(words[i]);
  for (std::size_t length = after.size(); length > 0; --length)
    if (auto record = measure_named(detail::join(std::vector<std::string>(after.end() - length, after.end()), " ")))
      return record;
  // A superlative alone in its group: the words the text writes after it,
  // the longest run of them that names a measure.
  if (after.empty()) {
    const std::vector<std::string> next = words_after_in_the_text(run, words[found.word]);
    for (std::size_t length = next.size(); length > 0; --length)
      if (auto record = measure_named(detail::join(std::vector<std::string>(next.begin(), next.begin() + length), " ")))
        return record;
  }
  if (auto record = measure_holding_the_word(run, owners, words_after_the_superlative(run, words, found))) return record;
  // A limit word ("highest", "lowest", "best") says which end, not what is
  // measured: "the hire date of the driver with the lowest wage" is no
  // lowest height.
  bool limit_words_only = true;
  for (std::size_t i = found.first_word; i <= found.word && i < words.size(); ++i)
    limit_words_only = limit_words_only && exact_keyword(run, words[i], "limit_operand");
  if (!by_adjective || (limit_words_only && found.verb_measured.empty())) return std::nullopt;
  if (const auto name = superlative_attribute(run, entity_type, found)) return attribute_record(run, entity_type, *name);
  return std::nullopt;
}

bool holds_group(const ModifierListPtr& modifiers, const std::vector<std::string>& words) {
  if (!modifiers) return false;
  for (const ModifierItem& item : *modifiers)
    if (item.is_group() && group_words_of(item) == words) return true;
  return false;
}

// True when the sentence orders its records by the attribute.
bool orders_by(const ConversionRun& run, const schema_attribute_class& attribute) {
  for (const Element& e : *run.state.sentence_schema_orders)
    if (const auto* a = e.attribute(); a && a->schema_attribute_name == attribute.schema_attribute_name &&
                                       a->schema_attribute_subject_name == attribute.schema_attribute_subject_name)
      return true;
  return false;
}

bool is_a_word_of_the_name(const schema_attribute_class& attribute, const std::string& word) {
  const std::string folded = lexicon::folded(word);
  for (const std::string& part : schema_loader::name_words(attribute.schema_attribute_name))
    if (lexicon::folded(part) == folded) return true;
  return false;
}

// True when the text writes, right after the superlative of the group, the
// term the attribute asked for is read from, alone ("earliest" + "build
// year") or after the group's words that follow the superlative
// ("earliest" + "install" + "year").
bool written_right_before_the_asked_words(const ConversionRun& run, const std::vector<std::string>& words,
                                          const Superlative& found, const schema_attribute_class& asked) {
  if (!run.SVO_sub_sentence || found.word >= words.size()) return false;
  const std::vector<std::string> term = detail::letter_digit_words(ascii_lower(asked.svo_name));
  if (term.empty()) return false;
  std::vector<std::string> with_group;
  for (std::size_t i = found.word + 1; i < words.size(); ++i)
    for (const std::string& w : detail::letter_digit_words(ascii_lower(words[i]))) with_group.push_back(w);
  with_group.insert(with_group.end(), term.begin(), term.end());
  const std::vector<std::string> text = detail::letter_digit_words(ascii_lower(run.SVO_sub_sentence->nl_sub_sentence_text));
  const std::string superlative = ascii_lower(words[found.word]);
  const auto follows = [&](std::size_t at, const std::vector<std::string>& expected) {
    return text.size() - at - 1 >= expected.size() &&
           std::equal(expected.begin(), expected.end(), text.begin() + static_cast<std::ptrdiff_t>(at + 1));
  };
  for (std::size_t at = 0; at < text.size(); ++at)
    if (text[at] == superlative) return follows(at, term) || follows(at, with_group);
  return false;
}

// "the shift of the youngest mechanic", "the length of the oldest boat",
// "the league rank of the driver with the highest wage": a superlative
// among the groups of the attribute asked for measures another attribute of
// the records (the one its words name, or what its adjective measures). It
// picks the records, it is no maximum of what is shown: they are ordered by
// the measure and the top one is kept (ties kept), or the number written.
// Without `by_adjective` only a measure the words name counts: said of an
// attribute that is not asked for ("the rank of the driver with the highest
// wage"), a superlative alone is the attribute's own.
// False when no group reads so.
bool pick_the_records_of_an_attribute(ConversionRun& run, schema_attribute_class& asked, bool by_adjective) {
  if (!asked.schema_attribute_modifiers) return false;
  ModifierList& groups = *asked.schema_attribute_modifiers;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (!groups[g].is_group()) continue;
    const std::vector<std::string> words = group_words_of(groups[g]);
    const auto found = superlative_of(run, words);
    if (!found) continue;
    // "the earliest install year of any meter": the superlative is written
    // right before the words of the attribute asked for, so it is that
    // attribute's own extreme; it picks no records by some other measure.
    // ("the most new members" of NEW_MEMBERS: its adjective is a word of
    // the attribute's name, no end of its values.)
    if (!is_a_word_of_the_name(asked, words[found->word]) &&
        written_right_before_the_asked_words(run, words, *found, asked))
      return false;
    auto measure = measure_of_the_group(run, asked.schema_attribute_subject_name, words, *found, by_adjective);
    if (!measure || (measure->schema_attribute_name == asked.schema_attribute_name &&
                     measure->schema_attribute_subject_name == asked.schema_attribute_subject_name))
      return false;
    // "the first serves won and the best laps": a superlative that is
    // a word of the measure's own name (Best_Lap) names the column
    // listed beside the one asked for; it picks no records.
    if (is_a_word_of_the_name(*measure, words[found->word])) continue;
    schema_entity_type_class* records = records_element(run, measure->schema_attribute_subject_name);
    if (!records) return false;
    const std::string limit_word =
        first_synonym_of_term(run.synonyms_df, "limit_operand", high_end_on(run, *found, *measure) ? "top" : "bottom");
    if (orders_by(run, *measure)) {
      // The records are ordered by the measure already; the group is the
      // limit the reader gave the term before the measure's ("the hire date
      // of the driver with the lowest wage"): it limits those records.
      for (std::size_t i = found->first_word; i <= found->word; ++i)
        run.state.words_read_as_superlatives.insert(ascii_lower(words[i]));
      groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
      if (!holds_group(records->schema_entity_type_modifiers, {limit_word}))
        records->schema_entity_type_modifiers->emplace_back(new_modifier_group({limit_word}));
      detail::log_lines(1, {"", detail::line({"Superlative", detail::join(words, " "), "of", asked.schema_attribute_name,
                                              "limits", records->schema_entity_type_name, "ordered by",
                                              measure->schema_attribute_name}),
                            ""});
      return true;
    }
    std::vector<std::string> limit = {limit_word};
    for (const std::string& w : words)
      if (const std::optional<std::string> rows = rows_in_digits(run, w)) limit.push_back(*rows);
    std::optional<std::size_t> counted_group;
    if (limit.size() == 1)
      if (const auto beside = counted_limit_group(run, groups)) {
        limit.push_back(beside->second);
        counted_group = beside->first;
      }
    for (std::size_t i = found->first_word; i <= found->word; ++i) run.state.words_read_as_superlatives.insert(ascii_lower(words[i]));
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
    if (counted_group) groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(*counted_group > g ? *counted_group - 1 : *counted_group));
    records->schema_entity_type_modifiers->emplace_back(new_modifier_group(limit));
    measure->schema_attribute_modifiers = new_modifier_list({{limit_word}});
    detail::log_lines(1, {"", detail::line({"Superlative", detail::join(words, " "), "picks", records->schema_entity_type_name,
                                            "by", measure->schema_attribute_name, "for", asked.schema_attribute_name}),
                          ""});
    const std::string owner = measure->schema_attribute_subject_name;
    const Element element(std::move(*measure));
    run.sentence_schema_attributes->push_back(element);
    run.state.sentence_schema_orders->push_back(element);
    order_ties_by_key(run, owner);
    return true;
  }
  return false;
}

// "the most common home city of teachers", "la nacionalidad más frecuente":
// the values of the attribute asked for are counted over its records and
// the one written most often is kept (ties kept); "least common" keeps the
// rarest.
std::optional<std::pair<std::size_t, bool>> how_often_words(std::string_view locale,
                                                            const std::vector<std::string>& words) {
  const auto vocabulary = reading::Vocabulary::of(locale);
  std::vector<std::string> lowered;
  for (const std::string& w : words) lowered.push_back(ascii_lower(w));
  // Its callers take the phrase as its word of quantity and the adjective.
  for (std::size_t i = 0; i + 1 < lowered.size(); ++i)
    if (const reading::VocabularyRow* row = vocabulary->longest_at(lowered, i, {reading::Construct::Mode});
        row && row->words.size() == 2)
      return std::make_pair(i, reading::end_named(row->value) == reading::End::High);
  return std::nullopt;
}

// The first attribute of the sentence the entity type owns: "the
// blood type that is most frequent among all donors" says it of the donors.
std::optional<Element> attribute_of_the_records(const ConversionRun& run, const std::string& entity_type) {
  for (const Element& e : *run.sentence_schema_attributes)
    if (const auto* a = e.attribute(); a && a->schema_attribute_subject_name == entity_type) return e;
  return std::nullopt;
}

// "the largest number of", "la mayor cantidad de": a word of an end of the
// records (high or low) followed by nothing but a phrase that counts them.
// Whether it points at the high end; none for other words.
std::optional<bool> end_of_a_count_phrase(const ConversionRun& run, const std::vector<std::string>& words) {
  if (words.size() < 2) return std::nullopt;
  const auto vocabulary = reading::Vocabulary::of(run.locale);
  const std::optional<bool> high =
      high_or_low(vocabulary->value_of(reading::Construct::Extreme, ascii_lower(words.front())));
  if (!high) return std::nullopt;
  std::vector<std::string> lowered;
  for (const std::string& w : words) lowered.push_back(ascii_lower(w));
  const reading::VocabularyRow* count = vocabulary->longest_at(lowered, 1, {reading::Construct::Count});
  if (!count || count->words.size() + 1 != words.size()) return std::nullopt;
  return high;
}

// Another attribute of the key's table the sentence asks for, no key itself.
std::optional<Element> asked_attribute_of_the_records(const ConversionRun& run, const schema_attribute_class& key) {
  for (const Element& e : *run.sentence_schema_attributes)
    if (const auto* a = e.attribute(); a && a != &key && a->schema_attribute_subject_name == key.schema_attribute_subject_name &&
                                       !is_key_attribute(run, *a) && asks_for_the_attribute(run, *a))
      return e;
  return std::nullopt;
}

// "Which year has the most shows?", "the year with most number of
// shows": the most (or fewest) of the very records that hold the
// attribute asked for, the sentence naming no other records: how often its
// values are held. The phrase's position and end, as how_often_words gives.
std::optional<std::pair<std::size_t, bool>> most_of_the_records(const ConversionRun& run,
                                                                const schema_attribute_class& attribute,
                                                                const std::vector<std::string>& words) {
  if (!asks_for_the_attribute(run, attribute) || words.empty()) return std::nullopt;
  if (ends_only_comparison_phrases(run, words.front())) return std::nullopt;
  const std::string first = ascii_lower(words.front());
  std::optional<bool> high = words.size() == 1 ? counts_to_the_high_end(run.locale, first) : std::nullopt;
  // "the most number of", "the greatest number of", "el mayor número de".
  if (!high) high = end_of_a_count_phrase(run, words);
  if (!high) return std::nullopt;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list)
      if (const auto* r = e.entity_type(); r && r->schema_entity_type_name != " " &&
                                           r->schema_entity_type_name != attribute.schema_attribute_subject_name)
        return std::nullopt;
  return std::make_pair(std::size_t{0}, *high);
}

// Takes the words of `phrase`, written one after the other, out of each group
// that holds them; a group left empty goes.
void remove_phrase_from_groups(ModifierList& groups, const std::vector<std::string>& phrase) {
  if (phrase.empty()) return;
  for (std::size_t g = 0; g < groups.size();) {
    if (!groups[g].is_group()) {
      ++g;
      continue;
    }
    std::vector<std::string> words = group_words_of(groups[g]);
    const auto at = std::search(words.begin(), words.end(), phrase.begin(), phrase.end(),
                                [](const std::string& a, const std::string& b) { return ascii_lower(a) == ascii_lower(b); });
    if (at == words.end()) {
      ++g;
      continue;
    }
    words.erase(at, at + static_cast<std::ptrdiff_t>(phrase.size()));
    if (words.empty()) {
      groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
      continue;
    }
    groups[g] = new_modifier_group(words);
    ++g;
  }
}

bool rank_values_by_how_often(ConversionRun& run) {
  if (!run.state.sentence_schema_groups->empty()) return false;
  // The groups the words may stand in: each attribute's, then each entity
  // type's (said of the records, about the attribute asked for).
  std::vector<std::pair<Element, ModifierListPtr>> candidates;
  for (const Element& e : *run.sentence_schema_attributes)
    if (const auto* a = e.attribute(); a && a->schema_attribute_modifiers) candidates.push_back({e, a->schema_attribute_modifiers});
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list)
      if (const auto* r = e.entity_type(); r && r->schema_entity_type_modifiers && r->schema_entity_type_name != " ")
        if (auto attribute = attribute_of_the_records(run, r->schema_entity_type_name))
          candidates.push_back({*attribute, r->schema_entity_type_modifiers});
  // "the card kind with the most cards" where the cards are read as their
  // key: the words said of the key count the records of its table, whose
  // attribute asked for is ranked.
  for (const Element& e : *run.sentence_schema_attributes)
    if (const auto* key = e.attribute(); key && key->schema_attribute_modifiers && is_primary_key_attribute(run, *key))
      if (auto asked = asked_attribute_of_the_records(run, *key))
        candidates.push_back({*asked, key->schema_attribute_modifiers});
  for (const auto& [element, modifiers] : candidates) {
    const schema_attribute_class* attribute = element.attribute();
    ModifierList& groups = *modifiers;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (!groups[g].is_group()) continue;
      std::vector<std::string> words = group_words_of(groups[g]);
      auto found = how_often_words(run.locale, words);
      // Said of the records the lone word counts them; said of the attribute
      // only "most number of" does ("the most stock" is the highest).
      if (!found && (modifiers != attribute->schema_attribute_modifiers || end_of_a_count_phrase(run, words)))
        found = most_of_the_records(run, *attribute, words);
      // "which month saw most number of storms": the reader may give the
      // attribute the phrase in two groups.
      if (!found && modifiers == attribute->schema_attribute_modifiers && words.size() == 1)
        for (std::size_t k = 0; k < groups.size() && !found; ++k)
          if (k != g && groups[k].is_group()) {
            std::vector<std::string> joined = words;
            for (const std::string& w : group_words_of(groups[k])) joined.push_back(w);
            if (joined.size() == 3 && (found = most_of_the_records(run, *attribute, joined))) {
              groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(k));
              if (k < g) --g;
              for (std::size_t w = 1; w < joined.size(); ++w) run.state.words_read_as_superlatives.insert(ascii_lower(joined[w]));
            }
          }
      if (!found) continue;
      schema_entity_type_class* records = records_element(run, attribute->schema_attribute_subject_name);
      if (!records) return false;
      // The phrase: two words of how often, or all the group's of "the most".
      const std::size_t length = how_often_words(run.locale, words) ? 2 : words.size() - found->first;
      for (std::size_t k = found->first; k < found->first + length; ++k)
        run.state.words_read_as_superlatives.insert(ascii_lower(words[k]));
      const std::vector<std::string> phrase(words.begin() + static_cast<std::ptrdiff_t>(found->first),
                                            words.begin() + static_cast<std::ptrdiff_t>(found->first + length));
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(found->first),
                  words.begin() + static_cast<std::ptrdiff_t>(found->first + length));
      if (words.empty()) groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
      else groups[g] = new_modifier_group(words);
      // The same words given to another term of the sentence ("la ciudad"
      // read as both subject and object of the question's copula) are read
      // too: left there they would be taken for a comparison.
      for (const auto& other : candidates)
        if (other.second != modifiers) remove_phrase_from_groups(*other.second, phrase);
      const bool most = found->second;
      const std::string count = first_synonym_of_term(run.synonyms_df, "attribute_aggregate_modifier", "count");
      records->schema_entity_type_modifiers->emplace_back(new_modifier_group({count}));
      if (most) records->schema_entity_type_modifiers->emplace_back(
          new_modifier_group({first_synonym_of_term(run.synonyms_df, "order_type", "descending")}));
      records->schema_entity_type_modifiers->emplace_back(
          new_modifier_group({first_synonym_of_term(run.synonyms_df, "limit_operand", most ? "top" : "bottom")}));
      run.state.sentence_schema_groups->push_back(element);
      // The count orders the groups: the records' element, found again as
      // the lists hold it.
      for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
        for (const Element& e : *list)
          if (e.entity_type() == records) run.state.sentence_schema_orders->insert(run.state.sentence_schema_orders->begin(), e);
      detail::log_lines(1, {"", detail::line({"Ranks the values of", attribute->schema_attribute_name, "by how often",
                                              records->schema_entity_type_name, "holds them"}),
                            ""});
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- top N by an aggregate

// True when the word before a number makes it a value the records are
// compared with or placed at ("after 2021", "over 100", "in 2023"), no
// count of them.
bool compares_the_number(const ConversionRun& run, const std::string& before) {
  const std::string lowered = ascii_lower(before);
  return reading::construct_file_value(run.locale, reading::Construct::Placing, lowered) ||
         reading::construct_file_value(run.locale, reading::Construct::Than, lowered) ||
         exact_keyword(run, before, "comparison_operand");
}

// True when a condition of the sentence on the records' own columns holds the
// word as a stored value: "Eight" of "the boats of class Eight" names a
// class, it counts no boats.
bool held_as_a_stored_value(const ConversionRun& run, const std::string& entity_type_name, const std::string& word) {
  const std::string lowered = ascii_lower(word);
  for (const Element& e : *run.sentence_schema_attributes) {
    const auto* attribute = e.attribute();
    if (!attribute || attribute->schema_attribute_subject_name != entity_type_name ||
        !attribute->schema_attribute_modifiers)
      continue;
    for (const ModifierItem& item : *attribute->schema_attribute_modifiers)
      for (const std::string& held : group_words_of(item))
        if (ascii_lower(held) == lowered) return true;
  }
  return false;
}

// The number a group of the entity type's modifiers counts ("3" of "the 3
// customers", "top 3"), with the group's position; none when no group holds
// one.
std::optional<std::pair<std::size_t, std::string>> counted_records(const ConversionRun& run,
                                                                   const schema_entity_type_class& entity_type) {
  if (!entity_type.schema_entity_type_modifiers) return std::nullopt;
  const ModifierList& groups = *entity_type.schema_entity_type_modifiers;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::vector<std::string> words = group_words_of(groups[g]);
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string& word = words[i];
      if (!reading::rows_counted_by(run.locale, word)) continue;
      if (i > 0 && compares_the_number(run, words[i - 1])) continue;
      if (held_as_a_stored_value(run, entity_type.schema_entity_type_name, word)) continue;
      return std::make_pair(g, word);
    }
  }
  return std::nullopt;
}


bool is_lone_limit_word(const ConversionRun& run, const std::vector<std::string>& words) {
  return words.size() == 1 && exact_keyword(run, words.front(), "limit_operand");
}

// A lone word of the top end ("most", "más", "top"): the records it stands
// beside are counted from the most. "least" and "fewest" count from the
// fewest, which the inner join of the count cannot rank (records with none
// are left out): they rank nothing here.
bool is_lone_top_word(const ConversionRun& run, const std::vector<std::string>& words) {
  if (words.size() != 1) return false;
  const std::string w = ascii_lower(words.front());
  if (is_more_or_less(run.locale, w)) return !is_less(run.locale, w);
  return identify_keywords(run.locale, w,
                           {.match_probability_threshold = 100,
                            .include_keyword_types = {"limit_operand"},
                            .synonyms_df = run.synonyms_df})
             .keywords == "top";
}

// The token a term was read from (its last word, any letter case): a subject
// or object token of the sub-sentence, else a word of its sentence ("flights"
// of "the pilot with the most flights" is read into a modifier); none when
// no token writes it.
std::optional<langpipe::Token> token_of_term(const ConversionRun& run, const std::string& svo_name) {
  const std::vector<std::string> words = split_words(ascii_lower(svo_name));
  if (words.empty()) return std::nullopt;
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  // A term reached through a path of relations is named as its table
  // ("Employee" for "employees"): the token's lemma writes it then.
  auto writes_the_term = [&](const langpipe::Token& token) {
    return ascii_lower(token.text()) == words.back() || ascii_lower(token.lemma_()) == words.back();
  };
  for (const auto* tokens : {&record.subject_tokens, &record.object_tokens})
    if (*tokens)
      for (const langpipe::Token& token : **tokens)
        if (writes_the_term(token)) return token;
  for (const auto* tokens : {&record.subject_tokens, &record.object_tokens})
    if (*tokens && !(*tokens)->empty())
      for (const langpipe::Token& token : (*tokens)->front().sent().tokens())
        if (writes_the_term(token)) return token;
  return std::nullopt;
}

// "the depot whose number of trucks is the largest": a subject term that
// names a measure of the sentence, said to be at an end of it, keeps the
// records at that end (ties kept), one or several: "the depots whose ... is
// the smallest" are those of the smallest number. True when a superlative
// was read so.
bool picked_by_a_measure_said_of(ConversionRun& run) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  for (const langpipe::Token& token : *record.subject_tokens)
    for (const Element& e : ElementList(*run.sentence_schema_attributes)) {
      auto* attribute = e.attribute();
      if (!attribute || !is_measure_attribute(run, *attribute) || !names_the_token(attribute->svo_name, token)) continue;
      const auto words = predicate_superlative(run, token);
      if (!words) continue;
      const auto found = superlative_of(run, *words);
      schema_entity_type_class* records = records_element(run, attribute->schema_attribute_subject_name);
      if (!found || !records) continue;
      const std::string limit_word =
          first_synonym_of_term(run.synonyms_df, "limit_operand", high_end_on(run, *found, *attribute) ? "top" : "bottom");
      for (std::size_t i = found->first_word; i <= found->word && i < words->size(); ++i)
        run.state.words_read_as_superlatives.insert(ascii_lower((*words)[i]));
      schema_attribute_class measure = *attribute;
      measure.schema_attribute_modifiers = new_modifier_list({{limit_word}});
      if (!holds_number(run, records->schema_entity_type_modifiers))
        records->schema_entity_type_modifiers->emplace_back(new_modifier_group({limit_word}));
      detail::log_lines(1, {"", detail::line({"Superlative", detail::join(*words, " "), "said of", measure.schema_attribute_name,
                                              "picks", records->schema_entity_type_name}),
                            ""});
      const Element element(std::move(measure));
      run.sentence_schema_attributes->push_back(element);
      run.state.sentence_schema_orders->push_back(element);
      order_ties_by_key(run, records->schema_entity_type_name);
      return true;
    }
  return false;
}

// "who earns the most?", "which worker is paid the least?", "which employee
// was hired first?": the end is said after a verb that names the measure
// (config/adjectives/verb_measures_en.csv); the subject's records at that
// end are kept (ties kept). True when read so.
// "gana más de 3000": a word of more or less that opens a comparison with
// what it governs (a number, "de", "que") says no end.
bool compares_with_what_follows(const langpipe::Token& word) {
  const auto children = word.children();
  return std::any_of(children.begin(), children.end(), [&](const langpipe::Token& c) {
    return c.i() > word.i() && (c.pos_() == "ADP" || c.pos_() == "NUM" || c.pos_() == "SCONJ");
  });
}

// "most recently", "least recently": the adverb of an adjective of time
// with the word of its end; the end's word, and whether the high (latest) end.
std::optional<std::pair<std::string, bool>> end_of_an_adverb_of_time(const langpipe::Token& adverb) {
  const std::optional<std::string> adjective = adjective_of_adverb(ascii_lower(adverb.text()));
  if (!adjective) return std::nullopt;
  const auto row = adjective_table().find(*adjective);
  if (row == adjective_table().end() || !measures_time(*adjective)) return std::nullopt;
  for (const langpipe::Token& child : adverb.children()) {
    const std::string c = ascii_lower(child.text());
    // "most", "least": a word of quantity that grades the adverb.
    if (const std::optional<reading::Degree> degree = reading::degree_of("en", c); degree && !degree->counts_only)
      return std::make_pair(c, (degree->end == reading::End::High) == row->second.high);
  }
  return std::nullopt;
}

// "earliest", "latest" said after a verb ("was founded earliest"): an end in
// time by the construct vocabulary; whether the high (latest) one.
std::optional<bool> end_in_time(std::string_view locale, const std::string& word) {
  const std::optional<std::string> value = reading::Vocabulary::of(locale)->value_of(reading::Construct::Extreme, word);
  const std::optional<reading::End> end = value ? reading::end_named(*value) : std::nullopt;
  if (end != reading::End::Later && end != reading::End::Earlier) return std::nullopt;
  return end == reading::End::Later;
}

// The end said after the sub-sentence's verb ("earns the most", "was hired
// first", "joined most recently"): the end's word, and whether it is the
// high end.
std::optional<std::pair<std::string, bool>> end_said_after(const ConversionRun& run, const langpipe::Token& verb) {
  std::optional<std::pair<std::string, bool>> end;
  for (const langpipe::Token& child : verb.children()) {
    if (child.i() < verb.i()) continue;
    const std::string w = ascii_lower(child.text());
    if (is_more_or_less(run.locale, w) && !compares_with_what_follows(child)) end = {w, !is_less(run.locale, w)};
    else if (exact_keyword(run, w, "limit_operand") && limit_word_table(run.locale).count(w))
      end = {w, limit_word_table(run.locale).at(w).high};
    else if (const auto of_time = end_of_an_adverb_of_time(child)) end = of_time;
    else if (const auto in_time = end_in_time(run.locale, w)) end = {w, *in_time};
  }
  return end;
}

// The verb of the sub-sentence when it names a measure, with the words of
// what it measures.
std::optional<std::pair<langpipe::Token, std::vector<std::string>>> measuring_verb(const ConversionRun& run) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.verb_tokens || record.verb_tokens->empty()) return std::nullopt;
  const langpipe::Token verb = record.verb_tokens->front();
  std::vector<std::string> measured = words_measured_by_verb(verb, run.locale);
  if (measured.empty()) return std::nullopt;
  return std::make_pair(verb, std::move(measured));
}

bool picked_by_the_measure_of_the_verb(ConversionRun& run) {
  const auto measuring = measuring_verb(run);
  if (!measuring) return false;
  const auto& [verb, measured] = *measuring;
  const auto end = end_said_after(run, verb);
  if (!end) return false;
  schema_entity_type_class* records = nullptr;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (Element& e : *list)
      if (auto* r = e.entity_type(); !records && r && r->schema_entity_type_name != " ") records = r;
  if (!records) return false;
  const auto name = attribute_of_measured_words(run, records->schema_entity_type_name, measured, false);
  if (!name) return false;
  std::optional<schema_attribute_class> measure = attribute_record(run, records->schema_entity_type_name, *name);
  if (!measure) return false;
  const std::string limit_word = first_synonym_of_term(run.synonyms_df, "limit_operand", end->second ? "top" : "bottom");
  run.state.words_read_as_superlatives.insert(end->first);
  measure->schema_attribute_modifiers = new_modifier_list({{limit_word}});
  if (!records->schema_entity_type_modifiers) records->schema_entity_type_modifiers = new_modifier_list();
  if (!holds_number(run, records->schema_entity_type_modifiers))
    records->schema_entity_type_modifiers->emplace_back(new_modifier_group({limit_word}));
  detail::log_lines(1, {"", detail::line({"Superlative", verb.text(), end->first, "said of", measure->schema_attribute_name,
                                          "picks", records->schema_entity_type_name}),
                        ""});
  const Element element(std::move(*measure));
  run.sentence_schema_attributes->push_back(element);
  run.state.sentence_schema_orders->push_back(element);
  order_ties_by_key(run, records->schema_entity_type_name);
  return true;
}

// "los 3 clientes con más pedidos": "más" with the noun of the records it
// counts, left among the ranked records' groups. The noun resolves as an
// object of the sentence (joined to the records); its element, or none.
std::optional<Element> counted_noun(ConversionRun& run, schema_entity_type_class& ranked) {
  ModifierList& groups = *ranked.schema_entity_type_modifiers;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::vector<std::string> words = group_words_of(groups[g]);
    if (words.size() != 2 || !is_more_or_less(run.locale, words.front()) || is_less(run.locale, words.front()) ||
        superlative_of(run, words))
      continue;
    // Records are counted by a noun in the plural ("pedidos"), never by an
    // adjective of the records ("más caros") the measures did not read; the
    // tagger may take the noun for an adjective ("más facturas"), never for
    // one that modifies a noun.
    const auto noun = token_of_term(run, words.back());
    if (!noun || !is_plural(*noun) || (noun->pos_() != "NOUN" && noun->dep_() == "amod")) continue;
    const std::size_t before = run.sentence_schema_objects->size();
    resolve_phrase(run, ranked.schema_entity_type_name, words.back(), "Object", run.object_element_seq, false);
    if (run.sentence_schema_objects->size() <= before) continue;
    Element& counted = run.sentence_schema_objects->back();
    auto* entity_type = counted.entity_type();
    if (!entity_type || entity_type->schema_entity_type_name == ranked.schema_entity_type_name) continue;
    // The resolver hands the new object the groups of the term it came
    // from: the counted records have none of their own.
    entity_type->schema_entity_type_modifiers = new_modifier_list();
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
    return counted;
  }
  return std::nullopt;
}

// The measure the records are ranked by: records of another entity type
// named with a lone limit word ("the most orders") are counted; a numeric
// attribute of another entity type named with an aggregate word ("by total
// order amount") is summed as the word says.
struct RankingMeasure {
  Element element;
  bool counted = false;
};

// "the most number of", "the largest number of": a word of the top end
// before a counting phrase. The low end ranks nothing, as a lone "fewest"
// does not.
bool counts_from_the_top(const ConversionRun& run, const std::vector<std::string>& words) {
  return end_of_a_count_phrase(run, words).value_or(false);
}

// Records of another entity type named in the plural with a lone word of the
// top end ("the most orders", "más pedidos"), or with that word before a
// counting phrase ("the largest number of orders"): counted, they rank the
// records.
std::optional<RankingMeasure> counted_measure(ConversionRun& run, schema_entity_type_class& ranked) {
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list) {
      const auto* other = e.entity_type();
      if (!other || other->schema_entity_type_name == ranked.schema_entity_type_name ||
          other->schema_entity_type_name == " " || !other->schema_entity_type_modifiers)
        continue;
      // A term reached through a path of relations is named as its table,
      // which the ask may write in the words of the table's label.
      auto token = token_of_term(run, other->svo_name);
      if (!token && !detail::is_blank_name(other->schema_entity_type_label))
        token = token_of_term(run, other->schema_entity_type_label);
      if (!token || !is_plural(*token)) continue;
      for (const ModifierItem& item : *other->schema_entity_type_modifiers)
        if (item.is_group() && (is_lone_top_word(run, group_words_of(item)) || counts_from_the_top(run, group_words_of(item))))
          return RankingMeasure{e, true};
    }
  if (auto counted = counted_noun(run, ranked)) return RankingMeasure{*counted, true};
  return std::nullopt;
}

// Records of another entity type the ask counts itself ("the top 3
// categories by number of products"): their count ranks the records.
std::optional<RankingMeasure> measure_counted_by_the_ask(ConversionRun& run, const schema_entity_type_class& ranked) {
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list) {
      const auto* other = e.entity_type();
      if (!other || other->schema_entity_type_name == ranked.schema_entity_type_name ||
          other->schema_entity_type_name == " " || !other->schema_entity_type_modifiers)
        continue;
      for (const ModifierItem& item : *other->schema_entity_type_modifiers)
        if (identify_summary_function(run.state, item, "SQL").function_name == "COUNT") return RankingMeasure{e, false};
    }
  return std::nullopt;
}

std::optional<RankingMeasure> ranking_measure(ConversionRun& run, schema_entity_type_class& ranked) {
  if (auto counted = counted_measure(run, ranked)) return counted;
  if (auto counted = measure_counted_by_the_ask(run, ranked)) return counted;
  for (const Element& e : *run.sentence_schema_attributes) {
    const auto* attribute = e.attribute();
    if (!attribute || attribute->schema_attribute_subject_name == ranked.schema_entity_type_name ||
        !is_measure_attribute(run, *attribute) || !attribute->schema_attribute_modifiers)
      continue;
    for (const ModifierItem& item : *attribute->schema_attribute_modifiers)
      for (const std::string& word : group_words_of(item))
        // "Total" of a column labelled "Total Amount" names the column.
        if (exact_keyword(run, word, "attribute_aggregate_modifier") && !is_own_label_text(*attribute, word))
          return RankingMeasure{e, false};
  }
  return std::nullopt;
}

// The records a number counts ("the 3 customers"), else the sentence's first
// entity type ("which customer", "el cliente"): a copy of the element (its
// modifier list is the element's own), found before the measure may add an
// object to the lists.
std::optional<Element> ranked_records(const ConversionRun& run) {
  std::optional<Element> first;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list)
      if (const auto* r = e.entity_type(); r && r->schema_entity_type_name != " ") {
        if (counted_records(run, *r)) return e;
        if (!first) first = e;
      }
  return first;
}

// Whether the word, or one of its singulars, is the last word of the ranked
// records' table name or label ("vans" of a table van_fleet).
bool names_the_ranked_records(const schema_entity_type_class& ranked, const std::string& word) {
  std::vector<std::string> forms = lexicon::folded_singular_forms(word);
  forms.push_back(lexicon::folded(word));
  for (const std::string& name : {ranked.schema_entity_type_name, ranked.schema_entity_type_label}) {
    const std::vector<std::string> words = schema_loader::name_words(name);
    if (!words.empty() && std::find(forms.begin(), forms.end(), lexicon::folded(words.back())) != forms.end())
      return true;
  }
  return false;
}

// "which depot region has the most vans": the ask names a column of the
// ranked records and never the records themselves (their table is only the
// column's owner), so the column's values are what the count ranks; grouped
// by record, each row would show one record's value and tie values apart.
// The column, when the ask names one and only one such.
std::optional<Element> column_asked_of_unnamed_records(const ConversionRun& run,
                                                       const schema_entity_type_class& ranked) {
  if (!detail::is_blank_name(ranked.svo_name)) return std::nullopt;
  std::optional<Element> asked;
  for (const ElementListRef& list :
       {run.sentence_schema_subjects, run.sentence_schema_objects, run.sentence_schema_attributes})
    for (const Element& e : *list)
      if (const auto* a = e.attribute(); a && a->schema_attribute_subject_name == ranked.schema_entity_type_name &&
                                         !detail::is_blank_name(a->svo_name)) {
        // The records' key said ("each van's id and its name"): each record
        // is a group of its own.
        if (is_primary_key_attribute(run, *a)) return std::nullopt;
        // "the region of the van's depot", "the region of depot": the records
        // are named beside the column, whose value each one shows.
        if (a->schema_attribute_modifiers)
          for (const ModifierItem& item : *a->schema_attribute_modifiers)
            for (const std::string& word : group_words_of(item))
              if (names_the_ranked_records(ranked, word)) return std::nullopt;
        // Two columns of the records said: which one the count ranks is unsure.
        if (asked && !(asked->attribute()->schema_attribute_name == a->schema_attribute_name)) return std::nullopt;
        asked = e;
      }
  return asked;
}

// "names of the top 3 customers with the most orders": the reader hangs
// the number of rows on the attribute shown ([top, 3] on the name), which is
// the ranked records' own. Takes such a group (a number and limit words, no
// other word) off the first attribute of the records that holds one and
// returns it with the attribute's modifier list; none when no attribute does.
std::optional<std::pair<ModifierListPtr, ModifierItem>> take_count_said_with_an_attribute(
    ConversionRun& run, const schema_entity_type_class& ranked) {
  for (const Element& e : *run.sentence_schema_attributes) {
    const auto* attribute = e.attribute();
    if (!attribute || attribute->schema_attribute_subject_name != ranked.schema_entity_type_name ||
        !attribute->schema_attribute_modifiers)
      continue;
    ModifierList& groups = *attribute->schema_attribute_modifiers;
    const auto counted = counted_limit_group(run, groups);
    if (!counted) continue;
    const auto at = groups.begin() + static_cast<std::ptrdiff_t>(counted->first);
    ModifierItem taken = *at;
    groups.erase(at);
    return std::make_pair(attribute->schema_attribute_modifiers, std::move(taken));
  }
  return std::nullopt;
}

// "the 3 customers with the most orders", "the top 5 customers by total order
// amount", "los 3 clientes con más pedidos": the counted records are grouped,
// the measure (their related records counted, or an attribute aggregated)
// orders the groups from the highest, and the number limits them. With no
// number, records counted with the top word rank the sentence's first entity
// type ("which customer has the most orders?", "el cliente con más pedidos"):
// one record named keeps the top ones (ties kept), several are only ranked.
void rank_records_by_an_aggregate(ConversionRun& run) {
  if (!run.state.sentence_schema_groups->empty()) return;
  const std::optional<Element> found = ranked_records(run);
  if (!found) return;
  Element records = *found;
  auto* ranked = records.entity_type();
  auto count = counted_records(run, *ranked);
  std::optional<std::pair<ModifierListPtr, ModifierItem>> lent;
  if (!count && ranked->schema_entity_type_modifiers && (lent = take_count_said_with_an_attribute(run, *ranked))) {
    ranked->schema_entity_type_modifiers->push_back(lent->second);
    count = counted_records(run, *ranked);
  }
  const auto measure = count ? ranking_measure(run, *ranked) : counted_measure(run, *ranked);
  if (!measure) {
    // The number stays with the attribute it was read with.
    if (lent) {
      ranked->schema_entity_type_modifiers->pop_back();
      lent->first->push_back(lent->second);
    }
    return;
  }
  const auto ranked_token = token_of_term(run, ranked->svo_name);
  const bool one_record = !count && !(ranked_token && ranks_several_records(*ranked_token));
  const std::string top = first_synonym_of_term(run.synonyms_df, "limit_operand", "top");
  const std::string descending = first_synonym_of_term(run.synonyms_df, "order_type", "descending");
  // The records keep one group of the limit word and the number; other lone
  // limit words are the measure's.
  ModifierList& groups = *ranked->schema_entity_type_modifiers;
  std::erase_if(groups, [&](const ModifierItem& item) {
    return item.is_group() && is_lone_limit_word(run, group_words_of(item));
  });
  for (ModifierItem& item : groups) {
    const std::vector<std::string> words = group_words_of(item);
    if (count && item.is_group() && std::find(words.begin(), words.end(), count->second) != words.end())
      item = new_modifier_group({top, rows_in_digits(run, count->second).value_or(count->second)});
  }
  if (one_record) groups.emplace_back(new_modifier_group({top}));
  ModifierListPtr measure_groups = modifiers_of(measure->element);
  std::erase_if(*measure_groups, [&](const ModifierItem& item) {
    if (!item.is_group()) return false;
    const std::vector<std::string> words = group_words_of(item);
    if (is_lone_limit_word(run, words)) return true;
    if (!measure->counted || !counts_from_the_top(run, words)) return false;
    for (const std::string& w : words) run.state.words_read_as_superlatives.insert(ascii_lower(w));
    return true;
  });
  if (measure->counted)
    measure_groups->emplace_back(
        new_modifier_group({first_synonym_of_term(run.synonyms_df, "attribute_aggregate_modifier", "count")}));
  measure_groups->emplace_back(new_modifier_group({descending}));
  const std::optional<Element> asked_column = column_asked_of_unnamed_records(run, *ranked);
  run.state.sentence_schema_groups->push_back(asked_column ? *asked_column : records);
  auto& orders = *run.state.sentence_schema_orders;
  std::erase(orders, measure->element);
  orders.insert(orders.begin(), measure->element);
  detail::log_lines(1, {"", detail::line({"Ranks", ranked->schema_entity_type_name, "by", measure->element.str()}), ""});
}

}  // namespace

bool names_a_superlative(const ConversionRun& run, const std::vector<std::string>& words) {
  return superlative_of(run, words).has_value();
}

bool opens_with_how_often(const ConversionRun& run, const std::vector<std::string>& words) {
  const auto found = how_often_words(run.locale, words);
  return found && found->first == 0;
}

std::optional<schema_attribute_class> attribute_measured_by(const ConversionRun& run, const std::string& entity_type,
                                                            const std::string& adjective) {
  if (!known_measure(adjective)) return std::nullopt;
  const std::optional<std::string> name = measured_attribute(run, entity_type, adjective);
  if (!name) return std::nullopt;
  return attribute_record(run, entity_type, *name);
}

std::optional<schema_attribute_class> attribute_measured_by_verb(const ConversionRun& run, const std::string& entity_type,
                                                                 const std::string& verb, const std::string& lemma) {
  const std::optional<std::string> name =
      attribute_of_measured_words(run, entity_type, words_measured_by_verb(verb, lemma, run.locale), false);
  if (!name) return std::nullopt;
  return attribute_record(run, entity_type, *name);
}

bool adjective_names_high_end(const ConversionRun& run, const std::string& adjective,
                              const schema_attribute_class& attribute) {
  const auto row = adjective_table().find(adjective);
  const bool high = row == adjective_table().end() || row->second.high;
  return high != ((measures_age(adjective) && holds_moments(run, attribute)) ||
                  (measures_speed(adjective) && keeps_lengths_of_time(run, attribute)));
}

bool attribute_holds_moments(const ConversionRun& run, const schema_attribute_class& attribute) {
  return holds_moments(run, attribute);
}

std::optional<std::string> records_the_verb_measures(const ConversionRun& run) {
  const auto measuring = measuring_verb(run);
  if (!measuring || !end_said_after(run, measuring->first) || !run.state.schema_entity_attributes) return std::nullopt;
  const Frame& attributes = *run.state.schema_entity_attributes;
  std::set<std::string> entity_types;
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    entity_types.insert(detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")));
  std::optional<std::string> found;
  for (const std::string& entity_type : entity_types) {
    if (!attribute_of_measured_words(run, entity_type, measuring->second, false)) continue;
    if (found) return std::nullopt;  // two tables keep the measure: the pronoun names neither
    found = entity_type;
  }
  return found;
}

void apply_superlatives(ConversionRun& run) {
  if (take_predicate_superlatives(run)) return;
  if (picked_by_the_measure_of_the_verb(run)) return;
  if (rank_values_by_how_often(run)) return;
  rank_records_by_an_aggregate(run);
  bool entity_type_ordered = false;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list)
      if (const auto* entity_type = e.entity_type(); entity_type && entity_type->schema_entity_type_name != " ") {
        const std::size_t before = run.sentence_schema_attributes->size();
        order_entity_type(run, *entity_type);
        entity_type_ordered = entity_type_ordered || run.sentence_schema_attributes->size() > before;
      }
  if (entity_type_ordered) return;
  // (The records picked add attributes: those read before are walked.)
  for (std::size_t i = 0, n = run.sentence_schema_attributes->size(); i < n; ++i)
    if (auto* attribute = (*run.sentence_schema_attributes)[i].attribute())
      if (pick_the_records_of_an_attribute(run, *attribute, false)) return;
  order_by_superlative_attribute(run);
  for (std::size_t i = 0, n = run.sentence_schema_attributes->size(); i < n; ++i) {
    auto* attribute = (*run.sentence_schema_attributes)[i].attribute();
    if (!attribute || !asks_for_the_attribute(run, *attribute)) continue;
    if (!pick_the_records_of_an_attribute(run, *attribute, true)) aggregate_attribute(run, *attribute);
  }
}

}  // namespace zembrota::sro_query_builder::conversion_detail

namespace zembrota::sro_query_builder {

std::vector<std::string> nouns_measured_by(const std::string& word, const std::string& locale) {
  std::vector<std::string> out;
  bool inflected = false;
  for (const std::string& adjective : conversion_detail::english_adjectives(word, locale, inflected))
    for (std::string& noun : conversion_detail::measured_words(adjective))
      if (std::find(out.begin(), out.end(), noun) == out.end()) out.push_back(std::move(noun));
  // The participle a superlative is said of ("highest paid") measures what its verb names.
  if (locale != "es")
    for (std::string& noun : conversion_detail::words_measured_by_participle(word))
      if (std::find(out.begin(), out.end(), noun) == out.end()) out.push_back(std::move(noun));
  return out;
}

std::vector<std::string> nouns_measured_by_participle(const std::string& word, const std::string& locale) {
  if (locale.starts_with("es")) return {};
  return conversion_detail::words_measured_by_participle(word);
}

std::vector<std::string> nouns_measured_by_verb(const std::string& word, const std::string& lemma,
                                                const std::string& locale) {
  return conversion_detail::words_measured_by_verb(word, lemma, locale);
}

}  // namespace zembrota::sro_query_builder




