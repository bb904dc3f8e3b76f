// The host's table models: a registry of model classes with their table,
// ordered columns, relationships and class tree, and dynamic records.
//
// Models are described by data, not by C++ types, because the NL module finds
// them by name at run time (an entity type name, a table name, a class name).
// Every model class derives, directly or through other models, from the root
// "SQLModel"; the registry keeps each class's direct subclasses in definition
// order.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/value.h"

namespace hostkit {

enum class ColumnKind { Integer, Real, Text, Boolean, Date, DateTime };

struct ColumnDef {
  std::string name;             // attribute key, also the column name in the table
  std::string type_name;        // name of the column type class: "Integer", "VARCHAR", "TEXT", "Date", ...
  ColumnKind kind = ColumnKind::Text;
  bool nullable = true;
  bool primary_key = false;
  std::optional<Value> default_value;
  std::string comment;          // the column's description
  std::string foreign_key;      // "table.column", or empty
  std::vector<std::string> declared_values;  // allowed values, when the column is an enumeration
  std::string label;            // English display label ("Unit price"); empty: derived from the name
  std::string label_es;         // Spanish display label
  // A credential (a password hash, a stored password): never shown on a
  // page, in any form.
  bool secret = false;
  // Written by the server or the answering engine alone (an answer's query,
  // content and figures; the links between chats, sentences, answers and
  // connectors): the record routes refuse a request body that names it.
  bool system_written = false;
  // A record route's create needs a value that is not empty (the table
  // itself may hold rows without one).
  bool required = false;
};

struct Relationship {
  std::string name;             // attribute name on the model ("customer", "order_lines")
  std::string target;           // class name of the related model
  std::string local_column;     // column of this model ...
  std::string remote_column;    // ... equal to this column of the target
  bool many = false;            // true: one-to-many (a list), false: many-to-one
  // Many-to-many through a link model (its class or table name), when set:
  // this.local_column = link.secondary_local_column and
  // link.secondary_remote_column = target.remote_column.
  std::string secondary = {};
  std::string secondary_local_column = {};
  std::string secondary_remote_column = {};
};

struct Model {
  std::string class_name;
  std::string table_name;       // empty for a data-only model (no table of its own)
  std::string description;      // the class's documentation text
  std::string label_es;         // Spanish display name
  std::vector<ColumnDef> columns;
  std::vector<Relationship> relationships;
  std::vector<std::string> bases;  // class names of the direct base models; empty: SQLModel
  // Dotted path of the code module that defines the class
  // ("app.modules.sales.models"); its first three segments name the
  // application module the model belongs to (chat scopes delimit by them).
  std::string module_path;
  // Column sets whose values no two rows may share (UNIQUE constraints).
  std::vector<std::vector<std::string>> unique_columns = {};
  // Where records of this model come from when the generic record routes
  // create none (their create answers 422 with this text); empty: they do.
  std::string created_elsewhere = {};
  // One of the host's own system tables (users, chats, sentences, answers
  // and their links, connectors, mechanisms): the system's records, not the
  // business data the application keeps. Rights tell the two apart.
  bool system_table = false;

  bool has_table() const { return !table_name.empty(); }
  const ColumnDef* column(std::string_view name) const;  // exact name
  std::vector<const ColumnDef*> primary_key() const;
  int column_index(std::string_view name) const;          // -1 when absent
};

// Registers a model (its bases must be registered first); returns it. A class
// name registered twice replaces the earlier definition in place.
const Model& register_model(Model model);
// Every registered model in registration order.
std::vector<const Model*> all_models();
// Direct subclasses of `class_name` ("SQLModel" for the root), in definition order.
std::vector<const Model*> direct_subclasses(std::string_view class_name);
// Exact class-name lookup.
const Model* find_model(std::string_view class_name);
const Model* find_model_by_table(std::string_view table_name);
// The link model of a many-to-many relationship (named by class or table), or
// nullptr for a direct one; throws std::invalid_argument when the name is not
// a registered model.
const Model* link_model_of(const Relationship& rel);

// One row of a model's table.
class Record {
 public:
  explicit Record(const Model& model);
  const Model& model() const { return *model_; }
  const Value& get(std::string_view column) const;   // null Value for unknown columns
  void set(std::string_view column, Value value);    // throws std::out_of_range for unknown columns
  const std::vector<Value>& values() const { return values_; }
  std::vector<Value>& values() { return values_; }
  // The value of the first primary-key column.
  const Value& pk() const;

 private:
  const Model* model_;
  std::vector<Value> values_;
};

// The integer primary key "eid" that every host model has.
ColumnDef eid_column();

// Name of the first primary-key column of a model ("eid" for the NL models).
std::string get_pk_field_name(const Model& model);
// The display title of a record: its first title-like column ("name",
// "..._name", "title", ...) when set, else "<ClassName> #<pk>".
std::string build_model_str_label(const Record& record);
// The positions of the columns build_model_str_label reads (the first
// primary-key column first): a record holding only these gives the same label.
std::vector<std::size_t> model_str_label_columns(const Model& model);

// The CREATE TABLE statement of `model` for the dialect, under `table_name`
// (its own, or another for a table rebuilt in its place). A single integer
// key is given by the database and never given twice (SQLite:
// AUTOINCREMENT).
std::string create_table_statement(const Model& model, const std::string& dialect, const std::string& table_name);
// CREATE TABLE statements for every registered table model, for the dialect.
// `include` picks the models (all when empty).
std::vector<std::string> create_table_statements(const std::string& dialect,
                                                 const std::function<bool(const Model&)>& include = {});
// CREATE INDEX IF NOT EXISTS statements for the foreign-key columns of the
// models `include` picks (all when empty): the chats' sentences, a
// sentence's answers and every other link are looked up by these columns,
// and without an index each look-up reads the whole table, which grows with
// every ask. None for MySQL/MariaDB, which index a foreign key themselves.
std::vector<std::string> create_index_statements(const std::string& dialect,
                                                 const std::function<bool(const Model&)>& include = {});
// ALTER TABLE ... ADD COLUMN statements for the columns of `model` that are
// not among `present` (a table made before those columns were declared).
std::vector<std::string> add_column_statements(const Model& model, const std::vector<std::string>& present,
                                               const std::string& dialect);

}  // namespace hostkit
