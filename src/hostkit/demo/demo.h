// The demo business domain: a small trading company (countries, cities,
// customers, categories, suppliers, products, employees, orders, order lines,
// invoices, payments) with English names and Spanish labels, and a
// deterministic generator of its data.
#pragma once

#include <string>

#include "hostkit/db.h"

namespace hostkit {
class Session;
}

namespace hostkit::demo {

// Registers the demo models (once; thread-safe).
void register_demo_models();

// Registers (once) the demo company's application modules
// "app.modules.<area>.api" (geography, sales, catalog, staff, finance) with
// the module loader, the demo models first: each module's router serves the
// generic record routes (hostkit/crud.h) of its area's models. The host
// mounts them under "/api".
void register_demo_api_modules();

struct DemoSummary {
  bool created = false;         // false: the database already had the demo tables
  long long order_lines = 0;    // rows in order_line after the call
  std::string message;
};

// Creates the host tables that are missing and, when the database has no demo
// tables yet, fills them with the generated data in one transaction. Never
// writes over existing demo data. Without `count_order_lines` the summary of
// a database that had its data leaves order_lines at 0 (counting reads the
// whole table, a cost a command that only needs the tables need not pay).
DemoSummary ensure_demo_database(db::Engine& engine, bool count_order_lines = true);

// Stores the demo pictures in cw_file when that table is empty.
void ensure_demo_files(hostkit::Session& session);

}  // namespace hostkit::demo
