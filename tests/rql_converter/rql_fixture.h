// A small database of the shape RQL queries were written for: capitalised
// entity classes with the key column cw_eid, relations kept in link tables
// named after the relation (eid_from, eid_to), and a table named "order".
//
//   Customer (cw_customer): name, city, credit, signup
//   Order ("order"): reference, total, status      Order placed_by Customer
//   Product (cw_product): name, price               Order contains Product
//   OrderLine (cw_orderline): quantity              OrderLine line_of Order
//
// The host database of one test, on SQLite or PostgreSQL, holds every
// registered table and these rows:
//   customers 1 Ann Paris 1500.0 2023-01-10, 2 Bob Lyon 300.0 2023-03-05,
//             3 Cid Paris 800.0 2022-11-20, 4 Dee Nice 2500.0 2024-02-01,
//             5 O'Hara Lyon 50.0 (no signup)
//   orders    10 A-1 120.0 open (Ann), 11 A-2 80.0 closed (Ann),
//             12 B-1 200.0 open (Bob), 13 D-1 50.0 closed (Dee), 14 X-1 10.0 open (nobody)
//   products  20 Tea 4.5, 21 Coffee 7.0, 22 Cocoa 3.0; 10 contains 20 and 21, 12 contains 21, 13 contains 22
//   lines     30 qty 2 of 10, 34 qty 7 of 11, 31 qty 1 of 12, 32 qty 5 of 13, 33 qty 3 of 14
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostkit/db.h"
#include "rql_converter/rql_models.h"
#include "support/host_requests.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace rqltest {

class RqlDatabase {
 public:
  // None when the server is absent (the reason in `why_absent`).
  static std::unique_ptr<RqlDatabase> make(conntest::Server server, std::string& why_absent);
  ~RqlDatabase();

  std::string dialect() const;
  // The rows of a statement, each cell as text ("<null>" for none), sorted
  // unless `ordered`.
  std::vector<std::string> rows(const std::string& sql, const hostkit::db::Params& params = {},
                                bool ordered = false) const;
  void run(const std::string& sql) const;
  // A connection of its own (for statements rolled back afterwards).
  std::unique_ptr<hostkit::db::Connection> connect() const;

 private:
  RqlDatabase() = default;
  testsupport::TempDir dir_;
  std::unique_ptr<conntest::HostTables> tables_;
  mutable std::unique_ptr<hostkit::db::Connection> reader_;
};

// Rows as texts: each row its cells joined by "|", sorted unless ordered.
std::vector<std::string> row_texts(const std::vector<hostkit::db::Row>& rows, bool ordered);

const std::vector<conntest::Server>& rql_servers();  // SQLite, PostgreSQL

}  // namespace rqltest

// Skips the test when its database server is absent.
#define RQL_DATABASE_OR_SKIP(db, server)                                                                   \
  do {                                                                                                     \
    std::string why_absent;                                                                                \
    db = rqltest::RqlDatabase::make(server, why_absent);                                                   \
    if (!db)                                                                                               \
      GTEST_SKIP() << "*** " << conntest::server_name(server) << " is not available: " << why_absent       \
                   << " (run scripts/test-services start) ***";                                            \
  } while (0)
