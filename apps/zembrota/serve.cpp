// zembrota serve: the host application with the NL module on 127.0.0.1:8000
// (or the --host and --port given).
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "apps/zembrota/app_server.h"
#include "apps/zembrota/commands.h"
#include "apps/zembrota/host_database.h"
#include "apps/zembrota/serve_library.h"
#include "hostkit/auth.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/http.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "hostkit/session.h"
#include "modules/nlp/platform/api_origins.h"
#include "modules/nlp/platform/data_substrate/connector_secrets.h"

namespace zembrota::app {
namespace {

struct ServeOptions {
  std::string host = "127.0.0.1";
  int port = 8000;
};

std::optional<ServeOptions> parse_serve_options(const std::vector<std::string>& args) {
  ServeOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const auto& a = args[i];
    if (a == "--host" && i + 1 < args.size()) {
      o.host = args[++i];
    } else if (a == "--port" && i + 1 < args.size()) {
      try {
        o.port = std::stoi(args[++i]);
      } catch (const std::exception&) {
        o.port = -1;
      }
      if (o.port < 0 || o.port > 65535) {
        usage_error("serve", "--port needs a number from 0 (any free port) to 65535");
        return std::nullopt;
      }
    } else {
      usage_error("serve", a == "--host" || a == "--port" ? "missing value after " + a
                           : a.rfind("-", 0) == 0   ? "unknown option '" + a + "'"
                                                    : "unexpected argument '" + a + "'");
      return std::nullopt;
    }
  }
  return o;
}

// How this process reaches the server it runs: the bound host, or the
// loopback address when it listens on every address.
std::string own_address(const std::string& host, int port) {
  std::string reach = host;
  if (host == "0.0.0.0" || host.empty()) reach = "127.0.0.1";
  if (host == "::" || host == "[::]") reach = "[::1]";
  if (reach.find(':') != std::string::npos && reach.front() != '[') reach = "[" + reach + "]";
  return "http://" + reach + ":" + std::to_string(port);
}

// A database without an Admin gets the user "admin"; its password is shown
// here once and kept nowhere but as a hash.
void ensure_first_admin() {
  auto session = hostkit::get_session();
  if (auto password = hostkit::auth::ensure_first_admin(*session))
    std::printf("zembrota: created the Admin user \"admin\" with the password %s\n"
                "zembrota: it is shown only this once; sign in at /login (more users: zembrota user add LOGIN)\n",
                password->c_str());
}

// What a stopping server may still take before the process ends without it:
// the statements running are interrupted and the requests in flight end with
// them, but a request may wait on something no signal reaches (a language
// model's answer), and a stop must not wait for it.
constexpr auto kStopDeadline = std::chrono::milliseconds(4000);

// Stops the server: interrupts the statements that run (and refuses new
// ones), ends the connections, and when requests are still running at the
// deadline, ends the process with what the log holds written out.
void stop_within_deadline(hostkit::http::Server& server, const std::atomic<bool>& served) {
  const std::size_t interrupted = hostkit::db::interrupt_running_statements();
  if (interrupted > 0)
    hostkit::pn_log(1, {"zembrota: stopping,", std::to_string(interrupted), "running statement(s) interrupted"});
  std::thread deadline([&served] {
    const auto until = std::chrono::steady_clock::now() + kStopDeadline;
    while (!served.load() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (served.load()) return;
    hostkit::pn_log(1, "zembrota: requests still running at the stop deadline are left unfinished", "YELLOW");
    hostkit::set_log_buffering(false);
    std::printf("zembrota: stopped\n");
    std::fflush(stdout);
    std::_Exit(0);
  });
  deadline.detach();
  server.stop();
}

// The program asks its allocator for huge pages (main.cpp), which spares a
// short command most of its first touches of memory; a server's threads
// would each keep whole 2 MB pages of their own (under load, a fifth more
// resident memory). So a server takes huge pages only where the system gives
// them to every process anyway, as it did before the program asked for them.
void keep_the_systems_page_size() {
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  const std::string modes((std::istreambuf_iterator<char>(mode)), std::istreambuf_iterator<char>());
  if (modes.find("[always]") == std::string::npos) prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
}

int serve_command(const std::vector<std::string>& args) {
  keep_the_systems_page_size();
  auto rest = parse_database_option("serve", args);
  if (!rest) return kExitUsage;
  auto options = parse_serve_options(*rest);
  if (!options) return kExitUsage;
  if (hostkit::http::authentication_disabled() && !hostkit::http::is_loopback_host(options->host)) {
    std::fprintf(stderr,
                 "zembrota serve: refusing to listen on %s with authentication disabled (HADRELLE_AUTH_DISABLED): "
                 "every request would run as the Admin user; use --host 127.0.0.1 or enable authentication\n",
                 options->host.c_str());
    return kExitUsage;
  }

  // SIGINT/SIGTERM are taken by a waiting thread, which stops the server
  // cleanly; worker threads never see them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  hostkit::load_module("zembrota.modules.nlp.platform.data_substrate");
  hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
  hostkit::load_module("zembrota.modules.nlp.views.rql_converter");
  zembrota::data_substrate::pn_warn_if_no_encryption_key();
  std::printf("zembrota: database %s\n", prepare_host_database().c_str());
  ensure_first_admin();

  // The demo company's modules serve their records' routes, which the NL
  // module's agents discover as tools.
  hostkit::demo::register_demo_api_modules();
  hostkit::http::Server server({.host = options->host, .port = options->port});
  assemble_application(server);
  int port = 0;
  try {
    port = server.bind();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zembrota serve: %s\n", e.what());
    return 1;
  }
  // The application's API tools and the tokens they carry reach this
  // server where it listens (unless [nlp] api_tool_local_base_url names
  // another address), never a default port it may not own.
  zembrota::api_origins::set_served_base_url(own_address(options->host, port));
  std::printf("zembrota: serving on http://%s:%d/\n", options->host.c_str(), port);
  std::fflush(stdout);
  // Hundreds of log lines per ask: written together, not one write each.
  struct LogBuffering {
    LogBuffering() { hostkit::set_log_buffering(true); }
    ~LogBuffering() { hostkit::set_log_buffering(false); }
  } log_buffering;

  // Static: the stop's deadline thread may outlive this call.
  static std::atomic<bool> served{false};
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&signals, &sig);
    if (served.load()) return;
    std::printf("zembrota: stopping\n");
    std::fflush(stdout);
    stop_within_deadline(server, served);
  });
  server.run();
  served.store(true);
  // The server stopped by itself (never expected): wake the waiter.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return 0;
}

}  // namespace
}  // namespace zembrota::app

extern "C" int zembrota_serve_command(const std::vector<std::string>& args) {
  return zembrota::app::serve_command(args);
}
