// Insert asks on the demo company's host database, SQLite and PostgreSQL:
// the insert command is RQL, so while RQL does not run the ask is refused
// with a card naming RQL execution, nothing is recorded and no table changes;
// with an RQL runner in place (injected here) the same ask creates its record
// and shows it.
#include <gtest/gtest.h>

#include "ask_answerer/cascade_fixture.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/models.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/rql_run.h"
#include "support/demo_database.h"
#include "support/servers.h"

namespace ds = zembrota::data_substrate;

namespace {

class InsertWithRql : public answertest::CascadeHost, public ::testing::WithParamInterface<conntest::Server> {
 protected:
  void SetUp() override {
    CascadeHost::SetUp();
    write_settings("[nlp]\nanswer_asks_via_llm = False\nuse_agentic_planner_and_deterministic_executor = False\n");
    if (GetParam() == conntest::Server::Postgres) {
      // A database of its own on the test server, holding the host's tables
      // and the demo company as the application makes them.
      std::string why;
      demo_copy_ = testsupport::PostgresDemoCopy::create("zembrota_insert", why);
      if (!demo_copy_) GTEST_SKIP() << why;
      hostkit::db::Engine engine(hostkit::db::Url::parse(demo_copy_->url()));
      hostkit::demo::ensure_demo_database(engine, false);
      hostkit::db::configure_host_database(demo_copy_->url());
      zembrota::data_substrate::pn_reset_config_cache();
    }
  }
  void TearDown() override {
    ds::testing::set_rql_runner({});
    CascadeHost::TearDown();
    demo_copy_.reset();  // dropped once the host database is unset
  }
  static long long count(const std::string& table) {
    return ds::pn_execute_sql("SELECT COUNT(*) FROM " + table).rset.rset_df.column_at(0).at(0).as_int();
  }
  std::string card_with(const std::string& part) const {
    for (const auto& v : views_)
      if (v.element_to_render_as_view.find(part) != std::string::npos) return v.element_to_render_as_view;
    return "";
  }
  // "insert a new category" with its one mandatory relation fulfilled by an
  // earlier result of the pass (two products).
  zembrota::ask_answerer::CascadeResult insert_a_category(const hostkit::Record& sentence) {
    views_.clear();
    lake_.clear();
    lake_.push_back({zembrota::Frame::from_rows({"Product"}, {{hostkit::Value(1)}, {hostkit::Value(2)}})});
    auto results = answer(sentence, "insert a new category");
    EXPECT_EQ(results.size(), 1u);
    return results.at(0);
  }

  std::unique_ptr<testsupport::PostgresDemoCopy> demo_copy_;
};

TEST_P(InsertWithRql, AnInsertIsRefusedUntilRqlRunsThenCreatesItsRecord) {
  auto sentence = this->sentence("insert a new category");
  const long long categories = count("category");
  const long long answers = count("pn_nlanswer");

  // RQL does not run: refused, named, nothing created or recorded.
  const auto refused = insert_a_category(sentence);
  EXPECT_FALSE(refused.answered);
  const std::string card = card_with("pn-insert-not-done");
  EXPECT_NE(card.find("Creating Category needs RQL execution, which is not available yet."), std::string::npos) << card;
  EXPECT_EQ(card.find("not available for this database dialect"), std::string::npos) << card;
  EXPECT_EQ(count("category"), categories);
  EXPECT_EQ(count("pn_nlanswer"), answers);
  EXPECT_TRUE(stored_answers(sentence).empty());

  // Once RQL runs, the same ask creates the record the command names and
  // shows it.
  std::vector<std::string> commands;
  ds::testing::set_rql_runner([&commands](const hostkit::Record*, const std::string& rql, const hostkit::db::Params&,
                                          const std::string& label, const std::string&, bool) {
    commands.push_back(label + ": " + rql);
    const long long eid = ds::pn_execute_sql("SELECT MAX(eid) FROM entities").rset.rset_df.column_at(0).at(0).as_int() + 1;
    hostkit::Record created(*hostkit::find_model("Category"));
    created.set("eid", hostkit::Value(eid));
    created.set("category_name", hostkit::Value(std::string("Made by RQL")));
    auto c = hostkit::db::get_engine()->connect();
    c->execute("INSERT INTO category (eid, category_name) VALUES (" + std::to_string(eid) + ", 'Made by RQL')");
    c->commit();
    return ds::RqlRun{.rset = ds::PN_Rset(ds::RsetRows{created}, std::nullopt, rql, 1), .df = zembrota::Frame()};
  });
  const auto created = insert_a_category(sentence);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].rfind("insert_command_rset: INSERT Category CATEGORY :", 0), 0u) << commands[0];
  EXPECT_TRUE(created.answered);
  EXPECT_EQ(count("category"), categories + 1);
  const std::string shown = card_with("pn-insert-done");
  EXPECT_NE(shown.find("I created this new entity for you:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Made by RQL"), std::string::npos) << shown;
  EXPECT_TRUE(card_with("pn-insert-not-done").empty());
  // An insert is carried out, not stored for replay.
  EXPECT_EQ(count("pn_nlanswer"), answers);
}

