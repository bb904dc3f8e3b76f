#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/classification_search.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/adjective_measures.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/link_roles.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/native_road/sro_query_builder/relations/flag_states.h"
#include "modules/nlp/native_road/sro_query_builder/relations/missing_values.h"
#include "modules/nlp/native_road/sro_query_builder/relations/modifier_values.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/dates.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder {
namespace {

using Words = std::vector<std::string>;

Words texts_of_item(const ModifierItem& item) {
  return item.is_group() ? modifier_words(item.group())
                         : Words{item.word().is_text() ? item.word().as_text() : std::string()};
}

Words words_of_groups(const ModifierListPtr& groups) {
  Words words;
  if (!groups) return words;
  for (const ModifierItem& item : *groups)
    for (const std::string& text : texts_of_item(item))
      for (std::string& word : detail::split_words(text)) words.push_back(std::move(word));
  return words;
}

// The lower-cased words the sentence's elements use: the words the attribute
// records were named with, and the words of their modifiers that their
// schema's command compares (a modifier that became no condition filters
// nothing: "the best partner for a new product line" left "new" on an
// attribute whose command has no WHERE). `apart_from_attribute_phrases`
// holds the same without the phrases the attribute records were found for.
struct UsedWords {
  std::unordered_set<std::string> all;
  std::unordered_set<std::string> apart_from_attribute_phrases;
};

UsedWords words_the_elements_use(const std::vector<SRO_sentence_schema_class>& schemas) {
  std::unordered_set<std::string> used, attribute_phrase_words;
  auto add_words = [](const std::string& text, std::unordered_set<std::string>& words) {
    for (const std::string& word : detail::split_words(text)) words.insert(detail::lower(word));
  };
  for (const SRO_sentence_schema_class& schema : schemas) {
    const std::string command = detail::lower(schema.sentence_executable_command.value_or(""));
    for (const auto* list : {&schema.sentence_schema_attributes, &schema.sentence_schema_orders,
                             &schema.sentence_schema_groups}) {
      each_record(*list, [&](const Element& element) {
        const schema_attribute_class* attribute = element.attribute();
        if (!attribute) return;
        add_words(attribute->svo_name, attribute_phrase_words);
        for (const std::string& text : words_of_groups(attribute->schema_attribute_modifiers))
          for (const std::string& word : detail::split_words(text))
            if (command.find(detail::lower(word)) != std::string::npos) used.insert(detail::lower(word));
      });
    }
    for (const auto* list : {&schema.sentence_schema_subjects, &schema.sentence_schema_objects})
      each_record(*list, [&](const Element& element) {
        if (const schema_entity_type_class* record = element.entity_type()) add_words(record->svo_name, used);
      });
  }
  UsedWords words{used, std::move(used)};
  words.all.insert(attribute_phrase_words.begin(), attribute_phrase_words.end());
  return words;
}

// True when the word is an admissible value of one of the entity type's
// attributes: the WHERE clause compares the entity type's attribute with it.
bool is_admissible_value(const ConversionState& state, const std::string& entity_type, const std::string& word) {
  if (!state.schema_entity_attributes) return false;
  const Frame& attributes = *state.schema_entity_attributes;
  if (!attributes.has_column("CONSTRAINT_VALUE") || !attributes.has_column("ENTITY_TYPE_NAME")) return false;
  const std::string lowered = detail::lower(word);
  for (std::size_t r = 0; r < attributes.rows(); ++r) {
    if (detail::cell_text(attributes.at(r, "ENTITY_TYPE_NAME")) != entity_type) continue;
    const Value& constraint = attributes.at(r, "CONSTRAINT_VALUE");
    if (!constraint.is_text() || constraint.as_text().empty()) continue;
    try {
      const auto parsed = compat::json_loads(constraint.as_text());
      if (!parsed.is_object() || !parsed.contains("values") || !parsed["values"].is_array()) continue;
      for (const auto& value : parsed["values"]) {
        const std::string text = value.is_string() ? value.get<std::string>() : compat::py_str(value);
        if (detail::lower(text) == lowered) return true;
      }
    } catch (const std::exception&) {
      // Constraint text that is no JSON names no value.
    }
  }
  return false;
}

// The words the parser tagged as proper names in the sentence's parses.
std::unordered_set<std::string> proper_names_of_the_parse(const ConversionState& state) {
  std::unordered_set<std::string> names;
  for (const svo_reader::SVO_sub_sentence_class& record : state.SVO_sub_sentences_structures_in_a_sentence) {
    if (!record.parses) continue;
    for (const svo_reader::ParseHandle& parse : *record.parses) {
      if (!parse) continue;
      for (int32_t i = 0; i < parse->size(); ++i)
        if ((*parse)[i].pos_() == "PROPN") names.insert(std::string((*parse)[i].text()));
    }
  }
  return names;
}

// The command without the numbers the composer writes itself: the precision
// and scale of a rounded summary ("DECIMAL(38, 10)), 2)") are no number of
// the ask, and would pass off "the first 10" or "the 2 best" as read; nor is
// the 1 of a search for related rows ("EXISTS ( SELECT 1 FROM") or of the
// check that one group stands out ("COUNT(*) = 1 OR"), which would pass off
// "placing 1" as compared.
std::string without_rounding(std::string command) {
  for (const std::string_view suffix : {MSSQL_ROUNDED_AGGREGATE_SUFFIX, ROUNDED_AGGREGATE_SUFFIX}) {
    const std::string lowered = detail::lower(std::string(suffix));
    for (const std::string& written : {std::string(suffix), lowered})
      for (auto at = command.find(written); at != std::string::npos; at = command.find(written, at))
        command.replace(at, written.size(), " ");
  }
  for (const std::string_view own : {"select 1 from", "count(*) = 1 or"}) {
    const std::string upper = detail::upper(std::string(own));
    for (const std::string& written : {std::string(own), upper})
      for (auto at = command.find(written); at != std::string::npos; at = command.find(written, at))
        command.replace(at, written.size(), " ");
  }
  return command;
}

// True when a text literal of the lower-cased command holds the word, or one
// of the forms it is stored under ("Francia" compared as 'France', "perros"
// as 'dog'), as a word of its own.
bool literal_holds_word(const std::string& command, const std::string& lowered) {
  auto is_letter = [](unsigned char c) { return std::isalnum(c) || c >= 0x80; };
  auto inside_literal = [&](std::size_t at) { return std::count(command.begin(), command.begin() + at, '\'') % 2 == 1; };
  if (lowered.empty()) return false;
  for (auto at = command.find(lowered); at != std::string::npos; at = command.find(lowered, at + 1)) {
    const std::size_t end = at + lowered.size();
    if ((at == 0 || !is_letter(static_cast<unsigned char>(command[at - 1]))) &&
        (end == command.size() || !is_letter(static_cast<unsigned char>(command[end]))) && inside_literal(at))
      return true;
  }
  return false;
}

bool command_compares_word(const std::string& command, std::string_view locale, const std::string& word) {
  const std::vector<std::string> forms = stored_forms(locale, word);
  for (const std::string& form : forms)
    if (literal_holds_word(command, detail::lower(form))) return true;
  // "cadiz" compared as 'Cádiz': a word typed without its written accents.
  std::vector<std::string> literals;
  for (std::size_t open = command.find('\''); open != std::string::npos; open = command.find('\'', open + 1)) {
    const std::size_t close = command.find('\'', open + 1);
    if (close == std::string::npos) break;
    literals.push_back(" " + lexicon::folded(command.substr(open + 1, close - open - 1)) + " ");
    open = close;
  }
  for (const std::string& form : forms) {
    const std::string folded = lexicon::folded(form);
    if (folded.empty()) continue;
    for (const std::string& literal : literals)
      if (literal.find(" " + folded + " ") != std::string::npos) return true;
  }
  return false;
}

// The runs of letters and digits of the ask, a number written with a sign, a
// fraction or marks of thousands ("-50", "37.5", "12,5" in Spanish) kept as
// one word, as SQL writes it: its parts are no numbers of their own.
Words words_with_whole_numbers(std::string_view locale, const std::string& sentence) {
  Words out;
  for (const std::string& piece : detail::split_words(sentence)) {
    std::string_view written = piece;
    while (!written.empty() && std::ispunct(static_cast<unsigned char>(written.back()))) written.remove_suffix(1);
    while (!written.empty() && written.front() != '-' && std::ispunct(static_cast<unsigned char>(written.front())))
      written.remove_prefix(1);
    if (const auto number = detail::number_of_token(written, locale);
        number && !detail::is_numeric_word(written)) {
      out.push_back(*number);
      continue;
    }
    for (std::string& word : detail::letter_digit_words(piece)) out.push_back(std::move(word));
  }
  return out;
}

struct WordJudge {
  const ConversionState& state;
  SynonymsTable synonyms;
  std::vector<std::string> date_languages;

