// The host's HTTP layer: routers of handlers mounted under a prefix ("/api"),
// path parameters ("/nlchat/{nl_chat_eid}", "{rest:path}" for the rest of the
// path), a signed-in user on every request whose route asks for one, errors
// answered as {"detail": "..."} with a status code, and streamed responses
// pulled one chunk at a time.
//
// Routes are tried in registration order; the first whose path and verb both
// match serves the request (405 when only paths match, 404 when none does).
// A route may declare its parameters (typed path, query, body, form and file
// parameters): they are checked before the handler runs, and a request that
// does not satisfy them is answered 422 with
// {"detail": [{"loc": [...], "msg": "...", "type": "..."}, ...]}, one entry
// per failing parameter. The checks run in this order: 401 (nobody signed in),
// 403 (role, then the server's rights check, then the route's own guard, e.g.
// record ownership), 422, then the handler.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace hostkit::http {

struct User {
  long long eid = 0;
  std::string login;
  std::string role;  // "Admin" or "User"
  bool is_admin() const { return role == "Admin"; }
};

// A file part of a multipart request body.
struct UploadedFile {
  std::string field;  // the form field's name
  std::string filename;
  std::string content_type;
  std::string content;
};

struct Request {
  std::string method;
  std::string scheme = "http";
  // The address the connection arrived on ("127.0.0.1:8000"), when known.
  std::string local_address;
  // The client's address as the connection shows it ("127.0.0.1", "::1"),
  // without its port; empty when the request came without the network.
  std::string remote_address;
  std::string path;  // without the query string, decoded
  // The path as the client sent it (percent-escapes kept), when known: path
  // parameters are cut from it and decoded once, so an escape inside a
  // parameter ("%2F") never turns into a separator or a second decoding.
  std::string raw_path;
  std::map<std::string, std::string> path_params;
  std::vector<std::pair<std::string, std::string>> query;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
  // Fields of a form body (url-encoded or multipart) and the uploaded files
  // of a multipart body.
  std::vector<std::pair<std::string, std::string>> form;
  std::vector<UploadedFile> files;
  std::optional<User> user;

  std::optional<std::string> query_param(std::string_view name) const;
  std::string header(std::string_view lower_case_name) const;
  // The values of the cookie `name` in the order the header gives them
  // (surrounding blanks and quotes removed), and the first of them.
  std::vector<std::string> cookie_values(std::string_view name) const;
  std::optional<std::string> cookie(std::string_view name) const;
  // The address the client asked for, ending in "/": the scheme, then the
  // Host header (the connection's local address without one). The Host
  // header is the client's word: never trust it as a destination.
  std::string base_url() const;
};

struct Response {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // When set, the body is streamed: called until it returns no value.
  std::function<std::optional<std::string>()> stream;

  static Response json_text(std::string json, int status = 200);
  static Response json(const nlohmann::ordered_json& value, int status = 200);
  static Response html(std::string html, int status = 200);
  // {"detail": detail}
  static Response error(int status, std::string_view detail);
};

// Thrown by handlers for client errors; answered as {"detail": ...}.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, std::string detail) : std::runtime_error(detail), status_(status), detail_(std::move(detail)) {}
  // A detail that is a JSON value rather than a text (a list or a mapping).
  static HttpError with_json_detail(int status, const nlohmann::ordered_json& detail);
  int status() const { return status_; }
  const std::string& detail() const { return detail_; }
  // The JSON text of a structured detail; empty for a text detail.
  const std::string& detail_json() const { return detail_json_; }
  Response response() const;

 private:
  int status_;
  std::string detail_;
  std::string detail_json_;
};

// ---- Declared parameters ---------------------------------------------------

enum class ParamIn { Path, Query, Body, Form, File, Request, Session };

// One field of a record model that a route takes as its JSON body.
struct FieldDescriptor {
  std::string name;
  std::string type = "str";  // declared type text: "str", "int", "Optional[int]", "List[str]"
  bool required = true;
  // The default as JSON text; none for a required field or a field whose
  // default is made when a record is made (a list, a time stamp).
  std::optional<std::string> default_json = std::nullopt;
  std::string description = {};
};

