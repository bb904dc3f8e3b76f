/*
 * Runs a conversation between a language model and a set of tools until the model answers without
 * calling one, a return-direct tool answers, or the final-answer tool accepts its arguments.
 * ToolCallingAgent::invoke keeps the history under the tools' own names; WireNames translates them
 * to provider-safe names on the way out and back to tools on the way in. Failed tool calls go back
 * to the model as messages, while running out of turns or time throws.
 */
#include "modules/nlp/nlp_agentic_logic/agent_loop/tool_loop.h"

#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::agent_loop {
namespace {

namespace pc = provider_catalog;
using agent_tool::AgentTool;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kWireNameLimit = 64;

// Explicit ASCII ranges keep the result independent of the process locale, which isalnum would
// not.
bool wire_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::string tool_error(const std::string& text) { return std::string(agent_tool::TOOL_ERROR_MARKER) + "] " + text; }

// The messages as the provider sees them: the system prompt first, tool
// names as wire names.
Messages wire_messages(const Messages& messages, const WireNames& names, const std::string& system_prompt) {
  Messages out;
  out.reserve(messages.size() + 1);
  // The prompt goes only into this outgoing copy, never into the run's history, so a checkpointed
  // thread does not collect one per run.
  if (!system_prompt.empty()) out.push_back(ChatMessage::system(system_prompt));
  for (ChatMessage m : messages) {
    for (pc::ToolCall& call : m.tool_calls) call.name = names.wire(call.name);
    if (!m.tool_name.empty()) m.tool_name = names.wire(m.tool_name);
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<pc::ToolSpec> tool_specs(const agent_tool::AgentTools& tools, const WireNames& names) {
  std::vector<pc::ToolSpec> specs;
  specs.reserve(tools.size());
  for (const auto& tool : tools)
    specs.push_back({.name = names.wire(tool->name),
                     .description = tool->description,
                     .parameters = agent_tool::parameters_json_schema(*tool)});
  return specs;
}

// Lists wire names, not own names, because those are what the model has to write in its next call.
std::string available_tools_text(const agent_tool::AgentTools& tools, const WireNames& names) {
  std::string out;
  for (const auto& tool : tools) out += (out.empty() ? "" : ", ") + names.wire(tool->name);
  return out.empty() ? "none" : out;
}

struct ToolAnswer {
  ChatMessage message;
  bool ends_run = false;  // a return-direct tool answered
  bool accepted = false;  // the tool ran with the arguments given
};

// Runs one call the model made of `tool` (null: no tool has the name the
// model wrote); every failure becomes the tool message.
ToolAnswer answer_tool_call(const pc::ToolCall& call, const AgentTool* tool, const WireNames& names,
                            const agent_tool::AgentTools& tools) {
  ToolAnswer answer{.message = {.role = ChatMessage::Role::Tool, .content = {}, .tool_calls = {},
                                .tool_call_id = call.id, .tool_name = call.name}};
  if (!tool) {
    answer.message.content = tool_error("There is no tool '" + call.name + "'. The tools are: " +
                                        available_tools_text(tools, names) + ".");
    return answer;
  }
  if (!call.args.is_object()) {
    answer.message.content = tool_error("The arguments of '" + names.wire(tool->name) +
                                        "' must be a JSON object of argument names and values, got " +
                                        compat::py_repr(call.args) + ". Please call it again with valid arguments.");
    return answer;
  }
  try {
    // The flags are set only once the call and the conversion of its output have succeeded. A
    // return-direct tool that throws therefore does not end the run, and the model gets a turn to
    // react to the error text.
    answer.message.content = tool_output_text(tool->call(call.args));
    answer.ends_run = tool->return_direct;
    answer.accepted = true;
  } catch (const agent_tool::ToolArgumentError& e) {
    answer.message.content = tool_error("The arguments of '" + names.wire(tool->name) + "' were refused: " +
                                        e.what() + ". Please call it again with valid arguments.");
  } catch (const std::exception& e) {
    answer.message.content = tool_error("The tool '" + names.wire(tool->name) + "' failed: " + e.what());
  }
  return answer;
}

// The run's time budget, and the ask's deadline when that is sooner: model
// calls made meanwhile wait at most until then (the transport reads the
// deadline bound here), and no turn or tool call starts after it.
class Deadline {
 public:
  explicit Deadline(const std::optional<std::chrono::milliseconds>& budget)
      : calls_(budget ? std::optional(Clock::now() + *budget) : std::nullopt) {}
  void check(int model_calls) const {
    // Reads the bound deadline rather than this object's own budget, so a sooner deadline set
    // further out also stops the run. Without any deadline the check passes.
    const auto when = pc::llm_calls_deadline().get();
    if (when && Clock::now() >= *when)
      throw AgentTimeBudgetError("The agent ran out of its time after " + std::to_string(model_calls) +
                                 " model calls and was stopped.");
  }

 private:
  pc::ScopedLlmCallsDeadline calls_;
};

}  // namespace

int agent_max_steps() {
  constexpr int kDefault = 15;
  try {
    const long long steps = data_substrate::pn_obtain_config()->getint("nlp", "agent_max_steps", kDefault);
    // A value out of range is not clamped: 0 and 5000 both give 15.
    return steps > 0 && steps <= 1000 ? static_cast<int>(steps) : kDefault;
  } catch (const std::exception&) {
    return kDefault;
  }
}

// Cuts at the limit and replaces what the wire does not allow: "é.b" becomes "__b", since the
// second byte of "é" is a continuation byte and adds nothing.
std::string wire_safe_name(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size() && out.size() < kWireNameLimit; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (wire_char(c)) out += static_cast<char>(c);
    else if ((c & 0xC0) != 0x80) out += '_';  // one "_" per character, not per byte
  }
  return out.empty() ? "tool" : out;
}

WireNames::WireNames(const agent_tool::AgentTools& tools) {
  for (const auto& tool : tools) {
    if (wire_by_name_.contains(tool->name)) continue;  // the first tool of a name is the one called
    const std::string base = wire_safe_name(tool->name);
    std::string wire = base;
    // Tools "a.b" and "a_b" both reduce to "a_b", so the second becomes "a_b_2". The base is
    // shortened to make room: 64 characters keep their first 62 before "_2".
    for (int n = 2; tool_by_wire_.contains(wire); ++n) {
      const std::string suffix = "_" + std::to_string(n);
      wire = base.substr(0, kWireNameLimit - suffix.size()) + suffix;
    }
    wire_by_name_.emplace(tool->name, wire);
    // A borrowed pointer: the tool list must outlive this object.
    tool_by_wire_.emplace(wire, tool.get());
  }
}

// History may hold names no current tool has, such as one the model invented; these are still made
// wire-safe so the provider can be sent them.
std::string WireNames::wire(const std::string& tool_name) const {
  const auto it = wire_by_name_.find(tool_name);
  return it != wire_by_name_.end() ? it->second : wire_safe_name(tool_name);
}

const AgentTool* WireNames::tool(std::string_view wire_name) const {
  const auto it = tool_by_wire_.find(wire_name);
  return it != tool_by_wire_.end() ? it->second : nullptr;
}

Messages AgentRun::new_messages() const {
  // The min yields an empty list, not an invalid range, if `messages` was shortened below
  // first_new.
  return Messages(messages.begin() + static_cast<std::ptrdiff_t>(std::min(first_new, messages.size())), messages.end());
}

ToolCallingAgent::ToolCallingAgent(provider_catalog::LlmClientPtr llm, agent_tool::AgentTools tools,
                                   AgentOptions options)
    : llm_(std::move(llm)), tools_(std::move(tools)), options_(std::move(options)) {
  if (!llm_) throw std::invalid_argument("a tool-calling agent needs a language model");
}

AgentRun ToolCallingAgent::invoke(const Messages& input, const RunConfig& config) const {
  // Created first and kept to the end of the run, so the budget covers every model and tool call
  // below.
  const Deadline deadline(options_.time_budget);
  const bool checkpointed = options_.checkpointer && config.thread_id;
  AgentRun run;
  if (checkpointed)
    if (auto saved = options_.checkpointer->get(*config.thread_id); saved && saved->messages)
      run.messages = std::move(*saved->messages);
  run.messages.insert(run.messages.end(), input.begin(), input.end());
  // With 6 saved messages and 1 of input this is 7, so new_messages starts at the model's first
  // reply.
  run.first_new = run.messages.size();
  const auto save = [&] {
    if (checkpointed) options_.checkpointer->put(*config.thread_id, GraphState{.messages = run.messages});
  };

  const WireNames names(tools_);
  const pc::InvokeOptions invoke_options{.tools = tool_specs(tools_, names)};
  for (int turn = 0;; ++turn) {
    // With a maximum of 3, turns 0 to 2 call the model and turn 3 throws; the tool answers of turn
    // 2 were saved by then.
    if (turn >= options_.max_model_turns)
      throw AgentStepLimitError("The agent made " + std::to_string(options_.max_model_turns) +
                                " model calls without finishing its answer and was stopped.");
    deadline.check(turn);
    pc::ChatReply reply = llm_->invoke(wire_messages(run.messages, names, options_.system_prompt), invoke_options);
    ChatMessage ai{.role = ChatMessage::Role::AI, .content = std::move(reply.content)};
    // The calls under the tools' own names (a name no tool has stays as written).
    std::vector<const AgentTool*> called;
    for (std::size_t i = 0; i < reply.tool_calls.size(); ++i) {
      pc::ToolCall call = std::move(reply.tool_calls[i]);
      // Kept index for index with ai.tool_calls; null marks a call to an unknown tool, which
      // answer_tool_call reports to the model.
      called.push_back(names.tool(call.name));
      if (called.back()) call.name = called.back()->name;
      // The second call of turn 0 gets "call_0_1" when it came without an id. The tool message
      // repeats the id, which ties each answer to its call.
      if (call.id.empty()) call.id = "call_" + std::to_string(turn) + "_" + std::to_string(i);
      ai.tool_calls.push_back(std::move(call));
    }
    run.messages.push_back(ai);
    if (ai.tool_calls.empty()) break;
    bool ends_run = false;
    for (std::size_t i = 0; i < ai.tool_calls.size(); ++i) {
      deadline.check(turn + 1);
      ToolAnswer answer = answer_tool_call(ai.tool_calls[i], called[i], names, tools_);
      // The first return-direct tool to succeed is recorded, but the remaining calls of the turn
      // still run, so that none is left unanswered in the history.
      if (answer.ends_run && !run.return_direct_tool) run.return_direct_tool = answer.message.tool_name;
      if (answer.accepted && !options_.final_answer_tool.empty() && called[i] &&
          called[i]->name == options_.final_answer_tool)
        run.final_answer_submitted = true;
      ends_run = ends_run || answer.ends_run;
      run.messages.push_back(std::move(answer.message));
    }
    // Saved only when all calls of the turn have their answers: a deadline that strikes between
    // two calls leaves the checkpoint at the previous complete turn.
    save();
    if (ends_run || run.final_answer_submitted) return run;
  }
  save();
  return run;
}

// Text passes through without JSON quotes; other values become JSON with non-ASCII characters
// kept, and those JSON cannot express fall back to their py_str form.
std::string tool_output_text(const compat::PyValue& output) {
  if (output.kind() == compat::PyValue::Kind::Str) return output.as_str();
  try {
    return compat::json_dumps(compat::to_json(output), {.ensure_ascii = false});
  } catch (const std::exception&) {
    return compat::py_str(output);
  }
}

}  // namespace zembrota::agent_loop
