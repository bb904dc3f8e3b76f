/*
 * Runs the program in a forked child with its output on pipes, and turns what comes back into an
 * Outcome. The parent keeps a fixed order: close its write ends, feed any input, drain stdout and
 * then stderr to end of file, and only then reap the child. exec_zembrota is the child's half and
 * never returns.
 */
#include "app/run_zembrota.h"

#include <sys/wait.h>
#include <unistd.h>
#include "build_paths.h"

namespace apptest {
namespace {

std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

}  // namespace

Outcome run_zembrota(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                     const std::optional<std::string>& input) {
  int out_pipe[2], err_pipe[2], in_pipe[2] = {-1, -1};
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0 || (input && pipe(in_pipe) != 0)) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    close(out_pipe[0]);
    close(err_pipe[0]);
    if (input) {
      dup2(in_pipe[0], STDIN_FILENO);
      close(in_pipe[1]);
    }
    exec_zembrota(args, cwd);
  }
  // drain stops at end of file, which comes only once no process holds a write end; with these
  // left open the parent would wait on itself.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (input) {
    // Written while this side still holds the read end, so a child that
    // exits without reading causes no SIGPIPE; the commands read one line,
    // well within a pipe's buffer.
    if (!input->empty() && write(in_pipe[1], input->data(), input->size()) < 0) {
    }
    close(in_pipe[1]);
    close(in_pipe[0]);
  }
  Outcome run;
  run.out = drain(out_pipe[0]);
  run.err = drain(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal is reported the shell's way: signal 11 gives 139.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

void exec_zembrota(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
  // _exit skips the exit handlers and stdio buffers inherited from the test process.
  if (chdir(cwd.c_str()) != 0) _exit(127);
  std::vector<char*> argv{const_cast<char*>(ZEMBROTA_BINARY)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(ZEMBROTA_BINARY, argv.data());
  _exit(127);
}

}  // namespace apptest
