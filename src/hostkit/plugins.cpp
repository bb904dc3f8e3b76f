/*
 * Resolves a symbol in a library lying beside the caller's own: the folder comes from an address
 * in the caller, the handle from a process-wide cache, the symbol from that handle. Handles are
 * never closed, so returned addresses stay valid.
 */
#include "hostkit/plugins.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

namespace hostkit {
namespace {

std::filesystem::path folder_of_library_holding(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) throw std::runtime_error("cannot tell which library holds the caller");
  return std::filesystem::path(info.dli_fname).parent_path();
}

// Each library once, whichever thread asks first.
void* loaded_library(const std::filesystem::path& path) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, void*> libraries;
  // Held across dlopen too, so a second thread asking for the same path waits and then finds the
  // handle.
  std::lock_guard lock(mutex);
  if (auto it = libraries.find(path); it != libraries.end()) return it->second;
  // RTLD_NOW makes an unresolved function fail here instead of at its first call.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // A failed load is not cached; the next call tries again.
  if (!library) {
    const char* why = dlerror();
    throw std::runtime_error("cannot load " + path.string() + ": " + (why ? why : "unknown reason"));
  }
  libraries.emplace(path, library);
  return library;
}

}  // namespace

void* plugin_symbol(const std::string& file, const char* name, const void* beside) {
  const std::filesystem::path path = folder_of_library_holding(beside) / file;
  void* library = loaded_library(path);
  dlerror();
  void* symbol = dlsym(library, name);
  if (!symbol) throw std::runtime_error("the library " + path.string() + " has no " + name);
  return symbol;
}

}  // namespace hostkit
