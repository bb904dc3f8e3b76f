// The demo company's table models. Every record has a global id `eid` (also
// registered in the `entities` table), foreign keys are "<entity>_id" columns.
#include <mutex>

#include "hostkit/demo/demo.h"
#include "hostkit/exception_alerts.h"
#include "hostkit/models.h"

namespace hostkit::demo {
namespace {

// Declares the demo tables as compact rows and turns them into registered models. define_all
// passes each table's rows to define, which adds the id column, expands every row into a full
// column definition and hands the finished model to the registry; the Entities model is assembled
// by hand at the end. Tables refer to each other by plain names: a foreign key gives the table
// name, a relationship the class name, and the two have to be kept in step by hand.
// register_demo_models is the way in and runs all this once per process.
struct Col {
  // The rows in define_all fill these fields by position, so a new field belongs at the end. A row
  // that sets a late field spells out the ones before it, as country_code does with nullptr and {}
  // ahead of its comment.
  const char* name;
  ColumnKind kind;
  const char* label_en;
  const char* label_es;
  const char* references = nullptr;  // table of a foreign key
  // The texts the column is declared to hold, spelled exactly as stored; left empty, the column
  // declares none.
  std::vector<std::string> values = {};
  const char* comment = "";
};

// Two names differ from their kind: Real is shown as Float and Text as VARCHAR. The switch has no
// default, so a compiler that checks enum switches can point out a kind added later.
const char* type_name(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Integer: return "Integer";
    case ColumnKind::Real: return "Float";
    case ColumnKind::Boolean: return "Boolean";
    case ColumnKind::Date: return "Date";
    case ColumnKind::DateTime: return "DateTime";
    case ColumnKind::Text: return "VARCHAR";
  }
  // Reached only by a value outside the kinds above; without it the function could end without
  // returning anything.
  return "VARCHAR";
}

// The demo company's application modules, one per business area.
const char* module_of(std::string_view class_name) {
  // Built on the first call and kept. The views and the returned pointers refer to string
  // literals, so they stay valid for the whole run.
  static const std::vector<std::pair<std::string_view, const char*>> areas = {
      {"Country", "geography"}, {"City", "geography"}, {"Customer", "sales"}, {"Order", "sales"},
      {"OrderLine", "sales"},   {"Category", "catalog"}, {"Supplier", "catalog"}, {"Product", "catalog"},
      {"Employee", "staff"},    {"Invoice", "finance"},  {"Payment", "finance"}};
  for (const auto& [name, area] : areas)
    if (name == class_name) return area;
  // A class missing from the table lands here without an error, so a new model needs its own entry
  // above to be placed in a business area.
  return "core";
}

void define(const char* class_name, const char* table, const char* label_es, const char* doc,
            std::vector<Col> cols, std::vector<Relationship> relationships = {}) {
  Model m;
  m.class_name = class_name;
  // City, for example, gets "app.modules.geography.models".
  m.module_path = std::string("app.modules.") + module_of(class_name) + ".models";
  m.table_name = table;
  m.label_es = label_es;
  m.description = doc;
  // The id goes in first for each table, so the rows passed in must not list eid themselves.
  m.columns.push_back(eid_column());
  for (auto& c : cols) {
    ColumnDef d;
    d.name = c.name;
    d.kind = c.kind;
    d.type_name = type_name(c.kind);
    d.label = c.label_en;
    d.label_es = c.label_es;
    d.comment = c.comment;
    d.declared_values = c.values;
    // Foreign keys point at the global id: "city" becomes "city.eid". The row gives the table
    // name, not the class name, and a null reference leaves the column without a key.
    if (c.references) d.foreign_key = std::string(c.references) + ".eid";
    m.columns.push_back(std::move(d));
  }
  m.relationships = std::move(relationships);
  // The model is moved away here, so anything still to be set on it has to come before this line.
  register_model(std::move(m));
}

// A relationship row reads: its name, the target class, the column on this side, the column on the
// other side, and a flag. The flag is false where this table holds the foreign key and true for
// the two lists that run the other way, Customer's orders and Order's order_lines.
void define_all() {
  using K = ColumnKind;
  define("Country", "country", "País", "A country where the company has customers, suppliers or staff.",
         {{"country_name", K::Text, "Country name", "Nombre del país"},
          {"country_code", K::Text, "Country code", "Código del país", nullptr, {}, "ISO 3166 two-letter code"},
          {"region", K::Text, "Region", "Región", nullptr, {"Europe", "North America", "Latin America"}}});
  // country_id shows the usual pair: the column row refers to the table "country", the
  // relationship row to the class "Country". Renaming either means changing both rows.
  define("City", "city", "Ciudad", "A city where customers, suppliers and employees are located.",
         {{"city_name", K::Text, "City name", "Nombre de la ciudad"},
          {"country_id", K::Integer, "Country", "País", "country"}},
         {{"country", "Country", "country_id", "eid", false}});
  // The orders relationship runs from this table's eid to customer_id in Order. Order is defined
  // further down, which works because define only copies the name as text.
  define("Customer", "customer", "Cliente", "A company or person that buys products from us.",
         {{"customer_name", K::Text, "Customer name", "Nombre del cliente"},
          {"customer_type", K::Text, "Customer type", "Tipo de cliente", nullptr, {"Company", "Individual"}},
          {"segment", K::Text, "Segment", "Segmento", nullptr, {"Retail", "Wholesale", "Online"}},
          {"email", K::Text, "Email", "Correo electrónico"},
          {"phone", K::Text, "Phone", "Teléfono"},
          {"city_id", K::Integer, "City", "Ciudad", "city"},
          {"signup_date", K::Date, "Signup date", "Fecha de alta"},
          {"credit_limit", K::Real, "Credit limit", "Límite de crédito"}},
         {{"city", "City", "city_id", "eid", false}, {"orders", "Order", "eid", "customer_id", true}});
  define("Category", "category", "Categoría", "A family of products.",
         {{"category_name", K::Text, "Category name", "Nombre de la categoría"},
          {"category_description", K::Text, "Category description", "Descripción de la categoría"}});
  define("Supplier", "supplier", "Proveedor", "A company that supplies products to us.",
         {{"supplier_name", K::Text, "Supplier name", "Nombre del proveedor"},
          {"contact_email", K::Text, "Contact email", "Correo de contacto"},
          {"city_id", K::Integer, "City", "Ciudad", "city"}},
         {{"city", "City", "city_id", "eid", false}});
  define("Product", "product", "Producto", "An article that we sell.",
         {{"product_name", K::Text, "Product name", "Nombre del producto"},
          {"category_id", K::Integer, "Category", "Categoría", "category"},
          {"supplier_id", K::Integer, "Supplier", "Proveedor", "supplier"},
          {"color", K::Text, "Color", "Color", nullptr, {"Black", "White", "Red", "Blue", "Green", "Grey"}},
          {"unit_price", K::Real, "Unit price", "Precio unitario"},
          {"unit_cost", K::Real, "Unit cost", "Coste unitario"},
          {"stock_quantity", K::Integer, "Stock quantity", "Existencias"},
          {"discontinued", K::Boolean, "Discontinued", "Descatalogado"}},
         {{"category", "Category", "category_id", "eid", false}, {"supplier", "Supplier", "supplier_id", "eid", false}});
  // manager_id points back into this same table, so a query for an employee's manager joins
  // employee to itself under a second alias.
  define("Employee", "employee", "Empleado", "A member of our staff.",
         {{"employee_name", K::Text, "Employee name", "Nombre del empleado"},
          {"job_title", K::Text, "Job title", "Puesto", nullptr,
           {"Sales Representative", "Account Manager", "Sales Manager", "Support Agent"}},
          {"hire_date", K::Date, "Hire date", "Fecha de contratación"},
          {"salary", K::Real, "Salary", "Salario"},
          {"city_id", K::Integer, "City", "Ciudad", "city"},
          {"manager_id", K::Integer, "Manager", "Responsable", "employee"}},
         {{"city", "City", "city_id", "eid", false}, {"manager", "Employee", "manager_id", "eid", false}});
  // The table name is a reserved word in SQL, so statements written by hand have to quote it.
  define("Order", "order", "Pedido", "A customer's order of one or more products.",
         {{"order_number", K::Text, "Order number", "Número de pedido"},
          {"customer_id", K::Integer, "Customer", "Cliente", "customer"},
          {"employee_id", K::Integer, "Employee", "Empleado", "employee"},
          {"order_date", K::Date, "Order date", "Fecha del pedido"},
          {"shipped_date", K::Date, "Shipped date", "Fecha de envío"},
          {"order_status", K::Text, "Order status", "Estado del pedido", nullptr,
           {"Pending", "Shipped", "Delivered", "Cancelled"}},
          {"total_amount", K::Real, "Total amount", "Importe total"}},
         {{"customer", "Customer", "customer_id", "eid", false},
          {"employee", "Employee", "employee_id", "eid", false},
          {"order_lines", "OrderLine", "eid", "order_id", true}});
  // unit_price is a column of the line itself, apart from the one in product, so a query joining
  // both has to say which it means. A discount of 0.15 stands for 15 percent of the price.
  define("OrderLine", "order_line", "Línea de pedido", "One product of an order, with its quantity and price.",
         {{"order_id", K::Integer, "Order", "Pedido", "order"},
          {"product_id", K::Integer, "Product", "Producto", "product"},
          {"quantity", K::Integer, "Quantity", "Cantidad"},
          {"unit_price", K::Real, "Unit price", "Precio unitario"},
          {"discount", K::Real, "Discount", "Descuento", nullptr, {}, "Fraction of the price, 0 to 1"},
          {"line_total", K::Real, "Line total", "Total de la línea"}},
         {{"order", "Order", "order_id", "eid", false}, {"product", "Product", "product_id", "eid", false}});
  // There is no customer column here: an invoice's customer is found through order_id and then the
  // order's customer_id. "Pending" is also an order status, so a filter on that word has to name
  // the right column.
  define("Invoice", "invoice", "Factura", "The bill sent for an order.",
         {{"invoice_number", K::Text, "Invoice number", "Número de factura"},
          {"order_id", K::Integer, "Order", "Pedido", "order"},
          {"invoice_date", K::Date, "Invoice date", "Fecha de factura"},
          {"due_date", K::Date, "Due date", "Fecha de vencimiento"},
          {"invoice_amount", K::Real, "Invoice amount", "Importe de la factura"},
          {"invoice_status", K::Text, "Invoice status", "Estado de la factura", nullptr, {"Paid", "Pending", "Overdue"}}},
         {{"order", "Order", "order_id", "eid", false}});
  // A payment is one step further away: its customer is reached through the invoice and then the
  // order.
  define("Payment", "payment", "Pago", "Money received for an invoice.",
         {{"invoice_id", K::Integer, "Invoice", "Factura", "invoice"},
          {"payment_date", K::Date, "Payment date", "Fecha de pago"},
          {"payment_amount", K::Real, "Payment amount", "Importe del pago"},
          {"payment_method", K::Text, "Payment method", "Forma de pago", nullptr, {"Card", "Transfer", "Cash"}}},
         {{"invoice", "Invoice", "invoice_id", "eid", false}});
  // The legacy registry of global ids: which entity type each eid belongs to.
  Model entities;
  // Built without define, so the model gets no Spanish label and its type column no labels at all.
  entities.class_name = "Entities";
  entities.table_name = "entities";
  entities.description = "Registry of entity ids and their types.";
  // The same path that module_of's fallback "core" would give; it is written out here, so a change
  // to the pattern in define has to be repeated.
  entities.module_path = "app.modules.core.models";
  ColumnDef type;
  type.name = "type";
  type.kind = ColumnKind::Text;
  type.type_name = "VARCHAR";
  // The id column comes first, as in the other tables; type holds a model's class name, such as
  // "Customer".
  entities.columns = {eid_column(), type};
  register_model(std::move(entities));
}

}  // namespace

void register_demo_models() {
  static std::once_flag once;
  // Threads that call at the same time wait until the first has finished, so none returns to a
  // half-filled registry. If the registration throws, the flag stays unset and the next call
  // starts again from the first model.
  std::call_once(once, [] {
    define_all();
    // The demo application has the host's exception-alert module too.
    exception_alerts::models();
  });
}

}  // namespace hostkit::demo
