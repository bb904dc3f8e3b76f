// The answering entry's whole-answer retry loop over scripted passes: each
// pass stores one answer of the sentence with the next scripted confidence,
// on a real host database (SQLite, and PostgreSQL when it runs).
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "confidence_ledger/ledger_fixture.h"
#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/entry.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/log_capture.h"

namespace {

namespace aa = zembrota::ask_answerer;
namespace cl = zembrota::confidence_ledger;
using zembrota::svo_reader::SVO_sub_sentence_class;

// Only the type and the text are filled in; the tests tell structures apart by their text alone.
SVO_sub_sentence_class structure(const std::string& text) {
  return SVO_sub_sentence_class({.type = "Sentence", .nl_sentence_text = text});
}

// Reduces structures to their texts in list order, so that a whole list can be compared with plain
// strings.
std::vector<std::string> texts(const aa::SVO_structures& structures) {
  std::vector<std::string> out;
  for (const auto& s : structures) out.push_back(s.nl_sentence_text);
  return out;
}

// What the scripted passes saw.
struct Script {
  // A pass beyond the end of this list stores nothing either.
  std::vector<std::optional<double>> confidences;  // one per pass; none: store nothing
  // Counted from zero, so 1 means the first retry. That pass throws after extending the delimit
  // list but before storing an answer.
  std::optional<std::size_t> fail_at;              // the pass that throws
  // Gets one entry per pass, before anything can throw, so its size also serves as the number of
  // the pass now running.
  std::vector<int> retry_numbers;
  std::vector<std::vector<std::string>> starting_delimits;
  // The eid given to the next stored answer. Scripts that share a database within one test need
  // ranges that do not overlap.
  int next_answer = 100;
};

// Drives the real retry loop with a fake pass in place of the answering work. The loop learns of a
// pass's confidence only through the rows that the pass writes, so each test runs against a
// prepared database holding sentence 10, once per server in the suite.
class EntryRetry : public ::testing::TestWithParam<conntest::Server> {
 protected:
  void SetUp() override {
    std::string why;
    db_ = ledgertest::LedgerDatabase::make(GetParam(), /*old_tables=*/false, why);
    // A server that is not available gives no database and a reason, and the test is skipped
    // instead of failing.
    if (!db_) GTEST_SKIP() << why;
    db_->run("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (10, 'list the customers')");
    settings(0.55, 1);
  }
  void TearDown() override { db_.reset(); }

  // Settings are written to pn_config.ini in the working directory. The cached configuration must
  // be dropped afterwards, or the entry could go on using the values of an earlier case.
  void settings(double threshold, int retries) {
    std::ofstream("pn_config.ini") << "[nlp]\ntoo_low_answering_confidence = " << threshold
                                   << "\ntoo_low_answering_confidence_retries = " << retries << "\n";
    zembrota::data_substrate::pn_reset_config_cache();
  }

  // The in-memory counterpart of the row inserted in `SetUp`; the eid has to stay 10, which the
  // passes and `stored_answers()` use as well.
  hostkit::Record sentence() const {
    hostkit::Record s(hostkit::host_models().NLSentence);
    s.set("eid", hostkit::Value(10));
    s.set("nl_sentence", hostkit::Value("list the customers"));
    return s;
  }