  // A word that carries content of its own: no function word, keyword,
  // number, name of the schema, date or period word.
  bool is_content_word(const std::string& word) const {
    if (!detail::has_letter(word) || is_function_word(state.locale, word)) return false;
    // "the values of", "all the information about": what frames the ask
    // names nothing of its own.
    if (accounting::is_frame_word(state.locale, detail::lower(word))) return false;
    const auto keywords = identify_keywords(state.locale, detail::lower(word),
                                            {.match_probability_threshold = 100, .synonyms_df = synonyms});
    if (!keywords.keywords.empty() && keywords.keywords != " ") return false;
    if (state.schema_entity_attributes && names_schema_element(word, *state.schema_entity_attributes)) return false;
    if (names_an_element_of_the_schema(state, word)) return false;
    return !data_substrate::read_period(word, {.languages = date_languages}).has_value();
  }

  // A group of words that read as a period ("last 3 months"): its number is
  // the period's, not a value the command must write.
  bool names_a_period(const Words& texts) const {
    return data_substrate::read_period(detail::join(texts, " "), {.languages = date_languages}).has_value();
  }

  // True when the number at `at` belongs to a period the words around it
  // name ("last 3 months", "hace 3 días", "in 2024").
  bool number_of_a_period(const Words& words, std::size_t at) const {
    // A number with a fraction or a sign ("12.5", "-3") is no year nor day
    // ("12.5" is no 12 May).
    if (!detail::is_numeric_word(words[at])) return false;
    if (words[at].size() >= 4) return true;  // a year is written, or a condition is
    // A small number is a day, a count of units or of rows: a period only
    // with a word of dates beside it ("3 months", "March 3").
    auto dates_word = [&](const std::string& word) {
      return !detail::is_numeric_word(word) &&
             (data_substrate::read_period_unit(word) ||
              data_substrate::read_period(word, {.languages = date_languages}).has_value());
    };
    const std::size_t from = at >= 2 ? at - 2 : 0, to = std::min(words.size(), at + 3);
    if (std::none_of(words.begin() + static_cast<std::ptrdiff_t>(from), words.begin() + static_cast<std::ptrdiff_t>(to),
                     dates_word))
      return false;
    for (std::size_t before = 0; before <= 2 && before <= at; ++before)
      for (std::size_t after = 0; after <= 2 && at + after < words.size(); ++after) {
        const Words window(words.begin() + static_cast<std::ptrdiff_t>(at - before),
                           words.begin() + static_cast<std::ptrdiff_t>(at + after + 1));
        if (names_a_period(window)) return true;
      }
    return false;
  }

