// Any other database through ODBC: the catalogue functions on a connection of
// our own (the host's connections run SQL text only). SQLTables and SQLColumns
// run once for the whole database; the interface offers primary and foreign
// keys per table only, so SQLPrimaryKeys and SQLForeignKeys run once per table.
// Every handle is released when the read ends, also on failure. This is the
// ODBC catalogue's library, loaded on first use (catalog_odbc_library.h).
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include <fmt/format.h>

#include "modules/nlp/base/schema_loader/catalog.h"
#include "modules/nlp/base/schema_loader/catalog_odbc_library.h"

namespace zembrota::schema_loader::detail {
namespace {

using Cell = std::optional<std::string>;
using CellRow = std::vector<Cell>;

class Handle {
 public:
  Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &handle_))) {
      handle_ = SQL_NULL_HANDLE;
      throw hostkit::db::DatabaseError("ODBC: cannot allocate a handle");
    }
  }
  ~Handle() {
    if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  SQLHANDLE get() const { return handle_; }
  SQLSMALLINT type() const { return type_; }

 private:
  SQLSMALLINT type_;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

std::string diagnostics(const Handle& handle) {
  std::string out;
  SQLCHAR state[6];
  SQLCHAR message[1024];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  for (SQLSMALLINT i = 1; SQL_SUCCEEDED(SQLGetDiagRec(handle.type(), handle.get(), i, state, &native, message,
                                                      sizeof message, &length));
       ++i) {
    if (!out.empty()) out += "; ";
    out += fmt::format("{}: {}", reinterpret_cast<char*>(state), reinterpret_cast<char*>(message));
  }
  return out.empty() ? "unknown ODBC error" : out;
}

// An attribute value of a connection string, braced when it holds characters
// that end or open one.
std::string attribute_value(std::string_view v) {
  if (!v.empty() && v.find_first_of(";{}= ") == std::string_view::npos) return std::string(v);
  std::string out = "{";
  for (char c : v) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

// The ODBC driver a server type uses when the URL names none (the same choice
// the host's ODBC connections make).
std::string default_driver(const std::string& dialect) {
  static const std::pair<const char*, const char*> table[] = {
      {"mssql", "ODBC Driver 18 for SQL Server"},
      {"oracle", "Oracle"},
      {"snowflake", "SnowflakeDSIIDriver"},
      {"clickhouse", "ClickHouse ODBC Driver (Unicode)"},
      {"duckdb", "DuckDB Driver"},
      {"db2", "IBM DB2 ODBC DRIVER"},
      {"informix", "IBM INFORMIX ODBC DRIVER"},
      {"bigquery", "Simba ODBC Driver for Google BigQuery"},
      {"sqlite", "SQLite3"},
      {"odbc", "SQLite3"},
  };
  for (const auto& [name, driver] : table)
    if (dialect == name) return driver;
  return dialect;
}

std::string query_value(const hostkit::db::Url& url, std::string_view key) {
  for (const auto& [k, v] : url.query)
    if (k == key) return v;
  return {};
}

// The DSN-less connection string of the URL, in the form the host's ODBC
// driver uses: DRIVER (or DSN), SERVER, PORT, DATABASE, UID, PWD and the other
// query keys; "odbc_connect" gives the whole string.
std::string connection_string(const hostkit::db::Url& url) {
  if (auto raw = query_value(url, "odbc_connect"); !raw.empty()) return raw;
  std::string text;
  auto add = [&](std::string_view key, std::string_view value) { text += fmt::format("{}={};", key, attribute_value(value)); };
  const std::string dialect = url.dialect();
  if (auto dsn = query_value(url, "dsn"); !dsn.empty()) {
    add("DSN", dsn);
  } else {
    std::string driver = query_value(url, "driver");
    if (driver.empty()) driver = default_driver(dialect);
    add("DRIVER", driver);
  }
  if (url.host) add("SERVER", dialect == "mssql" && url.port ? fmt::format("{},{}", *url.host, *url.port) : *url.host);
  if (url.port && dialect != "mssql") add("PORT", std::to_string(*url.port));
  if (url.database) add("DATABASE", *url.database);
  if (url.username) add("UID", *url.username);
  if (url.password) add("PWD", *url.password);
  for (const auto& [key, value] : url.query)
    if (key != "driver" && key != "dsn" && key != "connect_timeout") add(key, value);
  return text;
}

std::string scrub(std::string text, const hostkit::db::Url& url) {
  return hostkit::db::scrub_credentials(std::move(text), url.password.value_or(""));
}

class OdbcConnection {
 public:
  explicit OdbcConnection(const hostkit::db::Url& url) : url_(url), env_(SQL_HANDLE_ENV, SQL_NULL_HANDLE) {
    SQLSetEnvAttr(env_.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    dbc_.emplace(SQL_HANDLE_DBC, env_.get());
    long timeout = 10;
    if (auto t = query_value(url, "connect_timeout"); !t.empty()) timeout = std::strtol(t.c_str(), nullptr, 10);
    SQLSetConnectAttr(dbc_->get(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(timeout), 0);
    std::string text = connection_string(url);
    SQLRETURN rc = SQLDriverConnect(dbc_->get(), nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                    static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) throw hostkit::db::DatabaseError(scrub("ODBC: cannot connect: " + diagnostics(*dbc_), url_));
    connected_ = true;
  }
  ~OdbcConnection() {
    if (connected_) SQLDisconnect(dbc_->get());
  }
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  // Runs one catalogue function on a fresh statement and fetches the listed
  // result columns (1-based) of every row.
  template <typename Call>
  std::vector<CellRow> fetch(const char* what, Call&& call, const std::vector<SQLUSMALLINT>& columns) {
    Handle statement(SQL_HANDLE_STMT, dbc_->get());
    if (!SQL_SUCCEEDED(call(statement.get())))
      throw hostkit::db::DatabaseError(scrub(fmt::format("ODBC: {} failed: {}", what, diagnostics(statement)), url_));
    std::vector<CellRow> rows;
    while (true) {
      SQLRETURN rc = SQLFetch(statement.get());
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc))
        throw hostkit::db::DatabaseError(scrub(fmt::format("ODBC: {} failed: {}", what, diagnostics(statement)), url_));
      CellRow row;
      for (SQLUSMALLINT column : columns) row.push_back(read_cell(statement, column));
      rows.push_back(std::move(row));
    }
    return rows;
  }

 private:
  static Cell read_cell(const Handle& statement, SQLUSMALLINT column) {
    std::string value;
    char buffer[512];
    while (true) {
      SQLLEN indicator = 0;
      SQLRETURN rc = SQLGetData(statement.get(), column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) return std::nullopt;
      if (indicator == SQL_NULL_DATA) return std::nullopt;
      const std::size_t available = indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer)
                                        ? sizeof buffer - 1
                                        : static_cast<std::size_t>(indicator);
      value.append(buffer, available);
      if (rc == SQL_SUCCESS) break;
    }
    return value;
  }

  const hostkit::db::Url& url_;
  Handle env_;
  std::optional<Handle> dbc_;
  bool connected_ = false;
};

SQLCHAR* text_arg(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
SQLCHAR* text_arg(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

std::string odbc_type(const CellRow& row) {
  // TYPE_NAME, COLUMN_SIZE, DECIMAL_DIGITS
  const std::string name = row[2].value_or("");
  if (name.find('(') != std::string::npos) return normalise_declaration(name);
  std::string lower = name;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> parameters;
  if (lower.find("char") != std::string::npos && row[3] && !row[3]->empty()) parameters = {*row[3]};
  if ((lower == "numeric" || lower == "decimal") && row[3] && !row[3]->empty())
    parameters = {*row[3], row[4].value_or("0")};
  std::string declared = name;
  if (!parameters.empty()) {
    declared += "(" + parameters[0];
    for (std::size_t i = 1; i < parameters.size(); ++i) declared += "," + parameters[i];
    declared += ")";
  }
  return normalise_declaration(declared);
}

}  // namespace

}  // namespace zembrota::schema_loader::detail

extern "C" void zembrota_read_odbc_catalog(const hostkit::db::Url& url,
                                           zembrota::schema_loader::detail::DatabaseCatalog& catalog) {
  using namespace zembrota::schema_loader::detail;
  OdbcConnection connection(url);
  std::map<std::string, std::size_t> position;

  auto tables = connection.fetch("SQLTables", [](SQLHSTMT s) {
    return SQLTables(s, nullptr, 0, nullptr, 0, text_arg("%"), SQL_NTS, text_arg("TABLE"), SQL_NTS);
  }, {3, 5});
  for (const auto& row : tables) {
    if (!row[0] || position.count(*row[0])) continue;
    position[*row[0]] = catalog.tables.size();
    std::optional<std::string> comment = row[1] && !row[1]->empty() ? row[1] : std::nullopt;
    catalog.tables.push_back({.name = *row[0], .comment = comment});
  }

  auto columns = connection.fetch("SQLColumns", [](SQLHSTMT s) {
    return SQLColumns(s, nullptr, 0, nullptr, 0, text_arg("%"), SQL_NTS, text_arg("%"), SQL_NTS);
  }, {3, 4, 6, 7, 9, 12, 13, 17});
  std::map<std::string, std::vector<std::pair<long, CatalogColumn>>> by_table;
  for (const auto& row : columns) {
    if (!row[0] || !position.count(*row[0])) continue;
    CellRow type_row = {row[0], row[1], row[2], row[3], row[4]};
    std::optional<std::string> comment = row[5] && !row[5]->empty() ? row[5] : std::nullopt;
    by_table[*row[0]].emplace_back(std::strtol(row[7].value_or("0").c_str(), nullptr, 10),
                                   CatalogColumn{.name = row[1].value_or(""),
                                                 .type = odbc_type(type_row),
                                                 .default_value = row[6],
                                                 .comment = comment});
  }
  for (auto& [name, list] : by_table) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [ordinal, column] : list) catalog.tables[position[name]].columns.push_back(std::move(column));
  }

  for (auto& table : catalog.tables) {
    try {
      auto keys = connection.fetch("SQLPrimaryKeys", [&](SQLHSTMT s) {
        return SQLPrimaryKeys(s, nullptr, 0, nullptr, 0, text_arg(table.name), SQL_NTS);
      }, {4, 5});
      std::stable_sort(keys.begin(), keys.end(), [](const CellRow& a, const CellRow& b) {
        return std::strtol(a[1].value_or("0").c_str(), nullptr, 10) < std::strtol(b[1].value_or("0").c_str(), nullptr, 10);
      });
      table.primary_key.emplace();
      for (const auto& row : keys) table.primary_key->push_back(row[0].value_or(""));
    } catch (const hostkit::db::DatabaseError&) {
      table.primary_key.reset();  // a driver without key information: no column is flagged
    }

    auto foreign = connection.fetch("SQLForeignKeys", [&](SQLHSTMT s) {
      return SQLForeignKeys(s, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, text_arg(table.name), SQL_NTS);
    }, {3, 4, 8, 9, 12});
    // Rows of one key share FK_NAME; a driver that names none starts a new key
    // at KEY_SEQ 1.
    for (const auto& row : foreign) {
      const long seq = std::strtol(row[3].value_or("1").c_str(), nullptr, 10);
      const std::string name = row[4].value_or("");
      if (table.foreign_keys.empty() || seq <= 1 || table.foreign_keys.back().name != name)
        table.foreign_keys.push_back({.name = name, .referred_table = row[0].value_or("")});
      table.foreign_keys.back().constrained_columns.push_back(row[2].value_or(""));
      table.foreign_keys.back().referred_columns.push_back(row[1].value_or(""));
    }
  }
  finish_catalog(catalog);
}

static_assert(std::is_same_v<decltype(zembrota_read_odbc_catalog),
                             zembrota::schema_loader::detail::OdbcCatalogEntry>);
