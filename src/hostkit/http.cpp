#include "hostkit/http.h"

#include "hostkit/context.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include <httplib.h>

#include "hostkit/log.h"

namespace hostkit::http {
namespace {

std::string json_escape(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) parts.push_back(path.substr(i, j - i));
    i = j;
  }
  return parts;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The segments of a raw path (percent-escapes kept), each decoded exactly
// once: an escaped "/" inside a segment never becomes a separator.
std::vector<std::string> decoded_segments(std::string_view raw_path) {
  std::vector<std::string> parts;
  for (std::string_view part : split_path(raw_path)) parts.push_back(httplib::detail::decode_url(std::string(part), false));
  return parts;
}

// Matches "/a/{x}/b" against the decoded segments of a path; "{x:path}"
// takes the rest of the path.
bool match(std::string_view pattern, const std::vector<std::string>& parts, std::map<std::string, std::string>& params) {
  auto pp = split_path(pattern);
  size_t i = 0;
  for (; i < pp.size(); ++i) {
    std::string_view seg = pp[i];
    const bool is_param = seg.size() > 2 && seg.front() == '{' && seg.back() == '}';
    if (is_param && ends_with(seg, ":path}")) {
      std::string rest;
      for (size_t k = i; k < parts.size(); ++k) rest += (k > i ? "/" : "") + parts[k];
      params[std::string(seg.substr(1, seg.size() - 7))] = rest;
      return true;
    }
    if (i >= parts.size()) return false;
    if (is_param)
      params[std::string(seg.substr(1, seg.size() - 2))] = parts[i];
    else if (seg != parts[i])
      return false;
  }
  return i == parts.size();
}

// The limits on header lines; the body's is enforced while reading.
std::optional<Response> header_refusal(const httplib::Request& in, const ServerOptions& options) {
  std::size_t bytes = 0;
  for (const auto& [k, v] : in.headers) bytes += k.size() + v.size() + 4;
  if (in.headers.size() > options.max_header_count || bytes > options.max_header_bytes)
    return Response::error(431, "Request Header Fields Too Large");
  return std::nullopt;
}

bool truthy_env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return false;
  std::string s(v);
  return s == "1" || s == "true" || s == "True" || s == "yes";
}

}  // namespace

std::optional<std::string> Request::query_param(std::string_view name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return std::nullopt;
}

std::string Request::header(std::string_view lower_case_name) const {
  auto it = headers.find(std::string(lower_case_name));
  return it == headers.end() ? std::string() : it->second;
}

Response Response::json_text(std::string json, int status) {
  Response r;
  r.status = status;
  r.body = std::move(json);
  return r;
}

Response Response::html(std::string html, int status) {
  Response r;
  r.status = status;
  r.content_type = "text/html; charset=utf-8";
  r.body = std::move(html);
  return r;
}

Response Response::error(int status, std::string_view detail) {
  return json_text("{\"detail\": \"" + json_escape(detail) + "\"}", status);
}

void Router::add(std::string method, std::string pattern, Handler handler, RouteOptions options) {
  routes_.push_back({std::move(method), std::move(pattern), std::move(handler), std::move(options)});
}

bool authentication_disabled() { return truthy_env("HADRELLE_AUTH_DISABLED"); }

std::optional<User> default_authenticator(const Request&) {
  if (authentication_disabled()) return User{0, "dev", "Admin"};
  return std::nullopt;
}

bool is_loopback_host(std::string_view host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  // 127.0.0.0/8, written as four decimal parts.
  if (host.substr(0, 4) != "127.") return false;
  int parts = 2, digits = 0;  // "127" and the part being read
  for (char c : host.substr(4)) {
    if (c == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c)) && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 4 && digits > 0;
}

