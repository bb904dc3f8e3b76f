// What a hostile but ordinary signed-in user, or an Admin's malformed body,
// can do over HTTP on 127.0.0.1 with real sign-in cookies, on SQLite and
// PostgreSQL: bodies that would empty a file or a chat's scope, numbers no
// double holds, fields of the wrong type, a password this server may not
// store, bodies without a length, addresses of another scheme, connectors
// whose file is missing or kept in write-ahead-log mode. Every refusal is a
// client error with a "detail", and nothing changes on disk or in the
// database.
#include <gtest/gtest.h>

#include <httplib.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>
#include <netinet/in.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "auth/auth_fixture.h"
#include "support/scripted_llm_server.h"

namespace {

using authtest::HostDatabase;
using authtest::RunningApp;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// A status of -1 means that no answer arrived at all, which no expected status can match. The raw
// text is kept beside the parsed body for failure messages and for searches that should not depend
// on the shape of "detail".
struct Reply {
  int status = -1;
  Json body;
  std::string text;
};

// Every file under `folder` with its content, for before/after comparisons.
std::string tree(const fs::path& folder) {
  // A marker for a folder that does not exist keeps it distinct from an empty one, so creating the
  // folder counts as a change.
  if (!fs::exists(folder)) return "<none>";
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  // Directory iteration has no specified order. Without sorting, two snapshots of the same files
  // could differ.
  std::sort(files.begin(), files.end());
  std::string out;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    out += fs::relative(file, folder).string() + ":\n" + content.str() + "\n";
  }
  return out;
}

// Runs the whole application over real HTTP, once per database server. Each test starts with an
// Admin (root), a user who owns a chat (ana) and a user who owns nothing (bob), all signed in.
class HostileRequests : public ::testing::TestWithParam<conntest::Server> {
 protected:
  void SetUp() override {
    fs::create_directories(root_.path() / "work");
    // The working folder lies inside root_, so files that the application writes by relative path
    // land where everything() looks for them.
    cwd_ = std::make_unique<testsupport::ScopedCwd>(root_.path() / "work");
    std::string why;
    db = HostDatabase::make(GetParam(), why);
    // The skip returns from SetUp, leaving app and client null, and the test body does not run. An
    // absent server is thus reported as skipped, not failed.
    if (!db) GTEST_SKIP() << "*** " << conntest::server_name(GetParam()) << " is not available: " << why
                          << " (run scripts/test-services start) ***";
    db->add_user("root", "root password", "Admin");
    db->add_user("ana", "ana password", "User");
    db->add_user("bob", "bob password", "User");
    thread_ = db->add_thread("ana");
    // The server starts after the database is configured and filled, and the logins below need
    // both the users and the running server.
    app = std::make_unique<RunningApp>();
    client = std::make_unique<httplib::Client>("127.0.0.1", app->port());
    client->set_read_timeout(60, 0);
    root = cookie("root", "root password");
    ana = cookie("ana", "ana password");
    bob = cookie("bob", "bob password");
  }

  // Signs in through the real route and keeps only the name=value part of Set-Cookie: "name=abc;
  // Path=/" becomes "name=abc", ready to be sent back as a Cookie header. A failed login is
  // recorded as a test failure, and no response at all gives an empty string.
  std::string cookie(const std::string& login, const std::string& password) {
    auto r = client->Post("/api/auth/login", Json{{"login", login}, {"password", password}}.dump(), "application/json");
    EXPECT_TRUE(r && r->status == 200) << login;
    if (!r) return {};
    const std::string set = r->get_header_value("Set-Cookie");
    return set.substr(0, set.find(';'));
  }

