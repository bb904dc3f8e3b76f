// Stages of the native step on their own state: the final answered flag,
// "connect" to a name no connector has, "play" only when executing, and the
// checked structure number.
#include <gtest/gtest.h>

#include "ask_answerer/cascade_fixture.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/native_step/state.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace aa = zembrota::ask_answerer;
namespace ns = zembrota::ask_answerer::native_step;

namespace {

class NativeStepState : public answertest::CascadeHost {
 protected:
  void SetUp() override {
    CascadeHost::SetUp();
    record_ = std::make_unique<hostkit::Record>(sentence("play some music"));
    call_.self = &view_;
    call_.entity = record_.get();
    call_.sentence_text = "play some music";
    call_.SVO_sub_sentences_structures_in_a_sentence = &svo_;
    call_.DF_DataLake = &lake_;
    call_.pn_render_views_content = &views_;
    call_.SVO_sub_sentences_structures_to_append_to_sentences = &delimit_;
    installed_ = aa::installed_action_executors();
  }
  // The executors in place before the test (the built-in ones) come back.
  void TearDown() override {
    aa::install_action_executors(installed_);
    CascadeHost::TearDown();
  }
  aa::ActionExecutors installed_;
  hostkit::View view_;
  std::unique_ptr<hostkit::Record> record_;
  aa::SvoList svo_;
  aa::NativeStepCall call_;
};

// The final flag, row by row: the action in force, what the stages marked,
// and whether an empty query result went untrusted.
TEST_F(NativeStepState, TheFinalAnsweredFlagFollowsTheActionAndTheQueryOutcome) {
  struct Case {
    const char* action;  // null: none
    bool answered_before, ran_sql, returned_rows, untrusted, unavailable, insert_not_done, expected;
  };
  const std::vector<Case> cases = {
      {nullptr, true, false, false, false, false, false, false},
      {"edit", false, true, true, false, false, false, false},
      {"create", true, true, false, true, false, false, false},
      {"agentic_action", true, true, true, false, false, false, true},
      {"query", false, true, false, true, false, false, false},
      {"query", false, true, false, false, false, false, true},
      {"chart", false, true, true, true, false, false, true},
      // a query that composed no command at all answers nothing
      {"query", false, false, false, false, false, false, false},
      {"perform", true, false, false, false, true, false, false},
      {"insert", false, false, false, false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action ? c.action : "none"));
    ns::State s(call_);
    if (c.action) s.sentence_action_to_execute = c.action;
    s.sentence_ask_successfully_answered = c.answered_before;
    s.any_query_action_ran_sql = c.ran_sql;
    s.any_query_action_returned_rows = c.returned_rows;
    s.any_empty_query_result_not_trusted = c.untrusted;
    s.action_unavailable = c.unavailable;
    s.insert_not_done = c.insert_not_done;
    ns::compute_final_answered_flag(s);
    EXPECT_EQ(s.sentence_ask_successfully_answered, c.expected);
    EXPECT_EQ(s.result().all_query_actions_returned_no_rows, c.ran_sql && !c.returned_rows);
    if (!c.expected) {
      EXPECT_TRUE(s.why_not_answered || c.action) << "an unanswered record says why";
    }
  }
  // Composed and, as asked, not run: the query is the answer.
  ns::State composed(call_);
  composed.sentence_action_to_execute = "query";
  zembrota::sro_query_builder::SRO_sentence_schema_class schema;
  schema.sentence_executable_command = "SELECT 1";
  composed.SRO_sentence_schemas_for_all_sentences.push_back({{schema}, "query", {}, {}, false});
  ns::compute_final_answered_flag(composed);
  EXPECT_TRUE(composed.sentence_ask_successfully_answered);
}

// A connect to a name no registered connector has changes nothing: the
// database in use keeps its connector, command type and schema tables.
TEST_F(NativeStepState, AConnectToAnUnknownNameLeavesTheDatabaseInUseAsItWas) {
  hostkit::Record user(hostkit::host_models().User);
  user.set("login", "someone");
  user.set("role", "Admin");
  auto signed_in = zembrota::confidence_ledger::nlp_request_user().bind(user);
  auto tables = std::make_shared<const zembrota::Frame>();
  auto crm = zembrota::sro_query_builder::transient_connector_for_url("sqlite:///" + (dir_.path() / "host.db").string(), "crm");
  call_.database = {crm, "SQL", tables, tables, tables};
  ns::State s(call_);
  s.sentence_action_to_execute = "connect";
  s.sentence_action_specifics = {"atlantis_warehouse"};
  ns::execute_connection_and_query_actions(s);
  ASSERT_TRUE(s.database.DbConnector_entity) << "the connector in use stays";
  EXPECT_EQ(s.database.DbConnector_entity->get("database_alias").to_text(), "crm");
  EXPECT_EQ(s.database.sentence_executable_command_type, "SQL");
  EXPECT_EQ(s.database.schema_entity_types, tables);
  EXPECT_EQ(s.database.schema_relations, tables);
}

