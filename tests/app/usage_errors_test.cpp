// A wrong command line, whatever the subcommand, does nothing: it exits with
// 2, names the fault and the command's usage on standard error, prints
// nothing on standard output and creates no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/run_zembrota.h"
#include "support/test_support.h"

namespace {

struct UsageCase {
  std::vector<std::string> args;
  std::string message;  // after "zembrota <command>: "
};

const UsageCase kCases[] = {
    {{"ask"}, "give the ask to answer"},
    {{"ask", "   "}, "give the ask to answer"},
    {{"ask", "--lang", "fr", "how many customers"}, "--lang must be en or es"},
    {{"ask", "--lang"}, "missing value after --lang"},
    {{"ask", "--db", "sqlite:///a.db", "--connector", "x", "how many customers"}, "give --db or --connector, not both"},
    {{"ask", "--frobnicate", "how many customers"}, "unknown option '--frobnicate'"},
    {{"ask", "--db", "not a url", "how many customers"}, ""},
    {{"schema", "--frobnicate"}, "unknown option '--frobnicate'"},
    {{"schema", "customers"}, "unexpected argument 'customers'"},
    {{"schema", "--db"}, "missing value after --db"},
    {{"schema", "--lang", "fr"}, "--lang must be en or es"},
    {{"schema", "--alias", "sales"}, "--alias names the connector of --db URL"},
    {{"schema", "--db", "not a url"}, ""},
    {{"parse", "--frobnicate", "hello"}, "unknown option '--frobnicate'"},
    {{"parse", "--lang"}, "missing value after --lang"},
    {{"parse", "--lang", "fr", "hello"}, "--lang must be en or es"},
    {{"parse", "--svo"}, "--svo: give the ask to read"},
    {{"serve", "--bogus"}, "unknown option '--bogus'"},
    {{"serve", "8000"}, "unexpected argument '8000'"},
    {{"serve", "--host"}, "missing value after --host"},
    {{"serve", "--port", "http"}, "--port needs a number from 0 (any free port) to 65535"},
    {{"serve", "--port", "70000"}, "--port needs a number from 0 (any free port) to 65535"},
    {{"serve", "--db", "not a url"}, ""},
    {{"serve", "--db"}, "--db needs a database URL"},
    {{"demo-db", "--url", "sqlite:///x.db"}, "unknown option '--url'"},
    {{"demo-db", "x.db"}, "unexpected argument 'x.db'"},
    {{"demo-db", "--db"}, "--db needs a database URL"},
    {{"demo-db", "--db", "not a url"}, ""},
};

TEST(UsageErrors, EverySubcommandRefusesAWrongCommandLineWithTwoAndDoesNothing) {
  for (const UsageCase& c : kCases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    testsupport::TempDir cwd;
    apptest::Outcome run = apptest::run_zembrota(c.args, cwd.path());
    const std::string& command = c.args.front();
    EXPECT_EQ(run.exit_code, 2) << run.err;
    EXPECT_NE(run.err.find("zembrota " + command + ": " + c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: zembrota " + command + " "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path())) << "a refused command line creates nothing";
  }
}

TEST(UsageErrors, AnUnknownOrMissingCommandListsTheCommands) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"frobnicate"}, std::vector<std::string>{}}) {
    testsupport::TempDir cwd;
    apptest::Outcome run = apptest::run_zembrota(args, cwd.path());
    EXPECT_EQ(run.exit_code, 2) << run.err;
    for (const char* command : {"ask", "demo-db", "parse", "schema", "serve"})
      EXPECT_NE(run.err.find(std::string("  ") + command + " "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  testsupport::TempDir cwd;
  apptest::Outcome help = apptest::run_zembrota({"--help"}, cwd.path());
  EXPECT_EQ(help.exit_code, 0);
}

}  // namespace
