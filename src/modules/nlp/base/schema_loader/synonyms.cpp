// The synonyms loader with its process-wide cache per file and modification time.
#include <map>
#include <mutex>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/labels.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/config_file_looks.h"

namespace zembrota::schema_loader {
namespace {

// One entry of the cache. The table is served only while the stored time equals the one just
// looked up, so a rewritten file is read again without an explicit reset.
struct CachedSynonyms {
  std::optional<double> mtime;
  // Shared and const: a caller may keep using its table after a later store has replaced the
  // entry.
  std::shared_ptr<const Frame> table;
};

// Each lookup and each store is one step under the lock; files are read
// outside it (two threads that miss together both read, the later store wins).
std::mutex& synonyms_mutex() {
  static std::mutex m;
  return m;
}
// Callers must hold synonyms_mutex() for as long as they use the returned map or an iterator into
// it.
std::map<std::string, CachedSynonyms>& synonyms_cache() {
  static std::map<std::string, CachedSynonyms> cache;
  return cache;
}

const char* const kSeparator = "______________________________________________________________";

}  // namespace

std::string host_synonyms_path(std::string_view locale, const SynonymsLocation& location) {
  require_file_locale(locale);
  // No separator is put between the first two parts, so assets_dir has to end in one: "assets/"
  // and "df1" with locale "es" give "assets/df1/synonyms_es.csv", which is then made absolute.
  std::string joined = location.assets_dir + location.df_dir_id + "/synonyms_" + std::string(locale) + ".csv";
  return std::filesystem::absolute(joined).lexically_normal().string();
}

std::string synonyms_file_path(std::string_view locale, const SynonymsOptions& options) {
  const std::string relative = options.df_dir_id + "/synonyms_" + std::string(locale) + ".csv";
  // This call also checks the locale, before any file is resolved with it.
  const std::string host_path = host_synonyms_path(locale, {options.df_dir_id, options.assets_dir});
  return data_substrate::pn_resolve_nlp_config_file(host_path, relative).string();
}

namespace {

// Where a locale's synonyms are read from and when that file was written,
// looked at once per ask (config_file_looks.h).
data_substrate::NlpConfigFileLook synonyms_file_look(std::string_view locale, const SynonymsOptions& options) {
  require_file_locale(locale);
  const std::string file = options.df_dir_id + "/synonyms_" + std::string(locale) + ".csv";
  return data_substrate::pn_look_at_nlp_config_file(options.assets_dir + file, file);
}

}  // namespace

std::shared_ptr<const Frame> initialize_synonyms(std::string_view locale, const void* /*redis_db*/,
                                                 const SynonymsOptions& options) {
  hostkit::pn_log(1, kSeparator);
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, {"Loading Synonyms for locale:", locale});
  hostkit::pn_log(1, "");
  // The look comes before the read, so if the file is rewritten in between, the table is stored
  // under the older time and the next differing look reloads it. It also stands outside the try
  // below: what it throws reaches the caller.
  const data_substrate::NlpConfigFileLook look = synonyms_file_look(locale, options);
  const std::string file_name = look.path.string();
  const std::optional<double> mtime = look.mtime;
  const bool respelled = options.spellings_without_accents && locale == "es";
  // The same file can give two different tables, so the key tells them apart: Spanish with the
  // added spellings uses the bare path, every other case the path with a suffix.
  const std::string cache_key = respelled ? file_name : file_name + "\nas written";

  if (options.cache_synonyms) {
    std::shared_ptr<const Frame> hit;
    {
      std::lock_guard lock(synonyms_mutex());
      auto it = synonyms_cache().find(cache_key);
      // Times are compared for equality, not order, so a file put back with an older time is
      // reread too. Two absent times are equal.
      if (it != synonyms_cache().end() && it->second.mtime == mtime) hit = it->second.table;
    }
    if (hit) {
      hostkit::pn_log(1, "Retrieving the existing synonyms DataFrame in memory.");
      hostkit::pn_log(1, "Retrieved the existing synonyms DataFrame in memory.");
      hostkit::pn_log(1, kSeparator);
      return hit;
    }
  }

  hostkit::pn_log(1, {"Creating the synonyms DataFrame in cache for the first time, to be loaded from file:", file_name});
  std::shared_ptr<const Frame> table;
  try {
    Frame read = read_synonyms_csv(file_name);
    if (respelled) read = with_spellings_without_accents(std::move(read));
    table = std::make_shared<const Frame>(std::move(read));
  } catch (const std::exception&) {
    table = std::make_shared<const Frame>(empty_synonyms_table());
    hostkit::pn_log(1, {"An error has occurred in initialize_synonyms, no synonyms file found for locale:", locale});
    hostkit::pn_log(1, {"no file found named:", file_name});
  }
  if (options.cache_synonyms) {
    {
      std::lock_guard lock(synonyms_mutex());
      synonyms_cache()[cache_key] = {mtime, table};
    }
    hostkit::pn_log(1, {"Created the synonyms DataFrame in cache for the first time, loaded from file:", file_name});
  }
  hostkit::pn_log(1, kSeparator);
  return table;
}

}  // namespace zembrota::schema_loader
