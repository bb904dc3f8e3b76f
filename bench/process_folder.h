// A folder of the benchmark process's own under the temporary directory,
// named by the benchmark and the process id, made when first asked for and
// removed with everything in it when the process ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace benchsupport {

class ProcessFolder {
 public:
  explicit ProcessFolder(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~ProcessFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace benchsupport
