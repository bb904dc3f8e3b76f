#include "support/database_copy.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>

#include "hostkit/db.h"
#include "support/servers.h"

namespace conntest {
namespace {

namespace db = hostkit::db;

// Each value is a bound parameter, and PostgreSQL accepts at most 65535 per statement. 200 rows of
// 10 columns take 2000, and tables of up to 327 columns fit.
constexpr std::size_t kRowsPerInsert = 200;

// Appends to a query the address may already have: "db" becomes "db?x=1", while "db?a=b" becomes
// "db?a=b&x=1".
std::string with_query(const std::string& url, const std::string& query) {
  return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

// Also used for statements sent to the SQLite source, which accepts the same double-quoted names.
std::string pg_name(const std::string& name) { return db::quote_identifier(name, "postgresql"); }

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// pk_position is the column's place in the primary key counted from 1, or 0 when it is not part of
// the key.
struct ColumnInfo {
  std::string name;
  std::string type;
  bool not_null = false;
  int pk_position = 0;
};

std::vector<ColumnInfo> columns_of(db::Connection& source, const std::string& table) {
  std::vector<ColumnInfo> out;
  for (const auto& row : source.execute("PRAGMA table_info(" + pg_name(table) + ")").rows)
    out.push_back({row[1].to_text(), row[2].is_null() ? "" : row[2].to_text(), row[3].number() != 0,
                   static_cast<int>(row[5].number())});
  return out;
}

// Key columns are collected with their position and sorted, because a key's order can differ from
// the table's: for columns a (position 2) and b (position 1) the clause is PRIMARY KEY ("b", "a").
// A table without a key gets no clause.
std::string create_table_sql(const std::string& table, const std::vector<ColumnInfo>& columns) {
  std::string sql = "CREATE TABLE " + pg_name(table) + " (";
  std::vector<std::pair<int, std::string>> key;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto& c = columns[i];
    sql += (i ? ", " : "") + pg_name(c.name) + " " + postgres_type_for(c.type) + (c.not_null ? " NOT NULL" : "");
    if (c.pk_position > 0) key.emplace_back(c.pk_position, pg_name(c.name));
  }
  std::sort(key.begin(), key.end());
  if (!key.empty()) {
    sql += ", PRIMARY KEY (";
    for (std::size_t i = 0; i < key.size(); ++i) sql += (i ? ", " : "") + key[i].second;
    sql += ")";
  }
  return sql + ")";
}

// The same column list serves the SELECT and the INSERT, so value c of a row belongs to columns[c]
// on both sides. An empty table sends no INSERT; 450 rows go out as 200, 200 and 50.
void copy_rows(db::Connection& source, db::Connection& target, const std::string& table,
               const std::vector<ColumnInfo>& columns) {
  std::string column_list;
  for (std::size_t i = 0; i < columns.size(); ++i) column_list += (i ? ", " : "") + pg_name(columns[i].name);
  const auto rows = source.execute("SELECT " + column_list + " FROM " + pg_name(table)).rows;
  for (std::size_t start = 0; start < rows.size(); start += kRowsPerInsert) {
    std::string sql = "INSERT INTO " + pg_name(table) + " (" + column_list + ") VALUES ";
    db::Params params;
    const std::size_t end = std::min(rows.size(), start + kRowsPerInsert);
    for (std::size_t r = start; r < end; ++r) {
      sql += r > start ? ", (" : "(";
      for (std::size_t c = 0; c < columns.size(); ++c) {
        // Numbering by the parameters gathered so far keeps names unique across the whole batch:
        // with three columns the first row uses :v0 to :v2 and the second starts at :v3.
        const std::string name = "v" + std::to_string(params.size());
        sql += (c ? ", :" : ":") + name;
        params.emplace_back(name, rows[r][c]);
      }
      sql += ")";
    }
    target.execute(sql, params);
  }
}

// Rows with the same id are the column pairs of one key, so they are grouped into a single
// constraint. Two rows (a, x) and (b, y) give FOREIGN KEY ("a", "b") REFERENCES t ("x", "y").
void add_foreign_keys(db::Connection& source, db::Connection& target, const std::string& table) {
  // PRAGMA foreign_key_list: id, seq, table, from, to, ...; one key may span several rows.
  std::map<long long, std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> keys;
  for (const auto& row : source.execute("PRAGMA foreign_key_list(" + pg_name(table) + ")").rows) {
    auto& key = keys[static_cast<long long>(row[0].number())];
    key.first = row[2].to_text();
    key.second.emplace_back(row[3].to_text(), row[4].to_text());
  }
  for (const auto& [id, key] : keys) {
    std::string from, to;
    for (std::size_t i = 0; i < key.second.size(); ++i) {
      from += (i ? ", " : "") + pg_name(key.second[i].first);
      to += (i ? ", " : "") + pg_name(key.second[i].second);
    }
    target.execute("ALTER TABLE " + pg_name(table) + " ADD FOREIGN KEY (" + from + ") REFERENCES " +
                   pg_name(key.first) + " (" + to + ")");
  }
}

}  // namespace

// The tests look for parts of the name, so their order decides: INT is tried first, as in SQLite's
// own affinity rules, and DATETIME before DATE, which it contains. An empty or unknown type
// becomes text.
std::string postgres_type_for(const std::string& sqlite_declared_type) {
  const std::string t = upper(sqlite_declared_type);
  // Group 1 is what stands between the brackets, one number or two. VARCHAR without a numeric size
  // therefore becomes text.
  static const std::regex sized(R"(\((\s*\d+\s*(,\s*\d+\s*)?)\))");
  std::smatch size;
  const bool has_size = std::regex_search(t, size, sized);
  if (t.find("INT") != std::string::npos) return "integer";
  if (t.find("CHAR") != std::string::npos) return has_size ? "varchar(" + size[1].str() + ")" : "text";
  if (t.find("CLOB") != std::string::npos || t.find("TEXT") != std::string::npos) return "text";
  if (t.find("BLOB") != std::string::npos) return "bytea";
  if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos || t.find("DOUB") != std::string::npos)
    return "double precision";
  if (t.find("DATETIME") != std::string::npos || t.find("TIMESTAMP") != std::string::npos) return "timestamp";
  if (t.find("DATE") != std::string::npos) return "date";
  if (t.find("NUMERIC") != std::string::npos || t.find("DECIMAL") != std::string::npos)
    return has_size ? "numeric(" + size[1].str() + ")" : "numeric";
  if (t.find("BOOL") != std::string::npos) return "boolean";
  return "text";
}

