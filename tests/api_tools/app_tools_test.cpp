// The application on 127.0.0.1 (demo SQLite database, AUTH_SECRET set) and
// the agent tools real discovery makes of its routes, called as an Admin, as
// a plain user and as the owner of another user's chat would call them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "api_tools/api_tools_fixture.h"
#include "apps/zembrota/app_server.h"
#include "hostkit/auth.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "support/demo_database.h"

namespace {

using namespace apitools_test;
using namespace zembrota::tool_scanner;
using zembrota::agent_tool::AgentToolPtr;

// A tool's answer read as JSON; a failure text fails the test, shown whole.
ordered_json answer(const std::string& text) {
  if (ordered_json::accept(text)) return ordered_json::parse(text);
  ADD_FAILURE() << text;
  return nullptr;
}

class AppTools : public RegistryTest {
 protected:
  void SetUp() override {
    set_clock({});  // the host checks the tokens' expiry against the real clock
    hostkit::demo::register_demo_api_modules();
    std::filesystem::copy_file(testsupport::demo_database_file(), cwd_dir_.path() / "demo.db");
    hostkit::db::configure_host_database("sqlite:///" + (cwd_dir_.path() / "demo.db").string());
    auto session = hostkit::get_session();
    root_ = hostkit::auth::add_user(*session, {.login = "root", .password = "root password", .admin = true});
    ana_ = hostkit::auth::add_user(*session, {.login = "ana", .password = "ana password"});
    bob_ = hostkit::auth::add_user(*session, {.login = "bob", .password = "bob password"});
    bobs_chat_ = sql_number("INSERT INTO pn_nlchat (nl_chat_name, created_by) VALUES ('Bob''s', 'bob') RETURNING eid");
    zembrota::app::assemble_application(server_);
    port_ = server_.bind();
    thread_ = std::thread([this] { server_.run(); });
    write_settings("api_tool_local_base_url = http://127.0.0.1:" + std::to_string(port_));
    invalidate_api_tools_cache();
    (void)create_api_tools({.force_refresh = true});
    // A route of the system's own that an Admin switched on for agents.
    ordered_json registry = read_host_copy();
    registry["tools"]["GET__nlchat__nl_chat_eid__scope"]["enabled"] = true;
    write_host_copy(registry.dump(2));
    for (const auto& tool : create_api_tools({.force_refresh = true})) tools_[tool->name] = tool;
  }
  void TearDown() override {
    server_.stop();
    thread_.join();
    hostkit::db::configure_host_database("");
  }

  long long sql_number(const std::string& sql) {
    auto c = hostkit::db::get_engine()->connect();
    auto r = c->execute(sql);
    c->commit();
    return static_cast<long long>(r.rows.at(0).at(0).number());
  }
  const zembrota::agent_tool::AgentTool& tool(const std::string& name) {
    EXPECT_TRUE(tools_.count(name)) << name;
    return *tools_.at(name);
  }
  std::string call_as(const hostkit::http::User& user, const std::string& name, const ordered_json& args) {
    auto binding = zembrota::confidence_ledger::nlp_request_user().bind(hostkit::auth::user_record(user));
    return tool(name).call(args).as_str();
  }

