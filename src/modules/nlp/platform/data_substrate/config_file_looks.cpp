#include "modules/nlp/platform/data_substrate/config_file_looks.h"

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

NlpConfigFileLook look_at(const std::string& host_path, const std::filesystem::path& package_relative_path) {
  NlpConfigFileLook look;
  look.path = pn_resolve_nlp_config_file(std::filesystem::absolute(host_path).lexically_normal(), package_relative_path);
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
