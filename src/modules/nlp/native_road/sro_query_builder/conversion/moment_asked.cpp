// "When was the lighthouse built?", "¿cuándo nació Rocky?": a question of
// when asks for a moment of the records it names. The column shown is the
// one whose name the ask's verb begins ("built" of build_date, "nació" of
// fecha_nacimiento) among the columns of moments of the sentence's tables;
// none where no verb tells which (the only date of a table is no moment of
// whatever the verb says: "when did she leave?" of a start date), or where
// a moment of those tables is shown already. Asked with no verb but a copula
// ("When was the spring sale?"), the moment named by the table's own words
// (SaleDate) is the record's.
//
// "Where is the depot 'West Dock' located?", "¿dónde está ubicado?": a
// question of where asks likewise for the column its participle names
// ("located" of location), among the columns of the sentence's tables the
// ask does not use already (the name the value is compared with).
//
// "How heavy is Biscuit?", "how tall are the players from Oslo?": a
// question opened by an amount said with an adjective asks for the measure
// the adjective names (weight, height): the one column of the sentence's
// tables it measures, shown where none it measures is shown already.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/adjective_measures.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/condition_records.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

using accounting::AskToken;

// The question word of a moment: the English one opening the ask, the
// Spanish one (accented) anywhere.
bool asks_when(const ConversionRun& run, const std::vector<AskToken>& tokens) {
  const auto vocabulary = reading::Vocabulary::of(run.locale);
  const bool spanish = accounting::is_spanish(run.locale);
  for (const AskToken& t : tokens) {
    if (!py_text::has_letter_or_digit(t.text)) continue;
    if (!t.quoted && vocabulary->is(reading::Construct::Time, t.lower)) return true;
    if (!spanish) return false;
  }
  return false;
}

// The question word of a place, opening the ask: "where", "dónde".
bool asks_where(const ConversionRun& run, const std::vector<AskToken>& tokens) {
  const auto vocabulary = reading::Vocabulary::of(run.locale);
  for (const AskToken& t : tokens)
    if (py_text::has_letter_or_digit(t.text)) return !t.quoted && vocabulary->is(reading::Construct::Place, t.lower);
  return false;
}

// A word of a column's name begun by the verb: the two share their first
// four letters or more, all of the verb's form or lemma but its last two.
bool begun_by(const std::string& name_word, const std::string& verb_word) {
  std::size_t common = 0;
  while (common < name_word.size() && common < verb_word.size() && name_word[common] == verb_word[common]) ++common;
  return common >= 4 && common + 2 >= verb_word.size();
}

// The verb of the ask that begins a word of the column's name; null for none.
const AskToken* verb_naming(const schema_attribute_class& column, const std::vector<AskToken>& tokens) {
  for (const std::string& word : schema_loader::name_words(column.schema_attribute_name)) {
    const std::string lowered = detail::lower(word);
    for (const AskToken& t : tokens)
      if (!t.quoted && t.pos == "VERB" && (begun_by(lowered, t.lower) || begun_by(lowered, t.lemma))) return &t;
  }
  return nullptr;
}

// "When was the Old Masters sale?": a question of when whose only verbs are
// auxiliaries or copulas says no moment of its own.
bool says_a_verb(const std::vector<AskToken>& tokens) {
  return std::any_of(tokens.begin(), tokens.end(), [](const AskToken& t) { return !t.quoted && t.pos == "VERB"; });
}

// A column of moments named by its table's words and one word more
// ("SaleDate" of a table Sale, "fecha_carrera" of carrera): the moment of the
// record itself.
bool moment_of_its_table(const schema_attribute_class& column) {
  const std::vector<std::string> table = schema_loader::read_name(column.schema_attribute_subject_name).singular_words;
  const std::vector<std::string> words = schema_loader::read_name(column.schema_attribute_name).singular_words;
  if (table.empty() || words.size() != table.size() + 1) return false;
  std::size_t shared = 0;
  for (const std::string& w : words) shared += std::count(table.begin(), table.end(), w) > 0 ? 1 : 0;
  return shared == table.size();
}

