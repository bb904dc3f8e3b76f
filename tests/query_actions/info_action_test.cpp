// The "explain" and "play" actions on the demo company: an entity type is
// described from the data schema (under every command type), other asks go
// to the chat LLM, the optional DBpedia and Wikipedia lookups ask about the
// asked words, and nothing ever plays. Providers are scripted servers on
// 127.0.0.1.
#include <gtest/gtest.h>

#include "hostkit/nl_models.h"
#include "modules/nlp/answering/action_executor/goal_seeking_action.h"
#include "modules/nlp/answering/action_executor/info_action.h"
#include "modules/nlp/answering/action_executor/insert_action.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "query_actions/asked_schemas.h"
#include "support/scripted_llm_server.h"

namespace {

using namespace actiontest;
namespace ae = zembrota::action_executor;

// Calls the info executor through the helper info, which hands over the schema tables and collects
// the page in written_, and checks the returned text beside it. Tests that need a provider start a
// scripted server and write a pn_config.ini that points to it into the temporary working
// directory. They drop the configuration cache before asking and again at the end, because the
// cache outlives a test. The insert test shares the fixture but calls its own executor directly.
class InfoAction : public DemoSuite {
 protected:
  void SetUp() override {
    DemoSuite::SetUp();
    const auto schema = zembrota::schema_loader::schema_loader_data_model_in_memory_db(nullptr, nullptr, nullptr);
    // The tables are copied out of the schema, so they do not depend on the local schema pointer
    // after SetUp returns.
    types_ = std::make_shared<const zembrota::Frame>(schema->entity_types);
    attributes_ = std::make_shared<const zembrota::Frame>(schema->entity_attributes);
    relations_ = std::make_shared<const zembrota::Frame>(schema->relations);
    synonyms_ = std::make_shared<const zembrota::Frame>(zembrota::schema_loader::empty_synonyms_table());
  }
  // Appends to written_ without clearing it, so a test that looks at the page of one call has to
  // clear it first.
  std::string info(const std::string& command, const std::vector<std::string>& objects, const ae::InfoOptions& options = {}) {
    const hostkit::View view{[this](std::string_view html) { written_ += html; }};
    return ae::execute_info_type_commands(view, command, objects, types_, relations_, attributes_, synonyms_, options);
  }
  std::shared_ptr<const zembrota::Frame> types_, attributes_, relations_, synonyms_;
  std::string written_;
  testsupport::TempDir dir_;
  // Declared after dir_, whose path it needs. Destruction runs in reverse, so the earlier working
  // directory is restored before the temporary one is removed.
  testsupport::ScopedCwd cwd_{dir_.path()};
};

TEST_F(InfoAction, AnEntityTypeIsDescribedFromTheSchemaUnderEveryCommandType) {
  for (const char* type : {"ORM SQL", "SQL", "RQL"}) {
    // Without this, the page of the first command type would satisfy the checks for the later
    // ones.
    written_.clear();
    EXPECT_EQ(info("explain customers", {"customers"}, {.sentence_executable_command_type = type}),
              "This is the information found about this Entity Type: Customer")
        << type;
    EXPECT_NE(written_.find("<h4>Entity Customer</h4>"), std::string::npos) << type;
    EXPECT_NE(written_.find("<h4>Attributes of Customer</h4>"), std::string::npos) << type;
    EXPECT_NE(written_.find("<h4>Relations of Customer</h4>"), std::string::npos) << type;
    EXPECT_NE(written_.find("customer_name"), std::string::npos) << type << ": the attribute rows are shown";
  }
  // With execute_pn_commands off the same ask returns an empty string, although the entity type is
  // known.
  EXPECT_EQ(info("explain customers", {"customers"}, {.execute_pn_commands = false}), "");
}

TEST_F(InfoAction, NothingPlaysAndOnlyTheWordPlayAsksToPlay) {
  // The missing player is reported on stderr and not in the returned text, so stderr is captured
  // around this one call; GetCapturedStderr ends the capture.
  testing::internal::CaptureStderr();
  // With ask_llm off no provider is needed, and an ask that matches nothing else ends in the text
  // for no results.
  EXPECT_EQ(info("play jazz", {"jazz"}, {.ask_llm = false}), "I could not find that song, sorry.");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not load pywhatkit, skipping it."), std::string::npos);
  EXPECT_EQ(info("explain the display", {}, {.ask_llm = false}), "No results found.")
      << "a word holding 'play' asks for no song";
}

TEST_F(InfoAction, OtherAsksGoToTheChatLlmAndTheOptionalLookups) {
  testsupport::ScriptedLlmServer server;
  server.script("/v1/chat/completions", {{.body = testsupport::openai_reply("Tunnelling is a quantum effect.")}});
  server.script("/sparql", {{.body = R"({"results": {"bindings": [{"label": {"value": "Mexico"}}]}})"}});
  // A Wikipedia look-up takes two requests, one to search for a title and one for the extract of
  // that page. One function answers both and tells them apart by the list parameter.
  server.respond("/w/api.php", [](const testsupport::RecordedRequest& r) {
    const auto list = r.params.find("list");
    if (list != r.params.end() && list->second == "search")
      return testsupport::ScriptedReply{.body = R"({"query": {"search": [{"title": "Quantum tunnelling"}]}})"};
    return testsupport::ScriptedReply{.body = R"({"query": {"pages": {"7": {"extract": "A wave passes a barrier."}}}})"};
  });
  // The scoped variables are declared after the server, so they are undone before it is destroyed.
  testsupport::ScopedEnv key("DEEPSEEK_API_KEY", "sk-test");
  testsupport::ScopedEnv dbpedia("DBPEDIA_SPARQL_ENDPOINT", server.base_url() + "/sparql");
  testsupport::ScopedEnv wikipedia("WIKIPEDIA_API_URL", server.base_url() + "/w/api.php");
  dir_.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                              "deepseek_base_url = " + server.base_url() + "/v1\n");
  // Settings read earlier would otherwise stay in use, and the file just written would have no
  // effect.
  zembrota::data_substrate::pn_reset_config_cache();

