/*
 * Creates a Metabase card with two POST requests: the first logs in, the second carries the
 * session id that came back and stores the query as a native question. Settings are read first, so
 * a missing one ends the call before anything is sent. Both requests start from one hostkit
 * request holding the origin and time-outs and go through post_json, which turns transport trouble
 * and bodies that are not JSON objects into MetabaseError. The password and the session id go to a
 * SecretScrubber before the card response is logged.
 */
#include "modules/nlp/platform/result_views/charts/metabase_card.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "hostkit/http_client.h"
#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::result_views {

namespace {

using Json = nlohmann::ordered_json;

struct MetabaseSettings {
  std::string url, session_path, card_path, user, password, display_type;
  long long database_id = 0, collection_id = 0;
};

// A number setting to the nearest integer, a half to the even neighbour
// (2.5 -> 2, 2.6 -> 3).
long long whole_number(const std::string& text) {
  return static_cast<long long>(compat::round_half_even(compat::py_float(text)));
}

// The database id setting is read and converted even when the caller names a database in the
// options, so it has to be present and numeric for every call. The password is looked up last:
// when a setting is missing as well, the error names the setting.
MetabaseSettings read_settings() {
  auto config = data_substrate::pn_obtain_config();
  auto get = [&](const char* key) {
    try {
      return config->get("metabase", key);
    } catch (const data_substrate::ConfigError& e) {
      throw MetabaseNotConfigured(std::string("the Metabase card needs the setting [metabase] ") + key + ": " + e.what());
    }
  };
  MetabaseSettings s;
  s.url = get("metabase_url");
  s.session_path = get("metabase_session_subdomain");
  s.card_path = get("metabase_card_subdomain");
  s.user = get("metabase_user");
  s.database_id = whole_number(get("metabase_database_id"));
  s.collection_id = whole_number(get("metabase_collection_id"));
  s.display_type = get("metabase_display_type");
  const char* password = std::getenv(kMetabasePasswordVariable);
  if (!password) throw MetabaseNotConfigured(std::string("the Metabase password is not set: set ") + kMetabasePasswordVariable);
  s.password = password;
  return s;
}

struct ServerAddress {
  std::string origin;  // scheme://host[:port]
  std::string base;    // path prefix, without a trailing slash
};

// For an HTTPS address with port 3000 and path /tools/, the origin gets a lower-case scheme and
// keeps the port, and base becomes /tools; a path of / gives an empty base. Request paths are
// appended to base with nothing between, so a path setting has to bring its own leading slash.
ServerAddress split_server_address(const std::string& url) {
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string::npos) throw MetabaseError("the metabase_url setting is not an http(s) address");
  const std::string scheme = ascii_lower(std::string_view(url).substr(0, scheme_end));
  if (scheme != "http" && scheme != "https") throw MetabaseError("the metabase_url setting is not an http(s) address");
  const std::string rest = url.substr(scheme_end + 3);
  const std::size_t path_start = rest.find('/');
  const std::string authority = rest.substr(0, path_start);
  if (authority.empty() || authority.find('@') != std::string::npos)
    throw MetabaseError("the metabase_url setting names no usable host");
  std::string base = path_start == std::string::npos ? std::string() : rest.substr(path_start);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return {scheme + "://" + authority, base};
}

// Log text with the secrets of the call blanked out, whatever the server echoes.
class SecretScrubber {
 public:
  void add(const std::string& secret) {
    // An empty secret would be found at every position, and the replacing loop would then never
    // end.
    if (!secret.empty()) secrets_.push_back(secret);
  }
  std::string operator()(std::string text) const {
    // The search resumes three characters on, past the mask just written, so a secret such as * is
    // not found again in its own mask.
    for (const auto& secret : secrets_)
      for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
    return text;
  }

 private:
  std::vector<std::string> secrets_;
};

// `server`: the origin and time-outs of every request to the Metabase server.
Json post_json(const hostkit::http_client::Request& server, const std::string& path, const Json& body,
               const std::vector<std::pair<std::string, std::string>>& headers, const char* what) {
  hostkit::http_client::Request request = server;
  request.method = "POST";
  request.target = path;
  request.headers = headers;
  request.body = body.dump();
  request.content_type = "application/json";
  const hostkit::http_client::Reply result = hostkit::http_client::exchange(request);
  if (!result.usable_origin) throw MetabaseError("the metabase_url setting is not a usable address");
  if (!result.answered())
    throw MetabaseError(std::string("the Metabase ") + what + " request failed: " + result.failure_text);
  Json response;
  try {
    response = compat::json_loads(result.body);
  } catch (const std::exception&) {
    // The message gives the status but not the body, so nothing the server echoes ends up in it.
    // The status decides nothing else here: a JSON object sent with an error status is returned,
    // and the caller has to check for the id it expects.
    throw MetabaseError(std::string("the Metabase ") + what + " response is not JSON (status " +
                        std::to_string(result.status) + ")");
  }
  if (!response.is_object())
    throw MetabaseError(std::string("the Metabase ") + what + " response is not a JSON mapping");
  return response;
}

