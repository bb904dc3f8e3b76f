/*
 * Turns database URLs into connections and holds text handling around them: masking credentials,
 * quoting identifiers and rewriting named parameters. A URL is parsed into parts, and an Engine
 * uses its dialect to pick a registered factory or a built-in driver; a guarded engine makes the
 * same choice through a breaker. The driver table, the host's engine and the statement observer
 * are process-wide, each under its own mutex, while the fetched-row count belongs to one thread.
 * Factories and the observer are copied under their lock and called after its release.
 */
#include "hostkit/db.h"

#include "hostkit/connect_breaker.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

#include "hostkit/drivers/drivers.h"
#include "hostkit/url_text.h"

namespace hostkit::db {

namespace {

void replace_all(std::string& text, std::string_view secret) {
  if (secret.size() < 3) return;  // too short to hide without garbling the message
  // The search resumes after the three stars just written; otherwise a secret made of stars would
  // match its own replacement for ever.
  for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
    text.replace(at, secret.size(), "***");
}

// Changes letters only and never the length ("a%2Fb" becomes "a%2fb"), so an offset found in the
// folded copy is valid in the original too.
std::string lower_hex_escapes(std::string text) {
  for (size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == '%') {
      text[i + 1] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
      text[i + 2] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 2])));
    }
  return text;
}

std::string backslash_escaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out;
}

// Masks what follows `key` (matched without regard to case): a quoted or
// braced value whole, else up to the next separator.
void mask_after(std::string& text, std::string_view key) {
  // The search runs on this folded copy while the edits go to both strings, which keeps their
  // offsets equal.
  std::string lower = text;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t from = 0;
  while ((from = lower.find(key, from)) != std::string::npos) {
    size_t start = from + key.size();
    while (start < text.size() && text[start] == ' ') ++start;
    size_t end = start;
    if (end < text.size() && (text[end] == '\'' || text[end] == '{' || text[end] == '"')) {
      const char close = text[end] == '{' ? '}' : text[end];
      // A backslash makes the loop step over the next character, so an escaped quote does not end
      // the value.
      for (++end; end < text.size() && text[end] != close; ++end)
        if (text[end] == '\\') ++end;
      // Without a closing character, end can stand one past the text when the last character is a
      // backslash, so it is clamped before being used as a length.
      end = end >= text.size() ? text.size() : end + 1;
    } else {
      while (end < text.size() && text[end] != ';' && text[end] != ' ' && text[end] != '&' && text[end] != '\n' &&
             text[end] != ',' && text[end] != ')')
        ++end;
    }
    if (end > start) {
      text.replace(start, end - start, "***");
      lower.replace(start, end - start, "***");
    }
    from = start + 3;
  }
}

// user:secret@host in URLs: the user information ends at the last '@' before
// the path, so a password holding '@' is masked whole.
void mask_url_passwords(std::string& text) {
  for (size_t scheme = text.find("://"); scheme != std::string::npos; scheme = text.find("://", scheme + 3)) {
    const size_t begin = scheme + 3;
    const size_t end = text.find_first_of("/ \n\t'\"", begin);
    const size_t at = text.rfind('@', end == std::string::npos ? std::string::npos : end);
    // An '@' before begin belongs to earlier text, not to this URL.
    if (at == std::string::npos || at < begin) continue;
    const size_t colon = text.find(':', begin);
    if (colon != std::string::npos && colon < at) text.replace(colon + 1, at - colon - 1, "***");
  }
}

}  // namespace

// The known password goes first, while it is still whole. If the key patterns ran before it,
// "password=a;b" would become "password=***;b", and the search for "a;b" would no longer find the
// rest. Without a password only the patterns apply.
std::string scrub_credentials(std::string text, std::string_view password) {
  if (!password.empty()) {
    replace_all(text, password);
    replace_all(text, backslash_escaped(password));
    const std::string encoded = percent_encode(password);
    if (encoded != password) {
      replace_all(text, encoded);
      // The same escapes written with lower-case hexadecimal digits.
      std::string folded = lower_hex_escapes(text);
      const std::string lower_encoded = lower_hex_escapes(encoded);
      // Matches are found in the folded copy, and each is replaced in both strings so that later
      // offsets still agree.
      for (size_t at = folded.find(lower_encoded); at != std::string::npos; at = folded.find(lower_encoded, at + 3)) {
        text.replace(at, lower_encoded.size(), "***");
        folded.replace(at, lower_encoded.size(), "***");
      }
    }
  }
  mask_url_passwords(text);
  for (std::string_view key : {"password=", "pwd=", "password:"}) mask_after(text, key);
  return text;
}

