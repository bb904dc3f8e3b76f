/*
 * Answers a request with the configured agent, or replays a stored answer when the settings allow
 * it. answer_request_via_agent reads the settings, looks for a stored answer and otherwise lets
 * run_cycles call the runner and retry under one time budget. The cycles leave a run, which gives
 * the content to show, and a stamp, which says how the answer was obtained. The content is
 * completed before record_agent_answer stores it, and that function stores only under a stamp that
 * names a method. A run without such a stamp may afterwards be kept as an unanswered outcome.
 */
#include "modules/nlp/answering/ask_answerer/agent_answering.h"

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/agent_steps.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/ask_answerer/agent_prompts.h"
#include "modules/nlp/answering/ask_answerer/agent_runner.h"
#include "modules/nlp/answering/ask_answerer/stored_figures.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/svo_reader/details_html.h"
#include "modules/nlp/native_road/svo_reader/stored_answers.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/stamps.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/constants.h"

namespace zembrota::ask_answerer {
namespace {

namespace ae = action_executor;
namespace cl = confidence_ledger;
namespace pl = plan_ledger;
using compat::PyValue;
using hostkit::_;
using json = nlohmann::ordered_json;

void log(const std::string& message, const char* color = "") { hostkit::pn_log(1, message, color); }

struct AgentSettings {
  int max_agent_execution_retries = 1;
  GraphAgentOptions runner;
  bool reuse = false;
  std::chrono::seconds time_budget{120};
};

// "None" gives none; anything else is a whole number.
std::optional<long long> optional_count(const data_substrate::Config& config, const char* key) {
  const std::string text = config.get("LLM", key);
  if (text == "None") return std::nullopt;
  return compat::py_int(text);
}

AgentSettings read_settings(const std::optional<int>& max_retries, const workflow_graph::Clock& clock) {
  const auto config = data_substrate::pn_obtain_config();
  AgentSettings s;
  // The caller's retry limit goes before the configured one, even when it is 0.
  s.max_agent_execution_retries =
      max_retries ? *max_retries : static_cast<int>(config->getint("nlp", "max_agent_execution_retries", 1));
  s.runner.llm_verbose = config->getboolean("LLM", "llm_verbose");
  s.runner.agent_iterations_memory = optional_count(*config, "agent_iterations_memory");
  s.runner.max_token_limit = optional_count(*config, "max_token_limit");
  s.runner.use_agentic_planner_and_deterministic_executor =
      config->getboolean("nlp", "use_agentic_planner_and_deterministic_executor");
  s.runner.use_workflow_agent = config->getboolean("nlp", "use_workflow_agent");
  s.runner.clock = clock;
  s.reuse = config->getboolean("nlp", "use_db_query_in_nlp_if_available_for_agents");
  const long long budget = config->getint("nlp", "agent_time_budget_seconds", 120);
  // A budget of 0 or less would put the deadline at or before the present, so it is replaced: 0
  // and -5 both give 120 seconds.
  s.time_budget = std::chrono::seconds(budget > 0 ? budget : 120);
  return s;
}

// The stored answer of the sentence for this request: in the native dialect, else as RQL.
std::optional<hostkit::Record> stored_agent_answer(const hostkit::View* self, const hostkit::Record& entity,
                                                   const std::string& request) {
  // The option is true without a test because the caller has already checked the reuse setting.
  // The second lookup runs only when this one finds nothing, so an answer in the native dialect is
  // preferred to an RQL one.
  auto found = svo_reader::obtain_existing_db_query_for_sentence(
      self, entity, request,
      {.use_db_query_in_nlp_if_available = true,
       .db_query_dialect = std::string(sro_query_builder::native_data_access_dialect)});
  if (!found)
    found = svo_reader::obtain_existing_db_query_for_sentence(
        self, entity, request, {.use_db_query_in_nlp_if_available = true, .db_query_dialect = std::string("RQL")});
  return found;
}

// A token figure of a block: 0 for no block, no entry, or null.
long long consumed(const std::optional<json>& block, const char* key) {
  if (!block || !block->is_object()) return 0;
  const auto it = block->find(key);
  return it == block->end() ? 0 : pl::token_count(*it);
}

// An empty object counts as no figures, while a block whose figures are 0 counts as present.
bool non_empty_block(const std::optional<json>& block) { return block && block->is_object() && !block->empty(); }

// A saved figure of the stamp's savings block: 0 without one.
long long saved(const AgentStamp& stamp, const char* key) {
  if (!stamp.hybrid_plan_ledger_info) return 0;
  const auto it = stamp.hybrid_plan_ledger_info->find(key);
  return it == stamp.hybrid_plan_ledger_info->end() ? 0 : pl::token_count(*it);
}

// The execution mode of the savings columns for an answering method.
std::optional<std::string> execution_mode_of(const std::string& method) {
  // A method outside these three has no mode, and record_agent_answer then writes no savings for
  // it unless the stamp brings its own savings block.
  if (method == cl::METHOD_WORKFLOW_AGENT) return pl::EXECUTION_MODE_WORKFLOW_AGENT;
  if (method == cl::METHOD_DETERMINISTIC_PLAN) return pl::EXECUTION_MODE_FULL_DETERMINISTIC;
  if (method == cl::METHOD_AGENTIC_PLAN_DETERMINISTIC_EXEC) return pl::EXECUTION_MODE_AGENTIC_PLANNER_DETERMINISTIC;
  return std::nullopt;
}

// The method table that opens the answer support.
std::string method_table(const AgentStamp& stamp, int agent_retries) {
  PyValue::Pairs rows;
  const auto row = [&rows](const char* label, PyValue value) { rows.emplace_back(PyValue::str(_(label)), std::move(value)); };
  // The stamp must name a method, because it is dereferenced here; answer_request_via_agent tests
  // this before the call.
  row("Answering Method", PyValue::str(_(*stamp.answering_method)));
  row("Answering Method Type",
      stamp.answering_method_type ? PyValue::str(_(*stamp.answering_method_type)) : PyValue::none());
  // This counts retries of the whole answer, while agent_retries counts the extra cycles inside
  // run_cycles and gets a row only when there were some.
  row("Retries", PyValue::integer(cl::get_current_answer_retries()));
  if (agent_retries != 0) row("Agent Answer Retries", PyValue::integer(agent_retries));
  // One of the two blocks is enough to show all four rows, and the missing one reads as 0: tokens
  // of 500 and 80 without a savings block give 500, 80, 0 and 0.
  if (stamp.hybrid_plan_ledger_info || non_empty_block(stamp.stamped_workflow_agent_tokens)) {
    row("Input Tokens Consumed", PyValue::integer(consumed(stamp.stamped_workflow_agent_tokens, "input_tokens")));
    row("Output Tokens Consumed", PyValue::integer(consumed(stamp.stamped_workflow_agent_tokens, "output_tokens")));
    row("Input Tokens Saved", PyValue::integer(saved(stamp, "saved_input_tokens")));
    row("Output Tokens Saved", PyValue::integer(saved(stamp, "saved_output_tokens")));
  }
  return ae::pn_reformat_content_as_html(PyValue::dict(std::move(rows)));
}

// The list items of citations or follow-ups, each escaped: the model wrote them.
std::string listed(const char* heading, const PyValue& items) {
  if (!compat::truthy(items)) return "";
  std::string html = "<br><h5>" + compat::html_escape(_(heading)) + "</h5>";
  const auto item = [&html](const PyValue& value) {
    html += "<li>" + compat::html_escape(value.kind() == PyValue::Kind::Str ? value.as_str() : compat::py_str(value)) + "</li>";
  };
  if (items.kind() == PyValue::Kind::List || items.kind() == PyValue::Kind::Tuple)
    for (const PyValue& value : items.items()) item(value);
  else
    item(items);
  return html;
}

// Names come in message order and repeats are kept, so a tool called twice is listed twice. Calls
// of the final-answer tool are left out.
std::vector<std::string> tools_called_in(const std::optional<plan_runner::AgentState>& results) {
  std::vector<std::string> names;
  if (!results || !results->messages) return names;
  for (const auto& message : *results->messages)
    for (const auto& call : message.tool_calls)
      if (call.name != agent_tool::kSubmitFinalAnswer) names.push_back(call.name);
  return names;
}

// The agent's outcome through the cycles.
struct Cycles {
  GraphAgentRun run;
  AgentStamp stamp;
  int agent_execution_retries = 0;
  int runs_returned = 0;  // runner calls that came back (the model was reached)
};

// Runs the agent until it reports an answer or the retries are used up. The results go into c,
// which the caller holds, so what earlier attempts reached is still there when an exception leaves
// this function.
void run_cycles(const hostkit::View* self, const hostkit::Record& entity, const std::string& request,
                const agent_tool::AgentTools& agent_tools, const AgentSettings& settings, const AgentAnswerOptions& options,
                Cycles& c) {
  // The counter goes up after the call returns, so a run that throws isn't counted. The caller
  // needs at least one counted run before it keeps an unanswered outcome.
  const auto runner = [&] {
    GraphAgentRun run =
        options.runner ? options.runner(self, entity, request, agent_tools, settings.runner)
                       : ask_to_answer_requests_via_langGraph_agent(self, entity, request, agent_tools, settings.runner);
    ++c.runs_returned;
    return run;
  };
  const bool use_langGraph_agent = data_substrate::pn_obtain_config()->getboolean("nlp", "use_langGraph_agent");
  const bool planner = settings.runner.use_agentic_planner_and_deterministic_executor;
  const bool workflow = settings.runner.use_workflow_agent;
  c.agent_execution_retries = 0;
  const ae::ChatLlm chat = ae::obtain_chat_llm();
  // Checked before the first cycle, so without a usable model no runner is called. The caller
  // recognises this exception type and shows a different fallback text.
  if (!chat.found || !chat.client) throw _NoLLMConfiguredError("No LLM API key/provider configured.");
  for (;;) {
    c.run.error_occurred = false;
    // The first attempt of a cycle, made only with both settings on. A standard exception doesn't
    // leave the function here: it is turned into a failed outcome, and error_occurred makes the
    // second attempt below run.
    if (use_langGraph_agent && planner) {
      bool raised = false;
      try {
        c.run = runner();
      } catch (const std::exception& e) {
        raised = true;
        log("Exception in agentic planner + deterministic executor branch (falling back to workflow agent):");
        log(e.what());
        // The assignment from the runner didn't happen, so c.run still holds its earlier values.
        // The fields that decide what follows are therefore set by hand.
        c.run.agent_results = plan_runner::AgentState{};
        c.run.agent_answer_success = PyValue::boolean(false);
        c.run.agent_answer_raw_has_answer = PyValue::boolean(false);
        c.run.error_occurred = true;
        c.run.agent_branch_used = kPlannerBranch;
      }
      // The stamp is always the one of the outcome that stands.
      c.stamp = stamp_confidence_for_agentic_planner_result(
          c.run.agent_results, compat::truthy(c.run.agent_answer_success),
          raised ? std::nullopt : std::optional<json>(c.run.full_agentic_usage.to_json()),
          &c.run.agent_answer);
    }
    // With the planner on, this is the fallback after an unsuccessful first attempt; with it off,
    // it is the workflow agent's only attempt. With both off no runner is called and the preset
    // fallback text stays. A cycle thus makes at most two runs, and a retry limit of 1 allows at
    // most four. An exception of this call leaves run_cycles and is handled in
    // answer_request_via_agent.
    if ((planner && (c.run.error_occurred || !compat::truthy(c.run.agent_answer_success))) || (!planner && workflow)) {
      c.run = runner();
      const json tokens = c.run.full_agentic_usage.to_json();
      // The stamp follows the branch that the runner reports, not the settings.
      if (c.run.agent_branch_used == std::string(kPlannerBranch)) {
        c.stamp = stamp_confidence_for_agentic_planner_result(c.run.agent_results, compat::truthy(c.run.agent_answer_success),
                                                              tokens, &c.run.agent_answer);
      } else if (compat::truthy(c.run.agent_answer_success)) {
        // Only a number is taken as confidence: an integer 1 becomes 1.0, while a text such as
        // "0.8" gives 0.0.
        const auto* confidence = &c.run.answer_confidence;
        c.stamp = {.answering_method = cl::METHOD_WORKFLOW_AGENT,
                   .answering_method_type = cl::METHOD_TYPE_PROBABILISTIC,
                   .stamped_confidence = confidence->kind() == PyValue::Kind::Float ? confidence->as_float()
                                         : confidence->kind() == PyValue::Kind::Int ? static_cast<double>(confidence->as_int())
                                                                                    : 0.0,
                   .stamped_workflow_agent_tokens = tokens};
      } else {
        // An empty stamp names no method, which keeps record_agent_answer from storing this
        // outcome as an answer. It also clears a stamp left by an earlier attempt.
        c.stamp = {};
      }
    }
    // The loop ends on the agent's own report of an answer, a different field from the success
    // tested above.
    if (compat::truthy(c.run.agent_answer_raw_has_answer)) return;
    // The count is tested before it is raised: a limit of 0 allows one cycle, a limit of 1 allows
    // two.
    if (c.agent_execution_retries >= settings.max_agent_execution_retries) return;
    ++c.agent_execution_retries;
    hostkit::pn_log(1, "");
    hostkit::pn_log(1,
                    "  🔁 agent self-reported no answer found -- retrying (retry " + std::to_string(c.agent_execution_retries) +
                        " of " + std::to_string(settings.max_agent_execution_retries) + ").",
                    "YELLOW");
    hostkit::pn_log(1, "");
  }
}

// Whether the agents' answer says nothing: none, or a text of white space only.
bool says_nothing(const ae::Content& response) {
  if (const auto* v = std::get_if<PyValue>(&response)) {
    if (v->kind() == PyValue::Kind::None) return true;
    if (v->kind() == PyValue::Kind::Str) return similarity_core::text::strip(v->as_str()).empty();
  }
  // Numbers, lists and dictionaries count as something said, even when they are empty, and so does
  // content that isn't a PyValue.
  return false;
}

std::string answer_view_content(const hostkit::View* self, const hostkit::Record& entity, const GraphAgentRun& run) {
  ae::Content response = run.agent_answer;
  // A dictionary answer is narrowed to its llm_response when it has one. The pointer v leads into
  // run.agent_answer, not into the copy, so overwriting the copy leaves it valid.
  if (const auto* v = std::get_if<PyValue>(&run.agent_answer); v && v->kind() == PyValue::Kind::Dict)
    if (const PyValue* llm_response = v->find("llm_response")) response = *llm_response;
  // A run that found nothing says so, rather than showing an empty card.
  const std::string html = says_nothing(response) ? "<p>" + compat::html_escape(_(kAgentsFoundNothingText)) + "</p>"
                                                  : ae::pn_reformat_content_as_html(response);
  return ae::render_enriched_agent_answer(self, &entity, "<br>" + html + "<br>", run.final_step_result);
}

// What was shown when the agents reached their model and it found no answer,
// kept as the sentence's unanswered outcome: the next visit replays it
// instead of asking the model again. A failed model call or a run that ended
// on a tool's or a query's error keeps nothing (the next visit asks again),
// nor does a record that is not a stored sentence.
std::optional<long long> record_unanswered_outcome(const hostkit::View* self, const hostkit::Record& entity,
                                                   const std::string& request_to_agent, const json& answer_dict) {
  if (!entity.get("eid").is_int() || !sro_query_builder::entity_is_nlsentence(entity)) return std::nullopt;
  json content = answer_dict;
  // Only the stored copy gets the mark; the caller's answer_dict stays without it. When the
  // outcome is replayed, answer_request_via_agent tests the mark and doesn't report the request as
  // answered.
  content[kUnansweredKey] = true;
  const hostkit::Value& language = entity.get("nl_sentence_language");
  try {
    const std::optional<hostkit::Record> stored = sro_query_builder::insert_nl_answer_and_associate_connector(
        self, entity, request_to_agent, language.is_text() ? language.as_text() : std::string(),
        {.nl_answer_content_json = compat::json_dumps(content)});
    if (stored && stored->get("eid").is_int()) return stored->get("eid").as_int();
  } catch (const std::exception& e) {
    // A failed store costs only the later replay: the error is logged and the present request goes
    // on.
    log(std::string("The agents' unanswered outcome could not be kept: ") + e.what());
  }
  return std::nullopt;
}

void show_answer_support(const hostkit::View* self, const hostkit::Record& entity, const json& answer_dict,
                         bool render_pn_commands_results) {
  // Only a boolean true turns the support on; a null or a number in this field counts as off.
  const hostkit::Value& composition = entity.get("show_nl_sentence_composition");
  const auto steps = answer_dict.find("steps_view_content");
  if (!composition.is_bool() || !composition.as_bool() || steps == answer_dict.end() || steps->empty()) return;
  if (!self || !self->has_writer() || !render_pn_commands_results) return;
  self->w(svo_reader::render_results_details_header_html({.details_bar_text = _("Show / Hide answer support:"),
                                                           .render_pn_commands_results = render_pn_commands_results,
                                                           .shown_by_default = false,
                                                           .background_color = "var(--pn-bg-tertiary, WhiteSmoke)"}));
  self->w(svo_reader::render_results_details_footer_html({.render_pn_commands_results = render_pn_commands_results}));
}

}  // namespace

// Stores a new answer with its savings, adds the figures to answer_dict and notes the requesting
// user on the sentence. Returns the eid of the row stored here, and none when an existing answer
// was given, the stamp names no method or the record has no integer eid.
std::optional<long long> record_agent_answer(const hostkit::View* self, const hostkit::Record& entity,
                                             const std::string& request_to_agent, json& answer_dict,
                                             const std::optional<hostkit::Record>& existing_NLAnswer_entity,
                                             const AgentStamp& stamp) {
  std::optional<long long> stored_eid;
  // A record that was never stored (an ask answered without keeping it) has
  // nothing to hold an answer.
  const bool stored_record = entity.get("eid").is_int();
  if (!existing_NLAnswer_entity && stamp.answering_method) {
    if (stored_record) {
      const hostkit::Value& language = entity.get("nl_sentence_language");
      // The JSON is dumped before the confidence and token figures are added to answer_dict below,
      // so the stored text doesn't get them from here; the confidence travels as its own option.
      const std::optional<hostkit::Record> stored = sro_query_builder::insert_nl_answer_and_associate_connector(
          self, entity, request_to_agent, language.is_text() ? language.as_text() : std::string(),
          {.nl_answer_content_json = compat::json_dumps(answer_dict),
           .answer_confidence = stamp.stamped_confidence,
           .answering_method_type = stamp.answering_method_type,
           .answering_method = stamp.answering_method});
      if (stored && stored->get("eid").is_int()) stored_eid = stored->get("eid").as_int();
      try {
        const std::optional<std::string> mode = execution_mode_of(*stamp.answering_method);
        const long long in = consumed(stamp.stamped_workflow_agent_tokens, "input_tokens");
        const long long out = consumed(stamp.stamped_workflow_agent_tokens, "output_tokens");
        // A savings block goes first and is stored as it is, under the planner's mode.
        if (stored_eid && stamp.hybrid_plan_ledger_info) {
          pl::stamp_nlanswer_savings(*stored_eid, {.execution_mode = pl::EXECUTION_MODE_AGENTIC_PLANNER_DETERMINISTIC,
                                                   .savings = *stamp.hybrid_plan_ledger_info,
                                                   .consumed_input_tokens = hostkit::Value(in),
                                                   .consumed_output_tokens = hostkit::Value(out)});
        } else if (stored_eid && mode && non_empty_block(stamp.stamped_workflow_agent_tokens) && (in > 0 || out > 0)) {
          // Without a savings block the run is its own baseline: 1200 tokens in and 300 out are
          // stored as a baseline of 1200 and 300 with 0 saved. Nothing is written when both counts
          // are 0.
          pl::stamp_nlanswer_savings(*stored_eid, {.execution_mode = *mode,
                                                   .savings = {{"baseline_input_tokens", in},
                                                               {"baseline_output_tokens", out},
                                                               {"saved_input_tokens", 0},
                                                               {"saved_output_tokens", 0},
                                                               {"baseline_source", pl::BASELINE_SOURCE_MEASURED}},
                                                   .consumed_input_tokens = hostkit::Value(in),
                                                   .consumed_output_tokens = hostkit::Value(out)});
        }
      } catch (...) {
        // Token accounting never fails the answer.
      }
    }
    // Set even when nothing was stored, so the caller also gets the figures for a record without
    // an eid. A missing confidence becomes a JSON null.
    answer_dict["answer_confidence"] = stamp.stamped_confidence ? json(*stamp.stamped_confidence) : json();
    if (stamp.hybrid_plan_ledger_info || non_empty_block(stamp.stamped_workflow_agent_tokens)) {
      answer_dict["saved_input_tokens"] = saved(stamp, "saved_input_tokens");
      answer_dict["saved_output_tokens"] = saved(stamp, "saved_output_tokens");
      answer_dict["consumed_input_tokens"] = consumed(stamp.stamped_workflow_agent_tokens, "input_tokens");
      answer_dict["consumed_output_tokens"] = consumed(stamp.stamped_workflow_agent_tokens, "output_tokens");
    }
  }
  // This runs for reused answers too. An exception here is dropped, so a failed user stamp doesn't
  // cost the answer.
  try {
    if (const auto user = cl::nlp_request_user().get()) {
      const hostkit::Value& login = user->get("login");
      if (login.is_text() && !login.as_text().empty()) cl::stamp_nlsentence_user(entity.get("eid"), login.as_text());
    }
  } catch (...) {
  }
  return stored_eid;
}

// Fills the outcome in a fixed order: reuse or run, compose the content, show the support, append
// the lists, record, then copy the figures. A standard exception from the cycles is logged and
// becomes a fallback text or a failure note, not an exception for the caller.
AgentAnswerOutcome answer_request_via_agent(const hostkit::View* self, const hostkit::Record& entity,
                                            const std::string& request_to_agent, const agent_tool::AgentTools& agent_tools,
                                            const AgentAnswerOptions& options) {
  const AgentSettings settings = read_settings(options.max_agent_execution_retries, options.clock);
  AgentAnswerOutcome out;
  std::optional<hostkit::Record> existing;
  bool reuse = false;
  if (settings.reuse) {
    existing = stored_agent_answer(self, entity, request_to_agent);
    auto [mapping, loaded] = ae::extract_answer_from_NLAnswer(existing);
    out.answer_dict = std::move(mapping);
    // A stored answer whose content can't be loaded isn't reused: the agents run, but existing
    // stays set, so neither recording step adds another row.
    if (loaded && existing) {
      add_stored_figures(out.answer_dict, existing->get("eid").as_int());
      reuse = true;
    }
  }

  Cycles c;
  // Set before the cycles, so a run that throws on its first call still leaves a text to show.
  c.run.agent_answer = PyValue::str(fallback_answer_text(false));
  bool no_model = false;
  if (!reuse) {
    // One budget for every cycle of this answer: each model call waits at most what is left.
    const provider_catalog::ScopedLlmCallsDeadline deadline(std::chrono::steady_clock::now() + settings.time_budget);
    try {
      run_cycles(self, entity, request_to_agent, agent_tools, settings, options, c);
    } catch (const std::exception& e) {
      log("");
      log("An exception occurred while invoking the agent.");
      log("I could not answer the request with any of LangGraph or LangChain agents.");
      hostkit::pn_log(1, {"request_to_agent:", request_to_agent});
      log("");
      log(e.what());
      // The exception is caught by reference to its base, so the cast can still tell a missing
      // model from other errors. For those, a failure already noted in the run is kept.
      if (dynamic_cast<const _NoLLMConfiguredError*>(&e)) {
        no_model = true;
        c.run.agent_answer = PyValue::str(fallback_answer_text(true));
        c.run.agent_answer_success = PyValue::boolean(false);
        c.run.agent_answer_raw_has_answer = PyValue::boolean(false);
      } else if (!c.run.failure) {
        c.run.failure = e.what();
      }
    }
    std::string steps = c.run.steps_view_content;
    const std::string header = _answer_references_header();
    // The method table goes right behind the references header. Steps without that header, or a
    // stamp without a method, leave the text unchanged.
    if (c.stamp.answering_method)
      if (const std::size_t at = steps.find(header); at != std::string::npos)
        steps.insert(at + header.size(), method_table(c.stamp, c.agent_execution_retries));
    out.answer_dict["answer_view_content"] = answer_view_content(self, entity, c.run);
    out.answer_dict["steps_view_content"] = steps;
    out.answer_dict["final_step_result"] = compat::to_json(c.run.final_step_result);
  }
  if (options.show_answers) show_answer_support(self, entity, out.answer_dict, options.render_pn_commands_results);
  // A stored mapping may lack some of these keys; the code below and the caller then find an empty
  // string.
  for (const char* key : {"answer_view_content", "steps_view_content", "final_step_result"})
    if (!out.answer_dict.contains(key)) out.answer_dict[key] = "";
  // The lists are appended before the dictionary is recorded, so a stored answer carries them and
  // a replay shows them again. Content that isn't text gets none.
  if (out.answer_dict["answer_view_content"].is_string()) {
    std::string& view = out.answer_dict["answer_view_content"].get_ref<std::string&>();
    view += listed("Answer Citations", c.run.answer_citations);
    view += listed("Suggested Follow Ups", c.run.answer_follow_ups);
  }
  out.stored_answer_eid = record_agent_answer(self, entity, request_to_agent, out.answer_dict, existing, c.stamp);
  // An unanswered outcome is kept only when a run came back, no failure was noted and no stored
  // answer was found before. A stamp without a method also means that record_agent_answer returned
  // no eid, so the assignment below overwrites nothing.
  if (!reuse && !existing && !c.stamp.answering_method && c.runs_returned > 0 && !no_model && !c.run.model_call_failed &&
      !c.run.failure && !c.run.answer_is_failure) {
    out.stored_answer_eid = record_unanswered_outcome(self, entity, request_to_agent, out.answer_dict);
    out.unanswered_kept = out.stored_answer_eid.has_value();
  }

  out.reused = reuse;
  out.stamp = c.stamp;
  // A replayed outcome that carries the unanswered mark isn't an answer, though reuse is true.
  out.answered = (reuse && !marked_unanswered(out.answer_dict)) || compat::truthy(c.run.agent_answer_success);
  // A reused answer gives its view HTML, while a new one gives the agent's content without the
  // card and the appended lists.
  out.answer_text = reuse ? out.answer_dict.value("answer_view_content", std::string()) : ae::content_text(c.run.agent_answer);
  out.tools_called = tools_called_in(c.run.agent_results);
  // The token counts are those of the run held in c.run, which a later run replaces.
  out.input_tokens = c.run.full_agentic_usage.input_tokens;
  out.output_tokens = c.run.full_agentic_usage.output_tokens;
  out.model_call_failed = c.run.model_call_failed;
  out.failure = c.run.failure;
  return out;
}

json ask_to_answer_requests_via_agent(const hostkit::View* self, const hostkit::Record& entity,
                                      const std::string& request_to_agent, const agent_tool::AgentTools& agent_tools,
                                      const AgentAnswerOptions& options) {
  return answer_request_via_agent(self, entity, request_to_agent, agent_tools, options).answer_dict;
}

}  // namespace zembrota::ask_answerer
