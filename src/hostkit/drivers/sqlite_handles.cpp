#include "hostkit/drivers/sqlite_handles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "hostkit/drivers/idle_pool.h"
#include "hostkit/sqlite_file_looks.h"

namespace hostkit::db {
namespace {
thread_local SqliteFileLooks* t_file_looks = nullptr;
}  // namespace

SqliteFileLooks::SqliteFileLooks() : previous_(t_file_looks) { t_file_looks = this; }
SqliteFileLooks::~SqliteFileLooks() { t_file_looks = previous_; }

bool SqliteFileLooks::file_at(const std::string& path, dev_t& device, ino_t& inode) {
  SqliteFileLooks* memo = t_file_looks;
  if (memo)
    for (const Look& look : memo->looks_)
      if (look.path == path) {
        device = look.device;
        inode = look.inode;
        return true;
      }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  device = st.st_dev;
  inode = st.st_ino;
  if (memo) memo->looks_.push_back({path, device, inode});
  return true;
}

}  // namespace hostkit::db

namespace hostkit::db::drivers::sqlite_handles {

Prepared* StatementCache::find(std::string_view sql) {
  auto it = by_text_.find(sql);
  if (it == by_text_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return &it->second->second;
}

Prepared& StatementCache::add(std::string_view sql, sqlite3_stmt* stmt) {
  // The oldest goes first, so the one added now is always kept.
  while (order_.size() >= capacity_) {
    by_text_.erase(order_.back().first);
    sqlite3_finalize(order_.back().second.stmt);
    order_.pop_back();
  }
  order_.emplace_front(std::string(sql), Prepared{stmt, {}, false});
  by_text_[order_.front().first] = order_.begin();
  return order_.front().second;
}

void StatementCache::clear() {
  by_text_.clear();
  for (auto& [sql, prepared] : order_) sqlite3_finalize(prepared.stmt);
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

// Set once the idle handles are destroyed at exit: a session ending later
// closes its handle itself.
std::atomic<bool> g_gone{false};

// The idle handles by file path and mode. All handles kept for one path are
// of one file (the one a take() last found there), so a take checks the file
// once, with one look (hostkit/sqlite_file_looks.h), and finds its handle
// without walking the others.
class IdleHandles {
 public:
  ~IdleHandles() {
    std::lock_guard lock(mutex_);
    g_gone = true;
    forget_inherited();
    by_path_.clear();
  }

  std::unique_ptr<Handle> take(const std::string& path, bool read_only) {
    dev_t device = 0;
    ino_t inode = 0;
    const bool exists = SqliteFileLooks::file_at(path, device, inode);
    std::vector<std::unique_ptr<Handle>> stale;  // closed after the lock is let go
    std::unique_ptr<Handle> found;
    {
      std::lock_guard lock(mutex_);
      forget_inherited();
      auto it = by_path_.find(path);
      if (it == by_path_.end()) return nullptr;
      Kept& kept = it->second;
      if (!exists || kept.device != device || kept.inode != inode) {
        for (auto& mode : kept.by_mode)
          for (auto& h : mode) stale.push_back(std::move(h));
        by_path_.erase(it);
        return nullptr;
      }
      found = pop_warmest(kept, read_only);
    }
    return found;
  }

  std::unique_ptr<Handle> take_like(const Handle& current, bool read_only) {
    std::lock_guard lock(mutex_);
    forget_inherited();
    auto it = by_path_.find(current.path);
    if (it == by_path_.end()) return nullptr;
    Kept& kept = it->second;
    if (kept.device != current.device || kept.inode != current.inode) return nullptr;
    return pop_warmest(kept, read_only);
  }

  // Keeps `handle`, or gives it back to be closed when enough are idle.
  std::unique_ptr<Handle> keep(std::unique_ptr<Handle> handle) {
    std::lock_guard lock(mutex_);
    forget_inherited();
    auto [it, added] = by_path_.try_emplace(handle->path);
    Kept& kept = it->second;
    if (kept.by_mode[0].empty() && kept.by_mode[1].empty()) {
      kept.device = handle->device;
      kept.inode = handle->inode;
    } else if (kept.device != handle->device || kept.inode != handle->inode) {
      // Of another file than the ones kept: one of them is gone from the
      // path, and the next take() would tell which; this one just closes.
      return handle;
    }
    auto& mode = kept.by_mode[handle->read_only ? 1 : 0];
    if (mode.size() >= kIdlePerFile) return handle;
    mode.push_back(std::move(handle));
    return nullptr;
  }

 private:
  struct Kept {
    dev_t device = 0;
    ino_t inode = 0;
    std::vector<std::unique_ptr<Handle>> by_mode[2];  // read-write, read-only
  };

  // The most recently kept handle of the mode, or null: its pages and
  // statements are the warmest.
  static std::unique_ptr<Handle> pop_warmest(Kept& kept, bool read_only) {
    auto& mode = kept.by_mode[read_only ? 1 : 0];
    if (mode.empty()) return nullptr;
    std::unique_ptr<Handle> found = std::move(mode.back());
    mode.pop_back();
    return found;
  }

  // In a child made by fork(), the idle handles are its parent's: they are
  // left alone, neither used nor closed.
  void forget_inherited() {
    const pid_t self = this_process();
    if (owner_ == self) return;
    for (auto& [path, kept] : by_path_)
      for (auto& mode : kept.by_mode)
        for (auto& h : mode) (void)h.release();
    by_path_.clear();
    owner_ = self;
  }

  std::mutex mutex_;
  pid_t owner_ = this_process();
  std::unordered_map<std::string, Kept> by_path_;
};

IdleHandles& idle_handles() {
  static IdleHandles handles;
  return handles;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether `handle`, kept idle, still reads the file now at its path as a new
// handle would: the same file, and for one opened immutable, the file
// unchanged and still without a log.
bool still_reads_file(const Handle& handle, const struct stat& now) {
  if (handle.device != now.st_dev || handle.inode != now.st_ino) return false;
  if (!handle.immutable) return true;
  if (handle.size != now.st_size || !same_time(handle.modified, now.st_mtim) || !same_time(handle.changed, now.st_ctim))
    return false;
  struct stat log {};
  return ::stat((handle.path + "-wal").c_str(), &log) != 0;
}

// The idle handles opened read-only (see the head of sqlite_handles.h), by path.
using IdleReadOnlyHandles = IdlePool<Handle>;

IdleReadOnlyHandles& idle_read_only_handles() {
  static IdleReadOnlyHandles handles(kIdleReadOnlyPerFile, kIdleReadOnly, kReadOnlyIdleFor);
  return handles;
}

}  // namespace

std::unique_ptr<Handle> take(const std::string& path, bool read_only) {
  if (path.empty() || g_gone) return nullptr;
  return idle_handles().take(path, read_only);
}

std::unique_ptr<Handle> take_like(const Handle& current, bool read_only) {
  if (current.path.empty() || g_gone) return nullptr;
  return idle_handles().take_like(current, read_only);
}

std::unique_ptr<Handle> take_opened_read_only(const std::string& path) {
  if (path.empty() || g_gone) return nullptr;
  struct stat now {};
  const bool exists = ::stat(path.c_str(), &now) == 0;
  return idle_read_only_handles().take(path, [&](const Handle& h) { return exists && still_reads_file(h, now); });
}

std::size_t idle_opened_read_only() { return g_gone ? 0 : idle_read_only_handles().size(); }

void give_back(std::unique_ptr<Handle> handle) {
  if (!handle || handle->path.empty() || g_gone) return;
  if (handle->owner != this_process()) {
    (void)handle.release();  // the parent's: see forget_inherited()
    return;
  }
  // A handle not kept closes here, outside the lock.
  const std::string path = handle->opened_read_only ? handle->path : std::string();
  std::unique_ptr<Handle> closing = handle->opened_read_only ? idle_read_only_handles().keep(path, std::move(handle))
                                                              : idle_handles().keep(std::move(handle));
}

void identify(Handle& handle, const std::string& path, const struct stat& st) {
  if (path.empty() || path.rfind("file:", 0) == 0) return;
  handle.path = path;
  handle.owner = this_process();
  handle.device = st.st_dev;
  handle.inode = st.st_ino;
  handle.size = st.st_size;
  handle.modified = st.st_mtim;
  handle.changed = st.st_ctim;
}

void identify(Handle& handle, const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return;
  identify(handle, path, st);
}

}  // namespace hostkit::db::drivers::sqlite_handles