// One declared parameter of a route. `type` is the declared type as written
// in the declaration ("int", "str", "bool", "float", "Optional[str]",
// "Optional[int]", "dict", "Optional[UploadFile]", "Request", "Session").
// Request and session parameters are receivers, not inputs: they are recorded
// for the route's description and never fail.
struct Param {
  std::string name;
  ParamIn in = ParamIn::Query;
  std::string type = "str";
  bool required = false;
  // The default as JSON text ("null", "1", "false", "25"); used when absent.
  std::string default_json = "null";
  std::string alias;        // the name in the query string, when it differs
  std::string description;  // documentation text
  std::optional<double> ge;  // inclusive bounds of a number
  std::optional<double> le;
  std::string pattern;       // a value must contain a match (anchor it with ^...$)
  std::optional<std::size_t> min_length;  // characters, for texts
  // A body taken as a record model: its class name and fields (empty for a
  // JSON object of any shape).
  std::string model = {};
  std::vector<FieldDescriptor> fields = {};

  // The name in the request: the alias when there is one.
  const std::string& wire_name() const { return alias.empty() ? name : alias; }

  Param&& with_ge(double v) && { ge = v; return std::move(*this); }
  Param&& with_le(double v) && { le = v; return std::move(*this); }
  Param&& with_alias(std::string v) && { alias = std::move(v); return std::move(*this); }
  Param&& with_description(std::string v) && { description = std::move(v); return std::move(*this); }
  Param&& with_pattern(std::string v) && { pattern = std::move(v); return std::move(*this); }
  Param&& with_min_length(std::size_t v) && { min_length = v; return std::move(*this); }
};

namespace param {
// A path parameter ("{name}" or "{name:path}" in the path).
Param path(std::string name, std::string type = "str");
// An optional query parameter with a default given as JSON text.
Param query(std::string name, std::string type, std::string default_json = "null");
// A required query parameter.
Param required_query(std::string name, std::string type = "str");
// The whole JSON request body, a JSON object, required (set `required`
// false for one that may be left out: it then reads as null).
Param body(std::string name = "body");
// The JSON body read as the record model `model` with these fields.
Param body_model(std::string model, std::vector<FieldDescriptor> fields, std::string name = "body");
// A field of a form body, default none.
Param form(std::string name, std::string type = "Optional[str]");
// An uploaded file of a multipart body, default none.
Param file(std::string name = "file");
Param request();
Param session();
}  // namespace param

// The checked values of a route's declared parameters, by parameter name:
// integers, numbers, booleans, texts, null for an absent optional value, the
// body as an ordered JSON object, an uploaded file as {"filename",
// "content_type", "content"}.
class Args {
 public:
  Args();
  ~Args();
  Args(const Args&);
  Args& operator=(const Args&);
  Args(Args&&) noexcept;
  Args& operator=(Args&&) noexcept;

  bool has(std::string_view name) const;
  bool is_null(std::string_view name) const;
  // The value; a null value when the route declares no such parameter.
  const nlohmann::ordered_json& operator[](std::string_view name) const;
  std::optional<long long> integer(std::string_view name) const;
  std::optional<std::string> text(std::string_view name) const;
  std::optional<bool> boolean(std::string_view name) const;
  // Every value as one JSON object, in declaration order.
  const nlohmann::ordered_json& all() const;
  nlohmann::ordered_json& all();

 private:
  std::unique_ptr<nlohmann::ordered_json> values_;
};

using Handler = std::function<Response(Request&)>;
using TypedHandler = std::function<Response(Request&, const Args&)>;
// Runs after the signed-in user is known and before the declared parameters
// are checked; refuses by throwing HttpError (403 for another user's record).
using Guard = std::function<void(Request&)>;

struct RouteOptions {
  std::vector<std::string> tags;
  bool requires_user = true;
  bool requires_admin = false;
  std::string summary;
  // The status of a successful answer when it is not 200 (204: no body).
  int status_code = 0;
  std::string description;
  Guard guard = {};
  // The handler's documentation text (what the route does, for people and
  // for the agents that call it as a tool).
  std::string doc = {};
  // The field names of the record the route answers with; empty when the
  // answer is no record (a list, an envelope, a page).
  std::vector<std::string> response_fields = {};
  // The route answers asks itself (runs the answering and its language
  // models): offered to agents as a tool only when an Admin turns it on, since
  // an agent calling it would start answering again, at a model's cost.
  bool answers_asks = false;
  // Every call is refused with the same answer (a create of records that
  // come from elsewhere, which says where they do): kept for that answer,
  // never offered to agents as a tool.
  bool refuses_every_call = false;
};

