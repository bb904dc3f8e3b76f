// A built chain as a plan of the registry's shape (a straight line, renames
// as explicit mappings on the edge into their consumer) and the share of the
// sentence's values the chain really used as tool inputs.
#include <set>

#include "modules/nlp/nlp_agentic_logic/tool_chainer/tool_chainer.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::tool_chainer {
namespace {

// Both counts further down spell values through this one helper, so what the sentence provided and
// what the chain used are counted in the same text form.
std::string text_of(const ordered_json& v) { return v.is_string() ? v.get<std::string>() : compat::py_str(v); }

// Empty text, empty list, none and zero count as no value.
bool has_value(const ordered_json& v) { return compat::truthy(v); }

}  // namespace

// The chain must not be empty, since front() and back() are read at the end. Step ids carry their
// position: a chain of find_user and get_orders gives step_1_find_user and step_2_get_orders, so
// ids stay distinct even if a tool name repeats.
ordered_json _assemble_plan_dict(const AgentTools& chain, const ordered_json& renames) {
  ordered_json nodes = ordered_json::object();
  std::string previous_id;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const std::string& name = chain[i]->name;
    const std::string step_id = "step_" + std::to_string(i + 1) + "_" + name;
    nodes[step_id] = {{"id", step_id},
                      {"tool", name},
                      {"purpose", "Execute " + name},
                      {"transitions", {{"default", plan_runner::kPlanEnd}, {"paths", ordered_json::array()}}}};
    // The first step has no edge leading into it, so there is no transition to redirect and no
    // place for mappings.
    if (previous_id.empty()) {
      previous_id = step_id;
      continue;
    }
    // Taken only after this round's insert: ordered_json keeps object members in a vector, so
    // adding a node can move the others and leave an earlier reference dangling.
    ordered_json& previous = nodes[previous_id]["transitions"];
    // Replaces the plan-end default set when the previous node was made, which leaves only the
    // last step ending the plan.
    previous["default"] = step_id;
    const auto own = renames.find(name);
    if (own != renames.end() && own->is_object() && !own->empty()) {
      // With renames {"get_orders": {"user_id": "id"}} the edge into step_2_get_orders gets
      // from_param "id", to_param "user_id" and from_step "step_1_find_user".
      ordered_json mappings = ordered_json::array();
      for (const auto& [param, field] : own->items())
        mappings.push_back({{"from_param", field}, {"to_param", param}, {"from_step", previous_id}});
      previous["default_param_mappings"] = std::move(mappings);
    }
    previous_id = step_id;
  }
  const auto& goal = chain.back();
  return {{"description", goal->description.empty() ? "Auto-chained plan ending in " + goal->name : goal->description},
          {"start_node", "step_1_" + chain.front()->name},
          {"nodes", std::move(nodes)}};
}

std::vector<std::string> _sentence_attribute_value_texts(const ordered_json& attributes_values) {
  std::vector<std::string> texts;
  if (!attributes_values.is_array()) return texts;
  for (const auto& record : attributes_values) {
    if (!record.is_object()) continue;
    ordered_json value = record.contains("schema_attribute_value") ? record["schema_attribute_value"] : ordered_json();
    if (value.is_array()) {
      // A list counts as one value: ["New", "York"] becomes "New York". An empty list becomes
      // empty text and is dropped by the check below.
      std::string joined;
      for (std::size_t i = 0; i < value.size(); ++i) joined += (i ? " " : "") + text_of(value[i]);
      value = joined;
    }
    const auto name = record.find("schema_attribute_name");
    // A record needs both a name and a value to count; one without either is skipped rather than
    // treated as an error.
    if (name == record.end() || !has_value(*name) || !has_value(value)) continue;
    texts.push_back(text_of(value));
  }
  return texts;
}

int _count_sentence_attribute_values(const ordered_json& attributes_values) {
  const auto texts = _sentence_attribute_value_texts(attributes_values);
  // The set folds duplicates, so two records that both say "Paris" count as one provided value.
  return static_cast<int>(std::set<std::string>(texts.begin(), texts.end()).size());
}

// Keys are ignored: a value that fed two parameters counts once, while a list adds each of its
// distinct items.
int _count_used_values(const ordered_json& used_inputs) {
  std::set<std::string> used;
  for (const auto& [key, value] : used_inputs.items()) {
    if (value.is_array()) {
      for (const auto& item : value) used.insert(text_of(item));
    } else {
      used.insert(text_of(value));
    }
  }
  return static_cast<int>(used.size());
}

double compute_input_parameters_match_score(int provided_count, int used_count) {
  // A sentence that provided no values cannot have left any unused, so it scores full marks; this
  // also keeps zero out of the division.
  if (provided_count <= 0) return 1.0;
  const double score = static_cast<double>(used_count) / static_cast<double>(provided_count);
  // 2 used of 4 provided gives 0.5; 3 used of 2 would give 1.5 and is cut to 1.0.
  return std::max(0.0, std::min(1.0, score));
}

}  // namespace zembrota::tool_chainer
