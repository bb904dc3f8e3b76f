// What the browser tests of the application share: `zembrota serve` started
// with sign-in on, and a command run with its output read.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/types.h>

namespace uitest {

// `zembrota serve` with sign-in on, in `cwd`, on `db_url`; reads the first
// Admin's password and the port from what it prints at start. The server
// inherits this process's environment. Stopped with the object.
class SignedServer {
 public:
  SignedServer(const std::filesystem::path& cwd, const std::string& db_url);
  ~SignedServer();
  SignedServer(const SignedServer&) = delete;
  SignedServer& operator=(const SignedServer&) = delete;
  int port() const { return port_; }
  const std::string& password() const { return password_; }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
  std::string password_;
};

// The command's standard output; its exit status in `status`.
std::string run(const std::string& command, int& status);

}  // namespace uitest
