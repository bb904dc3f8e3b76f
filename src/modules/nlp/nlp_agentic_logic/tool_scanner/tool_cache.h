// Inside tool_scanner: the cache of built tools behind create_api_tools.
#pragma once

#include <cstdint>
#include <memory>

#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"

namespace zembrota::tool_scanner {

// The cached list (shared, never changed once stored), or null. The lock is
// held only while the reference is taken: callers copy the list outside it.
std::shared_ptr<const ToolList> cached_tools();
// Changes with every drop: a list built from a registry read before a drop
// must not be stored after it.
std::uint64_t cache_generation();
// Stores `tools` unless the cache was dropped since `generation_at_start`.
bool store_tools(const ToolList& tools, std::uint64_t generation_at_start);

}  // namespace zembrota::tool_scanner
