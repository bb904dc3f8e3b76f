// The tool steps of a finished agent run: their HTML table, the result of the
// final step, the answer enriched with the record that result names, and the
// content of a stored answer read back for replay.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/models.h"
#include "modules/nlp/answering/action_executor/agent_messages.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::action_executor {

// What a classic tool-calling agent reports for one call.
struct AgentAction {
  std::string tool;
  compat::PyValue tool_input;
  std::optional<std::string> log = std::nullopt;  // the reasoning that led to the call
};

// One element of a step: an agent action, any value (a tool-call mapping, a
// text, a number, a list), or a table.
using StepElement = std::variant<AgentAction, compat::PyValue, Frame>;
// In practice a pair (call, output).
using AgentStep = std::vector<StepElement>;

// (first tool call of an AI message, content of the tool message right after
// it) for each AI message with tool calls that a tool message follows.
std::vector<AgentStep> get_agent_intermediate_steps(const std::vector<provider_catalog::ChatMessage>& messages);

// The steps as an HTML table; the empty text for no steps.
std::string parse_agent_results_steps_as_html(const std::vector<AgentStep>& agent_result_steps,
                                              bool show_tool_log = true);

// The text form of the last step's output, read in literal notation when it
// reads; the empty text for no steps. Throws for an empty last step.
compat::PyValue obtain_final_step_result_from_agent_results(const std::vector<AgentStep>& agent_result_steps);

// The record id a final step result names: an integer, a digit text, or an
// "entity_id" (top level, or inside "entity_data").
std::optional<long long> extract_entity_id_from_result(const compat::PyValue& final_step_result);

// `answer_view_content` + "<hr>" + the record's primary view + "<hr>" when the
// result names a record whose view is not empty; else unchanged. `self` and
// `entity` are not read.
std::string render_enriched_agent_answer(const void* self, const hostkit::Record* entity,
                                         const std::string& answer_view_content,
                                         const compat::PyValue& final_step_result);

// The renderer of a record's primary view, looked up at the moment of use:
// the dashboard views' own (the record's embedded show page) unless another
// is installed; an empty one embeds no view.
using PrimaryViewRenderer = std::function<std::string(long long entity_eid)>;
// Installs `renderer` and returns the one it replaces (to put it back).
PrimaryViewRenderer set_primary_view_renderer(PrimaryViewRenderer renderer);

// (answer-content mapping, read) of a stored answer: the stored JSON object as
// it is; a stored non-object as {"answer_view_content": its text,
// "steps_view_content": ""}; for no record a default mapping with a message
// and true; false only when the stored content cannot be read or parsed.
std::pair<nlohmann::ordered_json, bool> extract_answer_from_NLAnswer(const std::optional<hostkit::Record>& existing_NLAnswer_entity);

// The text form of a step element.
std::string step_element_text(const StepElement& element);

}  // namespace zembrota::action_executor
