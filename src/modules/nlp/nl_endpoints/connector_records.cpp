// The host's record routes of database connectors (Admin only), with the
// password kept encrypted in the table: it is encrypted on every write and
// never shown again; the answers carry the mask "********" in its place ("" when
// there is none), and a change that sends the mask back keeps the stored one.
// A connector names its server type, and a database in a file its path.
#include <nlohmann/json.hpp>

#include "hostkit/crud.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/data_substrate/connector_secrets.h"
#include "modules/nlp/platform/data_substrate/db_urls.h"

namespace zembrota::nl_endpoints {
namespace {

namespace ds = data_substrate;
constexpr const char* kPassword = "database_password";

nlohmann::ordered_json masked(const hostkit::Record& record) {
  nlohmann::ordered_json json = hostkit::record_to_json(record);
  const hostkit::Value& stored = record.get(kPassword);
  json[kPassword] = stored.is_text() && !stored.as_text().empty() ? kConnectorPasswordMask : "";
  return json;
}

long long eid_of(const hostkit::Record& record) {
  const hostkit::Value& eid = record.get("eid");
  return eid.is_int() ? eid.as_int() : static_cast<long long>(eid.number());
}

// A password this server may not store (no key, and clear text not
// allowed) is a refused field of the request, and nothing is written.
std::string encrypted(const std::string& plain, long long eid) {
  try {
    return ds::encrypt_connector_password(plain, eid);
  } catch (const ds::ConnectorSecretError& e) {
    throw hostkit::http::HttpError::with_json_detail(
        422, nlohmann::ordered_json::array(
                 {{{"loc", {"body", kPassword}}, {"msg", e.what()}, {"type", "value_error"}}}));
  }
}

// A database in a file is found by its path alone: such a connector
// without one reaches nothing (a server's database falls back to the
// server's default).
void require_file_path(const hostkit::Record& record) {
  const hostkit::Value& type = record.get("database_server_type");
  const std::string driver = ds::_normalise_driver(type.is_text() ? type.as_text() : std::string());
  if (driver != "sqlite" && driver != "duckdb") return;
  const hostkit::Value& name = record.get("database_name");
  if (name.is_text() && !name.as_text().empty()) return;
  throw hostkit::http::HttpError::with_json_detail(
      422, nlohmann::ordered_json::array({{{"loc", {"body", "database_name"}},
                                           {"msg", "a " + driver + " connector needs the path of its database file"},
                                           {"type", "missing"}}}));
}

// The ciphertext is bound to the connector's eid, so a new connector is
// inserted without its password and given it once the eid is known, in the
// same transaction.
void save_connector(hostkit::Session& session, hostkit::Record& record, const hostkit::Record* stored) {
  require_file_path(record);
  const hostkit::Value given = record.get(kPassword);
  const std::string plain = given.is_text() ? given.as_text() : std::string();
  if (stored) {
    // A body without the password leaves the stored value in the record.
    const hostkit::Value& before = stored->get(kPassword);
    if (given.is_text() && given == before) {
    } else if (plain == kConnectorPasswordMask) {
      record.set(kPassword, before);
    } else if (!plain.empty()) {
      record.set(kPassword, encrypted(plain, eid_of(*stored)));
    }
    session.update(record);
    return;
  }
  record.set(kPassword, plain.empty() ? given : hostkit::Value(std::string()));
  session.insert(record);
  if (plain.empty()) return;
  record.set(kPassword, encrypted(plain, eid_of(record)));
  session.update(record);
}

}  // namespace

hostkit::http::Router connector_record_router() {
  return hostkit::create_crud_router(hostkit::host_models().DbConnector, {.present = masked, .save = save_connector});
}

}  // namespace zembrota::nl_endpoints
