// Registers the deliverable with the host's module loader. Loading builds
// nothing; the allowed hosts of a fetch are read from the settings when it
// runs.
#include "hostkit/modules.h"

namespace zembrota::openapi_reader {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_agentic_logic.openapi_reader",
    .loads = {"zembrota.modules.nlp.platform.data_substrate"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::openapi_reader
