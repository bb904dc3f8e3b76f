// The remedial sentences of a page's open alerts. Keys are numbered per
// table, so an alert linked to one model's record never reaches the page of
// another model's record that has the same key.
#include <gtest/gtest.h>

#include "hostkit/exception_alerts.h"
#include "hostkit/models.h"
#include "hostkit/session.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/alert_candidates.h"
#include "suggestions/suggestion_fixture.h"

namespace zembrota::ask_suggester {
namespace {

class AlertCandidates : public suggestiontest::SuggestionHost {
 protected:
  void SetUp() override {
    SuggestionHost::SetUp();
    use_demo_database();
    session_ = hostkit::get_session();
  }
  void TearDown() override {
    session_.reset();
    SuggestionHost::TearDown();
  }
  // The key and model of a record an open alert applies to.
  std::pair<hostkit::Value, std::string> open_alert_target() {
    const auto& m = hostkit::exception_alerts::models();
    const auto rows = session_->execute("SELECT l.eid_to, l.eid_to_model FROM " + m.alert_applies_to_object.table_name +
                                        " l JOIN " + m.Exceptionalert.table_name +
                                        " a ON a.eid = l.eid_from WHERE a.status = 'Open' ORDER BY l.eid")
                          .rows;
    return {rows.at(0).at(0), rows.at(0).at(1).as_text()};
  }
  std::unique_ptr<hostkit::Session> session_;
};

TEST_F(AlertCandidates, OnlyTheAlertsOfTheTargetModel) {
  const auto [key, model_name] = open_alert_target();
  const hostkit::Model* target = hostkit::find_model(model_name);
  ASSERT_NE(target, nullptr) << model_name;
  const auto own = _exception_alert_candidates_for_object(*target, key, *session_);
  ASSERT_FALSE(own.empty()) << "the demo's open alert reaches sentences through its mechanisms";
  EXPECT_EQ(_exception_alert_candidates_for_model(*target, *session_).front(), own.front());
  // Another model's record with the same key has no alert of its own.
  for (const char* other : {"Customer", "City", "Employee"}) {
    if (other == model_name) continue;
    const hostkit::Model* model = hostkit::find_model(other);
    ASSERT_NE(model, nullptr) << other;
    EXPECT_TRUE(_exception_alert_candidates_for_object(*model, key, *session_).empty()) << other;
    EXPECT_TRUE(_exception_alert_candidates_for_model(*model, *session_).empty()) << other;
  }
}

}  // namespace
}  // namespace zembrota::ask_suggester
