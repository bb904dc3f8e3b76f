#include "apps/zembrota/commands.h"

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
  std::string host = "127.0.0.1";
  int port = 8000;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--host" && i + 1 < args.size()) host = args[++i];
    else if (args[i] == "--port" && i + 1 < args.size()) port = std::stoi(args[++i]);
    else {
      std::fprintf(stderr, "zembrota serve: unknown option '%s'\n", args[i].c_str());
      return 2;
    }
  }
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
    {"serve", "[--host ADDR] [--port N]", "run the host application with the NL module", &serve_command});

}  // namespace zembrota::app
