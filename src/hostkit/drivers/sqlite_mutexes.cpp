#include "hostkit/drivers/sqlite_mutexes.h"

#include <pthread.h>
#include <sqlite3.h>

#include <new>

#include "hostkit/adaptive_mutex.h"

namespace hostkit::db::drivers {
namespace {

// A library mutex: a pthread mutex, adaptive (it spins briefly while the
// holder runs) for the plain kinds, recursive for the recursive kind.
struct LibraryMutex {
  pthread_mutex_t mutex;
};

void init_mutex(LibraryMutex& m, int kind) {
  init_pthread_mutex(m.mutex, kind == SQLITE_MUTEX_RECURSIVE ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_ADAPTIVE_NP);
}

// The library's static mutexes, by their ids (2 .. kLastStatic); each
// allocation of one returns the same mutex.
constexpr int kFirstStatic = SQLITE_MUTEX_STATIC_MAIN;
constexpr int kLastStatic = SQLITE_MUTEX_STATIC_VFS3;
LibraryMutex g_static[kLastStatic - kFirstStatic + 1];

int mutexes_init() {
  for (int id = kFirstStatic; id <= kLastStatic; ++id) init_mutex(g_static[id - kFirstStatic], SQLITE_MUTEX_FAST);
  return SQLITE_OK;
}

int mutexes_end() { return SQLITE_OK; }

sqlite3_mutex* mutex_alloc(int kind) {
  if (kind == SQLITE_MUTEX_FAST || kind == SQLITE_MUTEX_RECURSIVE) {
    auto* m = new (std::nothrow) LibraryMutex;
    if (!m) return nullptr;
    init_mutex(*m, kind);
    return reinterpret_cast<sqlite3_mutex*>(m);
  }
  if (kind < kFirstStatic || kind > kLastStatic) return nullptr;
  return reinterpret_cast<sqlite3_mutex*>(&g_static[kind - kFirstStatic]);
}

LibraryMutex* of(sqlite3_mutex* m) { return reinterpret_cast<LibraryMutex*>(m); }

void mutex_free(sqlite3_mutex* m) {
  LibraryMutex* mutex = of(m);
  if (mutex >= g_static && mutex < g_static + (kLastStatic - kFirstStatic + 1)) return;
  pthread_mutex_destroy(&mutex->mutex);
  delete mutex;
}

void mutex_enter(sqlite3_mutex* m) { pthread_mutex_lock(&of(m)->mutex); }
int mutex_try(sqlite3_mutex* m) { return pthread_mutex_trylock(&of(m)->mutex) == 0 ? SQLITE_OK : SQLITE_BUSY; }
void mutex_leave(sqlite3_mutex* m) { pthread_mutex_unlock(&of(m)->mutex); }

// Asked only by the library's own checks of a debugging build: a pthread
// mutex does not say who holds it, so both answer "may be" as the library's
// own pthread mutexes do.
int mutex_held(sqlite3_mutex*) { return 1; }
int mutex_not_held(sqlite3_mutex*) { return 1; }

}  // namespace

bool use_spinning_library_mutexes() {
  static const sqlite3_mutex_methods methods = {mutexes_init, mutexes_end,  mutex_alloc, mutex_free,    mutex_enter,
                                                mutex_try,    mutex_leave, mutex_held,  mutex_not_held};
  return sqlite3_config(SQLITE_CONFIG_MUTEX, &methods) == SQLITE_OK;
}

}  // namespace hostkit::db::drivers