std::unique_ptr<PostgresCopy> PostgresCopy::of(const std::filesystem::path& sqlite_file, std::string& why_absent) {
  testsupport::TempDir unused;
  const TestDatabase server = test_database(Server::Postgres, unused);
  if (!server.url) {
    why_absent = server.why_absent;
    return nullptr;
  }
  std::unique_ptr<PostgresCopy> copy(new PostgresCopy());
  // Limits the wait for an unreachable server to three seconds per connection attempt.
  copy->admin_url_ = with_query(*server.url, "connect_timeout=3");
  copy->database_ = unique_name("zembrota_copy_" + sqlite_file.stem().string());
  db::Url url = db::Url::parse(*server.url);
  url.database = copy->database_;
  copy->url_ = url.render(false);
  // Only a failure to connect or create the database is reported through why_absent. Errors while
  // copying propagate to the caller, and the unwinding destroys the PostgresCopy, which drops the
  // half-filled database.
  try {
    auto admin = db::Engine(db::Url::parse(copy->admin_url_)).connect();
    admin->execute("DROP DATABASE IF EXISTS " + pg_name(copy->database_));
    admin->execute("CREATE DATABASE " + pg_name(copy->database_));
  } catch (const std::exception& e) {
    why_absent = e.what();
    return nullptr;
  }
  // The source is read, never written: no journal file is left beside it.
  auto source =
      db::Engine(db::Url::parse("sqlite:///" + std::filesystem::absolute(sqlite_file).string() + "?mode=ro")).connect();
  auto target = db::Engine(db::Url::parse(copy->url_)).connect();
  std::vector<std::string> tables;
  for (const auto& row :
       source->execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid")
           .rows)
    tables.push_back(row[0].to_text());
  for (const auto& table : tables) {
    const auto columns = columns_of(*source, table);
    target->execute(create_table_sql(table, columns));
    copy_rows(*source, *target, table, columns);
  }
  // With all rows in place, tables can refer to each other in any order, even in a circle, without
  // a row arriving before the one it points to.
  for (const auto& table : tables) add_foreign_keys(*source, *target, table);
  target->commit();
  return copy;
}

// Connects to the server's own database, since PostgreSQL cannot drop the one a session is using;
// FORCE ends sessions still open on the copy. Exceptions are swallowed because one leaving a
// destructor would end the test process.
PostgresCopy::~PostgresCopy() {
  try {
    auto admin = db::Engine(db::Url::parse(admin_url_)).connect();
    admin->execute("DROP DATABASE IF EXISTS " + pg_name(database_) + " WITH (FORCE)");
  } catch (...) {
  }
}

}  // namespace conntest
