#include "modules/nlp/base/schema_loader/answering.h"

#include <chrono>
#include <map>
#include <mutex>
#include <tuple>

#include "hostkit/db.h"
#include "modules/nlp/base/schema_loader/kept_schemas.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::schema_loader {
namespace {

struct CacheEntry {
  double expiry = 0;
  SchemaPtr schema;
};

// (connector key, database identity, locale).
using CacheKey = std::tuple<ConnectorCacheKey, std::string, std::string>;

// Each lookup and each store is one step under the lock; the reflection runs
// outside it, so two threads that miss together both reflect and the later
// store wins, and a thread that finds a valid entry never waits for one that
// reflects.
std::mutex& cache_mutex() {
  static std::mutex m;
  return m;
}
std::map<CacheKey, CacheEntry>& introspection_cache() {
  static std::map<CacheKey, CacheEntry> cache;
  return cache;
}

double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string locale_key(const std::optional<std::string>& locale) {
  return locale && !locale->empty() ? *locale : "en";
}

long long app_db_ttl_seconds() {
  try {
    return data_substrate::pn_obtain_config()->getint("nlp", "app_db_schema_cache_seconds", 60);
  } catch (const std::exception&) {
    return 60;
  }
}

}  // namespace

ConnectorCacheKey _db_connector_cache_key(const hostkit::Record& DbConnector_entity) {
  const Value& eid = DbConnector_entity.get("eid");
  if (eid.is_int() && eid.as_int() != 0) return eid.as_int();
  if (eid.is_text() && !eid.as_text().empty()) return eid.as_text();
  for (const char* field : {"database_alias", "database_name"}) {
    const Value& v = DbConnector_entity.get(field);
    if (v.is_text() && !v.as_text().empty()) return v.as_text();
  }
  return std::string("unknown");
}

std::string connector_database_identity(const hostkit::Record& DbConnector_entity) {
  const Value& alias = DbConnector_entity.get("database_alias");
  if (alias.is_text() && alias.as_text() == LOCAL_APP_DB_ALIAS) {
    try {
      return "host|" + hostkit::db::get_engine()->url().render(/*hide_password=*/true);
    } catch (const std::exception&) {
      return "host|";  // no host database: the reflection itself will say so
    }
  }
  std::string identity = "connector";
  for (const char* field : {"database_server_type", "host_name", "database_host_port", "database_name"})
    identity += "|" + DbConnector_entity.get(field).to_text();
  return identity;
}

SchemaPtr schema_loader_data_model_from_db_cached(const hostkit::Record& DbConnector_entity,
                                                  const CachedSchemaOptions& options) {
  const CacheKey key{_db_connector_cache_key(DbConnector_entity), connector_database_identity(DbConnector_entity),
                     locale_key(options.locale)};
  const double now = monotonic_seconds();
  {
    std::lock_guard lock(cache_mutex());
    auto it = introspection_cache().find(key);
    if (it != introspection_cache().end() && it->second.expiry > now) return it->second.schema;
  }
  auto schema = std::make_shared<const DataSchema>(schema_loader_data_model_from_db(DbConnector_entity, options.locale));
  std::lock_guard lock(cache_mutex());
  introspection_cache()[key] = {now + static_cast<double>(options.ttl_seconds), schema};
  return schema;
}

SchemaPtr schema_loader_data_model_for_answering(const hostkit::Record& DbConnector_entity,
                                                 const std::optional<std::string>& locale) {
  const Value& alias = DbConnector_entity.get("database_alias");
  if (alias.is_text() && alias.as_text() == LOCAL_APP_DB_ALIAS)
    return schema_loader_data_model_from_db_cached(DbConnector_entity,
                                                   {.ttl_seconds = app_db_ttl_seconds(), .locale = locale});
  return kept_connector_schema(DbConnector_entity, locale);
}

}  // namespace zembrota::schema_loader
