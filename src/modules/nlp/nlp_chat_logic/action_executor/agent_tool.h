// An agent tool: a named callable with a description the model reads, a JSON
// schema of its arguments and a return-direct flag (its output ends the run).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"

namespace zembrota::action_executor {

struct AgentTool {
  std::string name;
  std::string description;
  // JSON schema of the arguments (an object schema).
  nlohmann::ordered_json args_schema = nlohmann::ordered_json::object();
  bool return_direct = false;
  // Runs the tool with the arguments the model wrote; the output is any value
  // (mostly text).
  std::function<compat::PyValue(const nlohmann::ordered_json& args)> run;
};

// An object schema of required text arguments, in order.
nlohmann::ordered_json text_arguments_schema(const std::vector<std::string>& names);

}  // namespace zembrota::action_executor
