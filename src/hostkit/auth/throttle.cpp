#include "hostkit/auth/throttle.h"

#include <algorithm>
#include <cstdint>
#include <thread>

namespace hostkit::auth {

std::chrono::milliseconds FailureThrottle::wait_for(std::string_view key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto found = records_.find(std::string(key));
  if (found == records_.end() || found->second.locked_until <= now) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(found->second.locked_until - now);
}

void FailureThrottle::failed(std::string_view key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto found = records_.find(std::string(key));
  if (found == records_.end()) {
    make_room(now);
    found = records_.emplace(std::string(key), Record{}).first;
  }
  Record& record = found->second;
  if (record.failures > 0 && now - record.last_failure > rules_.forget_after) record = Record{};
  ++record.failures;
  record.last_failure = now;
  if (record.failures < rules_.free_failures) return;
  // Doubled per failure past the free ones, without overflowing the shift.
  const std::size_t doublings = std::min<std::size_t>(record.failures - rules_.free_failures, 30);
  const std::chrono::milliseconds doubled = rules_.first_lock * (std::int64_t{1} << doublings);
  const std::chrono::milliseconds lock_for = std::min(rules_.longest_lock, doubled);
  record.locked_until = now + lock_for;
}

void FailureThrottle::cleared(std::string_view key) {
  std::lock_guard lock(mutex_);
  records_.erase(std::string(key));
}

// Forgotten keys go first; then, when a flood of keys still fills the table,
// the ones whose last failure is oldest.
void FailureThrottle::make_room(Clock::time_point now) {
  if (records_.size() < rules_.most_keys) return;
  std::erase_if(records_, [&](const auto& entry) {
    return now - entry.second.last_failure > rules_.forget_after && entry.second.locked_until <= now;
  });
  while (records_.size() >= rules_.most_keys) {
    auto oldest = std::min_element(records_.begin(), records_.end(), [](const auto& a, const auto& b) {
      return a.second.last_failure < b.second.last_failure;
    });
    records_.erase(oldest);
  }
}

namespace {

// A client address stands for many people at once behind one router, so it
// fails more freely than a login before it is slowed down.
ThrottleRules address_rules() {
  ThrottleRules rules;
  rules.free_failures = 20;
  return rules;
}

// Each password check is a PBKDF2 of hundreds of thousands of rounds: this
// many at once keep a core or more for the requests of everybody else.
std::size_t hashing_places() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::max<std::size_t>(1, cores / 2);
}

// How long a try waits for a place before it is refused.
constexpr std::chrono::seconds kHashingWait{2};

long long whole_seconds(std::chrono::milliseconds wait) {
  return std::max<long long>(1, std::chrono::ceil<std::chrono::seconds>(wait).count());
}

}  // namespace

SignInGate::SignInGate() : by_login_(ThrottleRules{}), by_address_(address_rules()), hashing_at_most_(hashing_places()) {}

long long SignInGate::seconds_to_wait(std::string_view login, std::string_view address) {
  const auto wait = std::max(by_login_.wait_for(login), by_address_.wait_for(address));
  return wait.count() > 0 ? whole_seconds(wait) : 0;
}

void SignInGate::failed(std::string_view login, std::string_view address) {
  by_login_.failed(login);
  by_address_.failed(address);
}

void SignInGate::succeeded(std::string_view login) { by_login_.cleared(login); }

SignInGate::HashingPlace::HashingPlace(SignInGate& gate) : gate_(gate) {
  std::unique_lock lock(gate_.hashing_mutex_);
  held_ = gate_.hashing_freed_.wait_for(lock, kHashingWait, [&] { return gate_.hashing_now_ < gate_.hashing_at_most_; });
  if (held_) ++gate_.hashing_now_;
}

SignInGate::HashingPlace::~HashingPlace() {
  if (!held_) return;
  {
    std::lock_guard lock(gate_.hashing_mutex_);
    --gate_.hashing_now_;
  }
  gate_.hashing_freed_.notify_one();
}

}  // namespace hostkit::auth
