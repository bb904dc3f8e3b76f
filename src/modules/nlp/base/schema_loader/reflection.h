// The data schema of a connector's database, read from its catalogue at the
// moment of the call (no row of data is touched), then amended by the
// connector's overrides file.
//
// Every base table becomes an entity type and each of its columns an attribute
// (key columns included, flagged in ENTITY_ATTR_IS_PK / _IS_FK); every foreign
// key gives a "*1" row and a "1*" row (also a key to its own table: a parent
// link); a junction table (columns eid_from and eid_to) gives one "**" row and
// nothing else. Name columns drop one leading "cw_"; _DB_NAME columns keep the
// names as the database has them. Tables are taken in name order and a table's
// foreign keys in the order of their first column, so the same database gives
// the same schema on every server type.
//
// The host's own database (connector alias "local_app_db") is reflected through
// the host's engine and shows neither the NL system's tables nor secret-like
// columns, as the host-model schema does not.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::schema_loader {

namespace detail {
struct DatabaseCatalog;
}

inline constexpr const char* LOCAL_APP_DB_ALIAS = "local_app_db";

// database_alias when non-empty, else database_name when non-empty, else "unknown".
std::string connector_alias(const hostkit::Record& DbConnector_entity);

struct ReflectOptions {
  std::optional<std::string> locale = std::nullopt;
  // The host's own database: hide the NL system's tables and secret-like columns.
  bool host_database = false;
};

// Reads the catalogue of the database the engine reaches and builds the three
// tables (no overrides). The connection it opens is closed before it returns,
// also on failure. Driver errors reach the caller.
DataSchema reflect_database(const hostkit::db::Engine& engine, const ReflectOptions& options = {});

// The three tables of a catalogue read before (reflect_database is this
// of the catalogue it reads).
DataSchema reflect_catalog(const detail::DatabaseCatalog& catalog, const ReflectOptions& options = {});

// Loads the connector's overrides file and merges it. A file that cannot be
// read, or whose content is malformed, is logged with its path and the problem
// and leaves `schema` as it is.
DataSchema apply_connector_overrides(DataSchema schema, const std::string& alias,
                                     const std::optional<std::string>& locale);

// Reflection of the database an engine reaches, as the connector `alias`:
// reflect_database, the table dumps in the log, then the overrides. A failure
// to read the catalogue is logged with the alias and raised again.
DataSchema schema_loader_data_model_from_engine(const hostkit::db::Engine& engine, const std::string& alias,
                                                const ReflectOptions& options = {});

// The schema of a connector's database: the host's engine for the connector
// "local_app_db", a new engine on the connector's URL otherwise. A failure to
// build the URL or the engine, or to read the catalogue, is logged with the
// connector's alias and raised again; nothing is returned then.
DataSchema schema_loader_data_model_from_db(const hostkit::Record& DbConnector_entity,
                                            const std::optional<std::string>& locale = std::nullopt);

}  // namespace zembrota::schema_loader
