// The answering methods the cascade calls besides the native road, as small
// interfaces: table analysis, the agents and the direct LLM answer are this
// layer's own; the native-syntax suggestion is a plug-in's, offered through
// the plug-ins' seam (answering_plugins.h). A method left empty is unavailable: the cascade records it in the
// trail with its reason and goes on in its order. Tests hand the cascade
// stand-ins through CascadeOptions::methods.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/ask_answerer/native_step/native_step.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::ask_answerer {

// Raised by a method that finds, when called, that it cannot run here (no
// model configured, say): the cascade records it as unavailable with the
// message as the reason and goes on as if the method were empty.
class MethodUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What every fallback method is given.
struct FallbackRequest {
  const hostkit::View* self = nullptr;
  const hostkit::Record* entity = nullptr;
  std::string sentence_text;
  const SvoList* SVO_sub_sentences_structures_in_a_sentence = nullptr;
  SchemaTable schema_entity_types, schema_entity_attributes, schema_relations, synonyms_df;
  std::string sentence_executable_command_type;
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  agent_tool::DeferredAgentTools* agent_tools = nullptr;
  bool execute_pn_commands = true;
  std::string locale;  // the request's locale (the suggestion's language)
};

// The answer-content mapping a fallback returns ("answer_view_content",
// "steps_view_content", the confidence and token figures), and for table
// analysis its success flag.
using AnswerDict = nlohmann::ordered_json;
// The key under which a method that stores its answers under several method
// names (the agents) tells the cascade the one it used.
inline constexpr const char* kAnsweringMethodKey = "answering_method";
struct TableAnalysisOutcome {
  AnswerDict answer_dict;
  bool success = false;
};

struct CascadeMethods {
  // One native attempt; empty: the native step of this deliverable.
  NativeStep native_step = {};
  // An alternative phrasing of the ask the native road can answer, or none.
  std::function<std::optional<std::string>(const FallbackRequest&)> native_syntax_alternative = {};
  // The HTML block offering the alternative for the sentence `eid`.
  std::function<std::string(const hostkit::Value& eid, const std::string& alternative)> render_native_syntax_alternative =
      {};
  std::function<TableAnalysisOutcome(const FallbackRequest&)> table_analysis = {};
  std::function<AnswerDict(const FallbackRequest&)> agents = {};
  std::function<AnswerDict(const FallbackRequest&)> direct_llm = {};
  // Why each empty method is unavailable (English, shown in the trail).
  std::string native_syntax_alternative_unavailable = "the native-syntax suggestion is not available in this build";
  std::string table_analysis_unavailable = "table analysis of the chat's datasets is not available in this build";
  std::string agents_unavailable = "the agents are not available in this build";
  std::string direct_llm_unavailable = "no language model is configured";
};

// The direct LLM and agent answers with their whole outcome (the mapping is
// what the cascade's methods return); MethodUnavailable without a chat model.
struct DirectLlmOutcome;
struct AgentAnswerOutcome;
DirectLlmOutcome direct_llm_outcome(const FallbackRequest& request);
AgentAnswerOutcome agents_outcome(const FallbackRequest& request);

// The methods the cascade uses when the caller gives none: this layer's own,
// and the plug-ins' hooks installed in their seam (taken in at the next read
// after they are installed). Installing replaces the whole set (set at
// start-up, before requests run).
const CascadeMethods& installed_cascade_methods();
void install_cascade_methods(CascadeMethods methods);

}  // namespace zembrota::ask_answerer
