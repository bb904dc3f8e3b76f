// The zembrota executable as a person runs it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "app/run_zembrota.h"
#include "support/demo_database.h"
#include "support/scripted_llm_server.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
};

// Starts the binary with its stdout on a pipe.
Child spawn(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    apptest::exec_zembrota(args, cwd);
  }
  close(fds[1]);
  return {pid, fdopen(fds[0], "r")};
}

// Starts `serve --port 0` in `cwd` without an encryption key, its stdout
// and stderr on one pipe; what it printed up to its address, then stops it.
std::string start_up_output(const std::filesystem::path& cwd) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    unsetenv("ZEMBROTA_ENCRYPTION_KEY");
    apptest::exec_zembrota({"serve", "--port", "0"}, cwd);
  }
  close(fds[1]);
  FILE* out = fdopen(fds[0], "r");
  std::string text;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    text += line;
    if (text.find("serving on http://") != std::string::npos) break;
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  fclose(out);
  return text;
}

int wait_exit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(Serve, PrintsTheUrlServesHealthAndStopsOnSigterm) {
  testsupport::TempDir dir;
  Child child = spawn({"serve", "--port", "0"}, dir.path());
  ASSERT_GT(child.pid, 0);
  char line[512];
  int port = 0;
  while (std::fgets(line, sizeof line, child.out)) {
    std::string text(line);
    auto at = text.find("http://127.0.0.1:");
    if (at != std::string::npos) {
      port = std::stoi(text.substr(at + 17));
      break;
    }
  }
  ASSERT_GT(port, 0) << "the URL is printed";
  httplib::Client client("127.0.0.1", port);
  auto health = client.Get("/api/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_NE(health->body.find("\"ok\""), std::string::npos);
  auto missing = client.Get("/api/no-such-route");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->body, R"({"detail": "Not Found"})");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "zembrota.db")) << "the demo database is created";
  kill(child.pid, SIGTERM);
  EXPECT_EQ(wait_exit(child.pid), 0);
  fclose(child.out);
}

TEST(Serve, BadOptionsAndAnUnusableDatabaseGiveMessagesNotCrashes) {
  testsupport::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int exit_code;
  };
  const Case cases[] = {
      {{"serve", "--port", "http"}, 2},
      {{"serve", "--bogus"}, 2},
      {{"serve", "--db", "not a url"}, 2},
      {{"demo-db", "--db", "sqlite:////no/such/folder/x.db"}, 1},
      {{"frobnicate"}, 2},
  };
  for (const auto& c : cases) {
    Child child = spawn(c.args, dir.path());
    char buf[256];
    while (std::fgets(buf, sizeof buf, child.out)) {
    }
    fclose(child.out);
    EXPECT_EQ(wait_exit(child.pid), c.exit_code) << c.args.back();
  }
}

