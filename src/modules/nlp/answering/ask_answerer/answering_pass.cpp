/*
 * Carries one stored sentence from schema loading to finished HTML, with a single PassState that
 * the steps fill and read in turn. The schema is loaded before the parse because the parse reads
 * its entity attributes and the stored-query check runs against the same state. The parsed records
 * are then answered in order, each one either handed to the answering step or marked as late. Only
 * after the last record can follow-ups be judged, and the free-text asks, the cards and the notes
 * come after that. At the end the state is emptied into the result.
 */
#include "modules/nlp/answering/ask_answerer/answering_pass.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "hostkit/log.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/action_executor/card_front.h"
#include "modules/nlp/answering/action_executor/query_actions_detail.h"
#include "modules/nlp/answering/ask_answerer/answering_schema.h"
#include "modules/nlp/answering/ask_answerer/data_lake_export.h"
#include "modules/nlp/answering/ask_answerer/pass_state.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/base/similarity_core/sentence_context.h"
#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"
#include "modules/nlp/native_road/svo_reader/written_names.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_answerer {
namespace {

// An explicit false from the caller is a choice too: only an unset optional lets the configuration
// decide.
bool reuse_stored_answers(const std::optional<bool>& reuse_existing_db_query_sentences) {
  if (reuse_existing_db_query_sentences) return *reuse_existing_db_query_sentences;
  // No fallback: a configuration without the key cannot say, and the pass fails.
  return data_substrate::pn_obtain_config()->getboolean("nlp", "use_db_query_in_nlp_if_available");
}

// An entry already registered under "_target_entities" is kept, so a later pass over the same pool
// does not replace it.
void seed_target_entities_once(const AnsweringEntryOptions& options) {
  if (options.target_entities.empty()) return;
  // The options may hold something other than a pool pointer, and get_if then yields null. The
  // checks below run in that order because each dereferences what the one before it has tested.
  auto* const* pool = std::get_if<dataset_pool::DatasetPool*>(&options.ROZ_UraveDozoViza);
  if (!pool || !*pool || (*pool)->get("_target_entities")) return;
  try {
    dataset_pool::seed_target_entities(**pool, options.target_entities);
  } catch (const std::exception& e) {
    // The seed is optional for the pass: a failure is logged and answering goes on without it.
    hostkit::pn_log(1, std::string("Could not seed target_entities into the dataset registry: ") + e.what());
  }
}

// The colloquial context and the matching parse of the sentence being
// answered, put back as they were before the pass however the record loop ends.
class RecordContexts {
 public:
  // Setting both contexts to null does two jobs: no record starts with a context left from outside
  // the pass, and the returned tokens remember that outside state for the destructor.
  RecordContexts()
      : colloquial_(colloquial_lexicon::set_sentence_context(nullptr)),
        matching_(similarity_core::set_matching_sentence_doc(nullptr)) {}
  // Each reset has its own try block, so a failure of the first does not skip the second. Nothing
  // may escape here, since an exception leaving a destructor ends the program.
  ~RecordContexts() {
    try {
      colloquial_lexicon::reset_sentence_context(colloquial_);
    } catch (const std::exception&) {
    }
    try {
      similarity_core::reset_matching_sentence_doc(matching_);
    } catch (const std::exception&) {
    }
  }
  // A copy would hold the same two tokens and reset them a second time.
  RecordContexts(const RecordContexts&) = delete;
  RecordContexts& operator=(const RecordContexts&) = delete;

  // The tokens returned here are dropped on purpose: the object keeps those from before the pass,
  // so the destructor goes back past every record at once. A record without a parse sets null,
  // which clears the parse of the record before it.
  static void enter(const ask_answerer::SentenceRecord& record) {
    colloquial_lexicon::set_sentence_context(record.colloquial_context);
    similarity_core::set_matching_sentence_doc(record.sentence_doc ? similarity_core::make_matching_sentence_doc(*record.sentence_doc)
                                                                   : nullptr);
  }

