// The methods installed by default: table analysis of the chat's datasets and
// the direct LLM answer; every other fallback is unavailable until its issue
// installs it.
#include "modules/nlp/nlp_chat_logic/ask_answerer/cascade_methods.h"

#include <mutex>

#include "modules/nlp/nlp_chat_logic/action_executor/llm_clients.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/direct_llm.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/table_analysis.h"

namespace zembrota::ask_answerer {
namespace {

AnswerDict direct_llm_answer(const FallbackRequest& r) {
  const auto chat = action_executor::obtain_chat_llm();
  // Throws before the pool is read, so an unconfigured model shows up as an unavailable method,
  // not as an empty answer.
  if (!chat.found || !chat.client)
    throw MethodUnavailable("no language model is configured (no credential for the provider '" + chat.llm_type + "')");
  const DatasetPoolAccess access = dataset_pool_access(r.ROZ_UraveDozoViza);
  // `access` lives in this frame, so the pointer is good only during the call; null tells the
  // callee that there is no pool.
  return parse_and_answer_NL_asks_for_an_ask_via_llm(r.self, r.sentence_text, true, r.execute_pn_commands, r.entity,
                                                     r.ROZ_UraveDozoViza ? &access : nullptr);
}

TableAnalysisOutcome table_analysis_answer(const FallbackRequest& r) {
  return parse_and_answer_NL_asks_via_pandasai(r.self, r.entity, r.ROZ_UraveDozoViza, r.sentence_text);
}

std::mutex methods_mutex;
// Built at first use, independent of static initialization order. It takes no lock itself, so call
// it with `methods_mutex` held.
CascadeMethods& methods_slot() {
  static CascadeMethods methods = [] {
    CascadeMethods m;
    m.table_analysis = table_analysis_answer;
    m.direct_llm = direct_llm_answer;
    return m;
  }();
  return methods;
}

}  // namespace

const CascadeMethods& installed_cascade_methods() {
  std::lock_guard lock(methods_mutex);
  return methods_slot();
}

// Replaces the whole set: a method left unset in `methods` loses its default, so start from a copy
// of the installed set to change one.
void install_cascade_methods(CascadeMethods methods) {
  std::lock_guard lock(methods_mutex);
  methods_slot() = std::move(methods);
}

}  // namespace zembrota::ask_answerer
