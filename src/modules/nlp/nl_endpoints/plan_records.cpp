/*
 * Reads the stored plans, turns them into API records and checks what request bodies say about
 * plans. On the way out, plan_listing filters what a loader returned, cuts the page and has
 * _plan_to_record build the records. On the way in, plan_fields picks the plan members out of a
 * body and hands the steps to check_plan_nodes, which looks at shape and length. The grammar of
 * conditions is a separate check, _validate_plan_conditions, that plan_fields does not run. A
 * malformed stored plan throws std::invalid_argument, while a malformed body throws HttpError with
 * a 4xx status.
 */
#include "modules/nlp/nl_endpoints/plan_records.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "hostkit/expression.h"
#include "hostkit/files.h"
#include "hostkit/http.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/compat_csv.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints {
namespace {

using json = nlohmann::ordered_json;
using hostkit::http::HttpError;
namespace pl = plan_ledger;
namespace fs = std::filesystem;

// Returns a reference into `object`, or to a shared null when the member is absent or `object` is
// no object. Callers therefore cannot tell an absent member from a null one, and must keep
// `object` alive and unchanged while they use the result.
const json& plan_member(const json& object, const char* name) {
  static const json none;
  if (!object.is_object()) return none;
  auto it = object.find(name);
  return it == object.end() ? none : *it;
}

std::string text_or_empty(const json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

// Marked noreturn so that code after a failed check can rely on the check having held. The message
// names only the file, not its directory.
[[noreturn]] void unreadable(const fs::path& path) {
  throw HttpError(500, "The plan file " + path.filename().string() +
                           " exists but cannot be read as plans; nothing was changed (repair or remove it first)");
}

// Whether the candidates text holds anything besides comment lines and blanks.
bool holds_content(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // A last line without a newline ends at the end of the text; `at` then moves past the size and
    // the loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = py_text::strip(text.substr(at, end - at));
    // The line is stripped first, so an indented "#" line also counts as a comment.
    if (!line.empty() && line[0] != '#') return true;
    at = end + 1;
  }
  return false;
}

// The node's key stands in for an "id" that is absent; an "id" stored as null stays null.
json step_entry(const json& node, const std::string& key) {
  return {{"id", node.contains("id") ? node["id"] : json(key)},
          {"tool", node.contains("tool") ? node["tool"] : json("")},
          {"purpose", node.contains("purpose") ? node["purpose"] : json("")}};
}

}  // namespace

json load_plan_registry(bool for_update) {
  const fs::path path = pl::registry_path();
  // The raw file is examined before the ordinary load, because after it an unreadable file could
  // not be told from an empty registry. A missing file passes, so a first write can create it.
  if (for_update && fs::exists(path)) {
    try {
      const std::string text = hostkit::read_file_bytes(path);
      // The loader's own reading rule (NaN and Infinity included): a file
      // the reading routes show is a file the writing routes can change.
      if (!compat::is_valid_utf8(text) || !compat::json_loads(text).is_object()) unreadable(path);
    } catch (const compat::JSONDecodeError&) {
      unreadable(path);
    } catch (const json::exception&) {
      unreadable(path);
    } catch (const fs::filesystem_error&) {
      unreadable(path);
    }
  }
  json registry = pl::load_registry();
  // One entry that is not an object refuses the whole registry for writing; a plain read returns
  // it as it is.
  if (for_update)
    for (const auto& [name, plan] : registry.items())
      if (!plan.is_object()) unreadable(path);
  return registry;
}

json load_candidate_plans(bool for_update) {
  const fs::path path = pl::potential_path();
  json candidates = pl::parse_potential_plans();
  if (for_update && fs::exists(path)) {
    try {
      // An empty result is ambiguous, so the text decides: a file holding just "# note" and blank
      // lines is a valid empty list, while one with any other line failed to parse and must not be
      // overwritten.
      if (candidates.empty() && holds_content(hostkit::read_file_bytes(path))) unreadable(path);
    } catch (const fs::filesystem_error&) {
      unreadable(path);
    }
    for (const auto& [name, plan] : candidates.items())
      if (!plan.is_object()) unreadable(path);
  }
  return candidates;
}

