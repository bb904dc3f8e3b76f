// Tells the configuration reader, without touching the file system, whether
// anything that could change a candidate file's modification time or
// presence has happened since the watch was armed: a write, a change of
// times, a creation, removal or renaming of the file or of a folder on its
// path. Built on inotify, whose events are queued by the very system call
// that makes the change, so an edit finished before a read is always seen by
// that read.
//
// The watch only says "maybe changed"; the reader then compares the files'
// modification times as before. Where inotify is unavailable (no more
// instances or watches) the watch always says "maybe changed".
//
// Not thread-safe: the reader calls it under its own lock.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zembrota::data_substrate {

class ConfigFileWatch {
 public:
  ConfigFileWatch() = default;
  ~ConfigFileWatch();
  ConfigFileWatch(const ConfigFileWatch&) = delete;
  ConfigFileWatch& operator=(const ConfigFileWatch&) = delete;

  // Starts watching `files` afresh (forgetting earlier events). False when
  // inotify could not be set up; the watch then stays disarmed.
  bool arm(const std::vector<std::filesystem::path>& files);
  // Whether the watch is armed for exactly these files.
  bool armed_for(const std::vector<std::filesystem::path>& files) const;
  // Reads the queued events; true when none of them concerns the watched
  // files (and the watch is armed). A false answer stays false until the
  // next arm().
  bool quiet();

 private:
  void disarm();
  void watch_folder(const std::filesystem::path& folder, const std::string& name);
  void watch_file(const std::filesystem::path& file);

  int fd_ = -1;
  bool disturbed_ = true;
  std::vector<std::filesystem::path> files_;
  // Per watched folder: the entry names whose creation, removal or renaming
  // matters. Watched files have no entry: any event of theirs matters.
  std::map<int, std::set<std::string>> folder_names_;
};

}  // namespace zembrota::data_substrate
