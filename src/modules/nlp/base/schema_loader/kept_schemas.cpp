#include "modules/nlp/base/schema_loader/kept_schemas.h"

#include <sys/stat.h>

#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/cache_files.h"
#include "modules/nlp/base/schema_loader/catalog.h"
#include "modules/nlp/base/schema_loader/derived_files.h"
#include "modules/nlp/base/schema_loader/labels.h"
#include "modules/nlp/base/schema_loader/overrides.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/base/schema_loader/value_index_cache.h"
#include "modules/nlp/platform/data_substrate/connections.h"

namespace zembrota::schema_loader {
namespace {

namespace fs = std::filesystem;
using detail::CatalogColumn;
using detail::CatalogForeignKey;
using detail::CatalogTable;
using detail::DatabaseCatalog;
using nlohmann::json;

// ---------------------------------------------------------------- the catalogue on disk

json optional_json(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }
std::optional<std::string> optional_text(const json& j) {
  return j.is_null() ? std::nullopt : std::optional<std::string>(j.get<std::string>());
}

json catalogue_json(const DatabaseCatalog& catalog) {
  json tables = json::array();
  for (const CatalogTable& t : catalog.tables) {
    json columns = json::array(), keys = json::array();
    for (const CatalogColumn& c : t.columns)
      columns.push_back({c.name, c.type, optional_json(c.default_value), optional_json(c.comment)});
    for (const CatalogForeignKey& k : t.foreign_keys)
      keys.push_back({k.name, k.constrained_columns, k.referred_table, k.referred_columns});
    tables.push_back({{"name", t.name},
                      {"comment", optional_json(t.comment)},
                      {"columns", std::move(columns)},
                      {"primary_key", t.primary_key ? json(*t.primary_key) : json(nullptr)},
                      {"foreign_keys", std::move(keys)}});
  }
  return tables;
}

DatabaseCatalog catalogue_of(const json& tables) {
  DatabaseCatalog catalog;
  for (const json& t : tables) {
    CatalogTable table{t.at("name").get<std::string>(), optional_text(t.at("comment")), {}, std::nullopt, {}};
    for (const json& c : t.at("columns"))
      table.columns.push_back({c.at(0).get<std::string>(), c.at(1).get<std::string>(), optional_text(c.at(2)),
                               optional_text(c.at(3))});
    if (!t.at("primary_key").is_null()) table.primary_key = t.at("primary_key").get<std::vector<std::string>>();
    for (const json& k : t.at("foreign_keys"))
      table.foreign_keys.push_back({k.at(0).get<std::string>(), k.at(1).get<std::vector<std::string>>(),
                                    k.at(2).get<std::string>(), k.at(3).get<std::vector<std::string>>()});
    catalog.tables.push_back(std::move(table));
  }
  return catalog;
}

fs::path catalogue_file(const hostkit::db::Engine& engine) {
  return schema_cache_dir() / (detail::digest_of(engine.url().render()) + ".json");
}

std::optional<DatabaseCatalog> kept_catalogue(const fs::path& file, const std::string& fingerprint) {
  const auto content = detail::read_cache_file(file);
  if (!content) return std::nullopt;
  try {
    const json j = json::parse(*content);
    if (j.at("fingerprint") != fingerprint || j.at("library") != detail::library_stamp()) return std::nullopt;
    return catalogue_of(j.at("catalogue"));
  } catch (const std::exception&) {
    return std::nullopt;  // damaged or of another form: read the database again
  }
}

void keep_catalogue(const fs::path& file, const std::string& fingerprint, const DatabaseCatalog& catalog) {
  const json j = {{"fingerprint", fingerprint}, {"library", detail::library_stamp()}, {"catalogue", catalogue_json(catalog)}};
  detail::write_cache_file(file, j.dump(), detail::kSchemaFolderBounds);
}

// ---------------------------------------------------------------- what tells a change

// An SQLite file (and its write-ahead log) as it stands: while it is the same,
// nothing in it changed and no query is needed to tell. "" for a server.
std::string file_state(const hostkit::db::Engine& engine) { return value_index_data_stamp(engine); }

// Whether the SQLite file (and its log) last changed long enough before now
// that a change made later will show in its stamp: file times are coarse, and
// a change in the same moment as the stamp was read, of the same size, would
// leave the stamp as it was. A stamp read too soon is checked against the
// fingerprint at the next use.
bool file_settled(const hostkit::db::Engine& engine) {
  const std::string path = engine.url().database.value_or("");
  const auto now = std::chrono::system_clock::now();
  for (const std::string& file : {path, path + "-wal"}) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) continue;
    const auto changed = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(st.st_mtim.tv_sec) +
                                                                         std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    if (now - changed < std::chrono::seconds(1)) return false;
  }
  return true;
}

// The overrides file of the connector as it stands (its place is a setting).
std::string overrides_state(const std::string& alias) {
  const auto path = connector_schema_overrides_path(alias);
  return path ? path->string() + " " + detail::file_stamp(path->string()) : std::string("-");
}

