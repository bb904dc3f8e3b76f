#include "support/log_capture.h"

#include <algorithm>

#include "hostkit/log.h"

namespace testsupport {

LogCapture::LogCapture() {
  hostkit::set_log_threshold_source([] { return 9; });
  hostkit::set_log_sink([this](int, const std::string& line, std::string_view) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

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

}  // namespace testsupport
