// ORM session on an engine: loads records by primary key, adds and updates
// records, runs statements, and commits. Records it returns are plain values,
// so they stay readable after the session is closed (no expiry on commit).
// A session belongs to one thread at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>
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
  // Inserts records of one model in as few statements as the databases'
  // limits on bound values allow (one round trip per few hundred rows
  // instead of one per row). A null integer key is left to the database,
  // as insert() does, but not read back; every record must then leave it
  // null. Throws std::invalid_argument, before writing anything, when the
  // records are of another model or only some leave their key null. On
  // SQLite, which runs in this process, a prepared INSERT runs per row.
  void insert_many(const Model& model, const std::vector<Record>& records);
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

// A savepoint in a session's transaction (opening the transaction when none
// is open): what the session changes after it can be undone alone, the rest
// of the transaction staying as it was. On PostgreSQL a failed statement
// aborts the whole transaction; going back to a savepoint is how a writer
// carries on with what came before. Not released or rolled back by the time
// it goes, it rolls back.
class Savepoint {
 public:
  explicit Savepoint(Session& session);
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  // Keeps the changes in the transaction (nothing is committed).
  void release();
  // Undoes the changes made since the savepoint; never throws (a transaction
  // the database already ended has nothing left to undo).
  void rollback() noexcept;

 private:
  Session& session_;
  std::string name_;
  bool open_ = true;
};

// A new session on the host's own database.
std::unique_ptr<Session> get_session();

}  // namespace hostkit