  bool is_limit_word(const std::string& word) const {
    const auto keywords = identify_keywords(state.locale, detail::lower(word),
                                            {.match_probability_threshold = 100,
                                             .include_keyword_types = {"limit_operand"},
                                             .synonyms_df = synonyms});
    return !keywords.keywords.empty() && keywords.keywords != " ";
  }

  // The limit words of a group that names no number ("best", "top"): they
  // ask for the top row, which only an order of the rows defines.
  Words uncounted_limit_words(const Words& texts) const {
    Words words, limit_words;
    for (const std::string& text : texts)
      for (std::string& word : detail::split_words(text)) words.push_back(std::move(word));
    for (const std::string& word : words) {
      if (detail::is_numeric_word(word) || reading::rows_counted_by(state.locale, word)) return {};
      if (is_limit_word(word)) limit_words.push_back(word);
    }
    return limit_words;
  }

  // A modifier group whose words together are one keyword ("número de",
  // "number of"): none of its words is left unused, though alone they name
  // nothing.
  bool is_keyword_phrase(const Words& texts) const {
    if (texts.size() < 2) return false;
    const auto keywords = identify_keywords(state.locale, detail::lower(detail::join(texts, " ")),
                                            {.match_probability_threshold = 100, .synonyms_df = synonyms});
    return !keywords.keywords.empty() && keywords.keywords != " " && keywords.non_keywords.empty() &&
           detail::split_words(keywords.keywords).size() == 1;
  }

