// The host's HTTP layer: routers of handlers mounted under a prefix ("/api"),
// path parameters ("/nlchat/{nl_chat_eid}"), a signed-in user on every request
// whose route asks for one, errors answered as {"detail": "..."} with a status
// code, and streamed responses pulled one chunk at a time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hostkit::http {

struct User {
  long long eid = 0;
  std::string login;
  std::string role;  // "Admin" or "User"
  bool is_admin() const { return role == "Admin"; }
};

struct Request {
  std::string method;
  std::string path;  // without the query string, decoded
  // The path as the client sent it (percent-escapes kept), when known: path
  // parameters are cut from it and decoded once, so an escape inside a
  // parameter ("%2F") never turns into a separator or a second decoding.
  std::string raw_path;
  std::map<std::string, std::string> path_params;
  std::vector<std::pair<std::string, std::string>> query;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
  std::optional<User> user;

  std::optional<std::string> query_param(std::string_view name) const;
  std::string header(std::string_view lower_case_name) const;
};

struct Response {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // When set, the body is streamed: called until it returns no value.
  std::function<std::optional<std::string>()> stream;

  static Response json_text(std::string json, int status = 200);
  static Response html(std::string html, int status = 200);
  // {"detail": detail}
  static Response error(int status, std::string_view detail);
};

// Thrown by handlers for client errors; answered as {"detail": ...}.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, std::string detail) : std::runtime_error(detail), status_(status), detail_(std::move(detail)) {}
  int status() const { return status_; }
  const std::string& detail() const { return detail_; }

 private:
  int status_;
  std::string detail_;
};

using Handler = std::function<Response(Request&)>;

struct RouteOptions {
  std::vector<std::string> tags;
  bool requires_user = true;
  bool requires_admin = false;
  std::string summary;
};

struct Route {
  std::string method;
  std::string pattern;  // "/nlchat/{nl_chat_eid}/content"
  Handler handler;
  RouteOptions options;
};

class Router {
 public:
  void add(std::string method, std::string pattern, Handler handler, RouteOptions options = {});
  void get(std::string pattern, Handler handler, RouteOptions options = {}) { add("GET", std::move(pattern), std::move(handler), std::move(options)); }
  void post(std::string pattern, Handler handler, RouteOptions options = {}) { add("POST", std::move(pattern), std::move(handler), std::move(options)); }
  void put(std::string pattern, Handler handler, RouteOptions options = {}) { add("PUT", std::move(pattern), std::move(handler), std::move(options)); }
  void del(std::string pattern, Handler handler, RouteOptions options = {}) { add("DELETE", std::move(pattern), std::move(handler), std::move(options)); }
  const std::vector<Route>& routes() const { return routes_; }

 private:
  std::vector<Route> routes_;
};

// Decides who is signed in; no value means nobody.
using Authenticator = std::function<std::optional<User>(const Request&)>;
// The default: every request runs as the Admin user "dev" when the environment
// variable HADRELLE_AUTH_DISABLED is "1"/"true"; otherwise nobody is signed in.
std::optional<User> default_authenticator(const Request& request);

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8000;  // 0: any free port
  // Limits that keep one client from holding memory or workers.
  std::size_t max_body_bytes = 1024 * 1024;  // a larger body: 413, refused before it is read
  std::size_t max_header_count = 100;        // more header lines: 431
  std::size_t max_header_bytes = 32 * 1024;  // all header names and values together; more: 431
  int read_timeout_seconds = 5;              // a client silent this long is dropped
  int write_timeout_seconds = 5;             // a client not reading this long is dropped
  int keep_alive_timeout_seconds = 2;        // an idle kept-alive connection is closed
  std::size_t worker_threads = 64;           // requests served at once
};

// True for addresses only this machine reaches: 127.0.0.0/8, ::1, localhost.
bool is_loopback_host(std::string_view host);
// True when HADRELLE_AUTH_DISABLED runs every request as the Admin user.
bool authentication_disabled();

class Server {
 public:
  explicit Server(ServerOptions options = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  void mount(std::string prefix, const Router& router);
  void set_authenticator(Authenticator authenticator);
  // Dispatches a request without the network (also used by tests).
  // Each request runs in a fresh hostkit::Context (see context.h).
  Response handle(Request& request) const;

  // Binds the socket; returns the bound port. Throws when it cannot bind, and
  // refuses (std::runtime_error) to listen beyond this machine while
  // authentication is disabled: every request would run as the Admin user.
  int bind();
  // Serves until stop() (callable from a signal handler's thread or another thread).
  void run();
  void stop();

 private:
  Response dispatch(Request& request) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hostkit::http