std::string caps_state(const ValueIndexCaps& caps) {
  return std::to_string(caps.enabled) + " " + std::to_string(caps.max_distinct_per_column) + " " +
         std::to_string(caps.scan_rows) + " " + std::to_string(caps.max_values) + " " +
         std::to_string(caps.max_value_length) + " " + std::to_string(caps.max_build_ms);
}

// ---------------------------------------------------------------- what is derived, on disk

std::string locale_or_english(const std::optional<std::string>& locale) {
  return locale && !locale->empty() ? *locale : "en";
}

// The labels of a locale other than English are read from the host's
// catalogue file and its models besides the names.
std::string labels_state(const std::optional<std::string>& locale) {
  const std::string l = locale_or_english(locale);
  if (l == "en") return "-";
  return detail::file_stamp(host_i18n_catalog_path(l).string()) + " " + std::to_string(hostkit::all_models().size());
}

// What the reflected schema of the database in the locale is built from: the
// catalogue (by its fingerprint), the connector's overrides, the labels.
DerivationKey reflected_key(const hostkit::db::Engine& engine, const std::string& alias, const std::string& fingerprint,
                            const std::string& overrides, const std::optional<std::string>& locale) {
  return {detail::digest_of(engine.url().render()) + " " + locale_or_english(locale),
          derivation_base() + "\nfingerprint " + fingerprint + "\nconnector " + alias + "\noverrides " + overrides +
              "\nlabels " + labels_state(locale)};
}

// Tells one value index from another: a digest of its whole form.
std::string index_identity(const std::shared_ptr<const ValueIndex>& index) {
  return index ? std::to_string(index->form_digest()) : std::string("none");
}

double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------- the schemas kept in the process

struct Kept {
  std::string key;
  std::string file_state, fingerprint, overrides, caps;
  DerivationKey reflected_key, index_key, schema_key;
  bool file_settled = false;  // file_state read well after the file's last change
  SchemaPtr reflected;  // before the value index marked its columns
  std::shared_ptr<const ValueIndex> index;
  std::string index_data;  // file_state when the index was taken
  double index_taken = 0;
  SchemaPtr schema;  // as answering reads it
};

// Most recently used first; a lookup and a store each hold the lock for a
// step, the building runs outside it.
std::mutex g_kept_mutex;
std::list<Kept> g_kept;

std::optional<Kept> find_kept(const std::string& key) {
  std::lock_guard lock(g_kept_mutex);
  for (auto it = g_kept.begin(); it != g_kept.end(); ++it)
    if (it->key == key) {
      g_kept.splice(g_kept.begin(), g_kept, it);
      return *it;
    }
  return std::nullopt;
}

void store_kept(Kept kept) {
  std::lock_guard lock(g_kept_mutex);
  for (auto it = g_kept.begin(); it != g_kept.end(); ++it)
    if (it->key == kept.key) {
      g_kept.erase(it);
      break;
    }
  g_kept.push_front(std::move(kept));
  while (g_kept.size() > kKeptInProcess) g_kept.pop_back();
}

std::string kept_key(const hostkit::Record& connector, const std::optional<std::string>& locale) {
  const ConnectorCacheKey key = _db_connector_cache_key(connector);
  std::string text = std::holds_alternative<long long>(key) ? "#" + std::to_string(std::get<long long>(key))
                                                             : "@" + std::get<std::string>(key);
  return text + "\n" + connector_database_identity(connector) + "\n" + (locale && !locale->empty() ? *locale : "en");
}

// The reflected schema of the catalogue with the connector's overrides, kept
// on disk under `key`; else built from the catalogue (kept on disk under its
// fingerprint).
SchemaPtr reflected_schema(const hostkit::db::Engine& engine, const std::string& alias, const std::string& fingerprint,
                           const std::optional<std::string>& locale, const DerivationKey& key) {
  const auto build = [&] {
    const fs::path file = catalogue_file(engine);
    std::optional<DatabaseCatalog> catalog = kept_catalogue(file, fingerprint);
    if (catalog) {
      hostkit::pn_log(2, {"schema: catalogue read from", file.string()});
    } else {
      catalog = detail::read_catalog(engine);
      keep_catalogue(file, fingerprint, *catalog);
    }
    return std::make_shared<const DataSchema>(
        apply_connector_overrides(reflect_catalog(*catalog, {.locale = locale}), alias, locale));
  };
  return derived_through_disk<SchemaPtr>(
      "reflected schema", key, build,
      [](const std::string& bytes) { return std::make_shared<const DataSchema>(schema_of_serialized(bytes)); },
      [](const SchemaPtr& schema) { return serialized_schema(*schema); });
}

// What is derived from the schema as answering reads it, and from its value
// index, finds them by their keys.
void note_keys(const Kept& kept) {
  note_derivation_key(kept.schema, kept.schema_key);
  note_derivation_key(kept.index, kept.index_key);
}

bool index_still_good(const Kept& kept, const std::string& data) {
  if (!kept.index_data.empty() || !data.empty()) return kept.index_data == data;
  return monotonic_seconds() - kept.index_taken <= static_cast<double>(value_index_server_seconds());
}

