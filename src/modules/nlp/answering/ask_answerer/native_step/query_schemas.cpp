// Stage 3 of the native step, second part: a main sub-sentence becomes
// sentence schemas with their query text over the candidate databases; a
// "chart" or "summarize" sentence that matched nothing reuses the query of an
// earlier sentence record; a sentence that matched nothing else loses its
// action; a "card" sentence is converted again as plain SQL; a question
// about stored values that the parser read as "explain" is answered by its query.
#include <algorithm>

#include "modules/nlp/answering/ask_answerer/native_step/connector_ids.h"
#include "modules/nlp/answering/ask_answerer/native_step/state.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"
#include "modules/nlp/native_road/sro_query_builder/composition/kept_rows_order.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/native_road/svo_reader/stored_answers.h"

namespace zembrota::ask_answerer::native_step {
namespace {

namespace sqb = sro_query_builder;

const std::vector<std::string> kReusingActions = {"chart", "summarize"};

std::string sentence_language(const State& s) {
  const hostkit::Value& language = s.call.entity->get("nl_sentence_language");
  return language.is_text() && !language.as_text().empty() ? language.as_text() : s.call.locale;
}

// The synonyms with the vocabulary of a reflected database's names, so that
// its tables and columns are matched under their readable names too.
SchemaTable synonyms_for_database(const State& s, const std::string& locale) {
  const auto& connector = s.database.DbConnector_entity;
  if (!connector || data_substrate::_is_local_connector(connector)) return s.call.synonyms_df;
  try {
    // The schema first: reflecting it reads the stored values too.
    const auto schema = schema_loader::schema_loader_data_model_for_answering(*connector, locale);
    return schema_loader::synonyms_with_schema_vocabulary(s.call.synonyms_df, schema, locale,
                                                          schema_loader::value_index_for(*connector));
  } catch (const std::exception&) {
    return s.call.synonyms_df;  // an unreadable schema adds no vocabulary; the conversion reports it
  }
}

struct Conversion {
  std::string command_type;
  bool enforce_relations = true;
  std::optional<std::string> applies;
};

void convert(State& s, MainSubSentence& m, const Conversion& how) {
  const std::string locale = sentence_language(s);
  sqb::QueryDriverOptions driver{
      .locale = locale,
      .sentence_text = s.call.sentence_text,
      .sentence_executable_command_type = how.command_type,
      .SRO_sentence_schema_for_one_sentence_to_start_this_sentence_with = m.start_with,
      .SVO_sub_sentences_structures_to_append_to_this_sentence = *s.call.SVO_sub_sentences_structures_to_append_to_sentences,
      .sentence_action_to_execute = s.sentence_action_to_execute.value_or(" "),
      .sentence_action_specifics = specifics_value(s.sentence_action_specifics),
      .DbConnector_entity = s.database.DbConnector_entity,
      .enforce_schema_relations_among_entity_types = how.enforce_relations,
      .actions_to_execute_able_to_reuse_previous_SRO_when_empty = kReusingActions,
      .colloquial_SVO_structures_for_this_sentence = colloquial_lexicon::current_colloquial_SVO_structures(),
      .main_sub_sentence_applies = how.applies,
      .now = s.call.settings.now,
  };
  // Listing the sentence's own action keeps it on the database in use.
  if (s.call.settings.only_database_in_use)
    driver.actions_to_execute_able_to_reuse_previous_SRO_when_empty.push_back(driver.sentence_action_to_execute);
  auto result = sqb::parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence(
      s.call.self, s.call.entity, m.SVO_sub_sentences, s.database.schema_entity_types, s.database.schema_entity_attributes,
      s.database.schema_relations, synonyms_for_database(s, locale), driver);
  s.SRO_sentence_schemas_for_one_sentence = std::move(result.SRO_sentence_schemas);
  // A reading that matched nothing names no database: the one in use stays
  // (the database named for the ask above all, which the next sentences
  // are read on too).
  if (!s.SRO_sentence_schemas_for_one_sentence.empty() || !s.call.settings.only_database_in_use)
    s.database.DbConnector_entity = result.DbConnector_entity_element;
  s.SRO_to_SVO_match_probability = result.SRO_to_SVO_match_probability.value();
  if (sqb::identify_a_populated_SRO_sentence_schema(s.SRO_sentence_schemas_for_one_sentence))
    s.lowest_match_probability = std::min(s.lowest_match_probability.value_or(s.SRO_to_SVO_match_probability),
                                          s.SRO_to_SVO_match_probability);
  s.words_left_by_the_reading = result.unused_words;
  for (const auto& word : result.unused_words)
    if (std::find(s.unused_words.begin(), s.unused_words.end(), word) == s.unused_words.end()) s.unused_words.push_back(word);
  for (auto& note : result.notes)
    if (std::find(s.notes.begin(), s.notes.end(), note) == s.notes.end()) s.notes.push_back(std::move(note));
}

// The latest earlier schema with a query, answered again under this sentence.
void reuse_stored_query(State& s, const std::string& action) {
  const auto* all = s.call.SRO_sentence_schemas_in_all_ask_sentences;
  if (!all) return;
  for (auto list = all->rbegin(); list != all->rend(); ++list)
    for (const auto& earlier : *list) {
      if (!earlier.sentence_executable_command || earlier.sentence_executable_command->size() <= 1) continue;
      sqb::SRO_sentence_schema_class reused = earlier.copy();
      reused.nl_sentence_text =
          svo_reader::compose_reused_db_query_text(s.call.sentence_text, earlier.nl_sentence_text.value_or(""));
      reused.sentence_action_to_execute = action;
      reused.sentence_action_specifics = specifics_value(s.sentence_action_specifics);
      s.SRO_sentence_schemas_for_one_sentence = {reused};
      // The reused query runs on the database it was composed for.
      if (names_a_connector(earlier)) s.database.DbConnector_entity = first_connector_of(earlier);
      return;
    }
}

// Whether an element names stored values: an attribute, or an entity type
// with modifier words (an aggregate, a comparison, a value).
bool names_stored_values(const sqb::Element& element) {
  if (const auto* items = element.items()) {
    for (const auto& item : *items)
      if (names_stored_values(item)) return true;
    return false;
  }
  if (element.attribute()) return true;
  const auto* type = element.entity_type();
  return type && type->schema_entity_type_modifiers && !type->schema_entity_type_modifiers->empty();
}

bool any_names_stored_values(const std::optional<sqb::ElementList>& list) {
  if (!list) return false;
  for (const auto& element : *list)
    if (names_stored_values(element)) return true;
  return false;
}

bool holds_a_record(const sqb::ElementList& list) {
  for (const auto& element : list)
    if (element.is_record() || (element.items() && holds_a_record(*element.items()))) return true;
  return false;
}

bool holds_a_record(const std::optional<sqb::ElementList>& list) { return list && holds_a_record(*list); }

// "What's the total of the tolls collected in 2022?" reaches the native step as
// "Explain total of the tolls collected in 2022.": the question-form rewrite is meant
// for concepts ("what is a role?"). When the converted schema asks for values
// (attributes, aggregates, filters, groupings, orderings), an explanation
// would not hold the answer the data gives, so the sentence runs as a query.
bool asks_for_stored_values(const SchemaList& schemas) {
  for (const auto& schema : schemas)
    if (any_names_stored_values(schema.sentence_schema_subjects) || any_names_stored_values(schema.sentence_schema_objects) ||
        any_names_stored_values(schema.sentence_schema_attributes) || holds_a_record(schema.sentence_schema_groups) ||
        holds_a_record(schema.sentence_schema_orders))
      return true;
  return false;
}

void read_value_question_as_query(State& s) {
  if (s.sentence_action_to_execute != "explain" || !asks_for_stored_values(s.SRO_sentence_schemas_for_one_sentence)) return;
  s.sentence_action_to_execute = "query";
  for (auto& schema : s.SRO_sentence_schemas_for_one_sentence)
    if (schema.sentence_action_to_execute == "explain") schema.sentence_action_to_execute = "query";
}

// "order them by name" after "the top 5 customers by total order amount":
// the same five customers, ordered by name. A statement that cannot be
// written so is no answer (the new order alone would keep other rows).
void order_the_kept_rows_again(State& s, const MainSubSentence& m) {
  if (!m.orders_the_rows_kept_by) return;
  for (auto& schema : s.SRO_sentence_schemas_for_one_sentence) {
    if (!schema.sentence_executable_command) continue;
    const auto reordered =
        sqb::ordered_again_among_the_kept_rows(*schema.sentence_executable_command, *m.orders_the_rows_kept_by);
    if (reordered) {
      schema.sentence_executable_command = *reordered;
      schema.sentence_typed_query.reset();
    } else {
      s.follows_an_unanswered_sentence =
          "the sentence before kept its top rows by an order; another order alone would keep other rows";
    }
  }
}

}  // namespace

void convert_query_schemas(State& s, MainSubSentence& m) {
  const std::string action = s.sentence_action_to_execute.value_or("");
  convert(s, m, {s.database.sentence_executable_command_type, action != "perform", m.main_sub_sentence_applies});
  order_the_kept_rows_again(s, m);
  if (!sqb::identify_a_populated_SRO_sentence_schema(s.SRO_sentence_schemas_for_one_sentence) && action != "perform") {
    if (action == "chart" || action == "summarize") {
      reuse_stored_query(s, action);
      if (sqb::identify_a_populated_SRO_sentence_schema(s.SRO_sentence_schemas_for_one_sentence))
        s.sentence_ask_successfully_answered = true;
      else
        s.sentence_action_to_execute.reset();
    } else {
      s.sentence_action_to_execute.reset();
    }
  }
  read_value_question_as_query(s);
  if (s.sentence_action_to_execute == "card") {
    convert(s, m, {"SQL", true, std::nullopt});
    s.SRO_sentence_schemas_for_all_sentences.push_back({s.SRO_sentence_schemas_for_one_sentence, "card",
                                                        s.sentence_action_specifics, m.SVO_sub_sentences,
                                                        m.agentic_action_answered_deterministically_first});
  }
}

}  // namespace zembrota::ask_answerer::native_step
