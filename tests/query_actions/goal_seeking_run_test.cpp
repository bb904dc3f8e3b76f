// Goal seeking on the demo company: while RQL does not run every phrase is
// refused, naming RQL execution, and nothing is searched; with an RQL runner
// in place (injected here, as is the conversion) each entity type the goal's
// query names is searched with the goal condition, and the rows found come
// back with their records' addresses, published, kept and rendered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/db.h"
#include "modules/nlp/answering/action_executor/goal_seeking_action.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/rql_run.h"
#include "query_actions/asked_schemas.h"

namespace {

using namespace actiontest;
namespace ae = zembrota::action_executor;
namespace ds = zembrota::data_substrate;
using zembrota::svo_reader::SVO_sub_sentence_class;

// Replaces the conversion of a phrase and the RQL runner with functions that record their calls,
// so the order of the steps can be checked along with their output. The single test goes through
// three states in turn: no runner, a runner that finds two customers, and a command without WHERE.
// The later states rely on the earlier ones, since the runner stays in place and the page, pool
// and lake are shared between the first two calls.
class GoalSeekingRun : public DemoSuite {
 protected:
  // The runner is held outside the fixture and captures a local of the test by reference, so it
  // must be removed before anything else can call it.
  void TearDown() override { ds::testing::set_rql_runner({}); }

