// The chat page over the real answering entry on the demo company: each
// sentence is answered into its cards and its answers are stored; the
// language-model fallbacks on a scripted provider.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>
#include <tuple>

#include "answer_page/page_fixture.h"
#include "hostkit/auth.h"
#include "hostkit/connect_breaker.h"
#include "hostkit/db.h"
#include "hostkit/http.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/ask_answerer/data_lake_export.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/result_views/charts/metabase_card.h"
#include "modules/nlp/platform/result_views/number_text.h"
#include "modules/nlp/views/answer_page/answer_page.h"
#include "modules/nlp/views/answer_page/fragments.h"
#include "support/host_requests.h"
#include "support/log_capture.h"
#include "support/reporting_server.h"
#include "support/scripted_llm_server.h"

namespace pagetest {
namespace {

using RealEntryPage = PageHost;

// The chat's content route as the browser asks for it (signed in as root):
// the page's HTML.
class ChatContentRoute {
 public:
  explicit ChatContentRoute(const hostkit::Record& chat)
      : path_("/api/nlchat/" + chat.get("eid").to_text() + "/custom_content") {
    hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
    routes_.mount("/api", zembrota::nl_endpoints::router());
    routes_.set_rights_check(hostkit::auth::rights_check());
    routes_.set_authenticator(conntest::header_user);
  }
  std::string page() {
    const hostkit::http::Response response = conntest::send(routes_, "GET", path_, "root");
    EXPECT_EQ(response.status, 200) << response.body.substr(0, 500);
    return nlohmann::json::parse(response.body)["html"].get<std::string>();
  }
  // The page as a browser asking for `language` gets it.
  std::string page_in(const std::string& language) {
    hostkit::http::Request request;
    request.method = "GET";
    request.path = request.raw_path = path_;
    request.headers["x-user"] = "root";
    request.headers["accept-language"] = language;
    const hostkit::http::Response response = routes_.handle(request);
    EXPECT_EQ(response.status, 200) << response.body.substr(0, 500);
    return nlohmann::json::parse(response.body)["html"].get<std::string>();
  }

 private:
  hostkit::http::Server routes_;
  std::string path_;
};

TEST_F(RealEntryPage, EachSentenceIsAnsweredIntoCardsAndStored) {
  ap::install_answering_services(ap::default_answering_services());
  write_nlp_settings("answer_asks_via_pn = True");
  const auto chat = make_chat({"how many orders are there?", "list the customers"});
  const std::string page = ap::get_nlchat_custom_view_content(chat);
  const std::string card = ap::_render_sentence_error_card(hostkit::Value(), nullptr);
  EXPECT_EQ(page.find(card), std::string::npos) << page.substr(0, 2000);
  if (std::getenv("SHOW_PAGE")) std::cout << page << "\n";
  for (const auto& s : sentences_) {
    const std::string open = "<!--pn-sentence-answer:" + s.get("eid").to_text() + ":start-->";
    const auto at = page.find(open);
    ASSERT_NE(at, std::string::npos);
    const auto end = page.find("<!--pn-sentence-answer:" + s.get("eid").to_text() + ":end-->");
    EXPECT_GT(end - at - open.size(), 0u);
  }
  auto c = hostkit::db::get_engine()->connect();
  const auto stored = c->execute("SELECT COUNT(*) FROM is_interpreted_as WHERE eid_from IN (:a, :b)",
                                 {{"a", sentences_[0].get("eid")}, {"b", sentences_[1].get("eid")}});
  EXPECT_GE(stored.rows.at(0).at(0).as_int(), 2);
  EXPECT_EQ(ap::open_page_sessions(), 0);
}

// An ask the host's own database does not answer is tried on the
// connectors: one whose SQLite file is gone is skipped, and the chat page
// names it beside the answer another connector gave, as the terminal does,
// in the page's language; the missing file is not created.
TEST_F(RealEntryPage, AConnectorThatCannotBeOpenedIsNamedOnTheChatPage) {
  ap::install_answering_services(ap::default_answering_services());
  write_nlp_settings("answer_asks_via_pn = True\nanswer_asks_via_llm = False");
  const std::filesystem::path missing = dir_.path() / "moved_away.db", kept = dir_.path() / "kept.db";
  {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + kept.string())).connect();
    c->execute("CREATE TABLE gadget (eid INTEGER PRIMARY KEY, label TEXT)");
    c->execute("INSERT INTO gadget (label) VALUES ('lever'), ('spring'), ('cog')");
    c->commit();
  }
  // The missing file first (the lower priority is tried first), then the one that answers.
  for (const auto& [alias, file, priority] : {std::tuple{"ghost", missing, 1.0}, std::tuple{"kept", kept, 2.0}}) {
    hostkit::Record connector(hostkit::host_models().DbConnector);
    connector.set("database_alias", hostkit::Value(alias));
    connector.set("database_name", hostkit::Value(file.string()));
    connector.set("database_server_type", hostkit::Value("Sqlite"));
    connector.set("database_priority", hostkit::Value(priority));
    zembrota::data_substrate::pn_store_db_connector(connector);
  }
  struct Case {
    std::string ask, language, note;
  };
  const Case cases[] = {
      {"how many gadgets are there?", "en",
       "The database connector &quot;ghost&quot; is unavailable (it could not be opened) and was not searched."},
      {"¿cuántos gadgets hay?", "es",
       "El conector de base de datos &quot;ghost&quot; no está disponible (no se ha podido abrir) y no se ha consultado."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const auto chat = make_chat({c.ask}, {c.language});
    const std::string page = ChatContentRoute(chat).page_in(c.language);
    EXPECT_NE(page.find(c.note), std::string::npos) << page.substr(0, 3000);
    EXPECT_EQ(page.find(ap::_render_sentence_error_card(hostkit::Value(), nullptr)), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A TCP port that accepts connections and closes them at once, as a port
// that does not speak PostgreSQL would; it counts the connections.
class ClosingListener {
 public:
  ClosingListener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket_, 64);
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd ready{socket_, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0) continue;
        const int client = ::accept(socket_, nullptr, nullptr);
        if (client < 0) continue;
        ++accepted_;
        ::close(client);
      }
    });
  }
  ~ClosingListener() {
    stop_ = true;
    thread_.join();
    ::close(socket_);
  }
  int port() const { return port_; }
  int accepted() const { return accepted_; }

 private:
  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

