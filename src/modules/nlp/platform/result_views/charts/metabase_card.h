// Question cards on a Metabase server for the card action: the query of an
// answered ask is stored as a native-query card in a collection, and the
// address at which the card opens is returned.
//
// Settings, section [metabase] (read at every call, no fallbacks):
// metabase_url, metabase_session_subdomain, metabase_card_subdomain,
// metabase_user, metabase_database_id, metabase_collection_id,
// metabase_display_type. The password is never kept in the configuration:
// it comes from the environment variable ZEMBROTA_METABASE_PASSWORD. Neither
// it nor the session token is ever logged.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostkit/value.h"

namespace zembrota::result_views {

inline constexpr const char* kMetabasePasswordVariable = "ZEMBROTA_METABASE_PASSWORD";

// A call that could not create the card: the server unreachable or silent,
// a response that is not a JSON mapping, a login without a session id, a
// missing setting or password.
class MetabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A MetabaseError for a setting or password the server lacks: a matter for
// the Admin, which other users are told only as "not configured".
class MetabaseNotConfigured : public MetabaseError {
 public:
  using MetabaseError::MetabaseError;
};

struct MetabaseCardOptions {
  std::string query_name = "New Question";
  std::string query_description = "New Question";
  // The server-side database that runs the query; null, 0 or "" take the
  // metabase_database_id setting.
  hostkit::Value database_analytical_db_id = {};
  // Longest wait for each request (connecting, sending, reading).
  std::chrono::milliseconds timeout = std::chrono::seconds(30);
};

// Logs in, creates the card and returns metabase_url + metabase_card_subdomain
// + "/" + the card id, or "" when the card response carries no id.
// `chart_types` does not change the card (its display is a setting).
// Throws MetabaseError, or compat::ValueError for a database or collection id
// setting that is not a number.
std::string pn_plot_chart_in_metabase(const std::string& query, const std::vector<std::string>& chart_types,
                                      const MetabaseCardOptions& options = {});

// The query as the card stores it: the two characters "\n" and then every
// other backslash removed, outside quoted literals only (a backslash in a
// literal, such as a LIKE escape, is part of the value); line breaks stay.
std::string metabase_card_query_text(const std::string& query);

}  // namespace zembrota::result_views
