// PostgreSQL: the current schema's base tables, their columns and primary
// keys from information_schema; comments, enumeration labels and the column
// pairs of foreign keys from pg_catalog (information_schema has no comments and
// keys its referential constraints by a name that is unique per table only).
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "modules/nlp/base/schema_loader/catalog.h"

namespace zembrota::schema_loader::detail {
namespace {

// Comments are read by the table's oid: a text-to-regclass cast would fail
// outright when another session drops a table while the catalogue is read.
constexpr const char* kPostgresTables =
    "SELECT t.table_name, obj_description(cl.oid, 'pg_class') "
    "FROM information_schema.tables AS t "
    "JOIN pg_catalog.pg_namespace AS n ON n.nspname = t.table_schema "
    "JOIN pg_catalog.pg_class AS cl ON cl.relnamespace = n.oid AND cl.relname = t.table_name "
    "WHERE t.table_schema = current_schema() AND t.table_type = 'BASE TABLE' "
    "ORDER BY t.table_name";

constexpr const char* kPostgresColumns =
    "SELECT c.table_name, c.column_name, c.data_type, c.udt_schema, c.udt_name, c.character_maximum_length, "
    "       c.numeric_precision, c.numeric_scale, c.column_default, col_description(cl.oid, c.ordinal_position::integer) "
    "FROM information_schema.columns AS c "
    "JOIN pg_catalog.pg_namespace AS n ON n.nspname = c.table_schema "
    "JOIN pg_catalog.pg_class AS cl ON cl.relnamespace = n.oid AND cl.relname = c.table_name "
    "WHERE c.table_schema = current_schema() "
    "ORDER BY c.table_name, c.ordinal_position";

constexpr const char* kPostgresEnumLabels =
    "SELECT n.nspname, t.typname, e.enumlabel "
    "FROM pg_catalog.pg_enum AS e "
    "JOIN pg_catalog.pg_type AS t ON t.oid = e.enumtypid "
    "JOIN pg_catalog.pg_namespace AS n ON n.oid = t.typnamespace "
    "ORDER BY n.nspname, t.typname, e.enumsortorder";

constexpr const char* kPostgresPrimaryKeys =
    "SELECT tc.table_name, kcu.column_name "
    "FROM information_schema.table_constraints AS tc "
    "JOIN information_schema.key_column_usage AS kcu "
    "  ON kcu.constraint_schema = tc.constraint_schema AND kcu.constraint_name = tc.constraint_name "
    " AND kcu.table_schema = tc.table_schema AND kcu.table_name = tc.table_name "
    "WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_schema = current_schema() "
    "ORDER BY tc.table_name, kcu.ordinal_position";

constexpr const char* kPostgresForeignKeys =
    "SELECT cl.relname, con.conname, a.attname, rcl.relname, ra.attname "
    "FROM pg_catalog.pg_constraint AS con "
    "JOIN pg_catalog.pg_class AS cl ON cl.oid = con.conrelid "
    "JOIN pg_catalog.pg_namespace AS n ON n.oid = cl.relnamespace "
    "JOIN pg_catalog.pg_class AS rcl ON rcl.oid = con.confrelid "
    "CROSS JOIN LATERAL unnest(con.conkey, con.confkey) WITH ORDINALITY AS k(attnum, refattnum, ord) "
    "JOIN pg_catalog.pg_attribute AS a ON a.attrelid = con.conrelid AND a.attnum = k.attnum "
    "JOIN pg_catalog.pg_attribute AS ra ON ra.attrelid = con.confrelid AND ra.attnum = k.refattnum "
    "WHERE con.contype = 'f' AND n.nspname = current_schema() "
    "ORDER BY cl.relname, con.conname, k.ord";

// Each change of a table, column, key, default, comment or enumeration
// writes a catalogue row with the stamp of its transaction: the counts and the
// sums of those stamps over what the catalogue reads change with it (of the
// enumerations, those the schema's columns are of: another schema's do not
// change this one). The second column is the snapshot the sums were read in (see
// SnapshotsOfFingerprints).
constexpr const char* kPostgresFingerprint =
    "WITH ns AS (SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = current_schema()), "
    "rel AS (SELECT c.oid, c.xmin FROM pg_catalog.pg_class AS c WHERE c.relnamespace IN (SELECT oid FROM ns)) "
    "SELECT concat_ws('|', current_database(), current_schema(), "
    "  (SELECT count(*) || ':' || coalesce(sum(xmin::text::bigint), 0) || ':' || coalesce(sum(oid::bigint), 0) FROM rel), "
    "  (SELECT count(*) || ':' || coalesce(sum(a.xmin::text::bigint), 0) FROM pg_catalog.pg_attribute AS a "
    "     WHERE a.attrelid IN (SELECT oid FROM rel)), "
    "  (SELECT count(*) || ':' || coalesce(sum(d.xmin::text::bigint), 0) FROM pg_catalog.pg_attrdef AS d "
    "     WHERE d.adrelid IN (SELECT oid FROM rel)), "
    "  (SELECT count(*) || ':' || coalesce(sum(k.xmin::text::bigint), 0) FROM pg_catalog.pg_constraint AS k "
    "     WHERE k.conrelid IN (SELECT oid FROM rel) OR k.confrelid IN (SELECT oid FROM rel)), "
    "  (SELECT count(*) || ':' || coalesce(sum(m.xmin::text::bigint), 0) FROM pg_catalog.pg_description AS m "
    "     WHERE m.objoid IN (SELECT oid FROM rel)), "
    "  (SELECT count(*) || ':' || coalesce(sum(e.xmin::text::bigint), 0) FROM pg_catalog.pg_enum AS e "
    "     WHERE e.enumtypid IN (SELECT a.atttypid FROM pg_catalog.pg_attribute AS a "
    "                           WHERE a.attrelid IN (SELECT oid FROM rel)))), "
    "txid_current_snapshot()::text";

// The server, database, schema and user a session reads, and its snapshot.
// txid_current_snapshot() rather than pg_current_snapshot(): the same
// snapshot, and servers before version 13 have only this one.
constexpr const char* kPostgresSnapshot =
    "SELECT concat_ws('|', current_database(), current_schema(), coalesce(host(inet_server_addr()), 'local'), "
    "  coalesce(inet_server_port()::text, ''), current_user, pg_postmaster_start_time()), "
    "txid_current_snapshot()::text";

// The fingerprint sums a row per column of the schema (about 20 ms on 1,000
// tables of 14 columns); a session's snapshot ("xmin:xmax:in-progress ids") is
// read in constant time. The catalogue changes only by a transaction that
// has taken an id and commits: between two equal snapshots none has taken
// one or finished, so the fingerprint read in the first still holds. On a
// server that others write to the snapshots differ and the fingerprint is
// read again, as before. Kept per server, database, schema and user; a few
// dozen at most.
class SnapshotsOfFingerprints {
 public:
  std::optional<std::string> fingerprint_at(const std::string& session, const std::string& snapshot) {
    std::lock_guard lock(mutex_);
    auto it = kept_.find(session);
    if (it == kept_.end() || it->second.first != snapshot) return std::nullopt;
    return it->second.second;
  }
  void keep(const std::string& session, const std::string& snapshot, const std::string& fingerprint) {
    std::lock_guard lock(mutex_);
    if (kept_.size() >= kMostKept && !kept_.count(session)) kept_.clear();
    kept_[session] = {snapshot, fingerprint};
  }

