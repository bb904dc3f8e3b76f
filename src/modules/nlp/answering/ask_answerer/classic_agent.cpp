/*
 * Answers an ask with a tool-calling agent that remembers earlier exchanges of the same record.
 * The entry point at the end fetches the chat model, finds or builds the memory kept under the
 * record's eid, and runs the executor with both. The executor puts the remembered messages before
 * the new input, turns the run's tool calls into (action, observation) steps and saves the
 * exchange. Those steps are then searched for a clarification request and for the submitted
 * answer, and rendered as the answer's references. The memories live in one process-wide table and
 * guard their own state with a mutex, since several asks may share one.
 */
#include "modules/nlp/answering/ask_answerer/classic_agent.h"

#include <deque>
#include <map>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/agent_answer.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/ask_answerer/agent_prompts.h"
#include "modules/nlp/answering/ask_answerer/agent_runner.h"
#include "modules/nlp/answering/ask_answerer/direct_llm.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/workflow_graph/workflow_graph.h"
#include "modules/nlp/platform/data_substrate/constants.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::ask_answerer {
namespace {

namespace ae = action_executor;
namespace pc = provider_catalog;
using compat::PyValue;
using hostkit::_;
using json = nlohmann::ordered_json;
using pc::ChatMessage;

// ---- memories

class WindowMemory : public ConversationMemory {
 public:
  // k must not be negative: the trimming loop in save_context would never end, popping from an
  // empty deque. create_agent_conversational_memory refuses such values before it gets here.
  explicit WindowMemory(long long k) : k_(k) {}
  agent_loop::Messages history() const override {
    // Readers get a copy built under the lock, so a run can go on using it while another one
    // saves.
    std::lock_guard lock(mutex_);
    agent_loop::Messages out;
    for (const auto& [input, output] : exchanges_) {
      out.push_back(ChatMessage::human(input));
      out.push_back(ChatMessage::ai(output));
    }
    return out;
  }
  void save_context(const std::string& input, const std::string& output) override {
    std::lock_guard lock(mutex_);
    // The exchange is added first and the oldest ones dropped after. With k = 3 a fourth exchange
    // pushes out the first; with k = 0 the new one goes at once and the history stays empty.
    exchanges_.emplace_back(input, output);
    while (static_cast<long long>(exchanges_.size()) > k_) exchanges_.pop_front();
  }
  // get_or_create_langchain_agent_memory compares this with the wanted window to decide whether a
  // stored memory can be reused.
  std::optional<long long> window_size() const override { return k_; }
  std::string kind() const override { return "window"; }

 private:
  long long k_;
  mutable std::mutex mutex_;
  // One entry is a whole (input, output) pair, so trimming never leaves a reply without its
  // question.
  std::deque<std::pair<std::string, std::string>> exchanges_;
};

// Keeps every message with no limit. The mutex and the messages are protected, not private,
// because the summarising memory below works on them directly.
class BufferMemory : public ConversationMemory {
 public:
  agent_loop::Messages history() const override {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  void save_context(const std::string& input, const std::string& output) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(ChatMessage::human(input));
    messages_.push_back(ChatMessage::ai(output));
  }
  std::string kind() const override { return "buffer"; }

