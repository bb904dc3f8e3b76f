// Shared files rewritten in one step: the new content goes to a temporary file
// in the same folder, is flushed to disk and renamed over the old file, under
// one process-wide lock per file, so readers never see a half-written file and
// two writers never interleave.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace hostkit {

// The one lock of a file (by its absolute, normalised path).
std::mutex& file_lock(const std::filesystem::path& path);

// Replaces `path` with `content` atomically (creating missing folders). Takes
// the file's lock unless the caller already holds it (`locked`). `mode`: the
// new file's permissions (0600 for a file only its owner may read); none
// keeps those of the file it replaces (0644 for a new file).
void atomic_write_file(const std::filesystem::path& path, std::string_view content, bool locked = false,
                       std::optional<mode_t> mode = std::nullopt);

// The whole content of `path` as it is on disk. Throws
// std::filesystem::filesystem_error naming the path when it is a folder or
// cannot be opened or read.
std::string read_file_bytes(const std::filesystem::path& path);

// Runs a read-modify-write of `path` under its lock.
void with_file_lock(const std::filesystem::path& path, const std::function<void()>& work);

// A folder of the process's own under the temporary directory, named by
// `name` and the process id, made at once and removed with everything in it
// when the object goes.
class ProcessFolder {
 public:
  explicit ProcessFolder(const std::string& name);
  ~ProcessFolder();
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// The new content of a file, written and flushed to a temporary file beside
// it (".<name>.<random>.tmp", missing folders created) but not yet in place:
// commit() renames it over the target in one step. A staged file that is
// never committed is removed when the object goes, so a writer that stages
// several files and fails before committing them leaves every target and no
// temporary file behind. Takes no lock: the caller holds the targets' locks.
class StagedFile {
 public:
  // `mode`: the new file's permissions; none keeps those of the file it
  // replaces (0644 for a new file).
  StagedFile(const std::filesystem::path& target, std::string_view content, std::optional<mode_t> mode = std::nullopt);
  ~StagedFile();
  StagedFile(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  StagedFile& operator=(StagedFile&&) = delete;

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temp_; }
  // Renames the temporary file over the target; throws
  // std::filesystem::filesystem_error (and removes it) when that fails.
  void commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;  // empty once committed or moved from
};

}  // namespace hostkit
