#include "hostkit/log.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace hostkit {
namespace {

std::shared_mutex g_mutex;
std::function<int()> g_threshold;
LogSink g_sink;

std::string_view ansi_code(std::string_view color) {
  if (color == "RED") return "\033[31m";
  if (color == "GREEN") return "\033[32m";
  if (color == "YELLOW") return "\033[33m";
  if (color == "BLUE") return "\033[34m";
  if (color == "MAGENTA") return "\033[35m";
  if (color == "CYAN") return "\033[36m";
  if (color == "WHITE") return "\033[37m";
  if (color == "BLACK") return "\033[30m";
  return {};
}

// All of `size` bytes to stderr despite short writes and interruptions. Only
// async-signal-safe calls: the crash handler uses it.
void write_all(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(STDERR_FILENO, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere to report a failing log
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Lines waiting to be written while buffering is on. One writer thread writes
// them a short delay after the first one arrived; a full buffer is written by
// the thread that finds it full. Lives until the process ends (never
// destroyed, so lines logged during exit still find it).
class PendingLines {
 public:
  static constexpr size_t kCapacity = 256 * 1024;
  static constexpr auto kDelay = std::chrono::milliseconds(50);

  void append(std::string_view text) {
    std::lock_guard lock(mutex_);
    size_t used = used_.load(std::memory_order_relaxed);
    if (used + text.size() > kCapacity) {
      write_all(data_, used);
      used = 0;
    }
    if (text.size() > kCapacity) {
      write_all(text.data(), text.size());
    } else {
      std::memcpy(data_ + used, text.data(), text.size());
      used += text.size();
    }
    const bool was_empty = used_.exchange(used) == 0;
    if (was_empty && used > 0) wake_.notify_one();
  }

  void flush() {
    std::lock_guard lock(mutex_);
    write_locked();
  }

  // From a crash handler: no lock (the crashing thread may hold it). A line
  // being copied at that moment may come out cut, and lines the writer thread
  // was writing may come out twice; none is lost.
  void write_in_crash() {
    write_all(data_, std::min(used_.exchange(0), kCapacity));
  }

  void start_writer() {
    std::call_once(started_, [this] { std::thread([this] { writer_loop(); }).detach(); });
  }

 private:
  void write_locked() {
    write_all(data_, used_.load(std::memory_order_relaxed));
    used_.store(0);
  }

  void writer_loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return used_.load() > 0; });
      // Lines of the next moments join the first one in one write.
      wake_.wait_for(lock, kDelay, [] { return false; });
      write_locked();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::once_flag started_;
  std::atomic<size_t> used_{0};
  char data_[kCapacity];
};

std::atomic<bool> g_buffering{false};

PendingLines& pending_lines() {
  static PendingLines* lines = new PendingLines;  // see PendingLines
  return *lines;
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[std::size(kCrashSignals)];

// Writes what is pending, then lets the signal do what it did before.
void on_crash(int sig) {
  pending_lines().write_in_crash();
  for (size_t i = 0; i < std::size(kCrashSignals); ++i)
    if (kCrashSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
  raise(sig);
}

void install_crash_writer() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    pending_lines();  // made before any signal can ask for it
    struct sigaction action {};
    action.sa_handler = &on_crash;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &action, &g_previous[i]);
    std::atexit([] { pending_lines().flush(); });
  });
}

void write_stderr(const std::string& line, std::string_view color) {
  static const bool tty = isatty(STDERR_FILENO) != 0;
  std::string_view code = tty ? ansi_code(color) : std::string_view{};
  std::string out;
  out.reserve(line.size() + 16);
  out += code;
  out += line;
  if (!code.empty()) out += "\033[0m";
  out += '\n';
  if (g_buffering.load(std::memory_order_relaxed))
    pending_lines().append(out);
  else
    std::fwrite(out.data(), 1, out.size(), stderr);
}

// The threshold source when it is a plain function (as the NL module's is):
// called without the lock and the copy, since every log call asks for it and
// the server's threads would contend for the lock's counter.
std::atomic<int (*)()> g_threshold_function{nullptr};

int threshold() {
  if (int (*const plain)() = g_threshold_function.load(std::memory_order_acquire)) {
    try {
      return plain();
    } catch (...) {
      return 1;
    }
  }
  std::function<int()> source;
  {
    std::shared_lock lock(g_mutex);
    source = g_threshold;
  }
  if (!source) return 1;
  try {
    return source();
  } catch (...) {
    return 1;
  }
}

}  // namespace

void pn_log(int relevance, std::initializer_list<std::string_view> parts, std::string_view text_color) {
  try {
    if (relevance > threshold()) return;
    std::string line;
    for (auto part : parts) {
      if (!line.empty()) line += ' ';
      line += part;
    }
    LogSink sink;
    {
      std::shared_lock lock(g_mutex);
      sink = g_sink;
    }
    if (sink)
      sink(relevance, line, text_color);
    else
      write_stderr(line, text_color);
  } catch (...) {
    // Logging never breaks the caller.
  }
}

bool pn_log_enabled(int relevance) { return relevance <= threshold(); }

void pn_log(int relevance, std::string_view message, std::string_view text_color) {
  pn_log(relevance, {message}, text_color);
}

void set_log_buffering(bool on) {
  if (on) {
    install_crash_writer();
    pending_lines().start_writer();
    g_buffering = true;
  } else if (g_buffering.exchange(false)) {
    pending_lines().flush();
  }
}

void set_log_threshold_source(std::function<int()> source) {
  std::unique_lock lock(g_mutex);
  int (*const* plain)() = source.target<int (*)()>();
  g_threshold_function.store(plain ? *plain : nullptr, std::memory_order_release);
  g_threshold = std::move(source);
}

void set_log_sink(LogSink sink) {
  std::unique_lock lock(g_mutex);
  g_sink = std::move(sink);
}

}  // namespace hostkit