Param list_param(std::string name, std::vector<Value> values) {
  Param p;
  p.name = std::move(name);
  p.list = std::move(values);
  // Set for an empty list too, which tells it apart from a parameter holding a single value.
  p.is_list = true;
  return p;
}

Url Url::parse(std::string_view text) {
  Url url;
  auto scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0)
    throw std::invalid_argument("Could not parse database URL: expected dialect://...");
  url.drivername = std::string(text.substr(0, scheme_end));
  for (char c : url.drivername)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '_'))
      throw std::invalid_argument("Could not parse database URL: the dialect name holds characters other than letters, digits, '+' and '_'");
  std::string_view rest = text.substr(scheme_end + 3);

  // The query is removed before the search for '/', so a slash inside a query value cannot be
  // taken for the start of the path.
  if (auto q = rest.find('?'); q != std::string_view::npos) {
    std::string_view query = rest.substr(q + 1);
    rest = rest.substr(0, q);
    while (!query.empty()) {
      auto amp = query.find('&');
      std::string_view item = query.substr(0, amp);
      auto eq = item.find('=');
      // An item without '=' becomes a key with an empty value. Repeated keys are all kept, in
      // their order.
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
  // The last '@' ends the user information and the first ':' in it ends the name, so a password
  // may contain either unencoded. "bob:@db" sets an empty password, "bob@db" none.
  if (auto at = authority.rfind('@'); at != std::string_view::npos) {
    std::string_view user = authority.substr(0, at);
    authority = authority.substr(at + 1);
    auto colon = user.find(':');
    url.username = percent_decode(user.substr(0, colon));
    if (colon != std::string_view::npos) url.password = percent_decode(user.substr(colon + 1));
  }
  // From here on, authority is cut down until it holds only the port's digits, or nothing:
  // "[::1]:5432" leaves host "::1" and authority "5432".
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
        throw std::invalid_argument("Could not parse database URL: the port is not a number (a '/', ':' or '@' in the user name or password must be percent-encoded)");
      port = port * 10 + (c - '0');
      // Checking after each digit also prevents overflow: port is at most 65535 before the next
      // step, so it cannot exceed 655359.
      if (port > 65535) throw std::invalid_argument("Could not parse database URL: port out of range");
    }
    url.port = port;
  }
  if (!host.empty()) url.host = percent_decode(host);
  return url;
}

std::string Url::render(bool hide_password) const {
  std::string out = drivername + "://";
  if (username) {
    out += percent_encode(*username);
    if (password) out += ":" + (hide_password ? std::string("***") : percent_encode(*password));
    out += "@";
  }
  // Host and database are encoded like the user information, so that a name
  // holding '?', '%', '@' or '/' reads back as it was; an IPv6 host keeps its
  // ':' inside brackets, a path its '/' and ':'.
  if (host) {
    const std::string encoded = percent_encode(*host, ":");
    out += host->find(':') != std::string::npos ? "[" + encoded + "]" : encoded;
  }
  if (port) out += ":" + std::to_string(*port);
  if (database) out += "/" + percent_encode(*database, "/:");
  for (size_t i = 0; i < query.size(); ++i)
    out += (i ? "&" : "?") + percent_encode(query[i].first) + "=" + percent_encode(query[i].second);
  return out;
}

std::string Url::dialect() const {
  auto plus = drivername.find('+');
  return drivername.substr(0, plus);
}

Engine::Engine(Url url) : url_(std::move(url)) {}

namespace {
std::mutex g_driver_mutex;
std::map<std::string, DriverFactory> g_drivers;
}  // namespace

// Registering a dialect again replaces its factory; connections already opened are not affected.
void register_driver(const std::string& dialect, DriverFactory open) {
  std::lock_guard lock(g_driver_mutex);
  if (open) g_drivers[dialect] = std::move(open);
  else g_drivers.erase(dialect);
}

Engine Engine::guarded(Url url) {
  Engine engine(std::move(url));
  engine.guarded_ = true;
  return engine;
}

// The breaker receives the opening as a callback, so a guarded engine goes through the same open()
// as a plain one.
std::unique_ptr<Connection> Engine::connect() const {
  if (!guarded_) return open();
  return connect_through_breaker(url_, [this] { return open(); });
}

// A registered factory wins over the built-in drivers, "sqlite" included; dialects other than that
// go to open_server().
std::unique_ptr<Connection> Engine::open() const {
  auto dialect = url_.dialect();
  // The factory is copied so that it runs without the lock: a slow connection then does not hold
  // up other threads, and a factory may itself call register_driver().
  DriverFactory registered;
  {
    std::lock_guard lock(g_driver_mutex);
    if (auto it = g_drivers.find(dialect); it != g_drivers.end()) registered = it->second;
  }
  if (registered) return registered(url_);
  if (dialect == "sqlite") return drivers::open_sqlite(url_);
  return drivers::open_server(url_, guarded_);
}

