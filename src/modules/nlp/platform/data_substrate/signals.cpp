#include "modules/nlp/platform/data_substrate/signals.h"

#include <exception>

#include "hostkit/log.h"

namespace zembrota::data_substrate {

// Constant-initialised, so it exists before any static initialiser of another
// unit can reach it.
constinit SimpleSignal pre_save;

void SimpleSignal::connect(Receiver receiver) {
  auto shared = std::make_shared<const Receiver>(std::move(receiver));
  std::lock_guard lock(mutex_);
  receivers_.push_back(std::move(shared));
}

// The receiver at `index`, or none past the end. The length is read afresh
// at every step, and no lock is held while a receiver runs, so a receiver may
// connect another one, which this same walk then reaches.
std::shared_ptr<const SimpleSignal::Receiver> SimpleSignal::receiver_at(std::size_t index) const {
  std::lock_guard lock(mutex_);
  return index < receivers_.size() ? receivers_[index] : nullptr;
}

void SimpleSignal::send(const SignalArgs& args) const {
  for (std::size_t index = 0;; ++index) {
    const auto receiver = receiver_at(index);
    if (!receiver) return;
    try {
      (*receiver)(args);  // an empty receiver throws bad_function_call, logged like any failure
    } catch (const std::exception& error) {
      hostkit::pn_log(1, {"Signal receiver error:", error.what()});
    } catch (...) {
      hostkit::pn_log(1, {"Signal receiver error:", "unknown error"});
    }
  }
}

}  // namespace zembrota::data_substrate
