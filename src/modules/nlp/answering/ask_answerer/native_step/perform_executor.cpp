// The "perform" executor of the native step: the action executor's
// deterministic answer (a registered plan or a tool chain) over the request's
// agent tools, installed when this library loads unless one is already there.
#include "modules/nlp/answering/action_executor/perform_action.h"
#include "modules/nlp/answering/ask_answerer/native_step/native_step.h"
#include "modules/nlp/answering/ask_answerer/stored_figures.h"

namespace zembrota::ask_answerer {
namespace {

// Hands the call's sentence, schemas and database details to the action executor and maps its
// result onto a PerformOutcome. Whether there is an answer decides which optional fields are
// filled: failure reasons without one, method and confidence with one.
PerformOutcome perform(const NativeStepCall& call, const SchemaList& schemas, const std::vector<std::string>& action_specifics,
                       bool always_fall_back_to_agentic_action, result_views::ViewContentList& views) {
  const action_executor::PerformResult r = action_executor::execute_perform_type_commands(
      {.self = call.self,
       .entity = call.entity,
       .action_to_execute = "perform",
       .schemas = schemas,
       .sentence_text = call.sentence_text,
       .schema_entity_types = call.database.schema_entity_types,
       .schema_entity_attributes = call.database.schema_entity_attributes,
       .schema_relations = call.database.schema_relations,
       .synonyms_df = call.synonyms_df,
       .sentence_executable_command_type = call.database.sentence_executable_command_type,
       .locale = call.locale,
       .action_specifics = action_specifics,
       .render_pn_commands_results = call.render_pn_commands_results,
       .ROZ_UraveDozoViza = call.ROZ_UraveDozoViza,
       .views = &views,
       .always_fall_back_to_agentic_action = always_fall_back_to_agentic_action,
       .stored_figures = [](long long eid) {
         // The lambda captures nothing, so it holds no reference to this call. An id with no
         // stored answer yields an empty object, not null.
         nlohmann::ordered_json figures = nlohmann::ordered_json::object();
         if (auto stored = stored_answer_figures(eid)) {
           // This assignment replaces the whole object, so answering_method has to be added after
           // it.
           figures = figures_mapping(*stored);
           if (stored->answering_method) figures["answering_method"] = *stored->answering_method;
         }
         return figures;
       }});
  // Copied whether or not there is an answer: the fallback action and plan name matter to an
  // unanswered sentence too.
  PerformOutcome outcome{.has_answer = r.has_answer, .fallback_action = r.fallback_action, .plan_name = r.plan_name,
                         .answer_text = r.answer_text,
                         .saved_input_tokens = r.saved_input_tokens,
                         .saved_output_tokens = r.saved_output_tokens};
  // r.answer can be null, hence the test before error_state is read. A run that neither answered
  // nor reported an error leaves both reasons unset.
  if (!r.has_answer && r.answer && r.answer->error_state) {
    // A plan named "totals" with error "no rows" gives "the plan 'totals' did not answer: no
    // rows"; plan_failure keeps just "no rows".
    outcome.why_not_answered = (r.plan_name ? "the plan '" + *r.plan_name + "' did not answer: " : std::string("the plan run did not answer: ")) +
                               *r.answer->error_state;
    outcome.plan_failure = r.answer->error_state;
  }
  if (r.has_answer) {
    outcome.answering_method = r.answering_method;
    outcome.answer_confidence = r.answer_confidence;
  }
  return outcome;
}

// Initializing this constant runs the installation; its value carries no information.
const bool installed = [] {
  // Starts from the set already installed, so its other executors are handed back along with this
  // one.
  ActionExecutors executors = installed_action_executors();
  if (!executors.perform) executors.perform = perform;
  install_action_executors(std::move(executors));
  return true;
}();

}  // namespace
}  // namespace zembrota::ask_answerer