struct Server::Impl {
  ServerOptions options;
  std::vector<Route> routes;  // with prefixes applied
  Authenticator authenticator = default_authenticator;
  httplib::Server server;
  std::mutex mutex;
  bool bound = false;
  int port = 0;
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

Server::~Server() = default;

void Server::mount(std::string prefix, const Router& router) {
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  for (auto route : router.routes()) {
    route.pattern = prefix + route.pattern;
    impl_->routes.push_back(std::move(route));
  }
}

void Server::set_authenticator(Authenticator authenticator) { impl_->authenticator = std::move(authenticator); }

// Every request starts from a fresh context: nothing a handler set, and
// never reset, on a pooled thread reaches the next request of that thread.
// A streamed body is pulled inside the context its handler left, on whichever
// thread pulls it.
Response Server::handle(Request& request) const {
  Context context = Context::fresh();
  Response response = context.call([&] { return dispatch(request); });
  if (response.stream) {
    auto captured = std::make_shared<Context>(context);
    response.stream = [captured, inner = std::move(response.stream)]() {
      return captured->call([&] { return inner(); });
    };
  }
  return response;
}

Response Server::dispatch(Request& request) const {
  bool path_known = false;
  // HEAD is answered wherever GET is (the server sends no body for it).
  const std::string& method = request.method == "HEAD" ? std::string("GET") : request.method;
  // The path is decoded once for the request, not once per route tried.
  const std::vector<std::string> parts = decoded_segments(request.raw_path.empty() ? request.path : request.raw_path);
  for (const auto& route : impl_->routes) {
    std::map<std::string, std::string> params;
    if (!match(route.pattern, parts, params)) continue;
    path_known = true;
    if (route.method != method) continue;
    request.path_params = std::move(params);
    try {
      if (route.options.requires_user || route.options.requires_admin) {
        request.user = impl_->authenticator ? impl_->authenticator(request) : std::nullopt;
        if (!request.user) return Response::error(401, "Not authenticated");
        if (route.options.requires_admin && !request.user->is_admin()) return Response::error(403, "Not allowed");
      }
      return route.handler(request);
    } catch (const HttpError& e) {
      return Response::error(e.status(), e.detail());
    } catch (const std::exception& e) {
      pn_log(1, {"HTTP", request.method, request.path, "failed:", e.what()}, "RED");
      return Response::error(500, "Internal Server Error");
    }
  }
  return path_known ? Response::error(405, "Method Not Allowed") : Response::error(404, "Not Found");
}

int Server::bind() {
  std::lock_guard lock(impl_->mutex);
  if (impl_->bound) return impl_->port;
  const ServerOptions& options = impl_->options;
  if (authentication_disabled() && !is_loopback_host(options.host))
    throw std::runtime_error("refusing to listen on " + options.host +
                             " with authentication disabled (HADRELLE_AUTH_DISABLED): every request would run as "
                             "the Admin user; listen on 127.0.0.1 or enable authentication");
  auto& svr = impl_->server;
  svr.set_payload_max_length(options.max_body_bytes);
  svr.set_read_timeout(options.read_timeout_seconds, 0);
  svr.set_write_timeout(options.write_timeout_seconds, 0);
  svr.set_keep_alive_timeout(options.keep_alive_timeout_seconds);
  const std::size_t workers = options.worker_threads == 0 ? 1 : options.worker_threads;
  svr.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  svr.set_pre_routing_handler([options](const httplib::Request& in, httplib::Response& out) {
    auto refusal = header_refusal(in, options);
    if (!refusal) return httplib::Server::HandlerResponse::Unhandled;
    out.status = refusal->status;
    out.set_header("Connection", "close");
    out.set_content(refusal->body, refusal->content_type);
    return httplib::Server::HandlerResponse::Handled;
  });
  auto dispatch = [this](const httplib::Request& in, httplib::Response& out) {
    Request req;
    req.method = in.method;
    req.path = in.path;
    req.raw_path = in.target.substr(0, in.target.find('?'));
    for (const auto& [k, v] : in.params) req.query.emplace_back(k, v);
    for (const auto& [k, v] : in.headers) {
      std::string name = k;
      for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      req.headers[name] = v;
    }
    req.body = in.body;
    Response res = handle(req);
    out.status = res.status;
    for (const auto& [k, v] : res.headers) out.set_header(k, v);
    if (res.stream && in.method != "HEAD") {
      auto stream = res.stream;
      out.set_chunked_content_provider(res.content_type, [stream](size_t, httplib::DataSink& sink) {
        auto chunk = stream();
        if (!chunk) {
          sink.done();
          return true;
        }
        return sink.write(chunk->data(), chunk->size());
      });
    } else {
      out.set_content(res.body, res.content_type);
    }
  };
  svr.Get(".*", dispatch);
  svr.Post(".*", dispatch);
  svr.Put(".*", dispatch);
  svr.Patch(".*", dispatch);
  svr.Delete(".*", dispatch);
  if (impl_->options.port == 0) {
    impl_->port = svr.bind_to_any_port(impl_->options.host);
  } else {
    impl_->port = svr.bind_to_port(impl_->options.host, impl_->options.port) ? impl_->options.port : -1;
  }
  if (impl_->port < 0)
    throw std::runtime_error("cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port));
  impl_->bound = true;
  return impl_->port;
}

void Server::run() {
  bind();
  impl_->server.listen_after_bind();
}

void Server::stop() { impl_->server.stop(); }

}  // namespace hostkit::http