 protected:
  mutable std::mutex mutex_;
  agent_loop::Messages messages_;
};

// Recent messages up to a token budget; the older ones folded into a summary
// that the chat model writes.
class SummaryBufferMemory : public BufferMemory {
 public:
  SummaryBufferMemory(pc::LlmClientPtr llm, long long max_token_limit) : llm_(std::move(llm)), limit_(max_token_limit) {}
  agent_loop::Messages history() const override {
    std::lock_guard lock(mutex_);
    agent_loop::Messages out;
    // The summary comes first, as a system message, since it stands for what was said before the
    // messages that follow. It is left out until something has been folded.
    if (!summary_.empty()) out.push_back(ChatMessage::system(summary_));
    out.insert(out.end(), messages_.begin(), messages_.end());
    return out;
  }
  void save_context(const std::string& input, const std::string& output) override {
    // Held until the end of the method, the model call in summarized included, so a concurrent
    // history() waits for the new summary and cannot see the pruned messages missing from both
    // places.
    std::lock_guard lock(mutex_);
    messages_.push_back(ChatMessage::human(input));
    messages_.push_back(ChatMessage::ai(output));
    agent_loop::Messages pruned;
    // Counts the kept messages only; the summary's own length does not count against the limit.
    const auto total = [this] {
      long long tokens = 0;
      for (const auto& m : messages_) tokens += memory_token_count(m.content);
      return tokens;
    };
    // Drops from the front, one message at a time, until the rest fits. With a limit of 100 and
    // messages of 60, 30 and 40 tokens, the total of 130 falls to 70 after the first drop. A
    // question can go while its reply stays, and a single message above the limit is folded as
    // well.
    while (!messages_.empty() && total() > limit_) {
      pruned.push_back(messages_.front());
      messages_.erase(messages_.begin());
    }
    // The new text replaces the summary; it does not add to it, because summarized already takes
    // the old one into account.
    if (!pruned.empty()) summary_ = summarized(pruned);
  }
  std::string kind() const override { return "summary"; }

 private:
  // Reads summary_ without locking: save_context calls it with the mutex held, and locking this
  // non-recursive mutex again would deadlock.
  std::string summarized(const agent_loop::Messages& pruned) const {
    std::string lines;
    for (const auto& m : pruned) lines += std::string(m.role == ChatMessage::Role::Human ? "Human: " : "AI: ") + m.content + "\n";
    try {
      // Thrown to reach the catch block below, so an absent model and a failed call take the same
      // fallback.
      if (!llm_) throw std::runtime_error("no chat model");
      return llm_->invoke({ChatMessage::system("Summarise this conversation between a person and an assistant in a few "
                                                "sentences, keeping every name, figure and request it mentions. Start "
                                                "from the summary so far and add what the new lines say."),
                           ChatMessage::human("Summary so far:\n" + summary_ + "\n\nNew lines:\n" + lines)})
          .content;
    } catch (const std::exception& e) {
      hostkit::pn_log(1, std::string("The conversation could not be summarised; its older lines are kept as they are: ") + e.what(),
                      "YELLOW");
      // The pruned messages are already gone from the list, so their text is appended to the old
      // summary; otherwise a failed call would lose them.
      return summary_ + (summary_.empty() ? "" : "\n") + lines;
    }
  }

  pc::LlmClientPtr llm_;
  long long limit_;
  std::string summary_;
};

// The mutex guards the map only; each memory locks its own contents.
struct MemoryTable {
  std::mutex mutex;
  std::map<long long, ConversationMemoryPtr> memories;
};
// A function-local static is built on first use, and the language makes that initialisation
// thread-safe.
MemoryTable& langchain_agent_memory() {
  static MemoryTable table;
  return table;
}

// ---- executor

std::string tools_list_text(const agent_tool::AgentTools& tools) { return workflow_graph::tools_list_text(tools); }

// Looks only behind the message that made the call. The result points into the given list, so it
// is valid only while that list is unchanged; null means that no tool message answered the call.
const ChatMessage* tool_message_for(const agent_loop::Messages& messages, std::size_t after, const std::string& call_id) {
  for (std::size_t i = after + 1; i < messages.size(); ++i)
    if (messages[i].role == ChatMessage::Role::Tool && messages[i].tool_call_id == call_id) return &messages[i];
  return nullptr;
}

// Picks the text that counts as the run's answer. A closing AI message without tool calls wins;
// otherwise the most recent final-answer call that has an "answer" is used; failing both, the
// content of the last message, whatever its role. A run that produced nothing gives an empty text.
std::string run_output(const agent_loop::AgentRun& run, const agent_loop::Messages& messages) {
  if (messages.empty()) return "";
  const ChatMessage& last = messages.back();
  if (last.is_ai() && last.tool_calls.empty()) return last.content;
  if (run.final_answer_submitted)
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
      for (const auto& call : it->tool_calls)
        if (call.name == agent_tool::kSubmitFinalAnswer && call.args.is_object() && call.args.contains("answer"))
          return call.args["answer"].is_string() ? call.args["answer"].get<std::string>() : compat::py_str(call.args["answer"]);
  return last.content;
}

// ---- extraction

PyValue literal_or_text(const PyValue& value) {
  // A text that reads as a literal becomes its value, so "[1, 2]" turns into a list, while "42
  // rows" does not parse and stays a text. A dict passes through, and any other value is turned
  // into its text form.
  if (value.kind() == PyValue::Kind::Str) {
    try {
      return compat::literal_eval(value.as_str());
    } catch (const std::exception&) {
      return value;
    }
  }
  if (value.kind() == PyValue::Kind::Dict) return value;
  return PyValue::str(compat::py_str(value));
}

// In a step built by the executor the last element is the tool's observation. A value keeps its
// type; another kind of element is reduced to its text.
PyValue last_element(const ae::AgentStep& step) {
  if (step.empty()) return PyValue::none();
  const auto& element = step.back();
  if (const auto* v = std::get_if<PyValue>(&element)) return *v;
  return PyValue::str(ae::step_element_text(element));
}

}  // namespace

