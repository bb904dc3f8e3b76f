// The Admin routes of connectors and plans over loopback HTTP, as the pages
// call them: the plan list and one plan of a registry of 200 plans, the
// tables and models of a SQLite connector of 100 tables (its schema cached,
// as after the first request), the builder's palette; then the connection
// test against the local PostgreSQL of scripts/test-services (skipped when
// it is not running) and against a listener that never answers, which the
// connect time-out must end. Prints p50 and p99 per route.
//
//   bench_admin_routes [--requests N]   (default 400 per route)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "demo_host.h"
#include "hostkit/auth.h"
#include "hostkit/db.h"
#include "hostkit/modules.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using json = nlohmann::ordered_json;

// A non-empty variable wins over the services file. When neither gives a URL, a missing file
// included (getline then fails at once), the result is nullopt and main skips the PostgreSQL
// route.
std::optional<std::string> postgres_url() {
  if (const char* v = std::getenv("ZEMBROTA_TEST_POSTGRES_URL"); v && *v) return std::string(v);
  const char* dir = std::getenv("ZEMBROTA_TEST_SERVICES_DIR");
  std::ifstream in(fs::path(dir && *dir ? dir : "/tmp/zembrota-test-services") / "services.env");
  std::string line;
  // rfind with position 0 matches only at the start of the line. The 27 characters cut off are the
  // name and its equals sign; the rest is taken as it stands.
  while (std::getline(in, line))
    if (line.rfind("ZEMBROTA_TEST_POSTGRES_URL=", 0) == 0) return line.substr(27);
  return std::nullopt;
}

// Stores one connector from field name and value pairs and returns its id, which main puts into
// the route paths.
long long add_connector(const std::vector<std::pair<std::string, hostkit::Value>>& fields) {
  zembrota::data_substrate::DbConnector c(hostkit::host_models().DbConnector);
  for (const auto& [k, v] : fields) c.set(k, v);
  return zembrota::data_substrate::pn_store_db_connector(c);
}

// Every table but the first refers to the one before it, so 100 tables carry 99 foreign keys for
// the schema reading to follow. The file must not hold these tables yet, as a plain CREATE TABLE
// fails on an existing one.
void make_tables(const fs::path& file, int count) {
  auto c = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + file.string())).connect();
  for (int i = 0; i < count; ++i)
    c->execute("CREATE TABLE bench_table_" + std::to_string(i) + " (id INTEGER PRIMARY KEY, title TEXT, amount REAL" +
               (i ? ", parent_id INTEGER REFERENCES bench_table_" + std::to_string(i - 1) + "(id)" : std::string()) + ")");
  c->commit();
}

void make_registry(int plans) {
  json registry = json::object();
  for (int i = 0; i < plans; ++i) {
    json nodes = json::object();
    // Each plan is a chain: s1 leads to s2, s2 to s3, and s3 to __end__.
    for (int s = 1; s <= 3; ++s)
      nodes["s" + std::to_string(s)] = {{"id", "s" + std::to_string(s)}, {"tool", "GET__bench__" + std::to_string(s)},
                                        {"purpose", "step"},
                                        {"transitions", {{"default", s < 3 ? "s" + std::to_string(s + 1) : "__end__"},
                                                         {"paths", json::array()}}}};
    registry["plan_" + std::to_string(i)] = {{"description", "Plan number " + std::to_string(i)},
                                            {"status", "Active"}, {"start_node", "s1"}, {"nodes", nodes}};
  }
  // The registry is built before the lock is taken, so the lock is held for the save alone.
  std::lock_guard lock(zembrota::plan_ledger::_REGISTRY_LOCK());
  zembrota::plan_ledger::save_registry(registry);
}

struct Timing {
  double p50_ms, p99_ms, max_ms;
};

// Sends the requests one after another on one client and ends the whole program at the first
// failure, so no figure is printed from error replies. The first request is in the sample too; its
// extra cost shows mainly in the maximum.
Timing time_requests(httplib::Client& client, const std::string& method, const std::string& path, int requests) {
  std::vector<double> ms;
  for (int i = 0; i < requests; ++i) {
    const auto start = Clock::now();
    auto r = method == "GET" ? client.Get(path) : client.Post(path, "", "application/json");
    // The clock stops before the reply is checked, so the check costs nothing in the figures.
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // An empty result means no HTTP reply at all, so it must be tested before the status is read.
    if (!r || r->status != 200) {
      std::fprintf(stderr, "%s %s failed: %s\n", method.c_str(), path.c_str(), r ? r->body.substr(0, 300).c_str() : "no answer");
      std::exit(1);
    }
  }
  return {benchsupport::percentile(ms, 0.5), benchsupport::percentile(ms, 0.99), benchsupport::percentile(ms, 1.0)};
}

void report(const char* what, const Timing& t) {
  std::printf("%-46s p50 %8.3f ms   p99 %8.3f ms   max %8.3f ms\n", what, t.p50_ms, t.p99_ms, t.max_ms);
}

}  // namespace

