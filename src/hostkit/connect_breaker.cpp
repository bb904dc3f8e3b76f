/*
 * Keeps one process-wide table, guarded by a mutex, of the servers whose last attempt failed; a
 * server without an entry is tried freely. connect_through_breaker asks skip_reason, runs the
 * caller's open with no lock held, then reports the outcome to record, which erases the entry or
 * sets a later retry time. An attempt let through must reach record, since that is what ends a
 * trial.
 */
#include "hostkit/connect_breaker.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

namespace hostkit::db {
namespace {

using Clock = std::chrono::steady_clock;

struct ServerState {
  std::size_t failures = 0;
  Clock::time_point retry_at{};
  bool trial_running = false;
};

struct Breakers {
  std::mutex mutex;
  BreakerRules rules;
  std::unordered_map<std::string, ServerState> servers;
};

Breakers& breakers() {
  // Never deleted, so connections opened while the process shuts down still find it.
  static Breakers* b = new Breakers();
  return *b;
}

std::string server_key(const Url& url) { return url.render(/*hide_password=*/false); }

long long seconds_between(Clock::time_point from, Clock::time_point to) {
  // Rounded up and at least 1, so 200 ms left reads as 1 s and never as 0.
  return std::max<long long>(1, std::chrono::ceil<std::chrono::seconds>(to - from).count());
}

// Whether this attempt may go to the server; the skip's message otherwise.
std::optional<std::string> skip_reason(const std::string& key, Clock::time_point now) {
  Breakers& b = breakers();
  std::lock_guard lock(b.mutex);
  auto found = b.servers.find(key);
  if (found == b.servers.end()) return std::nullopt;
  ServerState& state = found->second;
  if (now >= state.retry_at && !state.trial_running) {
    // Claimed under the lock, so of several threads arriving after the back-off just one goes to
    // the server.
    state.trial_running = true;
    return std::nullopt;
  }
  const std::string when = now >= state.retry_at ? std::string("another attempt is under way")
                                                 : fmt::format("next attempt in {} s", seconds_between(now, state.retry_at));
  return fmt::format("The database server was not tried: it could not be reached on the last attempt ({}).", when);
}

void record(const std::string& key, bool connected, Clock::time_point now) {
  Breakers& b = breakers();
  std::lock_guard lock(b.mutex);
  if (connected) {
    b.servers.erase(key);
    return;
  }
  ServerState& state = b.servers[key];
  state.trial_running = false;
  // Taken before the count goes up, so with the default rules the waits are 10, 20, 40, 80 and 160
  // s, then 300 s where 320 would pass the cap. The limit of 20 keeps the shift and the product
  // from overflowing.
  const std::size_t doublings = std::min<std::size_t>(state.failures, 20);
  ++state.failures;
  const std::chrono::milliseconds doubled = b.rules.first_back_off * (std::int64_t{1} << doublings);
  state.retry_at = now + std::min(b.rules.longest_back_off, doubled);
}

}  // namespace

void set_breaker_rules(BreakerRules rules) {
  std::lock_guard lock(breakers().mutex);
  // Counts from the next failure on; retry times already set stay as they are.
  breakers().rules = rules;
}

void reset_breakers() {
  std::lock_guard lock(breakers().mutex);
  breakers().servers.clear();
}

std::unique_ptr<Connection> connect_through_breaker(const Url& url,
                                                    const std::function<std::unique_ptr<Connection>()>& open) {
  const std::string key = server_key(url);
  // Thrown before anything is recorded, so a skipped attempt does not lengthen the back-off.
  if (auto reason = skip_reason(key, Clock::now())) throw ServerSkipped(*reason);
  std::unique_ptr<Connection> connection;
  try {
    connection = open();
  } catch (...) {
    record(key, false, Clock::now());
    throw;
  }
  record(key, true, Clock::now());
  return connection;
}

}  // namespace hostkit::db
