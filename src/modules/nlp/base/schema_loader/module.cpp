// Registers the deliverable with the host's module loader. Loading builds
// nothing beyond the constants and the empty caches that the units define
// statically: no file or setting is read, no connection opened, no schema built.
#include "hostkit/modules.h"

namespace zembrota::schema_loader {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.schema_loader",
    .loads = {"zembrota.modules.nlp.platform.result_views", "zembrota.modules.nlp.platform.data_substrate",
              "zembrota.modules.nlp.nlp_chat_logic.semantic_fallback"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::schema_loader