  std::vector<SVO_sub_sentence_class> sentence_parts() const {
    return {SVO_sub_sentence_class({.type = "Sentence_0.1", .nl_sentence_text = "find late delivery",
                                    .nl_sub_sentence_text = "find late delivery"})};
  }
  // What the conversion gives: one schema whose command the test chose.
  ae::GoalConversion conversion(std::vector<std::string>* converted, std::string command) const {
    // The command is copied into the returned function, but converted is kept as a pointer, so
    // that vector must outlive the function.
    return [converted, command](std::vector<SVO_sub_sentence_class>& parts, const std::vector<sqb::SRO_sentence_schema_class>& start) {
      // Notes the type of the first part, with +goal added when start schemas are passed in, which
      // tells the two conversions apart. parts must not be empty, because front is called on it.
      converted->push_back(parts.front().type + (start.empty() ? "" : " +goal"));
      sqb::SRO_sentence_schema_class schema;
      schema.sentence_executable_command = command;
      return std::pair{std::vector<sqb::SRO_sentence_schema_class>{schema}, std::optional<ds::DbConnector>()};
    };
  }
};

TEST_F(GoalSeekingRun, RefusedUntilRqlRunsThenTheFoundRowsComeBack) {
  const hostkit::Record sentence = sentence_record("find late delivery", 7);
  std::string written;
  std::vector<std::string> views;
  // Text and rows take separate routes: w gathers the HTML, while wview notes the view type, the
  // row count and the tab id, as in table 2 7-0-0-0.
  hostkit::View page{.w = [&written](std::string_view html) { written += html; },
                     .wview = [&views](std::string_view type, const hostkit::db::Result& rows, const hostkit::ViewRendering& r) {
                       views.push_back(std::string(type) + " " + std::to_string(rows.rows.size()) + " " + std::string(r.tabid));
                     }};
  std::vector<std::string> converted;
  // The outer WHERE is needed, as a command without one gains no goal condition. The limit of two
  // sits in the subquery, so the condition can still be appended at the very end.
  const std::string select = "SELECT eid, customer_name FROM customer WHERE eid IN (SELECT eid FROM customer ORDER BY eid LIMIT 2)";
  zembrota::dataset_pool::DatasetPool pool;
  sqb::DataLake lake;
  const ae::GoalSeekingOptions options{.sentence_text = "find late delivery",
                                       .convert = conversion(&converted, select),
                                       .ROZ_UraveDozoViza = &pool,
                                       .DF_DataLake = &lake};

  // No runner is set yet. The refusal has to come before the conversion, so converted, written and
  // lake are still empty for the next call.
  const auto refused = ae::execute_goal_seeking_type_commands(page, sentence, sentence_parts(), "<doc>", {"late delivery"}, options);
  EXPECT_FALSE(refused.answered);
  EXPECT_EQ(refused.why_not_answered, std::optional<std::string>("Goal seeking needs RQL execution, which is not available yet."));
  EXPECT_TRUE(converted.empty());
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(lake.empty());

  // The runner answers the entity types' query with one name, and runs the
  // search's command on the host without its goal condition (which only an
  // RQL engine reads).
  std::vector<std::string> runs;
  ds::testing::set_rql_runner([&runs](const hostkit::Record* entity, const std::string& command,
                                      const hostkit::db::Params& params, const std::string& label, const std::string&, bool) {
    EXPECT_TRUE(entity && entity->get("eid") == hostkit::Value(7)) << "the run is for the sentence";
    std::string goal;
    for (const auto& p : params)
      if (p.name == "goal_to_seek") goal = p.value.to_text();
    runs.push_back(label + " [" + goal + "]");
    // The first query gets one entity type name, Customer, so one search follows.
    if (label == "distinct_cwetypes_for_goal_seeking_rset")
      return ds::RqlRun{.rset = ds::PN_Rset(ds::RsetRows{hostkit::db::Row{hostkit::Value(std::string("Customer"))}},
                                            std::nullopt, command, 1),
                        .df = zembrota::Frame()};
    // Removing as many characters as the condition has gives back the plain SQL that the host can
    // run. If the command were shorter than the condition, substr would throw.
    const std::string condition = ae::goal_condition("Customer");
    EXPECT_EQ(command.substr(command.size() - condition.size()), condition) << command;
    const auto found = ds::pn_execute_sql(command.substr(0, command.size() - condition.size()));
    return ds::RqlRun{.rset = found.rset, .df = found.rset.rset_df};
  });
  const auto found = ae::execute_goal_seeking_type_commands(page, sentence, sentence_parts(), "<doc>", {"late delivery"}, options);
  EXPECT_TRUE(found.answered) << found.why_not_answered.value_or("");
  // The entity types are asked for first and searched afterwards. The space before late delivery
  // belongs to the goal value itself.
  EXPECT_EQ(runs, (std::vector<std::string>{"distinct_cwetypes_for_goal_seeking_rset [ late delivery]",
                                            "goal_seeking_rset [ late delivery]"}));
  // The phrase is converted first, as a part of type Sub Sent and without start schemas. The
  // sentence follows with start schemas passed, hence +goal.
  EXPECT_EQ(converted, (std::vector<std::string>{"Sub Sent", "Sentence_0.1 +goal"}));
  ASSERT_EQ(found.schema_lists.size(), 1u);
  // The condition is appended after a comma, with Customer in capitals. The goal stays a
  // placeholder in the command, and its value travels in the parameters.
  EXPECT_EQ(found.schema_lists[0][0].sentence_executable_command, select + ", CUSTOMER has_text %(goal_to_seek)s");
  ASSERT_EQ(found.found.size(), 1u);
  EXPECT_EQ(found.found[0].first, "Customer");
  const zembrota::Frame& rows = found.found[0].second;
  ASSERT_EQ(rows.rows(), 2u);
  ASSERT_TRUE(rows.has_column("ENTITY URL"));
  for (const auto& url : rows.column("ENTITY URL")) EXPECT_FALSE(url.to_text().empty());
  ASSERT_EQ(lake.size(), 1u);
  EXPECT_EQ(lake[0].DF_DataFrame.rows(), 2u);
  EXPECT_EQ(pool.items().size(), 1u);
  // The view shows both rows, and its tab id begins with 7, the sentence's key.
  EXPECT_EQ(views, (std::vector<std::string>{"table 2 7-0-0-0"}));
  EXPECT_NE(written.find("find late delivery -  late delivery using Customer"), std::string::npos) << written;
  EXPECT_NE(written.find("CUSTOMER has_text %(goal_to_seek)s"), std::string::npos) << "the interpretation shows the command";

  // A command without WHERE gains no goal condition and runs nothing.
  runs.clear();
  // Passes neither a pool nor a lake; the runner set above still answers.
  const auto unfiltered = ae::execute_goal_seeking_type_commands(
      page, sentence, sentence_parts(), "<doc>", {"late delivery"},
      {.sentence_text = "find late delivery", .convert = conversion(&converted, "SELECT eid FROM customer")});
  EXPECT_FALSE(unfiltered.answered);
  // The one run is the query for the entity types. The search is left out, and the command comes
  // back without a condition.
  EXPECT_EQ(runs.size(), 1u);
  ASSERT_EQ(unfiltered.schema_lists.size(), 1u);
  EXPECT_EQ(unfiltered.schema_lists[0][0].sentence_executable_command, "SELECT eid FROM customer");
}

}  // namespace