  // An empty who sends the request without a cookie, that is, as a visitor who is not signed in.
  // The body argument is ignored for GET and DELETE.
  Reply send(const std::string& method, const std::string& path, const std::string& who, const std::string& body = {}) {
    httplib::Request request;
    request.method = method;
    request.path = path;
    if (!who.empty()) request.set_header("Cookie", who);
    if (method != "GET" && method != "DELETE") {
      request.body = body;
      request.set_header("Content-Type", "application/json");
    }
    Reply reply;
    if (auto r = client->send(request)) {
      reply.status = r->status;
      reply.text = r->body;
      // Parsing without exceptions turns a reply that is not JSON into a discarded value, on which
      // contains() is false. The test then fails with the reply's text instead of stopping on a
      // parse error.
      reply.body = Json::parse(r->body, nullptr, false);
    }
    return reply;
  }

  // The database's text and every file of the working folders, together.
  std::string everything() const { return db->all_text() + "\n" + tree(root_.path()); }
  std::string chat_path() const { return "/api/nlchat/" + std::to_string(thread_.chat); }

  // Members are destroyed in reverse order, and the order matters: the client goes first, then the
  // server stops, then the database is released, and the working directory is restored before its
  // temporary folder disappears.
  testsupport::TempDir root_;
  std::unique_ptr<testsupport::ScopedCwd> cwd_;
  std::unique_ptr<HostDatabase> db;
  HostDatabase::Thread thread_;
  std::unique_ptr<RunningApp> app;
  std::unique_ptr<httplib::Client> client;
  std::string root, ana, bob;
};

TEST_P(HostileRequests, BodiesWithoutTheirMembersEmptyNoFileAndNoScope) {
  // A vocabulary and a scope to lose.
  ASSERT_EQ(send("PUT", "/api/ai-config/synonyms/en", root,
                 R"({"rows": [{"term": "Customer", "synonym": "patron", "keyword_type": "entity_type"}]})")
                .status,
            200);
  // Written straight to the table, so the scope holds a connector eid without any such connector
  // having to exist.
  db->run("UPDATE pn_nlchat SET scope_db_connector_eids = '[5]', scope_modules = '[]' WHERE eid = " +
          std::to_string(thread_.chat));
  struct Case {
    std::string method, path, who, body;
    int status;
  };
  // The 422 cases are sent by someone who may make the change, so only the body can be at fault.
  // The 403 cases carry well-formed bodies, so only the sender can be: ana and bob are not Admins,
  // and the chat is not bob's.
  const std::vector<Case> cases = {
      {"PUT", "/api/ai-config/synonyms/en", root, "{}", 422},
      {"PUT", "/api/ai-config/synonyms/en", root, R"({"row": [{"term": "Customer", "synonym": "x", "keyword_type": "entity_type"}]})", 422},
      {"PUT", "/api/ai-config/synonyms/en", root, R"({"rows": [{"term": "", "synonym": "x", "keyword_type": "entity_type"}]})", 422},
      {"PUT", "/api/ai-config/synonyms/en", ana, R"({"rows": []})", 403},
      {"PUT", "/api/ai-config/classification", root, "{}", 422},
      {"PUT", "/api/ai-config/classification", root, R"({"entity_types": []})", 422},
      {"PUT", "/api/ai-config/classification", bob, R"({"entity_types": [], "attribute_types": []})", 403},
      {"PATCH", chat_path() + "/scope", ana, R"({"x": 1})", 422},
      {"PATCH", chat_path() + "/scope", ana, "{}", 422},
      {"PATCH", chat_path() + "/scope", ana, R"({"db_connector_eids": null})", 422},
      {"PATCH", chat_path() + "/scope", bob, R"({"modules": []})", 403},
  };
  // Taken after the vocabulary and scope are in place, so the comparison has something to lose. An
  // empty store would look unchanged even if a request had wiped it.
  const std::string before = everything();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path + " " + c.body);
    const Reply reply = send(c.method, c.path, c.who, c.body);
    EXPECT_EQ(reply.status, c.status) << reply.text;
    EXPECT_TRUE(reply.body.contains("detail")) << reply.text;
    // Compared after each request and not once at the end, so a failure points at the request that
    // caused the change.
    EXPECT_EQ(everything(), before);
  }
  // A member left out of the scope stays as it is, and the stored answer
  // goes only with an accepted change.
  const Reply kept = send("PATCH", chat_path() + "/scope", ana, R"({"modules": []})");
  ASSERT_EQ(kept.status, 200) << kept.text;
  EXPECT_EQ(kept.body["db_connector_eids"], Json::parse("[5]"));
  // Read from the table as well, since the reply alone would not show what was stored.
  EXPECT_EQ(db->rows("SELECT scope_db_connector_eids FROM pn_nlchat WHERE eid = " + std::to_string(thread_.chat))
                .at(0)
                .at(0)
                .to_text(),
            "[5]");
}

