// A host database with the NL tables and users for the sign-in and rights
// tests, on SQLite or PostgreSQL, configured as the host's own database.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostkit/db.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace authtest {

class HostDatabase {
 public:
  // No value when the server is absent (the reason in `why_absent`).
  static std::unique_ptr<HostDatabase> make(conntest::Server server, std::string& why_absent);
  ~HostDatabase();

  // Adds a user whose password hash costs little to check (the stored
  // iteration count is what verification uses), so tests sign in quickly.
  long long add_user(const std::string& login, const std::string& password, const std::string& role) const;
  // A chat created by `creator` with one sentence and one answer; returns
  // their eids.
  struct Thread {
    long long chat = 0, sentence = 0, answer = 0;
  };
  Thread add_thread(const std::string& creator) const;

  void run(const std::string& sql) const;
  std::vector<hostkit::db::Row> rows(const std::string& sql) const;
  // Every text cell of every table, for checks that a secret is stored nowhere.
  std::string all_text() const;
  const testsupport::TempDir& dir() const { return dir_; }

 private:
  HostDatabase() = default;
  testsupport::TempDir dir_;
  std::unique_ptr<conntest::PostgresSchema> schema_;
};

const std::vector<conntest::Server>& user_store_servers();  // SQLite, PostgreSQL

}  // namespace authtest

#include <thread>

#include "hostkit/http.h"

namespace authtest {

// The application's server (every route, the sign-in authenticator and the
// rights check) listening on 127.0.0.1 at a free port while it lives.
class RunningApp {
 public:
  RunningApp();
  ~RunningApp();
  int port() const { return port_; }
  const hostkit::http::Server& server() const { return server_; }

 private:
  hostkit::http::Server server_{{.host = "127.0.0.1", .port = 0}};
  std::thread thread_;
  int port_ = 0;
};

}  // namespace authtest
