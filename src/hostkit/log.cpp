#include "hostkit/log.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <shared_mutex>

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

void write_stderr(const std::string& line, std::string_view color) {
  static const bool tty = isatty(STDERR_FILENO) != 0;
  std::string_view code = tty ? ansi_code(color) : std::string_view{};
  std::string out;
  out.reserve(line.size() + 16);
  out += code;
  out += line;
  if (!code.empty()) out += "\033[0m";
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stderr);
}

int threshold() {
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

void set_log_threshold_source(std::function<int()> source) {
  std::unique_lock lock(g_mutex);
  g_threshold = std::move(source);
}

void set_log_sink(LogSink sink) {
  std::unique_lock lock(g_mutex);
  g_sink = std::move(sink);
}

}  // namespace hostkit