TEST_P(HostileRequests, NumbersNoDoubleHoldsAndFieldsOfTheWrongTypeAreRefusedWithADetail) {
  struct Case {
    std::string method, path, who, body, detail_holds;
  };
  const std::string chat = std::to_string(thread_.chat);
  // 1e999 and 1e400 are valid JSON grammar but lie beyond the largest double, about 1.8e308. They
  // are placed as text, in arrays, in nested objects and in extra members such as "x", so the
  // refusal cannot depend on one field's own check. The login case carries no cookie, so the check
  // also applies before sign-in.
  const std::vector<Case> cases = {
      {"POST", "/api/auth/login", "", R"({"login": 1e999, "password": "x"})", "out of range"},
      {"PATCH", "/api/pn_nlchat/" + chat, ana, R"({"nl_chat_name": 1e999})", "out of range"},
      {"POST", chat_path() + "/nlsentence", ana, R"({"nl_sentence": "list customers", "n": -1e999})", "out of range"},
      {"PATCH", chat_path() + "/scope", ana, R"({"modules": [1e999]})", "out of range"},
      {"PUT", "/api/ai-config/ini", root, R"({"updates": {"nlp": {"row_limit": 1e999}}})", "out of range"},
      {"PUT", "/api/ai-config/synonyms/es", root, R"({"rows": [], "x": 1e400})", "out of range"},
      {"POST", "/api/deterministic-plans", root, R"({"name": "p", "x": 1E999})", "out of range"},
      {"POST", "/api/deterministic-plans", root, R"({"name": "p", "description": []})", "description must be a text"},
      {"POST", "/api/deterministic-plans", root, R"({"name": "p", "status": {"x": 1}})", "status must be a text"},
      {"POST", "/api/deterministic-plans", root, R"({"name": "p", "start_node": 5})", "start_node must be a text"},
  };
  const std::string before = everything();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path + " " + c.body);
    const Reply reply = send(c.method, c.path, c.who, c.body);
    EXPECT_EQ(reply.status, 422) << reply.text;
    // Searches the raw reply, so the test fixes the wording of the message but not whether
    // "detail" is a text or a list.
    EXPECT_NE(reply.text.find(c.detail_holds), std::string::npos) << reply.text;
    EXPECT_EQ(everything(), before);
  }
}

