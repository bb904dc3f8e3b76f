// The process-wide cache of built API tools.
#include <mutex>

#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_cache.h"
#include "modules/nlp/platform/api_origins.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::tool_scanner {
namespace {

struct Cache {
  std::mutex lock;  // _API_TOOLS_CACHE_LOCK: never held with the registry lock
  std::shared_ptr<const ToolList> tools;  // _API_TOOLS_CACHE: null when nothing is cached
  BuiltUnder built_under;                 // what `tools` was built under
  std::uint64_t generation = 0;           // how many times the cache was dropped
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

BuiltUnder current_build_inputs() { return {data_substrate::pn_obtain_config(), api_origins::own_base_url()}; }

std::shared_ptr<const ToolList> cached_tools(const BuiltUnder& now) {
  std::lock_guard lock(cache().lock);
  if (!(cache().built_under == now)) return nullptr;
  return cache().tools;
}

std::uint64_t cache_generation() {
  std::lock_guard lock(cache().lock);
  return cache().generation;
}

bool store_tools(const ToolList& tools, const BuiltUnder& inputs, std::uint64_t generation_at_start) {
  std::lock_guard lock(cache().lock);
  if (cache().generation != generation_at_start) return false;
  cache().tools = std::make_shared<const ToolList>(tools);
  cache().built_under = inputs;
  return true;
}

void invalidate_api_tools_cache() {
  std::lock_guard lock(cache().lock);
  cache().tools.reset();
  cache().built_under = {};
  ++cache().generation;
}

}  // namespace zembrota::tool_scanner
