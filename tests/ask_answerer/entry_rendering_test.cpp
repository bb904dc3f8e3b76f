// An entry call whose caller shows no page (an agent tool, a benchmark)
// answers exactly as one that renders: same methods, confidences, stored
// answers, published datasets and lake, but the query actions build no
// results views for cards that would be dropped unseen.
#include <gtest/gtest.h>

#include "ask_answerer/cascade_fixture.h"
#include "modules/nlp/answering/ask_answerer/entry.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"

namespace {

namespace aa = zembrota::ask_answerer;
namespace rv = zembrota::result_views;

// Answers the same sentence twice, once rendered and once not, and compares everything the two
// calls leave behind. `answer()` fills one `Answered` per call, counting object fetches through a
// process-wide observer that is installed just for that call.
class EntryRendering : public answertest::CascadeHost {
 protected:
  // Each call gets its own pool, so datasets published by the rendered call cannot reach the
  // unrendered one and blur the comparison.
  struct Answered {
    aa::AnsweringResult result;
    zembrota::dataset_pool::DatasetPool pool;
    int fetches = 0;  // object fetches of results views
    std::size_t stored = 0;
  };

  void answer(const std::string& ask, bool render, Answered& out) {
    // The observer holds a reference to `out`, so it must not stay installed once the caller's
    // `Answered` is gone.
    rv::set_entity_fetch_observer([&out](const std::string&, const std::vector<std::int64_t>&) { ++out.fetches; });
    const hostkit::Record record = sentence(ask);
    out.result = aa::parse_and_execute_actions_for_all_sentences(
        nullptr, record,
        {.render_pn_commands_results = render, .reuse_existing_db_query_sentences = false, .ROZ_UraveDozoViza = &out.pool});
    // An empty function takes the observer off again before the stored answers are read, so only
    // fetches made during the entry call are counted.
    rv::set_entity_fetch_observer({});
    out.stored = stored_answers(record).size();
  }
};

TEST_F(EntryRendering, AnUnrenderedCallAnswersAlikeWithoutBuildingResultsViews) {
  write_settings("[nlp]\nanswer_asks_via_llm = False\ntoo_low_answering_confidence = 0.0\n");
  for (const char* ask : {"list the customers from Madrid", "list the payments with payment method Card",
                          "Delimit the customers which have a credit limit larger than 20000"}) {
    SCOPED_TRACE(ask);
    Answered shown, unseen;
    answer(ask, true, shown);
    answer(ask, false, unseen);
    // This is the control for the next check: it shows that the observer does see fetches for this
    // sentence, without which a count of zero would prove nothing.
    EXPECT_GT(shown.fetches, 0);
    EXPECT_EQ(unseen.fetches, 0);
    EXPECT_FALSE(shown.result.view_content.empty());
    EXPECT_EQ(unseen.result.view_content, "");
    EXPECT_EQ(unseen.stored, shown.stored);
    // Equal counts alone would also hold if neither call had stored an answer.
    EXPECT_GT(unseen.stored, 0u);
    const auto& a = shown.result.record_answers;
    const auto& b = unseen.result.record_answers;
    // The sizes must match before the loop, because both lists are read with the same index.
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      // Checked apart from the equality below, which two unanswered records would satisfy as well.
      EXPECT_TRUE(b[i].answered);
      EXPECT_EQ(b[i].answered, a[i].answered);
      EXPECT_EQ(b[i].answering_method, a[i].answering_method);
      EXPECT_EQ(b[i].answer_confidence, a[i].answer_confidence);
      EXPECT_EQ(b[i].published_datasets, a[i].published_datasets);
      // Both pointers are dereferenced in the following lines, so a missing lake has to end the
      // test here.
      ASSERT_TRUE(a[i].DF_DataLake && b[i].DF_DataLake);
      ASSERT_EQ(b[i].DF_DataLake->size(), a[i].DF_DataLake->size());
      for (std::size_t t = 0; t < a[i].DF_DataLake->size(); ++t)
        EXPECT_EQ((*b[i].DF_DataLake)[t].DF_DataFrame, (*a[i].DF_DataLake)[t].DF_DataFrame);
    }
    // Datasets are matched by position, so the order of publishing must agree too. The frames are
    // dereferenced to compare their contents, as the two pools are separate.
    ASSERT_EQ(unseen.pool.items().size(), shown.pool.items().size());
    for (std::size_t i = 0; i < shown.pool.items().size(); ++i)
      EXPECT_EQ(*unseen.pool.items()[i].df, *shown.pool.items()[i].df);
  }
}

}  // namespace
