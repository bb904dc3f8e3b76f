/*
 * Turns an admin's request into plan records by way of one structured answer from the chat model.
 * propose_plans builds the prompt from the tool palette and a copy of the plan registry, and the
 * answer is read into Operation values that are checked field by field. Each operation then
 * becomes a whole plan, built anew or merged into the stored one, and a second pass fills gaps
 * from the stored plan and makes the records. After the registry is copied, all later lookups use
 * that copy, so a plan changed while the model answers is not noticed.
 */
#include "modules/nlp/nl_endpoints/plan_ai_assist.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>

#include "hostkit/http.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/nl_endpoints/plan_records.h"
#include "modules/nlp/nl_endpoints/plan_tools.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints {
namespace {

using json = nlohmann::ordered_json;
using hostkit::http::HttpError;
namespace pc = provider_catalog;
namespace pl = plan_ledger;

// Signals an answer of the wrong shape. The message starts with the path of the bad value, such as
// operations.0.steps.1.tool, and propose_plans turns it into a 502.
class AnswerMismatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Yields a shared null when `object` is no object or lacks the name, so lookups can be chained
// through absent levels without a throw. The result may point into `object`, which must outlive
// it.
const json& member(const json& object, const char* name) {
  static const json none;
  if (!object.is_object()) return none;
  auto it = object.find(name);
  return it == object.end() ? none : *it;
}

// An empty purpose counts as none: a step with tool "x" then reads "Execute x".
std::string purpose_of(const AssistStep& step) {
  return step.purpose && !step.purpose->empty() ? *step.purpose : "Execute " + step.tool;
}

// `next` is a node id or "__end__". The node has no conditional paths, so its default is the one
// way on.
json new_node(const std::string& id, const AssistStep& step, const std::string& next) {
  return {{"id", id}, {"tool", step.tool}, {"purpose", purpose_of(step)},
          {"transitions", {{"default", next}, {"paths", json::array()}}}};
}

// ---------------------------------------------------------------- the records

json answer_schema() {
  // read_answer checks these same rules by hand, so a field, action or default changed in the
  // schema needs the same change there.
  const json text = {{"type", "string"}};
  const json step = {{"title", "_AIAssistStep"},
                     {"type", "object"},
                     {"properties", {{"tool", text}, {"purpose", {{"anyOf", {text, {{"type", "null"}}}}, {"default", nullptr}}}}},
                     {"required", {"tool"}}};
  const json operation = {
      {"title", "_AIAssistOperation"},
      {"type", "object"},
      {"properties",
       {{"action", {{"enum", {"create", "replace_all_steps", "add_steps"}}, {"type", "string"}}},
        {"plan_name", text},
        {"description", {{"anyOf", {text, {{"type", "null"}}}}, {"default", nullptr}}},
        {"status", {{"anyOf", {text, {{"type", "null"}}}}, {"default", "Active"}}},
        {"steps", {{"type", "array"}, {"items", step}}},
        {"insert_position", {{"anyOf", {{{"enum", {"start", "end"}}, {"type", "string"}}, {{"type", "null"}}}}, {"default", "end"}}}}},
      {"required", {"action", "plan_name", "steps"}}};
  return {{"title", "_AIAssistResponse"},
          {"type", "object"},
          {"properties", {{"assistant_message", text}, {"operations", {{"type", "array"}, {"items", operation}}}}},
          {"required", {"assistant_message", "operations"}}};
}

// One operation as read_answer leaves it: `action` is one of the three known words, and
// `insert_position` is "start", "end" or unset. The steps may be empty and the plan name blank;
// propose_plans deals with both.
struct Operation {
  std::string action, plan_name;
  std::optional<std::string> description, status, insert_position;
  std::vector<AssistStep> steps;
};

// Absent and null differ: an absent status takes the fallback "Active", while a null status comes
// back unset.
std::optional<std::string> optional_text(const json& record, const char* field, const std::string& where,
                                         std::optional<std::string> fallback) {
  if (!record.contains(field)) return fallback;
  const json& v = record[field];
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) throw AnswerMismatch(where + "." + field + ": not a text");
  return v.get<std::string>();
}

// A missing field reaches the same error as one of the wrong type, because member() returns null
// for it. An empty text passes.
std::string required_text(const json& record, const char* field, const std::string& where) {
  const json& v = member(record, field);
  if (!v.is_string()) throw AnswerMismatch(where + "." + field + ": a text is required");
  return v.get<std::string>();
}