  // The returned function keeps references to the script and the fixture, so both must outlive the
  // call it is handed to.
  aa::AnsweringPass pass(Script& script) {
    return [this, &script](const hostkit::View*, const hostkit::Record&, const aa::AnsweringEntryOptions&,
                           const aa::SVO_structures& start, aa::ChatDelimitContext& delimit) {
      // Taken before the push below, so the first pass is number 0.
      const std::size_t n = script.retry_numbers.size();
      script.retry_numbers.push_back(cl::get_current_answer_retries());
      script.starting_delimits.push_back(texts(start));
      // The list is rebuilt from the starting structures and then gains one entry named after the
      // pass, which lets a test see whose additions survived.
      delimit.reset(start);
      delimit.extend({structure("added by pass " + std::to_string(n))});
      if (script.fail_at && *script.fail_at == n) throw std::runtime_error("the pass broke");
      if (n < script.confidences.size() && script.confidences[n]) {
        const int eid = script.next_answer++;
        // The row is stamped with the retry number in force, so a stored answer shows which
        // attempt wrote it.
        db_->run("INSERT INTO pn_nlanswer (eid, pn_answer_confidence, pn_answer_retries) VALUES (" +
                 std::to_string(eid) + ", " + std::to_string(*script.confidences[n]) + ", " +
                 std::to_string(cl::get_current_answer_retries()) + ")");
        // Without this link the answer would not belong to sentence 10, and `stored_answers()`
        // would not return it.
        db_->run("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (10, " + std::to_string(eid) + ")");
      }
      aa::AnsweringResult result;
      result.view_content = "pass " + std::to_string(n);
      return result;
    };
  }

  std::vector<hostkit::db::Row> stored_answers() const {
    return db_->rows(
        "SELECT a.eid, a.pn_answer_retries FROM pn_nlanswer a JOIN is_interpreted_as i ON i.eid_to = a.eid "
        "WHERE i.eid_from = 10 ORDER BY a.eid");
  }

