// The NL module's parts that bring large third-party libraries with them are
// libraries of their own beside the module's, loaded the first time a process
// uses them (hostkit/plugins.h). Each one's header names its file and entry.
#pragma once

#include "hostkit/plugins.h"

namespace zembrota::platform {

// An address in the NL module's library: its folder holds the others.
const void* module_library_anchor();

// The function `entry` of the module's library file `library`, loaded on
// first use; throws std::runtime_error naming what is missing.
template <class F>
F* module_library_function(const char* library, const char* entry) {
  return hostkit::plugin_function<F>(library, entry, module_library_anchor());
}

}  // namespace zembrota::platform
