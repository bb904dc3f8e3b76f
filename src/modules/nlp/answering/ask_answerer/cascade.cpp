// The cascade of one sentence record: publish directive, native attempts with
// relation retries and their undo, then the set operation and the fallbacks.
#include "modules/nlp/answering/ask_answerer/cascade.h"

#include <exception>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/dashboard_card.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/ask_answerer/card_fields.h"
#include "modules/nlp/answering/ask_answerer/cascade_detail.h"
#include "modules/nlp/base/dataset_pool/publishing.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/answer_lookups.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/result_views/charts/metabase_card.h"
#include "modules/nlp/platform/result_views/grid.h"

namespace zembrota::ask_answerer {

std::string attempt_outcome_name(AttemptOutcome outcome) {
  switch (outcome) {
    case AttemptOutcome::Ran: return "ran";
    case AttemptOutcome::Declined: return "declined";
    case AttemptOutcome::Unavailable: return "unavailable";
    case AttemptOutcome::Failed: return "failed";
  }
  return "";
}

namespace cascade_detail {

std::string Call::card_ask_text() const { return ask_answerer::card_ask_text(entity, user_text); }

std::int64_t Call::maximum_chart_columns() const { return ask_answerer::maximum_chart_columns(entity); }

bool fallback_gate_open(const Call& c) {
  return !c.action || !c.answered || c.action == "agentic_action" || c.action == "from_prior_conversation_responses_action";
}

namespace {

namespace cl = confidence_ledger;

void take_publish_directive(Call& c) {
  if (c.sentence_text.empty() || !c.options.ROZ_UraveDozoViza) return;
  try {
    auto directive = dataset_pool::extract_explicit_publish_directive(c.sentence_text, c.locale.empty() ? "en" : c.locale);
    if (!directive.name) return;
    if (c.user_text == c.sentence_text)
      c.user_text = directive.cleaned_text;
    else
      c.user_text = dataset_pool::extract_explicit_publish_directive(c.user_text, c.locale.empty() ? "en" : c.locale).cleaned_text;
    c.sentence_text = directive.cleaned_text;
    c.options.ROZ_UraveDozoViza->set_pending_name(directive.name);
    c.attempt({.method = "publish_directive", .outcome = AttemptOutcome::Ran, .why = "the result is published as " + *directive.name});
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("Could not parse an explicit dataset-publish directive: ") + e.what());
  }
}

// What an attempt is undone to: the marks taken before the first attempt.
struct Marks {
  std::size_t views = 0;
  std::size_t lake = 0;
  SvoList delimit;
  std::optional<cl::AnswerIds> answers;  // none: the sentence's answers are never cleared
  // The chat's pool before the first attempt: a rejected reading leaves no
  // dataset there for a later sentence to combine.
  std::optional<dataset_pool::DatasetPool::Mark> pool;
};

void withdraw_attempt_datasets(const Call& c, const Marks& marks) {
  if (marks.pool && c.options.ROZ_UraveDozoViza) c.options.ROZ_UraveDozoViza->withdraw_since(*marks.pool);
}

void cut_views(result_views::ViewContentList& views, std::size_t mark, const std::vector<std::size_t>& kept,
               std::int64_t columns) {
  std::vector<result_views::ViewContent> keep;
  for (std::size_t i : kept)
    if (i >= mark && i < views.size()) keep.push_back(views[i]);
  views.resize(std::min(mark, views.size()));
  for (auto& card : keep) {
    const auto [row, column] = result_views::pn_position_within_table_with_max_columns(
        static_cast<std::int64_t>(views.size()), columns);
    card.row_column = {row, column};
    views.push_back(std::move(card));
  }
}

void clear_attempt_answers(const Call& c, const Marks& marks) {
  if (marks.answers) cl::clear_nlanswers_for_nlsentence(c.entity.get("eid"), *marks.answers);
}

void undo_attempt(Call& c, const Marks& marks, sro_query_builder::DataLake& lake, SvoList& delimit) {
  cut_views(c.views, marks.views, {}, c.maximum_chart_columns());
  if (lake.size() > marks.lake) lake.erase(lake.begin() + static_cast<std::ptrdiff_t>(marks.lake), lake.end());
  delimit = marks.delimit;
  clear_attempt_answers(c, marks);
  withdraw_attempt_datasets(c, marks);
}

// The card of a record whose native step failed: what failed, in the user's
// language, so that the record does not stand there without an answer.
void append_failure_card(Call& c, const std::string& failure) {
  result_views::pn_append_view_content(
      c.views, {.sentence_ask_text = c.card_ask_text(),
                .element_to_render_as_view = "<p>" + compat::html_escape(hostkit::_("This sentence could not be answered:")) +
                                             " " + compat::html_escape(hostkit::_(failure)) + "</p>",
                .maximum_columns_per_row = c.maximum_chart_columns()});
}

// What the reader of the card is told of a card service that failed: the
// Admin the failure itself (which setting is missing); any other user only
// that the card service is not configured, for a missing setting is nothing
// he can mend.
std::string card_service_failure_for_the_reader(const std::exception& e) {
  if (!dynamic_cast<const result_views::MetabaseNotConfigured*>(&e)) return e.what();
  const auto& user = cl::nlp_request_user().get();
  const bool admin = user && user->get("role").is_text() && user->get("role").as_text() == "Admin";
  return admin ? std::string(e.what()) : std::string("the card service is not configured");
}

struct NativeInputs {
  const std::string& sentence_doc_as_html;
  const void* redis_db;
  const std::vector<SchemaList>& all_ask_schemas;
  sro_query_builder::DataLake& lake;
  SvoList& delimit;
};

// The card action's questions, saved on the reporting server only now that
// the record's answer stands: an answer declined (words not understood) or
// tried again leaves no card behind. A question asked again, whose stored
// answer is reused, had its card made the first time. A server that fails
// ends the record as a native step that raises does, and the answer the
// attempt stored goes (it would tell a later visit that the card exists);
// false then.
bool make_dashboard_cards(Call& c, const std::vector<action_executor::DashboardCardRequest>& cards, const Marks& marks) {
  const bool asked_before = !c.options.existing_SRO_sentence_schemas_in_one_sentence.empty();
  try {
    for (const auto& card : cards) {
      if (asked_before)
        action_executor::announce_dashboard_query_card_made_before(c.self, card);
      else
        action_executor::create_dashboard_query_card(c.self, card);
    }
    return true;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"The native road failed for this sentence:", e.what()}, "RED");
    c.action.reset();
    c.answered = false;
    c.native_failed = true;
    c.attempt({.method = cl::METHOD_NATIVE_SVO_SRO, .outcome = AttemptOutcome::Failed, .why = e.what()});
    append_failure_card(c, card_service_failure_for_the_reader(e));
    if (!asked_before) clear_attempt_answers(c, marks);
    return false;
  }
}

