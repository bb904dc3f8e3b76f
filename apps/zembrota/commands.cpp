/*
 * Keeps a table from subcommand name to function, filled by static initialisers as the library
 * loads, and runs the one named by the first argument. Usage mistakes, exceptions and normal
 * returns all end as an exit code.
 */
#include "apps/zembrota/commands.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "apps/zembrota/command_list.h"
#include "hostkit/log.h"

namespace zembrota::app {
namespace {

std::map<std::string, CommandFn>& commands() {
  // Built on first use, so a command file may register before this file's own statics are
  // initialised.
  static std::map<std::string, CommandFn> table;
  return table;
}

bool g_end_quickly = false;

// Ends the process with `code` as end_quickly_when_done() says.
[[noreturn]] void end_quickly(int code) {
  hostkit::set_log_buffering(false);
  std::cout.flush();
  std::cerr.flush();
  // std::_Exit flushes no stream and runs no destructor or atexit handler, so output still
  // buffered here would be lost.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

int usage_error(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "zembrota %s: %s\n", command.c_str(), message.c_str());
  if (const CommandLine* line = find_command_line(command))
    std::fprintf(stderr, "usage: zembrota %s %s\n", command.c_str(), line->usage);
  return kExitUsage;
}

bool register_command(const char* name, CommandFn run) {
  commands()[name] = run;
  return true;
}

void end_quickly_when_done() { g_end_quickly = true; }

int run_command(const std::vector<std::string>& args) {
  const auto it = args.empty() ? commands().end() : commands().find(args[0]);
  if (it == commands().end()) {
    std::fprintf(stderr, "zembrota: unknown command '%s'\n", args.empty() ? "" : args[0].c_str());
    return kExitUsage;
  }
  std::vector<std::string> rest(args.begin() + 1, args.end());
  // Stays in force when the command throws, so an exception ends in exit code 1.
  int code = kExitError;
  try {
    code = it->second(rest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zembrota %s: %s\n", args[0].c_str(), e.what());
  }
  if (g_end_quickly) end_quickly(code);
  return code;
}

}  // namespace zembrota::app

extern "C" int zembrota_run_command(int argc, char** argv) {
  return zembrota::app::run_command(std::vector<std::string>(argv, argv + argc));
}
