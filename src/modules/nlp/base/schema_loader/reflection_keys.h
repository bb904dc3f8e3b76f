// References a database leaves undeclared. Many databases hold a column that
// points to another table's records without a FOREIGN KEY saying so: a
// column named after the table it points to ("flights.carrier" for a table
// "carriers" keyed by "uid"), or after that table with "id" ("customer_id"),
// or spelt as the key of one other table ("teacher_code"). Such a column
// is read as a reference to the table's key when nothing else could be
// meant: no key declared on it, exactly one table it names, that table
// keyed by one column of a kindred type (or spelt as the column).
// Internal to schema_loader.
#pragma once

#include <vector>

#include "modules/nlp/base/schema_loader/catalog.h"

namespace zembrota::schema_loader::detail {

// The references of `table` read from its column names, for the columns
// with no declared foreign key; none where a name leaves any doubt.
std::vector<CatalogForeignKey> inferred_foreign_keys(const DatabaseCatalog& catalog, const CatalogTable& table);

// The catalogue with every table's inferred references added to its
// declared ones.
DatabaseCatalog with_inferred_foreign_keys(DatabaseCatalog catalog);

// The catalogue with every table that declares no key keyed by its column
// named after it (key_named_after_its_table): "KEEPER_ID" first of a table
// KEEPER tells its records apart as a declared key would, so a grouping of
// keepers keeps two keepers of one name apart.
DatabaseCatalog with_keys_named_after_their_tables(DatabaseCatalog catalog);

// The catalogue without the declared references whose names contradict
// them: a column of names ("name", "owner_name") declared to refer to a
// column that holds no names (a key "owner_id"). A database that declares
// such a key meant another column, which the names may still tell.
DatabaseCatalog without_contradicted_keys(DatabaseCatalog catalog);

}  // namespace zembrota::schema_loader::detail
