#include "modules/nlp/nlp_agentic_logic/plan_runner/final_answer.h"

#include <mutex>
#include <optional>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::plan_runner {
namespace {

using compat::PyValue;

std::mutex reformatter_mutex;
AnswerReformatter& reformatter_slot() {
  static AnswerReformatter reformatter;
  return reformatter;
}

// An output text that opens with "{", read as JSON, else in literal
// notation; none when it is neither, cannot be built, or opens otherwise.
std::optional<PyValue> parsed_answer(const std::string& raw) {
  const std::string trimmed = py_text::strip(raw);
  if (!trimmed.starts_with("{")) return std::nullopt;
  try {
    return compat::from_json(compat::json_loads(raw));
  } catch (const compat::JSONDecodeError&) {
  }
  // A tool's output is any text: one that reads as a literal which cannot be
  // built ({[1]: 2} has a list for a key) is shown as the text it is.
  try {
    return compat::literal_eval(trimmed);
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace

void bind_answer_reformatter(AnswerReformatter reformatter) {
  std::lock_guard lock(reformatter_mutex);
  reformatter_slot() = std::move(reformatter);
}

std::string unwrapped_tool_answer(const std::string& raw_answer) {
  const std::optional<PyValue> parsed = parsed_answer(raw_answer);
  if (!parsed || parsed->kind() != PyValue::Kind::Dict) return raw_answer;
  const PyValue* html = parsed->find("html");
  if (html && compat::truthy(*html)) return raw_answer;
  const PyValue* candidate = parsed->find("llm_response");
  if (!candidate || !compat::truthy(*candidate)) candidate = parsed->find("answer");
  if (candidate && candidate->kind() == PyValue::Kind::Str && !py_text::strip(candidate->as_str()).empty())
    return candidate->as_str();
  return raw_answer;
}

std::string extract_final_answer_from_deterministic_executor(const PlanWalkResult& executor_response,
                                                             const nlohmann::ordered_json& plan) {
  if (!plan.is_array() || plan.empty()) return "No plan was executed.";
  const nlohmann::ordered_json& last_tool = plan.back().at("tool");
  const std::string tool_name = last_tool.is_string() ? last_tool.get<std::string>() : compat::py_str(last_tool);
  const provider_catalog::ChatMessage* found = nullptr;
  for (auto it = executor_response.messages.rbegin(); it != executor_response.messages.rend(); ++it)
    if (it->role == provider_catalog::ChatMessage::Role::Tool && it->tool_name == tool_name) {
      found = &*it;
      break;
    }
  if (!found) return "Execution completed (Output not captured).";
  const std::string answer = unwrapped_tool_answer(found->content);
  AnswerReformatter reformatter;
  {
    std::lock_guard lock(reformatter_mutex);
    reformatter = reformatter_slot();
  }
  if (!reformatter) return answer;
  try {
    return reformatter(answer);
  } catch (const std::exception&) {
    return answer;
  }
}

}  // namespace zembrota::plan_runner
