// Collects every log line (all relevances) while it lives, for tests that
// check what the engine logs.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> lines() const;
  // How many lines contain `part`.
  std::size_t count(const std::string& part) const;
  bool contains(const std::string& part) const { return count(part) > 0; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace testsupport
