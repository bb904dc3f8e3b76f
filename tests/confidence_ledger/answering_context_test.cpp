// The request's remembered sentence parameters, the method-attempt banner,
// and the lookups and clearing of a sentence's answers.
#include <gtest/gtest.h>

#include "ledger_fixture.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/answer_lookups.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/attempt_log.h"
#include "support/log_capture.h"

namespace {

namespace cl = zembrota::confidence_ledger;
using Json = nlohmann::ordered_json;
using hostkit::Value;

// The parts are Json rather than strings so that a case can pass null, an array or an empty
// subject.
Json attribute(Json subject, Json name, Json value) {
  return {{"schema_attribute_subject_name", std::move(subject)},
          {"schema_attribute_name", std::move(name)},
          {"schema_attribute_value", std::move(value)}};
}

TEST(SentenceParameters, SummaryNamesValuesAndRepeats) {
  // An empty subject leaves the bare name "category" as the key. The attribute without a name and
  // the entry that is no mapping are dropped. An array value is joined with spaces, so an empty
  // one becomes "". For a repeated key, a, a, b gives ["a", "b"], because a value directly after
  // its equal is dropped, while a, b, a keeps the returning a.
  const Json summary = cl::summarize_sentence_parameters(
      {attribute("", "category", "garden tools"), attribute(nullptr, nullptr, "skipped"), Json("not a mapping"),
       attribute("Product", "name", Json::array({"Garden", "Tools"})), attribute("Customer", "city", "a"),
       attribute("Customer", "city", "a"), attribute("Customer", "city", "b"), attribute("Order", "note", "a"),
       attribute("Order", "note", "b"), attribute("Order", "note", "a"), attribute("Order", "empty", Json::array())});
  EXPECT_EQ(summary, Json::parse(R"({"category": "garden tools", "Product name": "Garden Tools",
      "Customer city": ["a", "b"], "Order note": ["a", "b", "a"], "Order empty": ""})"));
  EXPECT_EQ(cl::summarize_sentence_parameters({}), Json::object());
}

TEST(AttemptBanner, RemembersParametersForTheTextsTheyBelongTo) {
  testsupport::LogCapture log;
  // Remembered parameters live in the context, so the whole sequence runs inside one fresh
  // context. The check after the run looks from outside and must find none.
  hostkit::Context::fresh().run([&] {
    cl::log_answering_method_attempt("deterministic_plan", "show the prices of garden tools");
    // Three lines are the rule, the input line and the closing rule; a parameters line in between
    // makes it four.
    EXPECT_EQ(log.lines().size(), 3u) << "no parameters remembered yet";
    // The capitals matter: the texts tried below are in other letter case and must still be
    // recognised as this sentence.
    cl::remember_sentence_parameters("Show the prices of Garden Tools",
                                     {attribute("Product", "category", "garden tools"),
                                      attribute("Customer", "city", "Lyon"), attribute("Customer", "city", "Nice")});
    struct Case {
      const char* text;
      bool shows;
    };
    // The first text is a part of the remembered sentence once trimmed, and the second contains
    // that sentence and goes on. Either direction of containment shows the parameters. The blank
    // text needs its own rule, because once trimmed it is empty and an empty text is contained in
    // every sentence.
    for (const Case c : {Case{"  Prices of Garden Tools ", true}, Case{"Show the prices of garden tools in Lyon", true},
                         Case{"list the suppliers", false}, Case{"   ", false}}) {
      // The capture keeps collecting across the cases, so each one is checked from the line count
      // it started with.
      const auto before = log.lines().size();
      cl::log_answering_method_attempt("tool_chainer", std::string(c.text));
      const auto lines = log.lines();
      // This must be an ASSERT, since the checks below index into the new lines and would read
      // past the end if some were absent.
      ASSERT_EQ(lines.size() - before, c.shows ? 4u : 3u) << c.text;
      EXPECT_EQ(lines[before], std::string(84, '_'));
      // The input is shown as given, with its outer blanks; trimming serves the comparison alone.
      EXPECT_EQ(lines[before + 1], "🔍 Deterministic Tool-Chaining Input: '" + std::string(c.text) + "'");
      if (c.shows) {
        EXPECT_EQ(lines[before + 2],
                  "   Parameters: {'Product category': 'garden tools', 'Customer city': ['Lyon', 'Nice']}");
      }
    }
    // Explicit parameters, even empty ones, are shown as given.
    cl::log_answering_method_attempt("workflow_agent", std::string("anything"), Json::object());
    EXPECT_EQ(log.lines().back(), std::string(84, '_'));
    // The text does not match the remembered sentence, so this parameters line can come from the
    // passed object alone. The banner uses the method's own value here, whereas tool_chainer above
    // appears under a label.
    EXPECT_EQ(log.lines()[log.lines().size() - 3], "🔍 workflow_agent Input: 'anything'");
    EXPECT_EQ(log.lines()[log.lines().size() - 2], "   Parameters: {}");
  });
  EXPECT_FALSE(cl::_sentence_parameters().get().has_value()) << "the remembered parameters stay with their request";
}

// Sentence 10 has answers 1 (0.4), 2 (0.7) and 3 (unstamped), and sentence 11 has answer 4
// (unstamped). Answers 1 and 2 also link to connector 50, so a clearing has two kinds of links to
// remove.
class SentenceAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    db = ledgertest::LedgerDatabase::make(conntest::Server::Sqlite, /*old_tables=*/false, why);
    db->run("INSERT INTO pn_dbconnector (eid, database_alias) VALUES (50, 'warehouse')");
    db->run("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (10, 'a'), (11, 'b')");
    db->run("INSERT INTO pn_nlanswer (eid, pn_answer_confidence) VALUES (1, 0.4), (2, 0.7), (3, NULL), (4, NULL)");
    db->run("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (10, 1), (10, 2), (10, 3), (11, 4)");
    db->run("INSERT INTO connects_via_db_connection (eid_from, eid_to) VALUES (1, 50), (2, 50)");
  }
  // Held as a member so that the host database stays configured for the whole test body and is
  // unset when the test object goes.
  std::unique_ptr<ledgertest::LedgerDatabase> db;
};