// `zembrota serve --port 0` on a copy of the demo company in `dir`, with an
// Admin signed in; stopped (and its exit checked) when it goes.
class ServedApp {
 public:
  // On a copy of the demo database, or on the database at `url` (the demo
  // company is created there on the first start).
  explicit ServedApp(const testsupport::TempDir& dir, std::optional<std::string> url = std::nullopt) {
    if (!url) {
      testsupport::copy_demo_database(dir.path() / "host.db");
      url = "sqlite:///" + (dir.path() / "host.db").string();
    }
    child_ = spawn({"serve", "--port", "0", "--db", *url}, dir.path());
    std::string password;
    char line[512];
    while (child_.pid > 0 && port_ == 0 && std::fgets(line, sizeof line, child_.out)) {
      const std::string text(line);
      printed_ += text;
      const std::string marker = "with the password ";
      if (auto at = text.find(marker); at != std::string::npos)
        password = text.substr(at + marker.size(), text.find('\n', at) - at - marker.size());
      if (auto at = text.find("serving on http://127.0.0.1:"); at != std::string::npos) port_ = std::stoi(text.substr(at + 28));
    }
    if (port_ == 0 || password.empty()) return;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(60, 0);
    auto login = client_->Post("/api/auth/login", R"({"login": "admin", "password": ")" + password + "\"}", "application/json");
    if (!login || login->status != 200) return;
    const std::string set_cookie = login->get_header_value("Set-Cookie");
    admin_ = {{"Cookie", set_cookie.substr(0, set_cookie.find(';'))}};
  }
  ~ServedApp() {
    if (child_.pid <= 0) return;
    kill(child_.pid, SIGTERM);
    EXPECT_EQ(wait_exit(child_.pid), 0);
    fclose(child_.out);
  }
  // SIGTERM, then the exit code and how long the process took to end.
  struct Stopped {
    int exit_code = -1;
    std::chrono::milliseconds took{0};
  };
  Stopped stop() {
    const auto asked = std::chrono::steady_clock::now();
    kill(child_.pid, SIGTERM);
    Stopped stopped{wait_exit(child_.pid)};
    stopped.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    fclose(child_.out);
    child_.pid = -1;
    return stopped;
  }
  // A request as the signed-in Admin, on a connection of its own.
  httplib::Result admin_request(const std::string& method, const std::string& path, const std::string& body = {}) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(120, 0);
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = admin_;
    if (!body.empty()) {
      request.body = body;
      request.set_header("Content-Type", "application/json");
    }
    return client.send(request);
  }
  bool signed_in() const { return !admin_.empty(); }
  int port() const { return port_; }
  const std::string& printed() const { return printed_; }
  // The Admin's live test of an API tool of this definition.
  nlohmann::json test_tool(const nlohmann::json& definition) { return post("/api/api-tools/test", definition); }
  // The Admin's requests; the answer's JSON (null when it fails).
  nlohmann::json post(const std::string& path, const nlohmann::json& body) {
    auto r = client_->Post(path, admin_, body.dump(), "application/json");
    EXPECT_TRUE(r && r->status == 200) << path << ": " << (r ? r->body : "no answer");
    return r && r->status == 200 ? nlohmann::json::parse(r->body) : nlohmann::json();
  }
  nlohmann::json get(const std::string& path) {
    auto r = client_->Get(path, admin_);
    EXPECT_TRUE(r && r->status == 200) << path << ": " << (r ? r->body : "no answer");
    return r && r->status == 200 ? nlohmann::json::parse(r->body) : nlohmann::json();
  }

 private:
  Child child_;
  int port_ = 0;
  std::string printed_;
  std::unique_ptr<httplib::Client> client_;
  httplib::Headers admin_;
};

// The packaged start, with no AUTH_SECRET: an ask the native road cannot
// answer goes to the agent, whose business read tool calls this server's own
// API and gets the record, not a refusal; the card shows the record.
TEST(Serve, WithoutAnAuthSecretTheAgentsBusinessReadToolsWork) {
  testsupport::TempDir dir;
  testsupport::ScriptedLlmServer provider;
  provider.respond("/v1/chat/completions", [](const testsupport::RecordedRequest& r) {
    const bool offers_tools = nlohmann::json::parse(r.body).contains("tools");
    return testsupport::ScriptedReply{
        .body = offers_tools ? testsupport::openai_reply("", {{"GET__customer", "{}"}})
                             : testsupport::openai_reply("no tools here")};
  });
  dir.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\ndeepseek_base_url = " +
                                 provider.base_url() +
                                 "/v1\n\n[nlp]\nuse_agentic_planner_and_deterministic_executor = False\n"
                                 "use_workflow_agent = True\nanswer_asks_via_deterministic_plan_and_execution = False\n"
                                 "answer_asks_via_llm = False\nenable_ask_suggester_fallback = False\n");
  testsupport::ScopedEnv no_secret("AUTH_SECRET", std::nullopt);
  testsupport::ScopedEnv key("DEEPSEEK_API_KEY", "sk-serve-agent-test");
  ServedApp app(dir);
  ASSERT_TRUE(app.signed_in()) << app.printed();

  const auto chat = app.post("/api/pn_nlchat", {{"nl_chat_name", "agents"}});
  ASSERT_TRUE(chat.contains("eid"));
  const std::string chats = "/api/nlchat/" + std::to_string(chat["eid"].get<long long>());
  app.post(chats + "/nlsentence", {{"nl_sentence", "which zebras like the moon"}});
  const std::string page = app.get(chats + "/custom_content").value("html", "");
  ASSERT_FALSE(provider.requests("/v1/chat/completions").empty()) << "the agent ran";
  EXPECT_EQ(page.find("TOOL_ERROR"), std::string::npos) << page.substr(0, 3000);
  EXPECT_NE(page.find("customer_name"), std::string::npos) << page.substr(0, 3000);
}