// Inputs a write would once have stored unchecked, to fail later where they
// were read: plan steps of any shape, a plan named like a path, a language
// that is a path or markup, a name holding a NUL, addresses of another
// scheme for a discovery or a test. Each is refused when it is written, and
// nothing is stored.
TEST_P(HostileRequests, InputsThatWouldFailLaterAreRefusedWhenTheyAreWritten) {
  struct Case {
    std::string method, path, who, body;
    int status;
    std::string detail_holds;
  };
  const std::string chat = std::to_string(thread_.chat), sentence = std::to_string(thread_.sentence);
  // Splices the step in as raw JSON, so it can be any value: plan_with_step("3") yields "nodes":
  // {"s1": 3}. The argument must itself be valid JSON, or the request would be refused for its
  // syntax and not for its step.
  const auto plan_with_step = [](const std::string& step) {
    return R"({"name": "p", "start_node": "s1", "nodes": {"s1": )" + step + "}}";
  };
  // Longer than the 4000 characters that the expected message names as the limit.
  const std::string long_prompt(5000, 'x');
  const std::vector<Case> cases = {
      {"POST", "/api/deterministic-plans", root, plan_with_step(R"({"tool": 5})"), 422, "Step 's1': tool must be a text"},
      {"POST", "/api/deterministic-plans", root, plan_with_step(R"({"tool": {"name": "t"}})"), 422, "tool must be a text"},
      {"POST", "/api/deterministic-plans", root, plan_with_step(R"({"tool": "t", "prompt": {"a": 1}})"), 422,
       "prompt must be a text"},
      {"POST", "/api/deterministic-plans", root, plan_with_step(R"({"tool": "t", "params": "a=1"})"), 422,
       "params must be a mapping"},
      {"POST", "/api/deterministic-plans", root, plan_with_step(R"({"tool": "t", "transitions": ["s2"]})"), 422,
       "transitions must be a mapping"},
      {"POST", "/api/deterministic-plans", root,
       plan_with_step(R"({"tool": "t", "transitions": {"paths": [{"target": 7}]}})"), 422, "target must be a text"},
      {"POST", "/api/deterministic-plans", root, plan_with_step(R"({"tool": "t", "prompt": ")" + long_prompt + R"("})"),
       422, "prompt must be at most 4000 characters"},
      {"POST", "/api/deterministic-plans", root, plan_with_step("3"), 422, "a step must be a mapping"},
      {"POST", "/api/deterministic-plans", root, R"({"name": "../../../../tmp/x"})", 422,
       "name must not hold a slash"},
      {"PATCH", "/api/pn_nlsentence/" + sentence, ana, R"({"nl_sentence_language": "../../../../etc/passwd"})", 422,
       "must be one of: en, es"},
      {"PATCH", "/api/pn_nlchat/" + chat, ana, R"j({"nl_chat_language": "<b onmouseover=alert(1)>es</b>"})j", 422,
       "must be one of: en, es"},
      {"POST", chat_path() + "/nlsentence", ana, R"({"nl_sentence_language": "xx"})", 422, "must be one of: en, es"},
      {"PATCH", "/api/pn_nlchat/" + chat, ana, R"({"nl_chat_name": "before\u0000after"})", 422,
       "must not hold control characters"},
      {"POST", "/api/api-tools/discover", root, R"j({"url": "javascript:alert(1)"})j", 400,
       "Only http and https addresses can be discovered, not 'javascript'"},
      {"POST", "/api/api-tools/test", root, R"({"path": "/etc/passwd", "base_url": "file:///"})", 400,
       "Not an allowed base URL: file://"},
      {"POST", "/api/api-tools/test", root, R"({"path": "/", "base_url": "gopher://127.0.0.1:70"})", 400,
       "Not an allowed base URL: gopher://127.0.0.1:70"},
  };
  const std::string before = everything();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path + " " + c.body.substr(0, 100));
    const Reply reply = send(c.method, c.path, c.who, c.body);
    // The reply is cut to 400 characters, and the body in the trace above to 100, because the long
    // prompt would otherwise flood a failure message.
    EXPECT_EQ(reply.status, c.status) << reply.text.substr(0, 400);
    EXPECT_NE(reply.text.find(c.detail_holds), std::string::npos) << reply.text.substr(0, 400);
    EXPECT_EQ(everything(), before);
  }
  // What the checks let through: a plan of well-formed steps, a language the
  // answering speaks, a name with a line break.
  EXPECT_EQ(send("POST", "/api/deterministic-plans", root,
                 plan_with_step(R"({"id": "s1", "tool": "t", "purpose": "Execute t", "transitions": {"default": "__end__",
                    "paths": [{"condition": "x > 1", "target": "__end__", "param_mappings": [{"from_param": "a",
                    "to_param": "b", "from_step": "s1"}]}]}})"))
                .status,
            200);
  // The requests that succeed come last because they change stored data, which would break the
  // comparisons with the snapshot. The \n is a JSON escape, so the stored name has a real line
  // break: not every control character is refused.
  EXPECT_EQ(send("PATCH", "/api/pn_nlchat/" + chat, ana, R"({"nl_chat_language": "es", "nl_chat_name": "a\nb"})").status, 200);
}