TEST_F(SentenceAnswers, LookupsAndNeutralResults) {
  testsupport::LogCapture log;
  EXPECT_TRUE(cl::nlsentence_has_nlanswers(Value(10)));
  // An id given as text finds the same row as a number would.
  EXPECT_TRUE(cl::nlsentence_has_nlanswers(Value("11")));
  EXPECT_FALSE(cl::nlsentence_has_nlanswers(Value(12)));
  // The best of 0.4, 0.7 and NULL is 0.7; the unstamped answer does not count as a zero.
  EXPECT_EQ(cl::get_best_confidence_for_nlsentence(Value(10)), 0.7);
  EXPECT_EQ(cl::get_best_confidence_for_nlsentence(Value(11)), std::nullopt) << "unstamped answers give none, not 0.0";
  EXPECT_EQ(cl::get_nlanswer_eids_for_nlsentence(Value(10)), (cl::AnswerIds{1, 2, 3}));
  EXPECT_EQ(cl::get_nlanswer_eids_for_nlsentence(Value(11)), (cl::AnswerIds{4}));
  // Null, 0 and empty text all mean "no id". The functions then give their neutral result without
  // a warning, which the empty log after the loop confirms.
  for (const Value& empty : {Value(), Value(0), Value("")}) {
    EXPECT_FALSE(cl::nlsentence_has_nlanswers(empty));
    EXPECT_EQ(cl::get_best_confidence_for_nlsentence(empty), std::nullopt);
    EXPECT_TRUE(cl::get_nlanswer_eids_for_nlsentence(empty).empty());
    EXPECT_EQ(cl::clear_nlanswers_for_nlsentence(empty), 0);
  }
  EXPECT_EQ(log.text(), "");
  // Text that is no number is a failure, unlike an empty id: the result is still the neutral
  // false, but one warning names the id.
  EXPECT_FALSE(cl::nlsentence_has_nlanswers(Value("ten")));
  EXPECT_EQ(log.count_colored("⚠️ Could not check existing NLAnswers for NLSentence ten: ", "YELLOW"), 1u);
}

TEST_F(SentenceAnswers, ClearingKeepsTheKeptAnswersAndTakesTheLinksAlong) {
  // Keeping all three answers deletes nothing. This call comes first because the next one really
  // removes answers 2 and 3 and returns their count.
  EXPECT_EQ(cl::clear_nlanswers_for_nlsentence(Value(10), cl::AnswerIds{1, 2, 3}), 0);
  EXPECT_EQ(cl::clear_nlanswers_for_nlsentence(Value(10), cl::AnswerIds{1}), 2);
  // Answer 1 was kept and answer 4 belongs to sentence 11, so two rows remain.
  EXPECT_EQ(db->rows("SELECT eid FROM pn_nlanswer ORDER BY eid").size(), 2u);
  EXPECT_EQ(db->cell("SELECT COUNT(*) FROM is_interpreted_as WHERE eid_to IN (2, 3)"), Value(0));
  // The link from answer 2 to connector 50 went with its answer; the one from answer 1 stays.
  EXPECT_EQ(db->cell("SELECT COUNT(*) FROM connects_via_db_connection"), Value(1));
  EXPECT_EQ(db->cell("SELECT COUNT(*) FROM pn_nlsentence"), Value(2)) << "sentences stay";
  // A failure on the way deletes nothing.
  db->run("CREATE TRIGGER no_deletes BEFORE DELETE ON pn_nlanswer BEGIN SELECT RAISE(ABORT, 'kept'); END");
  testsupport::LogCapture log;
  // No answers are kept this time, so answer 1 is due for deletion and the trigger aborts it. The
  // count returned is 0, and both links of answer 1 must still be there afterwards: an answer that
  // stays may not lose its links.
  EXPECT_EQ(cl::clear_nlanswers_for_nlsentence(Value(10)), 0);
  EXPECT_EQ(log.count_colored("⚠️ Could not clear NLAnswers for NLSentence 10: ", "YELLOW"), 1u);
  EXPECT_EQ(db->cell("SELECT COUNT(*) FROM is_interpreted_as WHERE eid_to = 1"), Value(1));
  EXPECT_EQ(db->cell("SELECT COUNT(*) FROM connects_via_db_connection"), Value(1));
}

}  // namespace