void native_attempts(Call& c, const NativeInputs& in) {
  const bool nlsentence = sro_query_builder::entity_is_nlsentence(c.entity);
  const int max_retries = c.options.execute_pn_commands && nlsentence ? cl::get_too_low_answering_confidence_retries() : 0;
  Marks marks{c.views.size(), in.lake.size(), in.delimit, std::nullopt, std::nullopt};
  if (c.options.ROZ_UraveDozoViza) marks.pool = c.options.ROZ_UraveDozoViza->mark();
  if (nlsentence && c.options.execute_pn_commands && c.entity.get("eid").is_int())
    marks.answers = cl::get_nlanswer_eids_for_nlsentence(c.entity.get("eid"));
  const DatabaseInUse inputs = c.database;
  NativeStepResult last;
  for (int index = 0;; ++index) {
    NativeStepCall call{.self = &c.self,
                        .entity = &c.entity,
                        .sentence_text = c.sentence_text,
                        .sentence_doc_as_html = in.sentence_doc_as_html,
                        .SVO_sub_sentences_structures_in_a_sentence = &c.SVO_sub_sentences_structures_in_a_sentence,
                        .database = inputs,
                        .synonyms_df = c.synonyms_df,
                        .redis_db = in.redis_db,
                        .locale = c.locale,
                        .SRO_sentence_schemas_in_all_ask_sentences = &in.all_ask_schemas,
                        .existing_SRO_sentence_schemas_in_one_sentence = c.options.existing_SRO_sentence_schemas_in_one_sentence,
                        .parse_pn_commands = c.options.parse_pn_commands,
                        .execute_pn_commands = c.options.execute_pn_commands,
                        .render_pn_commands_results = c.options.render_pn_commands_results,
                        .collected_cards_rendered = c.options.collected_cards_rendered,
                        .ROZ_UraveDozoViza = c.options.ROZ_UraveDozoViza,
                        .DF_DataLake = &in.lake,
                        .SVO_structure_sequence = c.options.SVO_structure_sequence,
                        .sentence_before_answered = c.options.sentence_before_answered,
                        .pn_render_views_content = &c.views,
                        .show_answer_contents_in_a_table = true,
                        .SVO_sub_sentences_structures_to_append_to_sentences = &in.delimit,
                        .settings = c.options.native_road};
    bool alternative = false;
    try {
      sro_query_builder::RelationCandidateChoiceScope choice(static_cast<std::size_t>(index));
      // The road itself is called directly: a stand-in only where a caller gave one.
      last = c.methods.native_step ? c.methods.native_step(call) : answer_natively(call);
      alternative = sro_query_builder::relation_alternative_available();
    } catch (const std::exception& e) {
      // A native step that raises ends the record: no later method answers it
      // in its place (a guess stored as the answer would be replayed on every
      // reload), and what the attempt did stays as it is. Its card says so.
      hostkit::pn_log(1, {"The native road failed for this sentence:", e.what()}, "RED");
      c.action.reset();
      c.answered = false;
      c.native_failed = true;
      c.attempt({.method = cl::METHOD_NATIVE_SVO_SRO, .outcome = AttemptOutcome::Failed, .why = e.what(), .retry = index});
      append_failure_card(c, e.what());
      return;
    }
    c.action = last.sentence_action_to_execute;
    c.answered = last.sentence_ask_successfully_answered;
    c.result.plan_failure = last.plan_failure;
    c.database = last.database;
    c.view_content = last.view_content;
    c.result.SRO_sentence_schemas_for_one_sentence = last.SRO_sentence_schemas_for_one_sentence;
    c.result.SRO_sentence_schemas_for_multiple_sentences = last.SRO_sentence_schemas_for_multiple_sentences;
    c.result.unused_words = last.unused_words;
    c.result.notes = last.notes;
    c.result.continues_the_sentence_before = last.continues_the_sentence_before;
    c.result.entity_type_descriptions = last.entity_type_descriptions;
    c.result.query_seconds = last.query_seconds;
    c.result.command_runs = last.command_runs;
    hostkit::pn_log(1, std::string("Native relation retry check: all_query_actions_returned_no_rows=") +
                           (last.all_query_actions_returned_no_rows ? "True" : "False") +
                           ", relation_alternative_available=" + (alternative ? "True" : "False") +
                           ", max_relation_index=" + std::to_string(index) +
                           ", max_native_relation_retries=" + std::to_string(max_retries));
    const bool retry = last.all_query_actions_returned_no_rows && alternative && index < max_retries;
    c.attempt({.method = cl::METHOD_NATIVE_SVO_SRO,
               .outcome = AttemptOutcome::Ran,
               .why = retry ? "every query came back empty; retried with the next relation candidates"
                            : (c.answered ? "" : last.why_not_answered.value_or("the native road did not answer")),
               .answered = c.answered && !retry,
               .confidence = last.answer_confidence,
               .answering_method = last.answering_method,
               .retry = index});
    if (!retry) break;
    hostkit::pn_log(1, "  🔁 Native query returned 0 rows -- treating the empty result as suspicious-but-possibly-correct and "
                       "retrying with the next alternative relations (max_relation_index " +
                           std::to_string(index + 1) + ", retry " + std::to_string(index + 1) + "/" +
                           std::to_string(max_retries) + ").",
                    "YELLOW");
    undo_attempt(c, marks, in.lake, in.delimit);
    cl::set_current_answer_retries(cl::get_current_answer_retries() + 1);
  }
  if (c.answered && !last.dashboard_cards.empty() && !make_dashboard_cards(c, last.dashboard_cards, marks)) return;
  // A sentence sent on to the agents or to the earlier answers is answered
  // by them, not by the native road, whatever the road reported.
  if (c.answered) {
    if (c.action != "agentic_action" && c.action != "from_prior_conversation_responses_action") {
      c.result.confidence = last.answer_confidence;
      c.result.answering_method = last.answering_method.value_or(cl::METHOD_NATIVE_SVO_SRO);
    }
    return;
  }
  // An unanswered native road shows nothing but what the user must see (an
  // insert's checklist) and keeps none of the answers its attempts stored.
  cut_views(c.views, marks.views, last.cards_kept_when_unanswered, c.maximum_chart_columns());
  clear_attempt_answers(c, marks);
  withdraw_attempt_datasets(c, marks);
}

}  // namespace
}  // namespace cascade_detail

