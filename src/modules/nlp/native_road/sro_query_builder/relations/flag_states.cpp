#include "modules/nlp/native_road/sro_query_builder/relations/flag_states.h"

#include <algorithm>
#include <optional>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/schema_rows.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder {

namespace {
namespace flags {

namespace col = schema_loader::col;
using reading::Construct;
using reading::Vocabulary;

bool spanish(std::string_view locale) { return locale.substr(0, 2) == "es"; }

// The endings of a Spanish verb's infinitive, each with what its participles
// keep of it ("ar": "ad" of "pagado").
const std::vector<const reading::VocabularyRow*>& spanish_infinitive_endings() {
  return reading::construct_file_rows_of("es", Construct::InfinitiveEnding);
}

// The word without the Spanish ending of the form (of number, of gender) it
// ends with; the word itself when it ends in none.
std::string_view without_spanish_ending(std::string_view word, std::string_view form) {
  const std::string* ending = reading::form_ending_of("es", word, form);
  return ending ? word.substr(0, word.size() - ending->size()) : word;
}

// The form under which a state word and a column's word are compared: folded
// (lower case, no accents); in Spanish without the endings of gender and
// number, and an infinitive as its participle ("pagadas", "pagado" and, after
// "sin", "pagar" are all "pagad").
std::string state_key(std::string_view word, bool in_spanish) {
  std::string key = lexicon::folded(word);
  if (!in_spanish || key.size() < 4) return key;
  for (const reading::VocabularyRow* row : spanish_infinitive_endings()) {
    const std::string& ending = row->words.front();
    if (key.ends_with(ending)) return key.substr(0, key.size() - ending.size()) + row->value;
  }
  key = std::string(without_spanish_ending(key, reading::kPluralEnding));
  return std::string(without_spanish_ending(key, reading::kGenderEnding));
}

// The two languages' vocabularies, found once for all the columns read.
struct MarkVocabularies {
  std::shared_ptr<const Vocabulary> english = Vocabulary::of("en");
  std::shared_ptr<const Vocabulary> castilian = Vocabulary::of("es");
};

// The one word of a column's name that says its state ("active" of
// "is_active", "shipped" of "has_shipped", "paid" of "paid_flag"): the name's
// words without function words and the words that only mark a yes/no
// column; none when more than one or none is left.
std::optional<std::string> state_word_of_name(std::string_view name, const MarkVocabularies& marks) {
  const auto& english = marks.english;
  const auto& castilian = marks.castilian;
  std::optional<std::string> found;
  for (const std::string& word : schema_loader::name_words(name)) {
    // A short form reads as its word ("avail" of "is_avail": available).
    const std::string expanded = schema_loader::expand_abbreviation(detail::lower(word));
    const std::string lowered = expanded.find(' ') == std::string::npos ? expanded : detail::lower(word);
    if (is_function_word("en", lowered) || is_function_word("es", lowered) ||
        english->is(Construct::FlagMark, lowered) || castilian->is(Construct::FlagMark, lowered))
      continue;
    if (found) return std::nullopt;
    found = lowered;
  }
  return found;
}

// The words of a column's name that say its state, function words kept ("in
// stock" of "In_Stock", "gift wrapped" of "is_gift_wrapped"): the name's
// words without those that only mark a yes/no column; empty when fewer than
// two are left.
std::vector<std::string> state_phrase_of_name(std::string_view name, const MarkVocabularies& marks) {
  std::vector<std::string> phrase;
  for (const std::string& word : schema_loader::name_words(name)) {
    const std::string lowered = detail::lower(word);
    if (marks.english->is(Construct::FlagMark, lowered) || marks.castilian->is(Construct::FlagMark, lowered)) continue;
    phrase.push_back(lowered);
  }
  if (phrase.size() < 2) phrase.clear();
  return phrase;
}

// A column's name without its leading word when that word stands for the
// column's table ("active" of CustActive in tblCustomer, the table's own
// leading words set aside); "" when none does.
std::string name_without_table_word(std::string_view column, std::string_view table) {
  const std::vector<std::string> words = schema_loader::name_words(table);
  const std::vector<std::string> own = schema_loader::name_words(column);
  for (std::size_t from = 0; from < words.size(); ++from) {
    std::string rest;
    for (std::size_t k = from; k < words.size(); ++k) rest += (k > from ? "_" : "") + words[k];
    if (schema_loader::table_word_of_column(column, rest).empty()) continue;
    std::string left;
    for (std::size_t k = 1; k < own.size(); ++k) left += (k > 1 ? "_" : "") + own[k];
    return left;
  }
  return "";
}

// A yes/no column of the sentence's records, the keys of the words that name
// its state in either language, and its database names.
struct FlagColumn {
  std::string entity_type_name;
  std::string attribute_name;
  bool kept_as_integer = false;
  std::optional<TruthTexts> texts;  // of a column keeping the states as words
  std::set<std::string> keys;
  std::string table, column;
  // The words of a name that says its state in several ("gift_wrapped",
  // "in_stock"), as the ask says them in a row; empty for a name of one
  // word, read by its keys.
  std::vector<std::string> phrase;
};

// The verbs a Spanish participle may be of, as the dictionary lists verbs:
// "pagada" of "pagar"; "vendido" of "vender" or of a verb in "-ir".
std::vector<std::string> spanish_infinitives(const std::string& word) {
  const std::string folded = lexicon::folded(word);
  const std::string_view w = without_spanish_ending(folded, reading::kPluralEnding);
  // Without the vowel of gender: "pagad" keeps "ad" of "pagar".
  const std::string_view kept = without_spanish_ending(w, reading::kGenderEnding);
  if (w.size() < 5 || kept.size() == w.size()) return {};
  std::vector<std::string> out;
  for (const reading::VocabularyRow* row : spanish_infinitive_endings())
    if (kept.ends_with(row->value))
      out.push_back(std::string(kept.substr(0, kept.size() - row->value.size())) + row->words.front());
  return out;
}

// The keys a word is compared by: "en:" and "es:" before its form in a
// language, for the word itself or a translation of a column's word; "en="
// and "es=" for the form of a column's own word, which alone a translation
// of the ask's word meets. So "paid" finds a column "pagada" through "pagar",
// and "list" of "list the firms" finds no column "listed" through "listar".
enum class KeyOf { Word, OwnWord };
std::string english_key(std::string_view word, KeyOf of = KeyOf::Word) {
  return (of == KeyOf::Word ? "en:" : "en=") + state_key(word, false);
}
std::string spanish_key(std::string_view word, KeyOf of = KeyOf::Word) {
  return (of == KeyOf::Word ? "es:" : "es=") + state_key(word, true);
}

// The Spanish names of an English word (of its verb, for a participle).
std::vector<std::string> spanish_names(const std::string& word) {
  const lexicon::Lexicon& lexicon = lexicon::Lexicon::instance();
  std::vector<std::string> lemmas = lexicon.verb_bases(word);
  lemmas.push_back(word);
  std::vector<std::string> out;
  for (const std::string& lemma : lemmas)
    for (const lexicon::Translation& t : lexicon.spanish_of_english(lemma)) out.push_back(t.lemma);
  return out;
}

// The English names of a Spanish word (of its verb, for a participle).
std::vector<std::string> english_names(const std::string& word) {
  const lexicon::Lexicon& lexicon = lexicon::Lexicon::instance();
  std::vector<std::string> lemmas = lexicon.spanish_lemmas(word);
  for (std::string& infinitive : spanish_infinitives(word)) lemmas.push_back(std::move(infinitive));
  std::vector<std::string> out;
  for (const std::string& lemma : lemmas)
    for (const lexicon::Translation& t : lexicon.english_of_spanish(lemma)) out.push_back(t.lemma);
  return out;
}

// The keys of one word of a column's name or label, read as English and as
// Spanish: its own forms and its translations.
void add_column_word_keys(std::set<std::string>& keys, const std::string& word) {
  keys.insert({english_key(word), spanish_key(word), english_key(word, KeyOf::OwnWord),
               spanish_key(word, KeyOf::OwnWord)});
  for (const std::string& name : spanish_names(word)) keys.insert(spanish_key(name));
  for (const std::string& name : english_names(word)) keys.insert(english_key(name));
}

// The keys of a column's state word and of the word of its label in the
// locale.
std::set<std::string> keys_of(const std::string& word, const std::string& label, const MarkVocabularies& marks) {
  std::set<std::string> keys;
  add_column_word_keys(keys, word);
  for (const std::string& form : schema_loader::spanish_forms(schema_loader::read_name(word), false))
    keys.insert(spanish_key(form));
  if (const auto label_word = state_word_of_name(label, marks)) add_column_word_keys(keys, *label_word);
  return keys;
}

// The keys of a word of the ask: its forms in its language, and its
// translations as a column's own word would be written.
std::set<std::string> keys_of_ask_word(const std::string& lower, const std::string& lemma, bool in_spanish) {
  std::set<std::string> keys;
  for (const std::string& form : {lower, lemma}) {
    if (form.empty()) continue;
    if (in_spanish) {
      keys.insert(spanish_key(form));
      for (const std::string& name : english_names(form)) keys.insert(english_key(name, KeyOf::OwnWord));
    } else {
      keys.insert(english_key(form));
      for (const std::string& name : spanish_names(form)) keys.insert(spanish_key(name, KeyOf::OwnWord));
    }
  }
  return keys;
}

std::string text_at(const Frame& frame, std::size_t row, const char* column) {
  return frame.has_column(column) ? frame.at(row, column).to_text() : std::string();
}

// The connector's value index; none on the host's own database.
std::shared_ptr<const schema_loader::ValueIndex> value_index_of(const ConversionState& state) {
  if (!state.DbConnector_entity_element || data_substrate::_is_local_connector(state.DbConnector_entity_element))
    return nullptr;
  return schema_loader::value_index_for(*state.DbConnector_entity_element);
}

// The yes/no columns of the entity types: declared so, holding only 0 and
// 1, or a text of yes and a text of no, as the connector's value index read
// them.
std::vector<FlagColumn> flag_columns(const ConversionState& state, const std::vector<std::string>& entity_type_names) {
  std::vector<FlagColumn> out;
  if (!state.schema_entity_attributes) return out;
  const Frame& attributes = *state.schema_entity_attributes;
  if (!attributes.has_column(col::ENTITY_TYPE_NAME) || !attributes.has_column(col::ENTITY_ATTR_NAME)) return out;
  const std::shared_ptr<const schema_loader::ValueIndex> index = value_index_of(state);
  std::optional<MarkVocabularies> marks;
  for (const std::size_t row : detail::rows_of_entity_types(state.schema_entity_attributes, entity_type_names)) {
    const std::string entity_type = text_at(attributes, row, col::ENTITY_TYPE_NAME);
    const std::string attribute = text_at(attributes, row, col::ENTITY_ATTR_NAME);
    const bool declared = declared_yes_no(text_at(attributes, row, col::ATTRIBUTE_TYPE_NAME));
    const bool integers = !declared && index && index->holds_zero_or_one(entity_type, attribute);
    std::optional<TruthTexts> texts;
    // A column declared yes/no may still keep its states as words ('T',
    // 'F'): compared with a truth it would match no row.
    if (!integers && index) texts = stored_truth_texts(*index, entity_type, attribute);
    if (!declared && !integers && !texts) continue;
    if (!marks) marks.emplace();
    // A name with a prefix of its table's columns ("c_paid") says its state
    // in its label ("Paid").
    std::optional<std::string> word = state_word_of_name(attribute, *marks);
    if (!word) word = state_word_of_name(text_at(attributes, row, col::ENTITY_ATTR_NAME_LOCALE), *marks);
    if (!word) {
      const std::string rest = name_without_table_word(attribute, text_at(attributes, row, col::ATTR_TYPE_ENTITY_TYPE_NAME));
      if (!rest.empty()) word = state_word_of_name(rest, *marks);
    }
    std::vector<std::string> phrase = state_phrase_of_name(attribute, *marks);
    if (!word && phrase.empty()) continue;
    out.push_back({entity_type, attribute, integers, texts,
                   word ? keys_of(*word, text_at(attributes, row, col::ENTITY_ATTR_NAME_LOCALE), *marks)
                        : std::set<std::string>{},
                   text_at(attributes, row, col::ATTR_TYPE_ENTITY_TYPE_NAME), text_at(attributes, row, col::ENTITY_ATTR_DB_NAME),
                   std::move(phrase)});
  }
  return out;
}

// The columns whose state one of the keys names.
std::set<const FlagColumn*> columns_named(const std::vector<FlagColumn>& columns, const std::set<std::string>& keys) {
  std::set<const FlagColumn*> out;
  for (const FlagColumn& column : columns)
    if (std::any_of(keys.begin(), keys.end(), [&](const std::string& key) { return column.keys.count(key) > 0; }))
      out.insert(&column);
  return out;
}

// A word that may say a state of the records: a participle or an adjective
// ("paid", "inactive"), or the infinitive after "sin" ("sin pagar"), as the
// parse tags them.
bool says_a_state(const accounting::AskToken& token) { return token.pos == "VERB" || token.pos == "ADJ"; }

// A word said of the records after a copula ("¿cuántos huéspedes son vip?",
// "socios que son estudiantes"): a noun, a name or a word the parse gives no
// class names the state the records are in, not a column to show.
bool said_after_a_copula(const std::vector<accounting::AskToken>& tokens, std::size_t at) {
  const accounting::AskToken& token = tokens[at];
  if (token.pos != "NOUN" && token.pos != "PROPN" && token.pos != "X" && token.pos != "ADJ") return false;
  return at > 0 && tokens[at - 1].pos == "AUX";
}

// "the volunteer guides" of guides with an is_volunteer column: a noun right
// before the noun of the records says the state they are in, as an
// adjective would ("the unpaid guides").
bool noun_before_its_records(const std::vector<accounting::AskToken>& tokens, std::size_t at,
                             const std::vector<FlagColumn>& columns) {
  if (tokens[at].pos != "NOUN" || at + 1 >= tokens.size()) return false;
  const accounting::AskToken& next = tokens[at + 1];
  if (next.pos != "NOUN" || next.quoted) return false;
  return std::any_of(columns.begin(), columns.end(), [&](const FlagColumn& column) {
    const std::vector<std::string> words = schema_loader::name_words(column.entity_type_name);
    return !words.empty() && (next.lower == words.back() || detail::lower(next.lemma) == words.back());
  });
}

// The words of a negation phrase of more than one word that ends at `last`
// ("no longer"); none when no such phrase ends there.
std::vector<std::string> negation_phrase_ending_at(const std::vector<accounting::AskToken>& tokens, std::size_t last,
                                                   const Vocabulary& vocabulary) {
  std::vector<std::string> lowered;
  for (const accounting::AskToken& t : tokens) lowered.push_back(t.lower);
  for (std::size_t first = last; first-- > 0;)
    for (const reading::VocabularyRow* row : vocabulary.phrases_at(lowered, first))
      if (row->construct == Construct::Negation && first + row->words.size() == last + 1) return row->words;
  return {};
}

// The negation that turns the state at `at` ("not paid", "no longer
// active", "no están pagadas", "sin pagar"): the words before it, over the
// verb that links the state to its records; none when another word stands
// between.
std::optional<std::vector<std::string>> negation_before(const std::vector<accounting::AskToken>& tokens,
                                                        std::size_t at, const Vocabulary& vocabulary) {
  for (std::size_t k = at; k-- > 0;) {
    if (vocabulary.is(Construct::Negation, tokens[k].lower)) return std::vector<std::string>{tokens[k].lower};
    if (tokens[k].quoted) return std::nullopt;
    if (std::vector<std::string> words = negation_phrase_ending_at(tokens, k, vocabulary); !words.empty())
      return words;
    if (tokens[k].pos != "AUX") return std::nullopt;
  }
  return std::nullopt;
}

// "ports that have an auction", "¿qué puertos no tienen subasta?": a word
// that a verb of having says the records hold (an article between) names
// their state as an adjective would. The position of that verb; none when
// no such verb stands before the word, or the word is a participle of a
// tense made with the verb ("have returned").
std::optional<std::size_t> having_verb_before(const std::vector<accounting::AskToken>& tokens, std::size_t at,
                                              const Vocabulary& vocabulary) {
  if (tokens[at].tag == "VBN" || tokens[at].tag == "VBD") return std::nullopt;
  for (std::size_t k = at; k-- > 0;) {
    if (vocabulary.value_of(Construct::Missing, tokens[k].lower) == reading::kMissingHaving) return k;
    if (tokens[k].pos != "DET") return std::nullopt;
  }
  return std::nullopt;
}

// True when the word is a whole stored value of a text column of the
// records ("Paid" of a status column): the value search reads it there.
bool a_stored_value(const schema_loader::ValueIndex* index, const std::vector<std::string>& entity_type_names,
                    const std::string& word) {
  if (!index) return false;
  for (const schema_loader::ValueHit& hit : index->find(word)) {
    const std::string& owner = index->columns()[hit.column].entity_type_name;
    if (std::find(entity_type_names.begin(), entity_type_names.end(), owner) != entity_type_names.end()) return true;
  }
  return false;
}

// True when a record of the sentence names the column itself ("loans with
// returned 0"): its word is the column's name there, and its own condition
// or its values what is asked, no state.
bool names_the_column(const ElementList& elements, const FlagColumn& column) {
  return std::any_of(elements.begin(), elements.end(), [&](const Element& element) {
    if (const ElementList* items = element.items()) return names_the_column(*items, column);
    const auto* attribute = element.attribute();
    return attribute && attribute->schema_attribute_subject_name == column.entity_type_name &&
           attribute->schema_attribute_name == column.attribute_name;
  });
}

// The state the word says: the one column it names whole, else the one its
// rest names after a negating prefix the vocabulary knows ("unpaid",
// "inactivo"; the negated state). None for no column or two.
struct Named {
  const FlagColumn* column = nullptr;
  bool negated = false;
};
std::optional<Named> column_of_word(const std::vector<FlagColumn>& columns, const accounting::AskToken& token,
                                    const Vocabulary& vocabulary, bool in_spanish) {
  const std::set<const FlagColumn*> whole = columns_named(columns, keys_of_ask_word(token.lower, token.lemma, in_spanish));
  if (whole.size() == 1) return Named{*whole.begin(), false};
  if (!whole.empty()) return std::nullopt;
  constexpr std::size_t kShortestRest = 3;
  std::set<const FlagColumn*> negated;
  const std::string folded = lexicon::folded(token.lower);
  for (std::size_t length = 1; length + kShortestRest <= folded.size(); ++length) {
    if (!vocabulary.is(Construct::NegatingPrefix, folded.substr(0, length))) continue;
    const std::string rest = folded.substr(length);
    for (const FlagColumn* column : columns_named(columns, keys_of_ask_word(rest, "", in_spanish))) negated.insert(column);
  }
  if (negated.size() == 1) return Named{*negated.begin(), true};
  return std::nullopt;
}

// Where the ask says a column's state in the words of its name, in a row
// ("were gift wrapped", "are not in stock", "have a car ramp", "hats in
// stock"): after a copula of the records or a verb of having, or, for a
// state said with a preposition, right after a noun. The position of its
// first word; none when the ask says it nowhere so.
std::optional<std::size_t> phrase_said_of_records(const std::vector<accounting::AskToken>& tokens,
                                                  const std::vector<std::string>& phrase, const Vocabulary& vocabulary) {
  if (phrase.empty()) return std::nullopt;
  for (std::size_t at = 1; at + phrase.size() <= tokens.size(); ++at) {
    bool same = true;
    for (std::size_t k = 0; k < phrase.size() && same; ++k) {
      const accounting::AskToken& token = tokens[at + k];
      same = !token.quoted && (token.lower == phrase[k] || detail::lower(token.lemma) == phrase[k]);
    }
    if (!same) continue;
    // A negation may stand between ("were not gift wrapped").
    const std::size_t lead = vocabulary.is(Construct::Negation, tokens[at - 1].lower) && at > 1 ? at - 2 : at - 1;
    const accounting::AskToken& before = tokens[lead];
    const bool after_a_copula = before.pos == "AUX";
    const bool after_a_noun = tokens[at].pos == "ADP" && (before.pos == "NOUN" || before.pos == "PROPN");
    if (after_a_copula || after_a_noun || having_verb_before(tokens, at, vocabulary)) return at;
  }
  return std::nullopt;
}

}  // namespace flags
}  // namespace

