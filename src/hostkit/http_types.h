// The host's HTTP layer, its values: the signed-in user, a request (path,
// query, headers, cookies, body, form fields and uploaded files), a response
// (whole or streamed) and the error a handler throws for a client's fault,
// answered as {"detail": ...} with its status.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

}  // namespace hostkit::http