TEST_P(HostileRequests, APasswordThisServerMayNotStoreIsAClientErrorAndNothingIsStored) {
  // Unset after the server has started. The server runs in this same process, so the change
  // reaches it without a restart.
  testsupport::ScopedEnv no_key("ZEMBROTA_ENCRYPTION_KEY", std::nullopt);
  const std::string before = everything();
  const Reply refused = send("POST", "/api/pn_dbconnector", root,
                             R"({"database_alias": "warehouse", "database_server_type": "Postgres", "database_password": "pw"})");
  EXPECT_EQ(refused.status, 422) << refused.text;
  // The error names the member at fault by its path in the body, so the refusal is tied to the
  // password and not to the request as a whole.
  EXPECT_EQ(refused.body["detail"][0]["loc"], Json::parse(R"(["body", "database_password"])")) << refused.text;
  EXPECT_EQ(everything(), before);
  EXPECT_TRUE(db->rows("SELECT eid FROM pn_dbconnector").empty());
  // Without a password the connector is stored; a password given later is
  // refused the same way and the stored one stays.
  const Reply stored =
      send("POST", "/api/pn_dbconnector", root, R"({"database_alias": "warehouse", "database_server_type": "Postgres"})");
  // Asserted, not just expected, because the eid read from this reply is used in each request
  // below.
  ASSERT_EQ(stored.status, 200) << stored.text;
  const std::string eid = std::to_string(stored.body["eid"].get<long long>());
  // The stored connector changed the database, so the refused update needs a snapshot of its own
  // to compare with.
  const std::string with_connector = everything();
  EXPECT_EQ(send("PATCH", "/api/pn_dbconnector/" + eid, root, R"({"database_password": "pw"})").status, 422);
  EXPECT_EQ(everything(), with_connector);
  // The body is the one that an Admin gets 422 for. The 403 shows that rights are decided before
  // the password is looked at.
  EXPECT_EQ(send("PATCH", "/api/pn_dbconnector/" + eid, ana, R"({"database_password": "pw"})").status, 403);
}

