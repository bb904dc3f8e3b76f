// The sentence page with a scripted answering entry: fields and answer,
// results only, the delimit structures of the sentences before it in its
// chat, and a failure (card, one log line, demotion).
#include <gtest/gtest.h>

#include "answer_page/page_fixture.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/views/answer_page/answer_page.h"
#include "modules/nlp/views/answer_page/fragments.h"
#include "support/log_capture.h"

namespace pagetest {
namespace {

using SentencePage = PageHost;

// The scripted entry answers with a paragraph holding the sentence's eid, so the expected page can
// be built exactly. With results_only the same text comes back bare, with neither the fields row
// nor the as_one_page wrapping.
TEST_F(SentencePage, FieldsThenTheAnswerOrTheAnswerAlone) {
  make_chat({"show products"});
  const auto& s = sentences_[0];
  const std::string answer = "<p>answer of " + s.get("eid").to_text() + "</p>";
  EXPECT_EQ(ap::get_nlsentence_custom_view_content(s),
            as_one_page(ap::_editable_fields_row(s.get("eid"), "show products", "") + answer));
  EXPECT_EQ(ap::get_nlsentence_custom_view_content(s, {.results_only = true}), answer);
}

TEST_F(SentencePage, DelimitedByTheSentencesBeforeItInItsChat) {
  std::vector<std::vector<long long>> collected;
  ap::AnsweringServices collect;
  // Notes the eids it is handed and returns one structure for each, so the delimits count of an
  // ask equals the number of sentences before it: two for "c", none for "a".
  collect.collect_vorodov_structures = [&](const std::vector<hostkit::Record>& before, const std::optional<hostkit::Record>&) {
    std::vector<long long> eids;
    ap::SvoStructures out;
    for (const auto& r : before) {
      eids.push_back(r.get("eid").as_int());
      out.push_back(zembrota::svo_reader::SVO_sub_sentence_class({.type = "vorodov"}));
    }
    collected.push_back(eids);
    return out;
  };
  // Installing replaces the services in use, so the fixture's answer entry is read first and
  // carried over; without it calls_ would record nothing.
  auto kept = ap::answering_services();
  collect.answer = kept.answer;
  collect.create_agent_tools = kept.create_agent_tools;
  ap::install_answering_services(collect);

  make_chat({"a", "b", "c"});
  // The order of these asks fixes the indexes below: entry 0 is "c", entry 1 is "a".
  ap::get_nlsentence_custom_view_content(sentences_[2]);
  ap::get_nlsentence_custom_view_content(sentences_[0]);
  hostkit::Record loose(hostkit::host_models().NLSentence);  // no eid, no chat
  ap::get_nlsentence_custom_view_content(loose);
  ASSERT_EQ(collected.size(), 2u);  // the sentence without eid asks nothing
  EXPECT_EQ(collected[0], (std::vector<long long>{sentences_[0].get("eid").as_int(), sentences_[1].get("eid").as_int()}));
  EXPECT_TRUE(collected[1].empty());
  // The loose record skips the collector but is still answered, hence three calls against two
  // collections.
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[0].delimits, 2u);
  EXPECT_EQ(calls_[1].delimits, 0u);
}

TEST_F(SentencePage, AFailureGivesTheCardAfterTheFieldsOneLogLineAndTheDemotion) {
  make_chat({"show products"});
  const auto& s = sentences_[0];
  const long long answer = add_answer(s, 0.6);
  fail_at_ = {0};
  // Capture starts before the ask, since the line is logged during it.
  testsupport::LogCapture log;
  EXPECT_EQ(ap::get_nlsentence_custom_view_content(s),
            as_one_page(ap::_editable_fields_row(s.get("eid"), "show products", "") +
                        ap::_render_sentence_error_card(s.get("eid"), nullptr)));
  EXPECT_EQ(log.count("An error has occurred answering NLSentence " + s.get("eid").to_text() +
                      " in get_nlsentence_custom_view_content: the pass of sentence"),
            1u);
  EXPECT_EQ(log.count("caused by"), 0u);  // no traceback on this page
  // The stored answer began at 0.6, so zero can only come from the failed ask.
  EXPECT_EQ(confidence_of(answer), 0.0);
}

}  // namespace
}  // namespace pagetest