CascadeResult parse_and_execute_actions_for_a_sentence_via_pn_or_llm(
    const hostkit::View& self, const hostkit::Record& entity, const std::string& sentence_text,
    const std::string& sentence_doc_as_html, const SvoList& SVO_sub_sentences_structures_in_a_sentence,
    const std::string& sentence_executable_command_type,
    const std::optional<data_substrate::DbConnector>& DbConnector_entity, const SchemaTable& schema_entity_types,
    const SchemaTable& schema_entity_attributes, const SchemaTable& schema_relations, const SchemaTable& synonyms_df,
    const void* redis_db, const std::string& locale,
    const std::vector<SchemaList>& SRO_sentence_schemas_in_all_ask_sentences, const CascadeOptions& options) {
  using namespace cascade_detail;
  namespace cl = confidence_ledger;
  CascadeResult result;
  if (!options.pn_render_views_content) result.own_views = std::make_shared<result_views::ViewContentList>();
  result.pn_render_views_content = options.pn_render_views_content ? options.pn_render_views_content : result.own_views.get();
  sro_query_builder::DataLake own_lake;
  sro_query_builder::DataLake& lake = options.DF_DataLake ? *options.DF_DataLake : own_lake;
  SvoList own_delimit;
  SvoList& delimit = options.SVO_sub_sentences_structures_to_append_to_sentences
                         ? *options.SVO_sub_sentences_structures_to_append_to_sentences
                         : own_delimit;
  // The relation retries raise the retry number for the answers they store;
  // the call gives it back when it ends.
  auto retries_restored = cl::nlp_answer_retries().bind(cl::get_current_answer_retries());

  const CascadeMethods& methods = options.methods ? *options.methods : installed_cascade_methods();
  Call c{self,    entity,  sentence_text, options.user_sentence_text.value_or(sentence_text),
         SVO_sub_sentences_structures_in_a_sentence, synonyms_df, locale, options, methods,
         *result.pn_render_views_content, result,
         DatabaseInUse{DbConnector_entity, sentence_executable_command_type, schema_entity_types, schema_entity_attributes,
                       schema_relations}};
  const bool via_pn = options.answer_asks_via_pn ? *options.answer_asks_via_pn
                                                 : data_substrate::pn_obtain_config()->getboolean("nlp", "answer_asks_via_pn");
  take_publish_directive(c);
  if (c.sentence_text.empty() || !via_pn)
    c.attempt({.method = cl::METHOD_NATIVE_SVO_SRO, .why = via_pn ? "the sentence is empty" : "[nlp] answer_asks_via_pn is off"});
  else
    native_attempts(c, {sentence_doc_as_html, redis_db, SRO_sentence_schemas_in_all_ask_sentences, lake, delimit});
  if (!c.native_failed && fallback_gate_open(c)) {
    try_dataset_set_operation(c);
    const auto& tried = result.attempts.back();
    if (tried.method == cl::METHOD_DATASET_SET_OPERATION && tried.answered && !result.answering_method) {
      result.answering_method = cl::METHOD_DATASET_SET_OPERATION;
      result.confidence = 1.0;
    }
  }
  if (!c.native_failed && fallback_gate_open(c)) run_fallback_methods(c);

  // The method that answered: the native road or the set operation above,
  // else the first fallback that reports an answer.
  if (!result.answering_method)
    for (const auto& a : result.attempts)
      if (a.answered && a.method != cl::METHOD_NATIVE_SVO_SRO) {
        result.answering_method = a.answering_method.value_or(a.method);
        result.confidence = a.confidence;
        break;
      }
  result.answered = result.answering_method.has_value();
  result.sentence_action_to_execute = c.action;
  result.sentence_text = c.sentence_text;
  result.ROZ_UraveDozoViza = options.ROZ_UraveDozoViza;
  result.sentence_executable_command_type = c.database.sentence_executable_command_type;
  result.DbConnector_entity = c.database.DbConnector_entity;
  result.schema_entity_types = c.database.schema_entity_types;
  result.schema_entity_attributes = c.database.schema_entity_attributes;
  result.schema_relations = c.database.schema_relations;
  return result;
}

}  // namespace zembrota::ask_answerer
