// The data schema that every ask is matched against: three tables (entity
// types, entity attributes, relations) handed around together, always in this
// order. Both builders (the host's models and database reflection) and the
// overrides merge write exactly the columns listed here, in this order.
//
// Cell shapes, one per column whatever builder or merge wrote the row:
//  - name, description and other text columns hold text, never null; an
//    absent description is the empty text;
//  - list columns (FORMULA, CONST, CONSTRAINT_VALUE, the two relation column
//    lists and ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES) hold the JSON text of a list
//    of texts in every row ("[\"\"]", "[\"customer_id\"]", "[]"); read and
//    write them only through list_cell() / list_cell_items();
//  - ENTITY_ATTR_VALID_VALUES holds the JSON array text of the declared
//    values, or "" when none are declared;
//  - ENTITY_ATTR_DEFAULT_VALUE is null when the column declares no default;
//  - ATTR_TYPE_ENTITY_TYPE is null only for an attribute that an overrides file
//    adds to an entity type the schema does not know;
//  - ATTRIBUTE_TYPE_NAME is the column type as text: the type class name for
//    the host's models ("Integer", "VARCHAR"), the database's declaration for a
//    reflected column ("VARCHAR(40)", "NUMERIC(10, 2)"), "" when unknown.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/platform/frame.h"

