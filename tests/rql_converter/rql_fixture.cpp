/*
 * Builds the small order database of one test and reads it back as comparable text. make()
 * registers the models, creates the host tables and fills them. After that run() commits each
 * statement on a connection of its own, while rows() keeps one connection for its reads and hands
 * the result to row_texts.
 */
#include "rql_converter/rql_fixture.h"

#include <algorithm>

#include "rql_converter/rql_models.h"

namespace rqltest {

std::unique_ptr<RqlDatabase> RqlDatabase::make(conntest::Server server, std::string& why_absent) {
  register_rql_models();
  std::unique_ptr<RqlDatabase> db(new RqlDatabase());
  // Registration has to come first, since the host database holds a table for each registered
  // model.
  db->tables_ = conntest::HostTables::make(server, db->dir_, why_absent);
  if (!db->tables_) return nullptr;
  // The rows include edge cases: O'Hara has a quote in the name and no signup date, order 14 has
  // no customer and no product, and the lines are not in key order. The table name "order" is
  // quoted because it is an SQL keyword.
  for (const char* sql : {
           "INSERT INTO cw_customer (cw_eid, name, city, credit, signup) VALUES "
           "(1, 'Ann', 'Paris', 1500.0, '2023-01-10'), (2, 'Bob', 'Lyon', 300.0, '2023-03-05'), "
           "(3, 'Cid', 'Paris', 800.0, '2022-11-20'), (4, 'Dee', 'Nice', 2500.0, '2024-02-01'), "
           "(5, 'O''Hara', 'Lyon', 50.0, NULL)",
           "INSERT INTO cw_product (cw_eid, name, price) VALUES (20, 'Tea', 4.5), (21, 'Coffee', 7.0), (22, 'Cocoa', 3.0)",
           "INSERT INTO \"order\" (cw_eid, reference, total, status) VALUES (10, 'A-1', 120.0, 'open'), "
           "(11, 'A-2', 80.0, 'closed'), (12, 'B-1', 200.0, 'open'), (13, 'D-1', 50.0, 'closed'), (14, 'X-1', 10.0, 'open')",
           "INSERT INTO placed_by (eid, eid_from, eid_to) VALUES (100, 10, 1), (101, 11, 1), (102, 12, 2), (103, 13, 4)",
           "INSERT INTO contains (eid, eid_from, eid_to) VALUES (200, 10, 20), (201, 10, 21), (202, 12, 21), (203, 13, 22)",
           "INSERT INTO cw_orderline (cw_eid, quantity) VALUES (30, 2), (34, 7), (31, 1), (32, 5), (33, 3)",
           "INSERT INTO line_of (eid, eid_from, eid_to) VALUES (300, 30, 10), (304, 34, 11), (301, 31, 12), "
           "(302, 32, 13), (303, 33, 14)"})
    db->run(sql);
  return db;
}

// Drops the read connection while tables_ and dir_ still exist.
RqlDatabase::~RqlDatabase() { reader_.reset(); }

std::string RqlDatabase::dialect() const { return hostkit::db::get_engine()->dialect(); }

std::unique_ptr<hostkit::db::Connection> RqlDatabase::connect() const { return hostkit::db::get_engine()->connect(); }

void RqlDatabase::run(const std::string& sql) const {
  auto c = connect();
  c->execute(sql);
  c->commit();
}

std::vector<std::string> RqlDatabase::rows(const std::string& sql, const hostkit::db::Params& params,
                                           bool ordered) const {
  // One connection for every read (a new one per statement costs most of a
  // test's time on PostgreSQL); each read sees what was committed before it.
  if (!reader_ || reader_->closed()) reader_ = connect();
  auto rows = row_texts(reader_->execute(sql, params).rows, ordered);
  // Ends the read's transaction, so the next read on this connection starts a new one and sees
  // later commits.
  reader_->rollback();
  return rows;
}

std::vector<std::string> row_texts(const std::vector<hostkit::db::Row>& rows, bool ordered) {
  std::vector<std::string> out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i)
      line += (i ? "|" : "") + (row[i].is_null() ? std::string("<null>") : row[i].to_text());
    out.push_back(line);
  }
  // Sorting is by text, so a row starting with 10 comes before one starting with 2.
  if (!ordered) std::sort(out.begin(), out.end());
  return out;
}

const std::vector<conntest::Server>& rql_servers() {
  static const std::vector<conntest::Server> servers = {conntest::Server::Sqlite, conntest::Server::Postgres};
  return servers;
}

}  // namespace rqltest
