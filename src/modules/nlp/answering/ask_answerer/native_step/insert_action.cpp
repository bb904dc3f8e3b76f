// Stage 5 of the native step: "insert" and "prepare" after the entries ran,
// then the final answered flag.
//
// Every entity to insert gets a checklist card of its prerequisites, whether
// or not an insert command exists for the database's dialect, and the card
// says why the entity was not created. With nothing mandatory missing, the
// insert executor shows the command and, for "insert", runs it; insert
// commands are RQL, which is refused until it can run, so an insert sentence
// is not reported answered and records nothing; its checklist cards stay on
// the page when the cascade drops the cards of an unanswered record. A run
// that created its record (once RQL runs) answers the sentence with a card of
// the new record.
#include <algorithm>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/insert_action.h"
#include "modules/nlp/answering/ask_answerer/card_fields.h"
#include "modules/nlp/answering/ask_answerer/native_step/state.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::ask_answerer::native_step {
namespace {

namespace sqb = sro_query_builder;
using hostkit::_;

// Why this entity was not created, for its card.
std::string reason_for(const sqb::InsertSchemasResult& insert, const ClassifiedRelations& relations, const std::string& command) {
  if (relations.unfulfilled_mandatory.table.rows() > 0)
    return "Not all mandatory pre-requisites have been fulfilled, so the new entity cannot be created yet.";
  if (!command.empty()) return std::string(sqb::kInsertCommandsNotExecuted);
  if (!insert.insert_not_executable_reason.empty()) return insert.insert_not_executable_reason;
  return std::string(sqb::kInsertCommandsNotExecuted);
}

void add_checklist_card(State& s, const std::string& checklist, const std::string& reason) {
  if (!s.call.render_pn_commands_results) return;
  const std::string front = "<p class=\"pn-insert-not-done\">" + compat::html_escape(_(reason)) + "</p>" + checklist;
  result_views::pn_append_view_content(*s.views, {.sentence_ask_text = card_ask_text(*s.call.entity, s.call.sentence_text),
                                                  .element_to_render_as_view = front,
                                                  .maximum_columns_per_row = maximum_chart_columns(*s.call.entity)});
  s.cards_kept_when_unanswered.push_back(s.views->size() - 1);
}

// The insert command of the entity: the composed one, else (the host's own
// database composes none for its dialect) the RQL text that every insert is
// run as.
std::string insert_command_of(const sqb::InsertSchemasResult& insert, const sqb::EntityTypeRecord& record) {
  const std::string composed = insert.executable_insert_command.value_or("");
  if (!composed.empty() || !insert.executable_insert_command) return composed;
  try {
    return sqb::compose_executable_insert_command(sqb::entity_type_fields(record), insert.required_possible_relations, "RQL");
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"No insert command could be composed:", e.what()}, "YELLOW");
    return "";
  }
}

// The card of an insert that created its record: the record's fields.
void add_created_card(State& s, const data_substrate::PN_Rset& created) {
  if (!s.call.render_pn_commands_results) return;
  const std::string front = "<p class=\"pn-insert-done\">" + compat::html_escape(_("I created this new entity for you:")) +
                            "</p>" + result_views::pn_pretty_df(created.rset_df);
  result_views::pn_append_view_content(*s.views, {.sentence_ask_text = card_ask_text(*s.call.entity, s.call.sentence_text),
                                                  .element_to_render_as_view = front,
                                                  .maximum_columns_per_row = maximum_chart_columns(*s.call.entity)});
}

// Why a run that was asked for created nothing.
std::string reason_for_run(const action_executor::InsertResult& run, const std::string& name) {
  if (!run.failure) return "The insert command of " + name + " ran and created no record.";
  if (run.failure->find("RQL execution is disabled") != std::string::npos)
    return "Creating " + name + " needs RQL execution, which is not available yet.";
  return "Creating " + name + " failed: " + *run.failure;
}

}  // namespace

