#include "hostkit/drivers/idle_pool.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace hostkit::db::drivers {
namespace {

// The C library no longer keeps the process id: read once, and again in every
// child fork() makes.
std::atomic<pid_t> g_pid{0};
void read_pid() { g_pid.store(::getpid(), std::memory_order_relaxed); }

}  // namespace

pid_t this_process() {
  static const bool hooked = [] {
    read_pid();
    pthread_atfork(nullptr, nullptr, &read_pid);
    return true;
  }();
  (void)hooked;
  return g_pid.load(std::memory_order_relaxed);
}

}  // namespace hostkit::db::drivers
