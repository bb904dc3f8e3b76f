// The structure of a database as its catalogue reports it: tables with their
// comments, columns, primary keys and foreign keys. One reader per dialect,
// each making one set-based catalogue pass per kind (tables, columns, keys)
// rather than one query per table:
//   SQLite       sqlite_master joined with the table-valued pragmas
//   PostgreSQL   information_schema (pg_catalog for comments, enumeration
//                labels and the column pairs of foreign keys, which
//                information_schema lacks or cannot tell apart per table)
//   MariaDB      information_schema
//   ODBC         the catalogue functions (SQLTables and SQLColumns once for the
//                whole database; SQLPrimaryKeys and SQLForeignKeys, which the
//                ODBC interface only offers per table, once per table)
// Internal to schema_loader.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/db.h"

namespace zembrota::schema_loader::detail {

struct CatalogColumn {
  std::string name;
  // The type as SQL declares it, upper-cased, parameters as "(10, 2)":
  // "INTEGER", "VARCHAR(40)", "NUMERIC(10, 2)", "DOUBLE PRECISION"; an
  // enumeration as "ENUM('Open', 'Closed')" in every dialect; "" when the
  // column declares no type.
  std::string type;
  std::optional<std::string> default_value;  // the default expression as text
  std::optional<std::string> comment;
};

struct CatalogForeignKey {
  std::string name;
  std::vector<std::string> constrained_columns;
  std::string referred_table;
  std::vector<std::string> referred_columns;
};

struct CatalogTable {
  std::string name;
  std::optional<std::string> comment;
  std::vector<CatalogColumn> columns;                     // in column order
  std::optional<std::vector<std::string>> primary_key;    // no value: could not be read
  std::vector<CatalogForeignKey> foreign_keys;
};

struct DatabaseCatalog {
  std::vector<CatalogTable> tables;  // base tables (no views), sorted by name
};

DatabaseCatalog read_sqlite_catalog(hostkit::db::Connection& connection);
DatabaseCatalog read_postgresql_catalog(hostkit::db::Connection& connection);
DatabaseCatalog read_mysql_catalog(hostkit::db::Connection& connection);
// Opens its own ODBC connection from the URL and closes it before returning.
DatabaseCatalog read_odbc_catalog(const hostkit::db::Url& url);

// A text that changes whenever the catalogue would read differently (a
// table, column, key, default or comment added, dropped or altered), read
// with one statement that costs far less than the catalogue: SQLite's schema
// counter and a digest of sqlite_master; on PostgreSQL the count and the
// transaction stamps of the catalogue rows of the current schema; on MariaDB
// counts and checksums of information_schema. It may change when the
// catalogue did not (then the catalogue is read again), never the other way.
std::string read_sqlite_catalog_fingerprint(hostkit::db::Connection& connection);
std::string read_postgresql_catalog_fingerprint(hostkit::db::Connection& connection);
std::string read_mysql_catalog_fingerprint(hostkit::db::Connection& connection);

// The catalogue of the database an engine reaches, by its dialect's reader
// (ODBC for every dialect without one of its own). The connection it opens
// is closed before it returns, also on failure; driver errors reach the
// caller.
DatabaseCatalog read_catalog(const hostkit::db::Engine& engine);
// The fingerprint of that catalogue; none for a dialect read through ODBC.
std::optional<std::string> read_catalog_fingerprint(const hostkit::db::Engine& engine);

// ---------------------------------------------------------------- shared helpers

// "decimal" + {"10", "2"} -> "DECIMAL(10, 2)"; base names are upper-cased and
// blanks collapsed.
std::string type_declaration(std::string_view base, const std::vector<std::string>& parameters = {});
// A declaration as some dialect writes it ("varchar(40)", "int(11) unsigned",
// "enum('a','b')") in the form of CatalogColumn::type.
std::string normalise_declaration(std::string_view declared);
// "ENUM('a', 'b')" with quotes inside labels doubled.
std::string enum_declaration(const std::vector<std::string>& labels);

// Cell readers that accept what the drivers hand back for catalogue columns.
std::string text_of(const hostkit::Value& v);
std::optional<std::string> optional_text(const hostkit::Value& v);
long long int_of(const hostkit::Value& v);

// Sorts tables by name and drops empty names; groups rows read in one pass.
void finish_catalog(DatabaseCatalog& catalog);

}  // namespace zembrota::schema_loader::detail