// A tool name the model wrote near a palette name becomes that name.
std::string repaired_tool(const json& value, const std::vector<std::string>& palette, const std::string& where) {
  if (!value.is_string()) throw AnswerMismatch(where + ".tool: a text is required");
  const std::string tool = value.get<std::string>();
  // An exact palette name is never altered, and an empty palette leaves nothing to compare with.
  if (std::find(palette.begin(), palette.end(), tool) != palette.end() || palette.empty()) return tool;
  // Without a match the name goes on unchanged, and propose_plans later tests it against the
  // palette.
  const auto match = sro_query_builder::best_text_match(tool, palette, 65);
  return match.match_found && match.best_match_text ? *match.best_match_text : tool;
}

// Reading is all or nothing: the first bad value throws and the operations read so far are lost.
std::pair<std::string, std::vector<Operation>> read_answer(const json& answer, const std::vector<std::string>& palette) {
  const std::string message = required_text(answer, "assistant_message", "answer");
  const json& operations = member(answer, "operations");
  if (!operations.is_array()) throw AnswerMismatch("operations: a list is required");
  std::vector<Operation> out;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    const json& o = operations[i];
    const std::string where = "operations." + std::to_string(i);
    if (!o.is_object()) throw AnswerMismatch(where + ": not an object");
    Operation op;
    op.action = required_text(o, "action", where);
    // The check matters because propose_plans treats every action other than "add_steps" as a full
    // rebuild of the plan.
    if (op.action != "create" && op.action != "replace_all_steps" && op.action != "add_steps")
      throw AnswerMismatch(where + ".action: not one of create, replace_all_steps, add_steps");
    op.plan_name = required_text(o, "plan_name", where);
    op.description = optional_text(o, "description", where, std::nullopt);
    op.status = optional_text(o, "status", where, "Active");
    op.insert_position = optional_text(o, "insert_position", where, "end");
    if (op.insert_position && *op.insert_position != "start" && *op.insert_position != "end")
      throw AnswerMismatch(where + ".insert_position: not start or end");
    const json& steps = member(o, "steps");
    if (!steps.is_array()) throw AnswerMismatch(where + ".steps: a list is required");
    for (std::size_t s = 0; s < steps.size(); ++s) {
      const std::string at = where + ".steps." + std::to_string(s);
      if (!steps[s].is_object()) throw AnswerMismatch(at + ": not an object");
      op.steps.push_back({repaired_tool(member(steps[s], "tool"), palette, at),
                          optional_text(steps[s], "purpose", at, std::nullopt)});
    }
    out.push_back(std::move(op));
  }
  return {message, std::move(out)};
}

// ---------------------------------------------------------------- prompt

std::string system_prompt(const std::string& tools_desc, const json& registry, const std::string& focused) {
  // The names let the model tell a new plan from a stored one when it picks an action.
  std::string names;
  for (const auto& [name, plan] : registry.items()) names += (names.empty() ? "" : ", ") + name;
  std::string m = "\n";
  m += "    You are assisting an admin user of the Deterministic Plan Manager/Builder.\n";
  m += "    Produce ordered tool-call plans (deterministic execution plans) from their request.\n";
  m += "\n";
  m += "    AVAILABLE TOOLS:\n";
  m += "    ";
  m += tools_desc;
  m += "\n\n    EXISTING PLAN NAMES: ";
  m += names.empty() ? "(none yet)" : names;
  m += "\n    ";
  // Empty when no plan is being edited; otherwise the text brings its own line breaks.
  m += focused;
  m += "\n";
  m += "    GUIDELINES:\n";
  m += "    1. Use ONLY tool names from AVAILABLE TOOLS.\n";
  m += "    2. Choose `action` carefully:\n";
  m += "       - \"create\": `plan_name` is NOT in EXISTING PLAN NAMES -- a brand new plan.\n";
  m += "       - \"add_steps\": the user wants to ADD one or more steps to an existing plan\n";
  m += "         WITHOUT changing its other steps (e.g. \"add a step that...\", \"also do X\n";
  // _merge_steps_into_plan does the keeping, so old steps repeated in the answer would be added a
  // second time.
  m += "         after/before that\"). Set `steps` to ONLY the new step(s) -- do NOT repeat\n";
  m += "         the plan's existing steps, they are kept automatically. Set\n";
  m += "         `insert_position` to \"end\" (default, after the last existing step) or\n";
  m += "         \"start\" (before the first existing step).\n";
  m += "       - \"replace_all_steps\": the user explicitly wants to replace/rewrite the\n";
  m += "         entire step sequence of an existing plan. Set `steps` to the FULL desired\n";
  m += "         step list (existing steps you want kept must be included explicitly).\n";
  m += "    3. Steps run in the given order, one tool per step.\n";
  m += "    4. Write a short `assistant_message` explaining what you did, for the admin to read.\n";
  m += "    ";
  return m;
}