// An estimate of one token for four bytes, rounded down but at least 1 for a non-empty text: 3
// bytes count 1 and 10 bytes count 2. Sizes are bytes, so text outside ASCII counts higher than
// its number of characters.
long long memory_token_count(const std::string& text) {
  if (text.empty()) return 0;
  return std::max<long long>(1, static_cast<long long>(text.size()) / 4);
}

// The window size takes precedence: a token limit given with it is ignored, and the model is used
// only by the summarising memory. With neither setting, everything is kept.
ConversationMemoryPtr create_agent_conversational_memory(pc::LlmClientPtr llm, std::optional<long long> agent_iterations_memory,
                                                         std::optional<long long> max_token_limit) {
  if (agent_iterations_memory) {
    if (*agent_iterations_memory < 0) throw std::invalid_argument("a memory window cannot be negative");
    return std::make_shared<WindowMemory>(*agent_iterations_memory);
  }
  if (max_token_limit) return std::make_shared<SummaryBufferMemory>(std::move(llm), *max_token_limit);
  return std::make_shared<BufferMemory>();
}

// A stored memory with a different window is replaced, and its exchanges are not carried over:
// asking for a window of 5 after one of 3 starts with an empty history.
ConversationMemoryPtr get_or_create_langchain_agent_memory(long long conversation_eid, pc::LlmClientPtr llm,
                                                           std::optional<long long> agent_iterations_memory,
                                                           std::optional<long long> max_token_limit) {
  const long long k = agent_iterations_memory.value_or(3);
  MemoryTable& table = langchain_agent_memory();
  {
    std::lock_guard lock(table.mutex);
    const auto it = table.memories.find(conversation_eid);
    if (it != table.memories.end() && it->second->window_size() == k) return it->second;
  }
  // Built outside the lock: a refused setting leaves the old entry in place.
  ConversationMemoryPtr memory = create_agent_conversational_memory(std::move(llm), agent_iterations_memory, max_token_limit);
  std::lock_guard lock(table.mutex);
  table.memories[conversation_eid] = memory;
  return memory;
}

// Empties the table only. An executor that still holds a memory goes on using it, but later
// lookups build new ones.
void clear_langchain_agent_memory() {
  MemoryTable& table = langchain_agent_memory();
  std::lock_guard lock(table.mutex);
  table.memories.clear();
}

ClassicAgentExecutor::ClassicAgentExecutor(pc::LlmClientPtr llm, agent_tool::AgentTools tools, std::string system_prompt,
                                           ConversationMemoryPtr memory)
    : llm_(std::move(llm)), tools_(std::move(tools)), system_prompt_(std::move(system_prompt)), memory_(std::move(memory)) {}

