// Shared files rewritten in one step: the new content goes to a temporary file
// in the same folder, is flushed to disk and renamed over the old file, under
// one process-wide lock per file, so readers never see a half-written file and
// two writers never interleave.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>

namespace hostkit {

// The one lock of a file (by its absolute, normalised path).
std::mutex& file_lock(const std::filesystem::path& path);

// Replaces `path` with `content` atomically (creating missing folders). Takes
// the file's lock unless the caller already holds it (`locked`).
void atomic_write_file(const std::filesystem::path& path, std::string_view content, bool locked = false);

// Runs a read-modify-write of `path` under its lock.
void with_file_lock(const std::filesystem::path& path, const std::function<void()>& work);

}  // namespace hostkit