// A registered connector whose port does not answer as PostgreSQL: the first
// sentence that searches it tries it once; the other sentences of the page,
// and the next page, skip it for its back-off without a connection attempt,
// and each card names it as not searched; after the back-off it is tried
// again, once.
TEST_F(RealEntryPage, ADeadConnectorIsTriedOnceAndThenSkippedForItsBackOff) {
  using namespace std::chrono_literals;
  ap::install_answering_services(ap::default_answering_services());
  write_nlp_settings("answer_asks_via_pn = True\nanswer_asks_via_llm = False");
  hostkit::db::reset_breakers();
  hostkit::db::set_breaker_rules({.first_back_off = 1500ms, .longest_back_off = 3000ms});
  ClosingListener dead;
  hostkit::Record connector(hostkit::host_models().DbConnector);
  connector.set("database_alias", hostkit::Value("remote_sales"));
  connector.set("database_name", hostkit::Value("sales"));
  connector.set("database_server_type", hostkit::Value("Postgres"));
  connector.set("host_name", hostkit::Value("127.0.0.1"));
  connector.set("database_host_port", hostkit::Value(dead.port()));
  connector.set("database_user_name", hostkit::Value("reader"));
  zembrota::data_substrate::pn_store_db_connector(connector);

  const std::string note =
      "The database connector &quot;remote_sales&quot; is unavailable (it could not be opened) and was not searched.";
  const auto notes_on = [&](const std::string& page) {
    std::size_t count = 0;
    for (auto at = page.find(note); at != std::string::npos; at = page.find(note, at + 1)) ++count;
    return count;
  };
  const auto chat = make_chat({"how many gadgets are there?", "list the widgets", "count the sprockets"});
  ChatContentRoute route(chat);
  EXPECT_EQ(notes_on(route.page()), 3u);
  EXPECT_EQ(dead.accepted(), 1) << "one attempt for the three sentences";
  EXPECT_EQ(notes_on(route.page()), 3u);
  EXPECT_EQ(dead.accepted(), 1) << "skipped within its back-off";
  std::this_thread::sleep_for(1600ms);
  EXPECT_EQ(notes_on(route.page()), 3u);
  EXPECT_EQ(dead.accepted(), 2) << "tried again once after the back-off";
  hostkit::db::set_breaker_rules({});
  hostkit::db::reset_breakers();
}

