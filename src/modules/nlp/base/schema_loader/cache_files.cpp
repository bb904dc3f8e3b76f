#include "modules/nlp/base/schema_loader/cache_files.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include "modules/nlp/platform/pipeline_fetcher/cache.h"

namespace zembrota::schema_loader::detail {
namespace {

namespace fs = std::filesystem;

struct KeptFile {
  fs::file_time_type written;
  std::uintmax_t bytes;
  fs::path path;
};

// Removes the least recently written files until the folder is within its
// bounds (files being written, named *.tmp*, are left to their writers).
void hold_to_bounds(const fs::path& dir, const CacheFolderBounds& bounds) {
  std::vector<KeptFile> files;
  std::uintmax_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".json" && it->path().extension() != ".bin") continue;
    std::error_code stat_error;
    const auto written = it->last_write_time(stat_error);
    const auto bytes = it->file_size(stat_error);
    if (stat_error) continue;
    files.push_back({written, bytes, it->path()});
    total += bytes;
  }
  if (files.size() <= bounds.files && total <= bounds.bytes) return;
  std::sort(files.begin(), files.end(), [](const KeptFile& a, const KeptFile& b) { return a.written < b.written; });
  std::size_t left = files.size();
  for (const KeptFile& file : files) {
    if (left <= bounds.files && total <= bounds.bytes) break;
    std::error_code remove_error;
    fs::remove(file.path, remove_error);
    --left;
    total -= file.bytes;
  }
}

}  // namespace

fs::path cache_folder(std::string_view kind) {
  // The fetcher's pipelines live beside, in spacy_models.
  return pipeline_fetcher::_cache_root().parent_path() / std::string(kind);
}

std::optional<std::string> read_cache_file(const fs::path& file) {
  // One read of the whole file: through a stream buffer's iterator a file of
  // megabytes took longer than parsing it.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::string content(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(content.data(), size)) return std::nullopt;
  return content;
}

void write_cache_file(const fs::path& file, const std::string& content, const CacheFolderBounds& bounds) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  fs::path tmp = file;
  tmp += ".tmp" + std::to_string(std::random_device{}());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << content;
    out.flush();
    if (!out) {
      fs::remove(tmp, ec);
      return;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) fs::remove(tmp, ec);
  hold_to_bounds(file.parent_path(), bounds);
}

Digest& Digest::add(std::string_view text) {
  for (char c : text) h_ = (h_ ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  h_ = (h_ ^ 0x1fu) * 0x100000001b3ull;  // the separator: a byte no name holds
  return *this;
}

std::string Digest::hex() const {
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h_));
  return out;
}

std::string digest_of(std::string_view text) { return Digest().add(text).hex(); }

// The cells' kind and text, read straight from the table: written out first,
// a schema of thousands of columns took much of a cold ask.
void add_table(Digest& digest, const Frame& table) {
  digest.add(std::to_string(table.rows()));
  for (const std::string& name : table.column_names()) {
    digest.add(name);
    for (const Value& cell : table.column(name)) {
      const char kind = static_cast<char>('0' + static_cast<int>(cell.kind()));
      digest.add(std::string_view(&kind, 1)).add(cell.is_null() ? std::string() : cell.to_text());
    }
  }
}

std::string file_stamp(const std::string& path, bool empty_is_none) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || (empty_is_none && st.st_size == 0)) return "-";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

std::string folder_stamp(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return "-";
  std::vector<std::string> files;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path().string());
  std::sort(files.begin(), files.end());
  std::string out;
  for (const std::string& f : files) out += f + " " + file_stamp(f) + "\n";
  return out;
}

const std::string& library_stamp() {
  static const std::string stamp = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&library_stamp), &info) == 0 || !info.dli_fname) return std::string();
    return file_stamp(info.dli_fname);
  }();
  return stamp;
}

}  // namespace zembrota::schema_loader::detail
