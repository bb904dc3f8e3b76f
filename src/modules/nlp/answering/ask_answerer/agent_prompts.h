// The system prompts of the agents and the other fixed texts they show.
#pragma once

#include <string>

namespace zembrota::ask_answerer {

// The graph agent's system prompt, with the placeholders {tools_list},
// {today_str} (twice) and {dataset_registry_summary}.
const std::string& langgraph_agent_system_prompt_template();
// The classic tool-calling agent's system text, with {tools_list} and
// {today_str} (twice).
const std::string& langchain_agent_system_prompt_template();
// What the clarification tool tells the model of itself.
const std::string& ask_human_clarification_description();

// "<h4>" + _("Answer References") + ":</h4><hr>": opens the steps content of
// an agent answer; the answering method puts its method table right after it.
std::string _answer_references_header();

}  // namespace zembrota::ask_answerer