  testsupport::ScopedEnv secret_{"AUTH_SECRET", "app-tools-secret"};
  hostkit::http::Server server_{{.host = "127.0.0.1", .port = 0}};
  std::thread thread_;
  int port_ = 0;
  hostkit::http::User root_, ana_, bob_;
  long long bobs_chat_ = 0;
  std::map<std::string, AgentToolPtr> tools_;
};

TEST_F(AppTools, DiscoveredRoutesRunAsToolsForTheUserTheAgentActsFor) {
  EXPECT_EQ(tool("GET__customer").pn_free_text_search_param, "q");
  EXPECT_TRUE(tool("GET__customer").pn_tool_is_generic_crud);
  EXPECT_EQ(tool("GET__customer").pn_tool_module, "app.modules.sales");

  // The free-text search: the rows whose text columns hold it.
  std::string any_text_column;
  for (const auto& column : hostkit::find_model_by_table("customer")->columns)
    if (column.kind == hostkit::ColumnKind::Text)
      any_text_column += (any_text_column.empty() ? "" : " OR ") + ("lower(" + column.name + ") LIKE '%sa%'");
  const long long holding = sql_number("SELECT COUNT(*) FROM customer WHERE " + any_text_column);
  const ordered_json found = answer(call_as(root_, "GET__customer", {{"q", "SA"}, {"end", 1000}}));
  EXPECT_EQ(found["total"], holding);
  ASSERT_GT(holding, 0);
  for (const auto& row : found["data"]) {
    std::string all;
    for (const auto& [k, v] : row.items()) all += v.is_string() ? v.get<std::string>() + " " : "";
    for (auto& c : all) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(all.find("sa"), std::string::npos) << row.dump();
  }

  // A path parameter.
  const long long first = sql_number("SELECT MIN(eid) FROM customer");
  const ordered_json one = answer(call_as(root_, "GET__customer__eid", {{"eid", first}}));
  EXPECT_EQ(one["eid"], first);
  EXPECT_THROW(call_as(root_, "GET__customer__eid", {{"eid", "first"}}), zembrota::agent_tool::ToolArgumentError);

  // A POST as an Admin writes; the same POST for a plain user sends nothing.
  const long long customers = sql_number("SELECT COUNT(*) FROM customer");
  const ordered_json created =
      answer(call_as(root_, "POST__customer", {{"customer_name", "Nueva Tienda SL"}}));
  EXPECT_EQ(created["customer_name"], "Nueva Tienda SL");
  EXPECT_EQ(sql_number("SELECT COUNT(*) FROM customer"), customers + 1);
  EXPECT_EQ(call_as(ana_, "POST__customer", {{"customer_name", "Otra"}}),
            "[TOOL_ERROR 403] The tool 'POST__customer' is not allowed for the role 'User'.");
  EXPECT_EQ(sql_number("SELECT COUNT(*) FROM customer"), customers + 1);
  // A change sends its fields as the JSON body of the record's route.
  const ordered_json changed =
      answer(call_as(root_, "PATCH__customer__eid", {{"eid", created["eid"]}, {"customer_name", "Tienda Renombrada SL"}}));
  EXPECT_EQ(changed["customer_name"], "Tienda Renombrada SL");
  EXPECT_EQ(sql_number("SELECT COUNT(*) FROM customer WHERE customer_name = 'Tienda Renombrada SL'"), 1);

  // The token names the user: another user's chat is refused by the host
  // (through a route of the system's own that an Admin switched on).
  const std::string refused = call_as(ana_, "GET__nlchat__nl_chat_eid__scope", {{"nl_chat_eid", bobs_chat_}});
  EXPECT_EQ(refused.rfind("[TOOL_ERROR 403] ", 0), 0u) << refused;
  // A route that answers asks is no tool until an Admin turns it on.
  EXPECT_EQ(tools_.count("GET__nlchat__nl_chat_eid__custom_content"), 0u);

  // The system's own administration routes are no tools until an Admin turns one on.
  EXPECT_EQ(tools_.count("GET__deterministic-plans__llm-status"), 0u);
  EXPECT_EQ(tools_.count("PUT__ai-config__ini"), 0u);
  // A tool called without arguments answers with the route's defaults.
  EXPECT_EQ(answer(call_as(root_, "GET__customer", ordered_json::object()))["total"], sql_number("SELECT COUNT(*) FROM customer"));
}

// A plain user's agent reads the business data (the host serves its reads to
// every signed-in user) and is offered none of its writes.
TEST_F(AppTools, APlainUsersAgentIsOfferedTheBusinessReadsAndNoWrites) {
  std::set<std::string> offered;
  {
    auto binding = zembrota::confidence_ledger::nlp_request_user().bind(hostkit::auth::user_record(ana_));
    for (const auto& t : tools_the_acting_user_may_use(create_api_tools())) offered.insert(t->name);
  }
  for (const char* read : {"GET__customer", "GET__customer__eid", "GET__product", "GET__order__eid"})
    EXPECT_TRUE(offered.count(read)) << read;
  for (const char* write : {"POST__customer", "PATCH__customer__eid", "PUT__customer__eid", "DELETE__customer__eid"})
    EXPECT_FALSE(offered.count(write)) << write;
  const long long first = sql_number("SELECT MIN(eid) FROM customer");
  EXPECT_EQ(answer(call_as(ana_, "GET__customer__eid", {{"eid", first}}))["eid"], first);
  EXPECT_EQ(answer(call_as(ana_, "GET__customer", ordered_json::object()))["total"], sql_number("SELECT COUNT(*) FROM customer"));
}

}  // namespace
