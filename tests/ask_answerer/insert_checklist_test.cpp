// Insert asks on the demo company: every entity to insert gets a checklist
// card of its prerequisites that stays on the page, says why nothing was
// created, and the sentence is not answered.
#include <gtest/gtest.h>

#include "ask_answerer/cascade_fixture.h"
#include "modules/nlp/answering/ask_answerer/native_step/state.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "support/log_capture.h"

namespace aa = zembrota::ask_answerer;

namespace {

class InsertChecklist : public answertest::CascadeHost {
 protected:
  void SetUp() override {
    CascadeHost::SetUp();
    write_settings("[nlp]\nanswer_asks_via_llm = False\nuse_agentic_planner_and_deterministic_executor = False\n");
  }
  const aa::MethodAttempt* native(const aa::CascadeResult& r) {
    for (const auto& a : r.attempts)
      if (a.method == "native_svo_sro") return &a;
    return nullptr;
  }
  std::string checklist_card() const {
    for (const auto& v : views_)
      if (v.element_to_render_as_view.find("pn-insert-not-done") != std::string::npos) return v.element_to_render_as_view;
    return "";
  }
};

TEST_F(InsertChecklist, AMandatoryPrerequisiteMissingIsShownAndTheSentenceIsNotAnswered) {
  for (const std::string action : {"insert", "prepare"}) {
    SCOPED_TRACE(action);
    views_.clear();
    const std::string ask = action + " a new order";
    auto sentence = this->sentence(ask);
    auto results = answer(sentence, ask);
    ASSERT_EQ(results.size(), 1u);
    const auto& r = results.front();
    EXPECT_FALSE(r.answered);
    EXPECT_EQ(r.sentence_action_to_execute.value_or(""), action);
    const std::string card = checklist_card();
    ASSERT_FALSE(card.empty()) << "the checklist card stays although the native road did not answer";
    EXPECT_NE(card.find("Not all mandatory pre-requisites have been fulfilled"), std::string::npos) << card;
    EXPECT_NE(card.find("Please define the following mandatory pre-requisites for"), std::string::npos);
    std::size_t showing = 0;
    for (const auto& v : views_)
      if (v.element_to_render_as_view.find("Please define the following mandatory") != std::string::npos) ++showing;
    EXPECT_EQ(showing, 1u) << "the checklist is shown once, on its own card";
    ASSERT_NE(native(r), nullptr);
    EXPECT_NE(native(r)->why.find("mandatory"), std::string::npos) << native(r)->why;
    EXPECT_TRUE(stored_answers(sentence).empty());
  }
}

TEST_F(InsertChecklist, EarlierRowsFulfilThePrerequisitesAndTheCardSaysWhyNothingWasCreated) {
  // An earlier result of the pass holds customers under the entity type's
  // name: the order's customer relation takes its values from those rows.
  auto sentence = this->sentence("insert a new order");
  lake_.push_back({zembrota::Frame::from_rows({"Customer"}, {{hostkit::Value(1)}, {hostkit::Value(2)}})});
  auto results = answer(sentence, "insert a new order");
  ASSERT_EQ(results.size(), 1u);
  const auto& r = results[0];
  EXPECT_FALSE(r.answered);
  const std::string card = checklist_card();
  ASSERT_FALSE(card.empty());
  EXPECT_NE(card.find("Fulfilled pre-requisites for"), std::string::npos) << card;
  ASSERT_NE(native(r), nullptr);
  EXPECT_FALSE(native(r)->why.empty());
}

// With nothing mandatory missing the card says the entity is ready to be
// created; insert commands are RQL, which does not run yet, so the card says
// that instead of claiming a record: the sentence is not answered, nothing
// is recorded, no table changes.
TEST_F(InsertChecklist, AnInsertWithNothingMissingCreatesNothingAndSaysWhy) {
  for (const char* action : {"insert", "prepare"}) {
    SCOPED_TRACE(action);
    views_.clear();
    lake_.clear();
    const std::string ask = std::string(action) + " a new category";
    auto sentence = this->sentence(ask);
    // The category's one mandatory relation takes its products from an
    // earlier result of the pass.
    lake_.push_back({  zembrota::Frame::from_rows({"Product"}, {{hostkit::Value(1)}, {hostkit::Value(2)}})});
    const auto count = [] {
      return zembrota::data_substrate::pn_execute_sql("SELECT COUNT(*) FROM category").rset.rset_df.column_at(0).at(0);
    };
    const hostkit::Value before = count();
    auto results = answer(sentence, ask);
    ASSERT_EQ(results.size(), 1u);
    const auto& r = results[0];
    EXPECT_FALSE(r.answered);
    const std::string card = checklist_card();
    EXPECT_NE(card.find("READY to insert the  Category"), std::string::npos) << card;
    // The insert command is RQL: an "insert" is refused naming RQL
    // execution, a "prepare" composes it without running it.
    EXPECT_NE(card.find(std::string(action) == "insert" ? "Creating Category needs RQL execution, which is not available yet."
                                                        : "Insert commands are composed but not executed here."),
              std::string::npos)
        << card;
    EXPECT_TRUE(stored_answers(sentence).empty());
    EXPECT_EQ(count(), before);
  }
}

// Goal seeking looks for its goal through an RQL query, which does not run
// yet: the sentence is not answered, a card says why, nothing is recorded.
TEST_F(InsertChecklist, GoalSeekingIsRefusedUntilRqlRuns) {
  const std::string ask = "maximize the sales";
  auto sentence = this->sentence(ask);
  auto results = answer(sentence, ask);
  ASSERT_EQ(results.size(), 1u);
  const auto& r = results[0];
  ASSERT_EQ(r.sentence_action_to_execute.value_or(""), "goal_seeking");
  EXPECT_FALSE(r.answered);
  ASSERT_NE(native(r), nullptr);
  EXPECT_NE(native(r)->why.find("needs RQL execution, which is not available yet."), std::string::npos) << "[" << native(r)->why << "]";
  EXPECT_NE(checklist_card().find("needs RQL execution"), std::string::npos);
  EXPECT_TRUE(stored_answers(sentence).empty());
}

// The entity type's name comes from a database's schema: in every block of
// the checklist (ready, missing, fulfilled, optional) it is shown as text.
TEST(InsertChecklistText, TheEntityNameIsEscapedInEveryBlock) {
  namespace ns = zembrota::ask_answerer::native_step;
  const std::string hostile = "<img src=x onerror=alert(1)>";
  auto relations = [](std::vector<std::optional<std::vector<hostkit::Value>>> values, const char* cardinality) {
    std::vector<hostkit::Value> column(values.size(), hostkit::Value("x"));
    std::vector<hostkit::Value> cardinalities(values.size(), hostkit::Value(cardinality));
    std::vector<hostkit::Value> directions(values.size(), hostkit::Value("to"));
    zembrota::sro_query_builder::RequiredRelations r;
    r.table = zembrota::Frame::from_columns({{"SUBJECT_ENTITY_TYPE_NAME", column},
                                             {"SUBJECT_ENTITY_TYPE_NAME_LOCALE", column},
                                             {"ENTITY_RELATION_NAME_LOCALE", column},
                                             {"ENTITY_RELATION_NAME", column},
                                             {"OBJECT_ENTITY_TYPE_NAME_LOCALE", column},
                                             {"OBJECT_ENTITY_TYPE_NAME", column},
                                             {"CARDINALITY", cardinalities},
                                             {"COMPOSITE", column},
                                             {"VALUES_TO_INSERT", column},
                                             {"RELATION_DIRECTION", directions}});
    r.values_to_insert = std::move(values);
    return r;
  };
  struct Case {
    const char* title;
    zembrota::sro_query_builder::RequiredRelations relations;
    const char* block;
  };
  const Case cases[] = {
      {"nothing missing", relations({}, "1*"), "READY to insert the  "},
      {"a mandatory relation missing", relations({std::vector<hostkit::Value>{}}, "1*"), "mandatory pre-requisites for"},
      {"a fulfilled relation", relations({std::vector<hostkit::Value>{hostkit::Value("v")}}, "1*"),
       "Fulfilled pre-requisites for"},
      {"an optional relation missing", relations({std::vector<hostkit::Value>{}}, "**"),
       "Optionally, you could also define"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const auto classified = ns::obtain_required_possible_relation_for_insert(c.relations, c.relations);
    const std::string html = ns::render_required_possible_relations_fulfillment(classified, false, hostile, {});
    EXPECT_NE(html.find(c.block), std::string::npos) << html;
    EXPECT_EQ(html.find("<img"), std::string::npos) << html;
    EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << html;
  }
}

}  // namespace
