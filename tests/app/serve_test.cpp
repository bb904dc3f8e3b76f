// The zembrota executable as a person runs it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "app/run_zembrota.h"
#include "support/demo_database.h"
#include "support/scripted_llm_server.h"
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
  explicit ServedApp(const testsupport::TempDir& dir) {
    testsupport::copy_demo_database(dir.path() / "host.db");
    child_ = spawn({"serve", "--port", "0", "--db", "sqlite:///" + (dir.path() / "host.db").string()}, dir.path());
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
