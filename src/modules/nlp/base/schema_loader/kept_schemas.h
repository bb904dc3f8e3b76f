// The schemas of connectors' databases kept per schema version. Reading a
// catalogue, inferring its references, labelling and indexing its values
// costs more the more tables a database has; an ask needs it a few times, a
// server for every ask. So the schema of a connector is built once per
// version of the database's schema and kept:
//   - in the process, per (connector, database, locale): the schema as
//     answering reads it and its value index, the most recently used few
//     (kKeptInProcess), so a process that has seen many databases keeps no
//     more than that;
//   - on disk, per database: its catalogue as read (cache_files.h, folder
//     zembrota/schemas/), so a new process reads no catalogue of a schema
//     it has seen; and, per locale, what is built from it (derived_files.h:
//     the reflected schema, the schema as answering reads it, and what
//     readers derive from that), so a new process builds none of it. The
//     reflected schema is read only when the value index or the schema as
//     answering reads it must be built.
// What is kept is taken while its fingerprint (catalog.h) is the one the
// database gives now; an SQLite file whose stamp did not change (and that had
// not changed just before the stamp was read) needs no query for that. The connector's overrides file is looked at on every use.
// The value index follows the data as it did: taken while the file is as it
// was, for a server for [nlp] value_index_cache_seconds.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "hostkit/models.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::schema_loader {

inline constexpr std::size_t kKeptInProcess = 16;

// The schema of a connector's database as schema_loader_data_model_from_db
// builds it (also publishing its value index), from what is kept while the
// database's schema is the same. Not for the host's own database. Failures
// are those of schema_loader_data_model_from_db.
SchemaPtr kept_connector_schema(const hostkit::Record& DbConnector_entity, const std::optional<std::string>& locale);

// Where the catalogues are kept.
std::filesystem::path schema_cache_dir();

// Forgets what the process keeps (the files stay).
void forget_kept_schemas();

}  // namespace zembrota::schema_loader
