/*
 * Reads stored plan JSON through light views that hold references and check shape only where a
 * mapping is needed. A plan view leads to the nodes, a node view to its transitions, and absent
 * parts are replaced by shared empty values. The viewed JSON must outlive the view and whatever
 * references it hands out.
 */
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_record.h"

#include <stdexcept>

#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_graph.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::plan_runner {
namespace {

using json = nlohmann::ordered_json;

// Static, because views and callers keep references to it after the call; a local object would
// leave them dangling.
const json& empty_mapping() {
  static const json empty = json::object();
  return empty;
}

const json& record_null_value() {
  static const json none;
  return none;
}

// `key` of a mapping when present and true, else an empty list.
json record_list_or_empty(const json& mapping, const char* key) {
  const auto it = mapping.find(key);
  return it != mapping.end() && compat::truthy(*it) ? *it : json::array();
}

// Returns a reference into the mapping, or to the shared null, so the result is valid only as long
// as the mapping is.
const json& record_value_or_null(const json& mapping, const char* key) {
  const auto it = mapping.find(key);
  return it == mapping.end() ? record_null_value() : *it;
}

}  // namespace

json TransitionsView::default_target() const { return record_value_or_null(t_, "default"); }

json TransitionsView::default_param_mappings() const { return record_list_or_empty(t_, "default_param_mappings"); }

json TransitionsView::paths() const { return record_list_or_empty(t_, "paths"); }

// Judged from the transitions alone: one path makes the node non-terminal even if its condition
// never holds, and so does a default naming an unknown node, because the node map is not consulted
// here.
bool TransitionsView::structurally_terminal() const {
  const json& next = record_value_or_null(t_, "default");
  const bool default_ends = !compat::truthy(next) || (next.is_string() && next.get<std::string>() == kPlanEnd);
  return default_ends && !compat::truthy(record_value_or_null(t_, "paths"));
}

json TransitionsView::outgoing_param_mappings() const {
  json own = default_param_mappings();
  // Appending needs a list, so a default of another kind is dropped first. Duplicates are kept:
  // one default mapping and paths with two and none give three.
  if (!own.is_array()) own = json::array();
  for (const json& path : paths()) {
    if (!path.is_object()) continue;
    const json mappings = record_list_or_empty(path, "param_mappings");
    if (mappings.is_array())
      for (const json& m : mappings) own.push_back(m);
  }
  return own;
}

PlanNodeView::PlanNodeView(const json& node) : n_(node) {
  if (!node.is_object()) throw std::invalid_argument("a plan node is not a mapping");
}

// A missing key throws the JSON library's out_of_range, not std::invalid_argument; the same goes
// for the tool.
const json& PlanNodeView::id() const { return n_.at("id"); }

const json& PlanNodeView::tool() const { return n_.at("tool"); }

TransitionsView PlanNodeView::transitions() const {
  const auto it = n_.find("transitions");
  // Emptiness is tested before kind, so an empty list reads as no transitions while a filled one
  // throws.
  if (it == n_.end() || !compat::truthy(*it)) return TransitionsView(empty_mapping());
  if (!it->is_object()) throw std::invalid_argument("a plan node's \"transitions\" is not a mapping");
  return TransitionsView(*it);
}

PlanView::PlanView(const json& plan) : p_(plan) {
  if (!plan.is_object()) throw std::invalid_argument("a plan record is not a mapping");
}

std::string PlanView::description() const {
  const json& d = record_value_or_null(p_, "description");
  if (!compat::truthy(d)) return "";
  return d.is_string() ? d.get<std::string>() : compat::py_str(d);
}

json PlanView::start_node() const { return record_value_or_null(p_, "start_node"); }

const json& PlanView::nodes() const {
  const auto it = p_.find("nodes");
  // Only absence gives the empty mapping; a "nodes" that is present but null throws.
  if (it == p_.end()) return empty_mapping();
  if (!it->is_object()) throw std::invalid_argument("a plan's \"nodes\" is not a mapping");
  return *it;
}

std::set<std::string> PlanView::node_tools() const {
  std::set<std::string> tools;
  for (const auto& [id, node] : nodes().items()) {
    // Malformed nodes are skipped here, not thrown on, and a tool used by several nodes is listed
    // once.
    if (!node.is_object()) continue;
    const json& tool = record_value_or_null(node, "tool");
    if (compat::truthy(tool)) tools.insert(tool.is_string() ? tool.get<std::string>() : compat::py_str(tool));
  }
  return tools;
}

}  // namespace zembrota::plan_runner
