// The web application in a real browser: `zembrota serve` on a fresh demo
// database with sign-in on, driven by headless chromium (tests/ui/app.js).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "build_paths.h"
#include "hostkit/db.h"
#include "support/test_support.h"
#include "ui/signed_server.h"

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using uitest::run;
using uitest::SignedServer;

// Read once, before main runs, so a change to ZEMBROTA_HOME inside a test has no effect here. The
// working folder stands in when it is unset.
const fs::path kSource = std::getenv("ZEMBROTA_HOME") ? std::getenv("ZEMBROTA_HOME") : ".";

TEST(BrowserApp, SignInChatSettingsScopeAndSpanish) {
  ASSERT_TRUE(fs::exists("/usr/bin/chromium")) << "Debian chromium is missing: run scripts/setup";
  ASSERT_TRUE(fs::exists(kSource / "node_modules" / "puppeteer-core")) << "npm puppeteer-core is missing: run scripts/setup";
  // The link names the running test binary, so the result doesn't depend on the working folder:
  // from build/tests/x the first parent is build/tests, the second build.
  const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
  const fs::path shots = build / "ui_screenshots";
  fs::create_directories(shots);

  // Declared before the server on purpose: locals are destroyed in reverse order, so the server is
  // stopped while its folder still exists.
  testsupport::TempDir dir;
  const fs::path db = dir.path() / "demo.db";
  const std::string url = "sqlite:///" + db.string();
  // The language model never answers here: asks stay on the native road.
  // Twelve document sources: more than one page of the scope picker.
  std::string urls;
  for (int i = 1; i <= 12; ++i) urls += (i > 1 ? ", " : "") + std::string("https://docs.test/d") + (i < 10 ? "0" : "") + std::to_string(i);
  dir.write("pn_config.ini", "[nlp]\nanswer_asks_via_llm = False\n[documents]\ndocument_source_urls = " + urls + "\n");
  SignedServer server(dir.path(), url);
  // The port stays 0 when the server ends, or closes its output, without printing its address.
  ASSERT_GT(server.port(), 0) << "zembrota serve did not start";
  ASSERT_FALSE(server.password().empty()) << "no first Admin password was printed";
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());

  // The counts the answers must show, from sqlite3 on the same file.
  auto sqlite_count = [&](const std::string& sql) {
    int status = 0;
    // sqlite3 ends the count with a newline. It has to go, because the count is pasted into the
    // middle of a shell command, which a newline would cut in two.
    std::string count = run("sqlite3 " + db.string() + " \"" + sql + "\"", status);
    // ASSERT_ macros return without a value and can't be used in a lambda that returns a string.
    // The emptiness checks after the calls stop the test instead.
    EXPECT_EQ(status, 0) << count;
    while (!count.empty() && std::isspace(static_cast<unsigned char>(count.back()))) count.pop_back();
    return count;
  };
  // Two layers of quoting: the shell receives \" inside its double quotes and hands sqlite3
  // "order", which needs the quotes because ORDER is an SQL keyword.
  const std::string orders = sqlite_count("SELECT COUNT(*) FROM \\\"order\\\" WHERE strftime('%Y', order_date) = '2024'");
  const std::string customers = sqlite_count("SELECT COUNT(*) FROM customer");
  ASSERT_FALSE(orders.empty());
  ASSERT_FALSE(customers.empty());

  // The script takes its arguments by position, ending in pairs of a question and the count its
  // answer must show. Single quotes keep each question one argument, and 2>&1 brings the script's
  // errors into the output that a failure prints.
  const std::string command = "cd " + (kSource / "tests" / "ui").string() + " && NODE_PATH=" +
                              (kSource / "node_modules").string() + " node app.js " + origin + " admin " +
                              server.password() + " " + shots.string() +
                              " 'how many orders were placed in 2024?' " + orders +
                              " 'how many customers are there?' " + customers + " 2>&1";
  int status = 0;
  const std::string output = run(command, status);
  EXPECT_EQ(status, 0) << output;
  std::printf("%s", output.c_str());
}

