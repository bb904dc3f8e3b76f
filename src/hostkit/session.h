// ORM session on an engine: loads records by primary key, adds and updates
// records, runs statements, and commits. Records it returns are plain values,
// so they stay readable after the session is closed (no expiry on commit).
// A session belongs to one thread at a time.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/models.h"

namespace hostkit {

class Session {
 public:
  explicit Session(std::shared_ptr<db::Engine> engine);
  // A session that starts on a connection the caller opened on `engine` (it
  // closes with the session); a new one is opened should that one be closed.
  Session(std::shared_ptr<db::Engine> engine, std::unique_ptr<db::Connection> connection);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  db::Engine& engine() const { return *engine_; }
  std::string dialect() const { return engine_->dialect(); }
  // The session's connection, opened on first use.
  db::Connection& connection();

  std::optional<Record> get(const Model& model, const Value& pk);
  // All records of a model matching `where` (SQL text over its columns, may be
  // empty) with its parameters, in primary-key order.
  std::vector<Record> select(const Model& model, std::string_view where = {}, const db::Params& params = {});
  // Inserts a record; when its primary key is null and the key is an integer,
  // the database assigns it and the record is updated with the new key.
  void insert(Record& record);
  // Updates every column of the row with the record's primary key.
  void update(const Record& record);
  void remove(const Record& record);
  db::Result execute(std::string_view sql, const db::Params& params = {});

  void commit();
  void rollback();
  void close();

 private:
  std::shared_ptr<db::Engine> engine_;
  std::unique_ptr<db::Connection> connection_;
};

// A new session on the host's own database.
std::unique_ptr<Session> get_session();

}  // namespace hostkit