// The page is the view the entry answers for: what the actions write to it
// reaches the page. A "card" ask saves its question on the reporting server
// (a scripted one on 127.0.0.1) once and the page links to it; the page
// shown again does not save it again; an ask declined for words it does not
// understand saves none; an "explain" ask shows the entity type's tables.
TEST_F(RealEntryPage, WhatTheActionsWriteReachesThePageAndACardIsMadeOnce) {
  testsupport::ReportingServer reporting;
  testsupport::ScopedEnv password(zembrota::result_views::kMetabasePasswordVariable, std::string("pw"));
  dir_.write("pn_config.ini", "[nlp]\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = False\n"
                              "answer_asks_via_llm = False\n" + reporting.settings());
  zembrota::data_substrate::pn_reset_config_cache();
  ap::install_answering_services(ap::default_answering_services());

  const auto chat = make_chat({"create a card of the products per category"});
  const std::string page = ChatContentRoute(chat).page();
  EXPECT_NE(page.find("I have created your dashboard query card."), std::string::npos) << page.substr(0, 3000);
  EXPECT_NE(page.find("<a href=\"" + reporting.url() + "/question/41\">"), std::string::npos);
  ASSERT_EQ(reporting.cards().size(), 1u);
  const std::string again = ChatContentRoute(chat).page();
  EXPECT_EQ(reporting.cards().size(), 1u) << "the page shown again saved the question again";
  EXPECT_NE(again.find("was created when this question was first asked"), std::string::npos) << again.substr(0, 3000);

  const auto declined = make_chat({"create a card of the products per category with glittery wombats"});
  const std::string refused = ChatContentRoute(declined).page();
  EXPECT_EQ(reporting.cards().size(), 1u) << "a card was made for an answer declined as not understood";
  EXPECT_EQ(refused.find("I have created your dashboard query card."), std::string::npos);

  // A reporting server that cannot be reached: the sentence says so, and
  // nothing stored claims a card, so the next visit saves it.
  dir_.write("pn_config.ini", "[nlp]\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = False\n"
                              "answer_asks_via_llm = False\n[metabase]\nmetabase_url = http://127.0.0.1:1\n"
                              "metabase_user = analyst\n");
  zembrota::data_substrate::pn_reset_config_cache();
  const auto unreachable = make_chat({"create a card of the customers per city"});
  const std::string failed = ChatContentRoute(unreachable).page();
  EXPECT_NE(failed.find("This sentence could not be answered:"), std::string::npos) << failed.substr(0, 3000);
  dir_.write("pn_config.ini", "[nlp]\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = False\n"
                              "answer_asks_via_llm = False\n" + reporting.settings());
  zembrota::data_substrate::pn_reset_config_cache();
  const std::string saved = ChatContentRoute(unreachable).page();
  EXPECT_NE(saved.find("I have created your dashboard query card."), std::string::npos) << saved.substr(0, 3000);
  EXPECT_EQ(reporting.cards().size(), 2u);

  const auto explained = make_chat({"explain customers"});
  const std::string described = ChatContentRoute(explained).page();
  EXPECT_NE(described.find("<h4>Attributes of customer</h4>"), std::string::npos) << described.substr(0, 3000);
}

