// What the built-in executors share inside the deliverable.
#pragma once

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

namespace zembrota::builtin_tools::detail {

// The text an executor scans: a text as it is, any other value by its Python
// text form (an integer as its digits).
std::string argument_text(const nlohmann::ordered_json& value);
// The result object as JSON text (Python's json.dumps defaults).
std::string result_text(const nlohmann::ordered_json& result);
// The normaliser's "now".
std::chrono::system_clock::time_point now();

}  // namespace zembrota::builtin_tools::detail
