// Which fields of one entity type a suggested sentence may group or order by:
// the categorical and the numeric columns, from declared or reflected types
// alone (no data is read), without key columns and without columns whose names
// look like credentials. Also the module's two shared tests: the numeric
// column-type test and the credential-like name test.
#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::schema_loader {

inline constexpr std::array<const char*, 6> _SENSITIVE_FIELD_NAME_SUBSTRINGS = {
    "password", "secret", "token", "api_key", "apikey", "credential"};

// True when the lower-cased name contains one of the six substrings (a plain
// substring test: "input_tokens" and "secretary" count, "api-key" does not).
bool _is_sensitive_field_name(std::string_view name);

// True for an integer or fixed/floating-point type: the host's type names
// ("Integer", "BigInteger", "Float", "Numeric") and database declarations
// ("INTEGER", "BIGINT", "NUMERIC(10, 2)", "DOUBLE PRECISION", "int(11)").
// Booleans, texts, dates, times and enumerations are not numeric, nor is null.
bool _is_numeric_column_type(std::string_view column_type);
bool _is_numeric_column_type(const Value& column_type);

// (categorical, numeric) columns of a host model, in column order, leaving out
// primary-key, foreign-key and credential-like columns.
std::pair<std::vector<const hostkit::ColumnDef*>, std::vector<const hostkit::ColumnDef*>>
classify_columns_as_numeric_or_categorical(const hostkit::Model& model_cls);

// (categorical, numeric) rows of a connector's reflected attribute table for one
// entity type, in table order (row labels kept), leaving out rows flagged as
// primary or foreign key and rows whose ENTITY_ATTR_DB_NAME is credential-like.
// A null or empty table gives two empty tables. Throws std::out_of_range when
// the table lacks a column read here (the host-model attribute table has no
// key flags).
std::pair<Frame, Frame> classify_db_columns_as_numeric_or_categorical(std::string_view entity_type_name,
                                                                      const Frame* db_schema_entity_attributes);

}  // namespace zembrota::schema_loader
