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

struct Command {
  CommandFn run = nullptr;
  Ending ending = Ending::Destructors;
};

std::map<std::string, Command>& commands() {
  static std::map<std::string, Command> table;
  return table;
}

// Ends the process with `code` as Ending::Quick says.
[[noreturn]] void end_quickly(int code) {
  hostkit::set_log_buffering(false);
  std::cout.flush();
  std::cerr.flush();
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

bool register_command(const char* name, CommandFn run, Ending ending) {
  commands()[name] = {run, ending};
  return true;
}

int run_command(const std::vector<std::string>& args) {
  const auto it = args.empty() ? commands().end() : commands().find(args[0]);
  if (it == commands().end()) {
    std::fprintf(stderr, "zembrota: unknown command '%s'\n", args.empty() ? "" : args[0].c_str());
    return kExitUsage;
  }
  std::vector<std::string> rest(args.begin() + 1, args.end());
  int code = kExitError;
  try {
    code = it->second.run(rest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zembrota %s: %s\n", args[0].c_str(), e.what());
  }
  if (it->second.ending == Ending::Quick) end_quickly(code);
  return code;
}

}  // namespace zembrota::app

extern "C" int zembrota_run_command(int argc, char** argv) {
  return zembrota::app::run_command(std::vector<std::string>(argv, argv + argc));
}
