// A small state-graph runner for the graph agents: named nodes, an entry
// node, plain and conditional edges, the end marker END, and invoke(state,
// config), which runs node after node until an edge leads to END.
//
// The state is a mapping: "messages" accumulates (a node's messages are
// appended), every other key holds what the last node wrote and is absent
// until a node writes it. A graph compiled with a checkpointer keeps each
// conversation thread's final state and starts the next run of the same
// thread from it (the input merged in like a node's update).
//
//   StateGraph g;
//   g.add_node("agent", agent_node);
//   g.set_entry_point("agent");
//   g.add_conditional_edges("agent", route, {{"again", "agent"}, {"done", END}});
//   GraphState final = g.compile().invoke(input, {.thread_id = "chat-7"});
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/llm_client.h"

namespace zembrota::agent_loop {

using provider_catalog::ChatMessage;
using Messages = std::vector<ChatMessage>;

struct GraphState {
  // None: the key "messages" is absent.
  std::optional<Messages> messages = std::nullopt;
  // Every other key, in the order first written.
  nlohmann::ordered_json values = nlohmann::ordered_json::object();

  // A node's update applied: its messages appended, its other keys replacing.
  void merge(const GraphState& update);
  // The messages; throws std::out_of_range "'messages'" when the key is absent.
  const Messages& required_messages() const;
};

// What a caller hands a run besides the state.
struct RunConfig {
  // The conversation thread whose checkpoint the run continues (none: no checkpoint).
  std::optional<std::string> thread_id = std::nullopt;
  // Most node runs in one invoke.
  int recursion_limit = 25;
};

// Final states of conversation threads, in memory, shared by any number of
// runs and threads.
class InMemoryCheckpointer {
 public:
  std::optional<GraphState> get(const std::string& thread_id) const;
  void put(const std::string& thread_id, GraphState state);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, GraphState> threads_;
};
using CheckpointerPtr = std::shared_ptr<InMemoryCheckpointer>;

inline constexpr const char* END = "__end__";

// A node: the state in, its update out.
using Node = std::function<GraphState(const GraphState& state, const RunConfig& config)>;
// A conditional edge: the state in, the next node's name (or a path_map key) out.
using Router = std::function<std::string(const GraphState& state)>;

// A graph that is not well formed (unknown node, no entry, ...).
class GraphDefinitionError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
// More node runs than the run's recursion limit.
class GraphRecursionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CompiledGraph {
 public:
  // Runs from the entry node until END and returns the final state. Errors of
  // a node pass through unchanged.
  GraphState invoke(const GraphState& input, const RunConfig& config = {}) const;

 private:
  friend class StateGraph;
  struct Edge {
    Router router;                                // empty: a plain edge to `to`
    std::string to;
    std::map<std::string, std::string> path_map;  // router result -> node
  };
  std::map<std::string, Node> nodes_;
  std::map<std::string, Edge> edges_;
  std::string entry_;
  CheckpointerPtr checkpointer_;

  std::string next_after(const std::string& node, const GraphState& state) const;
};

class StateGraph {
 public:
  StateGraph& add_node(const std::string& name, Node node);
  StateGraph& set_entry_point(const std::string& name);
  StateGraph& add_edge(const std::string& from, const std::string& to);
  // The router's result names the next node, directly or through `path_map`.
  StateGraph& add_conditional_edges(const std::string& from, Router router,
                                    std::map<std::string, std::string> path_map = {});
  // Throws GraphDefinitionError when no entry is set or an edge names an
  // unknown node. A node without an outgoing edge leads to END.
  CompiledGraph compile(CheckpointerPtr checkpointer = nullptr) const;

 private:
  CompiledGraph graph_;
};

}  // namespace zembrota::agent_loop
