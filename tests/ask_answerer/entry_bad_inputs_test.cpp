// The answering entry on the demo company when its data-lake export cannot
// go as planned: a dataset named like a path, a folder that cannot be made.
// The answer stands, and nothing is written outside the data-lake folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "ask_answerer/cascade_fixture.h"
#include "modules/nlp/answering/ask_answerer/data_lake_export.h"
#include "modules/nlp/answering/ask_answerer/entry.h"
#include "support/log_capture.h"

namespace {

namespace aa = zembrota::ask_answerer;
namespace fs = std::filesystem;

// Runs one sentence through the answering entry per test, after arranging the one thing that
// should go wrong, then checks the returned record, the stored answers and the files on disk. A
// test must finish its setup in `pool_` or `dir_` before it calls `answer()`.
class EntryBadInputs : public answertest::CascadeHost {
 protected:
  aa::AnsweringResult answer(const hostkit::Record& sentence) {
    // The pool goes in by address, so a table that a test appended beforehand is part of the call.
    return aa::parse_and_execute_actions_for_all_sentences(
        nullptr, sentence, {.reuse_existing_db_query_sentences = false, .ROZ_UraveDozoViza = &pool_});
  }
  fs::path lake() const { return dir_.path() / "assets" / "pn_knowledge_datalake"; }
};

TEST_F(EntryBadInputs, ADatasetNamedLikeAPathIsWrittenInsideTheFolder) {
  // A zero threshold keeps the retry loop out of these tests, since only a confidence below the
  // threshold brings another pass.
  write_settings("[nlp]\nanswer_asks_via_llm = False\ntoo_low_answering_confidence = 0.0\n");
  auto table = std::make_shared<zembrota::Frame>(zembrota::Frame::from_columns({{"x", {hostkit::Value(1)}}}));
  // Each of the three characters before the x becomes an underscore in the file name, so "../x" is
  // expected as "___x.csv".
  pool_.append(table, {.name = "../x"});
  const auto sentence = this->sentence("list the customers from Madrid");
  const auto result = answer(sentence);
  ASSERT_EQ(result.record_answers.size(), 1u);
  EXPECT_TRUE(result.record_answers[0].answered);
  EXPECT_EQ(stored_answers(sentence).size(), 1u);
  // Without this wait the files might not be there yet, and the two checks for absent files could
  // pass merely because they ran too early.
  aa::wait_for_data_lake_exports();
  EXPECT_TRUE(fs::exists(lake() / "DataFrames" / "___x.csv"));
  // These are the two places an unchanged "../x" would reach: the data-lake folder when joined to
  // DataFrames, and assets when joined to the data-lake folder itself.
  EXPECT_FALSE(fs::exists(lake() / "x.csv"));
  EXPECT_FALSE(fs::exists(dir_.path() / "assets" / "x.csv"));
}

TEST_F(EntryBadInputs, AFolderThatCannotBeMadeLeavesTheAnswerIntact) {
  write_settings("[nlp]\nanswer_asks_via_llm = False\ntoo_low_answering_confidence = 0.0\n");
  // A regular file takes the very path that `lake()` returns, so no directory can be created
  // there. It has to exist before the sentence is answered.
  dir_.write("assets/pn_knowledge_datalake", "a file where the folder should be");
  testsupport::LogCapture log;
  const auto sentence = this->sentence("list the customers from Madrid");
  const auto result = answer(sentence);
  ASSERT_EQ(result.record_answers.size(), 1u);
  EXPECT_TRUE(result.record_answers[0].answered);
  EXPECT_EQ(result.record_answers[0].answering_method.value_or(""), "native_svo_sro");
  EXPECT_EQ(stored_answers(sentence).size(), 1u);
  EXPECT_FALSE(result.view_content.empty());
  EXPECT_TRUE(log.contains("Could not create the knowledge data lake folder"));
  // The blocking file must still be a file afterwards, neither removed nor replaced by a folder.
  EXPECT_TRUE(fs::is_regular_file(lake()));
}

}  // namespace
