// A connector's schema for answering and the suggestion paths, with a
// short-lived, process-wide cache in front of the reflection: the host's own
// database is reflected at most once per time to live and locale; every other
// connector's schema is kept per version of its database's schema
// (kept_schemas.h), so an answer always sees the connector's current schema.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "hostkit/models.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::schema_loader {

// The connector's part of a cache key: its eid when set and not zero, else its
// alias, else its name, else "unknown". An eid never equals a text key.
using ConnectorCacheKey = std::variant<long long, std::string>;
ConnectorCacheKey _db_connector_cache_key(const hostkit::Record& DbConnector_entity);

// The database a connector reaches: its server type, host, port and database
// name (for the host's own "local_app_db", the host database's address
// without its password). Cached schemas and value indexes are kept per
// connector key and this identity together, so a connector record whose id
// now names another database never gets the schema of the one before.
std::string connector_database_identity(const hostkit::Record& DbConnector_entity);

struct CachedSchemaOptions {
  long long ttl_seconds = 60;
  std::optional<std::string> locale = std::nullopt;
};

// The connector's schema from the cache while the entry is younger than its
// time to live (the clock is read before reflecting, so the reflection's own
// time counts against it), else reflected again and stored. A zero or negative
// time to live always reflects. A failed reflection reaches the caller and
// leaves the cache as it was. Callers share the returned tables; they only read.
SchemaPtr schema_loader_data_model_from_db_cached(const hostkit::Record& DbConnector_entity,
                                                  const CachedSchemaOptions& options = {});

// For answering: the host's own database ("local_app_db", exactly) through the
// cache with the time to live of [nlp] app_db_schema_cache_seconds (60 when it
// is missing or unreadable); any other connector as kept for its current
// schema (kept_connector_schema).
SchemaPtr schema_loader_data_model_for_answering(const hostkit::Record& DbConnector_entity,
                                                 const std::optional<std::string>& locale = std::nullopt);

}  // namespace zembrota::schema_loader
