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
  // How many lines contain `part` and were logged in `color` ("" for none).
  std::size_t count_colored(const std::string& part, const std::string& color) const;
  // Everything logged, one line after the other.
  std::string text() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::string> colors_;
};

}  // namespace testsupport
