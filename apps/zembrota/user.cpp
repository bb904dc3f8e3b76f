// zembrota user add LOGIN [--admin]: adds a user who signs in with a
// password. The password is never an argument (argument lists are visible to
// every user of the machine): it is read from the terminal without echo, or
// as the first line of standard input when that is not a terminal.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "apps/zembrota/commands.h"
#include "apps/zembrota/host_database.h"
#include "hostkit/auth.h"
#include "hostkit/session.h"

namespace zembrota::app {
namespace {

// One line from the terminal with echo off (restored also on failure).
std::optional<std::string> read_hidden_line(const char* prompt) {
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  termios before{};
  const bool tty = tcgetattr(STDIN_FILENO, &before) == 0;
  if (tty) {
    termios quiet = before;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  if (tty) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    std::fputs("\n", stderr);
  }
  if (!got) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> read_password() {
  if (!isatty(STDIN_FILENO)) {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  auto first = read_hidden_line("Password: ");
  if (!first) return std::nullopt;
  auto again = read_hidden_line("Password (again): ");
  if (!again || *again != *first) {
    std::fputs("zembrota user: the two passwords differ; nothing was changed\n", stderr);
    return std::nullopt;
  }
  return first;
}

int user_command(const std::vector<std::string>& args) {
  auto rest = parse_database_option("user", args);
  if (!rest) return kExitUsage;
  if (rest->empty() || (*rest)[0] != "add") return usage_error("user", "the only action is 'add'");
  std::optional<std::string> login;
  bool admin = false;
  for (std::size_t i = 1; i < rest->size(); ++i) {
    const std::string& a = (*rest)[i];
    if (a == "--admin")
      admin = true;
    else if (a.rfind("-", 0) == 0)
      return usage_error("user", "unknown option '" + a + "' (the password is read from the terminal, never given here)");
    else if (login)
      return usage_error("user", "unexpected argument '" + a + "'");
    else
      login = a;
  }
  if (!login) return usage_error("user", "missing LOGIN");
  prepare_host_database(false);
  auto password = read_password();
  if (!password) {
    std::fputs("zembrota user: no password was read; nothing was changed\n", stderr);
    return kExitError;
  }
  auto session = hostkit::get_session();
  try {
    const auto user = hostkit::auth::add_user(*session, {.login = *login, .password = *password, .admin = admin});
    std::printf("zembrota: added the user \"%s\" (%s)\n", user.login.c_str(), user.role.c_str());
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "zembrota user: %s; nothing was changed\n", e.what());
    return kExitUsage;
  }
  return kExitOk;
}

const bool registered = register_command("user", &user_command);

}  // namespace
}  // namespace zembrota::app
