// The API tools registry file, config/api_tools_registry.json: every API tool
// an agent may be given, with the administrators' choices about it.
//
// The file is one JSON object: "schema_version", "sources", "tools" (tool key
// -> entry) and "updated_at", written whole with two spaces of indentation,
// members in insertion order, non-ASCII text as it is, no final newline. It
// is read from the host's working directory, else from the NL module's
// packaged copy; it is written to the working directory only, in one step
// (a temporary file renamed over it), so a reader never meets half a file.
//
// Every use of the file holds _REGISTRY_LOCK() around it: a writer from
// before its load until after its save, a reader around its load. The lock is
// not reentrant; the tool-list cache's lock is never held with it.
//
// Readers get an empty registry (and a log line) for a file they cannot read;
// writers refuse such a file (RegistryUnreadable) instead of saving over it,
// so an administrator's registry is never replaced by an empty one.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zembrota::tool_scanner {

using nlohmann::ordered_json;

// A registry file that exists but cannot be used: not readable, not UTF-8,
// not JSON, or not a JSON object. The message names the file.
class RegistryUnreadable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The host copy (config/api_tools_registry.json under the working directory)
// and the packaged copy, as absolute paths; the first is the one written.
std::vector<std::filesystem::path> _registry_paths();

// The registry of the first candidate file that exists; an empty object when
// none exists. A file that cannot be read, is not JSON or not an object logs
// "tool_scanner: failed to load registry from <path>: <error>" (relevance 1)
// and gives an empty object; a file that is not UTF-8 throws
// RegistryUnreadable. Takes no lock.
ordered_json _load_registry();
// The same registry shared rather than copied, for callers that only read
// it. The file is read again only when its version (identity, size,
// modification and change times) differs from the last read's, and parsed
// again only when its text does.
std::shared_ptr<const ordered_json> load_registry_shared();
// How many times the registry file has been read in this process (for the
// checks that a read kept while the file is unchanged reads nothing).
std::uint64_t registry_file_reads();

// The registry for a read-modify-write: as _load_registry, but a file that
// exists and cannot be used throws RegistryUnreadable (nothing logged) and
// is left as it is. Takes no lock.
ordered_json load_registry_for_update();

// Sets "updated_at" of `registry` to now and writes it to the host copy,
// creating its folder; a failure throws (std::filesystem::filesystem_error)
// and leaves the previous file in place. Takes no lock.
void _save_registry(ordered_json& registry);
// How many times _save_registry has written the host copy in this process:
// a reader that may have merged (and so saved) compares it before and after
// to learn whether the file changed.
std::uint64_t registry_save_count();

// The one process-wide lock of the registry file.
std::mutex& _REGISTRY_LOCK();

// The new "tools" map: each discovered entry (in discovery order) with the
// stored "enabled", "allowed_roles", "first_discovered" and a non-null
// "timeout" kept, "status" "active"; then each stored tool discovery missed
// (in file order), "orphaned" when its module is known and its route source
// ("<stem>.cpp") is no module of it any more, else "active". Logs
// "tool_scanner: merge done, total=<n> orphaned=<m>". Throws
// std::invalid_argument for a discovered entry that is not an object or lacks
// "enabled" or "allowed_roles".
ordered_json _merge_discovered_with_persisted(const ordered_json& discovered, const ordered_json& registry);

struct MergeOptions {
  // False: a merge that changes nothing in the host copy but its time stamp
  // does not rewrite it (the registry returned keeps the stored "updated_at").
  // Readers that merge on every request (the administrators' tool list) use
  // it; a refresh always saves, so its "updated_at" says when it ran.
  bool save_unchanged = true;
};
// Under _REGISTRY_LOCK: loads (refusing an unusable file), completes
// "schema_version", "sources" and "tools", merges `discovered`, saves and
// returns the registry.
ordered_json load_and_merge_registry(const ordered_json& discovered, const MergeOptions& options = {});
// The same for a caller that already holds _REGISTRY_LOCK and goes on
// changing the merged registry before it lets go.
ordered_json merge_into_registry_holding_lock(const ordered_json& discovered, const MergeOptions& options = {});
// The merged registry for a caller that only reads it: when the merge would
// change nothing in the host copy, the stored registry as last parsed (no
// copy, nothing written); otherwise load_and_merge_registry with
// save_unchanged false.
std::shared_ptr<const ordered_json> load_and_merge_registry_for_reading(const ordered_json& discovered);

// ---- time ----------------------------------------------------------------

using Clock = std::function<std::chrono::system_clock::time_point()>;
// The clock of the registry's time stamps and the service token; an empty
// clock restores the system clock. For tests.
void set_clock(Clock clock);
std::chrono::system_clock::time_point now();
// now() as UTC ISO 8601 text ("2026-01-13T14:27:33.123456+00:00").
std::string utc_timestamp();

}  // namespace zembrota::tool_scanner
