/*
 * Declares the function that runs serve with its command-line arguments.
 */
#pragma once
#include <string>
#include <vector>

namespace zembrota::app {
int serve_command(const std::vector<std::string>& args);
}