// The steps come out in two passes: first the chain from "start_node" along each "default"
// transition, then the nodes that chain did not reach, in stored order. With start A, A to B, B
// back to A and a loose C, the steps are A, B, C. Conditional "paths" are not followed.
json _plan_to_record(const std::string& key, const json& data) {
  if (!data.is_object()) throw std::invalid_argument("the plan '" + key + "' is not an object");
  const json nodes = data.contains("nodes") ? data["nodes"] : json::object();
  if (!nodes.is_object()) throw std::invalid_argument("the nodes of the plan '" + key + "' are not an object");
  json tools = json::array();
  std::set<std::string> seen_tools;
  for (const auto& [id, node] : nodes.items()) {
    if (!node.is_object()) throw std::invalid_argument("the node '" + id + "' of the plan '" + key + "' is not an object");
    const json& tool = plan_member(node, "tool");
    // Tools are compared by their serialized form, since a stored tool may be of any JSON type;
    // the first occurrence fixes the order, and empty values are left out.
    if (compat::truthy(tool) && seen_tools.insert(tool.dump()).second) tools.push_back(tool);
  }
  json steps = json::array();
  std::set<std::string> visited;
  json current = plan_member(data, "start_node");
  // The walk ends at a value that is not text, an empty one, "__end__", or an id that names no
  // node.
  while (current.is_string() && !current.get<std::string>().empty() && current != "__end__" &&
         nodes.contains(current.get<std::string>())) {
    const std::string id = current.get<std::string>();
    // Stops a chain that loops back; without it two nodes pointing at each other would never end.
    if (!visited.insert(id).second) break;
    const json& node = nodes[id];
    steps.push_back(step_entry(node, id));
    const json& transitions = node.contains("transitions") ? node["transitions"] : json::object();
    if (!transitions.is_object()) throw std::invalid_argument("the transitions of the node '" + id + "' are not an object");
    current = plan_member(transitions, "default");
  }
  for (const auto& [id, node] : nodes.items())
    if (!visited.count(id)) steps.push_back(step_entry(node, id));
  // The fallback applies to absent members only: a "status" stored as null is returned as null,
  // not as "Active".
  const auto or_default = [&](const char* name, json fallback) { return data.contains(name) ? data[name] : fallback; };
  return {{"id", key},
          {"name", key},
          {"description", or_default("description", "")},
          {"status", or_default("status", "Active")},
          {"start_node", or_default("start_node", "")},
          {"tools", std::move(tools)},
          {"steps", std::move(steps)},
          {"nodes", nodes},
          {"full_agentic_tokens", or_default(pl::FULL_AGENTIC_TOKENS_KEY, nullptr)},
          {"agentic_planner_tokens", or_default(pl::AGENTIC_PLANNER_TOKENS_KEY, nullptr)},
          {"baseline_source", or_default(pl::BASELINE_SOURCE_KEY, pl::BASELINE_SOURCE_NONE)}};
}

// Members of the wrong shape are passed over here, because this function judges conditions alone;
// refusing bad shapes is the work of check_plan_nodes.
void _validate_plan_conditions(const json& nodes) {
  if (!nodes.is_object()) return;
  for (const auto& [id, node] : nodes.items()) {
    if (!node.is_object()) continue;
    const json& transitions = plan_member(node, "transitions");
    if (!compat::truthy(transitions) || !transitions.is_object()) continue;
    const json& paths = plan_member(transitions, "paths");
    if (!compat::truthy(paths) || !paths.is_array()) continue;
    for (const auto& path : paths) {
      if (!path.is_object()) continue;
      const json& condition = plan_member(path, "condition");
      if (!compat::truthy(condition)) continue;
      if (!condition.is_string()) throw HttpError(422, "The condition on step '" + id + "' must be a text");
      const std::string text = py_text::strip(condition.get<std::string>());
      // A condition of blanks alone is treated like one left out, not as an invalid expression.
      if (text.empty()) continue;
      try {
        hostkit::validate_expression(text);
      } catch (const hostkit::ExpressionError& e) {
        const json& target = plan_member(path, "target");
        throw HttpError(400, "Invalid condition on step '" + id + "' \u2192 '" +
                                 (target.is_null() ? "None" : compat::py_str(target)) + "': " + e.what());
      }
    }
  }
}

