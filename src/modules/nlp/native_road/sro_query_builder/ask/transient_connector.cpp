// A connector for a database named by URL on the command line: filled from
// the URL's parts, never stored, so it has no eid.
#include <filesystem>
#include <stdexcept>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::sro_query_builder {
namespace {

// For SQLite the database is a file path, so its directories and last extension are dropped:
// /data/shop.v2.db gives "shop.v2". Other dialects keep the name as it is.
std::string alias_of_url(const hostkit::db::Url& url) {
  std::string database = url.database.value_or("");
  if (url.dialect() == "sqlite") database = std::filesystem::path(database).stem().string();
  return database.empty() ? "unknown" : database;
}

}  // namespace

data_substrate::DbConnector transient_connector_for_url(const std::string& url_text,
                                                        const std::optional<std::string>& alias) {
  const hostkit::db::Url url = hostkit::db::Url::parse(url_text);
  if (url.dialect() == "sqlite" && url.database.value_or("").empty())
    throw std::invalid_argument("a SQLite database URL needs a file: sqlite:///path/to/file.db");
  data_substrate::DbConnector connector(hostkit::host_models().DbConnector);
  // An empty alias counts as none given.
  const std::string name = alias && !alias->empty() ? *alias : alias_of_url(url);
  // Checked on the final name, so a file local_app_db.db given without an alias is refused as
  // well.
  if (name == data_substrate::kLocalConnectorAlias)
    throw std::invalid_argument("the alias local_app_db names the host's own database; choose another alias");
  connector.set("database_alias", hostkit::Value(name));
  // The full database part of the URL, for SQLite the path with its extension, while the alias may
  // be just the stem.
  connector.set("database_name", hostkit::Value(url.database.value_or("")));
  connector.set("database_server_type", hostkit::Value(data_substrate::server_type_of_driver(url.drivername)));
  // From here on, a part the URL lacks is left unset in the record rather than set to an empty
  // text or zero.
  if (url.host) connector.set("host_name", hostkit::Value(*url.host));
  if (url.port) connector.set("database_host_port", hostkit::Value(static_cast<std::int64_t>(*url.port)));
  if (url.username) connector.set("database_user_name", hostkit::Value(*url.username));
  if (url.password) connector.set("database_password", hostkit::Value(*url.password));
  return connector;
}

}  // namespace zembrota::sro_query_builder
