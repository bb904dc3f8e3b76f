#include "modules/nlp/nlp_chat_logic/schema_loader/value_index_cache.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/pipeline_fetcher/cache.h"

namespace zembrota::schema_loader {
namespace {

namespace fs = std::filesystem;

std::string hex_fnv(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// "<device:inode> <size> <modification time in ns>" of a file, or "-" when
// there is none (or, with `empty_is_none`, when it is empty).
std::string file_stamp(const std::string& path, bool empty_is_none = false) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || (empty_is_none && st.st_size == 0)) return "-";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// The library that reads the index: a new build may read other values.
const std::string& library_stamp() {
  static const std::string stamp = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&value_index_cache_dir), &info) == 0 || !info.dli_fname) return std::string();
    return file_stamp(info.dli_fname);
  }();
  return stamp;
}

std::string fingerprint(const DataSchema& schema, const ValueIndexCaps& caps) {
  nlohmann::ordered_json j;
  j["entity_types"] = schema.entity_types.to_records();
  j["entity_attributes"] = schema.entity_attributes.to_records();
  j["relations"] = schema.relations.to_records();
  j["caps"] = {caps.enabled, caps.max_distinct_per_column, caps.scan_rows, caps.max_values, caps.max_value_length};
  j["library"] = library_stamp();
  return hex_fnv(j.dump());
}

// What tells that an SQLite file's data may have changed; "" for a server,
// whose data changes cannot be seen from here.
std::string data_stamp(const hostkit::db::Engine& engine) {
  const auto& url = engine.url();
  if (url.dialect() != "sqlite") return "";
  const std::string path = url.database.value_or("");
  if (path.empty() || path == ":memory:") return "";
  // An empty write-ahead log holds nothing (each process that opens the file
  // may make a new one).
  return file_stamp(path) + " wal " + file_stamp(path + "-wal", /*empty_is_none=*/true);
}

long long server_seconds() {
  try {
    return data_substrate::pn_obtain_config()->getint("nlp", "value_index_cache_seconds", 600);
  } catch (const std::exception&) {
    return 600;
  }
}

long long now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::shared_ptr<const ValueIndex> read_kept(const fs::path& file, const std::string& print, const std::string& stamp) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  try {
    const auto j = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    if (j.at("fingerprint") != print || j.at("stamp") != stamp) return nullptr;
    if (stamp.empty() && now_seconds() - j.at("written").get<long long>() > server_seconds()) return nullptr;
    return std::make_shared<const ValueIndex>(ValueIndex::deserialize(j.at("index").get<std::string>()));
  } catch (const std::exception&) {
    return nullptr;  // damaged or of another form: read again
  }
}

// Keeps the folder to the most recently written indexes (databases come and
// go: a temporary file has its own).
void forget_old(const fs::path& dir) {
  constexpr size_t kKept = 200;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.emplace_back(it->last_write_time(ec), it->path());
  if (files.size() <= kKept) return;
  std::sort(files.begin(), files.end());
  for (size_t k = 0; k + kKept < files.size(); ++k) fs::remove(files[k].second, ec);
}

void keep(const fs::path& file, const std::string& print, const std::string& stamp, const ValueIndex& index) {
  nlohmann::json j;
  j["fingerprint"] = print;
  j["stamp"] = stamp;
  j["written"] = now_seconds();
  j["index"] = index.serialize();
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  fs::path tmp = file;
  tmp += ".tmp" + std::to_string(std::random_device{}());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << j.dump();
    if (!out) {
      fs::remove(tmp, ec);
      return;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) fs::remove(tmp, ec);
  forget_old(file.parent_path());
}

}  // namespace

fs::path value_index_cache_dir() {
  // the per-user cache folder of the system (the fetcher keeps its pipelines in spacy_models there)
  return pipeline_fetcher::_cache_root().parent_path() / "value_index";
}

std::shared_ptr<const ValueIndex> value_index_through_disk_cache(
    const hostkit::db::Engine& engine, const DataSchema& schema, const ValueIndexCaps& caps,
    const std::function<std::shared_ptr<const ValueIndex>()>& build) {
  if (!caps.enabled) return build();
  const fs::path file = value_index_cache_dir() / (hex_fnv(engine.url().render()) + ".json");
  const std::string print = fingerprint(schema, caps);
  const std::string stamp = data_stamp(engine);
  if (auto kept = read_kept(file, print, stamp)) {
    hostkit::pn_log(2, {"value index: read from", file.string()});
    return kept;
  }
  auto index = build();
  if (index && !index->stats.capped) keep(file, print, stamp, *index);
  return index;
}

}  // namespace zembrota::schema_loader
