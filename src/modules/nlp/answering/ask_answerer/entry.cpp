#include "modules/nlp/answering/ask_answerer/entry.h"

#include <mutex>

#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "hostkit/sqlite_file_looks.h"
#include "modules/nlp/answering/ask_answerer/answering_pass.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/answer_lookups.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/config_file_looks.h"

namespace zembrota::ask_answerer {
namespace {

namespace cl = confidence_ledger;

bool is_nl_sentence(const hostkit::Record& entity) {
  return &entity.model() == &hostkit::host_models().NLSentence;
}

std::string number_text(double value) { return compat::py_str(compat::PyValue::real(value)); }

// The call's own lists where the caller gave none: fresh for every call.
void fill_call_lists(AnsweringEntryOptions& options, std::shared_ptr<dataset_pool::FrameList>& own_frames,
                     agent_tool::DeferredAgentTools& own_tools) {
  if (std::holds_alternative<std::monostate>(options.ROZ_UraveDozoViza)) {
    own_frames = std::make_shared<dataset_pool::FrameList>();
    options.ROZ_UraveDozoViza = own_frames.get();
  }
  if (!options.agent_tools) options.agent_tools = &own_tools;
  if (!options.SRO_sentence_schemas_in_all_ask_sentences)
    options.SRO_sentence_schemas_in_all_ask_sentences = std::make_shared<SchemaGroups>();
}

// The moment the call's model calls must be over by.
std::optional<std::chrono::steady_clock::time_point> model_calls_deadline(const AnsweringEntryOptions& options) {
  if (options.deadline) return options.deadline;
  const double seconds = ask_deadline_seconds_setting();
  if (seconds <= 0) return std::nullopt;
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// [LLM] llm_unreachable_wait_seconds: how long one model call of the ask
// connects and retries before the model counts as not reached (0 or less:
// no bound of its own; the ask's time limit still holds).
std::chrono::milliseconds unreachable_model_wait() {
  constexpr double kDefault = 10.0;
  double seconds = kDefault;
  try {
    seconds = data_substrate::pn_obtain_config()->getfloat("LLM", "llm_unreachable_wait_seconds", kDefault);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"[LLM] llm_unreachable_wait_seconds could not be read, the default applies:", e.what()});
  }
  if (seconds <= 0) return std::chrono::hours(24);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace

void load_answering_modules() {
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    for (const char* m : {"zembrota.modules.nlp.nlp_chat_logic.svo_reader", "zembrota.modules.nlp.nlp_chat_logic.sro_query_builder",
                          "zembrota.modules.nlp.nlp_chat_logic.ask_answerer"})
      hostkit::load_module(m);
  });
}

double ask_deadline_seconds_setting() {
  constexpr double kDefault = 120.0;
  try {
    return data_substrate::pn_obtain_config()->getfloat("nlp", "ask_deadline_seconds", kDefault);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"[nlp] ask_deadline_seconds could not be read, the default applies:", e.what()});
    return kDefault;
  }
}

AnsweringResult parse_and_execute_actions_for_all_sentences(const hostkit::View* self, const hostkit::Record& entity,
                                                            AnsweringEntryOptions options, const AnsweringPass& pass) {
  load_answering_modules();
  // The sentence's chat is read once for the whole ask (its scope, its keys).
  const scope_resolver::ChatOfSentenceMemo chat_of_sentence;
  // The synonyms and vocabulary files are looked at once for the whole ask.
  const data_substrate::NlpConfigFileLooks config_file_looks;
  // The host's database file is looked at once too, by the ask's first session.
  const hostkit::db::SqliteFileLooks sqlite_file_looks;
  // A provider that never answers costs the ask its time limit, not a
  // read time-out for every call of every method and pass.
  const provider_catalog::ScopedLlmCallsDeadline model_calls(model_calls_deadline(options));
  // A model that cannot be reached costs the ask one bounded wait; its later
  // calls (other methods, cycles and passes) fail at once.
  const provider_catalog::ScopedUnreachableModelWatch unreachable_model(unreachable_model_wait());
  std::shared_ptr<dataset_pool::FrameList> own_frames;
  agent_tool::DeferredAgentTools own_tools;
  fill_call_lists(options, own_frames, own_tools);
  SVO_structures* callers_list = options.SVO_sub_sentences_structures_to_append_to_sentences;
  const SVO_structures chat_vorodov_SVO_structures = callers_list ? *callers_list : SVO_structures{};
  ChatDelimitContext delimit_context(chat_vorodov_SVO_structures);
  // The caller's list is refilled whether the passes returned or failed.
  struct Refill {
    SVO_structures* list;
    const ChatDelimitContext& context;
    ~Refill() {
      if (list) *list = context.snapshot();
    }
  } refill{callers_list, delimit_context};

  const auto keep_own_frames = [&own_frames](AnsweringResult result) {
    if (own_frames && !result.own_frames) result.own_frames = own_frames;
    return result;
  };

  // Only a stored sentence whose commands run is answered again when its
  // answers' confidence stays low.
  const bool may_retry = options.execute_pn_commands && is_nl_sentence(entity);
  const double confidence_threshold = may_retry ? cl::get_too_low_answering_confidence_threshold() : 0.0;
  int max_retries = may_retry ? cl::get_too_low_answering_confidence_retries() : 0;
  const hostkit::Value nlsentence_eid = may_retry ? entity.get("eid") : hostkit::Value();
  // A sentence answered before is answered from its stored answers, once.
  // Without retries to allow, whether it has answers changes nothing.
  if (may_retry && max_retries > 0 && cl::nlsentence_has_nlanswers(nlsentence_eid)) max_retries = 0;
  // The retry number goes back to what it was when the call ends, however it
  // ends: a failed pass must not leave a raised number to later stamps of
  // the request.
  std::optional<hostkit::ContextVar<int>::Binding> retry_number;
  if (may_retry) retry_number.emplace(cl::nlp_answer_retries(), 0);
  int retries_done = 0;
  while (true) {
    // Every attempt starts from a fresh copy of the chat's delimit structures.
    const SVO_structures start = chat_vorodov_SVO_structures;
    AnsweringResult result = pass ? pass(self, entity, options, start, delimit_context)
                                  : run_answering_pass(self, entity, options, start, delimit_context);
    // With no retry left, the answers' confidence is not read: it would
    // change nothing.
    if (!may_retry || retries_done >= max_retries) return keep_own_frames(std::move(result));
    const std::optional<double> best_confidence = cl::get_best_confidence_for_nlsentence(nlsentence_eid);
    if (!best_confidence || *best_confidence >= confidence_threshold) return keep_own_frames(std::move(result));
    hostkit::pn_log(1,
                    "🔁 NLSentence " + nlsentence_eid.to_text() + " answer confidence " + number_text(*best_confidence) +
                        " is below the " + number_text(confidence_threshold) +
                        " threshold -- retrying the whole answering process (" + std::to_string(retries_done + 1) +
                        "/" + std::to_string(max_retries) + ").",
                    "YELLOW");
    cl::clear_nlanswers_for_nlsentence(nlsentence_eid);
    ++retries_done;
    cl::set_current_answer_retries(retries_done);
  }
}

AnsweringResult parse_and_execute_actions_for_all_sentences_with(const hostkit::View* self, const hostkit::Record& entity,
                                                                 AnsweringEntryOptions options,
                                                                 const AnsweringPass& pass) {
  return parse_and_execute_actions_for_all_sentences(self, entity, std::move(options), pass);
}

}  // namespace zembrota::ask_answerer
