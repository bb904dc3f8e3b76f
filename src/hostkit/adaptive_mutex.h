// A mutex that spins briefly while its holder runs before it sleeps, for
// locks taken very often by many threads for a few instructions each (a log
// line copied, a handle taken from a list): a thread that found a plain
// mutex taken slept in the kernel and was woken again, two context switches
// for a wait far shorter than either. Lockable, for std::lock_guard and
// std::unique_lock; std::condition_variable_any waits on it.
#pragma once

#include <pthread.h>

namespace hostkit {

// Initialises `mutex` as a pthread mutex of `type` (PTHREAD_MUTEX_ADAPTIVE_NP,
// PTHREAD_MUTEX_RECURSIVE, ...).
inline void init_pthread_mutex(pthread_mutex_t& mutex, int type) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, type);
  pthread_mutex_init(&mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

class AdaptiveMutex {
 public:
  AdaptiveMutex() { init_pthread_mutex(mutex_, PTHREAD_MUTEX_ADAPTIVE_NP); }
  ~AdaptiveMutex() { pthread_mutex_destroy(&mutex_); }
  AdaptiveMutex(const AdaptiveMutex&) = delete;
  AdaptiveMutex& operator=(const AdaptiveMutex&) = delete;

  void lock() { pthread_mutex_lock(&mutex_); }
  bool try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }
  void unlock() { pthread_mutex_unlock(&mutex_); }

 private:
  pthread_mutex_t mutex_;
};

}  // namespace hostkit