// Runs one ask to its end. The memory may be null, in which case the run starts from the input
// alone and saves nothing.
ExecutorResult ClassicAgentExecutor::invoke(const std::string& input) const {
  agent_loop::Messages messages = memory_ ? memory_->history() : agent_loop::Messages{};
  messages.push_back(ChatMessage::human(input));
  const agent_loop::ToolCallingAgent agent(llm_, tools_,
                                           {.system_prompt = system_prompt_,
                                            .max_model_turns = agent_loop::agent_max_steps(),
                                            .final_answer_tool = agent_tool::kSubmitFinalAnswer});
  const agent_loop::AgentRun run = agent.invoke(messages);
  // The steps and the output are taken from the run's new messages, not from the list sent in,
  // which begins with the remembered history.
  const agent_loop::Messages produced = run.new_messages();
  ExecutorResult result{.input = input, .output = run_output(run, produced), .intermediate_steps = {}};
  for (std::size_t i = 0; i < produced.size(); ++i) {
    const ChatMessage& m = produced[i];
    if (!m.is_ai()) continue;
    for (const auto& call : m.tool_calls) {
      // Calls are matched to replies by id, because one AI message can make several. Each call
      // gets its own step, all sharing that message's text as their log; a call without a reply
      // gets none as its observation, so a step always has two elements.
      const ChatMessage* answer = tool_message_for(produced, i, call.id);
      ae::AgentAction action{.tool = call.name, .tool_input = compat::from_json(call.args), .log = m.content};
      result.intermediate_steps.push_back({action, answer ? ae::message_content(*answer) : PyValue::none()});
    }
  }
  // Only the input and the final text are remembered, not the tool traffic. An exception during
  // the run skips this line, so a failed ask leaves no trace in the history.
  if (memory_) memory_->save_context(input, result.output);
  return result;
}

ClarificationResult handle_agent_request_with_user_clarifications(const ClassicAgentExecutor& agent_executor,
                                                                  const std::string& user_input) {
  ExecutorResult result = agent_executor.invoke(user_input);
  // The record gets a plain text form of every step element; the typed steps are returned beside
  // it, since the later extraction needs the actions themselves.
  json steps_json = json::array();
  for (const auto& step : result.intermediate_steps) {
    json pair = json::array();
    for (const auto& element : step) pair.push_back(ae::step_element_text(element));
    steps_json.push_back(std::move(pair));
  }
  std::optional<std::string> question;
  for (const auto& step : result.intermediate_steps) {
    // The executor builds only two-element steps; this check stops a step of another shape before
    // its first element is read as the thought.
    if (step.size() != 2) throw std::invalid_argument("an agent step is not a (thought, observation) pair");
    const auto* action = std::get_if<ae::AgentAction>(&step.front());
    const std::string thought = action ? action->log.value_or("") : ae::step_element_text(step.front());
    // Takes what follows the marker, stripped, so " Which year? " becomes "Which year?". The loop
    // does not stop at a match: when several steps hold the marker, the last one's question is
    // used.
    if (const std::size_t at = thought.find(kClarificationMarker); at != std::string::npos)
      question = py_text::strip(thought.substr(at + std::string_view(kClarificationMarker).size()));
  }
  ClarificationResult out;
  if (question)
    out.record = {{"status", "clarification_required"}, {"message", *question}, {"context", user_input},
                  {"input", result.input}, {"output", result.output}, {"intermediate_steps", steps_json}};
  else
    out.record = {{"status", "success"}, {"input", result.input}, {"output", result.output},
                  {"intermediate_steps", steps_json}, {"message", result.output}};
  // Moved only after both the record and the question have been read from the steps.
  out.steps = std::move(result.intermediate_steps);
  return out;
}

// Built once and shared by all callers. The tool does not wait for a person: it returns at once
// with a text saying that input is awaited, and that text becomes the step's observation.
const agent_tool::AgentToolPtr& Ask_Human_Clarification() {
  static const agent_tool::AgentToolPtr tool = std::make_shared<const agent_tool::AgentTool>(agent_tool::AgentTool{
      .name = "Ask_Human_Clarification",
      .description = ask_human_clarification_description(),
      .args_schema = agent_tool::ArgSchema{
          .class_name = "AskHumanInput",
          .fields = {{.name = "ask",
                      .description = "The precise ask that needs to be asked to the human to get the missing information."}}},
      .run = [](const json& args) {
        // A call without "ask" throws here; a value that is not a string is used in its text form.
        const json& ask = args.at("ask");
        return PyValue::str("**Awaiting Human Input:** " + (ask.is_string() ? ask.get<std::string>() : compat::py_str(ask)));
      }});
  return tool;
}