SchemaPtr marked_schema(const SchemaPtr& reflected, const std::shared_ptr<const ValueIndex>& index) {
  if (!index) return reflected;
  DataSchema schema = *reflected;
  mark_types_stored_as_text(schema, *index);
  return std::make_shared<const DataSchema>(std::move(schema));
}

SchemaPtr built_live(const hostkit::Record& connector, const std::optional<std::string>& locale) {
  return std::make_shared<const DataSchema>(schema_loader_data_model_from_db(connector, locale));
}

}  // namespace

fs::path schema_cache_dir() { return detail::cache_folder("schemas"); }

void forget_kept_schemas() {
  std::lock_guard lock(g_kept_mutex);
  g_kept.clear();
}

SchemaPtr kept_connector_schema(const hostkit::Record& DbConnector_entity, const std::optional<std::string>& locale) {
  std::shared_ptr<hostkit::db::Engine> engine;
  try {
    engine = data_substrate::pn_obtain_db(&DbConnector_entity);
  } catch (const std::exception&) {
    return built_live(DbConnector_entity, locale);  // which says what is wrong with the address
  }
  // A connector that reaches the host's own database shows it as the host
  // does, and the host's database changes under the system's own writes.
  if (data_substrate::url_reaches_host_database(engine->url())) return built_live(DbConnector_entity, locale);

  const std::string alias = connector_alias(DbConnector_entity);
  const std::string key = kept_key(DbConnector_entity, locale);
  const ValueIndexCaps caps = ValueIndexCaps::from_config();
  // Read before anything of the database is, so a change made meanwhile is
  // seen by the next ask.
  const std::string file = file_state(*engine), overrides = overrides_state(alias), caps_now = caps_state(caps);
  const bool settled = !file.empty() && file_settled(*engine);
  std::optional<Kept> kept = find_kept(key);
  if (kept && kept->overrides != overrides) kept.reset();
  if (kept && kept->file_settled && !file.empty() && kept->file_state == file && kept->caps == caps_now) {
    note_keys(*kept);
    publish_value_index(DbConnector_entity, kept->index);
    return kept->schema;
  }

  std::optional<std::string> fingerprint;
  try {
    fingerprint = detail::read_catalog_fingerprint(*engine);
  } catch (const std::exception&) {
    return built_live(DbConnector_entity, locale);  // which logs and raises the failure as reflection does
  }
  if (!fingerprint) return built_live(DbConnector_entity, locale);  // no cheap check for this dialect

  Kept next;
  next.key = key;
  next.file_state = file;
  next.file_settled = settled;
  next.fingerprint = *fingerprint;
  next.overrides = overrides;
  next.caps = caps_now;
  if (kept && kept->fingerprint == *fingerprint) {
    next.reflected = kept->reflected;
    next.reflected_key = kept->reflected_key;
  } else {
    next.reflected_key = reflected_key(*engine, alias, *fingerprint, overrides, locale);
  }
  // The reflected schema is read (from disk or the catalogue) only when
  // something must be built from it: the value index or the schema as
  // answering reads it, when neither is kept.
  const auto reflected = [&]() -> const DataSchema& {
    if (!next.reflected) next.reflected = reflected_schema(*engine, alias, *fingerprint, locale, next.reflected_key);
    return *next.reflected;
  };
  const bool same_reflection = kept && kept->reflected_key.key == next.reflected_key.key;
  try {
    if (same_reflection && kept->caps == caps_now && index_still_good(*kept, file)) {
      next.index = kept->index;
      next.index_key = kept->index_key;
      next.index_data = kept->index_data;
      next.index_taken = kept->index_taken;
    } else {
      next.index = value_index_through_disk_cache(*engine, locale_or_english(locale), next.reflected_key.key, caps,
                                                  [&] { return build_value_index(*engine, reflected(), caps); });
      next.index_key = next.reflected_key.with("stored values " + index_identity(next.index));
      next.index_data = file;
      next.index_taken = monotonic_seconds();
    }
    // The same tables as long as nothing changed: what answering reads once
    // per schema (the naming of its elements, its vocabulary) is keyed by them.
    const bool same_schema = same_reflection && kept->index == next.index;
    next.schema_key = same_schema ? kept->schema_key : next.index_key.with("schema");
    next.schema = same_schema ? kept->schema
                              : derived_through_disk<SchemaPtr>(
                                    "schema", next.schema_key, [&] {
                                      reflected();
                                      return marked_schema(next.reflected, next.index);
                                    },
                                    [](const std::string& bytes) {
                                      return std::make_shared<const DataSchema>(schema_of_serialized(bytes));
                                    },
                                    [](const SchemaPtr& schema) { return serialized_schema(*schema); });
  } catch (const std::exception&) {
    return built_live(DbConnector_entity, locale);  // which logs and raises the failure as reflection does
  }
  note_keys(next);
  publish_value_index(DbConnector_entity, next.index);
  SchemaPtr schema = next.schema;
  store_kept(std::move(next));
  return schema;
}

}  // namespace zembrota::schema_loader
