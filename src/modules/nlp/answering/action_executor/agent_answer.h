// The answer of a finished agent run, read from its messages: the arguments of
// its "submit_final_answer" call when it made one, else the content of its
// last message (a failed-looking tool or query output as a low-confidence
// answer, any other text through the text answer parser).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/answering/action_executor/agent_messages.h"
#include "modules/nlp/answering/action_executor/content_html.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::action_executor {

// Markers of a failed tool or database output.
const std::vector<std::string>& _FAILED_TOOL_OR_QUERY_MARKERS();
bool _looks_like_failed_tool_or_query_output(std::string_view content);

struct AgentAnswer {
  // What to show: a text, a mapping (an answer with extra fields), a list of
  // content parts, None, or HTML that the module made (TrustedHtml).
  Content agent_answer = compat::PyValue::str("No answer provided.");
  compat::PyValue agent_answer_success = compat::PyValue::boolean(false);
  compat::PyValue answer_citations = compat::PyValue::list();
  compat::PyValue answer_confidence = compat::PyValue::integer(0);
  compat::PyValue answer_follow_ups = compat::PyValue::list();
  compat::PyValue final_step_result;
  // The agent's own "has_answer", before any rescue.
  compat::PyValue agent_reported_has_answer = compat::PyValue::boolean(false);
};

// The content of a message as the readers take it: its list of parts, or its text.
compat::PyValue message_content(const provider_catalog::ChatMessage& message);

// Throws std::invalid_argument for an empty message list.
AgentAnswer extract_results_from_langgraph_agent_messages(const std::vector<provider_catalog::ChatMessage>& messages,
                                                          const compat::PyValue& final_step_result);

// The structured answer a final text holds (JSON, fenced JSON, literal
// notation, prose with one object, YAML-like lines, or plain prose).
compat::PyValue parse_answer_content(const std::string& content);
compat::PyValue _parse_yaml_like_text(const std::string& content);

}  // namespace zembrota::action_executor
