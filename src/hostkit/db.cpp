#include "hostkit/db.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

#include "hostkit/drivers/drivers.h"

namespace hostkit::db {
namespace {

std::string percent_decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string percent_encode(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
      out += static_cast<char>(c);
    else
      out += fmt::format("%{:02X}", c);
  }
  return out;
}

}  // namespace

Param list_param(std::string name, std::vector<Value> values) {
  Param p;
  p.name = std::move(name);
  p.list = std::move(values);
  p.is_list = true;
  return p;
}

Url Url::parse(std::string_view text) {
  Url url;
  auto scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0)
    throw std::invalid_argument(fmt::format("Could not parse database URL '{}': expected dialect://...", text));
  url.drivername = std::string(text.substr(0, scheme_end));
  for (char c : url.drivername)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '_'))
      throw std::invalid_argument(fmt::format("Could not parse database URL: bad dialect name '{}'", url.drivername));
  std::string_view rest = text.substr(scheme_end + 3);

  if (auto q = rest.find('?'); q != std::string_view::npos) {
    std::string_view query = rest.substr(q + 1);
    rest = rest.substr(0, q);
    while (!query.empty()) {
      auto amp = query.find('&');
      std::string_view item = query.substr(0, amp);
      auto eq = item.find('=');
      url.query.emplace_back(percent_decode(item.substr(0, eq)),
                             eq == std::string_view::npos ? std::string() : percent_decode(item.substr(eq + 1)));
      if (amp == std::string_view::npos) break;
      query = query.substr(amp + 1);
    }
  }
  std::string_view authority = rest;
  if (auto slash = rest.find('/'); slash != std::string_view::npos) {
    authority = rest.substr(0, slash);
    std::string db = percent_decode(rest.substr(slash + 1));
    if (!db.empty()) url.database = db;
  }
  if (auto at = authority.rfind('@'); at != std::string_view::npos) {
    std::string_view user = authority.substr(0, at);
    authority = authority.substr(at + 1);
    auto colon = user.find(':');
    url.username = percent_decode(user.substr(0, colon));
    if (colon != std::string_view::npos) url.password = percent_decode(user.substr(colon + 1));
  }
  std::string_view host = authority;
  if (!authority.empty() && authority.front() == '[') {  // IPv6 literal
    auto close = authority.find(']');
    if (close == std::string_view::npos) throw std::invalid_argument("Could not parse database URL: unclosed '['");
    host = authority.substr(1, close - 1);
    authority = authority.substr(close + 1);
    if (!authority.empty() && authority.front() == ':') {
      authority.remove_prefix(1);
    } else {
      authority = {};
    }
  } else if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    authority = authority.substr(colon + 1);
  } else {
    authority = {};
  }
  if (!authority.empty()) {
    int port = 0;
    for (char c : authority) {
      if (!std::isdigit(static_cast<unsigned char>(c)))
        throw std::invalid_argument(fmt::format("Could not parse database URL: invalid port '{}'", authority));
      port = port * 10 + (c - '0');
      if (port > 65535) throw std::invalid_argument("Could not parse database URL: port out of range");
    }
    url.port = port;
  }
  if (!host.empty()) url.host = std::string(host);
  return url;
}

std::string Url::render(bool hide_password) const {
  std::string out = drivername + "://";
  if (username) {
    out += percent_encode(*username);
    if (password) out += ":" + (hide_password ? std::string("***") : percent_encode(*password));
    out += "@";
  }
  if (host) out += host->find(':') != std::string::npos ? "[" + *host + "]" : *host;
  if (port) out += ":" + std::to_string(*port);
  if (database) out += "/" + *database;
  for (size_t i = 0; i < query.size(); ++i)
    out += (i ? "&" : "?") + percent_encode(query[i].first) + "=" + percent_encode(query[i].second);
  return out;
}

std::string Url::dialect() const {
  auto plus = drivername.find('+');
  return drivername.substr(0, plus);
}

Engine::Engine(Url url) : url_(std::move(url)) {}

std::unique_ptr<Connection> Engine::connect() const {
  auto dialect = url_.dialect();
  if (dialect == "sqlite") return drivers::open_sqlite(url_);
  return drivers::open_server(url_);
}

namespace {
std::mutex g_engine_mutex;
std::shared_ptr<Engine> g_engine;
std::string g_configured_url;
}  // namespace

void configure_host_database(const std::string& url) {
  std::lock_guard lock(g_engine_mutex);
  g_configured_url = url;
  g_engine.reset();
}

std::shared_ptr<Engine> get_engine() {
  std::lock_guard lock(g_engine_mutex);
  if (!g_engine) {
    std::string url = g_configured_url;
    if (url.empty()) {
      const char* env = std::getenv("HADRELLE_DATABASE_URL");
      url = env && *env ? env : "sqlite:///zembrota.db";
    }
    g_engine = std::make_shared<Engine>(Url::parse(url));
  }
  return g_engine;
}

std::string quote_identifier(std::string_view name, std::string_view dialect) {
  char q = dialect == "mysql" || dialect == "mariadb" ? '`' : '"';
  std::string out(1, q);
  for (char c : name) {
    if (c == q) out += q;
    out += c;
  }
  out += q;
  return out;
}

std::string rewrite_named_parameters(std::string_view sql, const std::function<std::string(const std::string&)>& rewrite) {
  std::string out;
  out.reserve(sql.size());
  char quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (quote) {
      out += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      quote = c;
      out += c;
      continue;
    }
    if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
      out += "::";
      ++i;
      continue;
    }
    if (c == ':' && i + 1 < sql.size() &&
        (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_') &&
        (i == 0 || !(std::isalnum(static_cast<unsigned char>(sql[i - 1])) || sql[i - 1] == '_'))) {
      size_t j = i + 1;
      while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
      out += rewrite(std::string(sql.substr(i + 1, j - i - 1)));
      i = j - 1;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace hostkit::db