// A stored query is run again when the chat is shown again only while it
// reads the tables the demo company's asks are matched against: one changed
// in the database to count the orders runs (the page shows the orders'
// count), one changed to read the users does not, and the sentence is
// answered anew (the customers' count again, no password hash anywhere).
TEST_F(RealEntryPage, AStoredQueryRunsAgainOnlyOverTheTablesOfTheSchema) {
  ap::install_answering_services(ap::default_answering_services());
  write_nlp_settings("answer_asks_via_pn = True\nanswer_asks_via_llm = False");
  auto c = hostkit::db::get_engine()->connect();
  c->execute("INSERT INTO pn_user (login, password_hash, role) VALUES ('zed', 'pbkdf2_sha256$1$salt$hash-of-zed', 'Admin')");
  c->commit();
  const std::string customers = c->execute("SELECT COUNT(*) FROM customer").rows.at(0).at(0).to_text();
  const std::string orders = c->execute("SELECT COUNT(*) FROM \"order\"").rows.at(0).at(0).to_text();
  ASSERT_NE(customers, orders);
  const auto chat = make_chat({"how many customers are there?"});
  ChatContentRoute route(chat);
  ASSERT_NE(route.page().find(customers), std::string::npos);
  const auto stored = c->execute("SELECT a.eid, a.db_query_string, a.nl_answer_content_json FROM pn_nlanswer a "
                                 "JOIN is_interpreted_as i ON i.eid_to = a.eid WHERE i.eid_from = :s",
                                 {{"s", sentences_[0].get("eid")}});
  ASSERT_EQ(stored.rows.size(), 1u);
  const hostkit::Value answer = stored.rows[0][0];
  const std::string query = stored.rows[0][1].to_text();
  ASSERT_NE(query.find("\"customer\""), std::string::npos) << query;
  auto plant = [&](const std::string& replacement) {
    std::string content = stored.rows[0][2].to_text();
    nlohmann::json parsed = nlohmann::json::parse(content);
    parsed["sentence_executable_command"] = replacement;
    c->execute("UPDATE pn_nlanswer SET db_query_string = :q, nl_answer_content_json = :c WHERE eid = :a",
               {{"q", hostkit::Value(replacement)}, {"c", hostkit::Value(parsed.dump())}, {"a", answer}});
    c->commit();
  };
  // A count is written in groups of three digits, as the page writes counts.
  const auto shows = [](const std::string& page, const std::string& count) {
    const std::string written = zembrota::result_views::group_thousands(std::stoll(count));
    return page.find(">" + written + "<") != std::string::npos || page.find(" " + written + "<") != std::string::npos;
  };
  plant(R"q(SELECT COUNT("order"."eid") as "Order(count)" FROM "order")q");
  {
    testsupport::LogCapture log;
    const std::string page = route.page();
    EXPECT_TRUE(shows(page, orders)) << "the stored query over the schema's tables ran again";
    EXPECT_FALSE(log.contains("is not run again"));
  }
  plant(R"(SELECT "login", "password_hash", "role" FROM "pn_user")");
  {
    testsupport::LogCapture log;
    const std::string page = route.page();
    EXPECT_TRUE(log.contains("The stored query of NLAnswer " + answer.to_text() + " is not run again")) << log.text().substr(0, 1500);
    EXPECT_EQ(page.find("hash-of-zed"), std::string::npos);
    EXPECT_TRUE(shows(page, customers)) << "the sentence is answered anew";
  }
  zembrota::ask_answerer::wait_for_data_lake_exports();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".csv") continue;
    std::ifstream file(entry.path());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("hash-of-zed"), std::string::npos) << entry.path();
  }
}

// A stored query that names a connector runs there again only while the
// chat's scope leaves that connector to its asks.
TEST_F(RealEntryPage, AStoredQueryRunsOnAConnectorOnlyWhileTheChatsScopeAllowsIt) {
  ap::install_answering_services(ap::default_answering_services());
  write_nlp_settings("answer_asks_via_pn = True\nanswer_asks_via_llm = False");
  const std::string workshop = (dir_.path() / "workshop.db").string();
  {
    hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + workshop));
    auto w = engine.connect();
    w->execute("CREATE TABLE gizmo (id INTEGER PRIMARY KEY, gizmo_name TEXT)");
    w->execute("INSERT INTO gizmo (gizmo_name) VALUES ('gizmo-only-the-workshop-holds')");
    w->commit();
  }
  auto c = hostkit::db::get_engine()->connect();
  c->execute("INSERT INTO pn_dbconnector (eid, database_alias, database_server_type, database_name) "
             "VALUES (77, 'workshop', 'sqlite', :f)",
             {{"f", hostkit::Value(workshop)}});
  c->commit();
  const auto chat = make_chat({"how many customers are there?"});
  ChatContentRoute route(chat);
  route.page();
  const auto stored = c->execute("SELECT a.eid, a.nl_answer_content_json FROM pn_nlanswer a "
                                 "JOIN is_interpreted_as i ON i.eid_to = a.eid WHERE i.eid_from = :s",
                                 {{"s", sentences_[0].get("eid")}});
  ASSERT_EQ(stored.rows.size(), 1u);
  const std::string query = R"(SELECT "gizmo"."gizmo_name" as "Gizmo" FROM "gizmo")";
  nlohmann::json content = nlohmann::json::parse(stored.rows[0][1].to_text());
  content["sentence_executable_command"] = query;
  content["sentence_db_connector_entities"] = {77};
  for (const auto& [scope, runs] : {std::pair<std::string, bool>{"[76]", false}, {"[77]", true}}) {
    SCOPED_TRACE("the chat's connectors: " + scope);
    // Planted again each time: the sentence answered anew stores its own answer in its place.
    c->execute("UPDATE pn_nlanswer SET db_query_string = :q, nl_answer_content_json = :c WHERE eid = :a",
               {{"q", hostkit::Value(query)}, {"c", hostkit::Value(content.dump())}, {"a", stored.rows[0][0]}});
    c->execute("UPDATE pn_nlchat SET scope_db_connector_eids = :s WHERE eid = :e",
               {{"s", hostkit::Value(scope)}, {"e", chat.get("eid")}});
    c->commit();
    testsupport::LogCapture log;
    const std::string page = route.page();
    EXPECT_EQ(page.find("gizmo-only-the-workshop-holds") != std::string::npos, runs);
    EXPECT_EQ(log.contains("its database is none the chat's scope allows"), !runs);
  }
}

