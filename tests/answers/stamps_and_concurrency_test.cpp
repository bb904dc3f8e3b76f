// Stamps called directly (ids, odd confidences) and recordings of one
// sentence from several threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "answers_fixture.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/answers.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/stamps.h"

namespace zembrota::sro_query_builder::testing_answers {
namespace {

class Stamps : public HostDatabase {
 protected:
  void SetUp() override {
    HostDatabase::SetUp();
    run("INSERT INTO pn_nlanswer (eid, nl_sentence) VALUES (42, 'x')");
  }
  hostkit::Value confidence() { return cell("SELECT pn_answer_confidence FROM pn_nlanswer WHERE eid = 42"); }
};

TEST_F(Stamps, EmptyIdsDoNothing) {
  for (const hostkit::Value& eid : {hostkit::Value(), hostkit::Value(0), hostkit::Value("")}) {
    log.clear();
    stamp_nlanswer_confidence(eid, 0.5, "deterministic", "native_svo_sro");
    stamp_nlanswer_datasets(eid, std::vector<std::string>{"a"}, std::nullopt);
    EXPECT_TRUE(log.empty()) << compat::py_repr(eid);
  }
  stamp_nlanswer_datasets(hostkit::Value(42), std::vector<std::string>{}, std::nullopt);
  EXPECT_TRUE(log.empty());
}

TEST_F(Stamps, IdsAndConfidences) {
  // A confidence that is no number is stored as no confidence at all (0.0),
  // never as certainty.
  stamp_nlanswer_confidence(hostkit::Value("42"), std::nan(""), "probabilistic", "direct_llm");
  EXPECT_DOUBLE_EQ(confidence().as_real(), 0.0);
  EXPECT_TRUE(logged("📊 Stamped confidence nan (direct_llm) on NLAnswer 42"));
  // No confidence clears a stored one and still writes the method.
  stamp_nlanswer_confidence(hostkit::Value(42), std::nullopt, "deterministic", "tool_chainer");
  EXPECT_TRUE(confidence().is_null());
  EXPECT_EQ(cell("SELECT pn_answering_method FROM pn_nlanswer WHERE eid = 42"), hostkit::Value("tool_chainer"));
  log.clear();
  stamp_nlanswer_confidence(hostkit::Value("forty-two"), 0.5, "deterministic", "native_svo_sro");
  EXPECT_TRUE(logged("⚠️ Could not stamp confidence on NLAnswer forty-two: "));
  stamp_nlanswer_datasets(hostkit::Value("4x"), std::vector<std::string>{"a"}, std::nullopt);
  EXPECT_TRUE(logged("⚠️ Could not stamp dataset names on NLAnswer 4x: "));
}

TEST_F(Stamps, ColumnsAreAddedOnceAndNamed) {
  stamp_nlanswer_datasets(hostkit::Value(42), std::vector<std::string>{"a"}, std::nullopt);
  EXPECT_TRUE(logged("🧱 Added NLAnswer dataset-registry columns: pn_published_dataset_names, pn_consumed_dataset_names"));
  log.clear();
  stamp_nlanswer_datasets(hostkit::Value(42), std::vector<std::string>{"b"}, std::nullopt);
  EXPECT_FALSE(logged("🧱"));
  EXPECT_EQ(cell("SELECT pn_published_dataset_names FROM pn_nlanswer WHERE eid = 42"), hostkit::Value("[\"b\"]"));
}

TEST_F(Stamps, AFailedColumnCheckIsTriedAgainAndOnlyChangedRowsAreReported) {
  hostkit::set_log_threshold_source([] { return 2; });  // the stamp line is of relevance 2
  struct Restore {
    ~Restore() { hostkit::set_log_threshold_source({}); }
  } restore;
  run("ALTER TABLE pn_nlanswer RENAME TO pn_nlanswer_away");
  stamp_nlanswer_datasets(hostkit::Value(42), std::vector<std::string>{"a"}, std::nullopt);
  EXPECT_TRUE(logged("⚠️ Could not ensure dataset-registry columns: "));
  run("ALTER TABLE pn_nlanswer_away RENAME TO pn_nlanswer");
  log.clear();
  // The failed check did not count as done: the columns come now.
  stamp_nlanswer_datasets(hostkit::Value(42), std::vector<std::string>{"a"}, std::vector<std::string>{"b"});
  EXPECT_TRUE(logged("🧱 Added NLAnswer dataset-registry columns: "));
  EXPECT_TRUE(logged("DatasetPool: stamped dataset names on NLAnswer 42"));
  EXPECT_EQ(cell("SELECT pn_consumed_dataset_names FROM pn_nlanswer WHERE eid = 42"), hostkit::Value("[\"b\"]"));
  log.clear();
  stamp_nlanswer_datasets(hostkit::Value(4242), std::vector<std::string>{"a"}, std::nullopt);
  EXPECT_FALSE(logged("DatasetPool: stamped"));  // no such answer: nothing was stamped
}

TEST_F(HostDatabase, ConcurrentRecordingsOfOneSentenceStoreOneAnswer) {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  const auto warehouse = connector(50);
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      try {
        insert_nl_answer_and_associate_connector(nullptr, sentence(10), "Show the orders.", "en",
                                                 {.db_query_string = "SELECT " + std::to_string(t),
                                                  .db_query_dialect = "SQL", .DbConnector_entity = &warehouse});
      } catch (...) {
        ++failures;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlanswer"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM is_interpreted_as"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM connects_via_db_connection"), 1);
}

}  // namespace
}  // namespace zembrota::sro_query_builder::testing_answers