// Finds the answer in the steps. A final-answer call is preferred wherever it stands; without one,
// the last observation serves as the answer. The given final step result is kept unless a step
// comes before the final-answer call.
ClassicAnswer extract_results_from_langchain_agent_messages(const std::vector<ae::AgentStep>& messages,
                                                            const PyValue& final_step_result) {
  ClassicAnswer out;
  out.final_step_result = final_step_result;
  std::optional<std::size_t> target_index;
  const ae::AgentAction* target = nullptr;
  // Walks backwards, so the latest submission wins. The break leaves only the inner loop; the test
  // on target ends the outer one.
  for (std::size_t i = messages.size(); i-- > 0 && !target;)
    for (const auto& element : messages[i])
      if (const auto* action = std::get_if<ae::AgentAction>(&element); action && action->tool == agent_tool::kSubmitFinalAnswer) {
        // Points into messages, which outlives it in this function; nothing is copied.
        target = action;
        target_index = i;
        break;
      }
  if (target) {
    // These values stand for an answer submitted as plain text; a dict replaces them with its own
    // flags below.
    out.agent_answer_success = PyValue::boolean(true);
    out.answer_confidence = PyValue::integer(1);
    PyValue input = target->tool_input;
    bool text_answer = false;
    if (input.kind() == PyValue::Kind::Str) {
      try {
        input = compat::literal_eval(input.as_str());
      } catch (const std::exception&) {
        // A text that does not parse as a literal is itself the answer.
        out.agent_answer = input;
        text_answer = true;
      }
    }
    if (!text_answer && input.kind() == PyValue::Kind::Dict) {
      const PyValue* answer = input.find("answer");
      if (!answer) throw std::invalid_argument("the final answer call has no 'answer'");
      out.agent_answer = *answer;
      // Missing flags take the submit tool's own defaults.
      const PyValue* has = input.find("has_answer");
      const PyValue* confidence = input.find("confidence");
      out.agent_answer_success = has ? *has : PyValue::boolean(false);
      out.answer_confidence = confidence ? *confidence : PyValue::real(0.0);
      if (const PyValue* c = input.find("citations")) out.answer_citations = *c;
      if (const PyValue* f = input.find("follow_ups")) out.answer_follow_ups = *f;
    }
    // The step before the submission holds the result the answer rests on. With steps 0 to 3 and
    // the submission at 3, step 2 is taken; a submission at step 0 has none before it, so the
    // given result stays.
    if (*target_index >= 1) out.final_step_result = literal_or_text(last_element(messages[*target_index - 1]));
    return out;
  }
  // The entry point below catches this and gives the fallback answer.
  if (messages.empty()) throw std::invalid_argument("the agent used no tool: there is no step to answer from");
  const PyValue observation = last_element(messages.back());
  // An empty observation is no answer: the result goes back with its default fields and the final
  // step result passed in.
  if (!compat::truthy(observation)) return out;
  out.agent_answer = observation;
  // A tool that reported a failure gave no answer.
  const bool failed = observation.kind() == PyValue::Kind::Str &&
                      py_text::strip(observation.as_str()).starts_with(agent_tool::TOOL_ERROR_MARKER);
  out.agent_answer_success = PyValue::boolean(!failed);
  out.answer_confidence = PyValue::integer(failed ? 0 : 1);
  return out;
}

