#include "modules/nlp/native_road/sro_query_builder/relations/missing_values.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/span_binding.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/relations/flag_states.h"
#include "modules/nlp/native_road/sro_query_builder/where/where_detail.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder {

namespace {
namespace missing {

using accounting::AskToken;
using reading::Construct;
using reading::Vocabulary;
using reading::VocabularyRow;
namespace col = schema_loader::col;

// How far a cue may stand from the column's noun: the words between are
// auxiliaries, determiners and a verb of having ("do not have any").
constexpr std::size_t kWordsBetween = 4;

// The "missing" phrases written at `at` with the given detail, longest first.
std::vector<const VocabularyRow*> cues_at(const Vocabulary& vocabulary, const std::vector<std::string>& lowered,
                                          std::size_t at, std::string_view where) {
  std::vector<const VocabularyRow*> out;
  for (const VocabularyRow* row : vocabulary.phrases_at(lowered, at))
    if (row->construct == Construct::Missing && row->value == where) out.push_back(row);
  return out;
}

bool is_cue_before(const Vocabulary& vocabulary, const std::vector<std::string>& lowered, std::size_t at) {
  const auto rows = cues_at(vocabulary, lowered, at, reading::kMissingBefore);
  return std::any_of(rows.begin(), rows.end(), [](const VocabularyRow* row) { return row->words.size() == 1; });
}

bool is_having(const Vocabulary& vocabulary, const AskToken& token) {
  for (const std::string* form : {&token.lower, &token.lemma}) {
    const std::optional<std::string> value = vocabulary.value_of(Construct::Missing, *form);
    if (value && *value == reading::kMissingHaving) return true;
    // A word with two rows ("missing" before and after) has its first
    // row's value; a verb of having has no other.
  }
  return false;
}

// A negation that is an adverb or a particle ("not", "n't", Spanish "no")
// says a missing value only over a verb of having ("do not have", "no
// tienen"); otherwise it negates the verb ("do not ride").
bool needs_a_verb_of_having(const AskToken& cue) { return cue.pos == "ADV" || cue.pos == "PART"; }

bool passes_between(const AskToken& token, const std::string& locale) {
  return token.pos == "AUX" || token.pos == "DET" || (token.pos.empty() && is_function_word(locale, token.lower));
}

// The words that say the value of the noun at [first, ...] missing, when
// they stand before it: the cue and the verb of having between; none when
// another word stands between.
std::optional<std::vector<std::size_t>> cue_before(const std::vector<AskToken>& tokens,
                                                   const std::vector<std::string>& lowered, std::size_t first,
                                                   const Vocabulary& vocabulary, const std::string& locale) {
  std::vector<std::size_t> having;
  for (std::size_t k = first, steps = 0; k-- > 0 && steps <= kWordsBetween; ++steps) {
    const AskToken& token = tokens[k];
    if (token.quoted) return std::nullopt;
    if (is_cue_before(vocabulary, lowered, k)) {
      if (needs_a_verb_of_having(token) && having.empty()) return std::nullopt;
      having.push_back(k);
      return having;
    }
    if (is_having(vocabulary, token)) {
      having.push_back(k);
      continue;
    }
    if (!passes_between(token, locale)) return std::nullopt;
  }
  return std::nullopt;
}

// The words that say the value of the noun ending at `last` missing, when
// they stand after it, over a copula ("is unknown", "es desconocido").
std::optional<std::vector<std::size_t>> cue_after(const std::vector<AskToken>& tokens,
                                                  const std::vector<std::string>& lowered, std::size_t last,
                                                  const Vocabulary& vocabulary) {
  std::size_t k = last + 1;
  while (k < tokens.size() && k <= last + 2 && tokens[k].pos == "AUX") ++k;
  if (k >= tokens.size() || tokens[k].quoted) return std::nullopt;
  const auto rows = cues_at(vocabulary, lowered, k, reading::kMissingAfter);
  if (rows.empty()) return std::nullopt;
  std::vector<std::size_t> out;
  for (std::size_t n = 0; n < rows.front()->words.size(); ++n) out.push_back(k + n);
  return out;
}

bool is_kept_word(const Vocabulary& vocabulary, const std::string& lowered) {
  const std::optional<std::string> value = vocabulary.value_of(Construct::Missing, lowered);
  return value && *value == reading::kMissingKept;
}

// "no email recorded": a participle right after the noun that only says the
// value is kept joins the cue written before it.
void take_kept_word_after(const std::vector<AskToken>& tokens, const std::vector<std::string>& lowered,
                          std::size_t last, const Vocabulary& vocabulary, std::vector<std::size_t>& cue) {
  const std::size_t k = last + 1;
  if (k >= tokens.size() || tokens[k].quoted) return;
  if (!cues_at(vocabulary, lowered, k, reading::kMissingKept).empty()) cue.push_back(k);
}

// Where the words of the attribute's noun stand in the sentence: their one
// run; none when they stand nowhere or more than once.
std::optional<std::pair<std::size_t, std::size_t>> noun_run(const std::vector<std::string>& lowered,
                                                            const std::vector<AskToken>& tokens,
                                                            const std::string& svo_name) {
  const std::vector<std::string> words = detail::split_words(detail::lower(svo_name));
  if (words.empty() || words.size() > lowered.size()) return std::nullopt;
  std::optional<std::pair<std::size_t, std::size_t>> found;
  for (std::size_t i = 0; i + words.size() <= lowered.size(); ++i) {
    bool same = true;
    for (std::size_t n = 0; n < words.size() && same; ++n)
      same = lowered[i + n] == words[n] || tokens[i + n].lemma == words[n];
    if (!same) continue;
    if (found) return std::nullopt;
    found = std::pair{i, i + words.size() - 1};
  }
  return found;
}

// True when a record of the sentence is named by the noun too ("no
// coach" beside a table of coaches): related rows are the negation's.
bool names_a_record(const ConversionState& state, const std::string& svo_name) {
  const std::string noun = detail::lower(svo_name);
  for (const ElementListRef* list : {&state.sentence_schema_subjects, &state.sentence_schema_objects}) {
    if (!*list) continue;
    for (const Element& e : **list)
      if (const auto* record = e.entity_type(); record && detail::lower(record->svo_name) == noun) return true;
  }
  return false;
}

// The forms of a word to match a name's word by: folded, and folded in
// the singular.
std::set<std::string> matching_forms(const std::string& word) {
  std::set<std::string> out{lexicon::folded(word)};
  for (std::string& form : lexicon::folded_singular_forms(word)) out.insert(std::move(form));
  return out;
}

// "no parent category" of a column parent_category_id: the words, in any
// order, are the words of the one column's name but the key's "id",
// though one of them names the table too.
std::optional<std::string> attribute_named_whole(const accounting::SchemaNaming& naming,
                                                 const std::string& entity_type,
                                                 const std::vector<std::string>& words, const std::string& locale) {
  std::vector<std::set<std::string>> said;
  for (const std::string& word : words)
    if (!is_function_word(locale, detail::lower(word))) said.push_back(matching_forms(detail::lower(word)));
  if (said.size() < 2) return std::nullopt;
  std::optional<std::string> found;
  for (const auto& [key, column] : naming.columns()) {
    if (key.first != entity_type) continue;
    std::vector<std::string> name;
    for (const std::string& w : schema_loader::name_words(column))
      if (!reading::is_word_in_either_language(reading::Construct::IdMark, detail::lower(w))) name.push_back(lexicon::folded(w));
    if (name.size() != said.size()) continue;
    std::vector<bool> used(said.size(), false);
    const bool every = std::all_of(name.begin(), name.end(), [&](const std::string& w) -> bool {
      for (std::size_t k = 0; k < said.size(); ++k)
        if (!used[k] && said[k].count(w)) {
          used[k] = true;
          return true;
        }
      return false;
    });
    if (!every) continue;
    if (found) return std::nullopt;
    found = key.second;
  }
  return found;
}

// An article right before the noun ("a score", "una talla"): a thing
// counted, which a record has or lacks.
// The article may stand before the cue as well ("a missing score").
bool counted_noun(const std::vector<AskToken>& tokens, std::size_t first, const std::string& locale) {
  const auto vocabulary = reading::Vocabulary::of(locale);
  const auto an_article = [&](std::size_t k) {
    const std::optional<std::string> value = vocabulary->value_of(Construct::Missing, tokens[k].lower);
    return value && *value == reading::kMissingCounted;
  };
  if (first == 0) return false;
  if (an_article(first - 1)) return true;
  return first >= 2 && tokens[first - 1].pos == "ADJ" &&
         vocabulary->value_of(Construct::Missing, tokens[first - 1].lower) && an_article(first - 2);
}

std::string text_at(const Frame& frame, std::size_t row, const char* column) {
  return frame.has_column(column) ? frame.at(row, column).to_text() : std::string();
}

// The type the schema gives the column ("" when it gives none).
std::string declared_type_of(const ConversionState& state, const ConversionState::MissingValue& missing) {
  const Frame& attributes = *state.schema_entity_attributes;
  for (std::size_t row = 0; row < attributes.rows(); ++row)
    if (text_at(attributes, row, col::ENTITY_TYPE_NAME) == missing.entity_type_name &&
        text_at(attributes, row, col::ENTITY_ATTR_NAME) == missing.attribute_name)
      return text_at(attributes, row, col::ATTRIBUTE_TYPE_NAME);
  return {};
}

// Whether the column keeps yes or no ("no tienen vista al mar" of a column
// of "si" and "no"): its state is the flag's, not a value missing.
bool keeps_yes_or_no(const schema_loader::ValueIndex* index, const ConversionState::MissingValue& missing,
                     const std::string& declared_type) {
  if (index && indexed_as_yes_or_no(*index, missing.entity_type_name, missing.attribute_name)) return true;
  return declared_yes_no(declared_type);
}

// A column declared as numbers: a text column that stores digits (phone
// numbers) is a text still.
bool declared_as_numbers(const std::string& declared_type) {
  return declared_type != schema_loader::NUMBERS_STORED_AS_TEXT_TYPE &&
         schema_loader::_is_numeric_column_type(std::string_view(detail::lower(declared_type)));
}

// A column named as the key of records ("ForemanId", "id_jefe"): it
// refers to them, it measures no quantity.
bool holds_references(const std::string& column) {
  const std::vector<std::string> words = schema_loader::name_words(column);
  return words.size() > 1 && (reading::is_word_in_either_language(reading::Construct::IdMark, detail::lower(words.back())) ||
                              reading::is_word_in_either_language(reading::Construct::IdMark, detail::lower(words.front())));
}

// Whether a word of the noun is a whole value stored in a column of the
// records ("cat" of a column of pet kinds): the value's, not a column's.
bool a_stored_value(const schema_loader::ValueIndex& index, const std::string& entity_type_name,
                    const std::string& noun) {
  for (const std::string& word : detail::split_words(noun))
    for (const schema_loader::ValueHit& hit : index.find(word))
      if (index.columns()[hit.column].entity_type_name == entity_type_name) return true;
  return false;
}

std::shared_ptr<const schema_loader::ValueIndex> value_index_of(const ConversionState& state) {
  if (!state.DbConnector_entity_element || data_substrate::_is_local_connector(state.DbConnector_entity_element))
    return nullptr;
  return schema_loader::value_index_for(*state.DbConnector_entity_element);
}

// Whether the attribute's noun names its column by the column's own names
// ("email" of a column email), not by a value stored there ("cat" of a
// column of pet kinds), which is the value's business.
bool naming_the_column(const accounting::SchemaNaming& naming, const schema_attribute_class& attribute,
                       const Vocabulary& vocabulary, const std::string& locale);

// Whether a modifier list holds nothing but words that say a value missing
// and function words ("not" of "do not have an email", "with" of "with no
// hire date"): the cue the reading takes itself.
bool only_cue_words(const ModifierListPtr& modifiers, const Vocabulary& vocabulary,
                    const std::string& vocabulary_locale) {
  if (!modifiers) return true;
  for (const ModifierItem& item : *modifiers) {
    const std::vector<std::string> words = item.is_group() ? modifier_words(item.group()) : std::vector<std::string>{};
    if (!item.is_group()) return false;
    for (const std::string& word : words) {
      const std::string lowered = detail::lower(word);
      if (!vocabulary.value_of(Construct::Missing, lowered) && !is_function_word(vocabulary_locale, lowered))
        return false;
    }
  }
  return true;
}

// "does not have the country 'Norway'": a value written right after the
// noun (quoted, a name, a number) is compared with its column, and the
// negation is that comparison's.
bool value_follows(const std::vector<AskToken>& tokens, std::size_t last) {
  for (std::size_t k = last + 1; k < tokens.size(); ++k) {
    const AskToken& t = tokens[k];
    if (t.pos == "PUNCT" && !t.quoted && t.text != "'" && t.text != "\"") return false;
    if (t.text == "'" || t.text == "\"") continue;
    return t.quoted || t.pos == "PROPN" || t.pos == "NUM";
  }
  return false;
}

// Whether a participle that only says the value is kept stands right after
// the noun ending at `last` ("no budget recorded").
bool kept_word_after(const std::vector<AskToken>& tokens, const std::vector<std::string>& lowered, std::size_t last,
                     const Vocabulary& vocabulary) {
  const std::size_t k = last + 1;
  return k < tokens.size() && !tokens[k].quoted && !cues_at(vocabulary, lowered, k, reading::kMissingKept).empty();
}

// The missing value the words around a column's noun say; none when they
// say none.
std::optional<ConversionState::MissingValue> missing_value_said_of(const ConversionState& state,
                                                                  const std::string& entity_type_name,
                                                                  const std::string& attribute_name,
                                                                  const std::string& noun,
                                                                  const std::vector<AskToken>& tokens,
                                                                  const std::vector<std::string>& lowered,
                                                                  const Vocabulary& vocabulary) {
  if (names_a_record(state, noun)) return std::nullopt;
  const auto naming = sentence_schema_naming(state);
  if (!naming) return std::nullopt;
  // A noun naming a table ("allergies") says the records related there are
  // the negation's.
  if (naming->a_word_names_a_table(noun) &&
      attribute_named_whole(*naming, entity_type_name, detail::split_words(noun), state.locale) != attribute_name)
    return std::nullopt;
  const auto run = noun_run(lowered, tokens, noun);
  if (!run || value_follows(tokens, run->second)) return std::nullopt;
  ConversionState::MissingValue out{.entity_type_name = entity_type_name, .attribute_name = attribute_name};
  try {
    out.table = where_detail::table_name(*state.schema_entity_types, out.entity_type_name);
    out.column = where_detail::column_name(*state.schema_entity_attributes, out.entity_type_name, out.attribute_name);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
  const auto index = value_index_of(state);
  if (index && a_stored_value(*index, entity_type_name, noun)) return std::nullopt;
  const std::string declared_type = declared_type_of(state, out);
  if (keeps_yes_or_no(index.get(), out, declared_type)) return std::nullopt;
  std::optional<std::vector<std::size_t>> cue = cue_before(tokens, lowered, run->first, vocabulary, state.locale);
  // "without stock": a bare noun of a number column says a quantity of
  // none, not a value missing; "without a score" says the value missing.
  // A reference held as a number ("no foreman" of ForemanId) counts
  // nothing. "no stock recorded" says the value was never kept: a quantity
  // of none would have been recorded as one.
  if (cue && declared_as_numbers(declared_type) && !counted_noun(tokens, run->first, state.locale) &&
      !holds_references(out.column) && !kept_word_after(tokens, lowered, run->second, vocabulary))
    cue.reset();
  if (cue) take_kept_word_after(tokens, lowered, run->second, vocabulary, *cue);
  if (!cue) cue = cue_after(tokens, lowered, run->second, vocabulary);
  if (!cue) return std::nullopt;
  // "whose genre is unknown" where a column keeps the word "Unknown": the
  // stored value is what the ask names.
  for (std::size_t k : *cue)
    if (index && a_stored_value(*index, entity_type_name, lowered[k])) return std::nullopt;
  if (index) out.empty_text_too = index->holds_empty_texts(out.entity_type_name, out.attribute_name);
  for (std::size_t k : *cue) out.words.push_back(lowered[k]);
  for (std::size_t k = run->first; k <= run->second; ++k) out.words.push_back(lowered[k]);
  return out;
}

// The missing value the words around the attribute's noun say; none when
// they say none.
std::optional<ConversionState::MissingValue> missing_value_of(const ConversionState& state,
                                                             const schema_attribute_class& attribute,
                                                             const std::vector<AskToken>& tokens,
                                                             const std::vector<std::string>& lowered,
                                                             const Vocabulary& vocabulary) {
  if (!only_cue_words(attribute.schema_attribute_modifiers, vocabulary, state.locale)) return std::nullopt;
  const auto naming = sentence_schema_naming(state);
  if (!naming || !naming_the_column(*naming, attribute, vocabulary, state.locale)) return std::nullopt;
  return missing_value_said_of(state, attribute.schema_attribute_subject_name, attribute.schema_attribute_name,
                               attribute.svo_name, tokens, lowered, vocabulary);
}

// The one attribute of the entity type that every word of a modifier group
// names ("phone" of "riders without a phone"); none for a group that names
// a table, no column of it or two. A noun of the kind of value after it
// that names nothing ("number" of "phone number") says no more.
std::optional<std::string> attribute_named_by(const accounting::SchemaNaming& naming, const std::string& entity_type,
                                              const std::vector<std::string>& words, const Vocabulary& vocabulary,
                                              const std::string& locale) {
  const std::string table = naming.table_of(entity_type);
  if (auto whole = attribute_named_whole(naming, entity_type, words, locale)) return whole;
  std::optional<std::set<std::string>> columns;
  for (std::size_t k = 0; k < words.size(); ++k) {
    const std::string lowered = detail::lower(words[k]);
    if (is_function_word(locale, lowered)) continue;
    const std::vector<accounting::NamedElement> elements = naming.named_by(lowered);
    if (elements.empty() && k > 0 && vocabulary.is(Construct::Kind, lowered)) continue;
    // "phone recorded": the participle says the value is kept, no column.
    if (elements.empty() && k > 0 && is_kept_word(vocabulary, lowered)) continue;
    std::set<std::string> named;
    for (const accounting::NamedElement& e : elements) {
      if (e.column.empty()) return std::nullopt;
      if (accounting::same_table_name(e.table, table)) named.insert(e.column);
    }
    if (columns) {
      std::set<std::string> kept;
      std::set_intersection(columns->begin(), columns->end(), named.begin(), named.end(),
                            std::inserter(kept, kept.begin()));
      named = std::move(kept);
    }
    columns = std::move(named);
  }
  if (!columns || columns->size() != 1) return std::nullopt;
  for (const auto& [key, column] : naming.columns())
    if (key.first == entity_type && column == *columns->begin()) return key.second;
  return std::nullopt;
}

bool naming_the_column(const accounting::SchemaNaming& naming, const schema_attribute_class& attribute,
                       const Vocabulary& vocabulary, const std::string& locale) {
  const std::vector<std::string> words = detail::split_words(attribute.svo_name);
  const auto named = attribute_named_by(naming, attribute.schema_attribute_subject_name, words, vocabulary, locale);
  return named && *named == attribute.schema_attribute_name;
}

bool same_column(const ConversionState::MissingValue& missing, const schema_attribute_class& attribute) {
  return attribute.schema_attribute_subject_name == missing.entity_type_name &&
         attribute.schema_attribute_name == missing.attribute_name;
}

}  // namespace missing
}  // namespace

void read_missing_values(ConversionState& state, const std::vector<std::string>& entity_type_names,
                         ElementList& attributes) {
  if (!state.schema_entity_types || !state.schema_entity_attributes) return;
  // Said of the records of one table: beside another ("riders who own a
  // horse but not a saddle"), what lacks the value is not told.
  const std::set<std::string> records(entity_type_names.begin(), entity_type_names.end());
  if (records.size() != 1) return;
  const std::vector<accounting::AskToken> tokens = sentence_ask_tokens(state);
  std::vector<std::string> lowered;
  for (const accounting::AskToken& t : tokens) lowered.push_back(t.lower);
  const auto vocabulary = reading::Vocabulary::of(state.locale);
  std::vector<ConversionState::MissingValue> found;
  for (const Element& element : attributes) {
    const schema_attribute_class* attribute = element.attribute();
    if (!attribute || std::find(entity_type_names.begin(), entity_type_names.end(),
                                attribute->schema_attribute_subject_name) == entity_type_names.end())
      continue;
    auto missing = missing::missing_value_of(state, *attribute, tokens, lowered, *vocabulary);
    if (!missing) continue;
    const bool known = std::any_of(state.missing_values.begin(), state.missing_values.end(), [&](const auto& m) {
      return m.entity_type_name == missing->entity_type_name && m.attribute_name == missing->attribute_name;
    });
    if (known) continue;
    hostkit::pn_log(2, {"missing value", missing->entity_type_name + "." + missing->attribute_name, "said by:",
                        detail::join(missing->words, " ")});
    found.push_back(std::move(*missing));
  }
  // "riders without a phone": the noun may be left a modifier of the
  // records' entity type rather than an attribute.
  const auto naming = sentence_schema_naming(state);
  for (const ElementListRef* list : {&state.sentence_schema_subjects, &state.sentence_schema_objects}) {
    if (!*list || !naming) continue;
    for (Element& e : **list) {
      schema_entity_type_class* record = e.entity_type();
      if (!record || !record->schema_entity_type_modifiers) continue;
      std::erase_if(*record->schema_entity_type_modifiers, [&](const ModifierItem& item) {
        if (!item.is_group()) return false;
        std::vector<std::string> words;
        for (const std::string& word : modifier_words(item.group()))
          for (std::string& part : detail::split_words(word)) words.push_back(std::move(part));
        const auto attribute = missing::attribute_named_by(*naming, record->schema_entity_type_name, words, *vocabulary,
                                                              state.locale);
        if (!attribute) return false;
        auto missing = missing::missing_value_said_of(state, record->schema_entity_type_name, *attribute,
                                                      detail::join(words, " "), tokens, lowered, *vocabulary);
        if (!missing) return false;
        hostkit::pn_log(2, {"missing value", missing->entity_type_name + "." + missing->attribute_name,
                            "said by:", detail::join(missing->words, " ")});
        found.push_back(std::move(*missing));
        return true;
      });
    }
  }
  for (const ConversionState::MissingValue& missing : found) {
    const bool known = std::any_of(state.missing_values.begin(), state.missing_values.end(), [&](const auto& m) {
      return m.entity_type_name == missing.entity_type_name && m.attribute_name == missing.attribute_name;
    });
    if (known) continue;
    std::erase_if(attributes, [&](const Element& e) {
      const schema_attribute_class* attribute = e.attribute();
      return attribute && missing::same_column(missing, *attribute);
    });
    state.missing_values.push_back(missing);
  }
}

query::Filter missing_value_filter(const ConversionState::MissingValue& missing, std::string table,
                                   std::string column) {
  return query::Filter{
      .subject = query::Expression::column_of(std::move(table), std::move(column)),
      .operand = {.kind = query::Operand::Kind::Missing, .empty_text_too = missing.empty_text_too}};
}

std::vector<std::string> missing_value_words(const ConversionState& state,
                                             const std::vector<std::shared_ptr<const query::TypedQuery>>& statements) {
  std::vector<std::string> out;
  if (state.missing_values.empty() || statements.empty()) return out;
  const query::QueryFacts facts = query::facts_of(statements);
  for (const ConversionState::MissingValue& missing : state.missing_values) {
    const bool held = std::any_of(facts.comparisons.begin(), facts.comparisons.end(), [&](const query::Comparison& c) {
      return c.missing && c.column.column == missing.column && (c.column.table.empty() || c.column.table == missing.table);
    });
    if (held) out.insert(out.end(), missing.words.begin(), missing.words.end());
  }
  return out;
}

}  // namespace zembrota::sro_query_builder