bool declared_yes_no(std::string_view declared_type) {
  const std::string t = detail::upper(std::string(declared_type));
  return t.find("BOOL") != std::string::npos || t == "BIT" || t == "BIT(1)" || t == "TINYINT(1)";
}

std::optional<TruthTexts> stored_truth_texts(const schema_loader::ValueIndex& index, std::string_view entity_type_name,
                                             std::string_view attribute_name) {
  const std::optional<std::size_t> column = index.column_of(entity_type_name, attribute_name);
  if (!column) return std::nullopt;
  // The truth words alone: an ask in one language does not build the other's
  // vocabulary for them.
  static const auto english = reading::Vocabulary::truth_words("en");
  static const auto castilian = reading::Vocabulary::truth_words("es");
  const auto truth_of = [](const std::string& lowered) -> const std::string* {
    for (const auto* words : {&english, &castilian})
      if (const auto found = words->find(lowered); found != words->end()) return &found->second;
    return nullptr;
  };
  TruthTexts texts;
  for (const std::string& value : index.values_of(*column)) {
    const std::string* truth = truth_of(detail::lower(value));
    if (!truth) return std::nullopt;
    std::string& kept = *truth == "true" ? texts.yes : texts.no;
    if (kept.empty()) kept = value;
    else if (kept != value && detail::lower(kept) == detail::lower(value)) texts.letter_case_varies = true;
    // "Y" beside "yes": a comparison with either word misses the rows of
    // the other, so the column keeps no one text for the state.
    else if (kept != value) return std::nullopt;
  }
  if (texts.yes.empty() || texts.no.empty()) return std::nullopt;
  return texts;
}