// Needs at least one step, since front() on an empty list is undefined; propose_plans skips
// operations without steps before it calls this.
json built_plan(const Operation& op) {
  json nodes = json::object();
  std::vector<std::string> ids;
  // All ids are made first because each node names its successor. The number keeps a tool used
  // twice apart: tools a, a give step_1_a -> step_2_a -> "__end__".
  for (std::size_t i = 0; i < op.steps.size(); ++i) ids.push_back("step_" + std::to_string(i + 1) + "_" + op.steps[i].tool);
  for (std::size_t i = 0; i < op.steps.size(); ++i)
    nodes[ids[i]] = new_node(ids[i], op.steps[i], i + 1 < ids.size() ? ids[i + 1] : "__end__");
  return {{"description", op.description.value_or("")},
          {"status", op.status && !op.status->empty() ? *op.status : "Active"},
          {"start_node", ids.front()},
          {"nodes", nodes}};
}

}  // namespace

// Chains the new nodes to each other, joins that chain to the stored one, then replaces the nodes
// and start node in a copy. For a stored chain A -> B and new steps x, y, "start" gives x -> y ->
// A -> B starting at x, and "end" gives A -> B -> x -> y starting at A.
json _merge_steps_into_plan(const json& existing_plan, const std::vector<AssistStep>& new_steps,
                            const std::string& position) {
  json nodes = existing_plan.contains("nodes") ? existing_plan["nodes"] : json::object();
  json start = existing_plan.contains("start_node") ? existing_plan["start_node"] : json("");
  if (!nodes.is_object()) throw std::invalid_argument("the plan's nodes are not an object");
  // Without an existing start node there is no chain to join, so the stored nodes are dropped and
  // the new steps become the whole plan. From here on, either `nodes` holds the start node or it
  // is empty.
  if (!start.is_string() || !nodes.contains(start.get<std::string>())) {
    nodes = json::object();
    start = "";
  }
  const std::string start_id = start.get<std::string>();
  json added = json::object();
  std::string previous;
  for (std::size_t n = 1; n <= new_steps.size(); ++n) {
    const AssistStep& step = new_steps[n - 1];
    const std::string base = "step_new_" + std::to_string(n) + "_" + step.tool;
    std::string id = base;
    // Numbering restarts at 1 on each call, so an earlier merge may have taken the id. A taken
    // step_new_1_x becomes step_new_1_x_2, then step_new_1_x_3.
    for (int counter = 2; nodes.contains(id) || added.contains(id); ++counter) id = base + "_" + std::to_string(counter);
    added[id] = new_node(id, step, "__end__");
    // Each node is made as the last one; the next round points it at its follower, so just the
    // final node keeps "__end__".
    if (!previous.empty()) added[previous]["transitions"]["default"] = id;
    previous = id;
  }
  json merged_nodes = json::object(), merged_start = start;
  // Handled first because the branches below use the first and last new node, which do not exist
  // here.
  if (added.empty()) {
    merged_nodes = nodes;
  } else if (position == "start" || nodes.empty()) {
    added[previous]["transitions"]["default"] = nodes.contains(start_id) ? start_id : "__end__";
    merged_nodes = added;
    for (const auto& [id, node] : nodes.items()) merged_nodes[id] = node;
    // The JSON type keeps insertion order, so the first key is the first new step.
    merged_start = added.begin().key();
  } else {
    // The visited set ends the walk when the defaults lead back to an earlier node. Conditional
    // paths are not followed, so nodes reached through them alone keep their own endings.
    std::set<std::string> visited;
    std::string tail = start_id;
    while (nodes.contains(tail) && !visited.count(tail)) {
      const json& node = nodes[tail];
      if (!node.is_object()) throw std::invalid_argument("the node '" + tail + "' is not an object");
      const json& transitions = member(node, "transitions");
      const json& next = member(transitions, "default");
      // Absent transitions or an absent default read as null through member() and count as the end
      // of the chain, just like "__end__".
      if (next.is_null() || next == "__end__") break;
      if (!next.is_string()) throw std::invalid_argument("the default of '" + tail + "' is not a node id");
      visited.insert(tail);
      tail = next.get<std::string>();
    }
    merged_nodes = nodes;
    for (const auto& [id, node] : added.items()) merged_nodes[id] = node;
    if (merged_nodes.contains(tail)) {
      json& node = merged_nodes[tail];
      // A tail without a transitions object gets one, as the default could not be set otherwise.
      // Where one exists, its conditional paths stay.
      if (!node.contains("transitions") || !node["transitions"].is_object()) node["transitions"] = json::object();
      node["transitions"]["default"] = added.begin().key();
    }
  }
  // Starting from a copy keeps the plan's other keys, such as its description.
  json result = existing_plan;
  result["nodes"] = merged_nodes;
  result["start_node"] = merged_start;
  return result;
}

