// Save signals: code outside the write path hears about a model record before
// it is written. Receivers connect to a signal; the writer sends it with the
// record and the kind of write. Receivers run synchronously on the sending
// thread, in connection order; a failing receiver is logged and skipped.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zembrota::data_substrate {

// Event names the ORM executor sends with `pre_save`.
inline constexpr std::string_view kBeforeAddEntity = "before_add_entity";        // an insert
inline constexpr std::string_view kBeforeUpdateEntity = "before_update_entity";  // mutation kinds SET and UPDATE
inline constexpr std::string_view kBeforeDeleteEntity = "before_delete_entity";  // a delete

// The keyword arguments every receiver gets.
struct SignalArgs {
  // The model the record belongs to (its class name); no value when the
  // sender gives none.
  std::optional<std::string> sender = std::nullopt;
  // The record about to be written, as the writer hands it over (the ORM
  // executor passes a pointer to its record, so receivers may change it before
  // the write); empty when not given.
  std::any instance = {};
  // One of the event names above.
  std::string event = {};
};

class SimpleSignal {
 public:
  using Receiver = std::function<void(const SignalArgs&)>;

  constexpr SimpleSignal() = default;
  SimpleSignal(const SimpleSignal&) = delete;
  SimpleSignal& operator=(const SimpleSignal&) = delete;

  // Appends a receiver; the same receiver may be connected more than once.
  // There is no way to remove one.
  void connect(Receiver receiver);

  // Calls every receiver in connection order, including receivers that a
  // receiver connects during this walk. A receiver's exception is logged
  // ("Signal receiver error:" and the error, relevance 1) and the walk goes
  // on; send itself never throws. Safe to call while other threads connect.
  void send(const SignalArgs& args = {}) const;

 private:
  std::shared_ptr<const Receiver> receiver_at(std::size_t index) const;

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const Receiver>> receivers_;
};

// The one process-wide save signal, sent before the ORM executor adds,
// updates or deletes a model record.
extern SimpleSignal pre_save;

}  // namespace zembrota::data_substrate
