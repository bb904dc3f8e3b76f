// The tool-chaining entry: goal, chain, plan, confidence gate, candidate
// record, one run, the answer.
#include <cmath>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/scorers.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/attempt_log.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/final_answer.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/intent_text.h"
#include "modules/nlp/nlp_agentic_logic/tool_chainer/tool_chainer.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::tool_chainer {
namespace {

const std::string kSeparator(84, '_');
constexpr const char* kEntryName = "answer_ask_using_tool_chainer";

std::string percent(double score) { return fmt::format("{:.0f}%", score * 100.0); }

// The JSON reading of a text output: whether it holds nothing.
bool json_text_is_empty(const std::string& text) {
  ordered_json parsed;
  try {
    parsed = compat::json_loads(text);
  } catch (const std::exception&) {
    // Text that does not parse as JSON is plain prose, which is content and so not empty.
    return false;
  }
  if (parsed.is_null()) return true;
  if (parsed.is_array() || parsed.is_object()) return parsed.empty();
  if (parsed.is_string()) return parsed.get<std::string>().empty();
  // Numbers and booleans are results in their own right, so 0 and false do not count as empty.
  return false;
}

}  // namespace

// The last plan entry names the tool to look for, and the messages are read from the newest
// backwards. The first match decides: an older, fuller output of the same tool is not consulted.
bool _last_step_output_is_empty(const plan_runner::PlanWalkResult& executor_response, const ordered_json& plan_to_execute) {
  if (!plan_to_execute.is_array() || plan_to_execute.empty()) return false;
  // at() throws when the last entry has no "tool" key, so callers must pass steps that carry one.
  const ordered_json& tool = plan_to_execute.back().at("tool");
  const std::string tool_name = tool.is_string() ? tool.get<std::string>() : compat::py_str(tool);
  for (auto it = executor_response.messages.rbegin(); it != executor_response.messages.rend(); ++it) {
    if (it->role != provider_catalog::ChatMessage::Role::Tool || it->tool_name != tool_name) continue;
    if (!it->parts.empty()) return false;  // a list of content parts holds something
    const std::string text = py_text::strip(it->content);
    // Whitespace alone counts as empty. The lower-casing also catches spellings such as "NULL" or
    // "None"-free variants like "Null", which a JSON parser would reject and so report as content.
    if (text.empty() || py_text::lower(text) == "null") return true;
    return json_text_is_empty(text);
  }
  // No message from that tool means there is no output to judge, which is not reported as an empty
  // one.
  return false;
}

