// The cascade on the real native road and the real fallbacks of this build,
// on the demo company's SQLite database.
#include <gtest/gtest.h>

#include "ask_answerer/cascade_fixture.h"

namespace aa = zembrota::ask_answerer;
using answertest::kCompletions;

namespace {

class CascadeRoad : public answertest::CascadeHost {};

TEST_F(CascadeRoad, AListAskIsAnsweredNativelyAndRecordedWithItsConfidence) {
  auto sentence = this->sentence("list the customers");
  auto results = answer(sentence, "list the customers");
  ASSERT_EQ(results.size(), 1u);
  const auto& r = results.front();
  EXPECT_TRUE(r.answered);
  EXPECT_EQ(r.answering_method.value_or(""), "native_svo_sro");
  ASSERT_TRUE(r.confidence);
  EXPECT_GT(*r.confidence, 0.0);
  EXPECT_EQ(outcome_of(r, "native_svo_sro"), "ran");
  EXPECT_FALSE(views_.empty()) << "the query action shows its card";
  const auto stored = stored_answers(sentence);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0][0].to_text(), "native_svo_sro");
  EXPECT_DOUBLE_EQ(stored[0][1].number(), *r.confidence);
  EXPECT_FALSE(pool_.items().empty()) << "the result is published to the chat's pool";
}

// Questions of the form "what is ...?" reach the native road as "Explain
// ...": one that asks for stored values (an aggregate, a filter, a grouping)
// is answered by its query; one that names a bare entity type stays an
// explanation, answered by the description of that entity type; one that
// names nothing of the schema is left to the other methods.
TEST_F(CascadeRoad, AValueQuestionInQuestionFormIsAnsweredByItsQuery) {
  write_settings("[nlp]\nanswer_asks_via_llm = False\n");
  struct Case {
    const char* ask;
    const char* action;
    bool native;
  };
  const Case cases[] = {{"what is the total amount of the orders in 2024?", "query", true},
                        {"what is the number of orders per customer?", "query", true},
                        {"what are the customers from Madrid?", "query", true},
                        {"what is a customer?", "explain", true},
                        // Nothing of the schema: the LLM methods' to explain, not the native road's.
                        {"what is quantum tunnelling?", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ask);
    views_.clear();
    auto sentence = this->sentence(c.ask);
    auto results = answer(sentence, c.ask);
    ASSERT_EQ(results.size(), 1u);
    const auto& r = results.front();
    EXPECT_EQ(r.answering_method.value_or("") == "native_svo_sro", c.native);
    EXPECT_EQ(r.sentence_action_to_execute.value_or(""), c.action);
  }
}

// Nothing of the ask is in the data schema and no language model answers:
// the trail names every method with why it did not answer, the no-tools card
// is the only card, and nothing is stored.
TEST_F(CascadeRoad, AnUnmatchedAskEndsWithTheNoToolsCardAndTheUnavailableTrail) {
  write_settings("[nlp]\nanswer_asks_via_llm = False\nuse_agentic_planner_and_deterministic_executor = False\n"
                 "use_workflow_agent = False\n");
  // The native-syntax rephrasing joins the cascade once its module loads (an earlier test's route discovery may have
  // loaded it in this process); this is the trail of a process without it.
  const aa::CascadeMethods kept = aa::installed_cascade_methods();
  aa::CascadeMethods without = kept;
  without.native_syntax_alternative = {};
  aa::install_cascade_methods(without);
  struct Restore {
    const aa::CascadeMethods& methods;
    ~Restore() { aa::install_cascade_methods(methods); }
  } restore{kept};
  auto sentence = this->sentence("sing the zebras a lullaby");
  auto results = answer(sentence, "sing the zebras a lullaby");
  ASSERT_EQ(results.size(), 1u);
  const auto& r = results.front();
  EXPECT_FALSE(r.answered);
  EXPECT_FALSE(r.answering_method);
  EXPECT_EQ(outcome_of(r, "native_svo_sro"), "ran");
  EXPECT_EQ(outcome_of(r, "dataset_set_operation"), "declined");
  EXPECT_EQ(outcome_of(r, "native_syntax_alternative"), "unavailable");
  EXPECT_EQ(outcome_of(r, "agents"), "declined");
  EXPECT_EQ(outcome_of(r, "direct_llm"), "declined");
  EXPECT_EQ(outcome_of(r, "no_tools"), "ran");
  ASSERT_EQ(views_.size(), 1u);
  EXPECT_NE(views_[0].element_to_render_as_view.find(aa::kNoToolsConfiguredText), std::string::npos);
  EXPECT_TRUE(stored_answers(sentence).empty());
}

// With a chat model configured, the agents answer what the native road
// cannot: a reply that is no plan goes to the tool-calling agent, whose
// submitted answer is the card and the stored answer, with its confidence;
// the direct LLM is not asked.
TEST_F(CascadeRoad, AnUnmatchedAskIsAnsweredByTheAgentsWhenAModelIsConfigured) {
  write_settings("[nlp]\nanswer_asks_via_llm = True\nuse_agentic_planner_and_deterministic_executor = True\n");
  server_.script(kCompletions, {{.body = submit_reply("Zebras sleep standing up.", true)}});
  auto sentence = this->sentence("how do zebras sleep");
  auto results = answer(sentence, "how do zebras sleep");
  ASSERT_EQ(results.size(), 1u);
  const auto& r = results.front();
  EXPECT_EQ(outcome_of(r, "agents"), "ran");
  EXPECT_EQ(outcome_of(r, "direct_llm"), "");
  EXPECT_EQ(r.answering_method.value_or(""), "agentic_plan_deterministic_exec");
  ASSERT_TRUE(r.confidence);
  EXPECT_GT(*r.confidence, 0.0);
  ASSERT_FALSE(views_.empty());
  EXPECT_NE(views_.front().element_to_render_as_view.find("Zebras sleep standing up."), std::string::npos);
  EXPECT_EQ(outcome_of(r, "no_tools"), "");
}

// An "import" ends in the disabled RQL look-up of the stored answer: the
// native road fails and the record ends there. With a chat model configured,
// the model is not asked (its unrelated text was once stored as the answer
// and replayed on every reload); the trail and the card say what failed.
TEST_F(CascadeRoad, AFailingImportEndsTheRecordWithoutAskingTheModel) {
  write_settings("[nlp]\nanswer_asks_via_llm = True\nuse_agentic_planner_and_deterministic_executor = True\n");
  server_.script(kCompletions, {{.body = submit_reply("Customers were imported.", true)}});
  auto sentence = this->sentence("import the customers");
  auto results = answer(sentence, "import the customers");
  ASSERT_EQ(results.size(), 1u);
  const auto& r = results.front();
  EXPECT_FALSE(r.answered);
  EXPECT_EQ(outcome_of(r, "native_svo_sro"), "failed") << (r.attempts.empty() ? "" : r.attempts.front().why);
  EXPECT_NE(r.attempts.front().why.find("RQL"), std::string::npos) << r.attempts.front().why;
  EXPECT_EQ(outcome_of(r, "direct_llm"), "");
  EXPECT_EQ(outcome_of(r, "no_tools"), "");
  EXPECT_TRUE(completions().empty());
  for (const auto& stored : stored_answers(sentence)) EXPECT_NE(stored[0].to_text(), "direct_llm");
  ASSERT_FALSE(views_.empty());
  EXPECT_NE(views_.back().element_to_render_as_view.find("RQL"), std::string::npos);
}

}  // namespace
