// Telling once per ask, or per HTTP request, which file is at a SQLite
// database's path.
//
// A kept connection is handed to a new session only while the file at its
// path is still the one it opened: each session start looks at the path
// (a stat() call), an ask starts a dozen sessions on the host's file and a
// request a few. While a SqliteFileLooks lives on a thread, each path is
// looked at once and the later sessions of that thread trust the look: a
// file removed or replaced during the ask (the request) is noticed by the
// next one (or by any session outside both). Only a file found there is remembered, so a database the ask
// itself creates is looked at again once it exists. A nested one looks
// afresh.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace hostkit::db {

class SqliteFileLooks {
 public:
  SqliteFileLooks();
  ~SqliteFileLooks();
  SqliteFileLooks(const SqliteFileLooks&) = delete;
  SqliteFileLooks& operator=(const SqliteFileLooks&) = delete;

  // The device and inode of the file at `path`, looked at once while the
  // innermost SqliteFileLooks of this thread lives (at each call when none
  // does); false when nothing can be examined there.
  static bool file_at(const std::string& path, dev_t& device, ino_t& inode);

 private:
  struct Look {
    std::string path;
    dev_t device;
    ino_t inode;
  };
  SqliteFileLooks* previous_;
  std::vector<Look> looks_;
};

}  // namespace hostkit::db
