// What the benchmarks of the served application share: `zembrota serve
// --port 0` on a fresh demo company in a folder of its own (pinned to some
// CPUs with taskset, or not), its address and first Admin password as it
// prints them, its CPU time, a signed-in cookie, and stopping it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "build_paths.h"

namespace benchsupport {

struct AppServer {
  pid_t pid = -1;
  int port = 0;
  std::string admin_password;
};

inline std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts the server (`binary`, this build's by default) in `dir` (its log in
// dir/serve.log), on CPUs `first_cpu` to `first_cpu + cores - 1` when
// `cores` > 0, and waits until it says where it listens; exits the
// benchmark when it does not start.
inline AppServer start_app_server(const std::filesystem::path& dir, int cores = 0, int first_cpu = 0,
                                  const std::string& binary = ZEMBROTA_BINARY) {
  const std::filesystem::path log = dir / "serve.log";
  const std::string cpus = cores == 1 ? std::to_string(first_cpu)
                                      : std::to_string(first_cpu) + "-" + std::to_string(first_cpu + cores - 1);
  AppServer server;
  std::fflush(stdout);  // the child's freopen would write our pending lines a second time
  server.pid = fork();
  if (server.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(127);
    if (cores > 0)
      execlp("taskset", "taskset", "-c", cpus.c_str(), binary.c_str(), "serve", "--port", "0", static_cast<char*>(nullptr));
    else
      execl(binary.c_str(), binary.c_str(), "serve", "--port", "0", static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::regex listening(R"(serving on http://127\.0\.0\.1:(\d+)/)");
  const std::regex password(R"(the password (\S+))");
  for (int waited = 0; waited < 600; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string text = read_text_file(log);
    std::smatch m;
    if (std::regex_search(text, m, password)) server.admin_password = m[1];
    if (std::regex_search(text, m, listening)) {
      server.port = std::stoi(m[1]);
      return server;
    }
  }
  std::fprintf(stderr, "the server did not start:\n%s\n", read_text_file(log).c_str());
  std::exit(1);
}

// The CPU time the server has used so far, in ms: in its own code (user) and
// in the kernel on its behalf (system).
struct CpuTime {
  double user_ms = 0;
  double system_ms = 0;
  double total_ms() const { return user_ms + system_ms; }
};

inline CpuTime app_server_cpu_time(const AppServer& server) {
  std::istringstream stat(read_text_file("/proc/" + std::to_string(server.pid) + "/stat"));
  std::string field;
  // The command name (field 2) holds no blank here ("zembrota" after the exec).
  for (int i = 1; i <= 13; ++i) stat >> field;
  long long user = 0, system = 0;
  stat >> user >> system;
  const double tick_ms = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  return {static_cast<double>(user) * tick_ms, static_cast<double>(system) * tick_ms};
}

inline void stop_app_server(const AppServer& server) {
  kill(server.pid, SIGTERM);
  int status = 0;
  waitpid(server.pid, &status, 0);
}

// The session cookie ("name=value") of the first Admin, signed in.
inline std::string sign_in(const AppServer& server) {
  httplib::Client client("127.0.0.1", server.port);
  const nlohmann::json body = {{"login", "admin"}, {"password", server.admin_password}};
  auto reply = client.Post("/api/auth/login", body.dump(), "application/json");
  if (!reply || reply->status != 200) {
    std::fprintf(stderr, "signing in failed\n");
    std::exit(1);
  }
  const std::string cookie = reply->get_header_value("Set-Cookie");
  return cookie.substr(0, cookie.find(';'));
}

}  // namespace benchsupport
