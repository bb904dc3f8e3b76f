// The remedial sentences of a page's open alerts. Keys are numbered per
// table, so an alert linked to one model's record never reaches the page of
// another model's record that has the same key.
#include <gtest/gtest.h>

#include <optional>

#include "hostkit/exception_alerts.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/alert_candidates.h"
#include "suggestions/suggestion_fixture.h"

namespace zembrota::ask_suggester {
namespace {

// The fixture keeps one session for the whole test. It is a member and not a local of SetUp,
// because the helpers below and the test bodies read and write through it.
class AlertCandidates : public suggestiontest::SuggestionHost {
 protected:
  void SetUp() override {
    SuggestionHost::SetUp();
    use_demo_database();
    // The session is opened last, after the base set-up and the choice of the demo database, so
    // that the calls before it can decide what it works on.
    session_ = hostkit::get_session();
  }
  void TearDown() override {
    // The session is released before the base tear-down, in the reverse order of SetUp. Left to
    // the member's destructor it would outlive TearDown, since the fixture object is destroyed
    // only afterwards.
    session_.reset();
    SuggestionHost::TearDown();
  }
  // The key and model of a record an open alert applies to.
  std::pair<hostkit::Value, std::string> open_alert_target() {
    const auto& m = hostkit::exception_alerts::models();
    // Ordering by the link's eid makes the first row the same on each run. With no open alert in
    // the demo, rows.at(0) throws and the test fails there instead of reading past the end.
    const auto rows = session_->execute("SELECT l.eid_to, l.eid_to_model FROM " + m.alert_applies_to_object.table_name +
                                        " l JOIN " + m.Exceptionalert.table_name +
                                        " a ON a.eid = l.eid_from WHERE a.status = 'Open' ORDER BY l.eid")
                          .rows;
    return {rows.at(0).at(0), rows.at(0).at(1).as_text()};
  }
  std::unique_ptr<hostkit::Session> session_;
};

// Takes a key that is known to have an open alert and asks for the same key under other models. A
// lookup that matched eid_to without eid_to_model would return the target's sentences for them
// too.
TEST_F(AlertCandidates, OnlyTheAlertsOfTheTargetModel) {
  const auto [key, model_name] = open_alert_target();
  const hostkit::Model* target = hostkit::find_model(model_name);
  ASSERT_NE(target, nullptr) << model_name;
  const auto own = _exception_alert_candidates_for_object(*target, key, *session_);
  ASSERT_FALSE(own.empty()) << "the demo's open alert reaches sentences through its mechanisms";
  // Only the first sentence is compared, as the list for the whole model may go on with sentences
  // of alerts on its other records.
  EXPECT_EQ(_exception_alert_candidates_for_model(*target, *session_).front(), own.front());
  // Another model's record with the same key has no alert of its own.
  for (const char* other : {"Customer", "City", "Employee"}) {
    // One side is a std::string, so this compares text and not pointers. The target's own model is
    // skipped because its lists are not empty.
    if (other == model_name) continue;
    const hostkit::Model* model = hostkit::find_model(other);
    ASSERT_NE(model, nullptr) << other;
    EXPECT_TRUE(_exception_alert_candidates_for_object(*model, key, *session_).empty()) << other;
    EXPECT_TRUE(_exception_alert_candidates_for_model(*model, *session_).empty()) << other;
  }
}

// A small chain of its own on the demo database: definitions, actions,
// mechanisms and their sentences, and alerts of every status linked to
// records of a model the demo raises no alert for.
class AlertWalk : public AlertCandidates {
 protected:
  // A failed ASSERT here leaves SetUp at once, and GoogleTest then skips the test body, so the
  // tests can use model_ without checking it for null.
  void SetUp() override {
    AlertCandidates::SetUp();
    hostkit::exception_alerts::ensure_exception_alert_columns(*session_);
    model_ = hostkit::find_model("City");
    ASSERT_NE(model_, nullptr);
    // The tests compare whole lists, which works only if City starts with no candidates of its
    // own.
    ASSERT_TRUE(_exception_alert_candidates_for_model(*model_, *session_).empty()) << "the demo has no City alert";
  }
  // Returns the record after the insert because the callers read its eid, a column none of them
  // sets.
  hostkit::Record add(const hostkit::Model& model, const std::vector<std::pair<std::string, hostkit::Value>>& values) {
    hostkit::Record record(model);
    for (const auto& [column, value] : values) record.set(column, value);
    session_->insert(record);
    return record;
  }
  void link(const hostkit::Model& link_model, const hostkit::Record& from, const hostkit::Record& to) {
    // Fills the two ends only. The link from an alert to its object also needs eid_to_model, so
    // alert() calls add() itself.
    add(link_model, {{"eid_from", from.get("eid")}, {"eid_to", to.get("eid")}});
  }
  // A definition whose one action's mechanisms are defined by these
  // sentence texts, one mechanism per inner list.
  hostkit::Record definition(const std::string& name, const std::vector<std::vector<std::string>>& mechanisms) {
    // Builds definition, action, mechanisms and sentences from the top down, since each link needs
    // the eids of both ends. For example {{"a", "b"}, {"c"}} gives one action, two mechanisms and
    // three sentence records. Equal texts get a record each, so repeats can be dropped only by
    // comparing the text.
    const auto& m = hostkit::exception_alerts::models();
    const auto def = add(m.Exceptiondef, {{"exception_name", name}});
    const auto action = add(m.Action, {{"action_name", name + " action"}});
    link(m.exceptiondef_applicable_action, def, action);
    for (const auto& texts : mechanisms) {
      const auto mechanism = add(m.Mechanism, {{"mechanism_name", name + " mechanism"}});
      link(m.action_implements_mechanism, action, mechanism);
      for (const auto& text : texts)
        link(m.mechanism_to_nlsentence, mechanism, add(hostkit::host_models().NLSentence, {{"nl_sentence", text}}));
    }
    return def;
  }
  hostkit::Record alert(const hostkit::Value& status, const std::optional<hostkit::Record>& def,
                        const std::vector<long long>& city_keys) {
    const auto& m = hostkit::exception_alerts::models();
    std::vector<std::pair<std::string, hostkit::Value>> values = {{"alert_title", "Late deliveries"}, {"status", status}};
    // Without a definition the column is left unset, which gives an alert that leads to no
    // sentence.
    if (def) values.push_back({"exception_def_eid", def->get("eid")});
    const auto a = add(m.Exceptionalert, values);
    // Each key becomes one link, so {1, 2} is a single alert on two cities. The keys are plain
    // numbers: no City record is looked up or added here.
    for (long long key : city_keys)
      add(m.alert_applies_to_object, {{"eid_from", a.get("eid")}, {"eid_to", hostkit::Value(key)}, {"eid_to_model", "City"}});
    return a;
  }
  const hostkit::Model* model_ = nullptr;
};

TEST_F(AlertWalk, EachTextOnceAtItsFirstPlaceAndEmptyTextsSkipped) {
  // Of these five texts three remain: the empty one and the exact repeat are dropped, while a
  // different case or a trailing space counts as another text.
  const auto calls = definition("Late", {{"Call the courier", "", "call the courier"}, {"Call the courier", "Call the courier "}});
  const auto escalate = definition("Stuck", {{"Escalate to the manager"}});
  const auto first = alert("Open", calls, {1});
  const auto same_definition = alert("Open", calls, {2});
  const auto without_definition = alert("Open", std::nullopt, {3});
  const auto other = alert("Open", escalate, {4});
  session_->commit();
  const std::vector<std::string> call_texts = {"Call the courier", "call the courier", "Call the courier "};
  EXPECT_TRUE(_exception_alert_candidate_sentences(*session_, {}).empty());
  EXPECT_TRUE(_exception_alert_candidate_sentences(*session_, {without_definition}).empty());
  // The second alert shares the definition of the first, so it adds nothing new, and the third has
  // no definition to follow.
  EXPECT_EQ(_exception_alert_candidate_sentences(*session_, {first, same_definition, without_definition}), call_texts);
  std::vector<std::string> escalate_first = {"Escalate to the manager"};
  escalate_first.insert(escalate_first.end(), call_texts.begin(), call_texts.end());
  // The order of the alerts passed in decides the order of the sentences: this alert was inserted
  // last, yet its text comes first.
  EXPECT_EQ(_exception_alert_candidate_sentences(*session_, {other, first}), escalate_first);
}

TEST_F(AlertWalk, OnlyTheStatusSolvedClosesAnAlertAndANullStatusIsNotSelected) {
  const hostkit::Value null;
  alert("Acknowledged", definition("Acknowledged", {{"Acknowledged text"}}), {1, 2});
  alert("solved", definition("Lower case", {{"Lower-case solved text"}}), {1});
  alert("Solved", definition("Closed", {{"Closed text"}}), {1});
  // A null status behaves as in an SQL comparison, where null <> 'Solved' is not true, so the row
  // is left out.
  alert(null, definition("No status", {{"Null status text"}}), {1});
  alert("Open", definition("Other city", {{"Other city text"}}), {2});
  session_->commit();
  // The acknowledged alert is linked to cities 1 and 2, but its text appears once in the list for
  // the model.
  EXPECT_EQ(_exception_alert_candidates_for_model(*model_, *session_),
            (std::vector<std::string>{"Acknowledged text", "Lower-case solved text", "Other city text"}));
  // Four alerts are linked to city 1. The ones with the status Solved and with no status drop out,
  // which leaves two texts.
  EXPECT_EQ(_exception_alert_candidates_for_object(*model_, hostkit::Value(1), *session_),
            (std::vector<std::string>{"Acknowledged text", "Lower-case solved text"}));
  EXPECT_EQ(_exception_alert_candidates_for_object(*model_, hostkit::Value(2), *session_),
            (std::vector<std::string>{"Acknowledged text", "Other city text"}));
}

}  // namespace
}  // namespace zembrota::ask_suggester
