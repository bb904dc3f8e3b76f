// The catalogue of a database read through ODBC (catalog_odbc.cpp) is a
// library of its own, loaded the first time a process reads one
// (hostkit/plugins.h): the ODBC driver manager is not loaded by a process
// that never meets such a database. Internal to schema_loader.
#pragma once

#include "modules/nlp/base/schema_loader/catalog.h"

namespace zembrota::schema_loader::detail {

inline constexpr const char* kOdbcCatalogLibrary = "libzembrota_odbc_catalog.so";
inline constexpr const char* kOdbcCatalogEntry = "zembrota_read_odbc_catalog";
// Fills `catalog` (empty on entry) as read_odbc_catalog returns it.
using OdbcCatalogEntry = void(const hostkit::db::Url& url, DatabaseCatalog& catalog);

}  // namespace zembrota::schema_loader::detail
