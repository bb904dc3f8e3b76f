// The value index of a connector's database kept on disk between processes.
// Reading a database's stored values takes up to value_index_max_build_ms on
// every reflection, its schema a few milliseconds; a terminal ask starts a
// new process each time. An index is reused while the schema it was read
// with is the same (its fingerprint: the reflected tables, or the key of what
// they were built from, the index's caps and the build of the library that
// read it), and while the data cannot have
// changed: an SQLite file whose size and modification time are the same, a
// server database for at most [nlp] value_index_cache_seconds. An index that
// stopped at its cap is not kept (a later read may get further).
//
// Files: one per database (its URL, password masked) and locale (the labels
// of each locale make another schema key, so asks in two languages on one
// database would otherwise replace each other's file and each read all the
// values again), in the user's cache
// folder (zembrota/value_index/, see cache_files.h), the 200 most recently
// written and 256 MB at most; each written to a new file renamed into place,
// in the checked binary form of derived_files.h (a damaged file is read
// again from the database).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "hostkit/db.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/base/schema_loader/value_index.h"

namespace zembrota::schema_loader {

// The index of the database `engine` reaches for `schema`: the one kept on
// disk when it is still good, else `build()` (kept for next time).
std::shared_ptr<const ValueIndex> value_index_through_disk_cache(
    const hostkit::db::Engine& engine, const std::string& locale, const DataSchema& schema, const ValueIndexCaps& caps,
    const std::function<std::shared_ptr<const ValueIndex>()>& build);
// The same for a schema known by a text that names everything it was built
// from (a key of derived_files.h) instead of by its cells, which a large
// schema takes long to digest.
std::shared_ptr<const ValueIndex> value_index_through_disk_cache(
    const hostkit::db::Engine& engine, const std::string& locale, const std::string& schema_key,
    const ValueIndexCaps& caps, const std::function<std::shared_ptr<const ValueIndex>()>& build);

// What tells that the data an index was read from may have changed: the
// stamp of an SQLite file (and of its write-ahead log); "" for a server,
// whose changes cannot be seen from here.
std::string value_index_data_stamp(const hostkit::db::Engine& engine);

// How long an index of a server's database is taken as good:
// [nlp] value_index_cache_seconds (600).
long long value_index_server_seconds();

// Where the indexes are kept.
std::filesystem::path value_index_cache_dir();

}  // namespace zembrota::schema_loader