  // The words of a group that stand inside a vocabulary phrase of several
  // words ("number" of "total number of", "how" of "how many"): they ask for
  // what the phrase asks, though alone they name nothing.
  std::unordered_set<std::string> words_of_keyword_phrases(const Words& texts) const {
    std::unordered_set<std::string> out;
    const std::string text = detail::join(texts, " ");
    const Words words = detail::letter_digit_words(text);
    for (const KeywordPhrase& phrase : keyword_phrases_in_text(state.locale, text, {"*"}, synonyms))
      if (phrase.length >= 2)
        for (std::size_t k = phrase.first; k < phrase.first + phrase.length && k < words.size(); ++k)
          out.insert(words[k]);
    return out;
  }
};

// True when the word names the table of the entity type's records.
bool names_the_table_of(const accounting::SchemaNaming& naming, const std::string& word, const std::string& owner) {
  const std::string table = naming.table_of(owner);
  for (const accounting::NamedElement& named : naming.named_by(word))
    if (named.column.empty() && named.table == table) return true;
  return false;
}

bool is_verb_of_the_ask(const std::vector<accounting::AskToken>& tokens, const std::string& word) {
  const std::string lowered = detail::lower(word);
  return std::any_of(tokens.begin(), tokens.end(), [&](const accounting::AskToken& t) {
    return t.lower == lowered && t.pos == "VERB" && t.tag != "VB" && t.tag != "VBZ" && t.tag != "VBP";
  });
}

// "the number of drivers working for the depots", "the seats available in
// the vans": a verb form of a column's phrase whose preposition leads to
// the column's own records says whose the column is; it filters nothing.
std::unordered_set<std::string> verbs_leading_to_the_owner(const ConversionState& state, const Words& texts,
                                                           const std::string& owner) {
  std::unordered_set<std::string> out;
  Words words;
  for (const std::string& text : texts)
    for (std::string& word : detail::split_words(text)) words.push_back(std::move(word));
  if (words.size() < 3 || owner.empty()) return out;
  const std::shared_ptr<const accounting::SchemaNaming> naming = sentence_schema_naming(state);
  if (!naming) return out;
  std::optional<std::vector<accounting::AskToken>> tokens;
  for (std::size_t k = 0; k + 2 < words.size(); ++k) {
    const std::string preposition = detail::lower(words[k + 1]);
    if (!is_function_word(state.locale, preposition) ||
        reading::negates_what_follows(state.locale, preposition))
      continue;
    std::size_t noun = k + 2;
    while (noun < words.size() && is_function_word(state.locale, detail::lower(words[noun]))) ++noun;
    if (noun >= words.size() || !names_the_table_of(*naming, words[noun], owner)) continue;
    if (!tokens) tokens = sentence_ask_tokens(state);
    if (is_verb_of_the_ask(*tokens, words[k])) out.insert(detail::lower(words[k]));
  }
  return out;
}

// "the tonnes harvested in 2021" of a harvest's tonnes: a participle of the
// verb whose noun names the table of the column's own records (its lemma or
// a base of its form) says what those records are; it filters nothing.
bool is_the_owners_own_verb(const accounting::SchemaNaming& naming, const std::vector<accounting::AskToken>& tokens,
                            const std::string& word, const std::string& owner) {
  if (owner.empty()) return false;
  const std::string lowered = detail::lower(word);
  for (const accounting::AskToken& t : tokens) {
    if (t.lower != lowered || t.pos != "VERB" || t.tag != "VBN") continue;
    std::vector<std::string> bases = lexicon::Lexicon::instance().verb_bases(t.lower);
    bases.push_back(t.lemma);
    for (const std::string& base : bases)
      if (base != t.lower && names_the_table_of(naming, base, owner)) return true;
  }
  return false;
}

// The ends of a movement the statements join by ("transfers"."SourceAccount"
// holds where a transfer comes from).
std::set<LinkRole> ends_joined_by(const std::vector<SRO_sentence_schema_class>& schemas) {
  std::set<LinkRole> ends;
  for (const SRO_sentence_schema_class& schema : schemas) {
    if (!schema.sentence_typed_query) continue;
    for (const query::Comparison& c : query::facts_of(*schema.sentence_typed_query).comparisons) {
      if (!c.other_column || !c.texts.empty() || !c.numbers.empty()) continue;
      for (const std::string* column : {&c.column.column, &c.other_column->column})
        if (const LinkRole role = role_of_column(*column); role != LinkRole::None) ends.insert(role);
    }
  }
  return ends;
}

// The words of the labels of the columns a schema's statement reads: "first"
// of "First Name" names the column, not the top row.
std::unordered_set<std::string> words_of_column_labels(const SRO_sentence_schema_class& schema) {
  std::unordered_set<std::string> words;
  for (const auto* list : {&schema.sentence_schema_attributes, &schema.sentence_schema_orders,
                           &schema.sentence_schema_groups})
    each_record(*list, [&](const Element& element) {
      if (const schema_attribute_class* attribute = element.attribute())
        for (const std::string& word : detail::split_words(attribute->schema_attribute_label))
          words.insert(detail::lower(word));
    });
  return words;
}

}  // namespace

