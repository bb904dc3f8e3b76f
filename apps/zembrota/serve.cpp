#include "apps/zembrota/commands.h"
#include "apps/zembrota/host_database.h"
#include "hostkit/modules.h"

#include <csignal>
#include <cstdio>
#include <string>

#include <httplib.h>

namespace zembrota::app {
namespace {
httplib::Server* g_server = nullptr;
void on_signal(int) {
  if (g_server) g_server->stop();
}
}  // namespace

static int serve_command(const std::vector<std::string>& args) {
  auto rest = parse_database_option(args);
  if (!rest) return 2;
  std::string host = "127.0.0.1";
  int port = 8000;
  for (size_t i = 0; i < rest->size(); ++i) {
    const auto& a = (*rest)[i];
    if (a == "--host" && i + 1 < rest->size()) {
      host = (*rest)[++i];
    } else if (a == "--port" && i + 1 < rest->size()) {
      try {
        port = std::stoi((*rest)[++i]);
      } catch (const std::exception&) {
        port = -1;
      }
      if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "zembrota serve: --port needs a number from 1 to 65535\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "zembrota serve: unknown option '%s'\n", a.c_str());
      return 2;
    }
  }
  hostkit::load_module("zembrota.modules.nlp.platform.data_substrate");
  std::printf("zembrota: database %s\n", prepare_host_database().c_str());
  httplib::Server server;
  server.Get("/api/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"status": "ok"})", "application/json");
  });
  g_server = &server;
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  std::printf("zembrota: serving on http://%s:%d/\n", host.c_str(), port);
  std::fflush(stdout);
  if (!server.listen(host, port)) {
    std::fprintf(stderr, "zembrota serve: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  return 0;
}

static const bool registered = register_command(
    {"serve", "[--host ADDR] [--port N] [--db URL]", "run the host application with the NL module", &serve_command});

}  // namespace zembrota::app