// A connector to a database of its own, from the Admin's registration to a
// user's answer (tests/ui/connectors.js).
TEST(BrowserApp, AConnectorRegisteredByTheAdminAnswersAUsersScopedChat) {
  ASSERT_TRUE(fs::exists("/usr/bin/chromium")) << "Debian chromium is missing: run scripts/setup";
  ASSERT_TRUE(fs::exists(kSource / "node_modules" / "puppeteer-core")) << "npm puppeteer-core is missing: run scripts/setup";
  const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
  const fs::path shots = build / "ui_screenshots";
  fs::create_directories(shots);

  testsupport::TempDir dir;
  // Must be set before the server is started, since the child process gets its environment at the
  // fork.
  testsupport::ScopedEnv key("ZEMBROTA_ENCRYPTION_KEY", "a key for the browser test");
  const fs::path db = dir.path() / "demo.db";
  const fs::path workshop = dir.path() / "workshop.db";
  int status = 0;
  // A table the demo company does not have, in a file of its own.
  std::string made = run("sqlite3 " + workshop.string() +
                             " \"CREATE TABLE gizmo (id INTEGER PRIMARY KEY, gizmo_name TEXT NOT NULL, weight REAL);"
                             " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 37)"
                             " INSERT INTO gizmo (gizmo_name, weight) SELECT 'gizmo ' || i, i * 1.5 FROM n;\"",
                         status);
  ASSERT_EQ(status, 0) << made;
  std::string count = run("sqlite3 " + workshop.string() + " \"SELECT COUNT(*) FROM gizmo\"", status);
  while (!count.empty() && std::isspace(static_cast<unsigned char>(count.back()))) count.pop_back();
  // The recursion starts at 1 and adds i + 1 while i < 37, so the last row is 37, with a weight of
  // 55.5. The same count is later the answer expected in the chat.
  ASSERT_EQ(count, "37");
  dir.write("pn_config.ini", "[nlp]\nanswer_asks_via_llm = False\n");
  // The server is started on demo.db alone. The path of workshop.db goes only to the browser
  // script.
  SignedServer server(dir.path(), "sqlite:///" + db.string());
  ASSERT_GT(server.port(), 0) << "zembrota serve did not start";
  // The shell's printf turns \n into the newline that ends the password line on standard input.
  // The status of a pipeline is that of its last command, so it tells whether `user add` worked.
  const std::string added = run("cd " + dir.path().string() + " && printf 'bea password 1\\n' | " ZEMBROTA_BINARY
                                " user add bea --db sqlite:///" + db.string() + " 2>&1",
                                status);
  ASSERT_EQ(status, 0) << added;

  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  // Holds characters with a meaning in a URL (: @ / ?) and a $ that the shell would expand. The
  // single quotes around it in the command keep it whole, so a replacement must not contain a
  // single quote.
  const std::string secret = "Wk$h0p:p@ss/w?rd";
  const std::string command = "cd " + (kSource / "tests" / "ui").string() + " && NODE_PATH=" +
                              (kSource / "node_modules").string() + " node connectors.js " + origin + " admin " +
                              server.password() + " bea 'bea password 1' " + shots.string() + " " +
                              workshop.string() + " '" + secret + "' 'how many gizmos are there?' " + count + " 2>&1";
  const std::string output = run(command, status);
  EXPECT_EQ(status, 0) << output;
  std::printf("%s", output.c_str());
}

// What a user writes (chat name, asks, follow-ups, names, descriptions) runs
// no script in the Admin's browser, and his stored answer refuses markup
// (tests/ui/hostile_text.js).
TEST(BrowserApp, WhatAUserWritesRunsNoScriptInTheAdminsBrowser) {
  ASSERT_TRUE(fs::exists("/usr/bin/chromium")) << "Debian chromium is missing: run scripts/setup";
  ASSERT_TRUE(fs::exists(kSource / "node_modules" / "puppeteer-core")) << "npm puppeteer-core is missing: run scripts/setup";
  const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
  const fs::path shots = build / "ui_screenshots";
  fs::create_directories(shots);

  testsupport::TempDir dir;
  const fs::path db = dir.path() / "demo.db";
  dir.write("pn_config.ini", "[nlp]\nanswer_asks_via_llm = False\n");
  SignedServer server(dir.path(), "sqlite:///" + db.string());
  ASSERT_GT(server.port(), 0) << "zembrota serve did not start";
  int status = 0;
  // A second account, so that the one who writes the texts is not the Admin who views them.
  const std::string added = run("cd " + dir.path().string() + " && printf 'bob password 1\\n' | " ZEMBROTA_BINARY
                                " user add bob --db sqlite:///" + db.string() + " 2>&1",
                                status);
  ASSERT_EQ(status, 0) << added;
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  // No expected answers are passed here: the script's exit status alone decides the test.
  const std::string command = "cd " + (kSource / "tests" / "ui").string() + " && NODE_PATH=" +
                              (kSource / "node_modules").string() + " node hostile_text.js " + origin + " admin " +
                              server.password() + " bob 'bob password 1' " + shots.string() + " 2>&1";
  const std::string output = run(command, status);
  EXPECT_EQ(status, 0) << output;
  std::printf("%s", output.c_str());
}

