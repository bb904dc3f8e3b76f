/*
 * Collects the host's log lines in memory while the object lives. The constructor replaces the
 * process-wide threshold and sink, the destructor clears both, and a mutex lets threads log while
 * a test reads.
 */
#include "support/log_capture.h"

#include <algorithm>

#include "hostkit/log.h"

namespace testsupport {

LogCapture::LogCapture() {
  hostkit::set_log_threshold_source([] { return 9; });
  hostkit::set_log_sink([this](int, const std::string& line, std::string_view color) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
    // Stored as a string because the view's text may not outlive the call.
    colors_.emplace_back(color);
  });
}

// The sink holds this object's address, so it has to go before the members do.
LogCapture::~LogCapture() {
  hostkit::set_log_sink({});
  hostkit::set_log_threshold_source({});
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::size_t LogCapture::count(const std::string& part) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
    return l.find(part) != std::string::npos;
  }));
}

// lines_ and colors_ grow together under the lock, so one index serves both.
std::size_t LogCapture::count_colored(const std::string& part, const std::string& color) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (colors_[i] == color && lines_[i].find(part) != std::string::npos) ++n;
  return n;
}

std::string LogCapture::text() const {
  std::lock_guard lock(mutex_);
  std::string out;
  for (const auto& line : lines_) out += line + "\n";
  return out;
}

}  // namespace testsupport
