// API tools routes ("api-tools", "api-tools-candidates") and the constants
// that tool creation and URL analysis read.
#include <functional>
#include <mutex>

#include "hostkit/modules.h"
#include "modules/nlp/nl_endpoints/api_tools.h"
#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nlp_agentic_logic/openapi_reader/openapi_reader.h"
#include "modules/nlp/nlp_agentic_logic/tool_candidates/tool_candidates.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/http_address.h"
#include "modules/nlp/platform/py_text.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::nl_endpoints {

// Serves the HTTP routes that browse, change, create, delete and import API tools, which are kept
// in one registry document under "tools". Reads go through discovered_and_merged; changes pass a
// lambda to edit_stored_registry or edit_merged_tools, which hold the registry lock while they
// load, call the lambda and save. A handler refuses by throwing HttpError, and a throw inside such
// a lambda leaves before the save that would follow it. The agents' tool cache is dropped by scope
// guards that must be declared before the lock or the merge they watch. Candidates, tool tests and
// endpoint discovery are handed on to their own modules, and add_api_tool_routes ties handlers to
// paths.
const std::vector<std::string>& _API_TOOL_CREATE_FIELDS() {
  // The order matters to clients: create_api_tool walks this list to build its answer, and
  // ordered_json keeps members in insertion order.
  static const std::vector<std::string> fields = {"http_method", "path",         "base_url",   "summary", "description",
                                                  "module",      "enabled",      "allowed_roles", "parameters",
                                                  "request_body", "response_type", "output_fields", "auth"};
  return fields;
}

// Lookups in this set are exact and case-sensitive, so "users" is found while "Users" is not; a
// caller has to lower its word first.
const std::set<std::string>& _KNOWN_RESOURCES() {
  static const std::set<std::string> words = {
      "posts",    "post",     "users",  "user",     "comments", "comment", "todos",  "todo",    "albums",
      "album",    "photos",   "photo",  "articles", "products", "orders",  "items",  "categories", "tags",
      "profiles", "settings", "auth",   "login",    "logout",   "api",     "v1",     "v2",      "v3",
      "latest",   "search",   "upload", "status",   "health",   "metrics", "docs",   "admin"};
  return words;
}

// Anchored at both ends with Python's meaning: "\d" any Unicode decimal
// digit, "$" also just before one line break at the very end.
bool _RE_UUID_matches(std::string_view text) {
  // The hex classes list only lower case because ignore_case covers the rest. Just the 8-4-4-4-12
  // grouping is tested; version and variant digits are not looked at.
  static const Regex pattern("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$", {.ignore_case = true});
  return pattern.match(text).has_value();
}

bool _RE_NUMERIC_matches(std::string_view text) {
  // A sign is optional, and a fraction needs digits on both sides of the point: "-3" and "12.50"
  // match, while "+3", ".5", "1." and "1e5" do not.
  static const Regex pattern(R"(^-?\d+(\.\d+)?$)");
  return pattern.match(text).has_value();
}

bool _RE_DATE_matches(std::string_view text) {
  // Tests the shape, not the calendar: "0000-99-99" matches, "24-1-5" does not because the digit
  // counts are fixed.
  static const Regex pattern(R"(^\d{4}-\d{2}-\d{2}$)");
  return pattern.match(text).has_value();
}

