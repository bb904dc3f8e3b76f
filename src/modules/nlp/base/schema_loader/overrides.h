// Connector schema overrides: one JSON file per database connector, named
// after its alias, that completes and corrects what reflection finds
// (descriptions, title columns, valid values, relations no foreign key declares).
//
//   {
//     "entity_types": {"<entity type>": {"description": "...", "main_attribute_names": ["name"]}},
//     "entity_attributes": {"<entity type>": {"<attribute>": {"description": "...", "valid_values": ["Open"]}}},
//     "relations": [{"subject_entity_type": "order", "subject_columns": ["customer_id"],
//                    "relation_name": "placed_by", "object_entity_type": "customer",
//                    "object_columns": ["id"], "cardinality": "*1", "composite": ""}]
//   }
//
// Names are the schema's names (ENTITY_TYPE_NAME, ENTITY_ATTR_NAME: table and
// column names without a leading "cw_"), compared exactly. Every entry is merged
// by override-or-add: a matching row gets the entry's values, otherwise the
// entry becomes a new row at the end of its table. A name, relation name,
// cardinality or composite marker that is not a text (5, true) is taken in
// its text form ("5", "True"); a null in a list of names names nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::schema_loader {

// An overrides document that is not of the well-formed shape above; the
// message says where and what.
class OverridesFormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// <overrides folder>/<alias>.json as an absolute path, whether or not it
// exists; no value for an empty alias, a blank folder setting ([nlp]
// connector_schema_overrides_dir, default "config/db_connectors/schema_overrides/",
// relative to the working directory), or an alias that would leave the folder.
std::optional<std::filesystem::path> connector_schema_overrides_path(const std::optional<std::string>& alias);

// The parsed file, or no value when there is none or it cannot be read and
// parsed (logged). Any JSON kind is returned as it is.
std::optional<nlohmann::ordered_json> load_connector_schema_overrides(const std::optional<std::string>& alias);

// True for a document that declares nothing: null, {}, [], "", 0, false.
bool overrides_are_empty(const nlohmann::ordered_json& overrides);

// The first problem of a non-empty document, or no value when it is well formed.
std::optional<std::string> overrides_format_problem(const nlohmann::ordered_json& overrides);

// Applies the document to a reflected schema and returns the amended tables;
// rows the merge adds are labelled for `locale`. An empty document returns the
// tables unchanged; a malformed one throws OverridesFormatError before anything
// is changed. Logs a summary of merged and added entries per table.
DataSchema merge_connector_schema_overrides(DataSchema tables, const nlohmann::ordered_json& overrides,
                                            std::string_view alias,
                                            const std::optional<std::string>& locale = std::nullopt);

}  // namespace zembrota::schema_loader