std::string body_name(const json& body, const char* name) {
  const json& value = plan_member(body, name);
  if (!compat::truthy(value)) return "";
  if (!value.is_string()) throw HttpError(422, std::string(name) + " must be a text");
  // The length is taken before trimming, so surrounding blanks count: 995 letters and 10 spaces
  // make 1005 characters and are refused.
  if (compat::py_len(value.get<std::string>()) > kMaxPlanNameCharacters)
    throw HttpError(422, std::string(name) + " must be at most " + std::to_string(kMaxPlanNameCharacters) + " characters");
  // Text made only of blanks passes the checks below and returns as "", the same as a missing
  // member, so a caller that needs a name must test for empty.
  std::string text = py_text::strip(value.get<std::string>());
  // A plan's name is its key, and a path segment of its routes: one that
  // holds a slash could never be reached again, and one that reads as a path
  // is refused wherever it would be taken for one.
  const bool control = std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  // These checks see the trimmed text, so a newline at the end does no harm but one in the middle
  // is refused. The cast to unsigned char in the control test keeps the bytes of non-ASCII
  // letters, which may be negative as plain char, from counting as control characters.
  if (control || text.find_first_of("/\\") != std::string::npos || text == "." || text == "..")
    throw HttpError(422, std::string(name) + " must not hold a slash, a backslash or a control character");
  return text;
}

namespace {

[[noreturn]] void refuse_node(const std::string& id, const std::string& what) {
  throw HttpError(422, "Step '" + id + "': " + what);
}

// A member of a plan step that must be a text (or be left out), of at most `limit` characters.
void check_text_member(const std::string& id, const json& node, const char* member, std::size_t limit) {
  const json& value = plan_member(node, member);
  // Null counts as left out, and the length is measured on the text as sent, without trimming.
  if (value.is_null()) return;
  if (!value.is_string()) refuse_node(id, std::string(member) + " must be a text");
  if (compat::py_len(value.get<std::string>()) > limit)
    refuse_node(id, std::string(member) + " must be at most " + std::to_string(limit) + " characters");
}

// Serves both the default transition and each conditional path; `member` only tells the error
// message which list was wrong.
void check_mappings(const std::string& id, const json& mappings, const char* member) {
  if (mappings.is_null()) return;
  if (!mappings.is_array()) refuse_node(id, std::string(member) + " must be a list of parameter mappings");
  for (const json& mapping : mappings) {
    if (!mapping.is_object()) refuse_node(id, std::string(member) + " must be a list of parameter mappings");
    for (const char* field : {"from_param", "to_param", "from_step"}) check_text_member(id, mapping, field, kMaxPlanNameCharacters);
  }
}

// Conditions get the longer prompt limit, while targets and the default step are names. Whether a
// target exists among the steps is not checked here.
void check_transitions(const std::string& id, const json& transitions) {
  if (transitions.is_null()) return;
  if (!transitions.is_object()) refuse_node(id, "transitions must be a mapping");
  check_text_member(id, transitions, "default", kMaxPlanNameCharacters);
  check_mappings(id, plan_member(transitions, "default_param_mappings"), "default_param_mappings");
  const json& paths = plan_member(transitions, "paths");
  if (paths.is_null()) return;
  if (!paths.is_array()) refuse_node(id, "transitions.paths must be a list");
  for (const json& path : paths) {
    if (!path.is_object()) refuse_node(id, "each of transitions.paths must be a mapping");
    check_text_member(id, path, "condition", kMaxPlanPromptCharacters);
    check_text_member(id, path, "target", kMaxPlanNameCharacters);
    check_mappings(id, plan_member(path, "param_mappings"), "param_mappings");
  }
}

}  // namespace

