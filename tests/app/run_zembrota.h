// Runs the zembrota binary as a person would and collects what it prints.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the binary with `args` in `cwd` (in the test's environment) and
// collects both outputs (stderr is read after stdout; the commands write
// little there).
// With `input`, that text is the binary's standard input (a pipe, closed
// after it).
Outcome run_zembrota(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                     const std::optional<std::string>& input = std::nullopt);

// In a child process after fork (its outputs already redirected): changes to
// `cwd` and becomes the binary with `args`; exits with 127 when it cannot.
[[noreturn]] void exec_zembrota(const std::vector<std::string>& args, const std::filesystem::path& cwd);

}  // namespace apptest
