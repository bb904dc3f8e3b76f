// Typed reading of a plan as the registry, the candidates file and tool
// chaining store it: views over the stored JSON, so that every key the
// executor does not read (token baselines, a status, notes of the plans
// manager) stays where it is, and readers name what they read.
//
//   plan        {"description", "status", "start_node", "nodes": {id: node}}
//   node        {"id", "tool", "purpose", "transitions"}
//   transitions {"default", "default_param_mappings": [mapping], "paths": [path]}
//   path        {"condition", "target", "param_mappings": [mapping]}
//   mapping     {"from_param", "to_param", "from_step"}
//
// An absent, null or empty value reads as the neutral one ("", an empty list,
// null target); a value of the wrong kind where the executor must read it is
// a malformed plan and throws std::invalid_argument.
#pragma once

#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace zembrota::plan_runner {

class TransitionsView {
 public:
  explicit TransitionsView(const nlohmann::ordered_json& transitions) : t_(transitions) {}
  // The default edge's target: text, "__end__" or null.
  nlohmann::ordered_json default_target() const;
  // The mappings of the default edge (a new empty list when absent or empty).
  nlohmann::ordered_json default_param_mappings() const;
  // The conditional paths in priority order (elements that are not mappings
  // included; readers skip them).
  nlohmann::ordered_json paths() const;
  // No conditional path and a default that ends the run.
  bool structurally_terminal() const;
  // The mappings of every outgoing edge: the default's, then each path's.
  nlohmann::ordered_json outgoing_param_mappings() const;

 private:
  const nlohmann::ordered_json& t_;
};

class PlanNodeView {
 public:
  explicit PlanNodeView(const nlohmann::ordered_json& node);
  const nlohmann::ordered_json& id() const;    // required
  const nlohmann::ordered_json& tool() const;  // required
  // The node's "transitions"; an empty mapping when absent, null or empty.
  TransitionsView transitions() const;

 private:
  const nlohmann::ordered_json& n_;
};

class PlanView {
 public:
  explicit PlanView(const nlohmann::ordered_json& plan);
  std::string description() const;  // "" when absent
  nlohmann::ordered_json start_node() const;  // null when absent
  // The nodes by id; an empty mapping when absent.
  const nlohmann::ordered_json& nodes() const;
  // The tool names of the nodes that name one.
  std::set<std::string> node_tools() const;

 private:
  const nlohmann::ordered_json& p_;
};

}  // namespace zembrota::plan_runner