// "prepare" composes the same command and never runs it.
TEST_P(InsertWithRql, APrepareRunsNothing) {
  int runs = 0;
  ds::testing::set_rql_runner([&runs](const hostkit::Record*, const std::string&, const hostkit::db::Params&,
                                      const std::string&, const std::string&, bool) -> ds::RqlRun {
    ++runs;
    throw std::runtime_error("not expected");
  });
  auto sentence = this->sentence("prepare a new category");
  lake_.push_back({zembrota::Frame::from_rows({"Product"}, {{hostkit::Value(1)}})});
  const long long categories = count("category");
  auto results = answer(sentence, "prepare a new category");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].answered);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(count("category"), categories);
}

// Goal seeking looks for its goal with an RQL query: refused while RQL does
// not run, on either database, nothing recorded and nothing changed; with a
// runner in place the entity types it names are searched and the rows found
// answer the sentence.
TEST_P(InsertWithRql, GoalSeekingIsRefusedUntilRqlRunsThenFindsItsRows) {
  const std::string ask = "maximize the sales";
  auto sentence = this->sentence(ask);
  const long long answers = count("pn_nlanswer");
  const long long customers = count("customer");
  auto refused = answer(sentence, ask);
  ASSERT_EQ(refused.size(), 1u);
  ASSERT_EQ(refused[0].sentence_action_to_execute.value_or(""), "goal_seeking");
  EXPECT_FALSE(refused[0].answered);
  EXPECT_NE(card_with("pn-insert-not-done").find("Goal seeking needs RQL execution, which is not available yet."),
            std::string::npos);
  EXPECT_EQ(count("pn_nlanswer"), answers);
  EXPECT_EQ(count("customer"), customers);

  std::vector<std::string> commands;
  ds::testing::set_rql_runner([&commands](const hostkit::Record*, const std::string& rql, const hostkit::db::Params&,
                                          const std::string& label, const std::string&, bool) {
    commands.push_back(label + ": " + rql);
    if (label == "distinct_cwetypes_for_goal_seeking_rset")
      return ds::RqlRun{.rset = ds::PN_Rset(ds::RsetRows{hostkit::db::Row{hostkit::Value(std::string("Customer"))}},
                                            std::nullopt, rql, 1),
                        .df = zembrota::Frame()};
    // The host runs the command without the goal condition only an RQL
    // engine reads (its first rows: each row's record is looked up).
    const std::string command = rql.substr(0, rql.rfind(", CUSTOMER has_text"));
    const auto found = ds::pn_execute_sql("SELECT * FROM (" + command + ") found LIMIT 3");
    return ds::RqlRun{.rset = found.rset, .df = found.rset.rset_df};
  });
  views_.clear();
  auto found = answer(sentence, ask);
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].rfind("distinct_cwetypes_for_goal_seeking_rset: ", 0), 0u);
  EXPECT_EQ(commands[1].rfind("goal_seeking_rset: SELECT", 0), 0u) << commands[1];
  EXPECT_NE(commands[1].find(", CUSTOMER has_text %(goal_to_seek)s"), std::string::npos) << commands[1];
  EXPECT_TRUE(found[0].answered);
  const std::string card = card_with("<h6>Customer</h6>");
  EXPECT_NE(card.find("ENTITY URL"), std::string::npos) << card;
  EXPECT_TRUE(card_with("pn-insert-not-done").empty());
  EXPECT_EQ(count("pn_nlanswer"), answers) << "goal seeking records nothing";
  EXPECT_EQ(count("customer"), customers);
}

INSTANTIATE_TEST_SUITE_P(Servers, InsertWithRql,
                         ::testing::Values(conntest::Server::Sqlite, conntest::Server::Postgres),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