struct Route {
  std::string method;
  std::string pattern;  // "/nlchat/{nl_chat_eid}/content"
  Handler handler;      // routes registered without declarations
  RouteOptions options;
  std::string name;     // the handler's name, when declared
  std::vector<Param> params;
  TypedHandler typed;   // routes with declared parameters
};

// A route declaration: verb, path, handler name and parameters.
struct RouteDecl {
  std::string method;
  std::string path;
  std::string name;
  std::vector<Param> params = {};
  RouteOptions options = {};
};

// What matching a request against a list of routes gives: the route that
// serves it with its decoded path parameters, or the status of no match.
struct Match {
  const Route* route = nullptr;
  std::map<std::string, std::string> path_params;
  int status = 0;  // 404 or 405 when no route serves the request
};
Match match_route(const std::vector<Route>& routes, const Request& request);

// The routes of a list by the first segments of their patterns, so that a
// request is matched only against the routes that can serve its path (a
// server has hundreds): match() gives what match_route() gives over the
// same list. Built again whenever the list changes.
class RouteIndex {
 public:
  void build(const std::vector<Route>& routes);
  Match match(const std::vector<Route>& routes, const Request& request) const;

 private:
  std::unordered_map<std::string, std::vector<std::size_t>> by_head_;
  std::vector<std::size_t> any_head_;  // routes that may serve paths beginning with anything
};

// Checks `request` (its path_params already set) against the route's
// declared parameters: the arguments, or throws HttpError 422 (or 413 for a
// body over `max_body_bytes`) listing every failing parameter.
Args bind_arguments(const Route& route, const Request& request, std::size_t max_body_bytes = 1024 * 1024);
// The one reader of JSON request bodies: the JSON object `body` holds, or
// HttpError 422 with the same detail a declared body parameter gets (an
// empty body, text that is not JSON, a number no double holds such as 1e999,
// a value that is not an object).
nlohmann::ordered_json read_json_object(std::string_view body);
// Refuses a body object that lacks one of `members` (a route that replaces
// a file or a list reads only what is sent: a body without its members
// would otherwise empty it): HttpError 422 with one {"loc": ["body",
// member], "msg", "type": "missing"} entry per absent member; `hint` ends
// each "msg" (how to empty the file on purpose, say).
void require_members(const nlohmann::ordered_json& body, const std::vector<std::string>& members,
                     std::string_view hint = {});

class Router;

// A router included into another with a path prefix; the including router
// serves its routes under the prefix and remembers where they came from.
struct IncludedRouter {
  std::string prefix;
  std::shared_ptr<const Router> router;
};

// One element of a router in declaration order: a route declared on it, or
// a router included into it.
struct RouterElement {
  const Route* route = nullptr;
  const IncludedRouter* included = nullptr;
};

class Router {
 public:
  void add(std::string method, std::string pattern, Handler handler, RouteOptions options = {});
  void get(std::string pattern, Handler handler, RouteOptions options = {}) { add("GET", std::move(pattern), std::move(handler), std::move(options)); }
  void post(std::string pattern, Handler handler, RouteOptions options = {}) { add("POST", std::move(pattern), std::move(handler), std::move(options)); }
  void put(std::string pattern, Handler handler, RouteOptions options = {}) { add("PUT", std::move(pattern), std::move(handler), std::move(options)); }
  void del(std::string pattern, Handler handler, RouteOptions options = {}) { add("DELETE", std::move(pattern), std::move(handler), std::move(options)); }
  // A declared route, appended after every route registered so far.
  void route(RouteDecl decl, TypedHandler handler);
  // Appends every route of `other`, in its order, `prefix` put before its
  // paths, and keeps `other` as an included router.
  void include(const Router& other, std::string prefix = {});
  // Every route it serves (included ones with their prefixes), in order.
  const std::vector<Route>& routes() const { return routes_; }
  // Its own routes and included routers, in declaration order.
  std::vector<RouterElement> elements() const;

  // The route that would serve `request` and its checked arguments, without
  // signing anybody in or running the handler (route tables, tests).
  struct Resolved {
    const Route* route = nullptr;
    int status = 0;  // 404/405 without a route, 422/413 when the checks refuse
    std::string detail_json;  // the refusal's detail
    Args args;
  };
  Resolved resolve(Request& request) const;

