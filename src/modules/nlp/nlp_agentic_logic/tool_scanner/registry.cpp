#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "hostkit/files.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::tool_scanner {
namespace {

constexpr const char* kRegistryFile = "api_tools_registry.json";
constexpr std::string_view kSourceExtension = ".cpp";

std::mutex& clock_mutex() {
  static std::mutex mutex;
  return mutex;
}

Clock& clock_slot() {
  static Clock clock;
  return clock;
}

// Why a registry file cannot be used, or its registry.
struct ReadResult {
  std::shared_ptr<const ordered_json> registry;
  std::string error;    // for the log line / the refusal
  bool not_utf8 = false;
};

// What tells one version of the file from another without reading it: its
// identity (a save renames a new file over it), size and change times.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stamp_of(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  const auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
  return FileStamp{st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
}

// File times move in steps of the kernel's clock tick, so a second write in
// place within the same tick and of the same size keeps the stamp. A stamp
// is trusted only once its file has stood unchanged for longer than any
// tick: a file changed in the last two seconds is read again (and compared
// with the last text) every time.
bool settled(const FileStamp& stamp) {
  const std::int64_t now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
  constexpr std::int64_t kTwoSeconds = 2'000'000'000;
  return now_ns - stamp.modified_ns > kTwoSeconds;
}

// The last registry parsed, with the file version and the text it was
// parsed from: the file is read again only when its version changed, and
// parsed again only when its text did (a registry of a thousand tools takes
// longer to parse than the rest of a tool-list request).
struct LastParse {
  std::mutex mutex;
  std::filesystem::path path;
  std::optional<FileStamp> stamp;  // set only when it was settled at the read
  std::string text;
  std::shared_ptr<const ordered_json> registry;
};

LastParse& last_parse() {
  static LastParse last;
  return last;
}

std::atomic<std::uint64_t>& file_reads() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}

ReadResult read_registry_file(const std::filesystem::path& path) {
  LastParse& last = last_parse();
  // Taken before the read: a change while reading leaves a stamp that no
  // later look matches, so the next read sees the change.
  std::optional<FileStamp> stamp = stamp_of(path);
  if (stamp && !settled(*stamp)) stamp.reset();
  {
    std::lock_guard lock(last.mutex);
    if (last.registry && stamp && last.stamp == stamp && last.path == path) return {last.registry, {}};
  }
  ++file_reads();
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, fmt::format("[Errno {}] {}: '{}'", errno, std::strerror(errno), path.string())};
  std::string text;
  in.seekg(0, std::ios::end);
  if (const auto size = in.tellg(); size > 0) text.reserve(static_cast<std::size_t>(size));
  in.seekg(0, std::ios::beg);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return {nullptr, fmt::format("cannot read '{}'", path.string())};
  if (auto bad = compat::utf8_error_offset(text)) {
    return {nullptr,
            fmt::format("'utf-8' codec can't decode byte 0x{:02x} in position {}", static_cast<unsigned char>(text[*bad]),
                        *bad),
            true};
  }
  {
    std::lock_guard lock(last.mutex);
    if (last.registry && last.text == text) {
      last.path = path;
      last.stamp = stamp;
      return {last.registry, {}};
    }
  }
  try {
    auto parsed = std::make_shared<const ordered_json>(compat::json_loads(text));
    if (!parsed->is_object()) return {nullptr, "the registry is not a JSON object"};
    std::lock_guard lock(last.mutex);
    last.path = path;
    last.stamp = stamp;
    last.text = std::move(text);
    last.registry = parsed;
    return {std::move(parsed), {}};
  } catch (const compat::JSONDecodeError& e) {
    return {nullptr, e.what()};
  }
}

// The first candidate that exists, or none.
std::optional<std::filesystem::path> existing_registry_path() {
  for (const auto& path : _registry_paths()) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) return path;
  }
  return std::nullopt;
}

// True when the stored tool's route source is gone: its module package is
// known to the loader and holds no module named after "source_file"'s stem.
// A module the loader does not know leaves the tool as it was ("active").
bool route_source_gone(const std::string& module, const std::string& source_file) {
  if (!hostkit::module_is_registered(module) && !hostkit::is_package(module)) return false;
  const std::filesystem::path file(source_file);
  if (file.extension().string() != kSourceExtension || file.has_parent_path()) return true;
  return !hostkit::module_is_registered(module + "." + file.stem().string());
}

