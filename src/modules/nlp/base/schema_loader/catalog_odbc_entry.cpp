// read_odbc_catalog through the ODBC catalogue's library (catalog_odbc_library.h).
#include "modules/nlp/base/schema_loader/catalog.h"
#include "modules/nlp/base/schema_loader/catalog_odbc_library.h"
#include "modules/nlp/platform/module_libraries.h"

namespace zembrota::schema_loader::detail {

DatabaseCatalog read_odbc_catalog(const hostkit::db::Url& url) {
  // The static is initialised on the first call alone, and later calls reuse the pointer it found.
  // C++ makes threads that arrive together wait for that one initialisation.
  static OdbcCatalogEntry* const read =
      platform::module_library_function<OdbcCatalogEntry>(kOdbcCatalogLibrary, kOdbcCatalogEntry);
  DatabaseCatalog catalog;
  read(url, catalog);
  return catalog;
}

}  // namespace zembrota::schema_loader::detail
