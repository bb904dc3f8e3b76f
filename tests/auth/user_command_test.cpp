// zembrota user add and the first Admin of a new database, run as a person
// runs them: the password comes from standard input, never the arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>
#include <sqlite3.h>

#include <httplib.h>

#include "app/run_zembrota.h"
#include "hostkit/auth/passwords.h"
#include "support/test_support.h"

namespace {

// Reads the host database file through SQLite itself, not through the program under test. Each row
// is login, role and password hash, in eid order, so the tests can index rows in the order the
// users were added. A file that cannot be opened, or one without the table, gives an empty list.
std::vector<std::vector<std::string>> users_of(const std::filesystem::path& db) {
  sqlite3* handle = nullptr;
  std::vector<std::vector<std::string>> rows;
  if (sqlite3_open(db.c_str(), &handle) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    // When the statement cannot be prepared, st stays null and the loop below is skipped.
    sqlite3_prepare_v2(handle, "SELECT login, role, password_hash FROM pn_user ORDER BY eid", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < 3; ++i) {
        const auto* text = sqlite3_column_text(st, i);
        // A NULL column becomes an empty string, because a std::string must not be built from a
        // null pointer.
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
      rows.push_back(row);
    }
    // The statement goes before the connection: sqlite3_close refuses to close while one is still
    // open.
    sqlite3_finalize(st);
  }
  sqlite3_close(handle);
  return rows;
}

TEST(UserCommand, AddsUsersWithThePasswordFromStandardInput) {
  testsupport::TempDir dir;
  const std::string db = "sqlite:///" + (dir.path() / "host.db").string();
  auto added = apptest::run_zembrota({"user", "add", "ana", "--db", db}, dir.path(), "ana's secret\n");
  EXPECT_EQ(added.exit_code, 0) << added.err;
  EXPECT_NE(added.out.find("added the user \"ana\" (User)"), std::string::npos) << added.out;
  // Here the flag stands before the login and the input ends in CR LF; both characters must be
  // gone before the password is hashed.
  auto admin = apptest::run_zembrota({"user", "add", "--admin", "boss", "--db", db}, dir.path(), "boss secret\r\n");
  EXPECT_EQ(admin.exit_code, 0) << admin.err;

  const auto rows = users_of(dir.path() / "host.db");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "ana");
  EXPECT_EQ(rows[0][1], "User");
  EXPECT_TRUE(hostkit::auth::verify_password("ana's secret", rows[0][2]));
  EXPECT_EQ(rows[1][1], "Admin");
  EXPECT_TRUE(hostkit::auth::verify_password("boss secret", rows[1][2])) << "the line end is no part of the password";
  // Neither run may echo either password, on standard output or on standard error.
  for (const auto& run : {added, admin})
    for (const char* secret : {"ana's secret", "boss secret"}) {
      EXPECT_EQ(run.out.find(secret), std::string::npos);
      EXPECT_EQ(run.err.find(secret), std::string::npos);
    }
}

