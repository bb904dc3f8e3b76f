// MariaDB and MySQL: the current database's base tables, columns and keys from
// information_schema, one statement per kind.
#include <map>

#include "modules/nlp/base/schema_loader/catalog.h"

namespace zembrota::schema_loader::detail {
namespace {

constexpr const char* kTables =
    "SELECT TABLE_NAME, TABLE_COMMENT FROM information_schema.TABLES "
    "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME";

constexpr const char* kColumns =
    "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, COLUMN_DEFAULT, COLUMN_COMMENT, IS_NULLABLE "
    "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME, ORDINAL_POSITION";

constexpr const char* kPrimaryKeys =
    "SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE "
    "WHERE TABLE_SCHEMA = DATABASE() AND CONSTRAINT_NAME = 'PRIMARY' ORDER BY TABLE_NAME, ORDINAL_POSITION";

constexpr const char* kForeignKeys =
    "SELECT TABLE_NAME, CONSTRAINT_NAME, COLUMN_NAME, REFERENCED_TABLE_NAME, REFERENCED_COLUMN_NAME "
    "FROM information_schema.KEY_COLUMN_USAGE "
    "WHERE TABLE_SCHEMA = DATABASE() AND REFERENCED_TABLE_NAME IS NOT NULL "
    "ORDER BY TABLE_NAME, CONSTRAINT_NAME, ORDINAL_POSITION";

// Counts and checksums of the rows the catalogue reads, computed by the
// server: one row comes back however many tables there are.
constexpr const char* kFingerprint =
    "SELECT CONCAT_WS('|', DATABASE(), "
    "  (SELECT CONCAT(COUNT(*), ':', COALESCE(SUM(CRC32(CONCAT_WS(',', TABLE_NAME, TABLE_TYPE, TABLE_COMMENT, "
    "     CREATE_TIME))), 0)) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()), "
    "  (SELECT CONCAT(COUNT(*), ':', COALESCE(SUM(CRC32(CONCAT_WS(',', TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, "
    "     COLUMN_TYPE, COALESCE(COLUMN_DEFAULT, '-'), COLUMN_COMMENT, IS_NULLABLE))), 0)) "
    "     FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()), "
    "  (SELECT CONCAT(COUNT(*), ':', COALESCE(SUM(CRC32(CONCAT_WS(',', TABLE_NAME, CONSTRAINT_NAME, COLUMN_NAME, "
    "     ORDINAL_POSITION, COALESCE(REFERENCED_TABLE_NAME, '-'), COALESCE(REFERENCED_COLUMN_NAME, '-')))), 0)) "
    "     FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE()))";

// An empty comment is no comment.
std::optional<std::string> comment_of(const hostkit::Value& v) {
  auto text = optional_text(v);
  if (text && text->empty()) return std::nullopt;
  return text;
}

// MariaDB reports a column without a default, or with DEFAULT NULL, as the
// text NULL; MySQL as a null cell.
std::optional<std::string> default_of(const hostkit::Value& v) {
  auto text = optional_text(v);
  if (text && *text == "NULL") return std::nullopt;
  return text;
}

}  // namespace

std::string read_mysql_catalog_fingerprint(hostkit::db::Connection& connection) {
  const auto rows = connection.execute(kFingerprint).rows;
  return "mysql " + (rows.empty() ? std::string() : text_of(rows[0][0]));
}

DatabaseCatalog read_mysql_catalog(hostkit::db::Connection& connection) {
  DatabaseCatalog catalog;
  std::map<std::string, std::size_t> position;
  for (const auto& row : connection.execute(kTables).rows) {
    position[text_of(row[0])] = catalog.tables.size();
    catalog.tables.push_back({.name = text_of(row[0]), .comment = comment_of(row[1])});
  }
  for (const auto& row : connection.execute(kColumns).rows) {
    auto it = position.find(text_of(row[0]));
    if (it == position.end()) continue;  // a view's columns
    catalog.tables[it->second].columns.push_back({.name = text_of(row[1]),
                                                  .type = normalise_declaration(text_of(row[2])),
                                                  .default_value = default_of(row[3]),
                                                  .comment = comment_of(row[4])});
  }
  for (auto& table : catalog.tables) table.primary_key.emplace();
  for (const auto& row : connection.execute(kPrimaryKeys).rows)
    if (auto it = position.find(text_of(row[0])); it != position.end())
      catalog.tables[it->second].primary_key->push_back(text_of(row[1]));
  for (const auto& row : connection.execute(kForeignKeys).rows) {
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
