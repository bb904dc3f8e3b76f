// The registered deterministic plans an ask or a suggestion panel may use:
// the plans of deterministic_plan_registry.json without the inactive ones.
// The host's registry in the working directory wins outright; a host that
// has none gets the sample registry packaged with the NL module. Read afresh
// at every call (no cache, nothing to invalidate when the plans manager
// saves the file).
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace zembrota::plan_runner {

// <working directory>/<file_name>.
std::filesystem::path host_plan_registry_path(const std::string& file_name);
// <package>/nlp_agentic_logic/../config/<file_name> (the ".." kept as written).
std::filesystem::path packaged_plan_registry_path(const std::string& file_name);

// Plan name -> plan record, in file order (a repeated name keeps its last
// record), without the plans whose "status" is exactly "Inactive". A missing,
// unreadable or malformed file is logged and gives no plans; a plan that is
// not a JSON object, or whose "nodes" or a node's "transitions" is not one, is
// logged (the file, the plan and the fault) and left out, and the other plans
// are kept; so is a plan with a node without "tool" (a tool name) or "id", or
// with "paths" or parameter mappings that are not lists of JSON objects. Only a failure to work out the paths reaches the caller.
nlohmann::ordered_json load_plan_registry(const std::string& file_name = "deterministic_plan_registry.json");

}  // namespace zembrota::plan_runner
