// The final answer every agent run ends with: the arguments of its call of
// the tool "submit_final_answer" (also the schema of a structured LLM reply),
// the record they make, the tool's implementation and the one shared tool.
//
// The readers of a finished run take the final answer from the arguments of
// that call as the model sent them (agent_answer.h), not from the tool's
// result; the record's coercions and defaults apply to the tool's own call,
// where arguments they still refuse go back to the model as a tool error.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::action_executor {

using agent_tool::kSubmitFinalAnswer;

struct Citation {
  long long source_id = 0;
  std::string quote;

  // {"source_id": ..., "quote": ...}
  nlohmann::ordered_json to_json() const;
};

struct RichAgentAnswer {
  std::string answer;
  bool has_answer = false;
  std::vector<Citation> citations = {};
  double confidence = 0.0;
  std::vector<std::string> follow_ups = {};

  // The coercions that run on a raw value before its type check: citations
  // that are no list give an empty list; mappings become {"source_id": int,
  // "quote": text} (the quote, else the "source", else ""); a non-empty
  // text becomes a citation with source 0; anything else is dropped.
  static nlohmann::ordered_json coerce_citations_to_list_of_citations(const nlohmann::ordered_json& value);
  // A text gives a one-element list (none for the empty text); anything
  // else goes to the list-of-text check unchanged.
  static nlohmann::ordered_json coerce_follow_ups_to_list(const nlohmann::ordered_json& value);

  // The record of an argument set, field by field: a present field is
  // coerced, then type-checked; a missing optional field takes its default.
  // Throws agent_tool::ToolArgumentError (naming the field) for a missing
  // "answer" or a value its type refuses.
  static RichAgentAnswer from_json(const nlohmann::ordered_json& args);
};

// The five field descriptions the model reads in the argument schema.
const std::vector<std::pair<std::string, std::string>>& rich_agent_answer_descriptions();

// The mapping the tool returns: "answer", "has_answer", "citations" (each a
// mapping), "confidence", "follow_ups", in that order. No side effect.
nlohmann::ordered_json submit_final_answer_implementation(const std::string& answer, bool has_answer = false,
                                                          const std::vector<Citation>& citations = {},
                                                          double confidence = 0.0,
                                                          const std::vector<std::string>& follow_ups = {});

// The one shared tool "submit_final_answer" ("ALWAYS call this tool to return
// the final answer.", schema RichAgentAnswer, not return-direct).
const agent_tool::AgentToolPtr& submit_final_answer();

// The same tool as a structured-output schema for a single model call.
const provider_catalog::ToolSpec& submit_final_answer_tool();

}  // namespace zembrota::action_executor