std::vector<query::Column> stored_count_columns(const ConversionState& state) {
  std::vector<query::Column> out;
  if (!state.schema_entity_types || !state.schema_entity_attributes) return out;
  for (const ConversionState::StoredCount& count : state.stored_counts) {
    try {
      out.push_back({entity_type_table_name(*state.schema_entity_types, count.entity_type_name),
                     attribute_column_name(*state.schema_entity_attributes, count.entity_type_name, count.attribute_name)});
    } catch (const std::exception&) {
    }
  }
  return out;
}

std::vector<std::string> words_read_as_stored_counts(
    const ConversionState& state, const std::vector<std::shared_ptr<const query::TypedQuery>>& statements) {
  std::vector<std::string> out;
  if (state.stored_counts.empty() || statements.empty()) return out;
  const query::QueryFacts facts = query::facts_of(statements);
  const std::vector<query::Column> columns = stored_count_columns(state);
  for (std::size_t k = 0; k < columns.size() && k < state.stored_counts.size(); ++k)
    if (facts.uses(columns[k]))
      out.insert(out.end(), state.stored_counts[k].words.begin(), state.stored_counts[k].words.end());
  return out;
}

// Only the words of its ends ("oldest", "most recent", "heaviest" of
// "from heaviest to lightest"), which read alone would ask for an extreme;
// the accounting holds the statement's direction to the phrase's, and its
// key to what the ends measure.
std::vector<std::string> words_of_order_phrases(const ConversionState& state,
                                                const std::vector<std::shared_ptr<const query::TypedQuery>>& statements) {
  const bool ordered = std::any_of(statements.begin(), statements.end(), [](const auto& q) {
    return q && !q->rows.order_by.empty();
  });
  if (!ordered) return {};
  std::vector<std::string> text = detail::letter_digit_words(state.sentence_text);
  for (std::string& w : text) w = detail::lower(w);
  const auto vocabulary = reading::Vocabulary::of(state.locale);
  const std::vector<bool> ordering = vocabulary->covered_by(text, reading::Construct::Order);
  const std::vector<bool> extremes = vocabulary->covered_by(text, reading::Construct::Extreme);
  const std::vector<bool> ends = vocabulary->covered_by(text, reading::Construct::End);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (ordering[i] && (extremes[i] || ends[i] || !nouns_measured_by(text[i], state.locale).empty()))
      out.push_back(text[i]);
  return out;
}