bool indexed_as_yes_or_no(const schema_loader::ValueIndex& index, std::string_view entity_type_name,
                          std::string_view attribute_name) {
  return index.holds_zero_or_one(entity_type_name, attribute_name) ||
         stored_truth_texts(index, entity_type_name, attribute_name).has_value();
}

namespace {

bool compares_the_flag_column(const ConversionState::FlagState& flag, const query::Comparison& c) {
  return c.column.column == flag.column && (c.column.table.empty() || c.column.table == flag.table);
}

// The statements compare the column with the state's value (its truth,
// whether the column keeps it as a truth, a number or a word), negated as
// the ask negates it, and with no other value of it.
bool flag_state_held(const ConversionState::FlagState& flag, const query::QueryFacts& facts) {
  auto the_state = [&](const query::Comparison& c) {
    return c.truth && *c.truth == flag.holds && c.negated == flag.negated && compares_the_flag_column(flag, c);
  };
  bool held = false;
  for (const query::Comparison& c : facts.comparisons) {
    if (the_state(c)) held = true;
    else if (compares_the_flag_column(flag, c)) return false;
  }
  return held;
}

}  // namespace

FlagStateWords flag_state_words(const ConversionState& state,
                                const std::vector<std::shared_ptr<const query::TypedQuery>>& statements) {
  FlagStateWords out;
  if (state.flag_states.empty() || statements.empty()) return out;
  const query::QueryFacts facts = query::facts_of(statements);
  for (const ConversionState::FlagState& flag : state.flag_states) {
    std::vector<std::string>* words = flag_state_held(flag, facts) ? &out.read : flag.must_hold ? &out.unread : nullptr;
    if (words) words->insert(words->end(), flag.words.begin(), flag.words.end());
  }
  return out;
}