// Begun by a verb of the ask, or named by the noun a verb names as its
// measure ("born" of birth_year: config/adjectives/verb_measures_*.csv).
bool named_by_a_verb(const schema_attribute_class& column, const std::vector<AskToken>& tokens,
                     const std::string& locale) {
  if (verb_naming(column, tokens) != nullptr) return true;
  const std::vector<std::string> words = schema_loader::name_words(column.schema_attribute_name);
  for (const AskToken& t : tokens) {
    if (t.quoted || t.pos != "VERB") continue;
    for (const std::string& noun : nouns_measured_by_verb(t.lower, t.lemma, locale))
      if (std::find(words.begin(), words.end(), noun) != words.end()) return true;
  }
  return false;
}

bool shows_a_moment_of(const ConversionRun& run, const std::vector<std::string>& tables) {
  if (!run.sentence_schema_attributes) return false;
  for (const Element& e : *run.sentence_schema_attributes)
    if (const auto* a = e.attribute();
        a && std::find(tables.begin(), tables.end(), a->schema_attribute_subject_name) != tables.end() &&
        attribute_holds_moments(run, *a))
      return true;
  return false;
}

bool used_by_the_sentence(const ConversionRun& run, const schema_attribute_class& column) {
  if (!run.sentence_schema_attributes) return false;
  return std::any_of(run.sentence_schema_attributes->begin(), run.sentence_schema_attributes->end(),
                     [&](const Element& e) {
                       const auto* a = e.attribute();
                       return a && same_attribute(*a, column);
                     });
}

std::vector<std::string> sentence_tables(const ConversionRun& run) {
  std::vector<std::string> tables;
  for (const schema_entity_type_class* t : sentence_entity_types(run))
    if (!is_blank_name(t->schema_entity_type_name)) tables.push_back(t->schema_entity_type_name);
  return tables;
}

void show(ConversionRun& run, const char* what, const schema_attribute_class& column) {
  hostkit::pn_log(1, {what, column.schema_attribute_subject_name + "." + column.schema_attribute_name});
  if (!run.sentence_schema_attributes) run.sentence_schema_attributes = new_element_list();
  run.sentence_schema_attributes->push_back(Element(column));
}

}  // namespace

void show_the_place_asked(ConversionRun& run) {
  if (run.schema_sub_sentence_row + 1 != run.sub_sentences.size() || !run.state.schema_entity_attributes) return;
  const std::vector<AskToken> tokens = sentence_ask_tokens(run.state);
  if (!asks_where(run, tokens)) return;
  const std::vector<std::string> tables = sentence_tables(run);
  if (tables.empty()) return;
  const Frame& attributes = *run.state.schema_entity_attributes;
  std::vector<std::pair<schema_attribute_class, const AskToken*>> named;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    const std::string table = detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME"));
    if (std::find(tables.begin(), tables.end(), table) == tables.end()) continue;
    auto record = attribute_record(run, table, detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")));
    if (!record || used_by_the_sentence(run, *record)) continue;
    if (const AskToken* verb = verb_naming(*record, tokens)) named.emplace_back(std::move(*record), verb);
  }
  if (named.size() != 1) return;
  show(run, "The place asked:", named.front().first);
  // The participle is read by the column it names, though the reader may
  // have left it beside the value ("named Hill Runners located").
  run.state.words_read_as_conditions.insert(named.front().second->lower);
}

namespace {

// The adjective of the amount phrase that opens the ask ("heavy" of "How
// heavy"), lower case; none where no such phrase opens it.
std::optional<std::string> adjective_of_the_amount_asked(const ConversionRun& run, const std::vector<AskToken>& tokens) {
  std::size_t first = 0;
  while (first < tokens.size() && !py_text::has_letter_or_digit(tokens[first].text)) ++first;
  std::vector<std::string> lowered;
  for (std::size_t k = first; k < tokens.size(); ++k) lowered.push_back(tokens[k].quoted ? std::string() : tokens[k].lower);
  const auto vocabulary = reading::Vocabulary::of(run.locale);
  const reading::VocabularyRow* row = vocabulary->longest_at(lowered, 0, {reading::Construct::Amount});
  if (!row || row->words.size() < 2) return std::nullopt;
  for (const std::string& word : row->words)
    if (!nouns_measured_by(word, run.locale).empty()) return word;
  return std::nullopt;
}

bool shows_a_measure_of(const ConversionRun& run, const std::string& adjective, const std::vector<std::string>& tables) {
  if (!run.sentence_schema_attributes) return false;
  for (const std::string& table : tables) {
    const std::optional<schema_attribute_class> measured = attribute_measured_by(run, table, adjective);
    if (measured && used_by_the_sentence(run, *measured)) return true;
  }
  return false;
}

std::vector<std::string> lowered_name_words(const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& w : schema_loader::read_name(name).singular_words) out.push_back(detail::lower(w));
  return out;
}

