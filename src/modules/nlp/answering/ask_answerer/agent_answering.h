// The agent answering method: one free-text request of a sentence answered by
// a language-model agent over the chat's tools, when the native road cannot.
//
// A stored agent answer of the sentence for the same request is reused when
// [nlp] use_db_query_in_nlp_if_available_for_agents is on. Otherwise the
// graph runner (agent_runner.h) runs in cycles of up to two attempts (the
// planner branch, then the workflow agent or a planner retry), again while
// the agent itself reports that it found no answer, up to
// [nlp] max_agent_execution_retries more cycles; all cycles together take at
// most [nlp] agent_time_budget_seconds (each model call waits at most what is
// left). The answer card holds the answer, the method table (method, type,
// retries, tokens) at the head of the answer support, and the citations and
// follow-ups, escaped; a run that found nothing says so. A successful answer
// is stored as an answer of the sentence with its method, confidence, tokens
// and savings. A run whose model answered but found nothing is kept as the
// sentence's unanswered outcome (no method, no confidence), which the next
// visit replays instead of asking the model again; a failed model call keeps
// nothing. The asking user is stamped on the sentence.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/ask_answerer/agent_runner.h"
#include "modules/nlp/answering/ask_answerer/agent_stamps.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/workflow_graph/workflow_graph.h"

namespace zembrota::ask_answerer {

// The card of a run that found nothing (translated where it is shown).
inline constexpr const char* kAgentsFoundNothingText = "The agents found nothing that answers this request.";

struct AgentAnswerOptions {
  // The most repeated cycles; none: [nlp] max_agent_execution_retries.
  std::optional<int> max_agent_execution_retries = std::nullopt;
  // Also write the opening and closing of the answer support through the
  // answerer's writer (when the sentence shows its composition).
  bool show_answers = false;
  bool render_pn_commands_results = true;
  // The clock of the agents' {today_str} (tests).
  workflow_graph::Clock clock = {};
  // The graph runner the cycles call (tests hand in a stand-in); empty: the
  // graph runner of agent_runner.h.
  std::function<GraphAgentRun(const hostkit::View*, const hostkit::Record&, const std::string&, const agent_tool::AgentTools&,
                              const GraphAgentOptions&)>
      runner = {};
};

// What one call did, beside the answer mapping it returns.
struct AgentAnswerOutcome {
  nlohmann::ordered_json answer_dict = nlohmann::ordered_json::object();
  // The agent's answer as text (the stored one's card when reused).
  std::string answer_text;
  bool reused = false;
  bool answered = false;  // the last attempt's answer counts as found
  // The stamp recorded (none: no answer was stored).
  AgentStamp stamp;
  std::optional<long long> stored_answer_eid;
  // No answer was found, and what was shown is kept as the sentence's
  // unanswered outcome (stored_answer_eid), replayed at the next visit.
  bool unanswered_kept = false;
  // The tools the agents called, in order (submit_final_answer left out).
  std::vector<std::string> tools_called;
  long long input_tokens = 0;
  long long output_tokens = 0;
  // The last attempt failed for a failed model call (refused, failing or
  // silent provider), and what failed.
  bool model_call_failed = false;
  std::optional<std::string> failure;
};

AgentAnswerOutcome answer_request_via_agent(const hostkit::View* self, const hostkit::Record& entity,
                                            const std::string& request_to_agent, const agent_tool::AgentTools& agent_tools,
                                            const AgentAnswerOptions& options = {});

// The answer mapping: "answer_view_content", "steps_view_content",
// "final_step_result", and for a stored or reused answer "answer_confidence"
// and the four token figures. Errors of the settings, of the stored-answer
// lookup and of the answer's insert reach the caller.
nlohmann::ordered_json ask_to_answer_requests_via_agent(const hostkit::View* self, const hostkit::Record& entity,
                                                        const std::string& request_to_agent,
                                                        const agent_tool::AgentTools& agent_tools,
                                                        const AgentAnswerOptions& options = {});

// Stores the answer (when none was found for the request and a method is
// stamped), stamps its savings, adds the confidence and token figures to
// `answer_dict` and stamps the asking user on the sentence. The stored eid.
std::optional<long long> record_agent_answer(const hostkit::View* self, const hostkit::Record& entity,
                                             const std::string& request_to_agent, nlohmann::ordered_json& answer_dict,
                                             const std::optional<hostkit::Record>& existing_NLAnswer_entity,
                                             const AgentStamp& stamp);

}  // namespace zembrota::ask_answerer
