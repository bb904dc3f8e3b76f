// Inside tool_scanner: the cache of built tools behind create_api_tools.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"

namespace zembrota::data_substrate {
class Config;
}

namespace zembrota::tool_scanner {

// What a built list depends on besides the registry: the settings it was
// built under (time-outs, addresses) and the application's own address its
// tools call. A list built under other ones is stale.
struct BuiltUnder {
  std::shared_ptr<const data_substrate::Config> settings;
  std::string own_base_url;
  bool operator==(const BuiltUnder&) const = default;
};
BuiltUnder current_build_inputs();

// The cached list (shared, never changed once stored), or null: also when it
// was built under other settings or another own address than `now`. The
// lock is held only while the reference is taken: callers copy the list
// outside it.
std::shared_ptr<const ToolList> cached_tools(const BuiltUnder& now);
// Changes with every drop: a list built from a registry read before a drop
// must not be stored after it.
std::uint64_t cache_generation();
// Stores `tools`, built under `inputs`, unless the cache was dropped since
// `generation_at_start`.
bool store_tools(const ToolList& tools, const BuiltUnder& inputs, std::uint64_t generation_at_start);

}  // namespace zembrota::tool_scanner
