// Stage 3 of the native step, first part: a main sub-sentence is read, its
// action determined, and an "include" or apply option starts from the
// previous sentence record's schemas; then the gate before the conversion.
#include <algorithm>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/attempt_log.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/native_step/action_determination.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/native_step/connector_ids.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/native_step/follow_up.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/native_step/state.h"
#include "modules/nlp/nlp_chat_logic/query_refiner/apply_options.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/keywords.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/phrasal_verbs.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/sro_metadata.h"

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
bool query_names_a_chart(const State& s, const MainSubSentence& m) {
  const auto actions = keyword_terms_of(s, m, "action_to_execute");
  return std::find(actions.begin(), actions.end(), "chart") != actions.end();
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

void determine_action(State& s, MainSubSentence& m) {
  auto determined = determine_action_to_execute(m.verb, m.objects, m.object_modifiers, s.call.locale,
                                                s.call.synonyms_df, m.verb_as_written);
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

void prepare_apply(State& s, MainSubSentence& m, const std::string& action) {
  m.main_sub_sentence_applies = query_refiner::apply_option_of(action);
  if (query_refiner::is_apply_verb(m.verb, s.call.locale, s.call.synonyms_df) && !m.SVO_sub_sentences.empty())
    m.SVO_sub_sentences.front() =
        query_refiner::without_option_objects(m.SVO_sub_sentences.front(), action, s.call.locale, s.call.synonyms_df);
  const SchemaList* previous = previous_record_schemas(s);
  if (previous && sro_query_builder::identify_a_populated_SRO_sentence_schema(*previous)) {
    m.start_with = query_refiner::previous_SRO_schemas_without_option(*previous, action, s.call.locale, s.call.synonyms_df);
    // The apply sentence runs on the previous sentence's database.
    s.database.DbConnector_entity = first_connector_of(previous->front());
    return;
  }
  hostkit::pn_log(1, "'" + action + "': there is no previous sentence to apply it to; answering it as a '" +
                         query_refiner::APPLY_FALLBACK_ACTION + "'.");
  std::string note = hostkit::_("There is no previous sentence to apply '{action}' to; it was answered as a query.");
  if (const auto at = note.find("{action}"); at != std::string::npos) note.replace(at, 8, action);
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
      s.follows_an_unanswered_sentence = true;
      s.continues_the_sentence_before = true;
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