std::vector<std::string> words_read_as_flag_states(const ConversionState& state,
                                                   const std::vector<SRO_sentence_schema_class>& schemas) {
  std::vector<std::shared_ptr<const query::TypedQuery>> statements;
  for (const SRO_sentence_schema_class& schema : schemas)
    if (schema.sentence_typed_query) statements.push_back(schema.sentence_typed_query);
  return flag_state_words(state, statements).read;
}

namespace {

// The state a yes/no column holds as the ask says it, before any negation.
ConversionState::FlagState flag_state_of(const flags::FlagColumn& column, bool holds, bool must_hold) {
  return {.entity_type_name = column.entity_type_name,
          .attribute_name = column.attribute_name,
          .holds = holds,
          .kept_as_integer = column.kept_as_integer,
          .true_text = column.texts ? column.texts->yes : std::string(),
          .false_text = column.texts ? column.texts->no : std::string(),
          .texts_in_any_case = column.texts && column.texts->letter_case_varies,
          .table = column.table,
          .column = column.column,
          .must_hold = must_hold};
}

// The state turned by the negation word said before it. A column that keeps
// both states as words says "not insured" with its word for no: the
// negation of its "yes" would count the rows that keep an empty text as
// well.
void negate(ConversionState::FlagState& flag, const std::vector<std::string>& negation) {
  if (!flag.true_text.empty() && !flag.false_text.empty()) flag.holds = !flag.holds;
  else flag.negated = true;
  flag.words.insert(flag.words.end(), negation.begin(), negation.end());
}

// Whether the sentence holds a state of the column already.
bool holds_a_state_of(const ConversionState& state, const std::string& entity_type, const std::string& attribute) {
  return std::any_of(state.flag_states.begin(), state.flag_states.end(), [&](const auto& f) {
    return f.entity_type_name == entity_type && f.attribute_name == attribute;
  });
}

// "How many orders were gift wrapped?", "hats not in stock": the words of a
// yes/no column's name said of its records name its state, not a column to
// show or to group by; the column's element is dropped, as its words are
// the state's.
void read_states_said_in_several_words(ConversionState& state, const std::vector<flags::FlagColumn>& columns,
                                       const std::vector<accounting::AskToken>& tokens,
                                       const reading::Vocabulary& vocabulary) {
  for (const flags::FlagColumn& column : columns) {
    const std::optional<std::size_t> at = flags::phrase_said_of_records(tokens, column.phrase, vocabulary);
    if (!at) continue;
    if (holds_a_state_of(state, column.entity_type_name, column.attribute_name)) continue;
    ConversionState::FlagState flag = flag_state_of(column, true, true);
    for (std::size_t k = 0; k < column.phrase.size(); ++k) flag.words.push_back(tokens[*at + k].lower);
    // "which boats do not have a car ramp": the negation stands before the
    // verb of having.
    const std::optional<std::size_t> having = flags::having_verb_before(tokens, *at, vocabulary);
    if (const auto negation = flags::negation_before(tokens, having ? *having : *at, vocabulary))
      negate(flag, *negation);
    for (ElementListRef* list : {&state.sentence_schema_subjects, &state.sentence_schema_objects,
                                 &state.sentence_schema_attributes})
      if (*list)
        std::erase_if(**list, [&](const Element& e) {
          const auto* attribute = e.attribute();
          return attribute && attribute->schema_attribute_subject_name == column.entity_type_name &&
                 attribute->schema_attribute_name == column.attribute_name;
        });
    hostkit::pn_log(2, {"state", detail::join(column.phrase, " "), "read as",
                        flag.entity_type_name + "." + flag.attribute_name, flag.holds != flag.negated ? "true" : "false"});
    state.flag_states.push_back(std::move(flag));
  }
}

}  // namespace