// Exceptions from the model, the tools or the extraction do not leave this function through the
// try block: they become a fallback answer with error_occurred set, so the caller reads the same
// fields either way.
ClassicAgentRun ask_to_answer_requests_via_langChain_agent(const hostkit::View*, const hostkit::Record& entity,
                                                           const std::string& ask_to_agent,
                                                           const agent_tool::AgentTools& agent_tools, bool,
                                                           std::optional<long long> agent_iterations_memory,
                                                           std::optional<long long> max_token_limit) {
  ClassicAgentRun run;
  hostkit::pn_log(1, "");
  try {
    const ae::ChatLlm chat = ae::obtain_chat_llm();
    // A type of its own, because the catch block tests for it to choose the fallback text for a
    // missing model.
    if (!chat.found || !chat.client) throw _NoLLMConfiguredError("No LLM API key/provider configured.");
    // The eid is the key of the memory table, so asks on the same record share one history.
    const hostkit::Value& eid = entity.get("eid");
    if (!eid.is_int()) throw compat::TypeError("the record answered has no integer eid");
    const ConversationMemoryPtr memory =
        get_or_create_langchain_agent_memory(eid.as_int(), chat.client, agent_iterations_memory, max_token_limit);
    const std::string prompt = compat::py_format(
        langchain_agent_system_prompt_template(),
        {{"tools_list", tools_list_text(agent_tools)}, {"today_str", workflow_graph::today_text()}});
    const std::string rule(85, '_');
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, rule);
    hostkit::pn_log(1, {"Answering the ask with langChain:", ask_to_agent}, "GREEN");
    hostkit::pn_log(1, rule);
    hostkit::pn_log(1, "");
    const ClassicAgentExecutor executor(chat.client, agent_tools, prompt, memory);
    // The memory stores the text as text_for_llm returns it, since that is the input the executor
    // sees.
    ClarificationResult result = handle_agent_request_with_user_clarifications(executor, text_for_llm(ask_to_agent));
    // Set before the steps are rendered and searched, so the record survives if one of those
    // throws.
    run.agent_results = result.record;
    run.steps_view_content = ae::parse_agent_results_steps_as_html(result.steps);
    run.final_step_result = ae::obtain_final_step_result_from_agent_results(result.steps);
    ClassicAnswer answer = extract_results_from_langchain_agent_messages(result.steps, run.final_step_result);
    run.agent_answer = std::move(answer.agent_answer);
    run.agent_answer_success = std::move(answer.agent_answer_success);
    run.answer_confidence = std::move(answer.answer_confidence);
    run.answer_citations = std::move(answer.answer_citations);
    run.answer_follow_ups = std::move(answer.answer_follow_ups);
    run.final_step_result = std::move(answer.final_step_result);
    run.error_occurred = false;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "Exception in ask_to_answer_requests_via_langChain_agent:");
    hostkit::pn_log(1, e.what());
    // The answer fields are all overwritten here, but steps rendered before the failure are kept
    // and still shown below.
    run.agent_answer = PyValue::str(fallback_answer_text(dynamic_cast<const _NoLLMConfiguredError*>(&e) != nullptr));
    run.agent_answer_success = PyValue::boolean(false);
    run.answer_confidence = PyValue::integer(0);
    run.answer_citations = PyValue::list();
    run.answer_follow_ups = PyValue::list();
    run.error_occurred = true;
  }
  hostkit::pn_log(1, {"langChain agent answer:", compat::py_str(run.agent_answer)}, "GREEN");
  // Labels are translated on each call, not once, so they are looked up anew for every answer.
  const auto key = [](const char* label) { return PyValue::str(_(label)); };
  const PyValue::Pairs details = {
      {key("Answer Success"), run.agent_answer_success},
      {key("Answer Confidence"), PyValue::str(confidence_percent_text(run.answer_confidence))},
      {key("Retries"), PyValue::integer(confidence_ledger::get_current_answer_retries())},
      {key("Answer Citations"), run.answer_citations},
      {key("Suggested Follow Ups"), run.answer_follow_ups},
      {key("Responding Node"), PyValue::str(_("This answer was provided by the Chain agent:"))}};
  // Runs after success and failure alike: the details are put together with the rendered steps,
  // and the result replaces the bare steps.
  run.steps_view_content = answer_references_block(details, run.steps_view_content);
  return run;
}

}  // namespace zembrota::ask_answerer
