// The "perform" action: a sentence that asks the application's tools to do or
// work out something is answered by a registered deterministic plan or a tool
// chain, with no model call. The sentence's literal values (the modifiers of
// its schema attributes that are no comparison or conjunction words) and its
// asked actions go to the deterministic entry over the request's agent tools;
// each answer becomes one card (answer, method, plan, confidence, the tokens
// its plan saved) and is recorded with its method, type "deterministic", the
// combined confidence of its three scores, no tokens consumed and the savings
// against its own plan's baseline; a tool result naming a record shows the
// record's primary view under the answer. A stored answer of the same
// sentence is replayed when reuse is on; one that is found but cannot be
// read lets the plan answer again, and nothing new is recorded beside it. A
// sentence left unanswered is not recorded; it
// goes on as "agentic_action" when the settings send it to the agents or the
// LLM.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/deterministic_answer.h"
#include "modules/nlp/platform/frame.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"

namespace zembrota::dataset_pool {
class DatasetPool;
}

namespace zembrota::action_executor {

// The modifiers that are values: those none of whose words is a comparison or
// conjunction keyword of the locale (a modifier mixing both is left out
// whole), each unchanged, in order.
std::vector<std::string> obtain_attribute_values_from_modifiers(const std::vector<std::string>& schema_attribute_modifiers,
                                                                const std::string& locale,
                                                                const std::shared_ptr<const Frame>& synonyms_df);

// The attribute-value records of the sentence schemas' attributes (those with
// a name and a subject, the subject an entity type of `schema_entity_types`
// when that is given).
nlohmann::ordered_json perform_attribute_values(const std::vector<sro_query_builder::SRO_sentence_schema_class>& schemas,
                                                const std::string& locale,
                                                const std::shared_ptr<const Frame>& synonyms_df,
                                                const std::shared_ptr<const Frame>& schema_entity_types,
                                                const std::string& sentence_executable_command_type);

struct PerformCall {
  const hostkit::View* self = nullptr;
  const hostkit::Record* entity = nullptr;  // the sentence record
  std::string action_to_execute = "perform";
  std::vector<sro_query_builder::SRO_sentence_schema_class> schemas = {};
  std::string sentence_text;
  std::shared_ptr<const Frame> schema_entity_types, schema_entity_attributes, schema_relations, synonyms_df;
  std::string sentence_executable_command_type;
  std::string locale = "en";
  std::vector<std::string> action_specifics = {};
  bool render_pn_commands_results = true;
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  result_views::ViewContentList* views = nullptr;  // one card per answer is appended
  bool always_fall_back_to_agentic_action = false;
  // The tools to answer with; none: the agent toolset of the request.
  std::optional<agent_tool::AgentTools> agent_tools = std::nullopt;
  // The stored figures of the answer `eid` ("answer_confidence",
  // "saved_input_tokens", ... and "answering_method") that a replayed card
  // shows; none: a replay shows none.
  std::function<nlohmann::ordered_json(long long eid)> stored_figures = {};
};

struct PerformResult {
  nlohmann::ordered_json answer_dict = nlohmann::ordered_json::object();
  bool has_answer = false;
  std::optional<std::string> fallback_action;  // none or "agentic_action"
  // The last asked action's answer, its method and combined confidence.
  std::optional<plan_runner::DeterministicAnswer> answer;
  std::string answering_method;
  double answer_confidence = 0.0;
  std::optional<std::string> plan_name;
  // The answer as plain text (what the last tool answered, unwrapped), for
  // readers without HTML.
  std::string answer_text;
  // The stored answer's eid (none when nothing was recorded), or the eid of
  // the stored answer replayed.
  std::optional<long long> nlanswer_eid;
  bool replayed = false;
  // What the last asked action saved against its own plan's baseline (none:
  // its plan carries no baseline, or it named no plan), and the two figures
  // its card shows.
  std::optional<nlohmann::ordered_json> savings;
  long long saved_input_tokens = 0;
  long long saved_output_tokens = 0;
};

// Reads [nlp] use_db_query_in_nlp_if_available (with a sentence record),
// use_agentic_planner_and_deterministic_executor,
// use_workflow_agent, fallback_from_deterministic_planner_and_executor_to_agentic
// and answer_asks_via_llm (no fallback) for an unanswered sentence. Throws
// what the deterministic entry or the recording throws.
PerformResult execute_perform_type_commands(const PerformCall& call);

}  // namespace zembrota::action_executor
