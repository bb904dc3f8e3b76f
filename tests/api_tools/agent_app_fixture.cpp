/*
 * Runs the whole application inside the test process on its own copy of the demo database and lets
 * tests use it over HTTP as signed-in users. Set-up points the database, working directory,
 * environment and config file at one directory, then serves from a separate thread; tear-down ends
 * that thread before it resets the process-wide state. The chat helpers build on one request
 * helper that signs a user in on first use, while row counts bypass the server and query the
 * database directly.
 */
#include "api_tools/agent_app_fixture.h"

#include <httplib.h>

#include <filesystem>

#include "apps/zembrota/app_server.h"
#include "hostkit/auth.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/session.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/views/answer_page/answering.h"
#include "support/demo_database.h"

namespace agentapp {
namespace {

// Set-up creates the accounts from this map and sign-in reads it again, so a user missing here
// makes at() throw.
const std::map<std::string, std::string> kPasswords = {{"root", "root password"}, {"ana", "ana password"}};

}  // namespace

void AgentApp::SetUp() {
  hostkit::demo::register_demo_api_modules();
  // Each test writes to its own copy, so the shared demo file stays as it was.
  std::filesystem::copy_file(testsupport::demo_database_file(), dir_.path() / "host.db");
  hostkit::db::configure_host_database("sqlite:///" + (dir_.path() / "host.db").string());
  cwd_ = std::make_unique<testsupport::ScopedCwd>(dir_.path());
  key_ = std::make_unique<testsupport::ScopedEnv>("DEEPSEEK_API_KEY", "sk-agent-app-7c1d");
  secret_ = std::make_unique<testsupport::ScopedEnv>("AUTH_SECRET", "agent-app-secret");
  {
    auto session = hostkit::get_session();
    hostkit::auth::add_user(*session, {.login = "root", .password = kPasswords.at("root"), .admin = true});
    hostkit::auth::add_user(*session, {.login = "ana", .password = kPasswords.at("ana")});
  }
  zembrota::answer_page::install_answering_services(zembrota::answer_page::default_answering_services());
  // Port 0 lets the system choose a free port; the real number is known only once bind() returns.
  server_ = std::make_unique<hostkit::http::Server>(hostkit::http::ServerOptions{.host = "127.0.0.1", .port = 0});
  zembrota::app::assemble_application(*server_);
  port_ = server_->bind();
  serving_ = std::thread([this] { server_->run(); });
  // Written this late because it must name the bound port. The caches are dropped afterwards so
  // that no settings, clients or tools from before this file are used.
  dir_.write("pn_config.ini",
             "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\ndeepseek_base_url = " + provider_.base_url() +
                 "/v1\n\n[nlp]\napi_tool_local_base_url = http://127.0.0.1:" + std::to_string(port_) +
                 "\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = True\n"
                 "answer_asks_via_deterministic_plan_and_execution = False\nanswer_asks_via_llm = False\n"
                 "enable_ask_suggester_fallback = False\nanswer_asks_via_pn_when_used_as_agent_tool = False\n");
  zembrota::data_substrate::pn_reset_config_cache();
  zembrota::action_executor::reset_llm_client_cache();
  zembrota::tool_scanner::invalidate_api_tools_cache();
}

// The server must stop first: stop() lets run() return so that join() can finish, and no request
// is then running while the caches and the database change.
void AgentApp::TearDown() {
  server_->stop();
  serving_.join();
  zembrota::tool_scanner::invalidate_api_tools_cache();
  zembrota::action_executor::reset_llm_client_cache();
  cwd_.reset();
  hostkit::db::configure_host_database("");
  zembrota::data_substrate::pn_reset_config_cache();
}

std::string AgentApp::cookie_of(const std::string& user) {
  if (auto known = cookies_.find(user); known != cookies_.end()) return known->second;
  httplib::Client client("127.0.0.1", port_);
  const json login = {{"login", user}, {"password", kPasswords.at(user)}};
  auto r = client.Post("/api/auth/login", login.dump(), "application/json");
  EXPECT_TRUE(r && r->status == 200) << user << " signs in";
  if (!r) return {};
  const std::string set_cookie = r->get_header_value("Set-Cookie");
  // Keeps only the part before the attributes: "sid=abc; Path=/" becomes "sid=abc". Without a
  // semicolon the whole header is kept.
  return cookies_[user] = set_cookie.substr(0, set_cookie.find(';'));
}

// Any method other than GET, POST or PATCH is sent as DELETE, and the body goes out only with POST
// and PATCH. The status is left to the caller to check; without a reply the result is a default
// Answer.
AgentApp::Answer AgentApp::request(const std::string& user, const std::string& method, const std::string& path,
                                   const json& body) {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(std::chrono::seconds(300));
  const httplib::Headers headers = {{"Cookie", cookie_of(user)}};
  const std::string text = body.is_null() ? std::string() : body.dump();
  httplib::Result r = method == "GET"     ? client.Get(path, headers)
                      : method == "POST"  ? client.Post(path, headers, text, "application/json")
                      : method == "PATCH" ? client.Patch(path, headers, text, "application/json")
                                          : client.Delete(path, headers);
  EXPECT_TRUE(r) << method << " " << path;
  if (!r) return {};
  return {r->status, r->body};
}

// Returns the chat's eid first, then the sentence's. The second call needs the first one's eid:
// chat 7 posts to /api/nlchat/7/nlsentence.
std::pair<long long, long long> AgentApp::chat_with(const std::string& user, const std::string& text) {
  const Answer chat = request(user, "POST", "/api/pn_nlchat", {{"nl_chat_name", "agents at work"}});
  EXPECT_EQ(chat.status, 200) << chat.body;
  const long long chat_eid = chat.parsed().at("eid").get<long long>();
  const Answer sentence =
      request(user, "POST", "/api/nlchat/" + std::to_string(chat_eid) + "/nlsentence", {{"nl_sentence", text}});
  EXPECT_EQ(sentence.status, 200) << sentence.body;
  return {chat_eid, sentence.parsed().at("eid").get<long long>()};
}

std::string AgentApp::chat_page(const std::string& user, long long chat) {
  const Answer page = request(user, "GET", "/api/nlchat/" + std::to_string(chat) + "/custom_content");
  EXPECT_EQ(page.status, 200) << page.body.substr(0, 500);
  return page.status == 200 ? page.parsed().at("html").get<std::string>() : std::string();
}

// The query must yield at least one row with an integer first, as COUNT(*) does even on an empty
// table.
long long AgentApp::count(const std::string& sql) const {
  auto c = hostkit::db::get_engine()->connect();
  return c->execute(sql).rows.at(0).at(0).as_int();
}

long long AgentApp::answers_of(long long sentence) const {
  return count("SELECT COUNT(*) FROM is_interpreted_as WHERE eid_from = " + std::to_string(sentence));
}

// Later matches overwrite earlier ones, so user "a", assistant "b", user "c" gives "c". Content
// that is not a string is skipped, and without a match the text is empty.
std::string asked_text(const testsupport::RecordedRequest& r) {
  const json body = json::parse(r.body);
  std::string text;
  for (const auto& message : body.at("messages"))
    if (message.value("role", "") == "user" && message.contains("content") && message["content"].is_string())
      text = message["content"].get<std::string>();
  return text;
}

std::string tool_call(const std::string& name, const json& args) {
  // The arguments travel as JSON text inside the reply, not as a nested object, hence dump().
  return testsupport::openai_reply("", {{name, args.dump()}}, 40, 9);
}

}  // namespace agentapp
