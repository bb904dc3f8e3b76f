#include "hostkit/drivers/sqlite_handles.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace hostkit::db::drivers::sqlite_handles {

sqlite3_stmt* StatementCache::find(const std::string& sql) {
  auto it = by_text_.find(sql);
  if (it == by_text_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return it->second->second;
}

void StatementCache::add(const std::string& sql, sqlite3_stmt* stmt) {
  if (capacity_ == 0) {
    sqlite3_finalize(stmt);
    return;
  }
  order_.emplace_front(sql, stmt);
  by_text_[order_.front().first] = order_.begin();
  while (order_.size() > capacity_) {
    by_text_.erase(order_.back().first);
    sqlite3_finalize(order_.back().second);
    order_.pop_back();
  }
}

void StatementCache::clear() {
  by_text_.clear();
  for (auto& [sql, stmt] : order_) sqlite3_finalize(stmt);
  order_.clear();
}

Handle::~Handle() {
  statements.clear();
  sqlite3_close_v2(db);
}

namespace {

// Enough for every worker of a busy server to find a warm handle of each
// mode; beyond it a returned handle closes.
constexpr std::size_t kIdlePerFile = 32;

bool same_file(const Handle& handle, const struct stat& st) {
  return handle.device == st.st_dev && handle.inode == st.st_ino;
}

// This process's id without a system call per take and give-back (the C
// library no longer keeps it): read once, and again in every child fork()
// makes.
std::atomic<pid_t> g_pid{0};
void read_pid() { g_pid.store(::getpid(), std::memory_order_relaxed); }
pid_t current_pid() {
  static const bool hooked = [] {
    read_pid();
    pthread_atfork(nullptr, nullptr, &read_pid);
    return true;
  }();
  (void)hooked;
  return g_pid.load(std::memory_order_relaxed);
}

// Set once the idle handles are destroyed at exit: a session ending later
// closes its handle itself.
std::atomic<bool> g_gone{false};

class IdleHandles {
 public:
  ~IdleHandles() {
    std::lock_guard lock(mutex_);
    g_gone = true;
    forget_inherited();
    idle_.clear();
  }

  std::unique_ptr<Handle> take(const std::string& path, bool read_only) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    std::vector<std::unique_ptr<Handle>> stale;  // closed after the lock is let go
    std::unique_ptr<Handle> found;
    {
      std::lock_guard lock(mutex_);
      forget_inherited();
      for (auto it = idle_.begin(); it != idle_.end();) {
        if ((*it)->path != path) {
          ++it;
        } else if (!exists || !same_file(**it, st)) {
          stale.push_back(std::move(*it));
          it = idle_.erase(it);
        } else if (!found && (*it)->read_only == read_only) {
          found = std::move(*it);
          it = idle_.erase(it);
        } else {
          ++it;
        }
      }
    }
    return found;
  }

  // Keeps `handle`, or gives it back to be closed when enough are idle.
  std::unique_ptr<Handle> keep(std::unique_ptr<Handle> handle) {
    std::lock_guard lock(mutex_);
    forget_inherited();
    std::size_t same_path = 0;
    for (const auto& h : idle_) same_path += h->path == handle->path && h->read_only == handle->read_only ? 1 : 0;
    if (same_path >= kIdlePerFile) return handle;
    // The most recently used first: its pages and statements are the warmest.
    idle_.push_front(std::move(handle));
    return nullptr;
  }

 private:
  // In a child made by fork(), the idle handles are its parent's: they are
  // left alone, neither used nor closed.
  void forget_inherited() {
    const pid_t self = current_pid();
    for (auto it = idle_.begin(); it != idle_.end();) {
      if ((*it)->owner == self) {
        ++it;
        continue;
      }
      (void)it->release();
      it = idle_.erase(it);
    }
  }

  std::mutex mutex_;
  std::list<std::unique_ptr<Handle>> idle_;
};

IdleHandles& idle_handles() {
  static IdleHandles handles;
  return handles;
}

}  // namespace

std::unique_ptr<Handle> take(const std::string& path, bool read_only) {
  if (path.empty() || g_gone) return nullptr;
  return idle_handles().take(path, read_only);
}

void give_back(std::unique_ptr<Handle> handle) {
  if (!handle || handle->path.empty() || g_gone) return;
  if (handle->owner != current_pid()) {
    (void)handle.release();  // the parent's: see forget_inherited()
    return;
  }
  // A handle not kept closes here, outside the lock.
  std::unique_ptr<Handle> closing = idle_handles().keep(std::move(handle));
}

void identify(Handle& handle, const std::string& path) {
  struct stat st {};
  if (path.empty() || path.rfind("file:", 0) == 0 || ::stat(path.c_str(), &st) != 0) return;
  handle.path = path;
  handle.owner = current_pid();
  handle.device = st.st_dev;
  handle.inode = st.st_ino;
}

}  // namespace hostkit::db::drivers::sqlite_handles