TEST(UserCommand, RefusesWhatItCannotDoAndChangesNothing) {
  testsupport::TempDir dir;
  const std::string db = "sqlite:///" + (dir.path() / "host.db").string();
  // This user makes "ana" a duplicate for the first case and is the one row expected at the end.
  ASSERT_EQ(apptest::run_zembrota({"user", "add", "ana", "--db", db}, dir.path(), "ana password\n").exit_code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int exit_code;
    std::string message;
  };
  // Empty input means no line was read (exit 1), while a lone line end is an empty password (exit
  // 2). "1234567" has 7 characters, one below the minimum. Where the input is "pw", itself too
  // short, the message about the arguments must still appear.
  const Case cases[] = {
      {{"user", "add", "ana"}, "another password\n", 1, "exists already"},
      {{"user", "add", "carl"}, "", 1, "no password was read"},
      {{"user", "add", "carl"}, "\n", 2, "the password is empty"},
      {{"user", "add", "carl"}, "x\n", 2, "at least 8 characters"},
      {{"user", "add", "carl"}, "1234567\n", 2, "at least 8 characters"},
      {{"user", "add", "two words"}, "pw\n", 2, "blanks"},
      {{"user", "add", "carl", "--password", "pw"}, "pw\n", 2, "never given here"},
      {{"user", "add"}, "pw\n", 2, "missing LOGIN"},
      {{"user", "remove", "ana"}, "", 2, "only action is 'add'"},
      {{"user", "add", "carl", "dora"}, "pw\n", 2, "unexpected argument"},
  };
  for (const Case& c : cases) {
    auto args = c.args;
    // Added last, so "user add" without a login is followed directly by --db, and neither that
    // option nor its value may pass for the login.
    args.insert(args.end(), {"--db", db});
    auto run = apptest::run_zembrota(args, dir.path(), c.input);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(users_of(dir.path() / "host.db").size(), 1u);
}

// Starts `zembrota serve` on a free port, collects what it prints until it
// serves, signs in with `password` when given, and stops it.
struct ServeRun {
  std::string printed;
  // Stays 0 when no address was printed, and is -1 when the sign-in got no HTTP response.
  int login_status = 0;
};
// The child writes its standard output into a pipe that the parent reads up to the address line.
// `password_from` receives the text printed so far, so it can pick the password out of it.
ServeRun serve_once(const std::filesystem::path& cwd, const std::string& db, const std::function<std::string(const std::string&)>& password_from) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    apptest::exec_zembrota({"serve", "--port", "0", "--db", db}, cwd);
  }
  // With the parent's write end left open, fgets would never see the end of the output if the
  // server exited early.
  close(fds[1]);
  FILE* out = fdopen(fds[0], "r");
  ServeRun run;
  int port = 0;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    run.printed += line;
    const std::string text(line);
    if (auto at = text.find("http://127.0.0.1:"); at != std::string::npos) {
      port = std::stoi(text.substr(at + 17));
      break;
    }
  }
  if (port > 0) {
    httplib::Client client("127.0.0.1", port);
    const std::string password = password_from(run.printed);
    auto r = client.Post("/api/auth/login", R"({"login": "admin", "password": ")" + password + "\"}", "application/json");
    run.login_status = r ? r->status : -1;
  }
  kill(pid, SIGTERM);
  // Waiting lets the server finish before a caller reads the database or starts it again. The read
  // end is closed only afterwards, so output during shutdown does not meet a closed pipe.
  waitpid(pid, nullptr, 0);
  fclose(out);
  return run;
}

TEST(FirstAdmin, ANewDatabaseShowsTheAdminPasswordOnceAndItSignsIn) {
  testsupport::TempDir dir;
  const std::string db = "sqlite:///" + (dir.path() / "host.db").string();
  std::string shown;
  const auto password_of = [&](const std::string& printed) {
    const std::string marker = "with the password ";
    const auto at = printed.find(marker);
    // Takes the rest of the line after the marker. With the 18-character marker at 40 and the line
    // end at 70, that is 70 - 40 - 18 = 12 characters from position 58.
    if (at != std::string::npos) shown = printed.substr(at + marker.size(), printed.find('\n', at) - at - marker.size());
    return shown;
  };
  const ServeRun first = serve_once(dir.path(), db, password_of);
  ASSERT_FALSE(shown.empty()) << first.printed;
  EXPECT_NE(first.printed.find("created the Admin user \"admin\""), std::string::npos);
  EXPECT_EQ(first.login_status, 200);
  const auto rows = users_of(dir.path() / "host.db");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "Admin");
  // The stored hash must not contain the password as printed.
  EXPECT_EQ(rows[0][2].find(shown), std::string::npos);

  // Same database file, so the password kept from the first run must still sign in.
  const ServeRun second = serve_once(dir.path(), db, [&](const std::string&) { return shown; });
  EXPECT_EQ(second.printed.find("password"), std::string::npos) << "shown only once: " << second.printed;
  EXPECT_EQ(second.login_status, 200);
  EXPECT_EQ(users_of(dir.path() / "host.db").size(), 1u);
}

TEST(FirstAdmin, ADatabaseWhoseFirstUserIsAnAdminGetsNoOtherAdmin) {
  testsupport::TempDir dir;
  const std::string db = "sqlite:///" + (dir.path() / "host.db").string();
  ASSERT_EQ(apptest::run_zembrota({"user", "add", "boss", "--admin", "--db", db}, dir.path(), "boss password\n").exit_code, 0);
  // The password is a dummy: the sign-in result is not checked here, only what was printed and
  // that "boss" remains the one user.
  const ServeRun run = serve_once(dir.path(), db, [](const std::string&) { return std::string("x"); });
  EXPECT_EQ(run.printed.find("created the Admin user"), std::string::npos) << run.printed;
  EXPECT_EQ(users_of(dir.path() / "host.db").size(), 1u);
}

}  // namespace
