// Subcommands of the zembrota executable. Each command lives in its own file
// and registers itself with a static initialiser:
//   static const bool registered = zembrota::app::register_command(
//       {"parse", "[--lang en|es] [--json] TEXT", "print the parse of a text", &parse_command});
#pragma once
#include <string>
#include <vector>

namespace zembrota::app {

using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
  std::string name;
  std::string usage;    // options, shown after the name
  std::string summary;  // one line
  CommandFn run;
};

// Exit codes shared by every subcommand.
constexpr int kExitOk = 0;
constexpr int kExitError = 1;  // the work failed (database, model files, provider)
constexpr int kExitUsage = 2;  // the command line was wrong: nothing was done

bool register_command(Command command);

// Writes "zembrota COMMAND: MESSAGE" and the command's usage line to standard
// error; returns kExitUsage.
int usage_error(const std::string& command, const std::string& message);

// Dispatches the subcommand; returns the process exit code.
int run_command(const std::vector<std::string>& args);

}  // namespace zembrota::app
