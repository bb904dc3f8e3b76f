/*
 * Runs a loopback HTTP or HTTPS server on its own thread, and makes the certificate and chat
 * bodies tests use with it. The routed methods share one handler, which records the request and
 * then picks the answer by path: a responder first, then the script, else 404. Tests change
 * scripts and read the record while handlers run, so one mutex covers both. The port is bound
 * before the thread starts, and destruction wakes waiting handlers before it stops the server and
 * joins.
 */
#include "support/scripted_llm_server.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace testsupport {

// Names are stored in lower case and the lookup is case-sensitive, so "authorization" finds what a
// client sent as "Authorization". An absent header and an empty one both give an empty string.
std::string RecordedRequest::header(const std::string& lower_case_name) const {
  auto it = headers.find(lower_case_name);
  return it == headers.end() ? std::string() : it->second;
}

ThrowawayCertificate make_throwaway_certificate(const std::filesystem::path& dir) {
  ThrowawayCertificate out{dir / "throwaway-cert.pem", dir / "throwaway-key.pem"};
  // -nodes leaves the key unencrypted, so the server loads it without a passphrase. Clients check
  // an IP address against subjectAltName, hence the extension. The quotes keep a folder name with
  // spaces in one piece for the shell.
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                              " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                              out.key.string() + "' -out '" + out.cert.string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a test certificate");
  return out;
}

struct ScriptedLlmServer::Impl {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;
  bool https = false;
  mutable std::mutex lock;
  std::condition_variable stopping_changed;
  bool stopping = false;
  std::map<std::string, std::vector<ScriptedReply>> scripts;
  std::map<std::string, ScriptedLlmServer::Responder> responders;
  std::map<std::string, std::size_t> served;
  std::vector<RecordedRequest> recorded;

