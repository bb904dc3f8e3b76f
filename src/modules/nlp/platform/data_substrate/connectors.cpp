/*
 * Turns the host engine's URL and the rows of the connector table into DbConnector records, and
 * writes such records back. Reads go through load, which closes its session before it puts
 * passwords in clear, so callers get detached records. A lookup that fails is logged with
 * credentials scrubbed and answered with an empty list, no value or the own database, while
 * pn_store_db_connector lets failures through. The alias kLocalConnectorAlias tells the own
 * database from the registered ones, both in the lookup by name and when the search order drops
 * repeats.
 */
#include "modules/nlp/platform/data_substrate/connectors.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/connector_secrets.h"

namespace zembrota::data_substrate {
namespace {

namespace sql = hostkit::sql;

const hostkit::Model& connector_model() { return hostkit::host_models().DbConnector; }

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Passwords are kept encrypted in the table and in clear in the records we hand out.
DbConnector with_clear_password(DbConnector record) {
  pn_warn_if_no_encryption_key();
  const hostkit::Value& stored = record.get("database_password");
  // A null password and text that is not in the encrypted form pass through unchanged.
  if (stored.is_text() && connector_password_is_encrypted(stored.as_text())) {
    try {
      const hostkit::Value& eid = record.get("eid");
      // Decryption needs the same eid the password was encrypted with; a record without an integer
      // eid is tried with 0.
      record.set("database_password",
                 decrypt_connector_password(stored.as_text(), eid.is_int() ? eid.as_int() : 0));
    } catch (const ConnectorSecretError& e) {
      hostkit::pn_log(1, {"Database connector", compat::py_repr(record.get("database_alias")), ":", e.what()});
      // One unreadable password must not cost the caller the whole list: the connector stays, with
      // an empty password, and the ciphertext is not handed out as if it were the password.
      record.set("database_password", "");
    }
  }
  return record;
}

// Runs one select on the connector table. The callers differ only in `shape`, which adds
// conditions, order and limit. Exceptions of the query pass through, and each caller decides what
// a failed read gives.
std::vector<DbConnector> load(const std::function<void(sql::Select&, const sql::Entity&)>& shape) {
  sql::Entity c(connector_model());
  sql::Select s({c});
  shape(s, c);
  auto session = hostkit::get_session();
  auto rows = sql::execute(session->connection(), s);
  session->close();
  std::vector<DbConnector> out;
  for (auto& r : rows.records()) out.push_back(with_clear_password(std::move(r)));
  return out;
}

bool is_local_alias(const hostkit::Value& alias) { return alias.is_text() && alias.as_text() == kLocalConnectorAlias; }

// A missing entry, text that is no number and a configuration that cannot be obtained all give
// 0.0, so a bad setting does not stop the search order from being built.
double own_database_priority() {
  try {
    auto config = pn_obtain_config();
    auto text = config->find("nlp", "pn_database_priority");
    if (!text) return 0.0;
    return compat::py_float(*text);
  } catch (...) {
    return 0.0;
  }
}

}  // namespace

std::string server_type_of_driver(std::string_view drivername) {
  static const std::pair<const char*, const char*> words[] = {
      {"postgres", "Postgres"}, {"sqlite", "Sqlite"},         {"mysql", "Mysql"},       {"mariadb", "Mariadb"},
      {"mssql", "Mssql"},       {"oracle", "Oracle"},         {"snowflake", "Snowflake"}, {"duckdb", "Duckdb"},
      {"clickhouse", "Clickhouse"}, {"bigquery", "Bigquery"}, {"db2", "Db2"},           {"informix", "Informix"},
  };
  std::string name = ascii_lower(drivername);
  // Only the start of the name is compared, so "postgresql+psycopg2" matches "postgres" and the
  // driver part after the plus plays no role.
  for (const auto& [prefix, word] : words)
    if (name.rfind(prefix, 0) == 0) return word;
  std::string head = name.substr(0, name.find('+'));
  // Reached by an empty name and by one that starts with "+"; the next line needs a first
  // character to capitalise.
  if (head.empty()) return "Sqlite";
  head[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(head[0])));
  return head;
}

