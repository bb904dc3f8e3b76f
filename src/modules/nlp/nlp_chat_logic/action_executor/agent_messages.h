// The messages of an agent run, as the agent loop keeps them, and the
// structured answer every agent run ends with (the arguments of the tool
// "submit_final_answer", also the schema of a structured LLM reply).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/nlp_chat_logic/provider_catalog/llm_client.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::action_executor {

struct AgentToolCall {
  std::string name;
  // Normally a mapping; a model may also write its arguments as one text.
  compat::PyValue args = compat::PyValue::dict();
  std::string id = {};
};

struct AgentMessage {
  enum class Kind { System, Human, AI, Tool };
  Kind kind = Kind::AI;
  // A text, a list of content parts, or None.
  compat::PyValue content = compat::PyValue::str("");
  std::vector<AgentToolCall> tool_calls = {};  // AI messages
  std::string tool_call_id = {};               // Tool messages
  // Tool messages only: the text is HTML one of the module's own tools made
  // (already sanitized), to be shown as it is.
  bool trusted_html = false;

  bool is_ai() const { return kind == Kind::AI; }
};

struct Citation {
  std::string source_id;
  std::string quote;
};

struct RichAgentAnswer {
  std::string answer;
  bool has_answer = false;
  std::vector<Citation> citations = {};
  double confidence = 0.0;
  std::vector<std::string> follow_ups = {};

  // Reads the arguments of a submit call, as a validating record would:
  // "answer" (text) and "has_answer" (flag, or the texts true/false) are
  // required, the rest optional; throws compat::ValueError otherwise.
  static RichAgentAnswer from_json(const nlohmann::ordered_json& args);
};

// The name of the tool that ends every agent run.
inline constexpr const char* kSubmitFinalAnswer = "submit_final_answer";

// The tool "submit_final_answer" with the RichAgentAnswer schema.
const provider_catalog::ToolSpec& submit_final_answer_tool();

}  // namespace zembrota::action_executor
