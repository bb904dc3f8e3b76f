// The process-wide cache of built API tools.
#include <mutex>

#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_cache.h"

namespace zembrota::tool_scanner {
namespace {

struct Cache {
  std::mutex lock;  // _API_TOOLS_CACHE_LOCK: never held with the registry lock
  std::shared_ptr<const ToolList> tools;  // _API_TOOLS_CACHE: null when nothing is cached
  std::uint64_t generation = 0;           // how many times the cache was dropped
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

std::shared_ptr<const ToolList> cached_tools() {
  std::lock_guard lock(cache().lock);
  return cache().tools;
}

std::uint64_t cache_generation() {
  std::lock_guard lock(cache().lock);
  return cache().generation;
}

bool store_tools(const ToolList& tools, std::uint64_t generation_at_start) {
  std::lock_guard lock(cache().lock);
  if (cache().generation != generation_at_start) return false;
  cache().tools = std::make_shared<const ToolList>(tools);
  return true;
}

void invalidate_api_tools_cache() {
  std::lock_guard lock(cache().lock);
  cache().tools.reset();
  ++cache().generation;
}

}  // namespace zembrota::tool_scanner