// The address `serve` binds is the application's own one: the Admin's live
// tool test without a base URL reaches this server with the service token,
// while a listener on a port the server does not own (allowed as an outside
// address) receives requests only when they are addressed to it, and never
// with a token.
TEST(Serve, ToolTestsAndTheirTokenReachTheBoundAddressOnly) {
  testsupport::TempDir dir;
  testsupport::ScriptedLlmServer elsewhere;
  elsewhere.script("/api/auth/me", {{.body = R"({"login": "not this server"})"}});
  dir.write("pn_config.ini", "[nlp]\napi_tool_allowed_base_urls = " + elsewhere.base_url() + "\n");
  testsupport::ScopedEnv secret("AUTH_SECRET", "serve-token-test-secret");
  ServedApp app(dir);
  ASSERT_TRUE(app.signed_in()) << app.printed();

  const auto own = app.test_tool({{"path", "/api/auth/me"}});
  EXPECT_EQ(own["url"], "http://127.0.0.1:" + std::to_string(app.port()) + "/api/auth/me");
  EXPECT_EQ(own["http_status"], 200) << own.dump();
  EXPECT_EQ(own["body_parsed"]["login"], "zembrota-service") << "the token reached this server";
  const auto outside = app.test_tool({{"path", "/api/auth/me"}, {"base_url", elsewhere.base_url()}});
  EXPECT_EQ(outside["body_parsed"]["login"], "not this server");
  ASSERT_EQ(elsewhere.requests().size(), 1u);
  EXPECT_EQ(elsewhere.requests()[0].header("authorization"), "") << "no token to a port this server does not own";
}

// The address a host application listens on by custom, 127.0.0.1:8000, held
// by a listener while `serve` runs on another port: a tool test with an
// empty or no base URL goes to the server that runs it, and the listener
// receives nothing, no token.
TEST(Serve, AListenerOnTheCustomaryPortReceivesNoToolTestAndNoToken) {
  constexpr int kCustomaryPort = 8000;
  auto listener = testsupport::ScriptedLlmServer::on_port(kCustomaryPort);
  if (!listener)
    GTEST_SKIP() << "127.0.0.1:" << kCustomaryPort << " cannot be bound here (another program listens on it): "
                 << "the case needs that port free";
  listener->script("/api/auth/me", {{.body = R"({"login": "the listener on the customary port"})"}});
  testsupport::TempDir dir;
  testsupport::ScopedEnv secret("AUTH_SECRET", "serve-token-test-secret");
  ServedApp app(dir);
  ASSERT_TRUE(app.signed_in()) << app.printed();
  ASSERT_NE(app.port(), kCustomaryPort);

  for (const auto& definition : {nlohmann::json{{"path", "/api/auth/me"}, {"base_url", ""}},
                                 nlohmann::json{{"path", "/api/auth/me"}}}) {
    SCOPED_TRACE(definition.dump());
    const auto tested = app.test_tool(definition);
    EXPECT_EQ(tested["url"], "http://127.0.0.1:" + std::to_string(app.port()) + "/api/auth/me");
    EXPECT_EQ(tested["body_parsed"]["login"], "zembrota-service") << tested.dump();
  }
  EXPECT_TRUE(listener->requests().empty()) << listener->requests().size() << " requests reached 127.0.0.1:8000, "
                                            << "the first with authorization \""
                                            << (listener->requests().empty() ? "" : listener->requests()[0].header("authorization"))
                                            << "\"";
}

