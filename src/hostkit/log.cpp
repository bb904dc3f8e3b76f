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

#include "hostkit/adaptive_mutex.h"

namespace hostkit {
namespace {

std::shared_mutex g_mutex;
std::function<int()> g_threshold;
LogSink g_sink;
// Whether g_sink is set, read without the lock by every line logged.
std::atomic<bool> g_has_sink{false};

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

// Lines waiting to be written while buffering is on, in two buffers: the
// threads that log copy their lines into one while the other is being
// written, so a line never waits for a write to the file. One writer thread
// writes them a short delay after the first one arrived; a full buffer is
// written by the thread that finds it full. Lives until the process ends
// (never destroyed, so lines logged during exit still find it).
class PendingLines {
 public:
  static constexpr size_t kCapacity = 256 * 1024;
  static constexpr auto kDelay = std::chrono::milliseconds(50);

  // Copies `size` bytes, written by `fill` into the buffer in place, after
  // the lines already pending.
  template <class Fill>
  void append(size_t size, const Fill& fill) {
    if (size > kCapacity) return append_oversized(size, fill);
    std::unique_lock lock(mutex_);
    while (used_.load(std::memory_order_relaxed) + size > kCapacity) {
      lock.unlock();
      flush();
      lock.lock();
    }
    const size_t used = used_.load(std::memory_order_relaxed);
    fill(buffers_[current_.load(std::memory_order_relaxed)] + used);
    used_.store(used + size);
    // Only a writer waiting for a first line needs waking; one that is
    // letting lines gather or writing looks again by itself.
    if (used == 0 && writer_waiting_) wake_.notify_one();
  }

  // Writes what is pending now, after whatever another thread took to write
  // before it (lines leave in the order they were logged).
  void flush() {
    std::lock_guard writing(write_mutex_);
    char* data = nullptr;
    size_t size = 0;
    {
      std::lock_guard lock(mutex_);
      size = used_.load(std::memory_order_relaxed);
      if (size == 0) return;
      const int taken = current_.load(std::memory_order_relaxed);
      data = buffers_[taken];
      in_flight_size_.store(size);
      in_flight_.store(data);
      current_.store(1 - taken);
      used_.store(0);
    }
    write_all(data, size);
    in_flight_.store(nullptr);
  }

  // From a crash handler: no lock (the crashing thread may hold one). A line
  // being copied at that moment may come out cut, and lines the writer thread
  // was writing may come out twice; none is lost.
  void write_in_crash() {
    if (const char* data = in_flight_.exchange(nullptr)) write_all(data, std::min(in_flight_size_.load(), kCapacity));
    write_all(buffers_[current_.load()], std::min(used_.exchange(0), kCapacity));
  }

  void start_writer() {
    std::call_once(started_, [this] { std::thread([this] { writer_loop(); }).detach(); });
  }

 private:
  template <class Fill>
  void append_oversized(size_t size, const Fill& fill) {
    std::string text(size, '\0');
    fill(text.data());
    std::lock_guard writing(write_mutex_);
    write_pending_locked();
    write_all(text.data(), text.size());
  }

  // Under write_mutex_: what flush() does, for a caller already holding it.
  void write_pending_locked() {
    std::unique_lock lock(mutex_);
    const size_t size = used_.load(std::memory_order_relaxed);
    write_all(buffers_[current_.load(std::memory_order_relaxed)], size);
    used_.store(0);
  }

  void writer_loop() {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        writer_waiting_ = true;
        wake_.wait(lock, [this] { return used_.load(std::memory_order_relaxed) > 0; });
        writer_waiting_ = false;
      }
      // Lines of the next moments join the first one in one write.
      std::this_thread::sleep_for(kDelay);
      flush();
    }
  }

  AdaptiveMutex mutex_;     // the buffer being filled and its size: taken per line
  std::mutex write_mutex_;  // one write to stderr at a time, in order
  std::condition_variable_any wake_;
  bool writer_waiting_ = false;  // under mutex_
  std::once_flag started_;
  std::atomic<int> current_{0};
  std::atomic<size_t> used_{0};
  std::atomic<const char*> in_flight_{nullptr};  // the buffer being written, for the crash handler
  std::atomic<size_t> in_flight_size_{0};
  char buffers_[2][kCapacity];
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

// A line as it goes to stderr: the colour's code (on a terminal), the parts
// joined by blanks, the code that ends the colour, a newline.
class StderrLine {
 public:
  StderrLine(std::initializer_list<std::string_view> parts, std::string_view color) : parts_(parts) {
    static const bool tty = isatty(STDERR_FILENO) != 0;
    code_ = tty ? ansi_code(color) : std::string_view{};
    size_ = code_.size() + (code_.empty() ? 0 : kReset.size()) + 1;
    bool first = true;
    for (auto part : parts_) {
      if (!first || !part.empty()) size_ += (first ? 0 : 1) + part.size();
      if (!part.empty()) first = false;
    }
  }

  size_t size() const { return size_; }

  // Writes exactly size() bytes at `out`.
  void write_to(char* out) const {
    out = put(out, code_);
    bool first = true;
    for (auto part : parts_) {
      if (!first) *out++ = ' ';
      out = put(out, part);
      if (!part.empty()) first = false;
    }
    if (!code_.empty()) out = put(out, kReset);
    *out = '\n';
  }

 private:
  static constexpr std::string_view kReset = "\033[0m";

  static char* put(char* out, std::string_view text) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }

  std::initializer_list<std::string_view> parts_;
  std::string_view code_;
  size_t size_ = 0;
};

void write_stderr(std::initializer_list<std::string_view> parts, std::string_view color) {
  const StderrLine line(parts, color);
  if (g_buffering.load(std::memory_order_relaxed)) {
    pending_lines().append(line.size(), [&line](char* out) { line.write_to(out); });
    return;
  }
  std::string out(line.size(), '\0');
  line.write_to(out.data());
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
    // Without a sink (the server, the command line) the parts go straight
    // into the line written, with no lock but the buffer's.
    if (!g_has_sink.load(std::memory_order_acquire)) return write_stderr(parts, text_color);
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
      write_stderr({line}, text_color);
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
  g_has_sink.store(static_cast<bool>(sink), std::memory_order_release);
  g_sink = std::move(sink);
}

}  // namespace hostkit