// A statement stored in an answer is run again under the statement
// time-out, whatever it holds: one planted in the stored answer (written to
// the database directly) that would run for minutes is stopped after the
// setting's second, and the page goes on.
TEST_F(RealEntryPage, AStoredStatementRunAgainStopsAtTheStatementTimeOut) {
  ap::install_answering_services(ap::default_answering_services());
  write_nlp_settings("answer_asks_via_pn = True\nsql_statement_timeout_seconds = 1");
  const auto chat = make_chat({"how many customers are there?"});
  ap::get_nlchat_custom_view_content(chat);
  auto c = hostkit::db::get_engine()->connect();
  const auto answers = c->execute("SELECT eid_to FROM is_interpreted_as WHERE eid_from = :s", {{"s", sentences_[0].get("eid")}});
  ASSERT_FALSE(answers.rows.empty());
  c->execute("UPDATE pn_nlanswer SET db_query_string = :q, nl_answer_content_json = '' WHERE eid = :a",
             {{"q", hostkit::Value("SELECT count(*) FROM customer AS a, customer AS b, customer AS c, customer AS d")},
              {"a", answers.rows.back().at(0)}});
  c->commit();
  const auto started = std::chrono::steady_clock::now();
  const std::string page = ap::get_nlchat_custom_view_content(chat);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << "the planted statement was stopped";
  EXPECT_NE(page.find("<!--pn-sentence-answer:" + sentences_[0].get("eid").to_text() + ":end-->"), std::string::npos);
}

// The real answering services, with the model of a scripted server as the
// only method besides the native road (no planner, no workflow agent, no
// documents).
void answer_through_the_direct_llm(testsupport::TempDir& dir, const std::string& base_url) {
  dir.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                             "deepseek_base_url = " + base_url + "/v1\n\n"
                             "[nlp]\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = False\n"
                             "answer_asks_via_llm = True\ndirect_llm_use_documents = False\n");
  zembrota::data_substrate::pn_reset_config_cache();
  zembrota::action_executor::reset_llm_client_cache();
  ap::install_answering_services(ap::default_answering_services());
}

// An ask the native road cannot answer, with a chat model configured (a
// scripted DeepSeek-style server on 127.0.0.1): the chat page shows the
// model's answer, and the stored answer holds the method and the tokens,
// never the key.
TEST_F(RealEntryPage, TheDirectLlmAnswerIsShownOnTheChatPageAndStoredWithItsTokens) {
  constexpr const char* key = "sk-page-5c1e77-secret";
  testsupport::ScriptedLlmServer server;
  const nlohmann::json args = {{"answer", "Zebras sleep standing up, in short naps."}, {"has_answer", true}, {"confidence", 0.9}};
  server.script("/v1/chat/completions",
                {{.body = testsupport::openai_reply("", {{"submit_final_answer", args.dump()}}, 33, 12)}});
  testsupport::ScopedEnv env_key("DEEPSEEK_API_KEY", key);
  answer_through_the_direct_llm(dir_, server.base_url());

  const auto chat = make_chat({"how do zebras sleep"});
  ChatContentRoute route(chat);
  const std::string page = route.page();
  EXPECT_NE(page.find("Zebras sleep standing up, in short naps."), std::string::npos) << page.substr(0, 2000);
  EXPECT_EQ(page.find(key), std::string::npos);
  auto c = hostkit::db::get_engine()->connect();
  const auto stored = c->execute(
      "SELECT a.pn_answering_method, a.pn_consumed_input_tokens, a.pn_consumed_output_tokens, a.nl_answer_content_json "
      "FROM pn_nlanswer a JOIN is_interpreted_as l ON l.eid_to = a.eid WHERE l.eid_from = :s",
      {{"s", sentences_.at(0).get("eid")}});
  ASSERT_EQ(stored.rows.size(), 1u);
  EXPECT_EQ(stored.rows[0][0], hostkit::Value("direct_llm"));
  EXPECT_EQ(stored.rows[0][1], hostkit::Value(33));
  EXPECT_EQ(stored.rows[0][2], hostkit::Value(12));
  EXPECT_EQ(stored.rows[0][3].to_text().find(key), std::string::npos);
  zembrota::action_executor::reset_llm_client_cache();
}