// A client that sends no length, or one that is no number, is answered at
// once: no worker waits for a body that will not come.
TEST_P(HostileRequests, BodiesWithoutAUsableLengthAreAnsweredAtOnce) {
  // The requests are written by hand to a socket, because an HTTP client library would add a
  // correct Content-Length by itself.
  struct Case {
    std::string head;
    std::string status_line;
  };
  // A missing length gives 411; one that is present but unusable gives 400. The unusable ones are
  // negative, followed by letters, given twice with different values, or 23 digits long, which is
  // beyond the 64-bit maximum of about 1.8e19. The DELETE also has no length, yet it reaches its
  // handler, which answers 404 for a chat that does not exist.
  const std::vector<Case> cases = {
      {"POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n\r\n", "HTTP/1.1 411"},
      {"PUT /api/ai-config/synonyms/en HTTP/1.1\r\nHost: x\r\nCookie: " + root + "\r\n\r\n", "HTTP/1.1 411"},
      {"POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400"},
      {"POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 2abc\r\n\r\n", "HTTP/1.1 400"},
      {"POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", "HTTP/1.1 400"},
      {"POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999999\r\n\r\n", "HTTP/1.1 400"},
      // A request that has no body to send is served as ever.
      {"DELETE /api/pn_nlchat/999999 HTTP/1.1\r\nHost: x\r\nCookie: " + root + "\r\n\r\n", "HTTP/1.1 404"},
  };
  const std::string before = everything();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head.substr(0, c.head.find('\r')));
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(app->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Limits each recv to three seconds, so a server that keeps waiting for the body makes the
    // test fail instead of hang.
    timeval wait{.tv_sec = 3, .tv_usec = 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const auto started = std::chrono::steady_clock::now();
    // MSG_NOSIGNAL turns a write to a connection that the server has closed into an error return;
    // otherwise SIGPIPE could end the whole test process.
    ASSERT_EQ(::send(fd, c.head.data(), c.head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.head.size()));
    // The whole answer: its head, then as many bytes as it announces.
    std::string reply;
    std::chrono::steady_clock::duration waited{};
    for (char chunk[512]; ;) {
      const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
      if (got <= 0) break;
      // Times only the first bytes to arrive, so reading the rest of the answer does not count
      // against the limit checked below.
      if (reply.empty()) waited = std::chrono::steady_clock::now() - started;
      reply.append(chunk, static_cast<std::size_t>(got));
      const auto head_end = reply.find("\r\n\r\n");
      const auto length_at = reply.find("Content-Length: ");
      // Stops as soon as the announced body is complete, since a connection kept open would
      // otherwise hold recv until its time-out. With the blank line at offset 100 and a length of
      // 30, reading ends at 100 + 4 + 30 = 134 bytes. The 16 skips "Content-Length: ", and stoul
      // stops at the first character that is no digit. Requiring the end of the head first means
      // that the number cannot be cut off between two chunks.
      if (head_end != std::string::npos && length_at != std::string::npos &&
          reply.size() >= head_end + 4 + std::stoul(reply.substr(length_at + 16)))
        break;
    }
    close(fd);
    ASSERT_FALSE(reply.empty()) << "no answer within 3 s";
    // rfind with position 0 matches at the start of the reply or not at all, so a status line
    // quoted further on would not count.
    EXPECT_EQ(reply.rfind(c.status_line, 0), 0u) << reply;
    EXPECT_LT(waited, std::chrono::seconds(2)) << "answered at once, not after the read time-out";
    EXPECT_NE(reply.find("detail"), std::string::npos) << reply;
  }
  EXPECT_EQ(everything(), before);
}

TEST_P(HostileRequests, DiscoveryTakesHttpAndHttpsOnlyAndImportsFollowNoRedirect) {
  // A local server that answers by script and records what it was asked, so the test can check the
  // requests that were not made as well as the replies.
  testsupport::ScriptedLlmServer target;
  target.script("/moved", {{.status = 302, .body = "", .headers = {{"Location", "/spec.json"}}}});
  // The redirect leads to a usable description. If it were followed, the request would show up in
  // the target's record.
  target.script("/spec.json", {{.body = R"({"openapi": "3.0.0", "paths": {"/pets": {"get": {}}}})"}});
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before any request needs it. The target's address is the only one listed as allowed.
  std::ofstream(root_.path() / "work" / "pn_config.ini") << "[nlp]\napi_tool_allowed_base_urls = " << target.base_url()
                                                         << "\n";
  for (const std::string& url : std::vector<std::string>{
           "file:///etc/passwd", "gopher://127.0.0.1:" + std::to_string(target.port()) + "/x", "ftp://127.0.0.1/x"}) {
    SCOPED_TRACE(url);
    const Reply refused = send("POST", "/api/api-tools/discover", root, Json{{"url", url}}.dump());
    EXPECT_EQ(refused.status, 400) << refused.text;
    EXPECT_NE(refused.text.find("Only http and https addresses can be discovered"), std::string::npos) << refused.text;
    // The same address gives bob 403 and not 400, so his rights are decided before the address is
    // examined.
    EXPECT_EQ(send("POST", "/api/api-tools/discover", bob, Json{{"url", url}}.dump()).status, 403);
  }
  // The import of a document that moved: the redirect is not followed, and
  // the fallback proposes the address as asked.
  auto imported = client->Post("/api/api-tools/discover-spec", httplib::Headers{{"Cookie", root}},
                               httplib::MultipartFormDataItems{{"spec_url", target.base_url() + "/moved", "", ""}});
  // A failed connection gives an empty result, and dereferencing it below would not be valid.
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->status, 200) << imported->body;
  EXPECT_EQ(Json::parse(imported->body)["source"], "heuristic") << imported->body;
  EXPECT_TRUE(target.requests("/spec.json").empty()) << "the redirect's target was not fetched";
  // An address typed without a scheme is read as https in the fallback too:
  // only http is allowed for this server, so nothing is asked of it at all.
  const std::size_t asked = target.requests().size();
  auto schemeless = client->Post(
      "/api/api-tools/discover-spec", httplib::Headers{{"Cookie", root}},
      httplib::MultipartFormDataItems{{"spec_url", target.base_url().substr(std::string("http://").size()) + "/spec.json", "", ""}});
  ASSERT_TRUE(schemeless);
  EXPECT_EQ(schemeless->status, 400) << schemeless->body;
  EXPECT_NE(schemeless->body.find("Not an allowed base URL: https://127.0.0.1:"), std::string::npos) << schemeless->body;
  // The count is compared across all paths, so a request to any address on the target would be
  // noticed, not just one for the description.
  EXPECT_EQ(target.requests().size(), asked);
}

