// The card action: each SQL schema of a sentence saved as a question on a
// scripted reporting server on 127.0.0.1, announced with a link.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/result_views/charts/metabase_card.h"
#include "query_actions/demo_fixture.h"
#include "support/reporting_server.h"

namespace {

using namespace actiontest;
using testsupport::ReportingServer;

// Runs the card action against a local reporting server and checks both the cards the server
// received and the page text written. Each test starts a server, calls point_at so that the
// settings lead to it, takes a schema from a real ask and hands it to an ActionRun. The settings
// are read through the working directory and a cache, so the directory, the password variable and
// the cache are set up and undone around each test.
class CardAction : public DemoSuite {
 protected:
  // The reset has to come after the write, so that the next read finds this server's settings and
  // not ones cached earlier.
  void point_at(const ReportingServer& server) {
    dir_.write("pn_config.ini", server.settings());
    zembrota::data_substrate::pn_reset_config_cache();
  }
  void TearDown() override { zembrota::data_substrate::pn_reset_config_cache(); }

  // The order of these members matters: cwd_ needs the path of dir_, and is destroyed first,
  // leaving the directory before it goes.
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
  // With rendering off nothing is saved or written: the server still holds the two cards of the
  // first run.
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
