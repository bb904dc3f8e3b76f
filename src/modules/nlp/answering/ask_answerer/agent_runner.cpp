/*
 * Runs one graph-agent attempt from the search for a chat model to the finished steps HTML,
 * gathering everything in one GraphAgentRun that the helpers fill and amend in place. The chosen
 * branch leaves its state in agent_results, read_the_run draws the answer from it, and failed_run
 * may then overrule the reported success. An exception on that path lands in one catch block that
 * swaps in a fallback answer. planner_confidence and answer_references run after both outcomes, in
 * that order, because the references table prints the confidence.
 */
#include "modules/nlp/answering/ask_answerer/agent_runner.h"

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/agent_answer.h"
#include "modules/nlp/answering/action_executor/agent_steps.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/ask_answerer/agent_prompts.h"
#include "modules/nlp/answering/ask_answerer/direct_llm.h"
#include "modules/nlp/answering/ask_answerer/model_failure.h"
#include "modules/nlp/nlp_agentic_logic/agent_loop/tool_loop.h"
#include "modules/nlp/nlp_agentic_logic/agent_toolset/tool_cap.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/attempt_log.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/candidates.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/agentic_planner.h"
#include "modules/nlp/platform/data_substrate/constants.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::ask_answerer {
namespace {

namespace ae = action_executor;
namespace pc = provider_catalog;
using compat::PyValue;
using hostkit::_;
using json = nlohmann::ordered_json;

const std::string kRule(85, '_');

void log(const std::string& message, const char* color = "") { hostkit::pn_log(1, message, color); }
void log(std::initializer_list<std::string_view> parts, const char* color = "") { hostkit::pn_log(1, parts, color); }

std::string truth_text(bool value) { return value ? "True" : "False"; }

// Truth in the Python sense for the kinds of content an answer can be: a value's own truth, HTML
// that is not empty, a table that is not empty. The last line relies on Frame being the one
// alternative left; another kind of Content would make std::get throw there.
bool content_truthy(const ae::Content& content) {
  if (const auto* v = std::get_if<PyValue>(&content)) return compat::truthy(*v);
  if (const auto* t = std::get_if<ae::TrustedHtml>(&content)) return !t->html.empty();
  return !std::get<Frame>(content).empty();
}

// A Bool counts as a number, as in Python: true gives 1.0. A string is refused even when it reads
// like a number, so "0.8" throws; what serves only to name the value in the message.
double number_of(const PyValue& value, const char* what) {
  switch (value.kind()) {
    case PyValue::Kind::Bool: return value.as_bool() ? 1.0 : 0.0;
    case PyValue::Kind::Int: return static_cast<double>(value.as_int());
    case PyValue::Kind::Float: return value.as_float();
    default: throw compat::TypeError(std::string(what) + " is not a number: " + compat::py_repr(value));
  }
}

// Only a missing key gives the default. A key that is there with null, true or a string throws, so
// a malformed score is not mistaken for one that was not reported.
double value_number(const json& values, const char* key, double absent) {
  const auto it = values.find(key);
  if (it == values.end()) return absent;
  if (!it->is_number()) throw compat::TypeError(std::string(key) + " is not a number: " + compat::py_repr(*it));
  return it->get<double>();
}

// "general_purpose_agent" -> "General Purpose Agent".
std::string label_of(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return py_text::title(name);
}

// The workflow graph starts from the ask as its one human message. The system prompt is not part
// of this state: the graph gets the prompt template when the app is created.
plan_runner::AgentState ask_state(const std::string& text) {
  return {.messages = agent_loop::Messages{pc::ChatMessage::human(text)}};
}

// Best effort: a std::exception from the plan ledger is logged and dropped here. If it escaped,
// the runner's catch block would replace a good answer with the fallback text.
void record_baseline_candidate(const plan_runner::AgentState& results, const agent_tool::AgentTools& agent_tools,
                               const plan_ledger::TokenBlock& usage) {
  try {
    const agent_loop::Messages no_messages;
    const auto built = plan_ledger::build_candidate_from_tool_calls(results.messages ? *results.messages : no_messages,
                                                                    agent_tools);
    // Without a candidate built from the tool calls there is no plan to store, and the run's
    // tokens are not recorded as a baseline either.
    if (!built) return;
    plan_ledger::upsert_candidate_plan(built->first, built->second,
                                       {.token_key = plan_ledger::FULL_AGENTIC_TOKENS_KEY,
                                        .input_tokens = usage.input_tokens,
                                        .output_tokens = usage.output_tokens,
                                        .baseline_source = plan_ledger::BASELINE_SOURCE_PROMOTED});
  } catch (const std::exception& e) {
    log(std::string("⚠️ Could not record full\u2011agentic baseline candidate: ") + e.what(), "YELLOW");
  }
}

// Step 11: the run's steps, last step result and answer.
void read_the_run(GraphAgentRun& run) {
  try {
    // Without results there is nothing to rescue an answer from, so the catch block below passes
    // this error on to the runner.
    if (!run.agent_results) throw std::invalid_argument("the run gave no result");
    const agent_loop::Messages& messages = run.agent_results->required_messages();
    const auto steps = ae::get_agent_intermediate_steps(messages);
    // Stored before the answer is extracted: if the extraction throws, the steps rendered so far
    // are still shown.
    run.steps_view_content = ae::parse_agent_results_steps_as_html(steps);
    // Provisional: the extraction takes this value as input and returns the one that is kept
    // further down.
    run.final_step_result = ae::obtain_final_step_result_from_agent_results(steps);
    ae::AgentAnswer answer = ae::extract_results_from_langgraph_agent_messages(messages, run.final_step_result);
    run.agent_answer = std::move(answer.agent_answer);
    run.agent_answer_success = std::move(answer.agent_answer_success);
    run.answer_citations = std::move(answer.answer_citations);
    run.answer_confidence = std::move(answer.answer_confidence);
    run.answer_follow_ups = std::move(answer.answer_follow_ups);
    run.final_step_result = std::move(answer.final_step_result);
    run.agent_answer_raw_has_answer = std::move(answer.agent_reported_has_answer);
  } catch (const std::exception& e) {
    log("An error has occurred in ask_to_answer_requests_via_langGraph_agent when parsing content and results. Skipping this step.");
    log(e.what());
    // With results at hand the error ends here, and the runner carries on as for a run that did
    // not throw, only with a rescued answer.
    if (!run.agent_results) throw;
    const json& values = run.agent_results->values;
    const auto answer = values.find("answer");
    // The rescue prefers the state's own "answer". When that is missing or empty, the text of the
    // whole values object is shown instead, so the user sees something of the run.
    run.agent_answer = answer != values.end() && compat::truthy(*answer) ? compat::from_json(*answer)
                                                                         : PyValue::str(compat::py_str(values));
    // A rescued answer does not count as found. Citations and follow-ups keep their empty
    // defaults, and the confidence stays 0 unless planner_confidence computes one for a planner
    // run.
    run.agent_answer_success = PyValue::boolean(false);
  }
}

// A run whose answer is a failure, whatever the answer extraction's rescue
// made of it: its answer carries a tool's or a database's error, or the
// planner's executor (not a model) closed the run saying that its steps found
// no answer. Such a run is shown with its reason and stamped, stored and
// proposed as a plan never.
bool failed_run(const GraphAgentRun& run) {
  if (ae::_looks_like_failed_tool_or_query_output(ae::content_text(run.agent_answer))) return true;
  // What follows reads keys of the planner's state, so for the other branches the scan of the
  // answer text above is the whole test.
  if (run.agent_branch_used != std::string(kPlannerBranch) || !run.agent_results) return false;
  const json& values = run.agent_results->values;
  const auto route = values.find("route_decision");
  // Both halves are needed: on another route a falsy has-answer value does not make the run a
  // failure. On the "deterministic" route it does, also after a rescue in read_the_run, because
  // the value then still holds its default of false.
  return route != values.end() && *route == "deterministic" && !compat::truthy(run.agent_answer_raw_has_answer);
}

// Step 15: a planner answer's confidence is its plan's and its execution's.
void planner_confidence(GraphAgentRun& run) {
  // The other branches keep the confidence the extraction reported. When the planner itself threw
  // there are no results, and the 0 set by the catch block stands.
  if (run.agent_branch_used != std::string(kPlannerBranch) || !run.agent_results) return;
  const json& values = run.agent_results->values;
  // A score the planner did not report counts as 1.0, so a missing one is no mark against the
  // answer.
  const double plan = value_number(values, "plan_confidence_score", 1.0);
  double execution = value_number(values, "execution_confidence", 1.0);
  const auto* text = std::get_if<PyValue>(&run.agent_answer);
  // An empty or error-like answer caps the execution score: 0.9 drops to 0.1, while 0.05 stays,
  // since the minimum cannot raise it. Only string answers are scanned for errors here.
  if (!content_truthy(run.agent_answer) ||
      (text && text->kind() == PyValue::Kind::Str && ae::_looks_like_failed_tool_or_query_output(text->as_str())))
    execution = std::min(execution, 0.1);
  run.answer_confidence = PyValue::real(confidence_ledger::compute_combined_confidence(plan, execution));
}

// Steps 16 and 17: the "Answer References" block in front of the steps.
void answer_references(GraphAgentRun& run) {
  PyValue::Pairs details;
  // Works like assignment in a Python dict: a label already present keeps its row and gets the new
  // value, a new one goes to the end. Labels are compared after translation, so two that translate
  // alike share one row.
  const auto set = [&details](const std::string& label, PyValue value) {
    const PyValue key = PyValue::str(_(label));
    for (auto& [k, v] : details)
      if (k == key) {
        v = std::move(value);
        return;
      }
    details.emplace_back(key, std::move(value));
  };
  set("Answer Success", run.agent_answer_success);
  set("Answer Confidence", PyValue::str(confidence_percent_text(run.answer_confidence)));
  set("Retries", PyValue::integer(confidence_ledger::get_current_answer_retries()));
  set("Answer Citations", run.answer_citations);
  set("Suggested Follow Ups", run.answer_follow_ups);
  // A named empty object gives the reference below something to bind to when the run left no
  // results; the lookups then find nothing and take their defaults.
  const json no_values = json::object();
  const json& values = run.agent_results ? run.agent_results->values : no_values;
  // The node name is turned into its spaced, title-cased label before it is translated, so a
  // translation has to be keyed by that label and not by the raw node name.
  const auto node = values.find("responding_node");
  set("Responding Node", node != values.end()
                             ? PyValue::str(_(label_of(node->is_string() ? node->get<std::string>() : compat::py_str(*node))))
                             : PyValue::str(_("This answer was provided by the Workflow Graph agent:")));
  const auto reasoning = values.find("planner_reasoning");
  set("Plan Reasoning", reasoning != values.end() ? compat::from_json(*reasoning) : PyValue::str(""));
  // A dict answer adds a row for each key but llm_response. Its keys can overwrite rows set above:
  // "answer_confidence" becomes "Answer Confidence" and replaces the formatted percentage.
  if (const auto* answer = std::get_if<PyValue>(&run.agent_answer); answer && answer->kind() == PyValue::Kind::Dict)
    for (const auto& [key, value] : answer->pairs())
      if (compat::py_str(key) != "llm_response") set(label_of(compat::py_str(key)), value);
  if (run.failure) set("Failure", PyValue::str(*run.failure));
  // Reads the steps and assigns the result over them, so a second call on the same run would put a
  // second block in front of the first.
  run.steps_view_content = answer_references_block(details, run.steps_view_content);
}

// What a failed run shows beside the no-answer text.
std::string failure_of(const std::exception& e, bool& model_call_failed) {
  // The error must arrive by reference with its real type intact, since the casts choose both the
  // text and the flag. model_call_failed is only ever raised here; for other errors it keeps its
  // value.
  if (const auto* llm = dynamic_cast<const pc::LlmError*>(&e)) {
    model_call_failed = true;
    return "the language model call failed: " + llm->short_description();
  }
  // Running out of the time budget counts as a failed model call too, but its own message is shown
  // without the prefix.
  if (dynamic_cast<const agent_loop::AgentTimeBudgetError*>(&e)) {
    model_call_failed = true;
    return e.what();
  }
  return e.what();
}

}  // namespace