std::vector<std::string> unused_content_words(const ConversionState& state,
                                              const std::vector<SRO_sentence_schema_class>& schemas) {
  const WordJudge judge{state, state.candidate_synonyms_df ? state.candidate_synonyms_df : state.synonyms_df,
                        data_substrate::date_languages_for(state.locale)};
  UsedWords used_words = words_the_elements_use(schemas);
  const std::vector<std::string> flag_words = words_read_as_flag_states(state, schemas);
  std::vector<std::shared_ptr<const query::TypedQuery>> statements;
  for (const SRO_sentence_schema_class& schema : schemas)
    if (schema.sentence_typed_query) statements.push_back(schema.sentence_typed_query);
  const std::vector<std::string> count_words = words_read_as_stored_counts(state, statements);
  const std::vector<std::string> missing_words = missing_value_words(state, statements);
  const std::vector<std::string> order_words = words_of_order_phrases(state, statements);
  for (auto* words : {&used_words.all, &used_words.apart_from_attribute_phrases}) {
    words->insert(count_words.begin(), count_words.end());
    words->insert(order_words.begin(), order_words.end());
    words->insert(state.words_read_as_superlatives.begin(), state.words_read_as_superlatives.end());
    words->insert(state.words_read_as_conditions.begin(), state.words_read_as_conditions.end());
    words->insert(flag_words.begin(), flag_words.end());
    words->insert(missing_words.begin(), missing_words.end());
  }
  const std::unordered_set<std::string>& used = used_words.all;
  const std::unordered_set<std::string>& used_apart_from_attribute_phrases = used_words.apart_from_attribute_phrases;
  std::vector<std::string> unused;
  auto add_unused = [&](const std::string& word) {
    if (std::find(unused.begin(), unused.end(), word) == unused.end()) unused.push_back(word);
  };
  std::string commands;
  for (const SRO_sentence_schema_class& schema : schemas)
    commands += detail::lower(schema.sentence_executable_command.value_or("")) + "\n";
  const std::unordered_set<std::string> proper_names = proper_names_of_the_parse(state);
  // Read from the statements only when a word names an end.
  std::optional<std::set<LinkRole>> joined_ends;
  const auto names_a_joined_end = [&](const std::string& word) {
    const LinkRole role = role_of_word(detail::lower(word));
    if (role == LinkRole::None) return false;
    if (!joined_ends) joined_ends = ends_joined_by(schemas);
    return joined_ends->count(role) > 0;
  };
  // "took place", "took part": the noun is a word of its verb (read only for
  // a content word left unexplained).
  std::optional<std::vector<accounting::AskToken>> idiom_tokens;
  const auto completes_a_verb_idiom = [&](const std::string& word) {
    if (!idiom_tokens) idiom_tokens = sentence_ask_tokens(state);
    const std::string lowered = detail::lower(word);
    for (std::size_t i = 0; i < idiom_tokens->size(); ++i)
      if ((*idiom_tokens)[i].lower == lowered && accounting::completes_a_verb_idiom(state.locale, *idiom_tokens, i)) return true;
    return false;
  };
  auto judge_word_apart_from = [&](const std::string& word, const std::string& entity_type,
                                   const std::unordered_set<std::string>& explained) {
    if (explained.count(detail::lower(word)) || !judge.is_content_word(word)) return;
    if (completes_a_verb_idiom(word)) return;
    // "departing", "arriving": the end of the movement a join goes by.
    if (names_a_joined_end(word)) return;
    // A value of the entity type explains the word where a command compares
    // it: "invoices not paid" with no condition on the status is no answer.
    if (!entity_type.empty() && is_admissible_value(state, entity_type, word) &&
        commands.find(detail::lower(word)) != std::string::npos)
      return;
    // A word the statement compares in the form it is stored under: in the
    // singular ("dogs" of 'dog') or in another language's name ("Francia"
    // of 'France').
    if (command_compares_word(commands, state.locale, word)) return;
    add_unused(word);
  };
  auto judge_word = [&](const std::string& word, const std::string& entity_type) {
    judge_word_apart_from(word, entity_type, used);
  };
  // The naming and the tokens are read only for a word no command holds.
  std::shared_ptr<const accounting::SchemaNaming> naming;
  std::optional<std::vector<accounting::AskToken>> ask_tokens;
  auto owners_own_verb = [&](const std::string& word, const std::string& owner) {
    if (!ask_tokens) {
      naming = sentence_schema_naming(state);
      ask_tokens = sentence_ask_tokens(state);
    }
    return naming && is_the_owners_own_verb(*naming, *ask_tokens, word, owner);
  };
  // A number no command writes filters nothing ("10000" cut off its
  // comparison); the number of a period is the period's. A number of rows
  // written as a word ("five") is written by the command in digits.
  std::optional<std::int64_t> rows_kept;  // the row limit of the statement judged
  auto number_written = [&](const std::string& word) -> std::optional<std::string> {
    if (detail::is_numeric_word(word)) return word;
    if (const std::optional<std::string> number = detail::number_of_token(word, state.locale)) return number;
    if (const std::optional<long long> rows = reading::rows_counted_by(state.locale, word); rows && rows == rows_kept)
      return std::to_string(*rows);
    return std::nullopt;
  };
  auto judge_number = [&](const std::string& word, const std::string& number, const std::string& command) {
    if (!command_writes_number(command, number)) add_unused(word);
  };
  for (const SRO_sentence_schema_class& schema : schemas) {
    const std::string command = detail::lower(schema.sentence_executable_command.value_or(""));
    rows_kept = schema.sentence_typed_query ? schema.sentence_typed_query->rows.limit : std::nullopt;
    bool ordered = false;
    each_record(schema.sentence_schema_orders, [&](const Element&) { ordered = true; });
    const std::unordered_set<std::string> label_words = words_of_column_labels(schema);
    for (const auto* list : {&schema.sentence_schema_subjects, &schema.sentence_schema_objects})
      each_record(*list, [&](const Element& element) {
        const schema_entity_type_class* record = element.entity_type();
        if (!record) return;
        if (!record->schema_entity_type_modifiers) return;
        for (const ModifierItem& item : *record->schema_entity_type_modifiers) {
          const Words texts = texts_of_item(item);
          // "the best partner": with nothing to order the rows by, its limit
          // word names no row of them and answers nothing, unless it is a
          // word of a column the statement reads ("the first name").
          if (!ordered)
            for (const std::string& word : judge.uncounted_limit_words(texts))
              if (!label_words.count(detail::lower(word))) add_unused(word);
          if (judge.is_keyword_phrase(texts)) continue;
          const bool period = judge.names_a_period(texts);
          const std::unordered_set<std::string> phrase_words = judge.words_of_keyword_phrases(texts);
          for (const std::string& text : texts)
            for (const std::string& word : detail::split_words(text)) {
              if (phrase_words.count(detail::lower(word))) continue;
              if (const std::optional<std::string> number = number_written(word)) {
                if (!period) judge_number(word, *number, command);
              } else {
                judge_word(word, record->schema_entity_type_name);
              }
            }
        }
      });
    // What an attribute's modifiers name must reach its command: a number or
    // a value that became no condition ("credit limit over 10000" with no
    // WHERE) filters nothing.
    each_record(schema.sentence_schema_attributes, [&](const Element& element) {
      const schema_attribute_class* attribute = element.attribute();
      if (!attribute || !attribute->schema_attribute_modifiers) return;
      for (const ModifierItem& item : *attribute->schema_attribute_modifiers) {
        const Words texts = texts_of_item(item);
        if (judge.is_keyword_phrase(texts) || judge.names_a_period(texts)) continue;
        const std::unordered_set<std::string> phrase_words = judge.words_of_keyword_phrases(texts);
        const std::unordered_set<std::string> linking =
            verbs_leading_to_the_owner(state, texts, attribute->schema_attribute_subject_name);
        for (const std::string& text : texts)
          for (const std::string& word : detail::split_words(text)) {
            if (phrase_words.count(detail::lower(word)) || linking.count(detail::lower(word))) continue;
            if (const std::optional<std::string> number = number_written(word)) {
              judge_number(word, *number, command);
            } else if (command.find(detail::lower(word)) == std::string::npos &&
                       !owners_own_verb(word, attribute->schema_attribute_subject_name)) {
              judge_word(word, attribute->schema_attribute_subject_name);
            }
          }
      }
    });
    // The names in the phrase an attribute was found for: the matcher may
    // take a whole phrase for one attribute ("Madrid customers place" for
    // the customer's name), and a name in it that is no name of the schema,
    // no value the command compares and no value of the attribute's entity
    // type filters nothing, though the phrase found an attribute. Only names
    // are judged: the other words of such a phrase are mostly the verbs and
    // period words the phrase took along ("invoices issued", "shipped last
    // year"), which the attribute does explain.
    for (const auto* list : {&schema.sentence_schema_attributes, &schema.sentence_schema_orders,
                             &schema.sentence_schema_groups})
      each_record(*list, [&](const Element& element) {
        const schema_attribute_class* attribute = element.attribute();
        if (!attribute) return;
        for (const std::string& word : detail::split_words(attribute->svo_name))
          if (proper_names.count(word) && command.find(detail::lower(word)) == std::string::npos)
            judge_word_apart_from(word, attribute->schema_attribute_subject_name, used_apart_from_attribute_phrases);
      });
    each_record(schema.sentence_schema_unmatched_svo_terms, [&](const Element& element) {
      const PyValue* term = element.value();
      if (!term || term->kind() != PyValue::Kind::Str) return;
      for (const std::string& word : detail::split_words(term->as_str())) judge_word(word, "");
    });
  }
  // A number of the ask that no command writes and no period of the ask
  // holds ("las 3 categorías" read without its 3) was dropped on the way.
  const Words text = words_with_whole_numbers(state.locale, state.original_sentence_text);
  // The numbers of a date written as one word ("2023-06-01") that a command
  // compares, by its year: it may write another day for it ("after" it: from
  // the next day on).
  std::unordered_set<std::string> date_numbers;
  for (const std::string& written : detail::split_words(state.original_sentence_text)) {
    const Words parts = detail::letter_digit_words(written);
    if (parts.size() < 2 || !std::all_of(parts.begin(), parts.end(), detail::is_numeric_word)) continue;
    if (parts.front().size() == 4 && command_writes_number(commands, parts.front()) &&
        judge.names_a_period(Words{detail::join(parts, "-")}))
      date_numbers.insert(parts.begin(), parts.end());
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool number = detail::is_numeric_word(text[i]) || detail::number_of_token(text[i], "en");
    if (!number || command_writes_number(commands, text[i])) continue;
    if (date_numbers.count(text[i]) || judge.number_of_a_period(text, i)) continue;
    add_unused(text[i]);
  }
  return unused;
}

bool command_writes_number(const std::string& written_command, const std::string& number) {
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const std::string command = without_rounding(written_command);
  // "85.0", "12.50": the command may write the number without the zeros
  // that end its fraction ("85", "12.5").
  std::string shortest = number;
  if (shortest.find('.') != std::string::npos) {
    while (shortest.back() == '0') shortest.pop_back();
    if (shortest.back() == '.') shortest.pop_back();
  }
  for (const std::string& form : {number, shortest})
    for (std::size_t at = command.find(form); !form.empty() && at != std::string::npos; at = command.find(form, at + 1)) {
      const bool starts = at == 0 || !is_digit(command[at - 1]);
      const std::size_t end = at + form.size();
      const bool fraction_follows = form.size() < number.size() && end + 1 < command.size() && command[end] == '.' &&
                                    is_digit(command[end + 1]);
      if (starts && (end == command.size() || !is_digit(command[end])) && !fraction_follows) return true;
    }
  return false;
}

double match_probability_with_unused_words(double probability, std::size_t unused_words) {
  if (unused_words == 0) return probability;
  return std::min(probability / std::pow(2.0, static_cast<double>(unused_words)), 50.0);
}

}  // namespace zembrota::sro_query_builder