std::string text_member(const ordered_json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

ordered_json merged_discovered_entry(const std::string& key, const ordered_json& found, const ordered_json& existing,
                                     const std::string& stamp) {
  if (!found.is_object()) throw std::invalid_argument("discovered tool '" + key + "' is not a mapping");
  if (!found.contains("enabled") || !found.contains("allowed_roles"))
    throw std::invalid_argument("discovered tool '" + key + "' lacks 'enabled' or 'allowed_roles'");
  ordered_json entry = found;
  entry["enabled"] = existing.contains("enabled") ? existing["enabled"] : found["enabled"];
  entry["allowed_roles"] = existing.contains("allowed_roles") ? existing["allowed_roles"] : found["allowed_roles"];
  entry["first_discovered"] = existing.contains("first_discovered") ? existing["first_discovered"] : ordered_json(stamp);
  entry["status"] = "active";
  if (auto t = existing.find("timeout"); t != existing.end() && !t->is_null()) entry["timeout"] = *t;
  return entry;
}

ordered_json kept_entry(const ordered_json& stored) {
  ordered_json entry = stored;
  if (!entry.is_object()) return entry;
  std::string status = "active";
  const std::string module = text_member(stored, "module");
  const std::string source_file = text_member(stored, "source_file");
  if (!module.empty() && !source_file.empty()) {
    try {
      if (route_source_gone(module, source_file)) status = "orphaned";
    } catch (const std::exception&) {
      // A module the loader cannot answer for stays as it was.
    }
  }
  entry["status"] = status;
  return entry;
}

}  // namespace

std::vector<std::filesystem::path> _registry_paths() {
  std::error_code error;
  std::filesystem::path cwd = std::filesystem::current_path(error);
  std::filesystem::path packaged = data_substrate::packaged_nlp_dir() / "config" / kRegistryFile;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(packaged, error);
  return {(cwd / "config" / kRegistryFile).lexically_normal(), error ? packaged : resolved};
}

std::shared_ptr<const ordered_json> load_registry_shared() {
  auto path = existing_registry_path();
  if (!path) return std::make_shared<const ordered_json>(ordered_json::object());
  ReadResult read = read_registry_file(*path);
  if (read.registry) return read.registry;
  if (read.not_utf8)
    throw RegistryUnreadable("the API tools registry " + path->string() + " is not UTF-8 text (" + read.error + ")");
  hostkit::pn_log(1, "tool_scanner: failed to load registry from " + path->string() + ": " + read.error);
  return std::make_shared<const ordered_json>(ordered_json::object());
}

ordered_json _load_registry() { return *load_registry_shared(); }

std::uint64_t registry_file_reads() { return file_reads(); }

namespace {

// The registry for a read-modify-write, shared with the parse kept of its text.
std::shared_ptr<const ordered_json> shared_registry_for_update() {
  auto path = existing_registry_path();
  if (!path) return std::make_shared<const ordered_json>(ordered_json::object());
  ReadResult read = read_registry_file(*path);
  if (read.registry) return read.registry;
  throw RegistryUnreadable("the API tools registry " + path->string() + " cannot be read (" + read.error +
                           "); it was left as it is: repair or remove it");
}

}  // namespace

ordered_json load_registry_for_update() { return *shared_registry_for_update(); }

namespace {
std::atomic<std::uint64_t>& save_count() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}
}  // namespace

void _save_registry(ordered_json& registry) {
  registry["updated_at"] = utc_timestamp();
  const std::string text = compat::json_dumps(registry, {.indent = 2, .ensure_ascii = false});
  hostkit::atomic_write_file(_registry_paths().front(), text);
  ++save_count();
}

std::uint64_t registry_save_count() { return save_count(); }

std::mutex& _REGISTRY_LOCK() {
  static std::mutex lock;
  return lock;
}

ordered_json _merge_discovered_with_persisted(const ordered_json& discovered, const ordered_json& registry) {
  const std::string stamp = utc_timestamp();
  static const ordered_json empty = ordered_json::object();
  auto stored_tools = registry.find("tools");
  const ordered_json& stored =
      stored_tools != registry.end() && stored_tools->is_object() ? *stored_tools : empty;
  // Registries hold a thousand tools and more: keys are looked up through
  // hash indexes, never by walking the members.
  std::unordered_map<std::string_view, const ordered_json*> stored_by_key;
  stored_by_key.reserve(stored.size());
  for (const auto& [key, entry] : stored.items()) stored_by_key.emplace(key, &entry);
  ordered_json result = ordered_json::object();
  auto& members = result.get_ref<ordered_json::object_t&>();
  members.reserve(discovered.size() + stored.size());
  std::unordered_set<std::string_view> merged_keys;
  for (const auto& [key, found] : discovered.items()) {
    const auto existing = stored_by_key.find(key);
    ordered_json entry = merged_discovered_entry(
        key, found, existing != stored_by_key.end() && existing->second->is_object() ? *existing->second : empty,
        stamp);
    merged_keys.insert(key);
    members.emplace_back(key, std::move(entry));
  }
  for (const auto& [key, entry] : stored.items())
    if (merged_keys.insert(key).second) members.emplace_back(key, kept_entry(entry));
  std::size_t orphaned = 0;
  for (const auto& [key, entry] : result.items())
    if (entry.is_object() && entry.value("status", "") == "orphaned") ++orphaned;
  hostkit::pn_log(0, fmt::format("tool_scanner: merge done, total={} orphaned={}", result.size(), orphaned));
  return result;
}

