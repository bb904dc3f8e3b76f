/*
 * Sets up the process-wide host database for a test and passes requests straight to a server's
 * handler. HostTables::make points the host at SQLite or a PostgreSQL schema and creates the
 * registered tables; rows and count then read through that same engine, so only one HostTables can
 * usefully live at a time.
 */
#include "support/host_requests.h"

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"

namespace conntest {

std::unique_ptr<HostTables> HostTables::make(Server server, const testsupport::TempDir& dir, std::string& why_absent) {
  std::unique_ptr<HostTables> tables(new HostTables());
  std::string url = "sqlite:///" + (dir.path() / "host.db").string();
  if (server == Server::Postgres) {
    tables->schema_ = PostgresSchema::create(dir, "zembrota_host", why_absent);
    if (!tables->schema_) return nullptr;
    url = tables->schema_->url();
  }
  // Models are registered first, since the CREATE TABLE statements are generated from them.
  hostkit::host_models();
  hostkit::db::configure_host_database(url);
  auto c = hostkit::db::get_engine()->connect();
  for (const auto& sql : hostkit::create_table_statements(c->dialect())) c->execute(sql);
  c->commit();
  return tables;
}

// The host lets go of the database before schema_ is destroyed, as members go after this body.
HostTables::~HostTables() { hostkit::db::configure_host_database(""); }

// Sorting by eid keeps two snapshots comparable, so each table needs that column. An empty table
// still leaves its "--" line.
std::string HostTables::rows(const std::vector<std::string>& tables) const {
  auto c = hostkit::db::get_engine()->connect();
  std::string out;
  for (const auto& table : tables) {
    for (const auto& row : c->execute("SELECT * FROM " + table + " ORDER BY eid").rows) {
      for (const auto& v : row) out += v.to_text() + "|";
      out += "\n";
    }
    out += "--\n";
  }
  return out;
}

long long HostTables::count(const std::string& sql) const {
  auto c = hostkit::db::get_engine()->connect();
  return c->execute(sql).rows.at(0).at(0).as_int();
}

std::optional<hostkit::http::User> header_user(const hostkit::http::Request& request) {
  const std::string who = request.header("x-user");
  if (who == "root") return hostkit::http::User{1, "root", "Admin"};
  if (who == "ana") return hostkit::http::User{2, "ana", "User"};
  if (who == "bruno") return hostkit::http::User{3, "bruno", "User"};
  return std::nullopt;
}

hostkit::http::Response send(const hostkit::http::Server& server, const std::string& method, const std::string& path,
                             const std::string& user, const std::string& body) {
  hostkit::http::Request request;
  request.method = method;
  request.path = request.raw_path = path;
  request.body = body;
  // Without the header, header_user finds no user, so an empty name sends an anonymous request.
  if (!user.empty()) request.headers["x-user"] = user;
  return server.handle(request);
}

}  // namespace conntest
