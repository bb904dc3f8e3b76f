#include "rql_converter/rql_fixture.h"

#include <algorithm>

#include "hostkit/models.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/host_schema.h"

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
  from.foreign_key = subject_table + ".cw_eid";
  ColumnDef to = column("eid_to", ColumnKind::Integer, "Integer");
  to.foreign_key = object_table + ".cw_eid";
  m.columns = {column("eid", ColumnKind::Integer, "Integer", true), from, to};
  return m;
}

hostkit::Relationship through(const std::string& relation, const std::string& target) {
  return {relation, target, "cw_eid", "cw_eid", false, relation, "eid_from", "eid_to"};
}

}  // namespace

void register_rql_models() {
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
  static const zembrota::schema_loader::DataSchema schema = [] {
    register_rql_models();
    return zembrota::schema_loader::schema_loader_data_model_from_apps_models(nullptr, nullptr);
  }();
  return schema;
}

std::unique_ptr<RqlDatabase> RqlDatabase::make(conntest::Server server, std::string& why_absent) {
  register_rql_models();
  std::unique_ptr<RqlDatabase> db(new RqlDatabase());
  db->tables_ = conntest::HostTables::make(server, db->dir_, why_absent);
  if (!db->tables_) return nullptr;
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

RqlDatabase::~RqlDatabase() = default;

std::string RqlDatabase::dialect() const { return hostkit::db::get_engine()->dialect(); }

std::unique_ptr<hostkit::db::Connection> RqlDatabase::connect() const { return hostkit::db::get_engine()->connect(); }

void RqlDatabase::run(const std::string& sql) const {
  auto c = connect();
  c->execute(sql);
  c->commit();
}

std::vector<std::string> RqlDatabase::rows(const std::string& sql, const hostkit::db::Params& params,
                                           bool ordered) const {
  auto c = connect();
  return row_texts(c->execute(sql, params).rows, ordered);
}

std::vector<std::string> row_texts(const std::vector<hostkit::db::Row>& rows, bool ordered) {
  std::vector<std::string> out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i)
      line += (i ? "|" : "") + (row[i].is_null() ? std::string("<null>") : row[i].to_text());
    out.push_back(line);
  }
  if (!ordered) std::sort(out.begin(), out.end());
  return out;
}

const std::vector<conntest::Server>& rql_servers() {
  static const std::vector<conntest::Server> servers = {conntest::Server::Sqlite, conntest::Server::Postgres};
  return servers;
}

}  // namespace rqltest
