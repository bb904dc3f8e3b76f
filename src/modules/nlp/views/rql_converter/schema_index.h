// The host models an RQL conversion may name, found through the data schema:
// an entity type is one of the schema's entity types (class or table name, in
// any letter case), an attribute one of the schema's attributes of that type,
// a relation a schema relation row between two entity types whose database
// name is a link model (columns eid_from and eid_to). What the schema keeps
// from asks (the NL system's own tables, secret-like columns) therefore stays
// out of converted queries too.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::rql_converter::detail {

class SchemaIndex {
 public:
  explicit SchemaIndex(const schema_loader::DataSchema& schema);

  // The model of an entity type, or null.
  const hostkit::Model* entity_model(std::string_view type_name) const;
  // The column of an attribute of the model, or null.
  const hostkit::ColumnDef* attribute_column(const hostkit::Model& model, std::string_view attribute_name) const;
  // The link models of the relation `relation_name` (any case) from the
  // subject model to the object model, in schema order.
  std::vector<const hostkit::Model*> relation_links(std::string_view relation_name, const hostkit::Model& subject,
                                                    const hostkit::Model& object) const;

 private:
  struct RelationEntry {
    std::string relation_name;  // lower-cased
    const hostkit::Model* subject;
    const hostkit::Model* object;
    const hostkit::Model* link;  // null when the database name is no link model
  };
  std::map<std::string, const hostkit::Model*> models_;  // lower-cased name -> model
  std::map<std::pair<const hostkit::Model*, std::string>, const hostkit::ColumnDef*> columns_;
  std::vector<RelationEntry> relations_;
};

// Words that stand where a variable could without naming one: the operator
// and connective words of a condition and the constants of RQL (any case).
bool is_reserved_word(std::string_view word);
// An identifier that is no reserved word.
bool names_a_variable(std::string_view word);

// True for a model with the columns eid_from and eid_to.
bool is_link_model(const hostkit::Model& model);
// The name of the model's first key column; "cw_eid" when it has none.
std::string key_column_name(const hostkit::Model& model);

std::string trim(std::string_view text);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Python's str.capitalize for ASCII names: first letter upper, the rest lower.
std::string capitalize(std::string_view text);
// A cell of a schema table as text ("" for anything but text).
std::string cell_text(const hostkit::Value& cell);

}  // namespace zembrota::rql_converter::detail
