// The host's table models as the schema sees them: the walk over the class
// tree, the junction-model test, and what the schema never exposes to asks
// (the NL system's own tables and secret-like columns).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/models.h"

namespace zembrota::schema_loader {

// Every table-backed model class below the root "SQLModel", each once, in
// discovery order: a stack walk that takes the class pushed last and goes
// through its direct subclasses in definition order, handing out each
// table-backed one as soon as it is met (A1, A2, C2, C1 for A1 > C1, A2 > C2).
std::vector<const hostkit::Model*> _iter_sqlmodel_models();

// The same walk over any class tree, given a class's direct subclasses.
using DirectSubclasses = std::function<std::vector<const hostkit::Model*>(std::string_view class_name)>;
std::vector<const hostkit::Model*> walk_model_tree(const DirectSubclasses& direct_subclasses);

// True when the model's columns include both "eid_from" and "eid_to": the link
// of a many-to-many relation.
bool _is_relation_model(const hostkit::Model& model);

// The first column whose key or name equals `target`, or null.
const hostkit::ColumnDef* get_column_by_key_or_name(const std::vector<hostkit::ColumnDef>& columns,
                                                    std::string_view target);

// Tables of the NL system itself (chats, sentences, answers, database
// connectors, users, their sign-ins, mechanisms and their results, and the
// links between them) and the host's stored files: never part of the schema
// that asks are matched against.
const std::vector<std::string>& internal_table_names();
bool is_internal_table(std::string_view table_name);

// Column names an ask must never reach: the credential-like names of
// _is_sensitive_field_name, and names whose words include "key" or "keys"
// ("private_key", "accessKey").
bool is_secret_like_column_name(std::string_view name);

}  // namespace zembrota::schema_loader
