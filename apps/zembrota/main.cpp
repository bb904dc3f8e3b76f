// zembrota: the host application with the NL module.
//   zembrota serve [--host 127.0.0.1] [--port 8000]
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/zembrota/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zembrota::app::run_command(args);
}
