/*
 * Keeps a process-wide table of modules by dotted name and loads them on demand, dependencies
 * first. Registering stores a module as unloaded and moves the generation counter on; loading
 * marks it, walks its `loads` recursively, then runs its hook. Package queries read the sorted
 * names as a tree.
 */
#include "hostkit/modules.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "hostkit/generations.h"

namespace hostkit {
namespace {

// The mutex is recursive because load_module calls itself, and runs on_load, while holding it.
struct Registry {
  std::recursive_mutex mutex;
  std::map<std::string, std::unique_ptr<ModuleInfo>> modules;
  std::set<std::string> loaded;
};

// Built on first call, so registrations made during static initialisation find it ready whatever
// the order of source files.
Registry& registry() {
  static Registry r;
  return r;
}

std::atomic<std::uint64_t> g_generation{0};

}  // namespace

std::uint64_t modules_generation() { return g_generation.load(); }

bool register_module(ModuleInfo info) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto name = info.name;
  // Replacing an entry destroys the old ModuleInfo, so references load_module returned for this
  // name end here.
  r.modules[name] = std::make_unique<ModuleInfo>(std::move(info));
  r.loaded.erase(name);
  ++g_generation;
  return true;
}

const ModuleInfo& load_module(const std::string& name) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.modules.find(name);
  if (it == r.modules.end()) throw ModuleNotFound("No module named '" + name + "'");
  const ModuleInfo& info = *it->second;
  if (r.loaded.insert(name).second) {
    // Mark first, so cycles among modules that load each other end here.
    try {
      for (const auto& dep : info.loads) {
        if (r.modules.count(dep)) load_module(dep);
        else if (info.requires_every_load)
          throw ModuleNotFound("No module named '" + dep + "' (module '" + name + "' needs it)");
      }
      if (info.on_load) info.on_load();
    } catch (...) {
      // Only this module's mark is undone; dependencies that finished loading stay loaded.
      r.loaded.erase(name);
      throw;
    }
  }
  return info;
}

bool module_is_loaded(const std::string& name) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.loaded.count(name) != 0;
}

bool module_is_registered(const std::string& name) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.modules.count(name) != 0;
}

bool is_package(const std::string& name) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  const std::string prefix = name + ".";
  // Names sort by prefix, so the first key not below "app." settles whether any lies under "app".
  auto it = r.modules.lower_bound(prefix);
  return it != r.modules.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

std::vector<PackageMember> package_members(const std::string& package) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  const std::string prefix = package + ".";
  std::map<std::string, bool> members;  // name -> is a package
  for (auto it = r.modules.lower_bound(prefix); it != r.modules.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it) {
    const std::string rest = it->first.substr(prefix.size());
    const std::size_t dot = rest.find('.');
    // Under "app", "app.sales" and "app.sales.api" share the entry "sales"; the second has a
    // further dot, which makes it a package.
    bool& is_pkg = members[rest.substr(0, dot)];
    is_pkg = is_pkg || dot != std::string::npos;
  }
  if (members.empty() && !r.modules.count(package)) throw ModuleNotFound("No module named '" + package + "'");
  std::vector<PackageMember> out;
  for (const auto& [name, pkg] : members) out.push_back({name, pkg});
  return out;
}

std::vector<std::string> registered_modules() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  for (const auto& [name, info] : r.modules) names.push_back(name);
  return names;
}

}  // namespace hostkit