// Expects an object, which plan_fields has made sure of before calling; the first fault found ends
// the check.
void check_plan_nodes(const json& nodes) {
  for (const auto& [id, node] : nodes.items()) {
    // Checked before anything else because refuse_node repeats the id in its message; this error
    // leaves the overlong id out.
    if (compat::py_len(id) > kMaxPlanNameCharacters)
      throw HttpError(422, "A step id must be at most " + std::to_string(kMaxPlanNameCharacters) + " characters");
    if (!node.is_object()) refuse_node(id, "a step must be a mapping");
    for (const char* member : {"id", "tool"}) check_text_member(id, node, member, kMaxPlanNameCharacters);
    for (const char* member : {"purpose", "prompt"}) check_text_member(id, node, member, kMaxPlanPromptCharacters);
    const json& params = plan_member(node, "params");
    if (!params.is_null() && !params.is_object()) refuse_node(id, "params must be a mapping");
    check_transitions(id, plan_member(node, "transitions"));
  }
}

json plan_fields(const json& body) {
  json fields = json::object();
  for (const char* name : {"description", "status", "start_node"}) {
    const json& value = plan_member(body, name);
    // Absence has to be asked of the body itself, as plan_member gives null in both cases: a
    // missing "status" is skipped, a null one is refused below.
    if (!body.contains(name)) continue;
    if (!value.is_string()) throw HttpError(422, std::string(name) + " must be a text");
    fields[name] = value;
  }
  // Unlike the three texts above, null "nodes" count as not sent, so the result has no "nodes"
  // member and a caller can tell that from an empty object.
  if (body.contains("nodes") && !body["nodes"].is_null()) {
    if (!body["nodes"].is_object()) throw HttpError(400, "nodes must be an object");
    check_plan_nodes(body["nodes"]);
    fields["nodes"] = body["nodes"];
  }
  return fields;
}

// Returns the key unchanged, neither trimmed nor searched for slashes as body_name does.
std::string checked_plan_key(const std::string& key) {
  if (compat::py_len(key) > kMaxPlanNameCharacters)
    throw HttpError(422, "plan_key must be at most " + std::to_string(kMaxPlanNameCharacters) + " characters");
  return key;
}

json bulk_keys(const json& body) {
  const json& keys = plan_member(body, "keys");
  // The order decides the status: a missing member, null or [] gives 400, while a non-empty text
  // such as "abc" gets past this line and gives 422 below.
  if (!compat::truthy(keys)) throw HttpError(400, "keys list is required");
  if (!keys.is_array() || !std::all_of(keys.begin(), keys.end(), [](const json& k) { return k.is_string() || k.is_null(); }))
    throw HttpError(422, "keys must be a list of plan names (texts)");
  return keys;
}

// A negative index counts from the end, and both bounds are held within 0 and `size`. For 10
// elements, (-3, 99) gives [7, 10).
std::pair<std::size_t, std::size_t> python_slice(std::size_t size, long long start, long long end) {
  const long long n = static_cast<long long>(size);
  const auto bound = [n](long long i) { return std::clamp(i < 0 ? i + n : i, 0LL, n); };
  const long long first = bound(start), last = bound(end);
  // Raising the end to the start makes a reversed range empty: (8, 3) gives [8, 8), so last -
  // first cannot wrap below zero.
  return {static_cast<std::size_t>(first), static_cast<std::size_t>(std::max(first, last))};
}

json plan_listing(const json& plans, const std::optional<std::string>& search, long long start, long long end) {
  // The search reads the key and the description, which the record copies
  // from the plan; only the page's records are built.
  std::vector<std::pair<const std::string*, const json*>> kept;
  const std::string needle = search ? compat::py_lower(*search) : std::string();
  for (const auto& item : plans.items()) {
    const json& plan = item.value();
    // A description that is not text counts as empty here.
    if (!needle.empty() && compat::py_lower(item.key()).find(needle) == std::string::npos &&
        compat::py_lower(text_or_empty(plan_member(plan, "description"))).find(needle) == std::string::npos)
      continue;
    kept.emplace_back(&item.key(), &plan);
  }
  // The page is cut from the matches, not from all plans, and "total" counts the matches: 5
  // matches with bounds 0 and 2 give two records and a total of 5. A malformed plan makes the
  // listing throw only when it falls on the page.
  const auto [first, last] = python_slice(kept.size(), start, end);
  json data = json::array();
  for (std::size_t i = first; i < last; ++i) data.push_back(_plan_to_record(*kept[i].first, *kept[i].second));
  return {{"data", std::move(data)}, {"total", kept.size()}};
}

}  // namespace zembrota::nl_endpoints
