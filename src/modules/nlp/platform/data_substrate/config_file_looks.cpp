#include "modules/nlp/platform/data_substrate/config_file_looks.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <system_error>

#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::data_substrate {
namespace {

thread_local NlpConfigFileLooks* t_file_looks = nullptr;

std::optional<double> modification_time(const std::filesystem::path& path) {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// `host_path` made absolute against the working directory and normalised.
// A pure function of the two texts, so the last few are kept per thread:
// each ask looks at the same few files, and building and normalising the
// paths cost more than the look itself.
std::filesystem::path absolute_normal(const std::string& host_path) {
  struct Kept {
    std::string cwd, host_path;
    std::filesystem::path normal;
  };
  thread_local std::vector<Kept> kept;
  thread_local std::string cwd;
  // A relative path is read against the working directory, an absolute one
  // (a root directory in front, on this system) on its own.
  const bool relative = host_path.empty() || host_path.front() != '/';
  cwd.clear();
  if (relative) {
    char buffer[4096];
    if (!::getcwd(buffer, sizeof buffer)) return std::filesystem::absolute(host_path).lexically_normal();
    cwd.assign(buffer);
  }
  for (const Kept& k : kept)
    if (k.host_path == host_path && k.cwd == cwd) return k.normal;
  std::filesystem::path normal = std::filesystem::absolute(host_path).lexically_normal();
  if (kept.size() >= 16) kept.erase(kept.begin());
  kept.push_back({cwd, host_path, normal});
  return normal;
}

NlpConfigFileLook look_at(const std::string& host_path, const std::filesystem::path& package_relative_path) {
  NlpConfigFileLook look;
  look.path = pn_resolve_nlp_config_file(absolute_normal(host_path), package_relative_path);
  look.mtime = modification_time(look.path);
  return look;
}

}  // namespace

NlpConfigFileLooks::NlpConfigFileLooks() : previous_(t_file_looks) {
  static std::atomic<std::uint64_t> opened{0};
  id_ = ++opened;
  t_file_looks = this;
}

std::uint64_t open_nlp_config_looks_id() { return t_file_looks ? t_file_looks->id_ : 0; }
NlpConfigFileLooks::~NlpConfigFileLooks() { t_file_looks = previous_; }

NlpConfigFileLooksUnlessOpen::NlpConfigFileLooksUnlessOpen() {
  if (!t_file_looks) own_.emplace();
}

NlpConfigFileLook pn_look_at_nlp_config_file(const std::string& host_path,
                                             const std::filesystem::path& package_relative_path) {
  NlpConfigFileLooks* memo = t_file_looks;
  if (!memo) return look_at(host_path, package_relative_path);
  std::string key = host_path;
  key.append(1, '\x1f').append(package_relative_path.string());
  for (const auto& [seen, look] : memo->looks_)
    if (seen == key) return look;
  NlpConfigFileLook look = look_at(host_path, package_relative_path);
  memo->looks_.emplace_back(std::move(key), look);
  return look;
}

}  // namespace zembrota::data_substrate
