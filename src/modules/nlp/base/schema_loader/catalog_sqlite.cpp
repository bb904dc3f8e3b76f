// SQLite: the tables of sqlite_master, their columns and keys through the
// table-valued pragmas, joined in one statement per kind.
#include <map>

#include "modules/nlp/base/schema_loader/cache_files.h"
#include "modules/nlp/base/schema_loader/catalog.h"

namespace zembrota::schema_loader::detail {
namespace {

// An underscore in LIKE stands for any one character, so ESCAPE makes it literal: sqlite_sequence
// is left out, while a table called sqlitedata stays.
constexpr const char* kSqliteTables =
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
    "ORDER BY name";

constexpr const char* kSqliteColumns =
    "SELECT m.name, p.cid, p.name, p.type, p.dflt_value, p.pk "
    "FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
    "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
    "ORDER BY m.name, p.cid";

// Ordering by seq within id keeps the column pairs of a composite key in declared order, which the
// reader relies on when it appends them.
constexpr const char* kSqliteForeignKeys =
    "SELECT m.name, f.id, f.seq, f.\"table\", f.\"from\", f.\"to\" "
    "FROM sqlite_master AS m JOIN pragma_foreign_key_list(m.name) AS f "
    "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
    "ORDER BY m.name, f.id, f.seq";

// Every schema change bumps the counter in the file's header; the digest of
// the statements also tells apart two files whose counters happen to agree.
constexpr const char* kSqliteFingerprint =
    "SELECT (SELECT schema_version FROM pragma_schema_version), count(*), "
    "       group_concat(type || char(31) || name || char(31) || coalesce(sql, ''), char(30)) "
    "FROM (SELECT type, name, sql FROM sqlite_master ORDER BY type, name)";

}  // namespace

// Joins the schema counter, the number of sqlite_master entries and the digest, separated by
// blanks. Inserting or updating rows of a table changes none of the three.
std::string read_sqlite_catalog_fingerprint(hostkit::db::Connection& connection) {
  const auto rows = connection.execute(kSqliteFingerprint).rows;
  if (rows.empty()) return "sqlite";
  return "sqlite " + text_of(rows[0][0]) + " " + text_of(rows[0][1]) + " " + digest_of(text_of(rows[0][2]));
}

DatabaseCatalog read_sqlite_catalog(hostkit::db::Connection& connection) {
  DatabaseCatalog catalog;
  // Holds indexes rather than pointers, because catalog.tables may move its elements while it
  // grows.
  std::map<std::string, std::size_t> position;
  for (const auto& row : connection.execute(kSqliteTables).rows) {
    position[text_of(row[0])] = catalog.tables.size();
    catalog.tables.push_back({.name = text_of(row[0])});
  }

  // Primary-key columns come with the columns: pk is the column's place in the
  // key (0 for a column outside it).
  std::map<std::string, std::map<long long, std::string>> key_columns;
  for (const auto& row : connection.execute(kSqliteColumns).rows) {
    auto it = position.find(text_of(row[0]));
    if (it == position.end()) continue;
    CatalogTable& table = catalog.tables[it->second];
    table.columns.push_back({.name = text_of(row[2]),
                             .type = normalise_declaration(text_of(row[3])),
                             .default_value = optional_text(row[4]),
                             .comment = std::nullopt});
    // The inner map sorts by place in the key, not by column order: for PRIMARY KEY (b, a) on
    // columns a, b, the entries 2 -> a and 1 -> b come out as b, a.
    if (long long pk = int_of(row[5]); pk > 0) key_columns[table.name][pk] = text_of(row[2]);
  }
  // A table without a key gets an empty list, not an unset one. This must run before the foreign
  // keys are finished, since they dereference primary_key of the table they refer to.
  for (auto& table : catalog.tables) {
    std::vector<std::string> key;
    for (const auto& [place, name] : key_columns[table.name]) key.push_back(name);
    table.primary_key = std::move(key);
  }

  // SQLite numbers foreign keys from 0 within each table, so the id identifies one only together
  // with the table's name.
  std::map<std::pair<std::string, long long>, CatalogForeignKey> keys;
  std::vector<std::pair<std::string, long long>> key_order;
  for (const auto& row : connection.execute(kSqliteForeignKeys).rows) {
    auto id = std::make_pair(text_of(row[0]), int_of(row[1]));
    auto [it, added] = keys.try_emplace(id);
    // The first row of a key sets its name and referred table, and further rows only add columns.
    // Key 0 of orders becomes "orders_fk_0".
    if (added) {
      key_order.push_back(id);
      it->second.name = id.first + "_fk_" + std::to_string(id.second);
      it->second.referred_table = text_of(row[3]);
    }
    it->second.constrained_columns.push_back(text_of(row[4]));
    // A reference without columns names the referred table's primary key.
    if (!row[5].is_null()) it->second.referred_columns.push_back(text_of(row[5]));
  }
  for (const auto& id : key_order) {
    auto table_it = position.find(id.first);
    if (table_it == position.end()) continue;
    // Moving out of the map is fine because key_order holds each id once.
    CatalogForeignKey key = std::move(keys[id]);
    if (key.referred_columns.empty()) {
      // With parent keyed by (a, b), a bare REFERENCES parent gets a, b as its referred columns.
      // If the referred table is not in the catalogue, the list stays empty.
      if (auto referred = position.find(key.referred_table); referred != position.end())
        key.referred_columns = *catalog.tables[referred->second].primary_key;
    }
    catalog.tables[table_it->second].foreign_keys.push_back(std::move(key));
  }
  finish_catalog(catalog);
  return catalog;
}

}  // namespace zembrota::schema_loader::detail