// The native-syntax rephrasing of an ask the native road cannot answer shows
// under the model's answer as its block; a degenerate (looping) rephrasing
// gives no block, while the answer still shows.
TEST_F(RealEntryPage, ADegenerateRephrasingGivesNoBlockUnderTheAnswer) {
  testsupport::ScriptedLlmServer server;
  const nlohmann::json args = {{"answer", "They rest in short naps."}, {"has_answer", true}, {"confidence", 0.9}};
  server.respond("/v1/chat/completions", [args](const testsupport::RecordedRequest& r) {
    const std::string prompt = nlohmann::json::parse(r.body).at("messages").back().at("content").get<std::string>();
    if (prompt.find("A user asked: \"how do zebras sleep\"") != std::string::npos)
      return testsupport::ScriptedReply{.body = testsupport::openai_reply("Show all the Zebras.")};
    if (prompt.find("A user asked: \"how do owls sleep\"") != std::string::npos)
      return testsupport::ScriptedReply{.body = testsupport::openai_reply(
                                            "Show the Owls by Color, Show the Owls by Color, Show the Owls by Color")};
    return testsupport::ScriptedReply{.body = testsupport::openai_reply("", {{"submit_final_answer", args.dump()}}, 10, 5)};
  });
  testsupport::ScopedEnv env_key("DEEPSEEK_API_KEY", "sk-page-rephrase");
  answer_through_the_direct_llm(dir_, server.base_url());

  const auto zebras = make_chat({"how do zebras sleep"});
  const std::string offered = ChatContentRoute(zebras).page();
  EXPECT_NE(offered.find("They rest in short naps."), std::string::npos) << offered.substr(0, 2000);
  EXPECT_NE(offered.find("<div class=\"pn-native-alt-suggestion\" data-sentence-eid=\"" + sentences_.back().get("eid").to_text() +
                         "\" data-alt-text=\"Show all the Zebras.\""),
            std::string::npos)
      << offered.substr(0, 3000);

  const auto owls = make_chat({"how do owls sleep"});
  const std::string page = ChatContentRoute(owls).page();
  EXPECT_NE(page.find("They rest in short naps."), std::string::npos) << page.substr(0, 2000);
  EXPECT_EQ(page.find("pn-native-alt-suggestion"), std::string::npos) << page.substr(0, 3000);
  EXPECT_EQ(page.find("Show the Owls by Color"), std::string::npos);
  bool asked = false;
  for (const auto& r : server.requests("/v1/chat/completions"))
    asked = asked || r.body.find("A user asked: \\\"how do owls sleep\\\"") != std::string::npos;
  EXPECT_TRUE(asked) << "the rephrasing was asked for, and its reply discarded";
  zembrota::action_executor::reset_llm_client_cache();
}

// A "perform" ask on the chat page: a stored plan answers it with the chat's
// in-process tools (its condition evaluated), the card names the method and
// the plan, the scripted model gets no request, and the stored answer is
// deterministic with no tokens consumed.
TEST_F(RealEntryPage, APerformAskIsAnsweredByAStoredPlan) {
  testsupport::ScriptedLlmServer server;
  testsupport::ScopedEnv env_key("DEEPSEEK_API_KEY", "sk-page-plan");
  dir_.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\n"
                              "deepseek_base_url = " + server.base_url() + "/v1\n\n"
                              "[nlp]\nanswer_asks_via_pn = True\nanswer_asks_via_deterministic_plan_and_execution = True\n"
                              "answer_asks_via_tool_chainer = False\n");
  dir_.write("deterministic_plan_registry.json", R"({"overdue_invoices_check": {
      "description": "check the overdue invoices of a month", "start_node": "first",
      "nodes": {"first": {"id": "first", "tool": "get_date_of_today_tool",
                          "transitions": {"default": "__end__", "paths": [{"condition": "not missing_total", "target": "second"}]}},
                "second": {"id": "second", "tool": "get_date_of_today_tool"}}}})");
  zembrota::data_substrate::pn_reset_config_cache();
  zembrota::action_executor::reset_llm_client_cache();
  ap::install_answering_services(ap::default_answering_services());

  const auto chat = make_chat({"perform the overdue invoices check"});
  ChatContentRoute route(chat);
  const std::string page = route.page();
  EXPECT_NE(page.find("deterministic_plan"), std::string::npos) << page.substr(0, 3000);
  EXPECT_NE(page.find("overdue_invoices_check"), std::string::npos);
  EXPECT_TRUE(server.requests().empty());
  auto c = hostkit::db::get_engine()->connect();
  const auto stored = c->execute(
      "SELECT a.pn_answering_method, a.pn_answering_method_type, a.pn_consumed_input_tokens, a.pn_consumed_output_tokens, "
      "a.nl_answer_content_json FROM pn_nlanswer a JOIN is_interpreted_as l ON l.eid_to = a.eid WHERE l.eid_from = :s",
      {{"s", sentences_.at(0).get("eid")}});
  ASSERT_EQ(stored.rows.size(), 1u);
  EXPECT_EQ(stored.rows[0][0], hostkit::Value("deterministic_plan"));
  EXPECT_EQ(stored.rows[0][1], hostkit::Value("deterministic"));
  EXPECT_EQ(stored.rows[0][2], hostkit::Value(0));
  EXPECT_EQ(stored.rows[0][3], hostkit::Value(0));
  EXPECT_NE(stored.rows[0][4].to_text().find("Tool get_date_of_today_tool Output"), std::string::npos);
  zembrota::action_executor::reset_llm_client_cache();
}