json propose_plans(const pc::LlmClient& llm, const std::string& prompt, const std::string& plan_key) {
  const json palette = list_agent_toolset()["data"];
  // The same list serves both for repairing tool names and for refusing unknown ones.
  std::vector<std::string> valid;
  std::string tools_desc;
  for (const auto& item : palette) {
    valid.push_back(item.value("name", ""));
    tools_desc += (tools_desc.empty() ? "- " : "\n- ") + item.value("name", "") + ": " + item.value("description", "");
  }
  json registry;
  {
    // The lock covers the load alone, so it is not held during the model call.
    std::lock_guard lock(pl::_REGISTRY_LOCK());
    registry = load_plan_registry(false);
  }
  std::string focused;
  if (!plan_key.empty()) {
    // An unknown plan is refused before the model is called.
    if (!registry.contains(plan_key)) throw HttpError(404, "Plan not found");
    focused = "\nCURRENT PLAN STEPS (editing '" + plan_key +
              "'): " + compat::json_dumps(_plan_to_record(plan_key, registry[plan_key])["steps"]) + "\n";
  }
  const std::vector<pc::ChatMessage> messages = {pc::ChatMessage::system(system_prompt(tools_desc, registry, focused)),
                                                 pc::ChatMessage::human(prompt)};
  std::pair<std::string, std::vector<Operation>> answer;
  try {
    answer = read_answer(pc::invoke_structured(llm, messages, {"_AIAssistResponse", "", answer_schema()}), valid);
  } catch (const std::exception& e) {
    // A failed call and an answer of the wrong shape both end here.
    throw HttpError(502, std::string("AI assist failed: ") + e.what());
  }
  // Plans are collected first and turned into records afterwards, so an error in any operation
  // rejects the whole answer. Operations do not build on each other: adding steps to a plan
  // created in the same answer gives 404, because the lookup uses the registry copy.
  std::vector<std::pair<std::string, json>> to_write;
  for (const Operation& op : answer.second) {
    const std::string name = py_text::strip(op.plan_name);
    if (name.empty()) continue;
    for (const auto& step : op.steps)
      if (std::find(valid.begin(), valid.end(), step.tool) == valid.end())
        throw HttpError(400, "Unknown tool '" + step.tool + "' returned by the AI assistant");
    json plan;
    if (op.action == "add_steps") {
      // Tested before the empty-steps check, so an unknown plan gives 404 even when no steps were
      // sent.
      if (!registry.contains(name)) throw HttpError(404, "Cannot add steps to '" + name + "': plan not found");
      if (op.steps.empty()) continue;
      plan = _merge_steps_into_plan(registry[name], op.steps, op.insert_position.value_or("end"));
      // An empty or unset description leaves the stored one that the merge carried over.
      if (op.description && !op.description->empty()) plan["description"] = *op.description;
      if (op.status && !op.status->empty()) plan["status"] = *op.status;
    } else {
      if (op.steps.empty()) continue;
      plan = built_plan(op);
    }
    // Runs on the complete node set, so after a merge the stored nodes are checked along with the
    // new ones.
    _validate_plan_conditions(plan["nodes"]);
    to_write.emplace_back(name, std::move(plan));
  }
  json proposed = json::array();
  for (auto& [name, plan] : to_write) {
    const json existing = registry.contains(name) ? registry[name] : json();
    // The description is taken from the plan itself, then from the stored plan, then from a text
    // that quotes the prompt.
    if (!compat::truthy(member(plan, "description")))
      plan["description"] = compat::truthy(member(existing, "description")) ? existing["description"]
                                                                              : json("Generated by AI assist: " + prompt);
    // A rebuilt plan lacks these keys and takes them from the stored plan; a merged plan already
    // has them, and the contains test leaves its values alone.
    if (compat::truthy(existing))
      for (const char* key : {pl::FULL_AGENTIC_TOKENS_KEY, pl::AGENTIC_PLANNER_TOKENS_KEY, pl::BASELINE_SOURCE_KEY})
        if (existing.contains(key) && !plan.contains(key)) plan[key] = existing[key];
    json record = _plan_to_record(name, plan);
    // Decided by the registry copy and not by the action, so a "create" that reuses a stored name
    // is marked as not new.
    record["is_new_plan"] = !registry.contains(name);
    proposed.push_back(std::move(record));
  }
  return {{"assistant_message", answer.first}, {"proposed", proposed}};
}

}  // namespace zembrota::nl_endpoints
