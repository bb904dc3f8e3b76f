#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/log.h"
#include "support/test_support.h"

namespace {

// Runs `body` in a child process whose stderr is `file`; returns how the child
// ended (the wait status).
int in_child(const std::filesystem::path& file, const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    hostkit::set_log_sink({});
    body();
    std::_Exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

void log_three_lines() {
  hostkit::set_log_buffering(true);
  hostkit::pn_log(1, "first");
  hostkit::pn_log(1, {"second", "line"});
  hostkit::pn_log(1, "third", "RED");
}

}  // namespace

// Buffered lines are written by every way out of the process but SIGKILL, and
// come out as they were logged, without colour codes in a file.
TEST(LogBuffering, PendingLinesSurviveEveryEndButAKill) {
  struct Case {
    const char* end;
    std::function<void()> finish;
    int signal;  // the child's terminating signal, 0 for an exit
  };
  const Case cases[] = {
      {"exit", [] { std::exit(0); }, 0},
      {"buffering switched off", [] { hostkit::set_log_buffering(false); }, 0},
      {"abort", [] { std::abort(); }, SIGABRT},
      {"segmentation fault", [] { raise(SIGSEGV); }, SIGSEGV},
      {"the writer's delay passes", [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); raise(SIGKILL); },
       SIGKILL},
  };
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    const auto file = dir.path() / "stderr.txt";
    int status = in_child(file, [&] {
      log_three_lines();
      c.finish();
    });
    if (c.signal) {
      ASSERT_TRUE(WIFSIGNALED(status)) << c.end;
      EXPECT_EQ(WTERMSIG(status), c.signal) << c.end;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << c.end;
    }
    EXPECT_EQ(testsupport::read_file(file), "first\nsecond line\nthird\n") << c.end;
  }
}

TEST(LogBuffering, LinesBeyondTheBufferKeepTheirOrder) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "stderr.txt";
  const std::string big(300 * 1024, 'x');
  in_child(file, [&] {
    hostkit::set_log_buffering(true);
    for (int i = 0; i < 3000; ++i) hostkit::pn_log(1, {"line", std::to_string(i), std::string(100, '.')});
    hostkit::pn_log(1, big);
    hostkit::pn_log(1, "last");
    hostkit::set_log_buffering(false);
  });
  std::string expected;
  for (int i = 0; i < 3000; ++i) expected += "line " + std::to_string(i) + " " + std::string(100, '.') + "\n";
  expected += big + "\nlast\n";
  const std::string written = testsupport::read_file(file);
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "lines out of order or changed";
}

// Threads logging at once, while the writer and full buffers write what
// they took: every line comes out whole, each thread's lines in their order,
// and parts are joined as they always were (a blank before every part that
// follows a non-empty one).
TEST(LogBuffering, LinesOfManyThreadsComeOutWholeAndInOrder) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "stderr.txt";
  constexpr int kThreads = 6, kLines = 4000;
  in_child(file, [&] {
    hostkit::set_log_buffering(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([t] {
        for (int i = 0; i < kLines; ++i)
          hostkit::pn_log(1, {"", "t" + std::to_string(t), "", std::to_string(i), std::string(40 + i % 90, '.')});
      });
    for (auto& thread : threads) thread.join();
    hostkit::pn_log(1, "");
    hostkit::set_log_buffering(false);
  });
  std::vector<int> next(kThreads, 0);
  std::istringstream lines(testsupport::read_file(file));
  std::string line;
  int read = 0;
  while (read < kThreads * kLines && std::getline(lines, line)) {
    ++read;
    const int t = line.size() > 1 && line[0] == 't' ? line[1] - '0' : -1;
    ASSERT_TRUE(t >= 0 && t < kThreads) << "line " << read << ": " << line;
    const int i = next[t]++;
    ASSERT_EQ(line, "t" + std::to_string(t) + "  " + std::to_string(i) + " " + std::string(40 + i % 90, '.'));
  }
  EXPECT_EQ(read, kThreads * kLines);
  EXPECT_TRUE(std::getline(lines, line) && line.empty()) << "the blank line logged last";
  EXPECT_FALSE(std::getline(lines, line));
}

namespace {

int up_to_two() { return 2; }
int up_to_four() { return 4; }

}  // namespace

// The threshold follows the source last installed, whether a plain function,
// a lambda with state or none (then 1), in any order of replacement.
TEST(LogThreshold, FollowsTheLastSourceOfAnyKind) {
  int captured = 3;
  struct Step {
    const char* what;
    std::function<int()> source;
    int threshold;
  };
  const Step steps[] = {{"a plain function", &up_to_two, 2},
                        {"a lambda after it", [&captured] { return captured; }, 3},
                        {"another plain function", &up_to_four, 4},
                        {"none", {}, 1},
                        {"a plain function again", &up_to_two, 2},
                        {"none again", {}, 1}};
  for (const Step& step : steps) {
    hostkit::set_log_threshold_source(step.source);
    EXPECT_TRUE(hostkit::pn_log_enabled(step.threshold)) << step.what;
    EXPECT_FALSE(hostkit::pn_log_enabled(step.threshold + 1)) << step.what;
  }
  hostkit::set_log_threshold_source({});
}
