// The five suggestion routes over HTTP on 127.0.0.1 with the real
// generators, on the demo company in SQLite and in PostgreSQL: without a
// provider the page routes answer native-syntax sentences (and a matching
// plan) with llm_available false, and the chat panel offers an empty chat
// asks the native road answers and a chat with sentences nothing; with the
// scripted provider all five fill, the LLM's items first; another user's
// chat gets 403.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ask/ask_fixture.h"
#include "hostkit/auth.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "suggestions/suggestion_fixture.h"
#include "support/host_requests.h"

namespace {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

class SuggestionPanels : public suggestiontest::SuggestionHost, public ::testing::WithParamInterface<conntest::Server> {
 protected:
  void SetUp() override {
    SuggestionHost::SetUp();
    hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
    std::string why_absent;
    host_ = GetParam() == conntest::Server::Sqlite ? asktest::DemoHost::sqlite() : asktest::DemoHost::postgres(why_absent);
    if (!host_) GTEST_SKIP() << "*** PostgreSQL is not available: " << why_absent << " (run scripts/test-services start) ***";
    // A plan whose name resembles the Spanish label of the customers.
    dir_.write("work/deterministic_plan_registry.json",
               R"({"clientes_morosos": {"description": "Remind the customers whose invoices are overdue", "nodes": {}}})");
    auto session = hostkit::get_session();
    hostkit::Record chat(hostkit::host_models().NLChat);
    chat.set("nl_chat_name", "Ventas");
    chat.set("created_by", "ana");
    session->insert(chat);
    chat_ = chat.get("eid").as_int();
    alert_ = session->execute("SELECT MIN(eid) FROM exceptionalert WHERE status = 'Open'").rows.at(0).at(0).as_int();
    invoice_ = session->execute("SELECT MIN(eid) FROM invoice").rows.at(0).at(0).as_int();
    session->commit();
    const fs::path films = dir_.path() / "films.db";
    auto remote = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + films.string())).connect();
    remote->execute("CREATE TABLE film (film_id INTEGER PRIMARY KEY, title VARCHAR(80), rental_rate NUMERIC(4, 2))");
    remote->commit();
    hostkit::Record connector(hostkit::host_models().DbConnector);
    connector.set("database_alias", "films");
    connector.set("database_server_type", "SQLite");
    connector.set("database_name", films.string());
    connector_ = zembrota::data_substrate::pn_store_db_connector(connector);

    server_http_ = std::make_unique<hostkit::http::Server>(hostkit::http::ServerOptions{.port = 0});
    server_http_->mount("/api", zembrota::nl_endpoints::router());
    server_http_->set_rights_check(hostkit::auth::rights_check());
    server_http_->set_authenticator(conntest::header_user);
    port_ = server_http_->bind();
    serving_ = std::thread([this] { server_http_->run(); });
  }
  void TearDown() override {
    if (server_http_) {
      server_http_->stop();
      serving_.join();
    }
    host_.reset();
    SuggestionHost::TearDown();
  }

  struct Reply {
    int status = -1;
    ordered_json body;
  };
  // As ana, but a connector's own data panel is the Admin's (the connector
  // family's rule): as root.
  Reply get(const std::string& path) { return get(path, path.find("/dbconnector/") != std::string::npos ? "root" : "ana"); }
  Reply get(const std::string& path, const std::string& user) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(60);
    auto r = client.Get(path, {{"x-user", user}});
    if (!r) return {};
    return {r->status, ordered_json::parse(r->body, nullptr, false)};
  }
  std::vector<std::string> page_paths() const {
    return {"/api/ask-suggester/model/Customer?lang=es", "/api/ask-suggester/object/Invoice/" + std::to_string(invoice_),
            "/api/ask-suggester/object/Exceptionalert/" + std::to_string(alert_),
            "/api/ask-suggester/dashboard-tab?models=Customer,Order", "/api/ask-suggester/dbconnector/" +
                                                                          std::to_string(connector_) + "/data"};
  }
  std::string chat_path() const { return "/api/nlchat/" + std::to_string(chat_) + "/ask-suggester"; }

  std::unique_ptr<asktest::DemoHost> host_;
  std::unique_ptr<hostkit::http::Server> server_http_;
  std::thread serving_;
  int port_ = 0;
  long long chat_ = 0, alert_ = 0, invoice_ = 0, connector_ = 0;
};