 private:
  static constexpr std::size_t kMostKept = 64;
  std::mutex mutex_;
  std::map<std::string, std::pair<std::string, std::string>> kept_;  // session -> (snapshot, fingerprint)
};

SnapshotsOfFingerprints& snapshots_of_fingerprints() {
  static SnapshotsOfFingerprints kept;
  return kept;
}

std::string column_type(const hostkit::db::Row& row,
                        const std::map<std::pair<std::string, std::string>, std::vector<std::string>>& enums) {
  const std::string data_type = text_of(row[2]);
  if (data_type == "USER-DEFINED") {
    auto it = enums.find({text_of(row[3]), text_of(row[4])});
    return it != enums.end() ? enum_declaration(it->second) : type_declaration(text_of(row[4]));
  }
  if (data_type == "ARRAY") return "ARRAY";
  std::vector<std::string> parameters;
  if (!row[5].is_null()) {
    parameters.push_back(std::to_string(int_of(row[5])));
  } else if (data_type == "numeric" && !row[6].is_null()) {
    parameters.push_back(std::to_string(int_of(row[6])));
    parameters.push_back(std::to_string(row[7].is_null() ? 0 : int_of(row[7])));
  }
  return type_declaration(data_type, parameters);
}

}  // namespace

std::string read_postgresql_catalog_fingerprint(hostkit::db::Connection& connection) {
  const auto now = connection.execute(kPostgresSnapshot).rows;
  const std::string session = now.empty() ? std::string() : text_of(now[0][0]);
  const std::string snapshot = now.empty() ? std::string() : text_of(now[0][1]);
  if (!snapshot.empty())
    if (auto kept = snapshots_of_fingerprints().fingerprint_at(session, snapshot)) return *kept;
  const auto rows = connection.execute(kPostgresFingerprint).rows;
  const std::string fingerprint = "postgresql " + (rows.empty() ? std::string() : text_of(rows[0][0]));
  if (!rows.empty() && !session.empty()) snapshots_of_fingerprints().keep(session, text_of(rows[0][1]), fingerprint);
  return fingerprint;
}

DatabaseCatalog read_postgresql_catalog(hostkit::db::Connection& connection) {
  DatabaseCatalog catalog;
  std::map<std::string, std::size_t> position;
  for (const auto& row : connection.execute(kPostgresTables).rows) {
    position[text_of(row[0])] = catalog.tables.size();
    catalog.tables.push_back({.name = text_of(row[0]), .comment = optional_text(row[1])});
  }

  std::map<std::pair<std::string, std::string>, std::vector<std::string>> enums;
  for (const auto& row : connection.execute(kPostgresEnumLabels).rows)
    enums[{text_of(row[0]), text_of(row[1])}].push_back(text_of(row[2]));

  for (const auto& row : connection.execute(kPostgresColumns).rows) {
    auto it = position.find(text_of(row[0]));
    if (it == position.end()) continue;  // a view's columns
    catalog.tables[it->second].columns.push_back({.name = text_of(row[1]),
                                                  .type = column_type(row, enums),
                                                  .default_value = optional_text(row[8]),
                                                  .comment = optional_text(row[9])});
  }

  for (auto& table : catalog.tables) table.primary_key.emplace();
  for (const auto& row : connection.execute(kPostgresPrimaryKeys).rows)
    if (auto it = position.find(text_of(row[0])); it != position.end())
      catalog.tables[it->second].primary_key->push_back(text_of(row[1]));

  for (const auto& row : connection.execute(kPostgresForeignKeys).rows) {
    auto it = position.find(text_of(row[0]));
    if (it == position.end()) continue;
    auto& keys = catalog.tables[it->second].foreign_keys;
    if (keys.empty() || keys.back().name != text_of(row[1]))
      keys.push_back({.name = text_of(row[1]), .referred_table = text_of(row[3])});
    keys.back().constrained_columns.push_back(text_of(row[2]));
    keys.back().referred_columns.push_back(text_of(row[4]));
  }
  finish_catalog(catalog);
  return catalog;
}

}  // namespace zembrota::schema_loader::detail