std::string fallback_answer_text(bool no_model) {
  return _(std::string(no_model ? data_substrate::NLP_NO_LLM_CONFIGURED_FALLBACK : data_substrate::NLP_NO_ANSWER_FALLBACK));
}

std::string confidence_percent_text(const PyValue& confidence) {
  const double percent = compat::round_half_even(number_of(confidence, "the answer confidence") * 100.0);
  return std::to_string(static_cast<long long>(percent)) + "%";
}

// The details pass through the HTML formatter, whereas the steps are inserted as they are and must
// already be HTML.
std::string answer_references_block(const PyValue::Pairs& details, const std::string& steps_view_content) {
  return "<h4>" + _("Answer References") + ":</h4>" + "<hr>" + ae::pn_reformat_content_as_html(PyValue::dict(details)) +
         "<hr>" + steps_view_content;
}

std::string agent_thread_id(const hostkit::Record& entity) {
  return "chat-eid-" + compat::py_str(entity.get("eid"));
}

// An error inside the try replaces the answer values but leaves the branch name and whatever
// results, token usage and steps were gathered before it, so the references can still show them.
GraphAgentRun ask_to_answer_requests_via_langGraph_agent(const hostkit::View*, const hostkit::Record& entity,
                                                         const std::string& ask_to_agent,
                                                         const agent_tool::AgentTools& agent_tools,
                                                         const GraphAgentOptions& options) {
  GraphAgentRun run;
  run.agent_answer = PyValue::str(fallback_answer_text(false));
  log("");
  try {
    const ae::ChatLlm chat = ae::obtain_chat_llm();
    // A provider reported as found but without a client is treated as no model too. The separate
    // exception type lets the catch block choose the no-model text.
    if (!chat.found || !chat.client) throw _NoLLMConfiguredError("No LLM API key/provider configured.");
    const agent_loop::RunConfig config{.thread_id = agent_thread_id(entity)};
    // Made anew for each call: the thread id is the same for each ask of a chat, yet no
    // conversation state is carried over from an earlier one.
    auto checkpointer = std::make_shared<agent_loop::InMemoryCheckpointer>();
    log("");
    log(kRule);
    log({"Answering the ask with langGraph:", ask_to_agent}, "GREEN");
    log({"use_agentic_planner_and_deterministic_executor:", truth_text(options.use_agentic_planner_and_deterministic_executor)});
    log({"use_workflow_agent:", truth_text(options.use_workflow_agent)});
    log(kRule);
    log("");
    const std::string& template_text = langgraph_agent_system_prompt_template();
    // The filled prompt serves the planner and the general agent. The workflow app is handed the
    // raw template and the clock instead.
    const std::string prompt = workflow_graph::format_agent_prompt(template_text, agent_tools, options.clock);
    // Only the models get this version of the ask; the log and the attempt record use the text as
    // it came in.
    const std::string ask = text_for_llm(ask_to_agent);
    if (options.use_agentic_planner_and_deterministic_executor) {
      // Set before the call, here and in the other branches, so that a run that throws still tells
      // which strategy was tried.
      run.agent_branch_used = kPlannerBranch;
      confidence_ledger::log_answering_method_attempt(confidence_ledger::METHOD_AGENTIC_PLAN_DETERMINISTIC_EXEC, ask_to_agent);
      run.agent_results = plan_runner::answer_ask_using_agentic_planner_and_deterministic_executor(
          ask, chat.client, agent_tools, checkpointer, prompt, config);
      // The planner reports its token usage among its values, so no capture is opened in this
      // branch. If the entry is missing or not an object, the usage keeps its initial state.
      if (const auto usage = run.agent_results->values.find("_full_run_token_usage");
          usage != run.agent_results->values.end() && usage->is_object())
        run.full_agentic_usage = {plan_ledger::token_count(usage->value("input_tokens", json(0))),
                                  plan_ledger::token_count(usage->value("output_tokens", json(0)))};
    } else if (options.use_workflow_agent) {
      run.agent_branch_used = kWorkflowBranch;
      const agent_loop::CompiledGraph app = workflow_graph::create_workflow_agent_app(
          chat.client, agent_tools, template_text, checkpointer, chat.llm_type, options.clock);
      {
        // The inner braces end the capture right after the invocation and leave the creation of
        // the app outside it.
        plan_ledger::capture_token_usage scope(run.full_agentic_usage);
        run.agent_results = app.invoke(ask_state(ask), config);
      }
    } else {
      run.agent_branch_used = kGeneralBranch;
      const agent_loop::ToolCallingAgent agent(
          chat.client, agent_toolset::cap_agent_tools_for_llm_provider(agent_tools, {.llm_type = chat.llm_type}),
          {.system_prompt = prompt,
           .checkpointer = checkpointer,
           .max_model_turns = agent_loop::agent_max_steps(),
           .final_answer_tool = agent_tool::kSubmitFinalAnswer});
      plan_ledger::capture_token_usage scope(run.full_agentic_usage);
      // Wraps the messages in the same state type the other branches return, so read_the_run needs
      // no case for this agent. No values are set, so later lookups by key take their defaults.
      run.agent_results = plan_runner::AgentState{.messages = agent.invoke({pc::ChatMessage::human(ask)}, config).messages};
    }
    // Has to come before failed_run, which judges the answer and the raw has-answer value filled
    // in here.
    read_the_run(run);
    if (failed_run(run)) {
      // Must precede the candidate test below, which reads this flag: otherwise the tools of a
      // failed workflow run could be recorded as a plan.
      run.agent_answer_success = PyValue::boolean(false);
      run.answer_is_failure = true;
    }
    // Only a run that answered is a plan worth proposing.
    if (run.agent_branch_used == std::string(kWorkflowBranch) && compat::truthy(run.agent_answer_success))
      record_baseline_candidate(*run.agent_results, agent_tools, run.full_agentic_usage);
    // Says only that nothing was thrown up to here. A run judged a failure also ends with false
    // and is told apart by answer_is_failure.
    run.error_occurred = false;
  } catch (const std::exception& e) {
    log("An error has occurred in ask_to_answer_requests_via_langGraph_agent:");
    log(e.what());
    const bool no_model = dynamic_cast<const _NoLLMConfiguredError*>(&e) != nullptr;
    // A model that failed is the provider's fault, not the user's wording:
    // the card says so rather than asking for a rephrasing.
    const auto* llm = dynamic_cast<const pc::LlmError*>(&e);
    run.agent_answer = PyValue::str(llm ? model_call_failure_text(*llm) : fallback_answer_text(no_model));
    // The error may come after read_the_run has filled these values; without the resets the
    // fallback text would stand beside the success and citations of another answer.
    run.agent_answer_success = PyValue::boolean(false);
    run.agent_answer_raw_has_answer = PyValue::boolean(false);
    run.answer_confidence = PyValue::integer(0);
    run.answer_citations = PyValue::list();
    run.answer_follow_ups = PyValue::list();
    run.error_occurred = true;
    // A missing model gets no "Failure" row, since the answer text already says so.
    if (!no_model) run.failure = failure_of(e, run.model_call_failed);
  }
  log({"langGraph agent answer:", ae::content_text(run.agent_answer)}, "GREEN");
  planner_confidence(run);
  answer_references(run);
  return run;
}

}  // namespace zembrota::ask_answerer
