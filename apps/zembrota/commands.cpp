#include "apps/zembrota/commands.h"

#include <cstdio>
#include <string>

#include "apps/zembrota/serve.h"

namespace zembrota::app {

static void print_usage() {
  std::fputs(
      "usage: zembrota <command> [options]\n"
      "commands:\n"
      "  serve [--host ADDR] [--port N]   run the host application with the NL module\n",
      stderr);
}

int run_command(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    print_usage();
    return args.empty() ? 2 : 0;
  }
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "serve") return serve_command(rest);
  std::fprintf(stderr, "zembrota: unknown command '%s'\n", args[0].c_str());
  print_usage();
  return 2;
}

}  // namespace zembrota::app
