// Stamps called directly (ids, odd confidences) and recordings of one
// sentence from several threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "answers_fixture.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/answers/stamps.h"
#include "modules/nlp/platform/data_substrate/executors.h"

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

// Recordings of different sentences go on side by side (each sentence has its
// lock, some share one): every sentence, recorded from two threads at once,
// still ends with one answer of its own and its link.
TEST_F(HostDatabase, ConcurrentRecordingsOfManySentencesStoreOneAnswerEach) {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  constexpr int kSentences = 20;
  for (int i = 0; i < kSentences; ++i)
    run("INSERT INTO pn_nlsentence (eid, nl_sentence, nl_sentence_language) VALUES (" + std::to_string(100 + i) +
        ", 'Show the orders.', 'en')");
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 2 * kSentences; ++t)
    threads.emplace_back([&, t] {
      try {
        const int eid = 100 + t % kSentences;
        insert_nl_answer_and_associate_connector(nullptr, sentence(eid), "Show the orders.", "en",
                                                 {.db_query_string = "SELECT " + std::to_string(t),
                                                  .db_query_dialect = "SQL"});
      } catch (...) {
        ++failures;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlanswer"), kSentences);
  EXPECT_EQ(count("SELECT COUNT(DISTINCT eid_from) FROM is_interpreted_as"), kSentences);
  EXPECT_EQ(count("SELECT COUNT(*) FROM is_interpreted_as"), kSentences);
}

// An answer recorded in an AnswerRecordingTransaction with the stamps written
// on it after: one commit for all, a failed stamp undone alone.
class RecordingTransaction : public HostDatabase {
 protected:
  void SetUp() override {
    HostDatabase::SetUp();
    // The confidence columns are there before (adding them commits first).
    stamp_nlanswer_confidence(hostkit::Value(999), 0.5, "deterministic", "native_svo_sro");
    log.clear();
  }
  std::optional<hostkit::Record> record_confident_answer(double confidence) {
    return insert_nl_answer_and_associate_connector(
        nullptr, sentence(10), "Show the orders.", "en",
        {.db_query_string = "SELECT 1", .db_query_dialect = "SQL", .answer_confidence = confidence,
         .answering_method_type = "deterministic", .answering_method = "native_svo_sro"});
  }
  long long answers() { return count("SELECT COUNT(*) FROM pn_nlanswer"); }
  hostkit::Value stored_confidence() { return cell("SELECT pn_answer_confidence FROM pn_nlanswer"); }
  // A stamp of the answer's column; one that breaks a constraint fails.
  std::optional<long long> stamp(const hostkit::Value& eid, const std::string& column, const hostkit::Value& value) {
    const auto& answers = hostkit::host_models().NLAnswer;
    const hostkit::sql::Entity answer(answers);
    hostkit::sql::Update update(answers);
    update.set(column, value)
        .where(hostkit::sql::compare(*answer.column("eid"), hostkit::sql::CompareOp::Eq, hostkit::sql::literal(eid)));
    return data_substrate::pn_execute_orm_in_own_session(update);
  }
};

TEST_F(RecordingTransaction, TheAnswerAndItsStampsLandAtTheCommitOnly) {
  AnswerRecordingTransaction transaction;
  const auto answer = record_confident_answer(0.75);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(logged("📊 Stamped confidence 0.75 (native_svo_sro) on NLAnswer "));
  EXPECT_EQ(answers(), 0);  // another connection sees nothing yet
  transaction.commit();
  EXPECT_EQ(answers(), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM is_interpreted_as WHERE eid_from = 10"), 1);
  EXPECT_DOUBLE_EQ(stored_confidence().as_real(), 0.75);
}

TEST_F(RecordingTransaction, AFailedStampIsUndoneAlone) {
  run("INSERT INTO pn_nlanswer (eid, nl_sentence) VALUES (42, 'x')");
  AnswerRecordingTransaction transaction;
  const auto answer = record_confident_answer(0.5);
  ASSERT_TRUE(answer);
  EXPECT_EQ(stamp(answer->get("eid"), "pn_answering_method", hostkit::Value("tool_chainer")), 1);
  EXPECT_EQ(stamp(answer->get("eid"), "eid", hostkit::Value(42)), std::nullopt);  // a taken id
  EXPECT_TRUE(logged("An error has occurred while executing an ORM command."));
  transaction.commit();
  EXPECT_EQ(answers(), 2);
  EXPECT_DOUBLE_EQ(cell("SELECT pn_answer_confidence FROM pn_nlanswer WHERE eid <> 42").as_real(), 0.5);
  EXPECT_EQ(cell("SELECT pn_answering_method FROM pn_nlanswer WHERE eid <> 42"), hostkit::Value("tool_chainer"));
}

TEST_F(RecordingTransaction, NotCommittedNothingStays) {
  {
    AnswerRecordingTransaction transaction;
    ASSERT_TRUE(record_confident_answer(0.5));
  }
  EXPECT_EQ(answers(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM is_interpreted_as"), 0);
  // Outside a transaction a stamp commits on its own again.
  run("INSERT INTO pn_nlanswer (eid, nl_sentence) VALUES (42, 'x')");
  EXPECT_EQ(stamp(hostkit::Value(42), "pn_answering_method", hostkit::Value("tool_chainer")), 1);
  EXPECT_EQ(cell("SELECT pn_answering_method FROM pn_nlanswer WHERE eid = 42"), hostkit::Value("tool_chainer"));
}

// Columns a stamp adds are added on a connection of their own, which needs the
// write lock the transaction holds: what the transaction wrote is committed
// first instead of the stamp waiting out the busy time-out and failing.
TEST_F(RecordingTransaction, ColumnsAddedMeanwhileDoNotWaitForTheTransaction) {
  AnswerRecordingTransaction transaction;
  const auto answer = record_confident_answer(0.5);
  ASSERT_TRUE(answer);
  stamp_nlanswer_datasets(answer->get("eid"), std::vector<std::string>{"a"}, std::nullopt);
  EXPECT_TRUE(logged("🧱 Added NLAnswer dataset-registry columns: "));
  EXPECT_FALSE(logged("Could not ensure"));
  transaction.commit();
  EXPECT_EQ(answers(), 1);
  EXPECT_EQ(cell("SELECT pn_published_dataset_names FROM pn_nlanswer"), hostkit::Value("[\"a\"]"));
}

// A transaction holds the lock of the record it answers; an answer of another
// record under another lock is refused (taking that lock too could deadlock
// with a transaction holding it) and, as a failed recording, rolls back.
TEST_F(RecordingTransaction, ASecondRecordUnderAnotherLockIsRefused) {
  AnswerRecordingTransaction transaction;
  ASSERT_TRUE(record_confident_answer(0.5));  // sentence 10
  EXPECT_THROW(insert_nl_answer_and_associate_connector(nullptr, sentence(11), "Show the orders.", "en",
                                                        {.db_query_string = "SELECT 2", .db_query_dialect = "SQL"}),
               AnswerRecordingError);
  transaction.commit();
  EXPECT_EQ(answers(), 0);
  // Another transaction takes the second sentence's lock as its own.
  AnswerRecordingTransaction next;
  ASSERT_TRUE(insert_nl_answer_and_associate_connector(nullptr, sentence(11), "Show the orders.", "en",
                                                       {.db_query_string = "SELECT 2", .db_query_dialect = "SQL"}));
  next.commit();
  EXPECT_EQ(count("SELECT COUNT(*) FROM is_interpreted_as WHERE eid_from = 11"), 1);
}

TEST_F(RecordingTransaction, ConcurrentTransactionsOfOneSentenceStoreOneAnswer) {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      try {
        AnswerRecordingTransaction transaction;
        record_confident_answer(0.5);
        transaction.commit();
      } catch (...) {
        ++failures;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(answers(), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM is_interpreted_as"), 1);
}

}  // namespace
}  // namespace zembrota::sro_query_builder::testing_answers
