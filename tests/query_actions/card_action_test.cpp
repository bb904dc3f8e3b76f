// The card action: each SQL schema of a sentence saved as a question on a
// scripted reporting server on 127.0.0.1, announced with a link.
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <thread>

#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/result_views/charts/metabase_card.h"
#include "query_actions/demo_fixture.h"

namespace {

using namespace actiontest;

// Answers every login with a session and every card with the next id, or
// with `card_answer` when one is given.
class ReportingServer {
 public:
  explicit ReportingServer(std::string card_answer = {}) : card_answer_(std::move(card_answer)) {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      if (!req.path.ends_with("/api/card")) {
        res.set_content(R"({"id": "session-1"})", "application/json");
        return;
      }
      cards_.push_back(nlohmann::json::parse(req.body, nullptr, false));
      res.set_content(card_answer_.empty() ? "{\"id\": " + std::to_string(40 + cards_.size()) + "}" : card_answer_,
                      "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ReportingServer() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<nlohmann::json> cards() {
    std::lock_guard lock(mutex_);
    return cards_;
  }

 private:
  std::string card_answer_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<nlohmann::json> cards_;
};

class CardAction : public DemoSuite {
 protected:
  void point_at(const ReportingServer& server) {
    dir_.write("pn_config.ini", "[metabase]\nmetabase_url = " + server.url() +
                                    "\nmetabase_session_subdomain = /api/session\nmetabase_card_subdomain = /question\n"
                                    "metabase_user = analyst\nmetabase_database_id = 1\nmetabase_collection_id = 4\n"
                                    "metabase_display_type = bar\n");
    zembrota::data_substrate::pn_reset_config_cache();
  }
  void TearDown() override { zembrota::data_substrate::pn_reset_config_cache(); }

  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
  testsupport::ScopedEnv password_{zembrota::result_views::kMetabasePasswordVariable, std::string("pw")};
};

TEST_F(CardAction, TwoSchemasMakeTwoNumberedCards) {
  ReportingServer server;
  point_at(server);
  const AskedSchema asked = schema_of("Show the customers of Madrid");
  hostkit::Record sentence = sentence_record("Show the customers of Madrid");
  ActionRun run;
  run.run(sentence, "card", {asked.schema, asked.schema}, asked.match_probability, {"card"});
  const auto cards = server.cards();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0]["name"], "Show the customers of Madrid 1");
  EXPECT_EQ(cards[1]["name"], "Show the customers of Madrid 2");
  EXPECT_EQ(cards[0]["description"], "Show the customers of Madrid : Show the customers of Madrid");
  EXPECT_TRUE(run.views.empty());
  EXPECT_EQ(run.pool.items().size(), 2u);
  EXPECT_TRUE(contains(run.written, "I have created your dashboard query card."));
  EXPECT_TRUE(contains(run.written, "<a href=\"" + server.url() + "/question/41\"> Show the customers of Madrid 1</a>"));
  EXPECT_TRUE(contains(run.written, "/question/42\"> Show the customers of Madrid 2</a>"));

  ActionRun off;
  off.run(sentence, "card", {asked.schema}, asked.match_probability, {"card"}, /*render=*/false);
  EXPECT_EQ(server.cards().size(), 2u);
  EXPECT_EQ(off.written, "");
}

TEST_F(CardAction, HostileNamesAndAddressesAreEscaped) {
  ReportingServer server;
  point_at(server);
  const AskedSchema asked = schema_of("Show the customers of Madrid");
  hostkit::Record sentence = sentence_record("Show the customers of Madrid");
  sentence.set("nl_sentence_name", "\"><img src=x onerror=alert(1)>");
  ActionRun run;
  run.run(sentence, "card", {asked.schema}, asked.match_probability);
  EXPECT_FALSE(contains(run.written, "<img")) << run.written;
  EXPECT_TRUE(contains(run.written, "&quot;&gt;&lt;img src=x onerror=alert(1)&gt; 1</a>"));
}

}  // namespace
