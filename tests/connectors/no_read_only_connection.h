// A connection that cannot enter read-only mode, as a driver might refuse
// it; it counts the statements it runs.
#pragma once

#include <atomic>
#include <memory>

#include "hostkit/db.h"

// Passes each call on to the connection it owns, except that enter_read_only throws DatabaseError
// without reaching it. Code that asks for read-only mode can so be tested against a real database
// that refuses. Both execute methods add to one counter, so a test can tell whether anything ran
// after the refusal.
class NoReadOnlyConnection final : public hostkit::db::Connection {
 public:
  explicit NoReadOnlyConnection(std::unique_ptr<hostkit::db::Connection> inner) : inner_(std::move(inner)) {}
  std::string dialect() const override { return inner_->dialect(); }
  hostkit::db::Result execute(std::string_view sql, const hostkit::db::Params& params) override {
    ++executed;
    return inner_->execute(sql, params);
  }
  hostkit::db::Result execute_at_most(std::string_view sql, const hostkit::db::Params& params, std::size_t max_rows) override {
    ++executed;
    return inner_->execute_at_most(sql, params, max_rows);
  }
  void enter_read_only() override { throw hostkit::db::DatabaseError("read-only mode is not offered here"); }
  void set_statement_timeout(long long ms) override { inner_->set_statement_timeout(ms); }
  void commit() override { inner_->commit(); }
  void rollback() override { inner_->rollback(); }
  void close() override { inner_->close(); }
  bool closed() const override { return inner_->closed(); }
  // Shared by all instances and not reset here, so compare it with an earlier reading or set it to
  // zero first.
  static inline std::atomic<int> executed{0};

 private:
  std::unique_ptr<hostkit::db::Connection> inner_;
};
