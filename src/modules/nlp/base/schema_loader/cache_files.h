// Files that caches of schema_loader keep between processes, in a folder of
// the user's cache (<cache>/zembrota/<kind>/, where <cache> is
// XDG_CACHE_HOME, else ~/.cache): each written whole to a new file renamed
// into place, so a reader sees the old file or the new one, never a part;
// each folder held to a number of files and of bytes, the least recently
// written going first. A file that cannot be read or written is no error: the
// cache then only saves nothing. Internal to schema_loader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "modules/nlp/platform/frame.h"

namespace zembrota::schema_loader::detail {

struct CacheFolderBounds {
  std::size_t files = 200;
  std::uintmax_t bytes = 256ull << 20;
};

// The schemas folder holds for each database its catalogue and what is built
// from it (derived_files.h: up to ten files per locale), so that about as
// many databases are kept as in a folder of one file each.
inline constexpr CacheFolderBounds kSchemaFolderBounds{2000, 512ull << 20};

// <cache>/zembrota/<kind>; computed at every call, creates nothing.
std::filesystem::path cache_folder(std::string_view kind);

// The file's whole content; none when there is no readable file.
std::optional<std::string> read_cache_file(const std::filesystem::path& file);

// Writes `content` as `file` (creating its folder), then removes the oldest
// files of the folder beyond its bounds.
void write_cache_file(const std::filesystem::path& file, const std::string& content, const CacheFolderBounds& bounds);

// A running digest of texts (64-bit FNV-1a, each text closed by a separator,
// so "ab" + "c" differs from "a" + "bc"), written in hexadecimal: file names
// and fingerprints.
class Digest {
 public:
  Digest& add(std::string_view text);
  std::string hex() const;

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// The digest of one text.
std::string digest_of(std::string_view text);

// Adds a table's row count, column names and cells (kind and text) to `digest`.
void add_table(Digest& digest, const Frame& table);

// "<device:inode> <size> <modification time in ns>" of a file, or "-" when
// there is none (or, with `empty_is_none`, when it is empty).
std::string file_stamp(const std::string& path, bool empty_is_none = false);

// The stamps of every file under `folder` (file_stamp of each, in the order
// of their paths), or "-" when there is no such folder: a file of the
// folder added, removed or written gives another stamp.
std::string folder_stamp(const std::filesystem::path& folder);

// The stamp of the library that wrote a cache file: another build may read
// the same database differently.
const std::string& library_stamp();

}  // namespace zembrota::schema_loader::detail
