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

// Asks that the process end as soon as the running command returns: standard
// output, standard error and the log lines still pending are written, then
// the process ends without the libraries' destructors. What they would do
// (free some twenty caches, close files and database handles) the system
// does anyway, and they cost a cold ask a twentieth of its CPU. Only for a
// command that wrote nothing a destructor would finish: a database it wrote
// would keep its write-ahead log beside it until the next process closes it.
void end_quickly_when_done();

// `name` must have its line in command_list.h.
bool register_command(const char* name, CommandFn run);

// Writes "zembrota COMMAND: MESSAGE" and the command's usage line to standard
// error; returns kExitUsage.
int usage_error(const std::string& command, const std::string& message);

// Runs the subcommand args[0] with the rest; returns the process exit code.
int run_command(const std::vector<std::string>& args);

}  // namespace zembrota::app

// The command library's entry, which the program looks up by this name:
// argv[0] is the subcommand.
extern "C" int zembrota_run_command(int argc, char** argv);