DbConnector _app_db_connector() {
  const hostkit::db::Url& url = hostkit::db::get_engine()->url();
  DbConnector c(connector_model());
  // A URL part that is present but empty counts as not given, so it gets the same fallback as an
  // absent one.
  auto given = [](const std::optional<std::string>& v) { return v && !v->empty(); };
  c.set("database_alias", std::string(kLocalConnectorAlias));
  c.set("database_name", given(url.database) ? *url.database : std::string());
  c.set("database_server_type", server_type_of_driver(url.drivername));
  c.set("host_name", given(url.host) ? *url.host : std::string(_DEFAULT_HOST));
  c.set("database_password", given(url.password) ? *url.password : std::string());
  c.set("database_host_port", url.port && *url.port ? *url.port : 0);
  c.set("database_user_name", given(url.username) ? *url.username : std::string());
  c.set("database_analytical_db_id", 0);
  c.set("eid", 0);
  return c;
}

bool _is_local_connector(const DbConnector* DbConnector_entity) {
  if (!DbConnector_entity) return true;
  return is_local_alias(DbConnector_entity->get("database_alias"));
}

std::vector<DbConnector> pn_get_db_connectors(const hostkit::Record* /*entity*/) {
  try {
    return load([](sql::Select& s, const sql::Entity& c) { s.order_by(c.column("database_priority")->asc()); });
  } catch (const std::exception& e) {
    hostkit::pn_log(2, {"pn_get_db_connectors: could not load DbConnector rows:", scrub_credentials(e.what())});
    // To the caller a failed read looks like an empty table; the log line is the only trace of the
    // difference.
    return {};
  }
}

std::pair<DbConnector, std::nullptr_t> pn_obtain_db_connector(const hostkit::Value& database_name,
                                                              const ObtainConnectorOptions& options) {
  // The own database is settled before any query, so asking for it works even when the connector
  // table cannot be read.
  if (!compat::truthy(database_name)) return {_app_db_connector(), nullptr};
  std::string text = compat::py_str(database_name);
  if (ascii_lower(trim(text)) == kLocalConnectorAlias) return {_app_db_connector(), nullptr};
  std::string name = trim(text);
  try {
    auto found = load([&](sql::Select& s, const sql::Entity& c) {
      // "sales" becomes "%sales%" and so finds "Sales_2024" too. When several rows match, the
      // order by eid with a limit of 1 makes the choice repeatable.
      std::string pattern = "%" + name + "%";
      s.where(sql::or_({sql::compare(*c.column("database_name"), sql::CompareOp::ILike, sql::literal(pattern)),
                        sql::compare(*c.column("database_alias"), sql::CompareOp::ILike, sql::literal(pattern))}))
          .order_by(c.column("eid")->asc())
          .limit(1);
    });
    if (!found.empty()) return {std::move(found.front()), nullptr};
  } catch (const std::exception& e) {
    hostkit::pn_log(options.log_level, {"pn_obtain_db_connector lookup failed:", scrub_credentials(e.what())});
  }
  // Reached both when no row matches and when the lookup failed.
  return {_app_db_connector(), nullptr};
}

std::pair<std::optional<DbConnector>, std::nullptr_t> pn_obtain_db_connector_by_eid(const hostkit::Value& connector_eid) {
  if (!compat::truthy(connector_eid)) return {std::nullopt, nullptr};
  try {
    auto found = load([&](sql::Select& s, const sql::Entity& c) {
      s.where(sql::compare(*c.column("eid"), sql::CompareOp::Eq, sql::literal(connector_eid))).limit(1);
    });
    if (!found.empty()) return {std::move(found.front()), nullptr};
  } catch (const std::exception& e) {
    hostkit::pn_log(2, {"pn_obtain_db_connector_by_eid lookup failed:", scrub_credentials(e.what())});
  }
  return {std::nullopt, nullptr};
}

