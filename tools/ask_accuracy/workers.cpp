/*
 * Runs up to `jobs` copies of the current program at once, one per asks file, and reports their
 * scores in input order. The parent forks and waits for whichever child ends first, then reads the
 * JSON that child left in a temporary folder under its set's index; run_worker is the child's end
 * of that exchange. Exit status and that file are all the parent takes from a worker.
 */
#include "workers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace zembrota::ask_accuracy {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts this program as the worker of one set; its pid.
pid_t start_worker(const AskSet& set, const WorkerOptions& options, const fs::path& out) {
  std::vector<std::string> args = {"ask_accuracy", "--worker", out.string()};
  args.insert(args.end(), options.passed_args.begin(), options.passed_args.end());
  args.push_back(set.tsv.string());
  std::vector<char*> argv;
  // The pointers refer into the strings of `args`, so `args` must not change from here until
  // execv.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("cannot start a worker: ") + std::strerror(errno));
  if (pid == 0) {
    execv("/proc/self/exe", argv.data());
    // Reached only when execv fails: the parent sees status 127 as a failed worker, and _exit
    // skips the exit handlers and stdio buffers copied by fork.
    _exit(127);
  }
  return pid;
}

}  // namespace

void score_in_workers(const std::vector<AskSet>& sets, const WorkerOptions& options,
                      const std::function<void(const AskSet&, const Score&)>& done) {
  char folder_template[] = "/tmp/ask_accuracy.XXXXXX";
  if (!mkdtemp(folder_template)) throw std::runtime_error("cannot make a folder for the workers' results");
  const fs::path folder = folder_template;
  std::map<pid_t, std::size_t> running;
  std::vector<bool> finished(sets.size(), false);
  std::size_t next = 0, reported = 0;
  auto out_of = [&](std::size_t k) { return folder / (std::to_string(k) + ".json"); };
  try {
    while (reported < sets.size()) {
      // At least one worker runs even when `jobs` is 0 or negative.
      while (next < sets.size() && static_cast<int>(running.size()) < std::max(1, options.jobs)) {
        running.emplace(start_worker(sets[next], options, out_of(next)), next);
        ++next;
      }
      int status = 0;
      const pid_t pid = waitpid(-1, &status, 0);
      if (pid < 0) throw std::runtime_error(std::string("waiting for a worker: ") + std::strerror(errno));
      const auto it = running.find(pid);
      if (it == running.end()) continue;
      const std::size_t k = it->second;
      // Dropped before the status check, so the catch block never signals or waits for a pid
      // already reaped.
      running.erase(it);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the worker of " + sets[k].tsv.string() + " failed" +
                                 (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")" : ""));
      finished[k] = true;
      // If set 1 ends before set 0, nothing is reported yet; once set 0 ends, both are, in turn.
      while (reported < sets.size() && finished[reported]) {
        done(sets[reported], score_of_json(read_file(out_of(reported))));
        ++reported;
      }
    }
  } catch (...) {
    for (const auto& [pid, k] : running) kill(pid, SIGTERM);
    // Workers are reaped before the folder goes, so none is still writing into it.
    for (const auto& [pid, k] : running) waitpid(pid, nullptr, 0);
    fs::remove_all(folder);
    throw;
  }
  fs::remove_all(folder);
}

int run_worker(const AskSet& set, const ScoreOptions& options, const std::string& out) {
  const Score score = score_ask_set(set, options);
  const fs::path target = out;
  const fs::path partial = target.string() + ".part";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << scored_asks_json(score.asks);
    if (!file) return 1;
  }
  // Renamed only after the stream has closed, so `target` never names a file still being written.
  fs::rename(partial, target);
  return 0;
}

}  // namespace zembrota::ask_accuracy
