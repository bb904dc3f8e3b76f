// A language-model provider played by a script: a real HTTP (or HTTPS) server
// on 127.0.0.1 that answers each path with the replies it was given, in
// order (the last one repeats), and records every request it received. Tests
// point a provider's address at it; nothing reaches the internet.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ScriptedReply {
  int status = 200;
  std::string body = "{}";
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers = {};
  // Wait this long before answering.
  std::chrono::milliseconds delay{0};
  // Never answer (until the server stops): a hung provider.
  bool hang = false;
  // Send only the first `cut_after` bytes of the body, then drop the connection.
  std::optional<std::size_t> cut_after = std::nullopt;
};

struct RecordedRequest {
  std::string method;
  std::string path;
  std::multimap<std::string, std::string> params;   // query parameters, decoded
  std::multimap<std::string, std::string> headers;  // lower-case names
  std::string body;
  std::string target;  // the request line's target as sent (escapes kept, query included)
  std::string header(const std::string& lower_case_name) const;
};

// A self-signed certificate for 127.0.0.1 (its own throwaway CA), made with
// the openssl command in `dir`.
struct ThrowawayCertificate {
  std::filesystem::path cert;
  std::filesystem::path key;
};
ThrowawayCertificate make_throwaway_certificate(const std::filesystem::path& dir);

class ScriptedLlmServer {
 public:
  // Plain HTTP.
  ScriptedLlmServer();
  // HTTPS with the given certificate.
  explicit ScriptedLlmServer(const ThrowawayCertificate& certificate);
  // Plain HTTP on 127.0.0.1:`port` exactly, never shared with a listener
  // already there; null when that port cannot be bound.
  static std::unique_ptr<ScriptedLlmServer> on_port(int port);
  ~ScriptedLlmServer();
  ScriptedLlmServer(const ScriptedLlmServer&) = delete;
  ScriptedLlmServer& operator=(const ScriptedLlmServer&) = delete;

  // Replies for requests to `path` (GET, POST, PUT, PATCH or DELETE);
  // unscripted paths answer 404.
  void script(const std::string& path, std::vector<ScriptedReply> replies);
  // A reply made for each request to `path` from what it asks (it wins over a
  // script of the same path). It runs on the server's thread and must not
  // call the server.
  using Responder = std::function<ScriptedReply(const RecordedRequest&)>;
  void respond(const std::string& path, Responder responder);
  // "http://127.0.0.1:<port>" (or https).
  std::string base_url() const;
  int port() const;
  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requests(const std::string& path) const;

 private:
  struct Impl;
  explicit ScriptedLlmServer(std::unique_ptr<Impl> started);
  std::unique_ptr<Impl> impl_;
};

// A JSON reply body of an OpenAI-style chat completion: text, optional tool
// calls (name, arguments JSON text), usage.
std::string openai_reply(const std::string& text, const std::vector<std::pair<std::string, std::string>>& tool_calls = {},
                         int prompt_tokens = 11, int completion_tokens = 7);

}  // namespace testsupport