namespace zembrota::schema_loader {

// ---------------------------------------------------------------- columns

namespace col {
inline constexpr const char* ENTITY_TYPE = "ENTITY_TYPE";
inline constexpr const char* ENTITY_TYPE_NAME = "ENTITY_TYPE_NAME";
inline constexpr const char* ENTITY_TYPE_DB_NAME = "ENTITY_TYPE_DB_NAME";
inline constexpr const char* ENTITY_TYPE_DESC = "ENTITY_TYPE_DESC";
inline constexpr const char* ENTITY_TYPE_NAME_LOCALE = "ENTITY_TYPE_NAME_LOCALE";
inline constexpr const char* ENTITY_TYPE_DESC_LOCALE = "ENTITY_TYPE_DESC_LOCALE";
inline constexpr const char* ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES = "ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES";

inline constexpr const char* ENTITY_ATTR = "ENTITY_ATTR";
inline constexpr const char* ENTITY_ATTR_NAME = "ENTITY_ATTR_NAME";
inline constexpr const char* ENTITY_ATTR_DB_NAME = "ENTITY_ATTR_DB_NAME";
inline constexpr const char* ENTITY_ATTR_DESC = "ENTITY_ATTR_DESC";
inline constexpr const char* ATTR_TYPE_ENTITY_TYPE = "ATTR_TYPE_ENTITY_TYPE";
inline constexpr const char* ATTR_TYPE_ENTITY_TYPE_NAME = "ATTR_TYPE_ENTITY_TYPE_NAME";
inline constexpr const char* CARDINALITY = "CARDINALITY";
inline constexpr const char* FORMULA = "FORMULA";
inline constexpr const char* CONST = "CONST";
inline constexpr const char* ENTITY_ATTR_DEFAULT_VALUE = "ENTITY_ATTR_DEFAULT_VALUE";
inline constexpr const char* ATTRIBUTE_TYPE_NAME = "ATTRIBUTE_TYPE_NAME";
inline constexpr const char* CONSTRAINT_VALUE = "CONSTRAINT_VALUE";
inline constexpr const char* ENTITY_ATTR_DESC_LOCALE = "ENTITY_ATTR_DESC_LOCALE";
inline constexpr const char* ENTITY_ATTR_NAME_LOCALE = "ENTITY_ATTR_NAME_LOCALE";
inline constexpr const char* ENTITY_ATTR_IS_PK = "ENTITY_ATTR_IS_PK";
inline constexpr const char* ENTITY_ATTR_IS_FK = "ENTITY_ATTR_IS_FK";
inline constexpr const char* ENTITY_ATTR_VALID_VALUES = "ENTITY_ATTR_VALID_VALUES";

inline constexpr const char* SUBJECT_ENTITY_TYPE_NAME = "SUBJECT_ENTITY_TYPE_NAME";
inline constexpr const char* SUBJECT_ENTITY_TYPE_COLUMNS = "SUBJECT_ENTITY_TYPE_COLUMNS";
inline constexpr const char* ENTITY_RELATION = "ENTITY_RELATION";
inline constexpr const char* ENTITY_RELATION_NAME = "ENTITY_RELATION_NAME";
inline constexpr const char* ENTITY_RELATION_DB_NAME = "ENTITY_RELATION_DB_NAME";
inline constexpr const char* OBJECT_ENTITY_TYPE = "OBJECT_ENTITY_TYPE";
inline constexpr const char* OBJECT_ENTITY_TYPE_NAME = "OBJECT_ENTITY_TYPE_NAME";
inline constexpr const char* OBJECT_ENTITY_TYPE_COLUMNS = "OBJECT_ENTITY_TYPE_COLUMNS";
inline constexpr const char* COMPOSITE = "COMPOSITE";
inline constexpr const char* SUBJECT_ENTITY_TYPE_NAME_LOCALE = "SUBJECT_ENTITY_TYPE_NAME_LOCALE";
inline constexpr const char* ENTITY_RELATION_NAME_LOCALE = "ENTITY_RELATION_NAME_LOCALE";
inline constexpr const char* OBJECT_ENTITY_TYPE_NAME_LOCALE = "OBJECT_ENTITY_TYPE_NAME_LOCALE";
}  // namespace col

// Column names of each table, in table order.
const std::vector<std::string>& entity_type_columns();          // 7
const std::vector<std::string>& host_attribute_columns();       // 17
const std::vector<std::string>& reflected_attribute_columns();  // 19: key flags before VALID_VALUES
const std::vector<std::string>& relation_columns();             // 13

// Relation codes of CARDINALITY.
inline constexpr const char* CARDINALITY_ATTRIBUTE = "11";
inline constexpr const char* CARDINALITY_ADDED_ATTRIBUTE = "1";
inline constexpr const char* CARDINALITY_MANY_TO_ONE = "*1";
inline constexpr const char* CARDINALITY_ONE_TO_MANY = "1*";
inline constexpr const char* CARDINALITY_MANY_TO_MANY = "**";

// ---------------------------------------------------------------- the triple

struct DataSchema {
  Frame entity_types;
  Frame entity_attributes;
  Frame relations;
};

// Cached schemas are handed to every caller as the same object; callers only
// read it.
using SchemaPtr = std::shared_ptr<const DataSchema>;

// One table of a shared schema, owned with it and published as shared
// read-only (platform/shared_frames.h); none for no schema.
std::shared_ptr<const Frame> shared_table(const SchemaPtr& schema, const Frame DataSchema::*table);

// The empty tables, with all their columns and no rows.
Frame empty_entity_types();
Frame empty_attributes(bool reflected);
Frame empty_relations();
DataSchema empty_schema(bool reflected);

// The database names of the tables asks are answered over in `schema`: the
// tables of its entity types and the link tables of its relations, never one
// of the host's internal tables (users, sign-ins, chats, answers,
// connectors). A stored statement is run again only over these.
std::vector<std::string> answering_table_names(const DataSchema& schema);

// ---------------------------------------------------------------- list cells

// The JSON text of a list of texts: ["a", "b"] (", " between items, non-ASCII
// escaped), "[]" for none.
Value list_cell(const std::vector<std::string>& items);
// The texts of a list cell. Also reads the other shapes a caller may hold: a
// Python-style list text, and a plain text that stands for one name ("" and
// null give no names).
std::vector<std::string> list_cell_items(const Value& cell);
// The cell of FORMULA, CONST and CONSTRAINT_VALUE when nothing is declared: [""].
Value empty_marker_list();

// ---------------------------------------------------------------- logging

// Writes a finished table to the log at relevance 2: an empty line, the title,
// the first ten rows, an empty line.
void log_schema_table(std::string_view title, const Frame& table);

}  // namespace zembrota::schema_loader