namespace detail {
namespace {

namespace p = hostkit::http::param;
using hostkit::http::HttpError;

// These are the names bound() gives to load_module. One that is reported as not found makes
// bound() return false, and the route then answers as if the service were absent.
constexpr const char* kScannerModule = "zembrota.modules.nlp.nlp_agentic_logic.tool_scanner";
constexpr const char* kCandidatesModule = "zembrota.modules.nlp.nlp_agentic_logic.tool_candidates";
constexpr const char* kReaderModule = "zembrota.modules.nlp.nlp_agentic_logic.openapi_reader";

// Deliverables are bound when a request needs them, so a missing one is
// answered by the route rather than failing the module's load.
bool bound(const char* module) {
  try {
    hostkit::load_module(module);
    return true;
  } catch (const hostkit::ModuleNotFound&) {
    // Only "not found" turns into false; any other failure while loading passes on to the caller.
    // What false means is up to the route: an empty page, a 404, a 500 or a runtime_error.
    return false;
  }
}

// A registry file that exists and cannot be read is refused by name and
// left as it is: saving over it would lose every stored tool.
template <class Work>
auto on_readable_registry(Work&& work) {
  // The plain auto return type drops references, so callers get a value of their own. Only
  // RegistryUnreadable is translated; an HttpError thrown by the work passes through unchanged.
  try {
    return work();
  } catch (const tool_scanner::RegistryUnreadable& e) {
    throw HttpError(500, e.what());
  }
}

// Drops the agents' tool cache when it goes out of scope: declared before
// the registry's lock, it runs after the lock is released, so every write
// reaches the agents and the two locks are never held together.
struct ToolCacheDrop {
  // Starts false so that an edit which declines to save, or throws before saving, leaves the
  // agents' cache as it is.
  bool armed = false;
  ~ToolCacheDrop() {
    // Runs on a normal return and also while an exception unwinds, so once armed the guard drops
    // the cache even if a later step refuses the request.
    if (armed) tool_scanner::invalidate_api_tools_cache();
  }
};

// For readers: the merge behind a list or a read saves the registry only
// when discovery changed it, and only then do the agents rebuild their tools.
struct ToolCacheDropWhenSaved {
  // Read when the guard is constructed, so the guard has to be declared before the merge runs; a
  // save made earlier would already be in this number and go unnoticed.
  const std::uint64_t saves_at_start = tool_scanner::registry_save_count();
  ~ToolCacheDropWhenSaved() {
    if (tool_scanner::registry_save_count() != saves_at_start) tool_scanner::invalidate_api_tools_cache();
  }
};

// Returns a copy, so the result stays valid after the object is changed or destroyed. The fallback
// serves only a missing member: a member stored as null comes back as null, not as the fallback.
ordered_json member_or(const ordered_json& object, const char* key, const ordered_json& fallback) {
  auto it = object.find(key);
  return it == object.end() ? fallback : *it;
}

// A missing and a null base_url both become the empty string, which lets the configuration gate
// take one text in each case. A value of another type is turned into text instead of raising a
// type error.
std::string stored_base_url(const ordered_json& entry) {
  auto it = entry.find("base_url");
  if (it == entry.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : compat::py_str(*it);
}

// Changes the registry when needed: a "tools" that is missing or not an object is replaced by an
// empty one. The reference points into the registry and lives no longer than it. Readers use
// tools_in, which writes nothing.
ordered_json& tools_of(ordered_json& registry) {
  if (!registry.contains("tools") || !registry["tools"].is_object()) registry["tools"] = ordered_json::object();
  return registry["tools"];
}

// Python's slice bounds: negative counts from the end, clamped to [0, n].
std::size_t slice_bound(long long position, std::size_t n) {
  // Made signed before the addition below; with an unsigned size, 10 + (-20) would wrap to a huge
  // number instead of going below zero.
  const long long size = static_cast<long long>(n);
  // With n = 10, -3 becomes 7, -20 becomes -10 and is raised to 0, and 25 is cut to 10 by the min
  // below. The result can therefore serve as an index limit without a further check.
  if (position < 0) position = std::max(0LL, size + position);
  return static_cast<std::size_t>(std::min(position, size));
}

// The merged registry after a fresh route discovery (discovery outside the
// lock, the merge under it). The routes do not change while nothing new is
// registered, so the last discovery serves; a merge that changes nothing but
// the time stamp leaves the file as it is: browsing does not rewrite a
// thousand tools.
std::shared_ptr<const ordered_json> discovered_and_merged() {
  const ordered_json discovered = tool_scanner::discovered_api_tools_kept();
  // Callers must hold on to the returned pointer for as long as they use references or pointers
  // into the document, since it is what keeps the snapshot alive. The document is const because it
  // may be shared.
  return on_readable_registry([&] { return tool_scanner::load_and_merge_registry_for_reading(discovered); });
}

// The registry's tools; none when it has no object of them.
const ordered_json& tools_in(const ordered_json& registry) {
  // The function returns a reference, so the empty case needs an object that outlives the call. In
  // the other case the reference points into the argument, which must therefore not be a
  // temporary.
  static const ordered_json none = ordered_json::object();
  const auto tools = registry.find("tools");
  return tools != registry.end() && tools->is_object() ? *tools : none;
}

// One read-modify-write of the stored registry under its lock: `edit`
// changes the registry and says whether to save it; the tool cache is dropped
// after the lock when it saved.
void edit_stored_registry(const std::function<bool(ordered_json& registry)>& edit) {
  ToolCacheDrop drop;
  std::lock_guard lock(tool_scanner::_REGISTRY_LOCK());
  // Loaded after the lock is taken and saved before it is released. Loading earlier would let
  // another request save in between, and this save would then overwrite that change.
  ordered_json registry = on_readable_registry([] { return tool_scanner::load_registry_for_update(); });
  // A false result leaves file and cache untouched, and so does an exception from the edit: both
  // skip the save and the arming below.
  if (!edit(registry)) return;
  tool_scanner::_save_registry(registry);
  // Armed only once the save has returned, so a failed save does not make the agents rebuild from
  // an unchanged registry.
  drop.armed = true;
}

// The same on the registry merged with a fresh discovery (discovery outside
// the lock, merge, `edit` of its tools and the save under it): the merge
// and the change reach the file as one step. `edit` refuses by throwing,
// after the merge's own save.
void edit_merged_tools(const std::function<void(ordered_json& tools)>& edit) {
  const ordered_json discovered = tool_scanner::discovered_api_tools_kept();
  ToolCacheDrop drop;
  std::lock_guard lock(tool_scanner::_REGISTRY_LOCK());
  ordered_json registry =
      on_readable_registry([&] {
        return tool_scanner::merge_into_registry_holding_lock(discovered, {.save_unchanged = false});
      });
  // Armed before the edit, unlike in edit_stored_registry: the merge may already have saved newly
  // found tools, and the agents must see those even when the edit throws.
  drop.armed = true;
  edit(tools_of(registry));
  // The edit has no way to decline, so this save happens whenever it returns, also when it changed
  // nothing, for example when none of the keys in a bulk request exist.
  tool_scanner::_save_registry(registry);
}

// A list of texts under `field` (422 naming it otherwise), each no longer
// than a key may be.
const ordered_json& text_list(const ordered_json& value, const std::string& field) {
  // An empty list passes here; callers refuse it first with their own 400. The same reference is
  // returned so that the check can be used inside an expression.
  if (!value.is_array()) throw HttpError(422, "'" + field + "' must be a list of texts");
  for (const auto& item : value) {
    if (!item.is_string()) throw HttpError(422, "'" + field + "' must be a list of texts");
    // Each text is measured before any key is looked up, so one overlong entry refuses the whole
    // request while nothing has been changed.
    check_text_length(item.get<std::string>(), field, kMaxToolTextCharacters);
  }
  return value;
}

// The tool key of the path, no longer than a key may be.
std::string tool_key_of(const Args& args) {
  // Meant for routes declared with the tool_key path parameter, as the optional is dereferenced
  // without a test. The key is returned by value so that lambdas can use it throughout the
  // request.
  std::string key = *args.text("tool_key");
  check_text_length(key, "tool_key", kMaxToolTextCharacters);
  return key;
}

// ---- browsing and editing ------------------------------------------------------------

Response list_api_tools(Request&, const Args& args) {
  // A missing scanner gives an empty page here, so a tool list can still be drawn; get_api_tool
  // answers 404 in the same case.
  if (!bound(kScannerModule)) return Response::json({{"data", ordered_json::array()}, {"total", 0}});
  ToolCacheDropWhenSaved drop;
  // Has to stay alive until the answer is built, because the list of kept tools below holds raw
  // pointers into this document.
  const std::shared_ptr<const ordered_json> registry = discovered_and_merged();
  if (args.text("search")) check_text_length(*args.text("search"), "search", kMaxToolTextCharacters);
  // Lowered once, ahead of the loop. An absent or empty search leaves the needle empty, which
  // keeps every tool.
  const std::string needle = args.text("search") ? py_text::lower(*args.text("search")) : "";
  // The matching tools; records are made for the page only.
  std::vector<std::pair<const std::string*, const ordered_json*>> kept;
  for (const auto& [key, entry] : tools_in(*registry).items()) {
    if (!needle.empty()) {
      // An entry that is not an object, or has no text path, gets an empty path text, so it can
      // still be found by its key but not by its path.
      const auto path = entry.is_object() ? entry.find("path") : entry.end();
      const std::string path_text = entry.is_object() && path != entry.end() && path->is_string() ? path->get<std::string>() : "";
      // A tool is kept if the needle occurs anywhere in its key or its path, ignoring case: a
      // search for "USER" is compared as "user" and finds the path "/Users/{id}".
      if (py_text::lower(key).find(needle) == std::string::npos && py_text::lower(path_text).find(needle) == std::string::npos)
        continue;
    }
    // For a JSON object, items() hands out references to the stored key and value, so these
    // addresses lead into the registry and not to loop temporaries. No entry is copied while
    // filtering.
    kept.emplace_back(&key, &entry);
  }
  // The route declares defaults of 0 and 500, so both integers are present. With 1200 matches,
  // _start=1000 and _end=1500 give the bounds 1000 and 1200, a page of 200. A start at or past the
  // end gives an empty page.
  const std::size_t start = slice_bound(*args.integer("_start"), kept.size());
  const std::size_t end = slice_bound(*args.integer("_end"), kept.size());
  ordered_json data = ordered_json::array();
  // A named constant lets the conditional below yield a reference in both branches; a temporary
  // there would copy every entry on the page.
  static const ordered_json no_entry = ordered_json::object();
  for (std::size_t i = start; i < end; ++i)
    data.push_back(api_tool_record(*kept[i].first, kept[i].second->is_object() ? *kept[i].second : no_entry));
  // The total counts all matches rather than the records on this page, so a client can work out
  // how many pages there are.
  return Response::json({{"data", std::move(data)}, {"total", kept.size()}});
}

Response get_api_tool(Request&, const Args& args) {
  const std::string key = tool_key_of(args);
  if (!bound(kScannerModule)) throw HttpError(404, "API tools not available");
  ToolCacheDropWhenSaved drop;
  const std::shared_ptr<const ordered_json> registry = discovered_and_merged();
  const ordered_json& tools = tools_in(*registry);
  auto entry = tools.find(key);
  // An empty or null entry is answered as not found too, although list_api_tools still shows and
  // counts such a key.
  if (entry == tools.end() || !compat::truthy(*entry)) throw HttpError(404, "Tool '" + key + "' not found");
  return Response::json(api_tool_record(key, entry->is_object() ? *entry : ordered_json::object()));
}

Response update_api_tool(Request&, const Args& args) {
  const std::string key = tool_key_of(args);
  const ordered_json& body = args["body"];
  // The body is checked before the discovery and the lock, so a malformed request costs neither.
  check_tool_texts(body);
  if (!bound(kScannerModule)) throw HttpError(404, "API tools not available");
  ordered_json answer;
  // Works on the merged registry, so a tool that discovery has just found can be changed even if
  // it was not in the file before.
  edit_merged_tools([&](ordered_json& tools) {
    // The existence test has to come first: operator[] on a non-const object would insert the key
    // with a null value.
    if (!tools.contains(key) || !tools[key].is_object()) throw HttpError(404, "Tool '" + key + "' not found");
    ordered_json& entry = tools[key];
    // Only switching on passes through the configuration gate; a tool can always be switched off.
    // The gate throws before the entry is touched, so a refused request leaves enabled and
    // allowed_roles as they were.
    if (body.contains("enabled")) {
      const bool enabled = compat::truthy(body["enabled"]);
      if (enabled)
        if (auto refusal = _configuration_gate_error(entry, stored_base_url(entry))) throw HttpError(400, *refusal);
      entry["enabled"] = enabled;
    }
    // A value that is not a list is passed over, and the roles already stored stay in place.
    if (body.contains("allowed_roles") && body["allowed_roles"].is_array())
      entry["allowed_roles"] = role_list(body["allowed_roles"]);
    // Read through a const view: a member the entry lacks must not be
    // written into the file as null by the lookup.
    const ordered_json& stored = entry;
    // Copied out while the registry still exists, since it is local to edit_merged_tools. The
    // answer is sent only after that helper has returned, which means after the save.
    answer = {{"tool_key", key},
              {"enabled", member_or(stored, "enabled", false)},
              {"allowed_roles", member_or(stored, "allowed_roles", ordered_json::array())}};
  });
  return Response::json(answer);
}

// Holds the same names as _API_TOOL_CREATE_FIELDS in an order of its own, which sets the order of
// the answer. It is also the list of what a PUT may write: a body member such as "source" or
// "first_discovered" is not copied to the entry.
const std::vector<std::string>& full_update_fields() {
  static const std::vector<std::string> fields = {"http_method", "path",          "summary",    "description",
                                                  "module",      "enabled",       "allowed_roles", "parameters",
                                                  "request_body", "response_type", "output_fields", "base_url", "auth"};
  return fields;
}

Response update_api_tool_full(Request&, const Args& args) {
  const std::string key = tool_key_of(args);
  const ordered_json& body = args["body"];
  check_tool_texts(body);
  if (!bound(kScannerModule)) throw std::runtime_error("the API tools registry services cannot be loaded");
  ordered_json entry;
  // Uses the stored registry without merging a discovery, whereas the PATCH route merges first.
  edit_stored_registry([&](ordered_json& registry) {
    auto tools = registry.find("tools");
    // The tests run from the outside in, each one making the next lookup valid; the final []
    // cannot insert anything because contains has already succeeded.
    if (tools == registry.end() || !tools->is_object() || !tools->contains(key) || !(*tools)[key].is_object())
      throw HttpError(404, "Tool '" + key + "' not found");
    ordered_json& stored = (*tools)[key];
    // Checked before any field is written, so the gate sees the other members of the entry as they
    // are stored, not as this body will leave them.
    if (body.contains("enabled") && compat::truthy(body["enabled"])) {
      // The gate judges the address the tool will have after the update: a base_url in the body
      // counts before the stored one. One request can thus supply the address and enable the tool.
      const std::string effective = body.contains("base_url") ? (body["base_url"].is_string() ? body["base_url"].get<std::string>()
                                                                                               : compat::py_str(body["base_url"]))
                                                              : stored_base_url(stored);
      if (auto refusal = _configuration_gate_error(stored, effective)) throw HttpError(400, *refusal);
    }
    for (const auto& field : full_update_fields()) {
      // A field the body leaves out keeps its stored value, so a partial PUT does not clear the
      // rest of the entry.
      if (!body.contains(field)) continue;
      const ordered_json& value = body[field];
      // Three fields are converted rather than copied. Roles go through role_list and enabled
      // becomes a plain boolean. For auth, the stored value is passed along with the new one,
      // because a client that sends back masked values has only "********" to give.
      if (field == "allowed_roles" && value.is_array())
        stored[field] = role_list(value);
      else if (field == "enabled")
        stored[field] = compat::truthy(value);
      else if (field == "auth")
        stored[field] = auth_to_store(value, member_or(stored, "auth", nullptr));
      else
        stored[field] = value;
    }
    // An empty or null base_url is removed instead of being stored as a blank. After a PUT with
    // base_url "", the entry has no such member, stored_base_url returns "" for it, and the answer
    // below shows null.
    if (stored.contains("base_url") && !compat::truthy(stored["base_url"])) stored.erase("base_url");
    // Copied so that the answer can be built after the lock is released and the registry is gone.
    entry = stored;
    return true;
  });
  ordered_json result = {{"tool_key", key}};
  // Lists every editable field, with null for those the entry lacks. Auth passes through
  // hidden_auth, so the stored authentication values are not echoed as they are.
  for (const auto& field : full_update_fields())
    result[field] = field == "auth" ? hidden_auth(member_or(entry, "auth", nullptr)) : member_or(entry, field.c_str(), nullptr);
  result["source"] = member_or(entry, "source", "auto-discovered");
  result["first_discovered"] = member_or(entry, "first_discovered", "");
  result["status"] = member_or(entry, "status", "active");
  return Response::json(result);
}

// ---- creation --------------------------------------------------------------------------

void require_registry_services() {
  // Throws a plain runtime_error rather than an HttpError, so a missing registry module is not
  // reported as a tool that was not found.
  if (!bound(kScannerModule)) throw std::runtime_error("the API tools registry services cannot be loaded");
}

Response create_api_tool(Request&, const Args& args) {
  const ordered_json& body = args["body"];
  require_registry_services();
  std::string key;
  ordered_json entry;
  edit_stored_registry([&](ordered_json& registry) {
    if (!registry.contains("tools")) registry["tools"] = ordered_json::object();
    // Key and entry are assigned to the outer variables because the registry ends with the helper.
    // If _create_tool_entry throws, the save is skipped and the file stays as it was.
    std::tie(key, entry) = _create_tool_entry(body, registry["tools"]);
    return true;
  });
  ordered_json record = {{"tool_key", key}};
  for (const auto& field : _API_TOOL_CREATE_FIELDS())
    record[field] = field == "auth" ? hidden_auth(member_or(entry, "auth", nullptr)) : member_or(entry, field.c_str(), nullptr);
  // The entry is a non-const copy, so a member it lacks is added as null to this copy alone and
  // shows as null in the answer; the saved registry is not affected.
  for (const char* field : {"requires_configuration", "source", "first_discovered", "status"}) record[field] = entry[field];
  return Response::json(record);
}

Response bulk_create_api_tools(Request&, const Args& args) {
  const ordered_json operations = member_or(args["body"], "operations", ordered_json::array());
  // Missing, null and empty operations all end here with 400; a non-empty value of the wrong type
  // gets the 422 below.
  if (!compat::truthy(operations)) throw HttpError(400, "operations list is required");
  if (!operations.is_array()) throw HttpError(422, "'operations' must be a list of tool payloads");
  // Shapes are checked for the whole list before anything is created, so one operation that is not
  // an object refuses the full request. Problems with an operation's content are reported one by
  // one further down.
  for (const auto& operation : operations)
    if (!operation.is_object()) throw HttpError(422, "'operations' must be a list of tool payloads");
  require_registry_services();
  ordered_json created = ordered_json::array(), skipped = ordered_json::array(), errors = ordered_json::array();
  edit_stored_registry([&](ordered_json& registry) {
    if (!registry.contains("tools")) registry["tools"] = ordered_json::object();
    ordered_json& tools = registry["tools"];
    for (const auto& operation : operations) {
      const ordered_json own_key = member_or(operation, "tool_key", nullptr);
      // An operation without a text key of its own is not skipped; it goes on to
      // _create_tool_entry. The lookup uses the live tools object, so an entry added earlier in
      // this batch counts as existing too.
      if (compat::truthy(own_key) && own_key.is_string() && tools.contains(own_key.get<std::string>())) {
        skipped.push_back({{"tool_key", own_key}, {"reason", "already exists"}});
        continue;
      }
      // A refusal is recorded for its own operation and the loop goes on. Any exception other than
      // HttpError ends the batch before the save, so nothing from it is kept.
      try {
        created.push_back(_create_tool_entry(operation, tools).first);
      } catch (const HttpError& e) {
        errors.push_back({{"tool_key", own_key}, {"detail", e.detail()}});
      }
    }
    // One save covers the whole batch, and only if something was created. With one existing key,
    // one refused payload and one good one, each answer list has one item and the file is written
    // once.
    return !created.empty();
  });
  return Response::json({{"created", created}, {"skipped", skipped}, {"errors", errors}});
}

// ---- deletion, usage, bulk changes and refresh ------------------------------------------

Response delete_api_tool(Request&, const Args& args) {
  const std::string key = tool_key_of(args);
  require_registry_services();
  edit_stored_registry([&](ordered_json& registry) {
    auto tools = registry.find("tools");
    if (tools == registry.end() || !tools->is_object() || !tools->contains(key))
      throw HttpError(404, "Tool '" + key + "' not found");
    const ordered_json& entry = (*tools)[key];
    // The contains test must precede the lookup, because operator[] on a const object requires the
    // key to exist. An entry without a source is not held back by this rule and can be deleted.
    if (entry.is_object() && entry.contains("source") && entry["source"] == "auto-discovered")
      throw HttpError(400, "Auto-discovered tools cannot be deleted. Disable them instead.");
    // Looked up only after the simpler refusals, with the registry lock still held. The 409
    // carries the plans as JSON so that a client can list what stands in the way.
    if (auto plans = _plans_using_tool(key); !plans.empty())
      throw HttpError::with_json_detail(
          409, {{"message", "Cannot delete: tool used by deterministic plans."}, {"used_by", plans}});
    // Ends the life of the entry reference above, so nothing after this line may use it.
    tools->erase(key);
    return true;
  });
  return Response::json({{"deleted", key}});
}

// Asks the same question as the deletion route, so a non-empty used_by announces its 409. The key
// is not looked up in the registry: an unknown one is no error here.
Response check_api_tool_usage(Request&, const Args& args) {
  const std::string key = tool_key_of(args);
  return Response::json({{"tool_key", key}, {"used_by", _plans_using_tool(key)}});
}

Response bulk_update_api_tools(Request&, const Args& args) {
  const ordered_json& body = args["body"];
  const ordered_json action = member_or(body, "action", nullptr);
  // A missing action reads as null and is refused here as well. All checks of the body come before
  // the module is loaded and the lock is taken.
  if (action != "enable" && action != "disable") throw HttpError(400, "action must be 'enable' or 'disable'");
  const ordered_json keys = member_or(body, "keys", ordered_json::array());
  if (!compat::truthy(keys)) throw HttpError(400, "keys list is required");
  text_list(keys, "keys");
  if (!bound(kScannerModule)) throw HttpError(404, "API tools not available");
  const bool enable = action == "enable";
  ordered_json affected = ordered_json::array(), blocked = ordered_json::array();
  edit_merged_tools([&](ordered_json& tools) {
    for (const auto& key_value : keys) {
      const std::string key = key_value.get<std::string>();
      // An unknown key is passed over and appears in neither list; a client can detect it by
      // comparing its keys with affected and blocked.
      if (!tools.contains(key) || !tools[key].is_object()) continue;
      ordered_json& entry = tools[key];
      // The gate is asked only when enabling. A blocked tool keeps its stored state, and only its
      // key is reported, not the reason. Enabling a, b and x, where b needs configuration and x is
      // unknown, gives affected [a], blocked [b] and count 1.
      if (enable && _configuration_gate_error(entry, stored_base_url(entry))) {
        blocked.push_back(key);
        continue;
      }
      entry["enabled"] = enable;
      affected.push_back(key);
    }
  });
  // Counts changes applied rather than distinct tools: a key sent twice is listed twice in
  // affected and counted twice.
  const std::size_t count = affected.size();
  return Response::json({{"action", action}, {"affected", affected}, {"blocked", blocked}, {"count", count}});
}

Response refresh_api_tools(Request&, const Args&) {
  if (!bound(kScannerModule)) throw HttpError(404, "API tools discovery not available");
  const ordered_json registry = on_readable_registry([] { return tool_scanner::refresh_registry(); });
  auto tools = registry.find("tools");
  // Counts all tools in the refreshed registry, disabled ones included, and gives 0 if it has no
  // object of tools.
  const std::size_t count = tools != registry.end() && tools->is_object() ? tools->size() : 0;
  return Response::json({{"status", "ok"}, {"tool_count", count}, {"updated_at", member_or(registry, "updated_at", "")}});
}

// ---- candidate catalogue ------------------------------------------------------------------

void require_candidates() {
  // Answers 500 for the whole candidate catalogue, whereas the tool list falls back to an empty
  // page when its own module is missing.
  if (!bound(kCandidatesModule)) throw HttpError(500, "Candidate API tools module not available");
}

Response list_candidate_api_tools(Request&, const Args& args) {
  require_candidates();
  ordered_json data = tool_candidates::load_candidates(
      {.search = args.text("search"), .category = args.text("category"), .source_type = args.text("source_type")});
  // Taken before the answer is built: the braces below are evaluated from left to right, and data
  // has already been moved from when the total is reached.
  const std::size_t total = data.size();
  return Response::json({{"data", std::move(data)}, {"total", total}});
}

Response get_candidate_categories(Request&, const Args&) {
  require_candidates();
  return Response::json({{"categories", tool_candidates::get_candidate_categories()}});
}

Response get_candidate_api_tool(Request&, const Args& args) {
  // The key's length is checked before the catalogue is needed, so an overlong key gets its own
  // refusal even where the module is missing.
  const std::string key = tool_key_of(args);
  require_candidates();
  auto candidate = tool_candidates::get_candidate(key);
  if (!candidate) throw HttpError(404, "Candidate '" + key + "' not found");
  return Response::json(*candidate);
}

Response promote_candidate_api_tools(Request&, const Args& args) {
  const ordered_json keys = member_or(args["body"], "tool_keys", ordered_json::array());
  if (!compat::truthy(keys)) throw HttpError(400, "tool_keys list is required");
  text_list(keys, "tool_keys");
  require_candidates();
  // This route takes no registry lock and sets no cache guard of its own; its part is to turn an
  // unreadable registry file into a 500 that carries the reader's message.
  return Response::json(on_readable_registry([&] { return tool_candidates::promote_candidates(keys); }));
}

// ---- test and discovery ------------------------------------------------------------------

Response test_tool(Request&, const Args& args) { return Response::json(test_api_tool(args["body"])); }

// Adapts discover_api_endpoint to the handler signature. discover_api_spec calls the same function
// when an address yields no spec.
Response discover_endpoint(Request&, const Args& args) { return Response::json(discover_api_endpoint(args["body"])); }

// ---- OpenAPI import --------------------------------------------------------------------

void append_warnings(ordered_json& warnings, const openapi_reader::Warnings& more) {
  // Keeps the order of the steps: warnings from reading the document come first, then those from
  // its operations or the note on the heuristic.
  for (const auto& warning : more) warnings.push_back(warning);
}

Response discover_api_spec(Request&, const Args& args) {
  if (!bound(kReaderModule)) throw std::runtime_error("the OpenAPI reader cannot be loaded");
  ordered_json warnings = ordered_json::array();
  // Decides the outcome: once filled, the operations are read from it; if still empty after the
  // address branch, the single-endpoint discovery answers instead.
  std::optional<ordered_json> document;
  std::string hint;
  const ordered_json& file = args["file"];
  const std::string spec_url = args.text("spec_url") ? py_text::strip(*args.text("spec_url")) : "";
  // A URL typed without a scheme is read as https: for the hint, the fetch
  // and the single-endpoint fallback alike.
  const std::string fetch_url = spec_url.find("://") == std::string::npos ? "https://" + spec_url : spec_url;
  check_text_length(spec_url, "spec_url", kMaxAddressCharacters);
  if (args.text("http_method")) check_text_length(*args.text("http_method"), "http_method", kMaxToolTextCharacters);
  // An upload takes precedence: when both are sent, spec_url is measured for length but not
  // fetched.
  if (!file.is_null()) {
    const std::string name = file.value("filename", "");
    try {
      auto [parsed, more] = openapi_reader::parse_spec_upload(file.value("content", ""), name.empty() ? "uploaded file" : name);
      document = std::move(parsed);
      append_warnings(warnings, more);
    } catch (const openapi_reader::OpenapiReaderError& e) {
      // An unreadable upload is the client's error and ends here, while an unreadable address
      // falls through to the heuristic, since it may be an ordinary endpoint.
      throw HttpError(400, e.what());
    }
  } else if (!spec_url.empty()) {
    // Refused ahead of both the fetch and the fallback, so an address recognised as carrying
    // credentials is used by neither.
    if (http_address::carries_user_info(spec_url)) throw HttpError(400, kCredentialsInAddress);
    const SplitUrl split = split_url(fetch_url);
    hint = split.scheme + "://" + split.netloc;
    bool allowed = true;
    try {
      require_allowed_origin(fetch_url);
    } catch (const HttpError&) {
      allowed = false;  // not fetched; the single-endpoint discovery answers for the address
    }
    // A reader error is dropped on purpose: the document stays empty, which leads to the heuristic
    // below. Other exceptions are not caught here.
    if (allowed) try {
        auto [fetched, more] = openapi_reader::fetch_spec_from_url(fetch_url);
        document = std::move(fetched);
        append_warnings(warnings, more);
      } catch (const openapi_reader::OpenapiReaderError&) {
      }
  } else {
    throw HttpError(400, "Provide spec_url or upload a file");
  }
  if (document) {
    auto [operations, more] = openapi_reader::parse_openapi_operations(*document, hint);
    append_warnings(warnings, more);
    return Response::json({{"source", "openapi_spec"}, {"operations", operations}, {"warnings", warnings}});
  }
  // Reached when an address was not allowed or did not yield a spec. A missing and an empty
  // http_method both become GET in the call below.
  const std::string method = args.text("http_method").value_or("");
  // The fallback reads the same address the fetch did: https for one typed
  // without a scheme.
  ordered_json record = discover_api_endpoint({{"url", fetch_url}, {"http_method", method.empty() ? "GET" : method}});
  // The heuristic result gets an operation_id, taken from its path, and an empty list of tags, so
  // that it can be listed as an operation like those read from a spec.
  record["operation_id"] = member_or(record, "path", "");
  record["tags"] = ordered_json::array();
  warnings.push_back("Not a recognized OpenAPI/Swagger spec \u2014 used single-endpoint heuristic discovery instead.");
  // The array is spelled out because braces around a single JSON value may be read by nlohmann as
  // that value itself instead of a list of one.
  return Response::json({{"source", "heuristic"}, {"operations", ordered_json::array({record})}, {"warnings", warnings}});
}

}  // namespace

// Called with the router that is to serve these paths. The declarations also supply what handlers
// rely on without testing, such as the tool_key parameter and the defaults for _start and _end.
void add_api_tool_routes(Router& router) {
  const std::string tools = "api-tools", candidates = "api-tools-candidates";
  // A function rather than one shared value, because each route takes over its own parameter list.
  const auto key = [] { return p::path("tool_key"); };
  const auto route = [&router](const std::string& method, const std::string& path, const std::string& name,
                               const std::string& tag, std::vector<Param> params, TypedHandler handler,
                               const std::string& description) {
    // The parameter list and the handler arrive by value and are moved on, so each declaration
    // owns its copies. The router is captured by reference, which is enough because the lambda is
    // used only within this function.
    declare(router, method, path, name, tag, std::move(params), std::move(handler), 0, {}, description);
  };
  // Fixed paths below "/api-tools/" come before the tool-key routes.
  route("GET", "/api-tools", "list_api_tools", tools,
        {p::query("search", "Optional[str]"), std::move(p::query("_start", "int", "0")).with_alias("_start"),
         std::move(p::query("_end", "int", "500")).with_alias("_end")},
        list_api_tools, "List all discovered API tools (paginated, searchable).");
  route("GET", "/api-tools/check-usage/{tool_key:path}", "check_api_tool_usage", tools, {key()}, check_api_tool_usage,
        "Check whether any deterministic plans reference a given tool key.");
  route("GET", "/api-tools/{tool_key:path}", "get_api_tool", tools, {key()}, get_api_tool,
        "Get a single API tool's full metadata.");
  route("PATCH", "/api-tools/{tool_key:path}", "update_api_tool", tools, {key(), p::body()}, update_api_tool,
        "Update an API tool's enabled flag and/or allowed_roles.");
  route("PUT", "/api-tools/{tool_key:path}", "update_api_tool_full", tools, {key(), p::body()}, update_api_tool_full,
        "Full update of an existing API tool's editable metadata fields.\n\n"
        "Authentication values answered as \"********\" and sent back unchanged keep what is stored.");
  // The POST paths are all fixed and none takes a tool key, so their order among themselves is
  // free, unlike that of the GET routes.
  route("POST", "/api-tools", "create_api_tool", tools, {p::body()}, create_api_tool,
        "Create a new API tool directly in the registry.");
  route("POST", "/api-tools/bulk-create", "bulk_create_api_tools", tools, {p::body()}, bulk_create_api_tools,
        "Bulk-create API tools from selected OpenAPI spec operations.");
  route("DELETE", "/api-tools/{tool_key:path}", "delete_api_tool", tools, {key()}, delete_api_tool,
        "Delete a manually-added API tool from the registry.\n\n"
        "Auto-discovered tools cannot be deleted \u2014 disable them instead.\n"
        "Checks for deterministic plan dependencies before deleting.");
  route("POST", "/api-tools/bulk", "bulk_update_api_tools", tools, {p::body()}, bulk_update_api_tools,
        "Bulk enable/disable API tools.\n\n"
        "For the enable action, tools that still require configuration (see _configuration_gate_error)\n"
        "are skipped and reported in blocked rather than silently enabled.");
  route("POST", "/api-tools/refresh", "refresh_api_tools", tools, {}, refresh_api_tools,
        "Force a re-scan of all modules and regenerate the registry.");

  // Not caught by the tool-key routes above: those need a slash right after "api-tools", and here
  // a hyphen follows.
  route("GET", "/api-tools-candidates", "list_candidate_api_tools", candidates,
        {p::query("search", "Optional[str]"), p::query("category", "Optional[str]"),
         p::query("source_type", "Optional[str]")},
        list_candidate_api_tools, "List all pre-configured API tool candidates from the shipped catalog.");
  // Has to stay ahead of the next route, which would otherwise take "categories" as a candidate's
  // key.
  route("GET", "/api-tools-candidates/categories", "get_candidate_categories", candidates, {}, get_candidate_categories,
        "Return the distinct category values across all candidates.");
  route("GET", "/api-tools-candidates/{tool_key:path}", "get_candidate_api_tool", candidates, {key()},
        get_candidate_api_tool, "Get a single candidate API tool's full metadata by its tool_key.");
  route("POST", "/api-tools-candidates/promote", "promote_candidate_api_tools", candidates, {p::body()},
        promote_candidate_api_tools, "Promote one or more candidate tools into the active API tools registry.");

  route("POST", "/api-tools/test", "test_api_tool", tools, {p::body()}, test_tool,
        "Test a tool by sending a real HTTP request to its configured endpoint.\n\n"
        "Requests go only to the host's own base URL and to [nlp] api_tool_allowed_base_urls.");
  route("POST", "/api-tools/discover", "discover_api_endpoint", tools, {p::body()}, discover_endpoint,
        "Auto-discover an API endpoint's parameters and metadata.");
  // Takes form fields instead of a JSON body so that a file can be sent along. The handler itself
  // demands that either the file or spec_url is given.
  route("POST", "/api-tools/discover-spec", "discover_api_spec", tools,
        {p::form("spec_url"), p::form("http_method"), p::file("file")}, discover_api_spec,
        "Import tool definitions from an OpenAPI 3.0/3.1 spec URL or an uploaded\nJSON/YAML file.");
}

}  // namespace detail
}  // namespace zembrota::nl_endpoints