// "play" reaches its executor only when commands are executed; the command
// joins the objects with commas; without an executor it is unavailable and
// the record is not answered.
TEST_F(NativeStepState, PlayReachesItsExecutorOnlyWhenExecuting) {
  std::vector<std::string> commands;
  aa::install_action_executors({.info = [&](const aa::NativeStepCall&, const std::string& command,
                                            const std::vector<std::string>&, const std::vector<std::string>&) {
    commands.push_back(command);
    return std::string("playing");
  }});
  zembrota::svo_reader::SVO_sub_sentence_class main({.type = "Sentence"});
  main.objects = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"jazz", "blues"});
  for (bool execute : {false, true}) {
    call_.execute_pn_commands = execute;
    ns::State s(call_);
    s.current.SVO_sub_sentences_structures_for_the_main_sub_sentence = {main};
    s.sentence_action_to_execute = "play";
    ns::execute_other_actions(s);
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"play jazz,blues"}));

  aa::install_action_executors({});
  ns::State s(call_);
  s.sentence_action_to_execute = "play";
  ns::execute_other_actions(s);
  ns::compute_final_answered_flag(s);
  EXPECT_FALSE(s.sentence_ask_successfully_answered);
  EXPECT_NE(s.why_not_answered.value_or("").find("not available"), std::string::npos);
}

// "connect" with a registered database's name moves the record to it (SQL,
// its reflected schema); "disconnect" and "pondimere" bring the host's own
// database back with its in-memory schema.
TEST_F(NativeStepState, ConnectDisconnectAndPondimereSwitchTheDatabaseInUse) {
  auto crm = zembrota::sro_query_builder::transient_connector_for_url("sqlite:///" + (dir_.path() / "host.db").string(), "crm");
  zembrota::data_substrate::pn_store_db_connector(crm);
  hostkit::Record user(hostkit::host_models().User);
  user.set("login", "someone");
  user.set("role", "Admin");
  auto signed_in = zembrota::confidence_ledger::nlp_request_user().bind(user);
  auto host_tables = std::make_shared<const zembrota::Frame>();
  call_.database = {std::nullopt, "ORM SQL", host_tables, host_tables, host_tables};

  ns::State s(call_);
  s.sentence_action_to_execute = "connect";
  s.sentence_action_specifics = {"crm"};
  ns::execute_connection_and_query_actions(s);
  ASSERT_TRUE(s.database.DbConnector_entity);
  EXPECT_EQ(s.database.DbConnector_entity->get("database_alias").to_text(), "crm");
  EXPECT_EQ(s.database.sentence_executable_command_type, "SQL");
  ASSERT_TRUE(s.database.schema_entity_types);
  EXPECT_GT(s.database.schema_entity_types->rows(), 0u);

  s.sentence_action_to_execute = "disconnect";
  ns::execute_connection_and_query_actions(s);
  EXPECT_FALSE(s.database.DbConnector_entity);
  EXPECT_EQ(s.database.sentence_executable_command_type, "ORM SQL");
  ASSERT_TRUE(s.database.schema_entity_types);
  EXPECT_NE(s.database.schema_entity_types, host_tables);

  ns::State p(call_);
  p.sentence_action_to_execute = "connect";
  p.sentence_action_specifics = {"PondiMere"};
  p.database.sentence_executable_command_type = "SQL";
  ns::execute_connection_and_query_actions(p);
  EXPECT_EQ(p.database.sentence_executable_command_type, "ORM SQL");
  EXPECT_NE(p.database.schema_entity_types, host_tables);
}

TEST(StructureSequence, GrowsByTwoDigitsPerMainSubSentenceAndRefusesToWrap) {
  ns::StructureSequence seq(7);
  seq.enter_main_sub_sentence(0);
  EXPECT_EQ(seq.value(), 700);
  seq.enter_main_sub_sentence(1);
  EXPECT_EQ(seq.value(), 70001);
  ns::StructureSequence big(std::int64_t{1} << 60);
  EXPECT_THROW(big.enter_main_sub_sentence(0), std::overflow_error);
}

}  // namespace
