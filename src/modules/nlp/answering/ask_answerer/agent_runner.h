// One graph-agent attempt at an ask, in one of three strategies, in this order
// of precedence: the agentic planner with deterministic execution, the
// workflow graph, or a general tool-calling agent over the tools capped for
// the provider. Each runs with a fresh in-memory checkpointer under the
// thread "chat-eid-<eid>", told by the system prompt to end with
// submit_final_answer, whose arguments are the answer. The attempt reports
// the twelve values the answering method works with; a failure of the run is
// never raised: it leaves the no-answer (or no-model) text.
//
// A run whose answer is a failure is not successful, whatever the answer
// extraction rescued: an answer that carries a tool's or a database's error
// (the failed-output markers), or a planner run whose executor closed it
// saying its steps found no answer. Such a run shows its reason; nothing
// stamps, stores or proposes it.
//
// After a successful workflow run that called tools, the tools it called are
// recorded as a candidate plan with the run's tokens as its fully agentic
// baseline.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/action_executor/content_html.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/token_usage.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/agent_state.h"
#include "modules/nlp/nlp_agentic_logic/workflow_graph/workflow_graph.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::ask_answerer {

// Raised by an agent runner right after the chat LLM factory reported no
// provider or credential: the answer is then the no-model text.
class _NoLLMConfiguredError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kPlannerBranch = "agentic_planner_deterministic_executor";
inline constexpr const char* kWorkflowBranch = "workflow_agent";
inline constexpr const char* kGeneralBranch = "general_agent";

struct GraphAgentOptions {
  // Taken for the classic runner's keywords; no effect here.
  bool llm_verbose = true;
  std::optional<long long> agent_iterations_memory = std::nullopt;
  std::optional<long long> max_token_limit = 10000;
  bool use_agentic_planner_and_deterministic_executor = true;
  bool use_workflow_agent = false;
  // The clock of {today_str} (tests); empty: the system clock.
  workflow_graph::Clock clock = {};
};

// The twelve values of one attempt, and what made it fail.
struct GraphAgentRun {
  std::optional<plan_runner::AgentState> agent_results;
  action_executor::Content agent_answer;
  compat::PyValue agent_answer_success = compat::PyValue::boolean(false);
  compat::PyValue answer_confidence = compat::PyValue::integer(0);
  compat::PyValue answer_citations = compat::PyValue::list();
  compat::PyValue answer_follow_ups = compat::PyValue::list();
  std::string steps_view_content;
  compat::PyValue final_step_result = compat::PyValue::str("");
  bool error_occurred = false;
  plan_ledger::TokenBlock full_agentic_usage;
  std::optional<std::string> agent_branch_used;
  compat::PyValue agent_answer_raw_has_answer = compat::PyValue::boolean(false);

  // Beside the twelve: the error that ended the run, when one did, and
  // whether it was a failed model call (refused, failing or silent provider).
  std::optional<std::string> failure;
  bool model_call_failed = false;
  // The run ended on a failure (a tool's or a query's error, a plan whose
  // steps found nothing): it may go otherwise next time, so it is not kept
  // as the sentence's outcome.
  bool answer_is_failure = false;
};

GraphAgentRun ask_to_answer_requests_via_langGraph_agent(const hostkit::View* self, const hostkit::Record& entity,
                                                         const std::string& ask_to_agent,
                                                         const agent_tool::AgentTools& agent_tools,
                                                         const GraphAgentOptions& options = {});

// "chat-eid-<eid>".
std::string agent_thread_id(const hostkit::Record& entity);

// What the runners show for a run that failed: the no-model text when no
// model is configured, else the no-answer text (both translated).
std::string fallback_answer_text(bool no_model);
// A confidence as the answer details show it: times 100, halves to even,
// then "%". Throws compat::TypeError for a value that is no number.
std::string confidence_percent_text(const compat::PyValue& confidence);
// "<h4>Answer References:</h4><hr>", the details (labels translated) as a
// Key/Value table, "<hr>", then the steps.
std::string answer_references_block(const compat::PyValue::Pairs& details, const std::string& steps_view_content);

}  // namespace zembrota::ask_answerer