void execute_insert_action(State& s) {
  if (s.sentence_action_to_execute != "insert" && s.sentence_action_to_execute != "prepare") return;
  s.insert_not_done = true;
  if (!s.insert || s.insert->schema_SOs_to_insert.empty()) {
    s.why_not_answered = std::string(sqb::kNoEntityToInsert);
    return;
  }
  const sqb::InsertSchemasResult& insert = *s.insert;
  for (const auto& record : insert.schema_SOs_to_insert) {
    const std::string name = sqb::entity_type_fields(record).schema_entity_type_name;
    const std::string command = insert_command_of(insert, record);
    if (!command.empty())
      s.sentence_doc_as_html += "<br>" + compat::html_escape(command) + "<br>" +
                                result_views::pn_pretty_df(insert.required_possible_relations.table);
    const ClassifiedRelations relations = obtain_required_possible_relation_for_insert(
        insert.required_possible_relations, insert.required_possible_relations_with_entity_names);
    // The checklist is shown on its own card (not in the record's view text,
    // which a later no-tools card would repeat).
    const std::string checklist = render_required_possible_relations_fulfillment(relations, false, name, *s.call.self);
    std::string reason = reason_for(insert, relations, command);
    if (relations.unfulfilled_mandatory.table.rows() == 0 && !command.empty()) {
      // Insert commands are RQL; only an "insert" asks for the run.
      const auto run = action_executor::execute_insert_type_commands(
          *s.call.self, *s.call.entity, command, s.call.sentence_text, s.sentence_doc_as_html,
          {.execute_insert_command = s.sentence_action_to_execute == "insert" && s.call.execute_pn_commands,
           .executable_command_type = "RQL",
           .render_pn_commands_results = s.call.render_pn_commands_results,
           .pn_render_views_content = s.views});
      if (run.created) {
        // Created: the sentence is answered by the new record.
        s.insert_not_done = false;
        s.why_not_answered.reset();
        add_created_card(s, *run.created);
        hostkit::pn_log(1, {"insert carried out for", name}, "GREEN");
        continue;
      }
      if (run.failure || run.insert_rset) reason = reason_for_run(run, name);
    }
    s.why_not_answered = reason;
    add_checklist_card(s, checklist, reason);
    hostkit::pn_log(1, {"insert not carried out for", name, ":", reason}, "YELLOW");
  }
}

namespace {

bool any_command_composed(const State& s) {
  for (const ActionEntry& entry : s.SRO_sentence_schemas_for_all_sentences)
    for (const auto& schema : entry.SRO_sentence_schemas_for_one_sentence)
      if (schema.sentence_executable_command &&
          schema.sentence_executable_command->find_first_not_of(" \t\r\n") != std::string::npos)
        return true;
  return false;
}

}  // namespace

void compute_final_answered_flag(State& s) {
  const auto& action = s.sentence_action_to_execute;
  const bool no_write_support = action == "agentic_action" || action == "create" || action == "edit";
  s.sentence_ask_successfully_answered = action && (s.sentence_ask_successfully_answered || !no_write_support);
  const bool all_empty = s.any_query_action_ran_sql && !s.any_query_action_returned_rows;
  if (s.sentence_ask_successfully_answered && all_empty && s.any_empty_query_result_not_trusted) {
    s.sentence_ask_successfully_answered = false;
    if (!s.why_not_answered) s.why_not_answered = "every query came back empty and the empty result is not trusted";
  }
  if (s.action_unavailable || s.insert_not_done) s.sentence_ask_successfully_answered = false;
  if (s.follows_an_unanswered_sentence) {
    s.sentence_ask_successfully_answered = false;
    s.why_not_answered = *s.follows_an_unanswered_sentence;
  }
  // A query that composed no command (its composition refused, nothing
  // matched) answers nothing, whatever else the sentence did.
  if (s.sentence_ask_successfully_answered && action == "query" && !s.any_query_action_ran_sql && !s.command_failure &&
      !any_command_composed(s)) {
    s.sentence_ask_successfully_answered = false;
    if (!s.why_not_answered) s.why_not_answered = "no executable command could be composed";
  }
  if (s.command_failure) {
    s.sentence_ask_successfully_answered = false;
    s.why_not_answered = "a command could not be run: " + *s.command_failure;
  }
  // A guess is no answer: with words it leaves unused, the reading's match
  // is lowered (at most 50) and so is its confidence; under the too-low
  // threshold the sentence goes on to the next method, the words named.
  const double match = std::min(s.SRO_to_SVO_match_probability, s.lowest_match_probability.value_or(100.0));
  const double confidence = std::min(s.native_confidence.value_or(1.0), match / 100.0);
  if (s.sentence_ask_successfully_answered && !s.unused_words.empty() &&
      confidence < confidence_ledger::get_too_low_answering_confidence_threshold()) {
    s.sentence_ask_successfully_answered = false;
    std::string words;
    for (const std::string& word : s.unused_words) words += (words.empty() ? "" : ", ") + word;
    if (!s.why_not_answered) s.why_not_answered = "words not understood: " + words;
  }
  if (!action && !s.why_not_answered) s.why_not_answered = "no action could be determined, or nothing in the data schema matched";
}

}  // namespace zembrota::ask_answerer::native_step
