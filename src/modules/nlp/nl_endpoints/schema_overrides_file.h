// A connector's schema enrichment file as the connector routes author it:
// the shape check with its exact messages, the override-or-add merge of a
// proposal onto the file's content, the scaffold built from a reflected
// schema, and the file's one writer (checked, confirmed before it replaces a
// file, the old file backed up first). The format itself and its reader are
// the schema loader's (schema_loader/overrides.h).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "hostkit/models.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::nl_endpoints {

// The message of the first violation of the file's shape, or none.
std::optional<std::string> _validate_schema_overrides_shape(const nlohmann::ordered_json& overrides);

// `patch` laid onto `base` (both of the file's shape): entries matched by
// name (relations by subject, relation name and object) get the patch's
// fields, the others are added. A new document; neither input changes.
nlohmann::ordered_json _merge_schema_overrides_json(const nlohmann::ordered_json& base,
                                                    const nlohmann::ordered_json& patch);

// The enrichment document that repeats what the three tables hold.
nlohmann::ordered_json _build_schema_overrides_scaffold_from_introspection(const schema_loader::DataSchema& schema);

// The connector's file key: its alias, else its database name; none when
// that is empty or not a plain file name.
std::optional<std::string> connector_file_key(const hostkit::Record& connector);

// Writes `overrides` as the file of `alias` and answers {"created",
// "exists", "backed_up", "path", "backup_path"}. A file in place is only
// replaced when `confirm` holds; it is copied to "<file>.bak.<UTC
// %Y%m%d%H%M%S>" first ("-2", "-3", ... when that name is taken). The new
// content replaces the file in one step, one writer per file at a time.
// Throws HttpError: 400 for a document of the wrong shape (also one the
// loader would not read), 500 without a configured folder or when the backup
// fails.
nlohmann::ordered_json _write_connector_schema_overrides_file(const std::string& alias,
                                                              const nlohmann::ordered_json& overrides, bool confirm);

}  // namespace zembrota::nl_endpoints