void read_flag_states(ConversionState& state, const std::vector<std::string>& entity_type_names) {
  using namespace flags;
  const std::vector<FlagColumn> columns = flag_columns(state, entity_type_names);
  if (columns.empty()) return;
  for (const FlagColumn& column : columns) {
    if (!hostkit::pn_log_enabled(2)) break;
    std::string keys;
    for (const std::string& key : column.keys) keys += (keys.empty() ? "" : ", ") + key;
    hostkit::pn_log(2, {"yes/no column", column.entity_type_name + "." + column.attribute_name, "named by:", keys});
  }
  const std::vector<accounting::AskToken> tokens = sentence_ask_tokens(state);
  const std::shared_ptr<const schema_loader::ValueIndex> index = value_index_of(state);
  const auto vocabulary = Vocabulary::of(state.locale);
  const bool in_spanish = spanish(state.locale);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const accounting::AskToken& token = tokens[i];
    const bool predicate = said_after_a_copula(tokens, i) || noun_before_its_records(tokens, i, columns);
    const std::optional<std::size_t> having = having_verb_before(tokens, i, *vocabulary);
    if (token.quoted || !(says_a_state(token) || predicate || having) ||
        a_stored_value(index.get(), entity_type_names, token.lower))
      continue;
    const std::optional<Named> named = column_of_word(columns, token, *vocabulary, in_spanish);
    if (!named) continue;
    const bool column_named =
        state.sentence_schema_attributes && names_the_column(*state.sentence_schema_attributes, *named->column);
    if (column_named && !predicate && !having) continue;
    ConversionState::FlagState flag = flag_state_of(*named->column, !named->negated, predicate || having.has_value());
    flag.words = {token.lower};
    if (const auto negation = negation_before(tokens, having ? *having : i, *vocabulary))
      negate(flag, *negation);
    if (holds_a_state_of(state, flag.entity_type_name, flag.attribute_name)) continue;
    hostkit::pn_log(2, {"state", flag.words.front(), "read as", flag.entity_type_name + "." + flag.attribute_name,
                        flag.holds != flag.negated ? "true" : "false"});
    state.flag_states.push_back(std::move(flag));
  }
  read_states_said_in_several_words(state, columns, tokens, *vocabulary);
}

}  // namespace zembrota::sro_query_builder