// Without a key a connector password is refused unless clear text is
// allowed: the start says which, and warns of unencrypted passwords only
// when they would be stored so.
TEST(Serve, TheStartSaysWhatBecomesOfConnectorPasswordsWithoutAKey) {
  testsupport::TempDir dir;
  const std::string refused = start_up_output(dir.path());
  ASSERT_NE(refused.find("serving on http://"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("UNENCRYPTED"), std::string::npos) << refused;
  EXPECT_NE(refused.find("a database connector with a password is refused until it is set"), std::string::npos)
      << refused;
  dir.write("pn_config.ini", "[nlp]\nallow_clear_text_connector_passwords = True\n");
  const std::string allowed = start_up_output(dir.path());
  EXPECT_NE(allowed.find("database connector passwords are stored UNENCRYPTED"), std::string::npos) << allowed;
}

namespace {

// A statement that runs for minutes on the demo company's data: the customers
// joined with themselves five times over, counted.
const char* const kLongStatement =
    "SELECT COUNT(*) AS n FROM customer AS a, customer AS b, customer AS c, customer AS d, customer AS e";

// The stored answer of the one sentence of a new chat, its statement replaced
// in the database itself by one that runs for minutes; the chat's id.
long long chat_whose_stored_answer_runs_long(ServedApp& app, const std::string& url) {
  auto chat = app.admin_request("POST", "/api/pn_nlchat", R"({"nl_chat_name": "stopping"})");
  EXPECT_TRUE(chat && chat->status == 200) << (chat ? chat->body : "no answer");
  if (!chat) return 0;
  const long long chat_eid = nlohmann::json::parse(chat->body)["eid"].get<long long>();
  const std::string base = "/api/nlchat/" + std::to_string(chat_eid);
  auto sentence = app.admin_request("POST", base + "/nlsentence", R"({"nl_sentence": "how many customers are there?"})");
  EXPECT_TRUE(sentence && sentence->status == 200) << (sentence ? sentence->body : "no answer");
  auto answered = app.admin_request("GET", base + "/custom_content");
  EXPECT_TRUE(answered && answered->status == 200) << (answered ? answered->body : "no answer");
  auto c = hostkit::db::Engine(hostkit::db::Url::parse(url)).connect();
  const auto stored = c->execute(
      "SELECT a.eid, a.nl_answer_content_json FROM pn_nlanswer AS a JOIN is_interpreted_as AS i ON i.eid_to = a.eid "
      "JOIN has_nl_sentence AS h ON h.eid_to = i.eid_from WHERE h.eid_from = :chat",
      {{"chat", hostkit::Value(chat_eid)}});
  EXPECT_EQ(stored.rows.size(), 1u) << "the sentence was answered and its answer stored";
  if (stored.rows.size() != 1) return 0;
  nlohmann::ordered_json content = nlohmann::ordered_json::parse(stored.rows[0][1].to_text());
  content["sentence_executable_command"] = kLongStatement;
  c->execute("UPDATE pn_nlanswer SET db_query_string = :q, nl_answer_content_json = :c WHERE eid = :e",
             {{"q", hostkit::Value(kLongStatement)}, {"c", hostkit::Value(content.dump())}, {"e", stored.rows[0][0]}});
  c->commit();
  return chat_eid;
}

// SIGTERM while a stored answer's statement runs (a cross join that would run
// for minutes, well within its 30 s time-out at first): the statement is
// interrupted and the server ends within 5 s, cleanly, on a SQLite and on a
// PostgreSQL host database.
TEST(Serve, SigtermDuringALongStatementStopsTheServerWithinFiveSeconds) {
  std::vector<conntest::Server> servers = {conntest::Server::Sqlite, conntest::Server::Postgres};
  std::string absent;
  for (conntest::Server server : servers) {
    SCOPED_TRACE(conntest::server_name(server));
    testsupport::TempDir dir;
    std::unique_ptr<conntest::PostgresSchema> schema;
    std::optional<std::string> url;
    if (server == conntest::Server::Postgres) {
      std::string why;
      schema = conntest::PostgresSchema::create(dir, "zembrota_stop", why);
      if (!schema) {
        absent = why;
        continue;
      }
      url = schema->url();
    }
    ServedApp app(dir, url);
    ASSERT_TRUE(app.signed_in()) << app.printed();
    const std::string host_url = url.value_or("sqlite:///" + (dir.path() / "host.db").string());
    const long long chat = chat_whose_stored_answer_runs_long(app, host_url);
    ASSERT_NE(chat, 0);

    std::atomic<bool> answered{false};
    std::thread shown([&] {
      (void)app.admin_request("GET", "/api/nlchat/" + std::to_string(chat) + "/custom_content");
      answered.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(answered.load()) << "the stored statement runs when the signal comes";
    const ServedApp::Stopped stopped = app.stop();
    shown.join();
    EXPECT_EQ(stopped.exit_code, 0);
    EXPECT_LT(stopped.took, std::chrono::seconds(5)) << stopped.took.count() << " ms";
  }
  if (!absent.empty()) GTEST_SKIP() << "*** not checked on PostgreSQL: " << absent << " ***";
}

}  // namespace