// No other column of numbers of the table shares the word the adjective
// measures with the one found ("gross_weight" beside "net_weight": neither
// is the weight asked).
bool the_only_measure(const ConversionRun& run, const schema_attribute_class& found, const std::string& adjective) {
  const std::vector<std::string> nouns = nouns_measured_by(adjective, run.locale);
  const std::vector<std::string> own = lowered_name_words(found.schema_attribute_name);
  std::vector<std::string> shared;
  for (const std::string& w : own)
    if (std::find(nouns.begin(), nouns.end(), w) != nouns.end()) shared.push_back(w);
  const Frame& attributes = *run.state.schema_entity_attributes;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) != found.schema_attribute_subject_name) continue;
    const std::string name = detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME"));
    if (name == found.schema_attribute_name) continue;
    const std::vector<std::string> words = lowered_name_words(name);
    if (std::none_of(shared.begin(), shared.end(),
                     [&](const std::string& w) { return std::find(words.begin(), words.end(), w) != words.end(); }))
      continue;
    const std::optional<schema_attribute_class> other = attribute_record(run, found.schema_attribute_subject_name, name);
    if (other && holds_numbers(run, *other)) return false;
  }
  return true;
}

}  // namespace

void show_the_measure_asked(ConversionRun& run) {
  if (run.schema_sub_sentence_row + 1 != run.sub_sentences.size() || !run.state.schema_entity_attributes) return;
  const std::vector<AskToken> tokens = sentence_ask_tokens(run.state);
  const std::optional<std::string> adjective = adjective_of_the_amount_asked(run, tokens);
  if (!adjective) return;
  const std::vector<std::string> tables = sentence_tables(run);
  if (tables.empty()) return;
  // "How heavy is the heaviest crate?": the weight is the sentence's already.
  if (shows_a_measure_of(run, *adjective, tables)) {
    run.state.words_read_as_conditions.insert(*adjective);
    return;
  }
  std::optional<schema_attribute_class> found;
  for (const std::string& table : tables) {
    std::optional<schema_attribute_class> measured = attribute_measured_by(run, table, *adjective);
    if (!measured || is_key_attribute(run, *measured) || !the_only_measure(run, *measured, *adjective)) return;
    if (found) return;
    found = std::move(measured);
  }
  if (!found) return;
  show(run, "The measure asked:", *found);
  run.state.words_read_as_conditions.insert(*adjective);
}

void show_the_moment_asked(ConversionRun& run) {
  if (run.schema_sub_sentence_row + 1 != run.sub_sentences.size() || !run.state.schema_entity_attributes) return;
  const std::vector<AskToken> tokens = sentence_ask_tokens(run.state);
  if (!asks_when(run, tokens)) return;
  const std::vector<std::string> tables = sentence_tables(run);
  if (tables.empty() || shows_a_moment_of(run, tables)) return;
  const Frame& attributes = *run.state.schema_entity_attributes;
  std::vector<schema_attribute_class> named;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    const std::string table = detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME"));
    if (std::find(tables.begin(), tables.end(), table) == tables.end()) continue;
    auto record = attribute_record(run, table, detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")));
    if (!record || !attribute_holds_moments(run, *record)) continue;
    if (named_by_a_verb(*record, tokens, run.locale) || (!says_a_verb(tokens) && moment_of_its_table(*record)))
      named.push_back(std::move(*record));
  }
  if (named.size() == 1) show(run, "The moment asked:", named.front());
}

}  // namespace zembrota::sro_query_builder::conversion_detail
