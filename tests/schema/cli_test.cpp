// zembrota schema as an administrator runs it: the host's models, a database
// with its overrides file, and refused options.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "build_paths.h"
#include "schema_test_support.h"
#include "support/test_support.h"

namespace {

struct CommandRun {
  // Stays -1 when the command could not be started or was ended by a signal, which no exit code
  // from 0 to 255 can be confused with.
  int status = -1;
  std::string out;
};

// Runs the binary in `cwd` with stdout captured (stderr is left alone).
CommandRun run(const std::string& args, const std::filesystem::path& cwd) {
  // The change of folder matters because the command looks for config/ relative to where it runs,
  // so each test sees just the files it wrote. The arguments are left unquoted for the shell to
  // split into options.
  std::string command = "cd '" + cwd.string() + "' && '" ZEMBROTA_BINARY "' " + args + " 2>/dev/null";
  CommandRun result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.out.append(buffer, n);
  // Called after the output was read to its end, since a child with a full pipe would block. The
  // result is a wait status and must be decoded: on Linux an exit code of 2 arrives as 512.
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(SchemaCommand, HostModelsInSpanishAsJson) {
  testsupport::TempDir dir;
  CommandRun r = run("schema --lang es --json", dir.path());
  // An assertion and not an expectation, as the parse below would throw on the output of a failed
  // run.
  ASSERT_EQ(r.status, 0) << r.out;
  auto doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["locale"], "es");
  EXPECT_TRUE(doc["overrides"].is_null());
  bool found = false;
  for (const auto& row : doc["entity_types"]) {
    EXPECT_FALSE(row["ENTITY_TYPE_DB_NAME"].get<std::string>().starts_with("pn_"));
    if (row["ENTITY_TYPE_NAME"] == "Customer") found = row["ENTITY_TYPE_NAME_LOCALE"] == "Cliente";
  }
  EXPECT_TRUE(found);
  // The demo company's 26 relations and the 4 of its exception alerts (the
  // mechanisms their actions implement are the NL system's own records).
  EXPECT_EQ(doc["relations"].size(), 30u);
}

// The database file shop.db gives the connector its name, and that name selects shop.json.
TEST(SchemaCommand, DatabaseWithItsOverridesFile) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "shop.db").string();
  schematest::run_sql(url, {"CREATE TABLE item (id INTEGER PRIMARY KEY, item_name TEXT)"});
  dir.write("config/db_connectors/schema_overrides/shop.json", R"({"entity_types": {"item": {"description": "What we sell"}}})");
  CommandRun text = run("schema --db " + url, dir.path());
  ASSERT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("as connector \"shop\""), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("shop.json -- applied"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("What we sell"), std::string::npos);
  EXPECT_NE(text.out.find("Relations (0)"), std::string::npos);

  // Valid JSON of the wrong shape. The command still succeeds, reports why the overrides were left
  // out, and shows the item without a description.
  dir.write("config/db_connectors/schema_overrides/shop.json", "[1]");
  CommandRun broken = run("schema --db " + url + " --json", dir.path());
  ASSERT_EQ(broken.status, 0);
  auto doc = nlohmann::json::parse(broken.out);
  EXPECT_EQ(doc["overrides"]["state"], "not applied: the top level must be a JSON object");
  EXPECT_EQ(doc["entity_types"][0]["ENTITY_TYPE_DESC"], "");
}

// Refused options exit with 2, a database that cannot be opened with 1, so a script can tell them
// apart.
TEST(SchemaCommand, RefusesBadOptionsAndReportsUnreachableDatabases) {
  testsupport::TempDir dir;
  EXPECT_EQ(run("schema --lang fr", dir.path()).status, 2);
  EXPECT_EQ(run("schema --alias x", dir.path()).status, 2);
  EXPECT_EQ(run("schema --verbose", dir.path()).status, 2);
  EXPECT_EQ(run("schema --db sqlite:///" + (dir.path() / "no/such/dir/x.db").string(), dir.path()).status, 1);
}

}  // namespace
