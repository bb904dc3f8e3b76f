// A copy of a SQLite database file on the PostgreSQL test server: its tables,
// column types, primary and foreign keys and rows, in a database of its own
// (dropped when the copy ends; a connector reflects its database's current
// schema), so that asks scored on the SQLite file can be answered on
// PostgreSQL too.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace conntest {

class PostgresCopy {
 public:
  // No value, with the reason in `why_absent`, when the server is absent.
  static std::unique_ptr<PostgresCopy> of(const std::filesystem::path& sqlite_file, std::string& why_absent);
  ~PostgresCopy();
  PostgresCopy(const PostgresCopy&) = delete;
  PostgresCopy& operator=(const PostgresCopy&) = delete;

  // The URL of the copy's database.
  const std::string& url() const { return url_; }

 private:
  PostgresCopy() = default;
  std::string admin_url_;
  std::string database_;
  std::string url_;
};

// The PostgreSQL column type for a SQLite declared type ("NVARCHAR(40)" ->
// "varchar(40)", "NUMERIC(10,2)" -> "numeric(10,2)", "DATETIME" -> "timestamp").
std::string postgres_type_for(const std::string& sqlite_declared_type);

}  // namespace conntest