 private:
  struct Element {
    std::size_t route_index = 0;                // a route of routes_, when `included` is empty
    std::shared_ptr<IncludedRouter> included;
  };
  std::vector<Route> routes_;
  std::vector<Element> elements_;
};

// Decides who is signed in; no value means nobody.
using Authenticator = std::function<std::optional<User>(const Request&)>;
// The default: a request runs as the Admin user "dev" when the environment
// variable HADRELLE_AUTH_DISABLED is exactly "1", "true" or "True"; otherwise
// nobody is signed in. (The application's authenticator reads the sign-in
// cookie first and falls back to this.)
std::optional<User> default_authenticator(const Request& request);

// Decides whether the signed-in user may use a route once the route's own
// role demand is met: a refusal (403 with a "detail") or no value. Runs
// before the route's parameters are checked, so the order of answers is 401
// (nobody signed in), 403 (not allowed), 422 (bad parameters), the handler.
using RightsCheck = std::function<std::optional<Response>(const Route& route, const Request& request)>;

// Work done around the handling of every request of a Server (routing,
// sign-in, the checks and the handler) and again around each pull of its
// streamed body: a middleware sets up what that work needs (a context
// variable, a timer), calls `next` exactly once and undoes its set-up, also
// when `next` throws. The first one added is the outermost.
using Middleware = std::function<void(const Request& request, const std::function<void()>& next)>;

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8000;  // 0: any free port
  // Limits that keep one client from holding memory or workers.
  // A larger body: 413, refused before it is read. How a body is framed is
  // checked before too, and answered at once: 411 for a POST, PUT or PATCH
  // without Content-Length (or chunks), 400 for a Content-Length that is no
  // plain number of bytes ("-1") or two that differ, or one beside chunks.
  std::size_t max_body_bytes = 1024 * 1024;
  std::size_t max_header_count = 100;        // more header lines: 431
  std::size_t max_header_bytes = 32 * 1024;  // all header names and values together; more: 431
  int read_timeout_seconds = 5;              // a client silent this long is dropped (408 within a request)
  // Heads and bodies are read without a worker (an event loop); a request's
  // head must be read within head_deadline_seconds and the whole request
  // within request_deadline_seconds (408 otherwise).
  int head_deadline_seconds = 10;
  int request_deadline_seconds = 60;
  // Connections held at once, in all and per client address; one more is
  // answered 503 and closed.
  std::size_t max_connections = 10000;
  std::size_t max_connections_per_address = 256;
  int write_timeout_seconds = 5;             // a client not reading this long is dropped
  int keep_alive_timeout_seconds = 2;        // an idle kept-alive connection is closed
  // Requests served on one connection before the server closes it.
  std::size_t keep_alive_max_requests = 100;
  std::size_t worker_threads = 64;           // requests served at once
};

// True for addresses only this machine reaches: 127.0.0.0/8, ::1, localhost.
bool is_loopback_host(std::string_view host);
// True when HADRELLE_AUTH_DISABLED is exactly "1", "true" or "True": a
// request without a signed-in user then runs as the Admin user "dev".
bool authentication_disabled();
// True while code runs for a request of a Server: its handler, its streamed
// body, and work handed a context captured from them.
bool in_request();

// Called by a streamed body's producer while it makes its last chunk (the
// call after would return no value): the chunk and the end of the stream
// then leave in one write, and the producer is not called again.
void mark_last_stream_chunk();

class Server {
 public:
  explicit Server(ServerOptions options = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  void mount(std::string prefix, const Router& router);
  void set_authenticator(Authenticator authenticator);
  void set_rights_check(RightsCheck check);
  void add_middleware(Middleware middleware);
  // Every mounted route, prefixes applied, in matching order.
  const std::vector<Route>& routes() const;
  // Dispatches a request without the network (also used by tests).
  // Each request runs in a fresh hostkit::Context (see context.h).
  Response handle(Request& request) const;

  // Binds the socket; returns the bound port. Throws when it cannot bind, and
  // refuses (std::runtime_error) to listen beyond this machine while
  // authentication is disabled: every request would run as the Admin user.
  // Logs a warning when authentication is disabled.
  int bind();
  // Serves until stop() (callable from a signal handler's thread or another
  // thread). A stop() that comes first, before run() or while it binds,
  // holds: run() then returns at once without listening.
  void run();
  void stop();

 private:
  Response dispatch(Request& request) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hostkit::http
