#include "hostkit/sqlite_files.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace hostkit::db {
namespace {

// Bytes 18 and 19 of the header are the file format's write and read
// versions: 2 for write-ahead-log mode.
bool in_wal_mode(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[20] = {};
  if (!in.read(header, sizeof header)) return false;
  return std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 && header[19] == 2;
}

// A file name as the path of a "file:" URI: '?', '#' and '%' escaped.
std::string uri_of(const std::string& path) {
  std::string out = "file:";
  for (char c : path) {
    if (c == '?' || c == '#' || c == '%') {
      static const char* digits = "0123456789ABCDEF";
      out += '%';
      out += digits[(static_cast<unsigned char>(c) >> 4) & 0xF];
      out += digits[static_cast<unsigned char>(c) & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

int open_sqlite_read_only(const std::string& path, sqlite3** db, int extra_flags, bool* immutable) {
  std::error_code error;
  const bool log_there = std::filesystem::exists(path + "-wal", error);
  const bool as_immutable = !log_there && in_wal_mode(path);
  if (immutable) *immutable = as_immutable;
  if (as_immutable)
    return sqlite3_open_v2((uri_of(path) + "?immutable=1").c_str(), db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | extra_flags, nullptr);
  return sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY | extra_flags, nullptr);
}

}  // namespace hostkit::db
