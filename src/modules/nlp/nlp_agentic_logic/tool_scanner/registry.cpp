#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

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
  std::optional<ordered_json> registry;
  std::string error;    // for the log line / the refusal
  bool not_utf8 = false;
};

ReadResult read_registry_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, fmt::format("[Errno {}] {}: '{}'", errno, std::strerror(errno), path.string())};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return {std::nullopt, fmt::format("cannot read '{}'", path.string())};
  const std::string text = buffer.str();
  if (auto bad = compat::utf8_error_offset(text)) {
    return {std::nullopt,
            fmt::format("'utf-8' codec can't decode byte 0x{:02x} in position {}", static_cast<unsigned char>(text[*bad]),
                        *bad),
            true};
  }
  try {
    ordered_json parsed = compat::json_loads(text);
    if (!parsed.is_object()) return {std::nullopt, "the registry is not a JSON object"};
    return {std::move(parsed), {}};
  } catch (const compat::JSONDecodeError& e) {
    return {std::nullopt, e.what()};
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

ordered_json _load_registry() {
  auto path = existing_registry_path();
  if (!path) return ordered_json::object();
  ReadResult read = read_registry_file(*path);
  if (read.registry) return std::move(*read.registry);
  if (read.not_utf8)
    throw RegistryUnreadable("the API tools registry " + path->string() + " is not UTF-8 text (" + read.error + ")");
  hostkit::pn_log(1, "tool_scanner: failed to load registry from " + path->string() + ": " + read.error);
  return ordered_json::object();
}

ordered_json load_registry_for_update() {
  auto path = existing_registry_path();
  if (!path) return ordered_json::object();
  ReadResult read = read_registry_file(*path);
  if (read.registry) return std::move(*read.registry);
  throw RegistryUnreadable("the API tools registry " + path->string() + " cannot be read (" + read.error +
                           "); it was left as it is: repair or remove it");
}

void _save_registry(ordered_json& registry) {
  registry["updated_at"] = utc_timestamp();
  const std::string text = compat::json_dumps(registry, {.indent = 2, .ensure_ascii = false});
  hostkit::atomic_write_file(_registry_paths().front(), text);
}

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
  ordered_json result = ordered_json::object();
  for (const auto& [key, found] : discovered.items()) {
    auto existing = stored.find(key);
    result[key] = merged_discovered_entry(key, found, existing != stored.end() && existing->is_object() ? *existing : empty,
                                          stamp);
  }
  for (const auto& [key, entry] : stored.items())
    if (!result.contains(key)) result[key] = kept_entry(entry);
  std::size_t orphaned = 0;
  for (const auto& [key, entry] : result.items())
    if (entry.is_object() && entry.value("status", "") == "orphaned") ++orphaned;
  hostkit::pn_log(0, fmt::format("tool_scanner: merge done, total={} orphaned={}", result.size(), orphaned));
  return result;
}

ordered_json load_and_merge_registry(const ordered_json& discovered) {
  std::lock_guard lock(_REGISTRY_LOCK());
  return merge_into_registry_holding_lock(discovered);
}

ordered_json merge_into_registry_holding_lock(const ordered_json& discovered) {
  ordered_json registry = load_registry_for_update();
  if (!registry.contains("schema_version")) registry["schema_version"] = "1.0";
  if (!registry.contains("sources")) registry["sources"] = ordered_json::object();
  if (!registry.contains("tools")) registry["tools"] = ordered_json::object();
  registry["tools"] = _merge_discovered_with_persisted(discovered, registry);
  _save_registry(registry);
  return registry;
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
