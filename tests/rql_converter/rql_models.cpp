/*
 * Describes the test's entity classes and link tables to the host and derives the schema the
 * converter reads. Small helpers build the columns, link models and relationships, and
 * register_rql_models puts the finished models in the host's registry. rql_schema calls it before
 * loading, so a test may start from either function.
 */
#include "rql_converter/rql_models.h"

#include "hostkit/models.h"
#include "modules/nlp/base/schema_loader/host_schema.h"

namespace rqltest {
namespace {

using hostkit::ColumnDef;
using hostkit::ColumnKind;
using hostkit::Model;

ColumnDef column(std::string name, ColumnKind kind, std::string type_name, bool key = false) {
  ColumnDef c;
  c.name = std::move(name);
  c.kind = kind;
  c.type_name = std::move(type_name);
  c.primary_key = key;
  // A key column is not nullable and the others are, which lets a customer have no signup date.
  c.nullable = !key;
  return c;
}

ColumnDef key() { return column("cw_eid", ColumnKind::Integer, "Integer", true); }
ColumnDef text(std::string name) { return column(std::move(name), ColumnKind::Text, "VARCHAR"); }
ColumnDef real(std::string name) { return column(std::move(name), ColumnKind::Real, "Float"); }

// A relation's link model: eid_from refers to the subject's table, eid_to to the object's.
Model link(const std::string& relation, const std::string& subject_table, const std::string& object_table) {
  Model m;
  m.class_name = relation;
  m.table_name = relation;
  ColumnDef from = column("eid_from", ColumnKind::Integer, "Integer");
  // Built from table names, not class names: for placed_by, eid_from refers to order.cw_eid and
  // eid_to to cw_customer.cw_eid.
  from.foreign_key = subject_table + ".cw_eid";
  ColumnDef to = column("eid_to", ColumnKind::Integer, "Integer");
  to.foreign_key = object_table + ".cw_eid";
  m.columns = {column("eid", ColumnKind::Integer, "Integer", true), from, to};
  return m;
}

// The relation's name stands for both the relationship and its link table, so it must equal the
// table name link() sets. eid_from belongs to the model that holds the relationship.
hostkit::Relationship through(const std::string& relation, const std::string& target) {
  return {relation, target, "cw_eid", "cw_eid", false, relation, "eid_from", "eid_to"};
}

}  // namespace

void register_rql_models() {
  // The initialiser of the static runs once per process, so repeated calls register nothing twice.
  static const bool registered = [] {
    Model customer;
    customer.class_name = "Customer";
    customer.table_name = "cw_customer";
    customer.columns = {key(), text("name"), text("city"), real("credit"), column("signup", ColumnKind::Date, "Date")};
    hostkit::register_model(customer);
    Model product;
    product.class_name = "Product";
    product.table_name = "cw_product";
    product.columns = {key(), text("name"), real("price")};
    hostkit::register_model(product);
    Model order;
    order.class_name = "Order";
    order.table_name = "order";
    order.columns = {key(), text("reference"), real("total"), text("status")};
    // Relationships are declared on the subject's side; Customer and Product have none leading
    // back to Order.
    order.relationships = {through("placed_by", "Customer"), through("contains", "Product")};
    hostkit::register_model(order);
    Model line;
    line.class_name = "OrderLine";
    line.table_name = "cw_orderline";
    line.columns = {key(), column("quantity", ColumnKind::Integer, "Integer")};
    line.relationships = {through("line_of", "Order")};
    hostkit::register_model(line);
    hostkit::register_model(link("placed_by", "order", "cw_customer"));
    hostkit::register_model(link("contains", "order", "cw_product"));
    hostkit::register_model(link("line_of", "cw_orderline", "order"));
    return true;
  }();
  static_cast<void>(registered);
}

const zembrota::schema_loader::DataSchema& rql_schema() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid, but
  // models registered later are not in it.
  static const zembrota::schema_loader::DataSchema schema = [] {
    register_rql_models();
    return zembrota::schema_loader::schema_loader_data_model_from_apps_models(nullptr, nullptr);
  }();
  return schema;
}

}  // namespace rqltest