  EXPECT_EQ(info("Explain quantum tunnelling", {"quantum tunnelling"}), "Tunnelling is a quantum effect.");
  const auto asked = server.requests("/v1/chat/completions");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].body.find(" quantum tunnelling"), std::string::npos);

  // The ask holds an unclosed quote, which would end the SPARQL string early if it were not
  // escaped. The word explain is left out of the search, so the label is compared with the quote
  // and mexico alone.
  const std::string table = info("explain \"mexico", {}, {.search_dbpedia = true, .ask_llm = false});
  EXPECT_NE(table.find("Mexico"), std::string::npos);
  const auto sparql = server.requests("/sparql");
  ASSERT_EQ(sparql.size(), 1u);
  const auto query = sparql[0].params.find("query");
  ASSERT_NE(query, sparql[0].params.end());
  EXPECT_NE(query->second.find("contains(?label,\"\\\"mexico\")"), std::string::npos)
      << "the asked words, their quote escaped: " << query->second;
  EXPECT_EQ(sparql[0].header("accept"), "application/json");

  // The title from the first request and the extract from the second are joined into the two lines
  // of the answer.
  EXPECT_EQ(info("explain quantum tunnelling", {}, {.search_wikipedia = true, .ask_llm = false}),
            "Page: Quantum tunnelling\nSummary: A wave passes a barrier.");
  // The cached settings name this test's server, which is gone when the test ends, so they must
  // not reach the next one.
  zembrota::data_substrate::pn_reset_config_cache();
}

TEST_F(InfoAction, AnLlmThatFailsLeavesNoResults) {
  testsupport::ScriptedLlmServer server;
  // The status 400 makes the model call fail. The error is caught and logged, and the caller gets
  // the same text as when nothing was found.
  server.script("/v1/chat/completions", {{.status = 400, .body = "{}"}});
  testsupport::ScopedEnv key("DEEPSEEK_API_KEY", "sk-test");
  dir_.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                              "deepseek_base_url = " + server.base_url() + "/v1\n");
  zembrota::data_substrate::pn_reset_config_cache();
  EXPECT_EQ(info("explain gravity", {}), "No results found.");
  EXPECT_TRUE(log_.contains("An exception occurred in execute_info_type_commands info_about_concept."));
  zembrota::data_substrate::pn_reset_config_cache();
}

}  // namespace

namespace {

// The insert executor on its own: an RQL insert is refused (RQL does not run
// here), the page says no result and the caller learns why; a "prepare"
// (no run) and a command of another type run nothing; a page without a writer
// gets nothing and nothing fails.
TEST_F(InfoAction, AnRqlInsertIsRefusedAndNothingIsCreated) {
  // This record lives in memory and is not inserted into the host.
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("nl_sentence", "insert a new category");
  sentence.set("show_nl_sentence_composition", true);
  struct Case {
    const char* type;
    bool run;
    bool refused;
  };
  // Just the pairing of RQL with a run gives a failure; switching the run off or changing the type
  // is enough to avoid it.
  for (const Case& c : {Case{"RQL", true, true}, Case{"RQL", false, false}, Case{"SQL", true, false}}) {
    SCOPED_TRACE(std::string(c.type) + (c.run ? " run" : " shown"));
    written_.clear();
    // Starts with one default card, so that the support record has a last card whose row_column it
    // can take over. Two entries are therefore expected afterwards.
    zembrota::result_views::ViewContentList views(1);
    const hostkit::View view{[this](std::string_view html) { written_ += html; }};
    const auto result = ae::execute_insert_type_commands(
        view, sentence, "INSERT Category X: X name %(name)s\nWHERE X eid 1", "insert a new category", "<doc>",
        {.execute_insert_command = c.run, .executable_command_type = c.type, .pn_render_views_content = &views});
    EXPECT_FALSE(result.insert_rset);
    EXPECT_EQ(result.failure.has_value(), c.refused);
    EXPECT_EQ(written_.find("No results found for this request.") != std::string::npos, c.refused);
    ASSERT_EQ(views.size(), 2u) << "the support record joins the last card";
    // The line break in the command becomes a break tag in the support content, and the
    // placeholder for the name stays unfilled.
    EXPECT_NE(views[1].element_support_content.find("%(name)s<br />WHERE X eid 1"), std::string::npos)
        << views[1].element_support_content;
    EXPECT_EQ(views[1].row_column, views[0].row_column);
  }
  // Neither a writer nor a view list is passed. execute_insert_command is left at its default, and
  // the refusal shows that the default is to run.
  const auto silent = ae::execute_insert_type_commands(hostkit::View{}, sentence, "INSERT Category X", "t", "",
                                                       {.executable_command_type = "RQL"});
  EXPECT_TRUE(silent.failure) << "no writer: refused all the same, nothing thrown";
  // The last two numbers must stay apart in the tab id. Adding them up by hundreds would give 0
  // times 100 plus 100 and 1 times 100 plus 0, the same id for two different tabs.
  EXPECT_EQ(ae::goal_seeking_tab_id(7, 0, 0, 100) == ae::goal_seeking_tab_id(7, 0, 1, 0), false);
}

}  // namespace
