#include "apps/zembrota/commands.h"

#include <cstdio>
#include <map>
#include <string>

namespace zembrota::app {
namespace {

std::map<std::string, Command>& commands() {
  static std::map<std::string, Command> table;
  return table;
}

void print_usage() {
  std::fputs("usage: zembrota <command> [options]\ncommands:\n", stderr);
  for (const auto& [name, command] : commands())
    std::fprintf(stderr, "  %s %s\n      %s\n", name.c_str(), command.usage.c_str(), command.summary.c_str());
}

}  // namespace

int usage_error(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "zembrota %s: %s\n", command.c_str(), message.c_str());
  const auto it = commands().find(command);
  if (it != commands().end()) std::fprintf(stderr, "usage: zembrota %s %s\n", command.c_str(), it->second.usage.c_str());
  return kExitUsage;
}

bool register_command(Command command) {
  auto name = command.name;
  commands()[name] = std::move(command);
  return true;
}

int run_command(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    print_usage();
    return args.empty() ? kExitUsage : kExitOk;
  }
  auto it = commands().find(args[0]);
  if (it == commands().end()) {
    std::fprintf(stderr, "zembrota: unknown command '%s'\n", args[0].c_str());
    print_usage();
    return kExitUsage;
  }
  std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    return it->second.run(rest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zembrota %s: %s\n", args[0].c_str(), e.what());
    return kExitError;
  }
}

}  // namespace zembrota::app
