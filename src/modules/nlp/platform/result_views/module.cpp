// Registers the deliverable with the host's module loader. Loading builds
// nothing.
#include "hostkit/modules.h"

namespace zembrota::result_views {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.platform.result_views",
    .loads = {"zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.colloquial_lexicon"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::result_views