 private:
  colloquial_lexicon::SentenceContextToken colloquial_;
  similarity_core::MatchingSentenceDocToken matching_;
};

// What the reader of the answers should know beside them (a connector that
// could not be opened and was not searched, a cross join that was cut, ...),
// as the terminal prints it beside its answer: each note once, escaped,
// after the cards.
std::string notes_html(const std::vector<RecordAnswer>& records) {
  // Notes keep the order in which they first appear: records with the notes A, B and then B, C
  // give A, B, C.
  std::vector<std::string> notes;
  for (const RecordAnswer& record : records)
    for (const std::string& note : record.notes)
      if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
  // With no notes the page gets no empty box.
  if (notes.empty()) return {};
  std::string html = "<div class=\"pn-answer-notes\" role=\"note\" style=\"margin:8px 0;color:var(--pn-text-tertiary, #666666);"
                     "font-size:13px;\">";
  for (const std::string& note : notes) html += "<p style=\"margin:4px 0;\">" + compat::html_escape(note) + "</p>";
  return html + "</div>";
}

std::string render_views(PassState& pass) {
  // The renderer takes a view by reference, so this shared empty one stands in when the pass has
  // no calling view.
  static const hostkit::View no_writer;
  result_views::RenderViewsOptions render;
  render.write_using_function = action_executor::card_front_writer();
  render.render_using_flipping_cards = true;
  return result_views::pn_render_views(pass.self ? *pass.self : no_writer, pass.entity, pass.pn_render_views_content, render);
}

// A record reached after the call's deadline is named, not answered, and
// costs no further search or query.
bool past_deadline(PassState& pass, const ask_answerer::SentenceRecord& record) {
  // Without a deadline no record is late, and a record reached exactly at the deadline is still
  // answered.
  if (!pass.options.deadline || std::chrono::steady_clock::now() <= *pass.options.deadline) return false;
  // The late record still adds its sub-sentences here and an empty schema group below, so it has a
  // place in both lists.
  pass.SVO_sub_sentences_structures_in_all_ask_sentences.push_back(record.SVO_sub_sentences_structures_in_a_sentence);
  pass.SRO_sentence_schemas_in_all_ask_sentences->push_back({});
  RecordAnswer late{.sentence_text = record.sentence_text, .user_sentence_text = users_words_if_reworded(record)};
  late.sub_sentences = record.SVO_sub_sentences_structures_in_a_sentence.size();
  late.attempts.push_back({.method = std::string(confidence_ledger::METHOD_NATIVE_SVO_SRO),
                           .outcome = AttemptOutcome::Declined,
                           .why = kPastDeadlineText});
  pass.record_answers.push_back(std::move(late));
  return true;
}

}  // namespace

// Looks at neighbouring pairs, starting at the second record because the first has none before it;
// with fewer than two records nothing happens.
void withdraw_answers_left_without_their_follow_up(std::vector<RecordAnswer>& records) {
  for (std::size_t k = 1; k < records.size(); ++k) {
    RecordAnswer& before = records[k - 1];
    if (!records[k].continues_the_sentence_before || records[k].answered || !before.answered) continue;
    before.answered = false;
    before.answering_method.reset();
    // Only attempts marked as answered are rewritten; those that had already failed keep their own
    // reason.
    for (MethodAttempt& attempt : before.attempts)
      if (attempt.answered) {
        attempt.answered = false;
        attempt.why = "the sentence after it says what to show of this answer, and was not answered";
      }
  }
}


