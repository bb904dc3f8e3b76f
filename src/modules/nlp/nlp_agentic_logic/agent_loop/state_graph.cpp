/*
 * Builds a graph of named nodes and runs it. StateGraph collects nodes and edges in a
 * CompiledGraph of its own; compile checks that graph and hands out a copy with the checkpointer
 * attached, so later changes to the builder do not reach it. invoke merges the input into the
 * thread's saved state, then alternates between running a node and asking next_after for the
 * following one until END.
 */
#include "modules/nlp/nlp_agentic_logic/agent_loop/state_graph.h"

namespace zembrota::agent_loop {

void GraphState::merge(const GraphState& update) {
  if (update.messages) {
    if (!messages) messages.emplace();
    messages->insert(messages->end(), update.messages->begin(), update.messages->end());
  }
  for (auto it = update.values.begin(); it != update.values.end(); ++it) values[it.key()] = it.value();
}

const Messages& GraphState::required_messages() const {
  if (!messages) throw std::out_of_range("'messages'");
  return *messages;
}

std::optional<GraphState> InMemoryCheckpointer::get(const std::string& thread_id) const {
  std::lock_guard lock(mutex_);
  const auto it = threads_.find(thread_id);
  if (it == threads_.end()) return std::nullopt;
  return it->second;
}

void InMemoryCheckpointer::put(const std::string& thread_id, GraphState state) {
  std::lock_guard lock(mutex_);
  threads_[thread_id] = std::move(state);
}

// A router's result is first looked up in path_map and otherwise taken as the node name itself:
// with {"done": END}, "done" ends the run while "agent" leads to the node "agent".
std::string CompiledGraph::next_after(const std::string& node, const GraphState& state) const {
  const auto edge = edges_.find(node);
  if (edge == edges_.end()) return END;
  if (!edge->second.router) return edge->second.to;
  std::string next = edge->second.router(state);
  if (const auto mapped = edge->second.path_map.find(next); mapped != edge->second.path_map.end()) next = mapped->second;
  // compile cannot foresee what a router returns, so an unknown name is caught here.
  if (next != END && !nodes_.contains(next))
    throw GraphDefinitionError("the conditional edge after '" + node + "' leads to the unknown node '" + next + "'");
  return next;
}

GraphState CompiledGraph::invoke(const GraphState& input, const RunConfig& config) const {
  const bool checkpointed = checkpointer_ && config.thread_id;
  GraphState state;
  if (checkpointed)
    if (auto saved = checkpointer_->get(*config.thread_id)) state = std::move(*saved);
  state.merge(input);
  int runs = 0;
  for (std::string current = entry_; current != END; current = next_after(current, state)) {
    // Counted before the node runs: with a limit of 25 the 25th run still happens and the 26th
    // throws.
    if (++runs > config.recursion_limit)
      throw GraphRecursionError("Recursion limit of " + std::to_string(config.recursion_limit) +
                                " reached without hitting a stop condition.");
    // A node must return only its update; returning the full state would append all its messages a
    // second time.
    state.merge(nodes_.at(current)(state, config));
  }
  // Reached only through END, so a run that throws leaves the thread's earlier checkpoint as it
  // was.
  if (checkpointed) checkpointer_->put(*config.thread_id, state);
  return state;
}

StateGraph& StateGraph::add_node(const std::string& name, Node node) {
  if (name.empty() || name == END) throw GraphDefinitionError("a node may not be called '" + name + "'");
  if (graph_.nodes_.contains(name)) throw GraphDefinitionError("the node '" + name + "' exists already");
  graph_.nodes_[name] = std::move(node);
  return *this;
}

StateGraph& StateGraph::set_entry_point(const std::string& name) {
  graph_.entry_ = name;
  return *this;
}

StateGraph& StateGraph::add_edge(const std::string& from, const std::string& to) {
  graph_.edges_[from] = {.router = {}, .to = to, .path_map = {}};
  return *this;
}

StateGraph& StateGraph::add_conditional_edges(const std::string& from, Router router,
                                              std::map<std::string, std::string> path_map) {
  graph_.edges_[from] = {.router = std::move(router), .to = {}, .path_map = std::move(path_map)};
  return *this;
}

CompiledGraph StateGraph::compile(CheckpointerPtr checkpointer) const {
  const auto known = [&](const std::string& name) { return name == END || graph_.nodes_.contains(name); };
  if (graph_.entry_.empty()) throw GraphDefinitionError("the graph has no entry point");
  if (!graph_.nodes_.contains(graph_.entry_))
    throw GraphDefinitionError("the entry point '" + graph_.entry_ + "' is no node");
  for (const auto& [from, edge] : graph_.edges_) {
    if (!graph_.nodes_.contains(from)) throw GraphDefinitionError("an edge leaves the unknown node '" + from + "'");
    // An edge with an empty router counts as plain, so add_conditional_edges given an empty router
    // is refused here: its `to` is "", which add_node never accepts.
    if (!edge.router && !known(edge.to)) throw GraphDefinitionError("an edge leads to the unknown node '" + edge.to + "'");
    for (const auto& [key, to] : edge.path_map)
      if (!known(to)) throw GraphDefinitionError("an edge leads to the unknown node '" + to + "'");
  }
  CompiledGraph compiled = graph_;
  compiled.checkpointer_ = std::move(checkpointer);
  return compiled;
}

}  // namespace zembrota::agent_loop