// Numbers and booleans keep their JSON type: the integer 7 is sent as 7, the text "7" as a string.
Json database_json(const hostkit::Value& v) {
  switch (v.kind()) {
    case hostkit::Value::Kind::Int: return v.as_int();
    case hostkit::Value::Kind::Real: return v.as_real();
    case hostkit::Value::Kind::Bool: return v.as_bool();
    default: return compat::py_str(v);
  }
}

}  // namespace

// A single pass with one state: the quote character that opened the current literal, or 0 outside.
// For example 1\n + a\_b LIKE 'a\_b' becomes 1 + a_b LIKE 'a\_b'. A doubled quote closes and
// reopens the literal, so 'it''s' is copied whole, and a literal that never closes is copied to
// the end.
std::string metabase_card_query_text(const std::string& query) {
  std::string out;
  out.reserve(query.size());
  char quote = 0;
  for (std::size_t i = 0; i < query.size(); ++i) {
    const char c = query[i];
    if (quote) {
      out += c;
      // Taking the next character along keeps \' from ending the literal; the bound check leaves a
      // final backslash to be copied alone.
      if (c == '\\' && i + 1 < query.size()) {
        out += query[++i];  // an escaped character stays with its backslash
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      quote = c;
      out += c;
    } else if (c == '\\') {
      if (i + 1 < query.size() && query[i + 1] == 'n') ++i;  // the two characters "\n" go together
    } else {
      out += c;
    }
  }
  return out;
}

std::string pn_plot_chart_in_metabase(const std::string& query, const std::vector<std::string>& /*chart_types*/,
                                      const MetabaseCardOptions& options) {
  const MetabaseSettings settings = read_settings();
  const Json database = compat::truthy(options.database_analytical_db_id)
                            ? database_json(options.database_analytical_db_id)
                            : Json(settings.database_id);
  std::string metabase_query_card_URI;
  SecretScrubber scrub;
  scrub.add(settings.password);

  const ServerAddress address = split_server_address(settings.url);
  hostkit::http_client::Request server{.origin = address.origin};
  // Connecting, reading and writing each get the whole time, in both requests, so the call as a
  // whole can last longer than the option says.
  const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(options.timeout);
  server.connect_timeout = timeout;
  server.read_timeout = timeout;
  server.write_timeout = timeout;

  Json login = Json::object();
  login["username"] = settings.user;
  login["password"] = settings.password;
  const Json session = post_json(server, address.base + settings.session_path, login, {}, "login");
  auto id = session.find("id");
  // The end test comes first because an end iterator must not be read. A value that is neither
  // text nor a number, such as true or an array, is refused even though it is not empty.
  if (id == session.end() || !compat::truthy(*id) || !(id->is_string() || id->is_number()))
    throw MetabaseError("the Metabase login answered without a session id: the card was not sent");
  const std::string metabase_session_id = id->is_string() ? id->get<std::string>() : compat::py_str(*id);
  // Added before the second request, so that the log of its response is masked too.
  scrub.add(metabase_session_id);

  Json card = Json::object();
  card["name"] = options.query_name;
  card["dataset_query"] = {{"type", "native"},
                           {"native", {{"query", metabase_card_query_text(query)}, {"template-tags", Json::object()}}},
                           {"database", database}};
  card["display"] = settings.display_type;
  card["description"] = options.query_description;
  card["visualization_settings"] = {{"table.pivot_column", "retail_price"}, {"table.cell_column", "item_name"}};
  card["parameters"] = Json::array();
  card["collection_id"] = settings.collection_id;
  card["collection_position"] = nullptr;
  card["result_metadata"] = nullptr;
  const Json created =
      post_json(server, address.base + "/api/card", card, {{"X-Metabase-Session", metabase_session_id}}, "card");

  std::optional<Json> query_card_id;
  for (auto it = created.begin(); it != created.end(); ++it) {
    hostkit::pn_log(1, {scrub(it.key()), scrub(compat::py_str(*it))});
    if (it.key() == "id") query_card_id = *it;
  }
  hostkit::pn_log(2, "");
  hostkit::pn_log(1, scrub(compat::json_dumps(created, {.indent = 4, .sort_keys = true})));
  hostkit::pn_log(2, "");
  hostkit::pn_log(2, "");

  const std::string card_url = settings.url + settings.card_path + "/";
  if (query_card_id && compat::truthy(*query_card_id)) metabase_query_card_URI = card_url + compat::py_str(*query_card_id);
  return metabase_query_card_URI;
}

}  // namespace zembrota::result_views