// Four of the exits that return nothing come before any tool has run: no goal tool, no complete
// chain, no embedding model, too little confidence. The fifth, a run that ended on an error, comes
// after the plan was recorded and earlier steps may already have taken effect.
std::optional<plan_runner::DeterministicAnswer> answer_ask_using_tool_chainer(const std::string& user_query,
                                                                              const ordered_json& asked_action,
                                                                              const ordered_json& attributes_values,
                                                                              const AgentTools& agent_tools,
                                                                              const hostkit::Record* entity) {
  const auto config = data_substrate::pn_obtain_config();
  const double goal_confidence = config->getfloat("nlp", "tool_chainer_goal_confidence_threshold", 0.35);
  const double goal_margin = config->getfloat("nlp", "tool_chainer_goal_margin_threshold", 0.10);
  // The fallbacks repeat the defaults of ChainLimits in the header; change both together or a
  // default-built ChainLimits will differ from what runs here.
  const ChainLimits limits{.max_depth = static_cast<int>(config->getint("nlp", "tool_chainer_max_depth", 3)),
                           .provider_confidence = config->getfloat("nlp", "tool_chainer_provider_confidence_threshold", 0.0),
                           .provider_margin = config->getfloat("nlp", "tool_chainer_provider_margin_threshold", 0.03)};
  // Only tools the asker may call, within the chat's scope: a chain runs
  // writes as well as reads.
  const AgentTools pool = pool_for_asker(_candidate_pool(agent_tools), entity);
  // The extracted intent text, not the raw user query, is what gets logged and what the tools are
  // scored against.
  const std::string query_text = plan_runner::extract_intent_text(user_query, asked_action);
  // Logged before any gate, so attempts that end up choosing nothing are on record too.
  confidence_ledger::log_answering_method_attempt(confidence_ledger::METHOD_TOOL_CHAINER, query_text);

  GoalSelection goal;
  ChainBuild build;
  // Goal selection and chain building share one handler. It catches the missing embedding model
  // alone; other exceptions pass on to the caller.
  try {
    goal = _select_goal_tool(query_text, pool, goal_confidence, goal_margin);
    if (!goal.tool) return std::nullopt;
    // The recursion starts with an empty stack of active tools at depth 0. The check for an empty
    // chain matters as well, because _assemble_plan_dict reads the chain's first and last element.
    if (!_build_chain(goal.tool, pool, {}, attributes_values, 0, limits, build) || build.chain.empty()) return std::nullopt;
  } catch (const similarity_core::EmbeddingModelUnavailable& e) {
    // Without embeddings nothing can be chosen; the sentence goes on.
    hostkit::pn_log(1, std::string("⚠️ Deterministic Tool-Chaining: no embedding model to choose tools with: ") + e.what(),
                    "YELLOW");
    return std::nullopt;
  }

  const ordered_json plan_dict = _assemble_plan_dict(build.chain, build.renames);
  // The goal tool's name is the key, so different chains that end in the same tool share it.
  const std::string plan_key = goal.tool->name;
  hostkit::pn_log(1, kSeparator);
  hostkit::pn_log(1,
                  fmt::format("🔗 Deterministic Tool-Chaining: built plan '{}' ({} step(s), goal-tool score {:.2f}).", plan_key,
                              build.chain.size(), goal.score),
                  "GREEN");
  hostkit::pn_log(1, "With Inputs: " + compat::py_str(build.literal_inputs), "BLUE");
  const int provided_count = _count_sentence_attribute_values(attributes_values);
  const int used_count = _count_used_values(build.used_inputs);
  // Example: a sentence with 3 distinct values of which the chain used 2 scores 2/3, logged as
  // 67%.
  const double match_score = compute_input_parameters_match_score(provided_count, used_count);
  hostkit::pn_log(1,
                  fmt::format("Input parameters match: {} of {} provided sentence value(s) used as tool inputs = {}{}", used_count,
                              provided_count, percent(match_score),
                              build.used_inputs.empty() ? "" : " (used: " + compat::py_str(build.used_inputs) + ")"),
                  "BLUE");
  hostkit::pn_log(1, kSeparator);

  const double too_low = confidence_ledger::get_too_low_answering_confidence_threshold();
  // With 1.0 as the second argument this is the highest confidence the chain could still reach. If
  // even that falls short, the chain is dropped before it is recorded or calls a tool. A value
  // equal to the threshold passes.
  const double best_possible = confidence_ledger::compute_combined_confidence(goal.score, 1.0, match_score);
  if (best_possible < too_low) {
    hostkit::pn_log(1,
                    fmt::format("⚠️ Deterministic Tool-Chaining: chain '{}' declined -- its best possible confidence {:.2f} "
                                "(goal tool {:.2f}, input parameters match {}) is below the {} threshold.",
                                plan_key, best_possible, goal.score, percent(match_score), compat::py_str(ordered_json(too_low))),
                    "YELLOW");
    return std::nullopt;
  }
  // Recorded before the run: a chain that then fails stays up for review.
  plan_ledger::upsert_candidate_plan(plan_key, plan_dict);

  const long long max_transitions = config->getint("nlp", "deterministic_plan_max_transitions", 25);
  ordered_json& inputs = build.literal_inputs;
  // The walker receives the full agent_tools; the narrowing to the asker's pool took effect
  // earlier, when the goal and its providers were picked from that pool.
  const plan_runner::PlanWalkResult executor_response = plan_runner::walk_deterministic_plan_graph(
      plan_dict["nodes"], plan_dict["start_node"], inputs, inputs, agent_tools, max_transitions);
  // An error state that is present but empty counts as no error.
  if (executor_response.error_state && !executor_response.error_state->empty()) {
    hostkit::pn_log(1,
                    "⚠️ Deterministic Tool-Chaining: chain '" + plan_key + "' built but failed at execution -- " +
                        *executor_response.error_state,
                    "YELLOW");
    return std::nullopt;
  }
  // From here on the steps the walker reports as executed are used, not plan_dict: the answer and
  // the emptiness check must speak of the step that really ran last.
  const ordered_json& plan_to_execute = executor_response.executed_plan;
  std::string final_answer = plan_runner::extract_final_answer_from_deterministic_executor(executor_response, plan_to_execute);
  // An empty result is still an answer: the text is swapped for a readable sentence instead of
  // returning nothing, which would look to the caller as if no chain had worked.
  if (_last_step_output_is_empty(executor_response, plan_to_execute))
    final_answer = hostkit::_("No results found for this request.");
  plan_runner::DeterministicAnswer out =
      plan_runner::deterministic_answer_of_walk(executor_response, std::move(final_answer), kEntryName, "tool_chainer");
  out.answering_method = confidence_ledger::METHOD_TOOL_CHAINER;
  out.plan_name = plan_key;
  // The goal tool's own score is reported here, not the combined confidence that was tested
  // against the threshold.
  out.plan_match_confidence = goal.score;
  out.input_parameters_match_score = match_score;
  return out;
}

}  // namespace zembrota::tool_chainer
