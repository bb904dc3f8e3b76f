// Failed sign-ins slow down the tries that follow them, per login and per
// client address, so that passwords cannot be guessed at the speed of the
// server, and the password hashing that every try costs is bounded.
//
// A key (a login, or a client address) may fail a few times freely; from
// then on each failure locks it for twice as long as the one before, up to
// a cap, and a try while it is locked is refused before any password is
// hashed. A login is keyed by the text the client sent, whether or not such
// a user exists, so a refusal tells nobody which accounts exist. A sign-in
// that succeeds clears its login's failures (not its address's: one right
// password must not reopen an address that guesses others' passwords).
// Failures are forgotten after a quiet while.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hostkit::auth {

struct ThrottleRules {
  std::size_t free_failures = 5;                      // failures that lock nothing
  std::chrono::milliseconds first_lock{1000};         // the lock after the first failure past them
  std::chrono::milliseconds longest_lock{15 * 60 * 1000};
  std::chrono::milliseconds forget_after{15 * 60 * 1000};  // a quiet key starts afresh
  std::size_t most_keys = 10000;                      // keys kept at most (the oldest go)
};

class FailureThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FailureThrottle(ThrottleRules rules) : rules_(rules) {}

  // How long `key` must still wait before its next try; zero when it may try.
  std::chrono::milliseconds wait_for(std::string_view key, Clock::time_point now = Clock::now());
  // Counts a failure of `key`, which may lock it.
  void failed(std::string_view key, Clock::time_point now = Clock::now());
  // Forgets the failures of `key`.
  void cleared(std::string_view key);

 private:
  struct Record {
    std::size_t failures = 0;
    Clock::time_point last_failure{};
    Clock::time_point locked_until{};
  };
  void make_room(Clock::time_point now);

  const ThrottleRules rules_;
  std::mutex mutex_;
  std::unordered_map<std::string, Record> records_;
};

// The sign-in gate of one application: the two throttles and the bound on
// the passwords hashed at once.
class SignInGate {
 public:
  SignInGate();
  // Refused before the password is checked: the seconds to wait (at least
  // 1), or 0 when the try may go on.
  long long seconds_to_wait(std::string_view login, std::string_view address);
  void failed(std::string_view login, std::string_view address);
  void succeeded(std::string_view login);

  // Holds one of the few places for a password check while it lives; false
  // from held() when none came free in time (the try is refused, 429).
  class HashingPlace {
   public:
    explicit HashingPlace(SignInGate& gate);
    ~HashingPlace();
    HashingPlace(const HashingPlace&) = delete;
    HashingPlace& operator=(const HashingPlace&) = delete;
    bool held() const { return held_; }

   private:
    SignInGate& gate_;
    bool held_ = false;
  };

 private:
  FailureThrottle by_login_;
  FailureThrottle by_address_;
  std::mutex hashing_mutex_;
  std::condition_variable hashing_freed_;
  std::size_t hashing_now_ = 0;
  const std::size_t hashing_at_most_;
};

}  // namespace hostkit::auth
