// Registers the deliverable with the host's module loader. Loading installs
// the log threshold reader ([logging] log_up_to_relevance, read at each log
// call through the memoised configuration) and nothing else.
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::data_substrate {
namespace {

int log_threshold() { return static_cast<int>(pn_obtain_config()->getint("logging", "log_up_to_relevance", 1)); }

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.platform.data_substrate",
    .loads = {},
    .on_load = [] { hostkit::set_log_threshold_source(&log_threshold); },
});

}  // namespace
}  // namespace zembrota::data_substrate
