// The cascade's order and gates with stand-in methods: which method runs for
// each outcome of the native road, the undo of a relation retry, the retry
// number given back, the attempt banners, and a failing native step.
#include <gtest/gtest.h>

#include "ask_answerer/cascade_fixture.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/ask_answerer/native_tool.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/answer_lookups.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "support/log_capture.h"

namespace aa = zembrota::ask_answerer;
namespace cl = zembrota::confidence_ledger;
namespace sqb = zembrota::sro_query_builder;
namespace rv = zembrota::result_views;

namespace {

// What the stand-in native step does in one attempt.
struct Script {
  const char* action = "query";  // null: no action
  bool answered = true;
  bool all_no_rows = false;
  bool alternative = false;  // another relation candidate exists
  int cards = 1;
  bool store_answer = false;
  bool throws = false;
};

class CascadeGates : public answertest::CascadeHost {
 protected:
  // Runs the cascade on one sentence with the stand-in native step playing
  // `scripts` (one per attempt) and stand-in fallbacks that record their runs.
  aa::CascadeResult run(const std::vector<Script>& scripts, const std::string& text = "list the customers") {
    sentence_ = std::make_unique<hostkit::Record>(sentence(text));
    methods_ = {};
    methods_.native_step = [this, scripts](const aa::NativeStepCall& call) {
      const Script& s = scripts.at(std::min(attempt_, scripts.size() - 1));
      retries_seen_.push_back(cl::get_current_answer_retries());
      ++attempt_;
      for (int i = 0; i < s.cards; ++i)
        rv::pn_append_view_content(*call.pn_render_views_content, {.element_to_render_as_view = "native card"});
      call.DF_DataLake->push_back({zembrota::Frame()});
      call.SVO_sub_sentences_structures_to_append_to_sentences->push_back(
          zembrota::svo_reader::SVO_sub_sentence_class({.type = "Sentence"}));
      if (s.store_answer)
        sqb::insert_nl_answer_and_associate_connector(nullptr, *call.entity, "attempt " + std::to_string(attempt_), "en",
                                                      {.db_query_string = "SELECT " + std::to_string(attempt_),
                                                       .db_query_dialect = "SQL"});
      if (s.alternative) sqb::relation_candidate_position(3);
      if (s.throws) throw std::runtime_error("stand-in failure");
      aa::NativeStepResult r;
      r.database = call.database;
      if (s.action) r.sentence_action_to_execute = s.action;
      r.sentence_ask_successfully_answered = s.answered;
      r.all_query_actions_returned_no_rows = s.all_no_rows;
      r.answer_confidence = 0.8;
      return r;
    };
    auto fallback = [this](const char* name) {
      return [this, name](const aa::FallbackRequest&) {
        ran_.push_back(name);
        return aa::AnswerDict{{"answer_view_content", std::string("<p>") + name + "</p>"}, {"answer_confidence", 0.6}};
      };
    };
    methods_.table_analysis = [this, fallback](const aa::FallbackRequest& r) {
      return aa::TableAnalysisOutcome{fallback("pandasai")(r), table_analysis_answers_};
    };
    if (agents_built_) methods_.agents = fallback("agents");
    methods_.direct_llm = fallback("direct_llm");
    methods_.native_syntax_alternative = [this](const aa::FallbackRequest&) {
      ran_.push_back("alternative");
      return std::optional<std::string>("list the customers");
    };
    aa::CascadeOptions options;
    options.methods = &methods_;
    options.answer_asks_via_pn = via_pn_;
    options.pn_render_views_content = &views_;
    options.ROZ_UraveDozoViza = &pool_;
    options.DF_DataLake = &lake_;
    options.SVO_sub_sentences_structures_to_append_to_sentences = &delimit_;
    return aa::parse_and_execute_actions_for_a_sentence_via_pn_or_llm(
        hostkit::View{}, *sentence_, text, "", {}, "ORM SQL", std::nullopt, nullptr, nullptr, nullptr, nullptr, nullptr,
        "en", all_schemas_, options);
  }
  void settings(bool pandasai, bool agents, bool llm) {
    auto b = [](bool v) { return v ? "True" : "False"; };
    write_settings(std::string("[nlp]\nanswer_asks_via_pandasai = ") + b(pandasai) +
                   "\nuse_agentic_planner_and_deterministic_executor = " + b(agents) +
                   "\nuse_workflow_agent = False\nanswer_asks_via_llm = " + b(llm) + "\n");
  }
  void two_datasets() {
    for (int i = 0; i < 2; ++i)
      pool_.append(std::make_shared<zembrota::Frame>(zembrota::Frame::from_rows({"id"}, {{hostkit::Value(i)}})));
  }