// A follow-up the native road cannot answer, from the table the chat's first
// sentence published, through the chat's content route: the table-analysis
// model (a scripted server on 127.0.0.1) writes SQL over it, the card shows
// the result, the answer is stored with its method, confidence, tokens,
// datasets and savings, and the page asked for again replays it without
// asking the model.
TEST_F(RealEntryPage, AFollowUpIsAnsweredByTableAnalysisOfTheFirstSentencesTable) {
  testsupport::ScriptedLlmServer server;
  server.script("/v1/chat/completions",
                {{.body = testsupport::openai_reply("```sql\nSELECT * FROM \"customers\" ORDER BY 1 DESC LIMIT 2\n```", {}, 240, 18)}});
  testsupport::ScopedEnv deepseek_key("DEEPSEEK_API_KEY", "sk-page-deepseek");
  testsupport::ScopedEnv openai_key("OPENAI_API_KEY", "sk-page-openai");
  zembrota::provider_catalog::ScopedFixedHost openai(zembrota::provider_catalog::FixedHost::OpenAI, server.base_url());
  dir_.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                              "deepseek_base_url = " + server.base_url() + "/v1\n\n"
                              "[nlp]\nanswer_asks_via_pn = True\nanswer_asks_via_pandasai = True\n"
                              "use_db_query_in_nlp_if_available_for_pandas_ai = True\n"
                              "use_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = False\n"
                              // The native-syntax rephrasing, one more model call, is tested on its own.
                              "answer_asks_via_llm = False\nenable_ask_suggester_fallback = False\n");
  zembrota::data_substrate::pn_reset_config_cache();
  zembrota::action_executor::reset_llm_client_cache();
  ap::install_answering_services(ap::default_answering_services());

  const auto chat = make_chat({"list the customers", "which of them spent the most?"});
  ChatContentRoute route(chat);
  const std::string page = route.page();
  if (std::getenv("SHOW_PAGE")) std::cout << page << "\n";
  const auto requests = server.requests("/v1/chat/completions");
  ASSERT_EQ(requests.size(), 1u) << page.substr(0, 3000);
  const std::string prompt = nlohmann::json::parse(requests[0].body)["messages"][0]["content"];
  EXPECT_NE(prompt.find("Table \"customers\""), std::string::npos) << prompt;
  EXPECT_NE(prompt.find("Question: which of them spent the most?"), std::string::npos) << prompt;

  auto c = hostkit::db::get_engine()->connect();
  const auto stored = c->execute(
      "SELECT a.pn_answering_method, a.pn_answering_method_type, a.pn_answer_confidence, a.pn_consumed_input_tokens, "
      "a.pn_consumed_output_tokens, a.pn_consumed_dataset_names, a.pn_published_dataset_names, a.pn_execution_mode, "
      "a.pn_agentic_baseline_input_tokens, a.nl_answer_content_json "
      "FROM pn_nlanswer a JOIN is_interpreted_as l ON l.eid_to = a.eid WHERE l.eid_from = :s",
      {{"s", sentences_.at(1).get("eid")}});
  ASSERT_EQ(stored.rows.size(), 1u);
  EXPECT_EQ(stored.rows[0][0], hostkit::Value("pandasai"));
  EXPECT_EQ(stored.rows[0][1], hostkit::Value("probabilistic"));
  EXPECT_EQ(stored.rows[0][2], hostkit::Value(0.95));
  EXPECT_EQ(stored.rows[0][3], hostkit::Value(240));
  EXPECT_EQ(stored.rows[0][4], hostkit::Value(18));
  EXPECT_EQ(stored.rows[0][5], hostkit::Value(R"(["customers"])"));
  EXPECT_EQ(stored.rows[0][6], hostkit::Value(R"(["customers_2"])"));
  EXPECT_EQ(stored.rows[0][7], hostkit::Value("pandasai"));
  EXPECT_EQ(stored.rows[0][8], hostkit::Value(240));
  const std::string card_table = nlohmann::json::parse(stored.rows[0][9].as_text())["answer_view_content"];
  EXPECT_NE(page.find(card_table), std::string::npos) << "the card shows the stored answer";

  const std::string again = route.page();
  EXPECT_EQ(server.requests("/v1/chat/completions").size(), 1u) << "the reload replays the stored answer";
  EXPECT_NE(again.find(card_table), std::string::npos);
  zembrota::action_executor::reset_llm_client_cache();
}

