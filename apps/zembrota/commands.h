#pragma once
#include <string>
#include <vector>

namespace zembrota::app {
// Dispatches the subcommand; returns the process exit code.
int run_command(const std::vector<std::string>& args);
}
