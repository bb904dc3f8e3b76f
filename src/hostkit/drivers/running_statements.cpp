// The statements that run now, so that a stopping process can interrupt them.
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "hostkit/db.h"

namespace hostkit::db {
namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<std::uint64_t, std::function<void()>> running;
  std::unordered_map<std::uint64_t, bool> interrupted;
  std::uint64_t next_id = 1;
  std::atomic<bool> stopping{false};
};

Registry& registry() {
  static Registry* r = new Registry();  // outlives every statement, at exit too
  return *r;
}

}  // namespace

RunningStatement::RunningStatement(std::function<void()> interrupt) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (r.stopping.load()) throw DatabaseError(kStatementStoppedMessage);
  id_ = r.next_id++;
  r.running.emplace(id_, std::move(interrupt));
}

RunningStatement::~RunningStatement() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.running.erase(id_);
  r.interrupted.erase(id_);
}

bool RunningStatement::interrupted() const {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.interrupted.count(id_) > 0;
}

// The interrupters run under the lock: a statement's holder cannot end (and
// its connection close) while its interrupter reaches for it.
std::size_t interrupt_running_statements() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.stopping.store(true);
  std::size_t count = 0;
  for (auto& [id, interrupt] : r.running) {
    if (r.interrupted.count(id) || !interrupt) continue;
    r.interrupted[id] = true;
    try {
      interrupt();
    } catch (...) {
      // The statement then ends by its own time-out; the others are still stopped.
    }
    ++count;
  }
  return count;
}

bool statements_interrupted() { return registry().stopping.load(); }

void allow_statements_again() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.stopping.store(false);
  r.interrupted.clear();
}

}  // namespace hostkit::db
