/*
 * Runs the server as a child process and learns its password and port from its standard output,
 * read through a pipe. The constructor blocks until the address line or the end of output, so the
 * password has to be printed no later than the address. The destructor ends and reaps the child
 * before closing the pipe.
 */
#include "ui/signed_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "build_paths.h"

namespace uitest {

SignedServer::SignedServer(const std::filesystem::path& cwd, const std::string& db_url) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    unsetenv("HADRELLE_AUTH_DISABLED");
    execl(ZEMBROTA_BINARY, ZEMBROTA_BINARY, "serve", "--port", "0", "--db", db_url.c_str(), nullptr);
    _exit(127);
  }
  // While the parent held a write end too, fgets would never see the end of output from a child
  // that died early.
  close(fds[1]);
  out_ = fdopen(fds[0], "r");
  char line[512];
  while (out_ && std::fgets(line, sizeof line, out_)) {
    const std::string text(line);
    const std::string said = "with the password ";
    if (auto at = text.find(said); at != std::string::npos) {
      password_ = text.substr(at + said.size());
      while (!password_.empty() && std::isspace(static_cast<unsigned char>(password_.back()))) password_.pop_back();
    }
    if (auto at = text.find("http://127.0.0.1:"); at != std::string::npos) {
      port_ = std::stoi(text.substr(at + 17));
      break;
    }
  }
}

SignedServer::~SignedServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (out_) fclose(out_);
}

std::string run(const std::string& command, int& status) {
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  if (!pipe) return output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // This is a wait status, not the bare exit code: exit 1 arrives as 256, while 0 still means
  // success.
  status = pclose(pipe);
  return output;
}

}  // namespace uitest
