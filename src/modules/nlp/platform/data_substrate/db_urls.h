// Database URLs of external connectors: the server type word ("Postgres",
// "MySQL", "SQLite", ...) becomes a dialect, and the connector's host, port,
// user, password and database become "dialect://user:password@host:port/db"
// (file databases and BigQuery have their own forms).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::data_substrate {

// Default port per dialect (without driver), in this order.
inline constexpr std::array<std::pair<std::string_view, int>, 10> _DEFAULT_PORTS = {{
    {"postgresql", 5432},
    {"postgres", 5432},
    {"mysql", 3306},
    {"mariadb", 3306},
    {"mssql", 1433},
    {"oracle", 1521},
    {"snowflake", 443},
    {"clickhouse", 8123},
    {"db2", 50000},
    {"informix", 9088},
}};

// The dialect of a server type word: trimmed, lower-cased, "postgres" ->
// "postgresql"; any other text (full "dialect+driver" names included) is
// returned trimmed and lower-cased.
std::string _normalise_driver(std::string_view stype);

// The URL of an external connector (user and password percent-encoded; host
// and database inserted as stored). Pure: reads only the connector's fields.
// Throws std::invalid_argument when database_server_type holds a non-text value.
std::string _external_sqlalchemy_url(const DbConnector& DbConnector_entity);

// The text form of a port or other field value, as it goes into a URL
// ("5433" for 5433 and for the text 5433).
std::string url_field_text(const hostkit::Value& v);

}  // namespace zembrota::data_substrate
