// PostgreSQL: the current schema's base tables, their columns and primary
// keys from information_schema; comments, enumeration labels and the column
// pairs of foreign keys from pg_catalog (information_schema has no comments and
// keys its referential constraints by a name that is unique per table only).
#include <map>

#include "modules/nlp/nlp_chat_logic/schema_loader/catalog.h"

namespace zembrota::schema_loader::detail {
namespace {

// Comments are read by the table's oid: a text-to-regclass cast would fail
// outright when another session drops a table while the catalogue is read.
constexpr const char* kPostgresTables =
    "SELECT t.table_name, obj_description(cl.oid, 'pg_class') "
    "FROM information_schema.tables AS t "
    "JOIN pg_catalog.pg_namespace AS n ON n.nspname = t.table_schema "
    "JOIN pg_catalog.pg_class AS cl ON cl.relnamespace = n.oid AND cl.relname = t.table_name "
    "WHERE t.table_schema = current_schema() AND t.table_type = 'BASE TABLE' "
    "ORDER BY t.table_name";

// The reader takes these columns by index, so their order must match: 2 to 4 hold the type names,
// 5 the length, 6 and 7 precision and scale, 8 the default, 9 the comment. Views are listed here
// too and are dropped by the reader.
constexpr const char* kPostgresColumns =
    "SELECT c.table_name, c.column_name, c.data_type, c.udt_schema, c.udt_name, c.character_maximum_length, "
    "       c.numeric_precision, c.numeric_scale, c.column_default, col_description(cl.oid, c.ordinal_position::integer) "
    "FROM information_schema.columns AS c "
    "JOIN pg_catalog.pg_namespace AS n ON n.nspname = c.table_schema "
    "JOIN pg_catalog.pg_class AS cl ON cl.relnamespace = n.oid AND cl.relname = c.table_name "
    "WHERE c.table_schema = current_schema() "
    "ORDER BY c.table_name, c.ordinal_position";

// Types of every schema are read, since a column may use an enumeration defined outside the
// current one. Labels come in their declared sort order, not alphabetically.
constexpr const char* kPostgresEnumLabels =
    "SELECT n.nspname, t.typname, e.enumlabel "
    "FROM pg_catalog.pg_enum AS e "
    "JOIN pg_catalog.pg_type AS t ON t.oid = e.enumtypid "
    "JOIN pg_catalog.pg_namespace AS n ON n.oid = t.typnamespace "
    "ORDER BY n.nspname, t.typname, e.enumsortorder";

// The table is part of the join because PostgreSQL constraint names need not be unique across
// tables: a like-named key elsewhere would add its columns to this one.
constexpr const char* kPostgresPrimaryKeys =
    "SELECT tc.table_name, kcu.column_name "
    "FROM information_schema.table_constraints AS tc "
    "JOIN information_schema.key_column_usage AS kcu "
    "  ON kcu.constraint_schema = tc.constraint_schema AND kcu.constraint_name = tc.constraint_name "
    " AND kcu.table_schema = tc.table_schema AND kcu.table_name = tc.table_name "
    "WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_schema = current_schema() "
    "ORDER BY tc.table_name, kcu.ordinal_position";

// Unnesting both arrays together pairs the columns by position, so a key (a, b) referring to (x,
// y) gives the rows a-x and b-y. The ordering keeps the rows of one constraint adjacent, which the
// reader relies on to group them.
constexpr const char* kPostgresForeignKeys =
    "SELECT cl.relname, con.conname, a.attname, rcl.relname, ra.attname "
    "FROM pg_catalog.pg_constraint AS con "
    "JOIN pg_catalog.pg_class AS cl ON cl.oid = con.conrelid "
    "JOIN pg_catalog.pg_namespace AS n ON n.oid = cl.relnamespace "
    "JOIN pg_catalog.pg_class AS rcl ON rcl.oid = con.confrelid "
    "CROSS JOIN LATERAL unnest(con.conkey, con.confkey) WITH ORDINALITY AS k(attnum, refattnum, ord) "
    "JOIN pg_catalog.pg_attribute AS a ON a.attrelid = con.conrelid AND a.attnum = k.attnum "
    "JOIN pg_catalog.pg_attribute AS ra ON ra.attrelid = con.confrelid AND ra.attnum = k.refattnum "
    "WHERE con.contype = 'f' AND n.nspname = current_schema() "
    "ORDER BY cl.relname, con.conname, k.ord";

// Each change of a table, column, key, default, comment or enumeration
// writes a catalogue row with the stamp of its transaction: the counts and the
// sums of those stamps over what the catalogue reads change with it.
constexpr const char* kPostgresFingerprint =
    "WITH ns AS (SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = current_schema()), "
    "rel AS (SELECT c.oid, c.xmin FROM pg_catalog.pg_class AS c WHERE c.relnamespace IN (SELECT oid FROM ns)) "
    "SELECT concat_ws('|', current_database(), current_schema(), "
    "  (SELECT count(*) || ':' || coalesce(sum(xmin::text::bigint), 0) || ':' || coalesce(sum(oid::bigint), 0) FROM rel), "
    "  (SELECT count(*) || ':' || coalesce(sum(a.xmin::text::bigint), 0) FROM pg_catalog.pg_attribute AS a "
    "     WHERE a.attrelid IN (SELECT oid FROM rel)), "
    "  (SELECT count(*) || ':' || coalesce(sum(d.xmin::text::bigint), 0) FROM pg_catalog.pg_attrdef AS d "
    "     WHERE d.adrelid IN (SELECT oid FROM rel)), "
    "  (SELECT count(*) || ':' || coalesce(sum(k.xmin::text::bigint), 0) FROM pg_catalog.pg_constraint AS k "
    "     WHERE k.conrelid IN (SELECT oid FROM rel) OR k.confrelid IN (SELECT oid FROM rel)), "
    "  (SELECT count(*) || ':' || coalesce(sum(m.xmin::text::bigint), 0) FROM pg_catalog.pg_description AS m "
    "     WHERE m.objoid IN (SELECT oid FROM rel)), "
    "  (SELECT count(*) || ':' || coalesce(sum(e.xmin::text::bigint), 0) FROM pg_catalog.pg_enum AS e))";

// Builds the declared type from a row of kPostgresColumns. Enumerations become their label list,
// arrays the bare word "ARRAY" without an element type, and other types their name with any length
// or precision.
std::string column_type(const hostkit::db::Row& row,
                        const std::map<std::pair<std::string, std::string>, std::vector<std::string>>& enums) {
  const std::string data_type = text_of(row[2]);
  if (data_type == "USER-DEFINED") {
    // The key is schema and type name, as two schemas may each have a type of the same name. A
    // user-defined type that is no enumeration, such as one from an extension, keeps its own name.
    auto it = enums.find({text_of(row[3]), text_of(row[4])});
    return it != enums.end() ? enum_declaration(it->second) : type_declaration(text_of(row[4]));
  }
  if (data_type == "ARRAY") return "ARRAY";
  std::vector<std::string> parameters;
  // A varchar(40) column gives the single parameter 40.
  if (!row[5].is_null()) {
    parameters.push_back(std::to_string(int_of(row[5])));
  } else if (data_type == "numeric" && !row[6].is_null()) {
    // PostgreSQL also reports a precision for integer columns, hence the test for numeric above.
    // numeric(10,2) gives 10 and 2, while numeric without a precision has a null here and gets no
    // parameters.
    parameters.push_back(std::to_string(int_of(row[6])));
    parameters.push_back(std::to_string(row[7].is_null() ? 0 : int_of(row[7])));
  }
  return type_declaration(data_type, parameters);
}

}  // namespace

std::string read_postgresql_catalog_fingerprint(hostkit::db::Connection& connection) {
  const auto rows = connection.execute(kPostgresFingerprint).rows;
  // The prefix is kept even when the query returns no row.
  return "postgresql " + (rows.empty() ? std::string() : text_of(rows[0][0]));
}

// Fills the catalogue in steps that depend on each other: tables first, as everything else is
// attached to them by name, and enumeration labels before the columns whose types need them. The
// queries run one after another on the given connection.
DatabaseCatalog read_postgresql_catalog(hostkit::db::Connection& connection) {
  DatabaseCatalog catalog;
  std::map<std::string, std::size_t> position;
  for (const auto& row : connection.execute(kPostgresTables).rows) {
    // The index is taken before the push, so it is that of the new table. Indexes stay valid while
    // the vector grows, where pointers to its elements would not.
    position[text_of(row[0])] = catalog.tables.size();
    catalog.tables.push_back({.name = text_of(row[0]), .comment = optional_text(row[1])});
  }

  std::map<std::pair<std::string, std::string>, std::vector<std::string>> enums;
  // Rows arrive in sort order, so appending keeps the labels in the order of the enumeration.
  for (const auto& row : connection.execute(kPostgresEnumLabels).rows)
    enums[{text_of(row[0]), text_of(row[1])}].push_back(text_of(row[2]));

  for (const auto& row : connection.execute(kPostgresColumns).rows) {
    auto it = position.find(text_of(row[0]));
    if (it == position.end()) continue;  // a view's columns
    catalog.tables[it->second].columns.push_back({.name = text_of(row[1]),
                                                  .type = column_type(row, enums),
                                                  .default_value = optional_text(row[8]),
                                                  .comment = optional_text(row[9])});
  }

  // Gives each table an empty key list, so a table without a primary key holds an empty list
  // rather than no value. It must precede the loop below, which dereferences the optional.
  for (auto& table : catalog.tables) table.primary_key.emplace();
  for (const auto& row : connection.execute(kPostgresPrimaryKeys).rows)
    if (auto it = position.find(text_of(row[0])); it != position.end())
      catalog.tables[it->second].primary_key->push_back(text_of(row[1]));

  for (const auto& row : connection.execute(kPostgresForeignKeys).rows) {
    auto it = position.find(text_of(row[0]));
    // The foreign key query does not use the table list, so a key whose table is not in it is
    // skipped.
    if (it == position.end()) continue;
    auto& keys = catalog.tables[it->second].foreign_keys;
    // A new entry starts when the constraint name changes; further rows extend the last one. The
    // two rows of a two-column key therefore end up as one entry with two columns on each side.
    // The list belongs to one table, so equal names on different tables stay apart.
    if (keys.empty() || keys.back().name != text_of(row[1]))
      keys.push_back({.name = text_of(row[1]), .referred_table = text_of(row[3])});
    keys.back().constrained_columns.push_back(text_of(row[2]));
    keys.back().referred_columns.push_back(text_of(row[4]));
  }
  // Called last, when tables, columns and keys are all in place.
  finish_catalog(catalog);
  return catalog;
}

}  // namespace zembrota::schema_loader::detail
