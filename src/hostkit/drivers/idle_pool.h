// Connections kept idle between their users (internal to hostkit/drivers):
// few of one key (a database file, a server's connection text), few in all,
// one idle for longer than a while closed when the pool is next used, the most
// recently kept handed out first.
// In a child made by fork() the kept ones are its parent's: they are left
// alone there, neither used nor closed (closing one could end it for the
// parent too). Whatever is dropped is closed after the lock is let go.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace hostkit::db::drivers {

// This process's id, read without a system call each time (and again in every
// child fork() makes).
pid_t this_process();

template <class T>
class IdlePool {
 public:
  using Clock = std::chrono::steady_clock;

  IdlePool(std::size_t per_key, std::size_t in_all, std::chrono::seconds idle_for)
      : per_key_(per_key), in_all_(in_all), idle_for_(idle_for) {}
  ~IdlePool() {
    std::lock_guard lock(mutex_);
    gone_ = true;
    forget_inherited();
    idle_.clear();
  }
  IdlePool(const IdlePool&) = delete;
  IdlePool& operator=(const IdlePool&) = delete;

  // The most recently kept item of `key` for which `usable` holds, or null;
  // the key's items found unusable on the way are closed.
  template <class Usable>
  std::unique_ptr<T> take(const std::string& key, Usable&& usable) {
    std::vector<std::unique_ptr<T>> closing;
    std::lock_guard lock(mutex_);
    if (gone_) return nullptr;
    forget_inherited();
    drop_expired(closing);
    for (auto it = idle_.begin(); it != idle_.end();) {
      if (it->key != key) {
        ++it;
        continue;
      }
      std::unique_ptr<T> item = std::move(it->item);
      it = idle_.erase(it);
      if (usable(*item)) return item;
      closing.push_back(std::move(item));
    }
    return nullptr;
  }

  // Keeps `item` under `key`; gives it back (to be closed) when enough are
  // kept or the pool is gone.
  std::unique_ptr<T> keep(const std::string& key, std::unique_ptr<T> item) {
    std::vector<std::unique_ptr<T>> closing;
    std::lock_guard lock(mutex_);
    if (gone_) return item;
    forget_inherited();
    drop_expired(closing);
    std::size_t of_key = 0;
    for (const Idle& idle : idle_) of_key += idle.key == key ? 1 : 0;
    if (of_key >= per_key_) return item;
    idle_.push_front({key, std::move(item), Clock::now()});
    while (idle_.size() > in_all_) {
      closing.push_back(std::move(idle_.back().item));
      idle_.pop_back();
    }
    return nullptr;
  }

  std::size_t size() {
    std::lock_guard lock(mutex_);
    if (gone_) return 0;
    forget_inherited();
    return idle_.size();
  }

 private:
  struct Idle {
    std::string key;
    std::unique_ptr<T> item;
    Clock::time_point since;
  };

  void drop_expired(std::vector<std::unique_ptr<T>>& closing) {
    const auto oldest = Clock::now() - idle_for_;
    while (!idle_.empty() && idle_.back().since < oldest) {
      closing.push_back(std::move(idle_.back().item));
      idle_.pop_back();
    }
  }

  void forget_inherited() {
    const pid_t self = this_process();
    if (owner_ == self) return;
    for (Idle& idle : idle_) (void)idle.item.release();
    idle_.clear();
    owner_ = self;
  }

  const std::size_t per_key_, in_all_;
  const std::chrono::seconds idle_for_;
  std::mutex mutex_;
  bool gone_ = false;
  pid_t owner_ = this_process();
  std::list<Idle> idle_;
};

}  // namespace hostkit::db::drivers