  void handle(const httplib::Request& request, httplib::Response& response) {
    ScriptedReply reply;
    {
      std::unique_lock guard(lock);
      RecordedRequest r{request.method, request.path, {}, {}, request.body, request.target};
      for (const auto& [name, value] : request.params) r.params.emplace(name, value);
      for (const auto& [name, value] : request.headers) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        r.headers.emplace(lower, value);
      }
      // Stored before an answer is chosen, so a request that ends in 404 or hangs still shows in
      // requests().
      recorded.push_back(std::move(r));
      auto it = scripts.find(request.path);
      if (auto responder = responders.find(request.path); responder != responders.end()) {
        // The responder runs with the mutex held: a call to requests() or script() from inside it
        // would deadlock.
        reply = responder->second(recorded.back());
      } else if (it == scripts.end() || it->second.empty()) {
        response.status = 404;
        response.set_content("{\"error\": \"not scripted\"}", "application/json");
        return;
      } else {
        std::size_t& n = served[request.path];
        // The counter may run past the list, the index may not: with two replies, successive
        // requests get indexes 0, 1, 1, 1.
        reply = it->second[std::min(n, it->second.size() - 1)];
        ++n;
      }
      if (reply.hang) {
        // Waiting releases the mutex, so other requests go on and the destructor can set
        // `stopping`. After 2 seconds at the latest the wait ends and the status is 599.
        stopping_changed.wait_for(guard, std::chrono::seconds(2), [&] { return stopping; });
        response.status = 599;
        return;
      }
    }
    if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) response.set_header(name, value);
    if (reply.cut_after) {
      // The provider runs after this method returns, when `reply` is gone, so it shares ownership
      // of the text. A `cut_after` beyond the body's length keeps the whole body, and the
      // connection is still dropped.
      auto body = std::make_shared<std::string>(reply.body.substr(0, *reply.cut_after));
      response.set_chunked_content_provider(reply.content_type, [body](std::size_t offset, httplib::DataSink& sink) {
        if (offset < body->size()) {
          sink.write(body->data() + offset, body->size() - offset);
          return true;
        }
        return false;  // drops the connection before the end of the body
      });
      return;
    }
    response.set_content(reply.body, reply.content_type);
  }

  void route_every_request() {
    server->set_read_timeout(5, 0);
    server->set_write_timeout(5, 0);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
  }

  void serve() {
    thread = std::thread([this] { server->listen_after_bind(); });
    for (int i = 0; i < 500 && !server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  void start() {
    route_every_request();
    port = server->bind_to_any_port("127.0.0.1");
    // Thrown before serve() makes the thread, so no joinable std::thread is destroyed, which would
    // end the program.
    if (port <= 0) throw std::runtime_error("cannot bind a scripted server on 127.0.0.1");
    serve();
  }
};

ScriptedLlmServer::ScriptedLlmServer(std::unique_ptr<Impl> started) : impl_(std::move(started)) {}

std::unique_ptr<ScriptedLlmServer> ScriptedLlmServer::on_port(int port) {
  auto impl = std::make_unique<Impl>();
  impl->server = std::make_unique<httplib::Server>();
  // Without SO_REUSEPORT: a port another process listens on is refused, not shared.
  impl->server->set_socket_options([](socket_t sock) {
    int yes = 1;
    // SO_REUSEADDR lets a test take a port again while old connections on it are in TIME_WAIT.
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
  });
  impl->route_every_request();
  if (!impl->server->bind_to_port("127.0.0.1", port)) return nullptr;
  impl->port = port;
  impl->serve();
  return std::unique_ptr<ScriptedLlmServer>(new ScriptedLlmServer(std::move(impl)));
}

ScriptedLlmServer::ScriptedLlmServer() : impl_(std::make_unique<Impl>()) {
  impl_->server = std::make_unique<httplib::Server>();
  impl_->start();
}

ScriptedLlmServer::ScriptedLlmServer(const ThrowawayCertificate& certificate) : impl_(std::make_unique<Impl>()) {
  impl_->server = std::make_unique<httplib::SSLServer>(certificate.cert.c_str(), certificate.key.c_str());
  if (!impl_->server->is_valid()) throw std::runtime_error("cannot start an HTTPS test server");
  impl_->https = true;
  impl_->start();
}

ScriptedLlmServer::~ScriptedLlmServer() {
  {
    std::lock_guard guard(impl_->lock);
    // Set under the mutex, so a handler about to wait cannot miss the wake-up.
    impl_->stopping = true;
  }
  impl_->stopping_changed.notify_all();
  impl_->server->stop();
  impl_->thread.join();
}

void ScriptedLlmServer::script(const std::string& path, std::vector<ScriptedReply> replies) {
  std::lock_guard guard(impl_->lock);
  impl_->scripts[path] = std::move(replies);
  // A replaced script starts again at its first reply.
  impl_->served[path] = 0;
}

void ScriptedLlmServer::respond(const std::string& path, Responder responder) {
  std::lock_guard guard(impl_->lock);
  impl_->responders[path] = std::move(responder);
}

std::string ScriptedLlmServer::base_url() const {
  return std::string(impl_->https ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port);
}

int ScriptedLlmServer::port() const { return impl_->port; }

std::vector<RecordedRequest> ScriptedLlmServer::requests() const {
  std::lock_guard guard(impl_->lock);
  return impl_->recorded;
}

std::vector<RecordedRequest> ScriptedLlmServer::requests(const std::string& path) const {
  std::vector<RecordedRequest> out;
  for (auto& r : requests())
    if (r.path == path) out.push_back(r);
  return out;
}

std::string openai_reply(const std::string& text, const std::vector<std::pair<std::string, std::string>>& tool_calls,
                         int prompt_tokens, int completion_tokens) {
  nlohmann::json message{{"role", "assistant"}, {"content", text}};
  if (!tool_calls.empty()) {
    // Added only when there are calls; their ids count from call_0, and `arguments` stays JSON
    // text inside a string.
    message["tool_calls"] = nlohmann::json::array();
    int n = 0;
    for (const auto& [name, args] : tool_calls)
      message["tool_calls"].push_back({{"id", "call_" + std::to_string(n++)},
                                       {"type", "function"},
                                       {"function", {{"name", name}, {"arguments", args}}}});
  }
  return nlohmann::json{{"id", "chatcmpl-1"},
                        {"object", "chat.completion"},
                        {"choices", {{{"index", 0}, {"message", message}, {"finish_reason", "stop"}}}},
                        {"usage",
                         {{"prompt_tokens", prompt_tokens},
                          {"completion_tokens", completion_tokens},
                          {"total_tokens", prompt_tokens + completion_tokens}}}}
      .dump();
}

}  // namespace testsupport
