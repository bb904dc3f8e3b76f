/*
 * Declares three linked models once per process and rebuilds their tables with fixed rows on
 * whatever engine a test hands in. The CREATE TABLE text is derived from the columns of the
 * registered models, and the rows go in through inserts built on the same models, so model and
 * table share one definition. Drops, creates and inserts run on one connection, with a single
 * commit at the end. Calling the fill again starts from dropped tables, so a test gets the same
 * rows whatever an earlier one changed.
 */
#include "shop.h"

#include <unistd.h>

#include "hostkit/sql/sql.h"

namespace conntest {
namespace {

using hostkit::ColumnDef;
using hostkit::ColumnKind;
using hostkit::Value;

// Nullability is the inverse of the key flag, so only a primary key column is declared non-null in
// the model.
ColumnDef column(std::string name, ColumnKind kind, bool pk = false) {
  ColumnDef c;
  c.name = std::move(name);
  c.kind = kind;
  c.primary_key = pk;
  c.nullable = !pk;
  return c;
}

// Only DateTime depends on the dialect: exactly "postgresql" gives TIMESTAMP, any other name gives
// DATETIME.
std::string sql_type(ColumnKind kind, const std::string& dialect) {
  switch (kind) {
    case ColumnKind::Integer: return "INTEGER";
    case ColumnKind::Real: return "DOUBLE PRECISION";
    case ColumnKind::Boolean: return "BOOLEAN";
    case ColumnKind::Date: return "DATE";
    case ColumnKind::DateTime: return dialect == "postgresql" ? "TIMESTAMP" : "DATETIME";
    case ColumnKind::Text: return "VARCHAR(200)";
  }
  // Reached only by a kind value outside the cases above; such a column is stored as text.
  return "VARCHAR(200)";
}

// The date is not checked here, so callers must pass a day that exists in the calendar.
Value day(int y, unsigned m, unsigned d) { return Value(hostkit::Date{std::chrono::year{y} / m / d}); }

}  // namespace

// Orders come first because they hold customer_id and product_id: a caller clearing tables in this
// order removes the referring rows before those they refer to.
std::vector<std::string> ShopModels::tables() const { return {order.table_name, product.table_name, customer.table_name}; }

const ShopModels& shop_models() {
  // A function-local static is initialised once, even with concurrent first callers; later calls
  // get the same object. With process id 4242 the customer table is s_customer_4242.
  static const ShopModels models = [] {
    const std::string pid = std::to_string(getpid());
    hostkit::Model customer;
    customer.class_name = "SCustomer";
    customer.table_name = "s_customer_" + pid;
    customer.columns = {column("eid", ColumnKind::Integer, true), column("name", ColumnKind::Text),
                        column("city", ColumnKind::Text),         column("vip", ColumnKind::Boolean),
                        column("credit", ColumnKind::Real),       column("since", ColumnKind::Date)};
    // The key column of this model comes first, then that of the other model: eid here matches
    // customer_id in SOrder. The order model below states the same link in reverse.
    customer.relationships = {{"orders", "SOrder", "eid", "customer_id", true}};
    hostkit::Model product;
    product.class_name = "SProduct";
    product.table_name = "s_product_" + pid;
    product.columns = {column("eid", ColumnKind::Integer, true), column("title", ColumnKind::Text),
                       column("price", ColumnKind::Real)};
    hostkit::Model order;
    order.class_name = "SOrder";
    order.table_name = "s_order_" + pid;
    order.columns = {column("eid", ColumnKind::Integer, true), column("customer_id", ColumnKind::Integer),
                     column("product_id", ColumnKind::Integer), column("quantity", ColumnKind::Integer),
                     column("total", ColumnKind::Real),          column("status", ColumnKind::Text),
                     column("placed", ColumnKind::Date)};
    order.relationships = {{"customer", "SCustomer", "customer_id", "eid", false},
                           {"product", "SProduct", "product_id", "eid", false}};
    // ShopModels holds references, so it is bound to what register_model returns. Bound to the
    // local models, it would dangle once the lambda ends.
    const auto& c = hostkit::register_model(customer);
    const auto& p = hostkit::register_model(product);
    const auto& o = hostkit::register_model(order);
    return ShopModels{c, p, o};
  }();
  return models;
}

void create_shop(hostkit::db::Engine& engine) {
  const auto& m = shop_models();
  auto conn = engine.connect();
  const std::string dialect = conn->dialect();
  for (const auto* model : {&m.customer, &m.product, &m.order}) {
    // The host fixture may have made them already, from the model registry.
    conn->execute("DROP TABLE IF EXISTS " + hostkit::db::quote_identifier(model->table_name, dialect));
    std::string ddl = "CREATE TABLE " + hostkit::db::quote_identifier(model->table_name, dialect) + " (";
    for (size_t i = 0; i < model->columns.size(); ++i) {
      const auto& c = model->columns[i];
      // The separator goes before each column but the first, giving for orders: eid INTEGER
      // PRIMARY KEY, customer_id INTEGER and so on, with the names quoted for the dialect. No
      // foreign keys are written.
      ddl += (i ? ", " : "") + hostkit::db::quote_identifier(c.name, dialect) + " " + sql_type(c.kind, dialect) +
             (c.primary_key ? " PRIMARY KEY" : "");
    }
    conn->execute(ddl + ")");
  }
  struct C {
    int eid;
    const char* name;
    Value city;
    bool vip;
    double credit;
    Value since;
  };
  // The rows cover edge cases: "cy" has zero credit and a null date, "di" a null city and no
  // orders at all, and "o'neil" carries an apostrophe that must survive quoting.
  const C customers[] = {
      {1, "ada", "paris", true, 1000.5, day(2020, 1, 15)},  {2, "bob", "lyon", false, 250.25, day(2021, 6, 1)},
      {3, "cy", "paris", false, 0.0, Value()},               {4, "di", Value(), true, 5000.0, day(2019, 12, 31)},
      {5, "o'neil", "rome", false, 75.5, day(2022, 3, 3)},
  };
  for (const auto& c : customers)
    hostkit::sql::execute(*conn, hostkit::sql::Insert(m.customer)
                                     .value("eid", c.eid)
                                     .value("name", c.name)
                                     .value("city", c.city)
                                     .value("vip", c.vip)
                                     .value("credit", c.credit)
                                     .value("since", c.since));
  const std::tuple<int, const char*, double> products[] = {{1, "lamp", 20.5}, {2, "desk", 150.0}, {3, "chair", 45.25}};
  for (const auto& [eid, title, price] : products)
    hostkit::sql::execute(*conn, hostkit::sql::Insert(m.product).value("eid", eid).value("title", title).value("price", price));
  struct O {
    int eid, customer, product, quantity;
    double total;
    const char* status;
    Value placed;
  };
  // Each total is quantity times product price, e.g. order 12 is 4 chairs at 45.25 = 181.0. Keep
  // that when changing a row. Order 15 has a null date.
  const O orders[] = {
      {10, 1, 1, 2, 41.0, "open", day(2024, 1, 5)},   {11, 1, 2, 1, 150.0, "closed", day(2024, 2, 1)},
      {12, 2, 3, 4, 181.0, "open", day(2024, 2, 10)}, {13, 3, 1, 1, 20.5, "closed", day(2024, 3, 1)},
      {14, 1, 3, 2, 90.5, "open", day(2024, 3, 15)},  {15, 5, 2, 1, 150.0, "cancelled", Value()},
  };
  for (const auto& o : orders)
    hostkit::sql::execute(*conn, hostkit::sql::Insert(m.order)
                                     .value("eid", o.eid)
                                     .value("customer_id", o.customer)
                                     .value("product_id", o.product)
                                     .value("quantity", o.quantity)
                                     .value("total", o.total)
                                     .value("status", o.status)
                                     .value("placed", o.placed));
  conn->commit();
}

}  // namespace conntest
