// Stage 3 of the native step, first part: a main sub-sentence is read, its
// action determined, and an "include" or apply option starts from the
// previous sentence record's schemas; then the gate before the conversion.
#include <algorithm>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/ask_answerer/native_step/action_determination.h"
#include "modules/nlp/answering/ask_answerer/native_step/connector_ids.h"
#include "modules/nlp/answering/ask_answerer/native_step/follow_up.h"
#include "modules/nlp/answering/ask_answerer/native_step/state.h"
#include "modules/nlp/native_road/query_refiner/apply_options.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/native_road/sro_query_builder/composition/kept_rows_order.h"
#include "modules/nlp/native_road/sro_query_builder/composition/row_limit.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/phrasal_verbs.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/native_road/svo_reader/written_names.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/attempt_log.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"

namespace zembrota::ask_answerer::native_step {

MainSubSentence read_main_sub_sentence(State& s, SvoList sub_sentences) {
  MainSubSentence m;
  m.SVO_sub_sentences = std::move(sub_sentences);
  const auto& main = m.SVO_sub_sentences.front();
  if (main.verb_tokens && !main.verb_tokens->empty()) {
    const auto& verb = main.verb_tokens->front();
    m.verb = verb.lemma_();
    m.verb_as_written = std::string(verb.text());
    if (auto phrasal = sro_query_builder::phrasal_action_verb(verb, s.call.locale, s.call.synonyms_df))
      m.verb = *phrasal;
  }
  if (main.objects) m.objects = *main.objects;
  if (main.object_modifiers) m.object_modifiers = *main.object_modifiers;
  return m;
}

namespace {

// The keyword terms of a type in the main sub-sentence's own text (the
// record's text when the parse kept none).
std::vector<std::string> keyword_terms_of(const State& s, const MainSubSentence& m, const char* keyword_type) {
  const std::string& own = m.SVO_sub_sentences.front().nl_sub_sentence_text;
  return sro_query_builder::keyword_terms_in_text(s.call.locale, own.empty() ? s.call.sentence_text : own, {keyword_type},
                                                  s.call.synonyms_df);
}

// "show a bar chart of the number of products per category": a query whose
// words name the chart action ("chart", "gráfico") asks for that chart, as
// the verb "chart" would. Every road (chat page, sentence page, terminal)
// answers it with the chart.
// A word the chart is known by that names a table or a column of the
// database ("Give the plot codes." of a table plots) names that data.
bool query_names_a_chart(const State& s, const MainSubSentence& m) {
  const auto actions = keyword_terms_of(s, m, "action_to_execute");
  if (std::find(actions.begin(), actions.end(), "chart") == actions.end()) return false;
  if (!s.database.schema_entity_attributes) return true;
  const std::string& own = m.SVO_sub_sentences.front().nl_sub_sentence_text;
  const sro_query_builder::accounting::SchemaNaming naming(
      s.database.schema_entity_types.get(), *s.database.schema_entity_attributes, s.call.synonyms_df.get(), s.call.locale);
  for (const auto& t : sro_query_builder::accounting::tokens_of_text(own.empty() ? s.call.sentence_text : own)) {
    const auto terms = sro_query_builder::keyword_terms_in_text(s.call.locale, t.text, {"action_to_execute"}, s.call.synonyms_df);
    if (std::find(terms.begin(), terms.end(), "chart") != terms.end() && naming.named_by(t.lower).empty()) return true;
  }
  return false;
}

// The chart kinds the sentence names ("a pie chart", "un gráfico circular")
// lead the specifics of a chart: they are words of the sentence, not always
// of its objects ("draw a pie chart of the orders per customer").
void name_chart_kinds_first(const State& s, const MainSubSentence& m, DeterminedAction& determined) {
  std::vector<std::string> kinds;
  for (auto& kind : keyword_terms_of(s, m, "chart_type"))
    if (std::find(determined.action_specifics.begin(), determined.action_specifics.end(), kind) ==
        determined.action_specifics.end())
      kinds.push_back(std::move(kind));
  determined.action_specifics.insert(determined.action_specifics.begin(), kinds.begin(), kinds.end());
}

}  // namespace

namespace {

// "group the credit limit.": a sentence read without a verb whose first word,
// followed by a determiner, may be the command the tagger took for a noun.
std::optional<std::string> word_opening_a_verbless_sentence(const MainSubSentence& m) {
  if (!m.verb.empty() || m.SVO_sub_sentences.empty()) return std::nullopt;
  const auto& record = m.SVO_sub_sentences.front();
  if (!record.parses || record.parses->empty() || !record.parses->front()) return std::nullopt;
  const langpipe::Doc& doc = *record.parses->front();
  int32_t first = 0;
  while (first < doc.size() && doc[first].is_punct()) ++first;
  if (first + 1 >= doc.size() || doc[first + 1].pos_() != "DET") return std::nullopt;
  const std::string& pos = doc[first].pos_();
  if (pos != "NOUN" && pos != "ADJ" && pos != "PROPN") return std::nullopt;
  return doc[first].lemma_();
}

// "how many bands play at each festival": a verb with a noun for its subject
// tells what the records do, it commands nothing; only a verb without one
// ("play the first song") is a command to play.
bool verb_has_a_noun_subject(const MainSubSentence& m) {
  if (m.SVO_sub_sentences.empty()) return false;
  const auto& tokens = m.SVO_sub_sentences.front().subject_tokens;
  if (!tokens) return false;
  return std::any_of(tokens->begin(), tokens->end(),
                     [](const auto& t) { return t.pos_() == "NOUN" || t.pos_() == "PROPN"; });
}

// "which employees joined in 2020?", "¿qué clientes usaron tarjeta?": a verb
// in a past form says what the records did; a command is said in the
// present ("join the two lists", "usa la base de ventas").
bool verb_is_in_a_past_form(const MainSubSentence& m) {
  if (m.SVO_sub_sentences.empty()) return false;
  const auto& verbs = m.SVO_sub_sentences.front().verb_tokens;
  if (!verbs || verbs->empty()) return false;
  const langpipe::Token& verb = verbs->front();
  if (verb.tag_() == "VBD" || verb.tag_() == "VBN") return true;
  const langpipe::MorphAnalysis morph = verb.morph();
  const auto has = [&](std::string_view feature, std::string_view value) {
    const std::vector<std::string> values = morph.get(feature);
    return std::find(values.begin(), values.end(), value) != values.end();
  };
  return has("Tense", "Past") || has("VerbForm", "Part");
}

// "list members name and their join date": the verb starts the name of a
// field of several words ("join date" of a column join_date); it is a word
// of that field, no command to join.
bool verb_starts_a_field_name(const MainSubSentence& m) {
  if (m.SVO_sub_sentences.empty()) return false;
  const auto& verbs = m.SVO_sub_sentences.front().verb_tokens;
  if (!verbs) return false;
  const std::string verb = ascii_lower(m.verb);
  return std::any_of(verbs->begin(), verbs->end(), [&](const langpipe::Token& t) {
    return (ascii_lower(std::string(t.text())) == verb || ascii_lower(t.lemma_()) == verb) &&
           svo_reader::starts_a_written_name_of_the_current_schema(t);
  });
}

// A verb that tells what the records do or did asks for them: the action
// word it is written like ("join", "use", "play") is no command here.
bool verb_describes_the_records(const MainSubSentence& m) {
  return verb_has_a_noun_subject(m) || verb_is_in_a_past_form(m) || verb_starts_a_field_name(m);
}

}  // namespace

void determine_action(State& s, MainSubSentence& m) {
  auto determined = determine_action_to_execute(m.verb, m.objects, m.object_modifiers, s.call.locale,
                                                s.call.synonyms_df, m.verb_as_written);
  // Read as a command, that word applies an option to the sentence before:
  // it is the verb.
  if (const auto opening = word_opening_a_verbless_sentence(m)) {
    auto as_command = determine_action_to_execute(*opening, m.objects, m.object_modifiers, s.call.locale,
                                                  s.call.synonyms_df, std::nullopt);
    if (query_refiner::is_apply_option_action(as_command.action_to_execute)) {
      m.verb = *opening;
      determined = std::move(as_command);
    }
  }
  if (determined.action_to_execute != "query" && !m.verb.empty() && verb_describes_the_records(m))
    determined.action_to_execute = "query";
  if (determined.action_to_execute == "query" && query_names_a_chart(s, m)) determined.action_to_execute = "chart";
  if (determined.action_to_execute == "chart") name_chart_kinds_first(s, m, determined);
  s.sentence_action_to_execute = determined.action_to_execute;
  s.sentence_action_specifics = std::move(determined.action_specifics);
  m.agentic_action_answered_deterministically_first =
      answers_agentic_action_deterministically_first(*s.sentence_action_to_execute, m.verb, s.call.locale, s.call.synonyms_df);
  if (m.agentic_action_answered_deterministically_first) s.sentence_action_to_execute = "perform";
}

namespace {

const SchemaList* previous_record_schemas(const State& s) {
  const auto* all = s.call.SRO_sentence_schemas_in_all_ask_sentences;
  if (!all || all->empty()) return nullptr;
  return &all->back();
}

// The statement of the sentence before when it ranked its rows and kept the
// first ones ("the top 5 customers by total order amount"): a limit of its
// own under an order, not the sentence record's cap on the rows shown.
std::optional<std::string> statement_keeping_top_rows(const State& s, const SchemaList& previous) {
  const std::optional<std::int64_t> cap = sro_query_builder::sentence_row_limit(s.call.entity);
  for (const auto& schema : previous)
    if (schema.sentence_executable_command &&
        sro_query_builder::keeps_its_top_rows(*schema.sentence_executable_command,
                                              cap ? std::optional<long long>(*cap) : std::nullopt))
      return *schema.sentence_executable_command;
  return std::nullopt;
}

// What an apply option does, as the reader's note names it.
std::string option_in_words(const std::string& action) {
  if (action == "apply_order") return hostkit::_("an ordering");
  if (action == "apply_group") return hostkit::_("a grouping");
  if (action == "apply_filter") return hostkit::_("a filter");
  return hostkit::_("an option");
}

void prepare_apply(State& s, MainSubSentence& m, const std::string& action) {
  m.main_sub_sentence_applies = query_refiner::apply_option_of(action);
  if (query_refiner::is_apply_verb(m.verb, s.call.locale, s.call.synonyms_df) && !m.SVO_sub_sentences.empty())
    m.SVO_sub_sentences.front() =
        query_refiner::without_option_objects(m.SVO_sub_sentences.front(), action, s.call.locale, s.call.synonyms_df);
  const SchemaList* previous = previous_record_schemas(s);
  if (previous && sro_query_builder::identify_a_populated_SRO_sentence_schema(*previous)) {
    m.start_with = query_refiner::previous_SRO_schemas_without_option(*previous, action, s.call.locale, s.call.synonyms_df);
    // The apply sentence runs on the previous sentence's database. One this
    // process made for the ask alone (`--db`) is not registered: it is the
    // database the sentence already runs on, never the host's own.
    if (auto connector = first_connector_of(previous->front())) s.database.DbConnector_entity = std::move(connector);
    // An option of a guess is a guess: the sentence before was read with
    // words left unread, and so is what it applies to.
    if (!schemas_were_answered(*previous))
      s.follows_an_unanswered_sentence = "it applies an option to the sentence before it, which was not answered";
    else if (action == "apply_order")
      m.orders_the_rows_kept_by = statement_keeping_top_rows(s, *previous);
    return;
  }
  hostkit::pn_log(1, "'" + action + "': there is no previous sentence to apply it to; answering it as a '" +
                         query_refiner::APPLY_FALLBACK_ACTION + "'.");
  std::string note = hostkit::_("There is no previous sentence to apply {action} to; it was answered as a query.");
  if (const auto at = note.find("{action}"); at != std::string::npos) note.replace(at, 8, option_in_words(action));
  s.notes.push_back(std::move(note));
}

}  // namespace

void prepare_include_and_apply(State& s, MainSubSentence& m) {
  const std::string action = s.sentence_action_to_execute.value_or("");
  if (action == "include")
    if (const SchemaList* previous = previous_record_schemas(s); previous && !previous->empty()) m.start_with = *previous;
  if (query_refiner::is_apply_option_action(action)) prepare_apply(s, m, action);
  // "List the country name." after the question it continues: that
  // question's reading, with the columns it names shown too.
  switch (follow_up_of_the_sentence_before(s, m)) {
    case FollowUp::OfAnsweredSentence:
      m.start_with = *previous_record_schemas(s);
      s.continues_the_sentence_before = true;
      break;
    case FollowUp::OfUnansweredSentence:
      s.follows_an_unanswered_sentence = "it says what to show of the sentence before it, which was not answered";
      s.continues_the_sentence_before = true;
      break;
    case FollowUp::PointsBackUnread:
      if (m.start_with.empty())
        s.follows_an_unanswered_sentence = "it points back to the sentence before it, and is not read with it";
      break;
    case FollowUp::None:
      break;
  }
}

bool passes_gate(State& s) {
  if (!s.call.parse_pn_commands) return false;
  const auto& action = s.sentence_action_to_execute;
  if (!action || *action == "agentic_action" || *action == "from_prior_conversation_responses_action") return false;
  confidence_ledger::log_answering_method_attempt(confidence_ledger::METHOD_NATIVE_SVO_SRO, s.call.sentence_text);
  return true;
}

}  // namespace zembrota::ask_answerer::native_step
