#include "modules/nlp/base/provider_catalog/usage.h"

namespace zembrota::provider_catalog {

hostkit::ContextVar<UsageListenerPtr>& usage_listener_var() {
  static hostkit::ContextVar<UsageListenerPtr> var("llm_token_usage_listener", nullptr);
  return var;
}

void report_call_usage(const CallUsage& usage) {
  try {
    if (UsageListenerPtr listener = usage_listener_var().get(); listener && *listener) (*listener)(usage);
  } catch (...) {
    // Accounting never breaks the call it accounts for.
  }
}

}  // namespace zembrota::provider_catalog