// The order matters: folder and settings first, then the stored plans and connectors, then the
// server. The exit code is 1 when the silent listener held a request for too long.
int main(int argc, char** argv) {
  int requests = 400;
  // Stopping one short of argc keeps argv[i + 1] a real argument, so a trailing --requests is
  // ignored. atoi gives 0 for text that is no number, and the floor turns that, or 5, into 10.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--requests") requests = std::max(10, std::atoi(argv[i + 1]));
  // The PostgreSQL connector's password is stored encrypted, as always.
  if (!std::getenv("ZEMBROTA_ENCRYPTION_KEY")) ::setenv("ZEMBROTA_ENCRYPTION_KEY", "bench admin routes", 1);
  benchsupport::DemoDatabase demo("admin_routes");
  const fs::path work = fs::temp_directory_path() / ("zembrota_bench_admin_routes_cwd_" + std::to_string(getpid()));
  fs::create_directories(work / "config");
  // The settings file is written below this folder, so the change comes before the module is
  // loaded and the configuration read.
  fs::current_path(work);
  // The temporary stream closes at the end of this statement, so the file is complete before
  // anyone reads it.
  std::ofstream(work / "config" / "pn_config.ini") << "[nlp]\nconnection_test_timeout_seconds = 2\n";
  hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
  // Drops settings that may have been read earlier, so that the 2 second time-out takes effect.
  zembrota::data_substrate::pn_reset_config_cache();

  make_registry(200);
  make_tables(work / "hundred.db", 100);
  const long long sqlite_id = add_connector({{"database_alias", "hundred"}, {"database_server_type", "sqlite"},
                                             {"database_name", (work / "hundred.db").string()}});

  hostkit::http::Server server;
  server.mount("/api", zembrota::nl_endpoints::router());
  // Every request counts as user 1 in the Admin role, so the timings hold no sign-in or token
  // check.
  server.set_authenticator([](const hostkit::http::Request&) { return hostkit::http::User{1, "root", "Admin"}; });
  // Binding comes before the thread starts because the client needs the port number.
  const int port = server.bind();
  std::thread serving([&] { server.run(); });
  httplib::Client client("127.0.0.1", port);
  // Far above the 2 second connection test, so the server's time-out ends the wait and not the
  // client's.
  client.set_read_timeout(30, 0);

  const std::string connector = "/api/dbconnector/" + std::to_string(sqlite_id);
  std::printf("bench_admin_routes: %d requests per route over 127.0.0.1\n", requests);
  report("GET /deterministic-plans (200 plans, page 25)", time_requests(client, "GET", "/api/deterministic-plans", requests));
  report("GET /deterministic-plans/plan_150", time_requests(client, "GET", "/api/deterministic-plans/plan_150", requests));
  report("GET /dbconnector/{id}/tables (100, cached)", time_requests(client, "GET", connector + "/tables", requests));
  report("GET /dbconnector/{id}/models (100, cached)", time_requests(client, "GET", connector + "/models", requests));
  // Runs a tenth of the requests but never under 10: 400 gives 40, and 50 gives 10.
  report("GET /agent-toolset", time_requests(client, "GET", "/api/agent-toolset", std::max(10, requests / 10)));

  if (const auto url = postgres_url()) {
    const auto u = hostkit::db::Url::parse(*url);
    // Parts the URL leaves out get a default: the loopback host, port 5432, or empty text.
    const long long pg = add_connector({{"database_alias", "pg"}, {"database_server_type", "postgres"},
                                        {"host_name", u.host.value_or("127.0.0.1")}, {"database_host_port", u.port.value_or(5432)},
                                        {"database_name", u.database.value_or("")}, {"database_user_name", u.username.value_or("")},
                                        {"database_password", u.password.value_or("")}});
    report("POST /dbconnector/{id}/test-connection (PG)",
           time_requests(client, "POST", "/api/dbconnector/" + std::to_string(pg) + "/test-connection", std::max(10, requests / 10)));
  } else {
    std::printf("POST test-connection (PG): skipped, no local PostgreSQL (scripts/test-services start)\n");
  }

  // Nothing ever calls accept on this socket. The kernel still completes the TCP handshake from
  // the backlog, so a client connects and then waits for a PostgreSQL reply that never comes. The
  // time-out must therefore cover more than the TCP connect.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, so bind picks a free one and getsockname reads it
  // back below.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(silent, 8);
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
  // The port is kept in network byte order and ntohs turns it into the plain number a connector
  // stores.
  const long long hung = add_connector({{"database_alias", "silent"}, {"database_server_type", "postgres"},
                                        {"host_name", "127.0.0.1"}, {"database_host_port", ntohs(address.sin_port)},
                                        {"database_name", "x"}, {"database_user_name", "u"}});
  // Three requests are enough, since each is expected to last about the full 2 seconds.
  const Timing t = time_requests(client, "POST", "/api/dbconnector/" + std::to_string(hung) + "/test-connection", 3);
  report("POST test-connection (silent, time-out 2 s)", t);
  ::close(silent);
  // The slowest of the three decides: 2480 ms passes, 2510 ms fails.
  const bool within = t.max_ms <= 2500;
  std::printf("silent listener ended within time-out + 0.5 s: %s\n", within ? "yes" : "NO");

  // The thread uses server by reference, and destroying a joinable thread ends the program, so
  // stop and join come before main returns.
  server.stop();
  serving.join();
  // With an error code, remove_all does not throw, so a failed clean-up leaves the exit code
  // alone.
  std::error_code ignored;
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(work, ignored);
  return within ? 0 : 1;
}