TEST_P(SuggestionPanels, WithoutAProviderThePagesAnswerWithoutAnLLM) {
  for (const auto& path : page_paths()) {
    SCOPED_TRACE(path);
    const Reply reply = get(path);
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    EXPECT_EQ(reply.body["llm_available"], false);
    // Five without an LLM: three native-syntax sentences and at most one plan.
    int native = 0;
    for (const auto& item : reply.body["suggestions"]) {
      const std::string category = item["category"];
      EXPECT_TRUE(category == "native_syntax" || category == "deterministic_plan") << category;
      native += category == "native_syntax";
    }
    EXPECT_EQ(native, 3) << reply.body.dump();
  }
  const Reply customers = get(page_paths()[0]);
  ASSERT_FALSE(customers.body["suggestions"].empty());
  EXPECT_EQ(customers.body["suggestions"].back(),
            ordered_json::parse(R"({"category":"deterministic_plan","text":"Remind the customers whose invoices are overdue"})"));
  // The chat panel: a chat with no sentence is offered asks its own road
  // answers; once it has one, nothing follows on from it without an LLM.
  const Reply examples = get(chat_path());
  EXPECT_EQ(examples.body["llm_available"], false);
  ASSERT_FALSE(examples.body["suggestions"].empty()) << examples.body.dump();
  EXPECT_LE(examples.body["suggestions"].size(), 3u);
  for (const auto& item : examples.body["suggestions"]) {
    EXPECT_EQ(item["category"], "native_syntax");
    const auto answer = zembrota::ask_answerer::answer_ask_natively(item["text"].get<std::string>(), {.execute = false});
    EXPECT_TRUE(answer.answered()) << item["text"];
    for (const auto& sentence : answer.sentences)
      EXPECT_TRUE(sentence.claimed && sentence.unused_words.empty()) << item["text"] << ": " << sentence.text;
  }
  {
    auto session = hostkit::get_session();
    hostkit::Record sentence(hostkit::host_models().NLSentence);
    sentence.set("nl_sentence", "how many customers are there?");
    session->insert(sentence);
    hostkit::Record link(hostkit::host_models().has_nl_sentence);
    link.set("eid_from", hostkit::Value(chat_));
    link.set("eid_to", sentence.get("eid"));
    session->insert(link);
    session->commit();
  }
  EXPECT_EQ(get(chat_path()).body.dump(), R"({"llm_available":false,"suggestions":[]})");
}

TEST_P(SuggestionPanels, WithTheScriptedProviderAllFiveFill) {
  settings("", true);
  server_.script(suggestiontest::kCompletions,
                 {{.body = reply(R"([{"category": "follow_up", "text": "Show the customers, group by the segment."},)"
                                 R"( {"category": "follow_up", "text": "List the orders."}])")}});
  for (const auto& path : page_paths()) {
    SCOPED_TRACE(path);
    const Reply reply = get(path);
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    EXPECT_EQ(reply.body["llm_available"], true);
    const auto& items = reply.body["suggestions"];
    ASSERT_GE(items.size(), 4u) << items.dump();
    EXPECT_EQ(items[0]["text"], "Show the customers, group by the segment.");
    EXPECT_EQ(items[1]["text"], "List the orders.");
    EXPECT_EQ(items[2]["category"], "native_syntax");
  }
  const Reply chat = get(chat_path());
  EXPECT_EQ(chat.body.dump(),
            R"({"llm_available":true,"suggestions":[{"category":"follow_up","text":"Show the customers, group by the segment."},)"
            R"({"category":"follow_up","text":"List the orders."}]})");
  EXPECT_EQ(get(chat_path(), "bruno").status, 403);
  EXPECT_EQ(get("/api/ask-suggester/object/NLChat/" + std::to_string(chat_), "bruno").status, 403);
  EXPECT_EQ(get(page_paths().back(), "ana").status, 403);
}

INSTANTIATE_TEST_SUITE_P(Databases, SuggestionPanels, ::testing::Values(conntest::Server::Sqlite, conntest::Server::Postgres),
                         [](const auto& info) { return conntest::server_name(info.param); });

// The model calls' guard is the same on every database: these run on SQLite.
class SlowProviderPanels : public SuggestionPanels {};

// Six chat panels opened at once (a plain user's and an Admin's) with a
// provider that takes one to two seconds to answer, under a five-second
// limit: every call is waited for, none is refused for the others running
// beside it, and every panel comes back filled.
TEST_P(SlowProviderPanels, SixPanelsOpenedAtOnceAllFill) {
  settings("ask_suggester_llm_timeout_seconds = 5", true);
  const std::string items = R"([{"category": "follow_up", "text": "List the orders."}])";
  auto answered = std::make_shared<std::atomic<int>>(0);
  server_.respond(suggestiontest::kCompletions, [items, answered](const testsupport::RecordedRequest&) {
    const int n = (*answered)++;
    return testsupport::ScriptedReply{.body = reply(items), .delay = std::chrono::milliseconds(1000 + 200 * (n % 6))};
  });
  constexpr int kPanels = 6;
  std::vector<Reply> replies(kPanels);
  std::vector<std::thread> panels;
  for (int i = 0; i < kPanels; ++i)
    panels.emplace_back([&, i] { replies[i] = get(chat_path(), i % 2 ? "root" : "ana"); });
  for (auto& t : panels) t.join();
  for (int i = 0; i < kPanels; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(replies[i].status, 200);
    EXPECT_EQ(replies[i].body.dump(),
              R"({"llm_available":true,"suggestions":[{"category":"follow_up","text":"List the orders."}]})");
  }
  EXPECT_EQ(*answered, kPanels) << "every panel's call reached the provider";
}

INSTANTIATE_TEST_SUITE_P(Databases, SlowProviderPanels, ::testing::Values(conntest::Server::Sqlite),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