std::vector<DbConnector> pn_get_db_connectors_plus_app_own_db(
    const hostkit::Record* entity, const std::vector<std::optional<DbConnector>>& DbConnector_entities) {
  std::vector<DbConnector> result;
  std::set<long long> seen;
  bool own_added = false;
  // Puts a connector into `target` unless it is a repeat. `seen` and `own_added` are shared by
  // both passes, so a connector the caller gave is not listed again among the registered ones.
  auto add = [&](const DbConnector& c, std::vector<DbConnector>& target) {
    // A record with the local alias stands for the own database whatever its eid; the first one
    // wins and later ones are dropped.
    if (is_local_alias(c.get("database_alias"))) {
      if (!own_added) target.push_back(c);
      own_added = true;
      return;
    }
    const hostkit::Value& eid = c.get("eid");
    // Connectors with a null or zero eid cannot be told apart by it, so they are kept without a
    // check for repeats.
    if (compat::truthy(eid)) {
      long long id = eid.is_int() ? eid.as_int() : static_cast<long long>(eid.number());
      if (!seen.insert(id).second) return;
    }
    target.push_back(c);
  };
  for (const auto& c : DbConnector_entities)
    if (c) add(*c, result);

  DbConnector own = _app_db_connector();
  own.set("database_priority", own_database_priority());
  std::vector<DbConnector> remaining;
  for (const auto& c : pn_get_db_connectors(entity)) add(c, remaining);
  // Added last, and only when neither the given nor the registered connectors held the local
  // alias. With connector 3 given, 3 and 5 registered, 5 at priority 2 and the own database at
  // 0.0, the result is 3, own, 5.
  if (!own_added) add(own, remaining);
  // A priority that is null or no number sorts as 0.0, level with an own database that has no
  // setting.
  auto key = [](const DbConnector& c) {
    const hostkit::Value& p = c.get("database_priority");
    return compat::truthy(p) && p.is_number() ? p.number() : 0.0;
  };
  // The sort is stable, so registered connectors of equal priority keep the order they were read
  // in and stand before an own database that was appended after them.
  std::stable_sort(remaining.begin(), remaining.end(),
                   [&](const DbConnector& a, const DbConnector& b) { return key(a) < key(b); });
  result.insert(result.end(), remaining.begin(), remaining.end());
  return result;
}

long long pn_store_db_connector(const DbConnector& connector) {
  DbConnector stored = connector;
  const hostkit::Value& password = connector.get("database_password");
  // Empty and already encrypted passwords are stored as they are; only clear text goes through the
  // encryption below.
  const bool clear_password = password.is_text() && !password.as_text().empty() &&
                              !connector_password_is_encrypted(password.as_text());
  // Copied by value, because the eid in `stored` is reset and filled anew further down while the
  // later steps must still know whether the caller gave one.
  const hostkit::Value eid = stored.get("eid");
  // The ciphertext is bound to the connector's eid: a new connector is
  // stored first and its password written once the eid is known, in the same
  // transaction. A password that may not be stored stops everything before.
  if (clear_password) {
    // For a connector without an eid this result is thrown away: the call only makes an encryption
    // failure surface before a session is opened. The row is then inserted with an empty password.
    const std::string first = encrypt_connector_password(password.as_text(), eid.is_int() ? eid.as_int() : 0);
    stored.set("database_password", compat::truthy(eid) ? first : std::string());
  }
  auto session = hostkit::get_session();
  bool updated = false;
  if (compat::truthy(eid)) {
    sql::Entity c(connector_model());
    sql::Update update(connector_model());
    for (const auto& column : connector_model().columns)
      if (!column.primary_key) update.set(column.name, stored.get(column.name));
    update.where(sql::compare(*c.column("eid"), sql::CompareOp::Eq, sql::literal(eid)));
    // No row touched means the given eid is not in the table; the record is then inserted with
    // that eid.
    updated = sql::execute(session->connection(), update).rowcount > 0;
  } else {
    // A null eid rather than 0 leaves the key to be assigned on insert.
    stored.set("eid", hostkit::Value());
  }
  if (!updated) session->insert(stored);
  // Read after the insert, since a new connector gets its eid only there.
  const hostkit::Value& id = stored.get("eid");
  const long long stored_eid = id.is_int() ? id.as_int() : static_cast<long long>(id.number());
  // Second step for a new connector: the password is encrypted again, now with the assigned eid,
  // and replaces the empty text.
  if (clear_password && !compat::truthy(eid)) {
    sql::Entity c(connector_model());
    sql::Update update(connector_model());
    update.set("database_password", hostkit::Value(encrypt_connector_password(password.as_text(), stored_eid)));
    update.where(sql::compare(*c.column("eid"), sql::CompareOp::Eq, sql::literal(hostkit::Value(stored_eid))));
    sql::execute(session->connection(), update);
  }
  // The only commit, placed last, so that a new row without its password is not committed when the
  // second step throws.
  session->commit();
  return stored_eid;
}

}  // namespace zembrota::data_substrate
