// The methods installed by default: table analysis of the chat's datasets,
// the agents and the direct LLM answer; the native-syntax suggestion is
// unavailable until its deliverable installs it.
#include "modules/nlp/answering/ask_answerer/cascade_methods.h"

#include <mutex>

#include "modules/nlp/nlp_agentic_logic/answering_plugins/answering_plugins.h"

#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/ask_answerer/agent_answering.h"
#include "modules/nlp/answering/ask_answerer/agent_tools.h"
#include "modules/nlp/answering/ask_answerer/direct_llm.h"
#include "modules/nlp/answering/ask_answerer/table_analysis.h"

namespace zembrota::ask_answerer {
namespace {

// Throws instead of returning a flag, so the cascade records the method as unavailable and goes on
// to the next. Both a found configuration and a client are required.
void require_chat_model() {
  const auto chat = action_executor::obtain_chat_llm();
  if (!chat.found || !chat.client)
    throw MethodUnavailable("no language model is configured (no credential for the provider '" + chat.llm_type + "')");
}

AnswerDict direct_llm_answer(const FallbackRequest& r) { return direct_llm_outcome(r).answer_dict; }

// The cascade sees nothing but the mapping, so the method name from the stamp is written into it
// under the key that the cascade reads back for its trail.
AnswerDict agents_answer(const FallbackRequest& r) {
  AgentAnswerOutcome outcome = agents_outcome(r);
  if (outcome.stamp.answering_method) outcome.answer_dict[kAnsweringMethodKey] = *outcome.stamp.answering_method;
  // A member of a local object is not moved on return by itself; without the explicit move the
  // whole mapping would be copied.
  return std::move(outcome.answer_dict);
}

// Makes no check for a chat model here, unlike the other two methods.
TableAnalysisOutcome table_analysis_answer(const FallbackRequest& r) {
  return parse_and_answer_NL_asks_via_pandasai(r.self, r.entity, r.ROZ_UraveDozoViza, r.sentence_text);
}

}  // namespace

DirectLlmOutcome direct_llm_outcome(const FallbackRequest& r) {
  require_chat_model();
  // The access object is a local lent for the length of the call. Without a pool, null is passed
  // in its place.
  const DatasetPoolAccess access = dataset_pool_access(r.ROZ_UraveDozoViza);
  return answer_ask_via_llm(r.self, r.sentence_text, true, r.execute_pn_commands, r.entity,
                            r.ROZ_UraveDozoViza ? &access : nullptr);
}

AgentAnswerOutcome agents_outcome(const FallbackRequest& r) {
  require_chat_model();
  // The entity is dereferenced at the end of this function, so a request without one is turned
  // away here. As the exception means unavailable, the cascade can go on to the direct LLM.
  if (!r.entity) throw MethodUnavailable("the agents answer for a stored sentence, and none is being answered");
  // The chat's tools (built now when no agent of the chat asked for them
  // yet), or a list of this sentence's own when the chat has none.
  const agent_tool::AgentTools* chat_tools = r.agent_tools ? &r.agent_tools->get() : nullptr;
  // Held by value: either a copy of the chat's list or a new list built from this request's
  // schema, synonyms and pool. An empty chat list is treated like none.
  const agent_tool::AgentTools tools =
      chat_tools && !chat_tools->empty()
          ? *chat_tools
          : create_agent_tools(r.self, {.schema_entity_types = r.schema_entity_types,
                                        .schema_entity_attributes = r.schema_entity_attributes,
                                        .schema_relations = r.schema_relations,
                                        .synonyms_df = r.synonyms_df,
                                        .sentence_executable_command_type = r.sentence_executable_command_type,
                                        .ROZ_UraveDozoViza = r.ROZ_UraveDozoViza,
                                        .entity = r.entity});
  return answer_request_via_agent(r.self, *r.entity, r.sentence_text, tools);
}

namespace {

// Guards both the installed set and the plug-in generation seen, which must change together.
std::mutex methods_mutex;
// The set is built on first use. The native step and the rephrasing are left empty, which the
// cascade reads as unavailable or as a call for its own step.
CascadeMethods& methods_slot() {
  static CascadeMethods methods = [] {
    CascadeMethods m;
    m.table_analysis = table_analysis_answer;
    m.agents = agents_answer;
    m.direct_llm = direct_llm_answer;
    return m;
  }();
  return methods;
}

// The plug-ins' hooks seen so far: a rephrasing installed after the
// methods were last read is taken in at the next read.
std::uint64_t plugins_seen = 0;

// Call with the mutex held. A hook that the plug-ins leave empty does not clear the one already in
// the set.
void take_in_new_plugins(CascadeMethods& methods) {
  const std::uint64_t generation = answering_plugins::plugins_generation();
  if (generation == plugins_seen) return;
  // The generation is read before the hooks. If a plug-in is installed in between, the number kept
  // is the older one and the next read takes the hooks in again; the other order could miss them.
  plugins_seen = generation;
  answering_plugins::Plugins plugins = answering_plugins::installed_plugins();
  // The adapter narrows the request to what the hook takes: the text, the entity types and the
  // locale.
  if (plugins.native_syntax_alternative)
    methods.native_syntax_alternative = [alternative = std::move(plugins.native_syntax_alternative)](
                                            const FallbackRequest& r) {
      return alternative(r.sentence_text, r.schema_entity_types.get(), r.locale);
    };
  if (plugins.render_native_syntax_alternative)
    methods.render_native_syntax_alternative = std::move(plugins.render_native_syntax_alternative);
}

}  // namespace

// The lock ends on return while the caller keeps the reference, so the set must not be replaced
// while a request is using it.
const CascadeMethods& installed_cascade_methods() {
  std::lock_guard lock(methods_mutex);
  CascadeMethods& methods = methods_slot();
  take_in_new_plugins(methods);
  return methods;
}

void install_cascade_methods(CascadeMethods methods) {
  std::lock_guard lock(methods_mutex);
  // Pending hooks are taken in first so that their generation counts as seen. Otherwise the next
  // read would lay them over the set installed here. Hooks installed later still replace the
  // matching entries.
  take_in_new_plugins(methods_slot());
  methods_slot() = std::move(methods);
}

}  // namespace zembrota::ask_answerer
