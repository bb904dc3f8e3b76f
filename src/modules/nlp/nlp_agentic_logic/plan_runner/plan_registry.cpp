/*
 * Loads the plan registry from one JSON file, taking the host's copy in the working directory if
 * there is one and the packaged copy otherwise. The text is checked as UTF-8, parsed, and then
 * each plan is examined for its shape, so that one bad plan costs only itself. Problems with the
 * file as a whole are logged and give an empty registry, not an exception.
 */
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_registry.h"

#include <optional>
#include <stdexcept>

#include "hostkit/files.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::plan_runner {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Checked before parsing, so that a wrongly encoded file is reported as such; the loader catches
// the exception and logs it.
std::string read_utf8_file(const fs::path& path) {
  std::string text = hostkit::read_file_bytes(path);
  if (compat::utf8_error_offset(text)) throw std::runtime_error("'utf-8' codec can't decode the file " + path.string());
  return text;
}

// What is wrong with a list of parameter mappings: each one maps a step's
// output to the next step's parameter, so each is a JSON object.
std::optional<std::string> mappings_fault(const ordered_json& mappings) {
  // Null counts as no mappings; the first bad element ends the check. The text returned is a
  // sentence ending, to which the caller adds the subject.
  if (mappings.is_null()) return std::nullopt;
  if (!mappings.is_array()) return "is not a list";
  for (std::size_t i = 0; i < mappings.size(); ++i)
    if (!mappings[i].is_object()) return "element " + std::to_string(i) + " is not a JSON object";
  return std::nullopt;
}

// Expects an object, which plan_fault has made sure of. Checks the default edge first, then the
// paths in order, and reports the first fault, for example that path 1 of a node's transitions is
// not a JSON object.
std::optional<std::string> transitions_fault(const std::string& node_id, const ordered_json& transitions) {
  const std::string where = "the \"transitions\" of its node '" + node_id + "'";
  if (const auto it = transitions.find("default_param_mappings"); it != transitions.end())
    if (const auto fault = mappings_fault(*it)) return "the \"default_param_mappings\" of " + where + " " + *fault;
  const auto paths = transitions.find("paths");
  if (paths == transitions.end() || paths->is_null()) return std::nullopt;
  if (!paths->is_array()) return "the \"paths\" of " + where + " is not a list";
  for (std::size_t i = 0; i < paths->size(); ++i) {
    const ordered_json& path = (*paths)[i];
    if (!path.is_object()) return "path " + std::to_string(i) + " of " + where + " is not a JSON object";
    if (const auto it = path.find("param_mappings"); it != path.end())
      if (const auto fault = mappings_fault(*it))
        return "the \"param_mappings\" of path " + std::to_string(i) + " of " + where + " " + *fault;
  }
  return std::nullopt;
}

// What keeps a plan from being run; none for a plan of the right shape.
std::optional<std::string> plan_fault(const ordered_json& plan) {
  if (!plan.is_object()) return "the plan is not a JSON object";
  const auto nodes = plan.find("nodes");
  // A plan without "nodes" passes and simply has nothing to walk; one whose "nodes" is null does
  // not.
  if (nodes == plan.end()) return std::nullopt;
  if (!nodes->is_object()) return "its \"nodes\" is not a JSON object";
  for (const auto& [node_id, node] : nodes->items()) {
    if (!node.is_object()) return "its node '" + node_id + "' is not a JSON object";
    const auto transitions = node.find("transitions");
    // Null is treated like an absent key, as the node view does when the plan is walked.
    const bool has_transitions = transitions != node.end() && !transitions->is_null();
    if (has_transitions && !transitions->is_object())
      return "the \"transitions\" of its node '" + node_id + "' is not a JSON object";
    // Every step runs a named tool and is known by its id.
    const auto tool = node.find("tool");
    if (tool == node.end()) return "its node '" + node_id + "' has no \"tool\"";
    if (!tool->is_string() || tool->get<std::string>().empty())
      return "the \"tool\" of its node '" + node_id + "' is not a tool name";
    // Only the presence of the id is required, not its kind, nor that it equals the key the node
    // is stored under.
    if (!node.contains("id")) return "its node '" + node_id + "' has no \"id\"";
    if (has_transitions)
      if (const auto fault = transitions_fault(node_id, *transitions)) return fault;
  }
  return std::nullopt;
}

}  // namespace

// Resolved at each call, so it follows the process's current working directory.
fs::path host_plan_registry_path(const std::string& file_name) { return fs::current_path() / file_name; }

fs::path packaged_plan_registry_path(const std::string& file_name) {
  // The ".." steps back out of nlp_agentic_logic, so the file lies in the "config" directory
  // beside it.
  return data_substrate::packaged_nlp_dir() / "nlp_agentic_logic" / ".." / "config" / file_name;
}

// The two locations are alternatives and are never merged: a host file replaces the packaged one
// entirely, even when it turns out to be unreadable or lacks some of the packaged plans.
ordered_json load_plan_registry(const std::string& file_name) {
  ordered_json plans = ordered_json::object();
  fs::path path = host_plan_registry_path(file_name);
  std::error_code ec;
  // The error code form does not throw on a file system error; such an error counts as an absent
  // file and leads to the packaged path.
  if (!fs::exists(path, ec)) path = packaged_plan_registry_path(file_name);
  try {
    if (!fs::exists(path, ec)) {
      hostkit::pn_log(1, "⚠️ Plan Registry file not found at: " + path.string(), "ORANGE");
      return plans;
    }
    const ordered_json document = compat::json_loads(read_utf8_file(path));
    if (!document.is_object()) throw std::runtime_error(path.string() + " is not a JSON object of plans");
    for (const auto& [name, plan] : document.items()) {
      // One plan of the wrong shape is left out; the others still answer.
      if (const auto fault = plan_fault(plan)) {
        hostkit::pn_log(1, "❌ Unexpected error loading Plan Registry: " + path.string() + ": plan '" + name + "': " + *fault,
                        "RED");
        // Comes before the status test, so a malformed plan is reported even when it is inactive.
        continue;
      }
      const auto status = plan.find("status");
      // Only this exact text leaves a plan out; a missing status, one that is not text, or
      // "inactive" in lower case keeps it.
      if (status != plan.end() && status->is_string() && status->get<std::string>() == "Inactive") continue;
      // Plans keep the order of the file, because the JSON type used here preserves insertion
      // order.
      plans[name] = plan;
    }
  } catch (const compat::JSONDecodeError& e) {
    hostkit::pn_log(1, "❌ Error decoding JSON Plan Registry: " + path.string() + ": " + e.what(), "RED");
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("❌ Unexpected error loading Plan Registry: ") + e.what(), "RED");
  }
  // Also reached after a caught error, so callers get a JSON object in every case handled above.
  return plans;
}

}  // namespace zembrota::plan_runner
