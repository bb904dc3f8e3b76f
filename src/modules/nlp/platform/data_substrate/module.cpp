// Registers the deliverable with the host's module loader. Loading installs
// the log threshold reader ([logging] log_up_to_relevance) and nothing else.
#include <atomic>
#include <chrono>

#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::data_substrate {
namespace {

// Every log call asks for the threshold, and trace lines come in the
// thousands per ask; reading the configuration (with its file checks) at most
// once per second keeps logging cheap, and a changed level still shows within
// a second.
int log_threshold() {
  using Clock = std::chrono::steady_clock;
  static std::atomic<long long> next_check{0};
  static std::atomic<int> threshold{1};
  long long now = Clock::now().time_since_epoch().count();
  if (now >= next_check.load(std::memory_order_relaxed)) {
    threshold = static_cast<int>(pn_obtain_config()->getint("logging", "log_up_to_relevance", 1));
    next_check = now + std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count();
  }
  return threshold.load(std::memory_order_relaxed);
}

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.platform.data_substrate",
    .loads = {},
    .on_load = [] { hostkit::set_log_threshold_source(&log_threshold); },
});

}  // namespace
}  // namespace zembrota::data_substrate