// The same ask with the agents on (the workflow agent over the chat's tools):
// the chat page shows the agent's card, its method table and its citations
// and follow-ups as text, and the answer is stored as "workflow_agent".
TEST_F(RealEntryPage, TheAgentsAnswerIsShownOnTheChatPageWithItsCitationsEscaped) {
  testsupport::ScriptedLlmServer server;
  const nlohmann::json args = {{"answer", "Zebras sleep standing up."},
                               {"has_answer", true},
                               {"confidence", 0.7},
                               {"citations", nlohmann::json::array({{{"source_id", 1}, {"quote", "<img src=x onerror=alert(1)>"}}})},
                               {"follow_ups", nlohmann::json::array({"How long do <i>they</i> sleep?"})}};
  server.script("/v1/chat/completions",
                {{.body = testsupport::openai_reply("", {{"get_date_of_today_tool", "{}"}}, 20, 5)},
                 {.body = testsupport::openai_reply("", {{"submit_final_answer", args.dump()}}, 30, 6)}});
  testsupport::ScopedEnv env_key("DEEPSEEK_API_KEY", "sk-page-agents");
  dir_.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                              "deepseek_base_url = " + server.base_url() + "/v1\n\n"
                              "[nlp]\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = True\n"
                              "max_agent_execution_retries = 0\n"
                              // The native-syntax rephrasing, one more model call, is tested on its own.
                              "enable_ask_suggester_fallback = False\n");
  zembrota::data_substrate::pn_reset_config_cache();
  zembrota::action_executor::reset_llm_client_cache();
  ap::install_answering_services(ap::default_answering_services());

  const auto chat = make_chat({"how do zebras sleep"});
  ChatContentRoute route(chat);
  const std::string page = route.page();
  EXPECT_NE(page.find("Zebras sleep standing up."), std::string::npos) << page.substr(0, 3000);
  EXPECT_EQ(page.find("<img src=x"), std::string::npos);
  EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(page.find("How long do &lt;i&gt;they&lt;/i&gt; sleep?"), std::string::npos);
  EXPECT_NE(page.find("workflow_agent"), std::string::npos) << "the method table";
  const auto bodies = server.requests("/v1/chat/completions");
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_NE(bodies[0].body.find("get_all_database_names_tool"), std::string::npos) << "the chat's tools are offered";
  auto c = hostkit::db::get_engine()->connect();
  const auto stored = c->execute(
      "SELECT a.pn_answering_method, a.pn_consumed_input_tokens FROM pn_nlanswer a "
      "JOIN is_interpreted_as l ON l.eid_to = a.eid WHERE l.eid_from = :s",
      {{"s", sentences_.at(0).get("eid")}});
  ASSERT_EQ(stored.rows.size(), 1u);
  EXPECT_EQ(stored.rows[0][0], hostkit::Value("workflow_agent"));
  EXPECT_EQ(stored.rows[0][1], hostkit::Value(50));
  const std::string again = route.page();
  EXPECT_EQ(server.requests("/v1/chat/completions").size(), 2u) << "the reload replays the stored answer";
  EXPECT_NE(again.find("Zebras sleep standing up."), std::string::npos);
  EXPECT_NE(again.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_EQ(again.find("<img src=x"), std::string::npos);
  zembrota::action_executor::reset_llm_client_cache();
}

}  // namespace
}  // namespace pagetest