// A connector "opened read-only, never created": its test creates no file,
// neither a missing database nor log files beside one in write-ahead-log mode.
TEST_P(HostileRequests, TestingASqliteConnectorLeavesNoFileBehind) {
  const fs::path folder = root_.path() / "user data";
  fs::create_directories(folder);
  const fs::path file = folder / "user.db";
  {
    sqlite3* handle = nullptr;
    // Write-ahead-log mode is recorded in the database file and outlasts this connection. Later
    // opens therefore find the file in that mode without asking for it.
    ASSERT_EQ(sqlite3_open(file.c_str(), &handle), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(handle, "PRAGMA journal_mode=WAL; CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closing the last connection moves the log into the database and removes the -wal and -shm
    // files. The check below confirms that the folder starts with the database file alone, since
    // leftovers would spoil the listing at the end.
    sqlite3_close(handle);
  }
  ASSERT_FALSE(fs::exists(folder / "user.db-wal"));
  // Stores a connector through the API and returns its eid as text for use in a path. It uses
  // EXPECT because the ASSERT macros cannot be used in a lambda that returns a value.
  const auto connector = [&](const std::string& alias, const fs::path& database) {
    const Reply made = send("POST", "/api/pn_dbconnector", root,
                            Json{{"database_alias", alias}, {"database_server_type", "SQLite"}, {"database_name", database.string()}}
                                .dump());
    EXPECT_EQ(made.status, 200) << made.text;
    return std::to_string(made.body.value("eid", 0LL));
  };
  // Storing a connector does not require its file to exist: gone.db is accepted here, and its
  // absence shows only when the connection is tested.
  const std::string present = connector("user_file", file), missing = connector("moved_away", folder / "gone.db");
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  // An ordinary open of a database in this mode creates -wal and -shm files beside it as soon as
  // it is read, so a successful test is where extra files would be expected.
  const Reply tested = send("POST", "/api/dbconnector/" + present + "/test-connection", root);
  EXPECT_EQ(tested.status, 200) << tested.text;
  EXPECT_EQ(tested.body["status"], "success") << tested.text;
  const Reply absent = send("POST", "/api/dbconnector/" + missing + "/test-connection", root);
  // The failure is read from the body's "status" and "error_type"; the HTTP status is not pinned
  // here.
  EXPECT_EQ(absent.body["status"], "error") << absent.text;
  EXPECT_EQ(absent.body["error_type"], "OperationalError") << absent.text;
  EXPECT_EQ(send("POST", "/api/dbconnector/" + present + "/test-connection", bob).status, 403);
  // Comparing the complete listing rules out a newly made gone.db as well as log files beside
  // user.db.
  EXPECT_EQ(listing(), std::vector<std::string>{"user.db"});
}

// Runs each test once per server. The name function labels the runs by server and not by index, so
// a failure or skip shows which database it concerns; the names must be unique and made of
// characters that googletest accepts.
INSTANTIATE_TEST_SUITE_P(Databases, HostileRequests, ::testing::ValuesIn(authtest::user_store_servers()),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
