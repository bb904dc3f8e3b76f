/*
 * Finds a sentence model's snapshot folder in the local hub cache and keeps each loaded model for
 * the life of the process. A request looks in the map first, then resolves the name to a folder,
 * loads from it and stores the result, all under one lock. The loader has a lock of its own, taken
 * inside the first and never the other way round, which keeps the two free of deadlock.
 */
#include "modules/nlp/platform/model_cache_resolver/model_cache_resolver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "hostkit/log.h"

namespace zembrota::model_cache_resolver {
namespace {

namespace fs = std::filesystem;

std::mutex& model_cache_lock() {
  static std::mutex m;  // _sentence_model_cache_lock
  return m;
}

// Touch the map only while holding model_cache_lock().
std::map<std::string, std::shared_ptr<const SentenceModel>>& model_cache() {
  static std::map<std::string, std::shared_ptr<const SentenceModel>> cache;  // _sentence_model_cache
  return cache;
}

std::mutex loader_lock;
ModelLoader custom_loader;

std::shared_ptr<const SentenceModel> load_model(const std::string& folder) {
  // The loader is copied under its lock and called outside it, so a slow load does not block
  // set_model_loader_for_testing.
  ModelLoader loader;
  {
    std::lock_guard lock(loader_lock);
    loader = custom_loader;
  }
  if (loader) return loader(folder);
  return std::make_shared<const encoder::SentenceTransformer>(folder);
}

// An unset variable and an empty one look the same to callers.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool allowed_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

// The hub's repository id rule: "name" or "org/name" of letters, digits,
// "-", "_" and "."; no "--" or "..", no "-" or "." at either end of a part;
// at most 96 characters. Anything else (a folder path, say) is no hub name.
bool valid_repo_id(const std::string& id) {
  // "--" has to be refused because it stands for the slash in the cache's folder names: "a--b" and
  // "a/b" would both give "models--a--b".
  if (id.empty() || id.size() > 96 || id.find("--") != std::string::npos || id.find("..") != std::string::npos)
    return false;
  std::size_t slash = id.find('/');
  if (slash != std::string::npos && id.find('/', slash + 1) != std::string::npos) return false;
  auto part_ok = [](std::string_view part) {
    if (part.empty() || part.front() == '-' || part.front() == '.' || part.back() == '-' || part.back() == '.')
      return false;
    for (char c : part)
      if (!allowed_name_char(c)) return false;
    return true;
  };
  std::string_view v(id);
  return slash == std::string::npos ? part_ok(v) : part_ok(v.substr(0, slash)) && part_ok(v.substr(slash + 1));
}

// The revision becomes one path component, so a slash, "." or ".." would lead out of snapshots/.
bool valid_revision(const std::string& rev) {
  if (rev.empty() || rev.size() > 256 || rev == "." || rev == "..") return false;
  for (char c : rev)
    if (!allowed_name_char(c)) return false;
  return true;
}

// Line ends are stripped only at the back; blanks and tabs at both ends. A string of blanks gives
// "".
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  std::size_t b = s.find_first_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b);
}

// The snapshot folder of `model_name`, or no value when it is not cached.
std::optional<fs::path> local_snapshot(const std::string& model_name) {
  if (!valid_repo_id(model_name)) return std::nullopt;
  std::string folder_name = "models--" + model_name;
  // "org/name" gives "models--org--name". Replacing one slash is enough, since valid_repo_id
  // allows no second.
  if (auto slash = folder_name.find('/'); slash != std::string::npos) folder_name.replace(slash, 1, "--");
  const fs::path repo = fs::path(local_hub_cache_dir()) / folder_name;
  std::ifstream ref(repo / "refs" / "main");
  if (!ref) return std::nullopt;
  std::string revision;
  std::getline(ref, revision);
  revision = trimmed(revision);
  if (!valid_revision(revision)) return std::nullopt;
  const fs::path snapshot = repo / "snapshots" / revision;
  std::error_code ec;
  // The error_code form makes a folder that cannot be examined count as not cached instead of
  // throwing.
  if (!fs::is_directory(snapshot, ec)) return std::nullopt;
  return snapshot;
}

}  // namespace

// The first variable that is not empty wins. The two cache variables are taken as they are, while
// the others get a subfolder: HF_HOME=/data gives /data/hub.
std::string local_hub_cache_dir() {
  if (std::string v = env("HF_HUB_CACHE"); !v.empty()) return v;
  if (std::string v = env("HUGGINGFACE_HUB_CACHE"); !v.empty()) return v;
  if (std::string v = env("HF_HOME"); !v.empty()) return (fs::path(v) / "hub").string();
  if (std::string v = env("XDG_CACHE_HOME"); !v.empty()) return (fs::path(v) / "huggingface" / "hub").string();
  return (fs::path(env("HOME")) / ".cache" / "huggingface" / "hub").string();
}

std::string resolve_local_sentence_model(const std::string& model_name) {
  try {
    if (auto snapshot = local_snapshot(model_name)) return snapshot->string();
  } catch (const std::exception&) {
    // An unreadable cache is a model that is not cached.
  }
  hostkit::pn_log(1,
                  "Model '" + model_name +
                      "' is not in the local HuggingFace cache; it will be downloaded (requires internet).",
                  "RED");
  return model_name;
}

std::shared_ptr<const SentenceModel> get_sentence_transformer_model(const std::string& model_name) {
  // Held through the whole load, so a second caller finds the finished model in the map. The mutex
  // is not recursive: a loader that calls this function again would deadlock.
  std::lock_guard lock(model_cache_lock());
  auto& cache = model_cache();
  if (auto it = cache.find(model_name); it != cache.end()) return it->second;
  hostkit::pn_log(1, "Loading sentence-transformer model '" + model_name + "'.");
  const std::string resolved = resolve_local_sentence_model(model_name);
  std::error_code ec;
  // An unresolved name comes back unchanged, so this test tells the two cases apart. A name that
  // is itself the path of an existing folder passes too and is loaded from there.
  if (!fs::is_directory(resolved, ec))
    throw ModelNotCached("The sentence-transformer model '" + model_name +
                         "' is not in the local model cache, and models are never downloaded at run time.");
  auto model = load_model(resolved);
  // Stored only after load_model has returned, so a load that throws leaves no entry and the next
  // call tries again.
  cache.emplace(model_name, model);
  return model;
}

// Affects later loads only: a model already in the map is still returned until the cache is
// cleared.
void set_model_loader_for_testing(ModelLoader loader) {
  std::lock_guard lock(loader_lock);
  custom_loader = std::move(loader);
}

// Callers that hold a shared_ptr keep their model; the next request loads a new one.
void clear_sentence_model_cache_for_testing() {
  std::lock_guard lock(model_cache_lock());
  model_cache().clear();
}

}  // namespace zembrota::model_cache_resolver
