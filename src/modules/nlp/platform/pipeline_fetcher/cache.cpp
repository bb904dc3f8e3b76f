#include "modules/nlp/platform/pipeline_fetcher/cache.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include "langpipe/model_layout.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace zembrota::pipeline_fetcher {
namespace {

namespace fs = std::filesystem;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

fs::path home_dir() {
#ifdef _WIN32
  if (std::string v = env("USERPROFILE"); !v.empty()) return v;
  return fs::path(env("HOMEDRIVE") + env("HOMEPATH"));
#else
  if (std::string v = env("HOME"); !v.empty()) return v;
  // No HOME (a service account, say): the password database knows it.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
#endif
}

fs::path cache_base() {
#if defined(_WIN32)
  if (std::string v = env("LOCALAPPDATA"); !v.empty()) return v;
  return home_dir();
#elif defined(__APPLE__)
  return home_dir() / "Library" / "Caches";
#else
  if (std::string v = env("XDG_CACHE_HOME"); !v.empty()) return v;
  return home_dir() / ".cache";
#endif
}

bool exists_here(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

bool is_real_directory(const fs::directory_entry& entry) {
  std::error_code ec;
  return entry.is_directory(ec) && !entry.is_symlink(ec);
}

// A unique, empty, private folder "<parent>/.<stem>-XXXXXX".
fs::path make_private_dir(const fs::path& parent, const std::string& stem) {
  std::string pattern = (parent / ("." + stem + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data()))
    throw fs::filesystem_error("cannot create a temporary folder", parent, std::error_code(errno, std::generic_category()));
  return fs::path(buffer.data());
}

// rename(2) refuses to replace an existing non-empty folder (or to put a
// folder over a file) with one of these.
bool is_target_taken(const std::error_code& ec) {
  return ec == std::errc::directory_not_empty || ec == std::errc::file_exists || ec == std::errc::not_a_directory ||
         ec == std::errc::is_a_directory;
}

// Moves whatever is at `target` into a private folder beside it, then removes
// it. Whoever else still reads it keeps their open files.
void discard_unusable(const fs::path& target) {
  fs::path aside = make_private_dir(target.parent_path(), target.filename().string() + ".stale");
  std::error_code ec;
  fs::rename(target, aside / "old", ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    fs::remove_all(aside, ec);
    throw fs::filesystem_error("cannot move an unusable pipeline folder aside", target, ec);
  }
  fs::remove_all(aside, ec);
}

}  // namespace

fs::path _cache_root() { return cache_base() / "zembrota" / "spacy_models"; }

std::optional<fs::path> _extracted_model_dir(const std::string& model_name) {
  fs::path base = _cache_root() / model_name;
  std::error_code ec;
  if (!fs::is_directory(base, ec)) return std::nullopt;
  return detail::find_loadable_dir(base);
}

namespace detail {

bool is_loadable_model_dir(const fs::path& folder) {
  for (const char* name : {langpipe::layout::kMeta, langpipe::layout::kTokenizer, langpipe::layout::kTagger,
                           langpipe::layout::kLemmatizer, langpipe::layout::kMorphology, langpipe::layout::kParser}) {
    if (!exists_here(folder / name)) return false;
  }
  return true;
}

std::optional<fs::path> find_loadable_dir(const fs::path& folder) {
  if (exists_here(folder / langpipe::layout::kMeta) && is_loadable_model_dir(folder)) return folder;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!is_real_directory(*it)) continue;
    if (auto found = find_loadable_dir(it->path())) return found;
  }
  return std::nullopt;
}

StagingDir::StagingDir(const fs::path& parent, const std::string& model_name)
    : path_(make_private_dir(parent, model_name + ".fetch")) {}

StagingDir::~StagingDir() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void install_pipeline_dir(StagingDir& staged, const fs::path& target) {
  // A later round follows the removal of an unusable leftover; should another
  // process install its copy in between, that copy is found loadable and kept.
  for (int round = 0; round < 3; ++round) {
    std::error_code ec;
    fs::rename(staged.path(), target, ec);
    if (!ec) {
      staged.release();
      return;
    }
    if (!is_target_taken(ec)) throw fs::filesystem_error("cannot move the pipeline into the cache", staged.path(), target, ec);
    std::error_code dir_ec;
    if (fs::is_directory(target, dir_ec) && find_loadable_dir(target)) return;  // staged is removed by its owner
    discard_unusable(target);
  }
  throw fs::filesystem_error("cannot move the pipeline into the cache", staged.path(), target,
                             std::make_error_code(std::errc::directory_not_empty));
}

}  // namespace detail
}  // namespace zembrota::pipeline_fetcher
