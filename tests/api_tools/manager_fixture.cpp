/*
 * Serves the nl_endpoints router from a background thread and sends it real HTTP requests, so
 * tests go through sign-in, rights check and routing. The constructor loads the module, installs
 * both checks and mounts the routes before it binds and starts the thread; the destructor stops
 * the server and then joins. `call` and `import` open a new client per request and share
 * `reply_of`, which turns a missing answer into a test failure.
 */
#include "api_tools/manager_fixture.h"

#include "hostkit/auth.h"
#include "hostkit/modules.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "support/host_requests.h"

namespace apitools_test {

ManagerRoutes::ManagerRoutes() {
  hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
  server_ = std::make_unique<hostkit::http::Server>(hostkit::http::ServerOptions{.host = "127.0.0.1", .port = 0});
  server_->set_authenticator([](const hostkit::http::Request& r) { return conntest::header_user(r); });
  server_->set_rights_check(hostkit::auth::rights_check());
  server_->mount("/api", zembrota::nl_endpoints::router());
  // Port 0 lets the system choose a port. It is stored before the thread starts, so clients can
  // use it at once.
  port_ = server_->bind();
  thread_ = std::thread([this] { server_->run(); });
}

ManagerRoutes::~ManagerRoutes() {
  // `run` has to end before the join can return; destroying a thread not yet joined would
  // terminate the process.
  server_->stop();
  thread_.join();
}

namespace {

Reply reply_of(const httplib::Result& result) {
  Reply reply;
  if (!result) {
    ADD_FAILURE() << "no answer: " << httplib::to_string(result.error());
    return reply;
  }
  reply.status = result->status;
  reply.text = result->body;
  // An answer that is not JSON leaves `body` null, while `text` still holds it.
  try {
    reply.body = ordered_json::parse(result->body);
  } catch (const std::exception&) {
  }
  return reply;
}

}  // namespace

Reply ManagerRoutes::call(const std::string& method, const std::string& path, const std::string& body,
                          const std::string& user) {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(120, 0);
  httplib::Request request;
  request.method = method;
  request.path = path;
  if (!user.empty()) request.set_header("x-user", user);
  if (!body.empty()) {
    request.body = body;
    request.set_header("Content-Type", "application/json");
  }
  return reply_of(client.send(request));
}

Reply ManagerRoutes::import(const std::vector<std::pair<std::string, std::string>>& fields,
                            const std::optional<std::pair<std::string, std::string>>& file) {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(120, 0);
  httplib::MultipartFormDataItems items;
  for (const auto& [name, value] : fields) items.push_back({name, value, "", ""});
  // The pair is file name, then content; the form item wants them the other way round.
  if (file) items.push_back({"file", file->second, file->first, "application/octet-stream"});
  return reply_of(client.Post("/api/api-tools/discover-spec", httplib::Headers{{"x-user", "root"}}, items));
}

std::string ManagerRoutes::stored_text() const {
  std::error_code error;
  return std::filesystem::exists(host_copy(), error) ? testsupport::read_file(host_copy()) : "";
}

}  // namespace apitools_test