namespace {
std::mutex g_engine_mutex;
std::shared_ptr<Engine> g_engine;
std::string g_configured_url;
}  // namespace

// Only stores the text: a malformed URL throws in the next get_engine(). Callers still holding the
// old engine keep it alive and go on using the old database.
void configure_host_database(const std::string& url) {
  std::lock_guard lock(g_engine_mutex);
  g_configured_url = url;
  g_engine.reset();
}

std::shared_ptr<Engine> get_engine() {
  std::lock_guard lock(g_engine_mutex);
  // The engine is built on first use and then shared, so a later change of the environment
  // variable has no effect until the engine is reset. If parsing throws, nothing is cached and the
  // next call tries again.
  if (!g_engine) {
    std::string url = g_configured_url;
    if (url.empty()) {
      const char* env = std::getenv("HADRELLE_DATABASE_URL");
      // A variable that is set but empty counts as unset.
      url = env && *env ? env : "sqlite:///zembrota.db";
    }
    g_engine = std::make_shared<Engine>(Url::parse(url));
  }
  return g_engine;
}

namespace {
std::mutex g_observer_mutex;
std::shared_ptr<const StatementObserver> g_observer;
// Every statement of every driver passes here; without an observer (the
// usual case) it takes no lock.
std::atomic<bool> g_observed{false};
}  // namespace

void set_statement_observer(StatementObserver observer) {
  std::lock_guard lock(g_observer_mutex);
  // Shared ownership lets a notification that already took its copy finish with the old observer
  // after it has been replaced or removed.
  g_observer = observer ? std::make_shared<const StatementObserver>(std::move(observer)) : nullptr;
  g_observed = g_observer != nullptr;
}

// The observer runs on the calling thread and outside the lock, so it may replace itself, but
// several threads can be in it at once.
void notify_statement_sent(std::string_view dialect, std::string_view text, std::size_t bound_values) {
  if (!g_observed) return;
  std::shared_ptr<const StatementObserver> observer;
  {
    std::lock_guard lock(g_observer_mutex);
    observer = g_observer;
  }
  // Tested again because the observer may have been removed between the flag check and the lock.
  if (observer) (*observer)(SentStatement{std::string(dialect), std::string(text), bound_values});
}

namespace {
thread_local std::uint64_t t_rows_fetched = 0;
}  // namespace

// The count only grows and is not reset between statements, so a caller reads it before and after
// and takes the difference.
std::uint64_t rows_fetched_on_this_thread() { return t_rows_fetched; }

void count_rows_fetched(std::size_t rows) { t_rows_fetched += rows; }

std::string quote_identifier(std::string_view name, std::string_view dialect) {
  const char q = dialect == "mysql" || dialect == "mariadb" ? '`' : '"';
  // Compiling one statement quotes dozens of names: each is copied in runs
  // between its quote characters, into a text sized for it once.
  std::string out;
  out.reserve(name.size() + 2);
  out += q;
  for (std::size_t start = 0;;) {
    const std::size_t at = name.find(q, start);
    // Each run includes the quote that ended it, and the next line adds the second one: a"b is
    // copied as a" then " then b. After a quote at the very end, start equals the size and the
    // last run is empty.
    out.append(name.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start + 1));
    if (at == std::string_view::npos) break;
    out += q;  // a quote inside the name is written twice
    start = at + 1;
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
    // Quoted text is copied unchanged. A doubled quote, as in 'it''s', closes the literal and
    // opens it again at once, so a colon after it is still inside.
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
    // Tested before the parameter case, and both colons are consumed together, so the second
    // cannot start a name.
    if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
      out += "::";
      ++i;
      continue;
    }
    // A name starts with a letter or underscore and its colon must not follow a word character, so
    // 12:30 and a:b stay as they are.
    if (c == ':' && i + 1 < sql.size() &&
        (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_') &&
        (i == 0 || !(std::isalnum(static_cast<unsigned char>(sql[i - 1])) || sql[i - 1] == '_'))) {
      size_t j = i + 1;
      while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
      // Called for each occurrence in text order, so a name used twice reaches the callback twice.
      out += rewrite(std::string(sql.substr(i + 1, j - i - 1)));
      // Steps back one because the loop advances again: in "x=:id::int" j stops at 5, i becomes 4,
      // and the next round sees the "::".
      i = j - 1;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace hostkit::db