AnsweringResult run_answering_pass(const hostkit::View* self, const hostkit::Record& entity,
                                                                  const AnsweringEntryOptions& options,
                                                                  const SVO_structures& chat_vorodov_SVO_structures,
                                                                  ChatDelimitContext& delimit_context) {
  PassState pass{.self = self, .entity = entity, .options = options, .delimit_context = delimit_context};
  // A list supplied by the caller is shared, not copied, so what the pass appends shows up there
  // too. Otherwise a new one is made, as later steps dereference the pointer unchecked.
  pass.SRO_sentence_schemas_in_all_ask_sentences = options.SRO_sentence_schemas_in_all_ask_sentences
                                                       ? options.SRO_sentence_schemas_in_all_ask_sentences
                                                       : std::make_shared<SchemaGroups>();
  pass.ROZ_UraveDozoViza = options.ROZ_UraveDozoViza;
  pass.agent_tools = options.agent_tools;
  // Read ahead of the seeding and the schema load, so a missing key fails the pass before either
  // has run.
  const bool reuse = reuse_stored_answers(options.reuse_existing_db_query_sentences);
  seed_target_entities_once(options);

  AnsweringSchema answering = load_answering_schema(self, entity, options.DbConnector_entity);
  pass.schema = answering.schema;
  pass.sentence_executable_command_type = answering.sentence_executable_command_type;
  // Taken from the loaded schema and not from the options, so a connector whose schema could not
  // be read is not used further on.
  pass.DbConnector_entity = answering.DbConnector_entity;
  // Every parse of the pass, the reading's and any later one of the same
  // sentences, reads the schema's names of several words as one.
  const svo_reader::WrittenNamesScope written_names(&pass.schema->entity_attributes, pass.schema);

  // The context belongs to the caller and outlives the pass; without the reset, a further attempt
  // would start from what the previous one added.
  delimit_context.reset(chat_vorodov_SVO_structures);

  // The field counts only as a boolean: a null or a text value in it reads as false.
  const hostkit::Value& include_dbpedia = entity.get("show_results_context");
  // The approval callback holds a reference to the pass. When it is called during the parse, the
  // schema is already set, but nlp and locale are not, since they come from the parse's result.
  ask_answerer::ParsedAsk parsed = ask_answerer::parse_NL_sentence_into_SVO_structures(
      self, entity, action_executor::detail::text_field(entity, "nl_sentence"), nullptr, &pass.schema->entity_attributes,
      {.use_db_query_in_nlp_if_available = reuse,
       .include_dbpedia = include_dbpedia.is_bool() && include_dbpedia.as_bool(),
       .stored_query_may_run = [&pass](const hostkit::Record& answer) { return approve_stored_query(pass, answer); }});
  pass.nlp = parsed.nlp;
  pass.locale = parsed.locale;
  pass.pn_render_views_content = result_views::pn_initialize_views_content();

  {
    // The braces end the contexts' life with the loop, so the follow-up check, the free-text asks
    // and the rendering run with the outside contexts restored.
    RecordContexts contexts;
    // Advances only for records that are answered here: with two records in time and a third one
    // late, the numbers 0 and 1 are used.
    std::size_t SVO_structure_sequence = 0;
    for (const auto& record : parsed.SVO_structures_in_all_ask_sentences_info_list) {
      if (past_deadline(pass, record)) continue;
      RecordContexts::enter(record);
      answer_sentence_record(pass, record, SVO_structure_sequence++);
    }
  }

  // Has to wait for the whole loop, since a record's standing depends on the outcome of the one
  // after it.
  withdraw_answers_left_without_their_follow_up(pass.record_answers);
  if (!action_executor::detail::text_field(entity, "nl_asks_sentence").empty()) answer_nl_asks_sentence(pass);

  if (options.render_pn_commands_results && options.execute_pn_commands) {
    std::string page = render_views(pass);  // the answer's whole HTML: taken over, not copied, when nothing precedes it
    page += notes_html(pass.record_answers);
    if (pass.view_content.empty()) pass.view_content = std::move(page);
    else pass.view_content += page;
  }

  // Nothing reads the files back: the answer does not wait for them.
  if (options.export_data_lake) export_knowledge_base_data_lake(&entity, pass.ROZ_UraveDozoViza, {.in_background = true});
  // Must come before the result is filled, because the sub-sentence list logged here is moved away
  // below.
  log_SVO_SRO_sentence_structures_parsed(*pass.SRO_sentence_schemas_in_all_ask_sentences,
                                         pass.SVO_sub_sentences_structures_in_all_ask_sentences);

  AnsweringResult result;
  // From here on the pass is being emptied and must not be read for the moved fields. The schema
  // groups are passed on as a shared pointer, so the caller's own list and the result's are the
  // same object.
  result.view_content = std::move(pass.view_content);
  result.SRO_sentence_schemas_in_all_ask_sentences = pass.SRO_sentence_schemas_in_all_ask_sentences;
  result.SVO_sub_sentences_structures_in_all_ask_sentences = std::move(pass.SVO_sub_sentences_structures_in_all_ask_sentences);
  result.ROZ_UraveDozoViza = pass.ROZ_UraveDozoViza;
  result.sentence_executable_command_type = std::move(pass.sentence_executable_command_type);
  result.DbConnector_entity = std::move(pass.DbConnector_entity);
  result.record_answers = std::move(pass.record_answers);
  return result;
}

}  // namespace zembrota::ask_answerer