  std::unique_ptr<hostkit::Record> sentence_;
  aa::CascadeMethods methods_;
  std::size_t attempt_ = 0;
  std::vector<int> retries_seen_;
  std::vector<std::string> ran_;
  bool agents_built_ = true;
  bool table_analysis_answers_ = false;
  std::optional<bool> via_pn_ = true;
};

std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : ",") + s;
  return out;
}

// The order and gates, row by row: what the native road reported, the
// settings, which stand-in methods ran (the alternative is generated first,
// its card comes last; a sentence that has answers gets none) and what
// stays recorded.
TEST_F(CascadeGates, EachOutcomeOfTheNativeRoadOpensTheMethodsThePartsOrder) {
  struct Case {
    const char* name;
    Script native;
    bool pandasai, agents_on, llm, agents_built, table_answers;
    const char* ran;
    const char* method;  // null: none answered
  };
  const std::vector<Case> cases = {
      {"answered query closes everything", {}, true, true, true, true, false, "", "native_svo_sro"},
      {"unanswered: table analysis then agents", {.answered = false}, true, true, true, true, false,
       "alternative,pandasai,agents", "agents"},
      {"no action at all", {.action = nullptr, .answered = false}, true, true, true, true, false,
       "alternative,pandasai,agents", "agents"},
      {"table analysis answers: the agents stay out", {.answered = false}, true, true, true, true, true,
       "alternative,pandasai", "pandasai"},
      {"agentic action even when answered: no table analysis", {.action = "agentic_action"}, true, true, true, true,
       false, "agents", "agents"},
      {"prior responses even when answered: table analysis, no agents",
       {.action = "from_prior_conversation_responses_action"}, true, true, true, true, false, "pandasai",
       nullptr},
      {"agents switched off: direct LLM", {.answered = false}, false, false, true, true, false, "alternative,direct_llm",
       "direct_llm"},
      {"agents unavailable here: direct LLM goes on", {.answered = false}, false, true, true, false, false,
       "alternative,direct_llm", "direct_llm"},
      {"nothing configured: the no-tools card", {.answered = false}, false, false, false, true, false, "alternative",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    views_.clear();
    ran_.clear();
    attempt_ = 0;
    settings(c.pandasai, c.agents_on, c.llm);
    agents_built_ = c.agents_built;
    table_analysis_answers_ = c.table_answers;
    if (pool_.empty()) two_datasets();
    Script native = c.native;
    native.store_answer = true;
    const auto r = run({native});
    // What stays recorded: the native answer when the road answered (also
    // when the sentence goes on to other methods), none when it did not.
    EXPECT_EQ(cl::get_nlanswer_eids_for_nlsentence(sentence_->get("eid")).size(), c.native.answered ? 1u : 0u);
    EXPECT_EQ(joined(ran_), c.ran);
    EXPECT_EQ(r.answering_method.value_or("none"), c.method ? c.method : "none");
    EXPECT_EQ(r.answered, c.method != nullptr);
    if (std::string(c.ran).starts_with("alternative")) {
      ASSERT_FALSE(views_.empty());
      EXPECT_EQ(views_.back().sentence_ask_text, "") << "the alternative card comes last";
    }
  }
}

// A sub-ask of punctuation only: table analysis is still tried, but neither
// the agents, nor the direct LLM, nor the no-tools card follow.
TEST_F(CascadeGates, ASubAskWithoutALetterOrDigitGetsNoFinalMethod) {
  settings(true, true, true);
  two_datasets();
  const auto r = run({{.answered = false, .cards = 0}}, "???");
  EXPECT_EQ(joined(ran_), "alternative,pandasai");
  EXPECT_EQ(outcome_of(r, "agents"), "declined");
  EXPECT_EQ(outcome_of(r, "no_tools"), "");
  EXPECT_FALSE(r.answered);
}

// Inside an agent's tool call no agent starts again: the direct LLM answers.
TEST_F(CascadeGates, InsideAnAgentsToolCallTheDirectLlmTakesTheAgentsPlace) {
  settings(false, true, true);
  aa::InsideAgenticToolCall inside;
  const auto r = run({{.answered = false, .cards = 0}});
  EXPECT_EQ(joined(ran_), "alternative,direct_llm");
  EXPECT_EQ(outcome_of(r, "agents"), "declined");
  EXPECT_EQ(r.answering_method.value_or(""), "direct_llm");
}

TEST_F(CascadeGates, TheNoToolsCardAndTheDeclinedNativeRoadAreInTheTrail) {
  settings(false, false, false);
  via_pn_ = false;
  const auto r = run({{}});
  EXPECT_EQ(attempt_, 0u) << "answer_asks_via_pn off: no native attempt";
  EXPECT_EQ(outcome_of(r, "native_svo_sro"), "declined");
  EXPECT_EQ(outcome_of(r, "pandasai"), "declined");
  EXPECT_EQ(outcome_of(r, "agents"), "declined");
  EXPECT_EQ(outcome_of(r, "direct_llm"), "declined");
  EXPECT_EQ(outcome_of(r, "no_tools"), "ran");
  ASSERT_EQ(views_.size(), 2u);
  EXPECT_NE(views_[0].element_to_render_as_view.find(aa::kNoToolsConfiguredText), std::string::npos);
}

// A first attempt whose queries all came back empty while another relation
// candidate exists is undone completely before the second: its cards, its
// lake tables, what it added to the delimit list and the answers it stored;
// the answers stored before the call stay. The second attempt runs with the
// retry number raised; the call gives the number back when it ends.
TEST_F(CascadeGates, ARelationRetryUndoesTheFailedAttemptAndGivesTheRetryNumberBack) {
  settings(false, false, false);
  sentence_ = nullptr;
  auto earlier = sentence("list the customers");
  views_.push_back({.element_to_render_as_view = "earlier card"});
  lake_.push_back({zembrota::Frame()});
  delimit_.push_back(zembrota::svo_reader::SVO_sub_sentence_class({.type = "Sentence"}));
  testsupport::LogCapture log;
  cl::set_current_answer_retries(0);
  const auto r = run({{.answered = true, .all_no_rows = true, .alternative = true, .cards = 2, .store_answer = true},
                      {.answered = true, .cards = 1, .store_answer = true}});
  EXPECT_EQ(attempt_, 2u);
  EXPECT_EQ(retries_seen_, (std::vector<int>{0, 1}));
  EXPECT_EQ(cl::get_current_answer_retries(), 0) << "the retry number is given back at the call's end";
  ASSERT_EQ(views_.size(), 2u) << "the earlier card and the second attempt's card";
  EXPECT_EQ(views_[0].element_to_render_as_view, "earlier card");
  EXPECT_EQ(lake_.size(), 2u);
  EXPECT_EQ(delimit_.size(), 2u);
  const auto answers = cl::get_nlanswer_eids_for_nlsentence(sentence_->get("eid"));
  EXPECT_EQ(answers.size(), 1u) << "only the second attempt's answer stays";
  EXPECT_TRUE(r.answered);
  ASSERT_GE(r.attempts.size(), 2u);
  EXPECT_EQ(r.attempts[0].retry, 0);
  EXPECT_FALSE(r.attempts[0].answered);
  EXPECT_EQ(r.attempts[1].retry, 1);
  EXPECT_TRUE(log.contains("Native relation retry check: all_query_actions_returned_no_rows=True, "
                           "relation_alternative_available=True, max_relation_index=0, max_native_relation_retries=1"));
  EXPECT_TRUE(log.contains("retrying with the next alternative relations (max_relation_index 1, retry 1/1)."));
}

TEST_F(CascadeGates, ARetryNeedsAnotherRelationCandidate) {
  settings(false, false, false);
  run({{.all_no_rows = true, .alternative = false}});
  EXPECT_EQ(attempt_, 1u);
  attempt_ = 0;
  views_.clear();
  run({{.all_no_rows = true, .alternative = true}, {}});
  EXPECT_EQ(attempt_, 2u);
}

// An unanswered native road leaves no card behind and clears the answers its
// attempts stored (those stored before the call stay).
TEST_F(CascadeGates, AnUnansweredNativeRoadClearsItsCardsAndAnswers) {
  settings(false, false, false);
  sentence_ = nullptr;
  const auto r = run({{.answered = false, .cards = 3, .store_answer = true}});
  EXPECT_TRUE(cl::get_nlanswer_eids_for_nlsentence(sentence_->get("eid")).empty());
  ASSERT_EQ(views_.size(), 2u) << "the no-tools card and the alternative card only";
  EXPECT_EQ(r.attempts.front().why, "the native road did not answer");
}

// A native step that raises ends the record: the trail says it failed, no
// later method runs (neither the set operation over the chat's datasets nor
// any fallback, though all are on), nothing the attempt did is undone, and a
// card says what failed.
TEST_F(CascadeGates, AFailingNativeStepEndsTheRecordAndNoLaterMethodRuns) {
  settings(true, true, true);
  two_datasets();
  const auto r = run({{.alternative = true, .cards = 2, .store_answer = true, .throws = true}},
                     "list the customers and intersect them");
  ASSERT_EQ(r.attempts.size(), 1u) << "the native attempt only";
  EXPECT_EQ(outcome_of(r, "native_svo_sro"), "failed");
  EXPECT_EQ(r.attempts.front().why, "stand-in failure");
  EXPECT_TRUE(ran_.empty()) << joined(ran_);
  EXPECT_FALSE(r.answered);
  EXPECT_FALSE(r.answering_method);
  EXPECT_EQ(cl::get_nlanswer_eids_for_nlsentence(sentence_->get("eid")).size(), 1u) << "what the attempt stored stays";
  ASSERT_EQ(views_.size(), 3u);
  EXPECT_EQ(views_[0].element_to_render_as_view, "native card");
  EXPECT_EQ(views_[1].element_to_render_as_view, "native card");
  EXPECT_NE(views_[2].element_to_render_as_view.find("This sentence could not be answered: stand-in failure"),
            std::string::npos)
      << views_[2].element_to_render_as_view;
  EXPECT_EQ(lake_.size(), 1u);
  EXPECT_EQ(delimit_.size(), 1u);
  EXPECT_FALSE(sqb::relation_alternative_available()) << "the relation choice ended with the failed attempt";
}

// Each method tried logs its banner with the sentence's text.
TEST_F(CascadeGates, TheAttemptBannersNameTheMethodsTried) {
  settings(false, false, false);
  testsupport::LogCapture log;
  aa::CascadeOptions options;
  auto sentence = this->sentence("list the customers");
  answer(sentence, "list the customers and intersect them");
  EXPECT_TRUE(log.contains("Native SVO/SRO Input: 'list the customers"));
}

TEST_F(CascadeGates, APublishDirectiveNamesTheNextDatasetAndLeavesTheCleanedText) {
  settings(false, false, false);
  const auto r = run({{.answered = false, .cards = 0}}, "list the customers, call this result my clients");
  EXPECT_EQ(r.sentence_text.find("call this result"), std::string::npos);
  EXPECT_EQ(pool_.pending_name().value_or(""), "my_clients");
  EXPECT_EQ(outcome_of(r, "publish_directive"), "ran");
}

}  // namespace