// A stored answer planted straight into the database file runs no script in
// the Admin's browser when the chat is shown again (tests/ui/planted_answer.js).
// What someone with the database file in hand writes as the chat's answer:
// a script, handlers, a javascript: link, beside a text and a table.
std::string planted_content() {
  // Each active piece sets window.__pwned to a number of its own, 1 to 7 here and 8 in the steps,
  // so a value found in the page tells which piece ran. Keep the numbers distinct when adding one.
  const std::string view =
      "<p>The planted answer text</p><script>window.__pwned=1</script>"
      "<img src=x onerror=\"window.__pwned=2\"><a href=\"javascript:window.__pwned=3\">link</a>"
      "<div onclick=\"window.__pwned=4\" style=\"background:url(javascript:window.__pwned=5)\">d</div>"
      "<svg onload=\"window.__pwned=6\"></svg><iframe src=\"javascript:window.__pwned=7\"></iframe>"
      "<table class=\"planted\"><tr><td>a</td><td>b</td></tr></table>";
  return nlohmann::json({{"answer_view_content", view}, {"steps_view_content", "<script>window.__pwned=8</script>"}}).dump();
}

TEST(BrowserApp, APlantedStoredAnswerRunsNoScriptWhenItIsShownAgain) {
  ASSERT_TRUE(fs::exists("/usr/bin/chromium")) << "Debian chromium is missing: run scripts/setup";
  ASSERT_TRUE(fs::exists(kSource / "node_modules" / "puppeteer-core")) << "npm puppeteer-core is missing: run scripts/setup";
  const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
  const fs::path shots = build / "ui_screenshots";
  fs::create_directories(shots);
  testsupport::TempDir dir;
  const fs::path db = dir.path() / "demo.db";
  dir.write("pn_config.ini", "[nlp]\nanswer_asks_via_llm = False\n");
  SignedServer server(dir.path(), "sqlite:///" + db.string());
  ASSERT_GT(server.port(), 0) << "zembrota serve did not start";
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  // Ends in a space and stops before the subcommand, so that the prepare and check runs share it.
  const std::string node = "cd " + (kSource / "tests" / "ui").string() + " && NODE_PATH=" +
                           (kSource / "node_modules").string() + " node planted_answer.js ";
  int status = 0;
  const std::string prepared = run(node + "prepare " + origin + " admin " + server.password() + " 2>&1", status);
  ASSERT_EQ(status, 0) << prepared;
  // The search from the end skips whatever was printed before the last {"chat" object. Everything
  // from there on is parsed, so only whitespace may follow the object. Without a match substr
  // throws and the test fails.
  const long long chat = nlohmann::json::parse(prepared.substr(prepared.rfind("{\"chat\"")))["chat"].get<long long>();

  // Written into the file itself: no statement to run again, only the content to replay.
  {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + db.string())).connect();
    // Walks from the chat through has_nl_sentence to its sentences, then through is_interpreted_as
    // to the answers. The values are bound, so the quotes in the planted markup can't break the
    // statement.
    const auto changed = c->execute(
        "UPDATE pn_nlanswer SET db_query_string = NULL, nl_answer_content_json = :content WHERE eid IN (SELECT "
        "i.eid_to FROM is_interpreted_as AS i JOIN has_nl_sentence AS h ON h.eid_to = i.eid_from WHERE h.eid_from = :chat)",
        {{"content", hostkit::Value(planted_content())}, {"chat", hostkit::Value(chat)}});
    // With 0 rows changed, the check would look at an untouched answer and prove nothing. A
    // failure here leaves before the commit.
    ASSERT_EQ(changed.rowcount, 1) << "the chat's one stored answer";
    // The server is another process and sees the new content only once it is committed.
    c->commit();
  }
  // The same server is still running, so the planted content can only reach it through the
  // database file.
  const std::string output = run(node + "check " + origin + " admin " + server.password() + " " + std::to_string(chat) +
                                     " " + shots.string() + " 2>&1",
                                 status);
  EXPECT_EQ(status, 0) << output;
  std::printf("%s\n", output.c_str());
}

}  // namespace
