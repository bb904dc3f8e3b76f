/*
 * Puts a disk lookup in front of a caller's build of a value index. A call derives a file path
 * from the database and locale, then a key from the schema, the caps and the state of the data; a
 * kept file is used only under that same key. On a miss it runs the build and writes the result
 * for the next process. Reading and writing must agree on the key and on the order of the
 * payload's fields.
 */
#include "modules/nlp/base/schema_loader/value_index_cache.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>


#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/cache_files.h"
#include "modules/nlp/base/schema_loader/derived_files.h"
#include "modules/nlp/platform/byte_codec.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::schema_loader {
namespace {

namespace fs = std::filesystem;
using detail::digest_of;
using detail::file_stamp;
using detail::add_table;
using detail::library_stamp;

std::string schema_digest(const DataSchema& schema) {
  detail::Digest d;
  add_table(d, schema.entity_types);
  add_table(d, schema.entity_attributes);
  add_table(d, schema.relations);
  return d.hex();
}

std::string fingerprint(const std::string& schema_key, const ValueIndexCaps& caps) {
  detail::Digest d;
  d.add(schema_key);
  // The build time budget is not among these: an index that ran out of time is marked capped and
  // never written, so a kept one does not depend on it.
  for (long long cap : {static_cast<long long>(caps.enabled), caps.max_distinct_per_column, caps.scan_rows,
                        caps.max_values, caps.max_value_length})
    d.add(std::to_string(cap));
  d.add(library_stamp());
  return d.hex();
}

}  // namespace

std::string value_index_data_stamp(const hostkit::db::Engine& engine) {
  const auto& url = engine.url();
  if (url.dialect() != "sqlite") return "";
  const std::string path = url.database.value_or("");
  if (path.empty() || path == ":memory:") return "";
  // An empty write-ahead log holds nothing (each process that opens the file
  // may make a new one).
  return file_stamp(path) + " wal " + file_stamp(path + "-wal", /*empty_is_none=*/true);
}

long long value_index_server_seconds() {
  try {
    return data_substrate::pn_obtain_config()->getint("nlp", "value_index_cache_seconds", 600);
  } catch (const std::exception&) {
    return 600;
  }
}

namespace {

// Wall clock time, because the number is compared in a later process, where a steady clock may
// count from another start.
long long now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The file's key: the schema it was read with and the data's stamp.
DerivationKey file_key(const fs::path& file, const std::string& print, const std::string& stamp) {
  return {file.stem().string(), print + "\n" + stamp};
}

// Returns null for every kind of miss, an unreadable payload included, so the caller has one
// fallback: build again.
std::shared_ptr<const ValueIndex> read_kept(const fs::path& file, const std::string& print, const std::string& stamp) {
  const auto payload = read_kept_file(file, "value index", file_key(file, print, stamp));
  if (!payload) return nullptr;
  try {
    ByteReader in(*payload);
    const auto written = static_cast<long long>(in.number());
    // Age counts only without a stamp; a changed stamp already fails the key. With a limit of 600,
    // an index written at second 1000 is still used at 1600 and dropped at 1601.
    if (stamp.empty() && now_seconds() - written > value_index_server_seconds()) return nullptr;
    const std::string form = in.text();
    in.expect_end();
    return std::make_shared<const ValueIndex>(ValueIndex::deserialize(form));
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"value index: kept in", file.string(), "does not read, read again:", e.what()});
    return nullptr;
  }
}

void keep(const fs::path& file, const std::string& print, const std::string& stamp, const ValueIndex& index) {
  ByteWriter out;
  // The time of writing is stored rather than an expiry, so the limit configured at reading
  // decides.
  out.number(static_cast<std::uint64_t>(now_seconds()));
  out.text(index.serialize());
  write_kept_file(file, "value index", file_key(file, print, stamp), out.bytes(), {});
}

}  // namespace

fs::path value_index_cache_dir() { return detail::cache_folder("value_index"); }

std::shared_ptr<const ValueIndex> value_index_through_disk_cache(
    const hostkit::db::Engine& engine, const std::string& locale, const DataSchema& schema, const ValueIndexCaps& caps,
    const std::function<std::shared_ptr<const ValueIndex>()>& build) {
  // Tested here as well as in the overload below, to spare the digest of all the schema's cells
  // when the index is off.
  if (!caps.enabled) return build();
  return value_index_through_disk_cache(engine, locale, "cells " + schema_digest(schema), caps, build);
}

std::shared_ptr<const ValueIndex> value_index_through_disk_cache(
    const hostkit::db::Engine& engine, const std::string& locale, const std::string& schema_key,
    const ValueIndexCaps& caps, const std::function<std::shared_ptr<const ValueIndex>()>& build) {
  if (!caps.enabled) return build();
  // Schema and stamp stay out of the name, so a rebuilt index replaces the outdated one at the
  // same path.
  const fs::path file = value_index_cache_dir() / (digest_of(engine.url().render() + "\n" + locale) + ".bin");
  const std::string print = fingerprint(schema_key, caps);
  // Taken before the build: if the database file changes while it is read, the index is filed
  // under the old stamp and the next call misses.
  const std::string stamp = value_index_data_stamp(engine);
  if (auto kept = read_kept(file, print, stamp)) {
    hostkit::pn_log(2, {"value index: read from", file.string()});
    return kept;
  }
  auto index = build();
  if (index && !index->stats.capped) keep(file, print, stamp, *index);
  return index;
}

}  // namespace zembrota::schema_loader
