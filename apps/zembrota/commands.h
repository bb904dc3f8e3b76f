// Subcommands of the zembrota executable, run by the command library that the
// program loads (main.cpp). Each command lives in its own file, has its line
// in command_list.h and registers its function with a static initialiser:
//   static const bool registered = zembrota::app::register_command("parse", &parse_command);
#pragma once
#include <string>
#include <vector>

namespace zembrota::app {

using CommandFn = int (*)(const std::vector<std::string>& args);

// Exit codes shared by every subcommand.
constexpr int kExitOk = 0;
constexpr int kExitError = 1;  // the work failed (database, model files, provider)
constexpr int kExitUsage = 2;  // the command line was wrong: nothing was done

// How a command's process ends once the command has returned.
enum class Ending {
  // The usual exit: every library's destructors run.
  Destructors,
  // Standard output, standard error and the log lines still pending are
  // written, then the process ends at once: what the libraries' destructors
  // would do (free some twenty caches, close files and database handles) the
  // system does anyway, and they cost a cold ask a twentieth of its CPU.
  // Only for a command that leaves nothing for a destructor to finish (no
  // file written through a buffer a destructor flushes).
  Quick,
};

// `name` must have its line in command_list.h.
bool register_command(const char* name, CommandFn run, Ending ending = Ending::Destructors);

// Writes "zembrota COMMAND: MESSAGE" and the command's usage line to standard
// error; returns kExitUsage.
int usage_error(const std::string& command, const std::string& message);

// Runs the subcommand args[0] with the rest; returns the process exit code.
int run_command(const std::vector<std::string>& args);

}  // namespace zembrota::app

// The command library's entry, which the program looks up by this name:
// argv[0] is the subcommand.
extern "C" int zembrota_run_command(int argc, char** argv);