ordered_json load_and_merge_registry(const ordered_json& discovered, const MergeOptions& options) {
  std::lock_guard lock(_REGISTRY_LOCK());
  return merge_into_registry_holding_lock(discovered, options);
}

ordered_json merge_into_registry_holding_lock(const ordered_json& discovered, const MergeOptions& options) {
  const std::shared_ptr<const ordered_json> stored = shared_registry_for_update();
  // The stored members in their order, "tools" filled in below from the merge
  // (which copies each tool once); then the members a registry must have.
  ordered_json registry = ordered_json::object();
  for (const auto& [key, value] : stored->items()) registry[key] = key == "tools" ? ordered_json() : value;
  bool changed = false;
  for (const auto& [key, empty] : {std::pair<const char*, ordered_json>{"schema_version", "1.0"},
                                   {"sources", ordered_json::object()},
                                   {"tools", ordered_json::object()}})
    if (!stored->contains(key)) {
      registry[key] = empty;
      changed = true;
    }
  ordered_json tools = _merge_discovered_with_persisted(discovered, *stored);
  changed = changed || tools != (*stored)["tools"];
  registry["tools"] = std::move(tools);
  if (!options.save_unchanged && !changed && existing_registry_path() == _registry_paths().front()) return registry;
  _save_registry(registry);
  return registry;
}

namespace {

// True when merging `discovered` into `stored` would give `stored` back: its
// tools start with the discovered ones in discovery order, each as the merge
// makes it, and every other tool already carries the status the merge would
// give it. `orphaned` counts the orphaned tools (for the merge's log line).
bool merge_changes_nothing(const ordered_json& discovered, const ordered_json& stored, std::size_t& orphaned) {
  for (const char* key : {"schema_version", "sources"})
    if (!stored.contains(key)) return false;
  const auto tools = stored.find("tools");
  if (tools == stored.end() || !tools->is_object() || tools->size() < discovered.size()) return false;
  static const ordered_json empty = ordered_json::object();
  const std::string stamp = utc_timestamp();
  auto at = tools->begin();
  for (auto found = discovered.begin(); found != discovered.end(); ++found, ++at) {
    if (at.key() != found.key()) return false;
    if (merged_discovered_entry(found.key(), *found, at->is_object() ? *at : empty, stamp) != *at) return false;
  }
  orphaned = 0;
  for (; at != tools->end(); ++at) {
    if (!at->is_object()) continue;
    const auto status = at->find("status");
    if (status == at->end() || *status != kept_entry(ordered_json::object({{"module", at->value("module", ordered_json())},
                                                                          {"source_file", at->value("source_file", ordered_json())}}))["status"])
      return false;
  }
  for (const auto& [key, entry] : tools->items())
    if (entry.is_object() && entry.value("status", "") == "orphaned") ++orphaned;
  return true;
}

}  // namespace

std::shared_ptr<const ordered_json> load_and_merge_registry_for_reading(const ordered_json& discovered) {
  std::lock_guard lock(_REGISTRY_LOCK());
  const std::shared_ptr<const ordered_json> stored = shared_registry_for_update();
  std::size_t orphaned = 0;
  if (existing_registry_path() == _registry_paths().front() && merge_changes_nothing(discovered, *stored, orphaned)) {
    hostkit::pn_log(0, fmt::format("tool_scanner: merge done, total={} orphaned={}", (*stored)["tools"].size(), orphaned));
    return stored;
  }
  return std::make_shared<const ordered_json>(merge_into_registry_holding_lock(discovered, {.save_unchanged = false}));
}

void set_clock(Clock clock) {
  std::lock_guard lock(clock_mutex());
  clock_slot() = std::move(clock);
}

std::chrono::system_clock::time_point now() {
  Clock clock;
  {
    std::lock_guard lock(clock_mutex());
    clock = clock_slot();
  }
  return clock ? clock() : std::chrono::system_clock::now();
}

std::string utc_timestamp() { return compat::isoformat_utc(now()); }

}  // namespace zembrota::tool_scanner
