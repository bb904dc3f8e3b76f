/*
 * Returns its own address, which lies in whichever library links this definition.
 */
#include "modules/nlp/platform/module_libraries.h"

namespace zembrota::platform {

const void* module_library_anchor() { return reinterpret_cast<const void*>(&module_library_anchor); }

}  // namespace zembrota::platform