  std::unique_ptr<ledgertest::LedgerDatabase> db_;
};

// With a threshold of 0.55 and one retry, 0.3 brings a second pass. Its 0.4 is still too low, but
// no retry is left, so the loop ends there.
TEST_P(EntryRetry, LowConfidenceRetriesOnceWithTheRetryNumberThenRestoresIt) {
  Script script{.confidences = {0.3, 0.4}};
  testsupport::LogCapture log;
  const auto result = aa::parse_and_execute_actions_for_all_sentences_with(nullptr, sentence(), {}, pass(script));
  EXPECT_EQ(result.view_content, "pass 1");  // the last pass's result, whatever its confidence
  EXPECT_EQ(script.retry_numbers, (std::vector<int>{0, 1}));
  // Exactly one such line is expected: the second low confidence starts no further pass and must
  // not announce one.
  EXPECT_EQ(log.count("🔁 NLSentence 10 answer confidence 0.3 is below the 0.55 threshold -- retrying the whole "
                      "answering process (1/1)."),
            1u);
  const auto answers = stored_answers();  // the first pass's answer was cleared
  ASSERT_EQ(answers.size(), 1u);
  // Column 1 is the retry number, so the surviving row is the one written by the retry.
  EXPECT_EQ(answers[0][1].to_text(), "1");
  EXPECT_EQ(cl::get_current_answer_retries(), 0);
}

// Scripted confidences, settings, and how many passes with which numbers.
struct LoopCase {
  const char* name;
  double threshold;
  int retries;
  std::vector<std::optional<double>> confidences;
  std::vector<int> expected_retry_numbers;
};

TEST_P(EntryRetry, PassesFollowTheScriptedConfidences) {
  // Expected numbers follow from the comparison and the limit. With threshold 0.95 and two
  // retries, 0.6 is retried and 0.96 is enough, so the scripted 0.1 is never used. With 0.6, 0.7
  // and 0.8 the loop stops after number 2 because the retries are used up.
  const std::vector<LoopCase> cases = {
      {"equal to the threshold is good enough", 0.55, 1, {0.55}, {0}},
      {"no retries configured", 0.55, 0, {0.1}, {0}},
      {"no stamped answer gives no retry", 0.55, 3, {std::nullopt}, {0}},
      {"raised threshold, every pass too low", 0.95, 2, {0.6, 0.7, 0.8}, {0, 1, 2}},
      {"raised threshold, the second pass is good", 0.95, 2, {0.6, 0.96, 0.1}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Answers left from the previous case would make the sentence count as already answered, and
    // the loop would then run a single pass whatever the confidence.
    db_->run("DELETE FROM is_interpreted_as");
    db_->run("DELETE FROM pn_nlanswer");
    settings(c.threshold, c.retries);
    Script script{.confidences = c.confidences};
    aa::parse_and_execute_actions_for_all_sentences_with(nullptr, sentence(), {}, pass(script));
    EXPECT_EQ(script.retry_numbers, c.expected_retry_numbers);
    EXPECT_EQ(cl::get_current_answer_retries(), 0);
  }
}

TEST_P(EntryRetry, SinglePassCalls) {
  // A sentence with stored answers is answered from them: one pass, nothing cleared.
  db_->run("INSERT INTO pn_nlanswer (eid, pn_answer_confidence) VALUES (1, 0.1)");
  // Both 0.1 and the scripted 0.2 lie below 0.55 and one retry is configured, so the answer stored
  // beforehand is what keeps this to one pass.
  db_->run("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (10, 1)");
  Script stored{.confidences = {0.2}};
  aa::parse_and_execute_actions_for_all_sentences_with(nullptr, sentence(), {}, pass(stored));
  EXPECT_EQ(stored.retry_numbers, (std::vector<int>{0}));
  // The earlier answer and the new one are both still there.
  EXPECT_EQ(stored_answers().size(), 2u);

  // Commands not executed, and an answer record as the entity: one pass, the
  // retry number untouched.
  auto outer = cl::nlp_answer_retries().bind(4);
  // Two low confidences are scripted so that an unwanted second pass would show up in
  // `retry_numbers`. The eids start at 150 because the script above has used 100.
  Script composed{.confidences = {0.1, 0.1}, .next_answer = 150};
  aa::parse_and_execute_actions_for_all_sentences_with(nullptr, sentence(), {.execute_pn_commands = false}, pass(composed));
  // The pass sees the 4 bound outside, where a call that runs the loop would have set 0.
  EXPECT_EQ(composed.retry_numbers, (std::vector<int>{4}));
  hostkit::Record answer(hostkit::host_models().NLAnswer);
  Script tool{.confidences = {0.1, 0.1}, .next_answer = 200};
  aa::parse_and_execute_actions_for_all_sentences_with(nullptr, answer, {}, pass(tool));
  EXPECT_EQ(tool.retry_numbers, (std::vector<int>{4}));
}

// Counts the lookups of a sentence's answers, which are needed only to decide on a retry. One
// tells whether it had answers before, and one more follows each pass of a sentence that had none.
TEST_P(EntryRetry, TheSentencesAnswersAreReadOnlyWhileARetryCanFollow) {
  struct Case {
    const char* name;
    int retries;
    bool answered_before;
    std::vector<std::optional<double>> confidences;
    int answer_reads;  // whether it has answers, then their best confidence after each pass
  };
  // A new sentence retried once needs three reads: the check beforehand and one after each of its
  // two passes. Without configured retries even the first check is left out.
  const std::vector<Case> cases = {
      {"no retries configured", 0, false, {0.1}, 0},
      {"answered before", 1, true, {0.1}, 1},
      {"a new sentence answered well", 1, false, {0.9}, 2},
      {"a new sentence retried once", 1, false, {0.1, 0.1}, 3},
  };
  std::atomic<int> reads{0};
  // The SELECT prefix matters, since the scripted passes insert into the same table and those
  // statements must not count.
  hostkit::db::set_statement_observer([&reads](const hostkit::db::SentStatement& s) {
    if (s.text.rfind("SELECT", 0) == 0 && s.text.find("is_interpreted_as") != std::string::npos) ++reads;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db_->run("DELETE FROM is_interpreted_as");
    db_->run("DELETE FROM pn_nlanswer");
    if (c.answered_before) {
      db_->run("INSERT INTO pn_nlanswer (eid, pn_answer_confidence) VALUES (1, 0.1)");
      db_->run("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (10, 1)");
    }
    settings(0.55, c.retries);
    Script script{.confidences = c.confidences};
    // Reset directly before the call, so that nothing done while preparing the case is included.
    reads = 0;
    aa::parse_and_execute_actions_for_all_sentences_with(nullptr, sentence(), {}, pass(script));
    EXPECT_EQ(reads.load(), c.answer_reads);
    // Each case scripts exactly as many confidences as it should have passes.
    EXPECT_EQ(script.retry_numbers.size(), c.confidences.size());
  }
  // The observer refers to the local counter and has to be removed before that goes out of scope.
  hostkit::db::set_statement_observer({});
}

// Both attempts must start from the caller's two structures. The list handed back ends with "added
// by pass 1" and lacks "added by pass 0", so additions of a discarded attempt do not pile up.
TEST_P(EntryRetry, DelimitListStartsEveryAttemptAndIsRefilledFromTheLast) {
  Script script{.confidences = {0.3, 0.4}};
  aa::SVO_structures callers = {structure("first delimit"), structure("second delimit")};
  aa::parse_and_execute_actions_for_all_sentences_with(
      nullptr, sentence(), {.SVO_sub_sentences_structures_to_append_to_sentences = &callers}, pass(script));
  const std::vector<std::string> start = {"first delimit", "second delimit"};
  EXPECT_EQ(script.starting_delimits, (std::vector<std::vector<std::string>>{start, start}));
  EXPECT_EQ(texts(callers), (std::vector<std::string>{"first delimit", "second delimit", "added by pass 1"}));
}

// The first pass scores 0.3 and is retried; the second extends its list and then throws. The
// caller's list must hold that addition even though the call ends in an exception.
TEST_P(EntryRetry, AFailedPassKeepsItsAnswersRefillsTheListAndGivesTheRetryNumberBack) {
  Script script{.confidences = {0.3}, .fail_at = 1};
  aa::SVO_structures callers;  // an empty list is refilled too
  auto outer = cl::nlp_answer_retries().bind(7);
  EXPECT_THROW(aa::parse_and_execute_actions_for_all_sentences_with(
                   nullptr, sentence(), {.SVO_sub_sentences_structures_to_append_to_sentences = &callers}, pass(script)),
               std::runtime_error);
  EXPECT_EQ(script.retry_numbers, (std::vector<int>{0, 1}));
  // The passes ran under 0 and 1, yet the value bound outside comes back, not simply zero.
  EXPECT_EQ(cl::get_current_answer_retries(), 7);
  EXPECT_EQ(texts(callers), (std::vector<std::string>{"added by pass 1"}));
}

// Each pass records the combined size of both lists and then adds one entry to each. If omitted
// lists were shared between calls, the second call would see 2 instead of 0.
TEST_P(EntryRetry, CallsThatOmitTheirListsStartFromEmptyOnes) {
  std::vector<std::size_t> seen;
  aa::AnsweringPass counting = [&](const hostkit::View*, const hostkit::Record&, const aa::AnsweringEntryOptions& o,
                                   const aa::SVO_structures&, aa::ChatDelimitContext&) {
    seen.push_back(o.SRO_sentence_schemas_in_all_ask_sentences->size() + o.agent_tools->get().size());
    o.SRO_sentence_schemas_in_all_ask_sentences->push_back({});
    o.agent_tools->get().push_back(std::make_shared<const zembrota::agent_tool::AgentTool>(zembrota::agent_tool::AgentTool{.name = "tool"}));
    return aa::AnsweringResult{};
  };
  // An answer record as the entity gets a single pass, so `seen` holds one number per call.
  hostkit::Record answer(hostkit::host_models().NLAnswer);
  aa::parse_and_execute_actions_for_all_sentences_with(nullptr, answer, {}, counting);
  aa::parse_and_execute_actions_for_all_sentences_with(nullptr, answer, {}, counting);
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 0}));
}

// The name generator puts the server into each test's name, so a failure shows which database it
// happened on.
INSTANTIATE_TEST_SUITE_P(Servers, EntryRetry, ::testing::ValuesIn(ledgertest::ledger_servers()),
                         [](const auto& info) { return info.param == conntest::Server::Sqlite ? std::string("SQLite") : std::string("PostgreSQL"); });

}  // namespace
