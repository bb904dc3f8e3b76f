// The console's settings routes: who may use the 17 console routes, the
// override file as a save writes it, what the next read and the LLM clients
// see after a save, bad input refused with nothing written, and concurrent
// saves.
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <thread>

#include "endpoints/console_fixture.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/ask_answerer/entry.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "support/scripted_llm_server.h"

namespace {

using consoletest::Json;
using Settings = consoletest::Console;

TEST_F(Settings, EveryConsoleRouteIsForAdminsOnlyAndAnswers) {
  struct Route {
    std::string method, path, body;
  };
  const Route routes[] = {
      {"GET", "/api/ai-config/ini", ""},
      {"PUT", "/api/ai-config/ini", "{}"},
      {"GET", "/api/ai-config/models/openai", ""},
      {"GET", "/api/ai-config/synonyms/en", ""},
      {"PUT", "/api/ai-config/synonyms/fr", "{}"},
      {"GET", "/api/ai-config/classification", ""},
      {"PUT", "/api/ai-config/classification", R"({"entity_types": "Customer", "attribute_types": []})"},
      {"GET", "/api/ai-config/dbconnectors", ""},
      {"GET", "/api/ai-config/entity-type-fields?term=customer", ""},
      {"GET", "/api/ai-config/schema-names?kind=entity_type", ""},
      {"GET", "/api/ai-config/plans-summary", ""},
      {"GET", "/api/ai-config/api-tools-summary", ""},
      {"GET", "/api/ai-wardence/summary", ""},
      {"GET", "/api/personalization-summary/business-rules", ""},
      {"GET", "/api/personalization-summary/journeys", ""},
      {"GET", "/api/personalization-summary/pageconfig", ""},
      {"GET", "/api/personalization-summary/templates", ""},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.method + " " + r.path);
    EXPECT_EQ(raw(r.method, r.path, r.body, "").status, 401);
    EXPECT_EQ(raw(r.method, r.path, r.body, "ana").status, 403);
    const auto answer = raw(r.method, r.path, r.body, "root");
    // The PUTs are refused for their input here, before anything is written.
    EXPECT_EQ(answer.status, r.method == "PUT" ? 400 : 200) << answer.body;
  }
  EXPECT_EQ(tree(host_config()), "<none>");
  // Nothing written but the tools registry, which the API tools card
  // refreshes with the routes discovered now.
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(work() / "config"))
    if (entry.is_regular_file()) written.push_back(std::filesystem::relative(entry.path(), work()).string());
  EXPECT_EQ(written, std::vector<std::string>{"config/api_tools_registry.json"});
}

TEST_F(Settings, ASaveWritesOnlyDifferencesInTheIniFormAndTheNextReadSeesThem) {
  // A hand-edited override: its comment goes, its other sections stay.
  std::filesystem::create_directories(override_file().parent_path());
  {
    std::ofstream out(override_file());
    out << "# edited by hand\n[logging]\nlog_up_to_relevance = 2\n\n[nlp]\nsql_max_retries = 4\n";
  }
  EXPECT_EQ(call("PUT", "/api/ai-config/ini", R"({"updates": {
      "nlp": {"answer_asks_via_deterministic_plan_and_execution": true, "native_semantic_match_threshold": 0.50,
              "answer_asks_via_pn": "True", "SQL_Retries_Sleep_Seconds": 7},
      "documents": {"document_source_urls": "http://a/x.pdf\nhttp://b/y.pdf", "documents_dir": ""}},
      "ignored": 1})"),
            Json({{"status", "ok"}}));
  EXPECT_EQ(testsupport::read_file(override_file()),
            "[logging]\nlog_up_to_relevance = 2\n\n"
            "[nlp]\nsql_max_retries = 4\nanswer_asks_via_deterministic_plan_and_execution = True\n"
            "native_semantic_match_threshold = 0.5\nsql_retries_sleep_seconds = 7\n\n"
            "[documents]\ndocument_source_urls = http://a/x.pdf\n\thttp://b/y.pdf\ndocuments_dir = \n\n");
  struct stat st {};
  ASSERT_EQ(::stat(override_file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The next read sees the save.
  const auto config = zembrota::data_substrate::pn_obtain_config();
  EXPECT_TRUE(config->getboolean("nlp", "answer_asks_via_deterministic_plan_and_execution", false));
  EXPECT_EQ(config->get("documents", "document_source_urls", ""), "http://a/x.pdf\nhttp://b/y.pdf");
  const Json shown = call("GET", "/api/ai-config/ini");
  ASSERT_EQ(shown["sections"].size(), 3u);
  std::map<std::string, std::string> values;
  for (const auto& [section, items] : shown["sections"].items())
    for (const auto& item : items) {
      EXPECT_EQ(item.size(), 7u);
      values[section + "." + item["key"].get<std::string>()] = item["value"];
    }
  EXPECT_EQ(values.size(), zembrota::nl_endpoints::_AI_CONFIG_KEYS().size());
  EXPECT_EQ(values["nlp.native_semantic_match_threshold"], "0.5");
  EXPECT_EQ(values["nlp.sql_max_retries"], "4");
  EXPECT_EQ(values["documents.documents_dir"], "");

  // Values equal to the defaults leave: the keys, then the emptied sections.
  call("PUT", "/api/ai-config/ini", R"({"updates": {"documents": {"document_source_urls": "", "documents_dir": "assets/documents/"},
                                                    "nlp": {"sql_retries_sleep_seconds": "5", "sql_max_retries": 2}}})");
  EXPECT_EQ(testsupport::read_file(override_file()),
            "[logging]\nlog_up_to_relevance = 2\n\n"
            "[nlp]\nanswer_asks_via_deterministic_plan_and_execution = True\nnative_semantic_match_threshold = 0.5\n\n");
  call("PUT", "/api/ai-config/ini", R"({"updates": {"nlp": {"answer_asks_via_deterministic_plan_and_execution": false,
                                                             "native_semantic_match_threshold": "0.65"}}})");
  EXPECT_EQ(testsupport::read_file(override_file()), "[logging]\nlog_up_to_relevance = 2\n\n");
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(Settings, AStoredUrlPasswordIsShownMasked) {
  std::filesystem::create_directories(override_file().parent_path());
  std::ofstream(override_file()) << "[LLM]\nwatsonx_url = https://svc:Hunter2Secret@watsonx.example/api\n";
  zembrota::data_substrate::pn_reset_config_cache();
  const auto response = raw("GET", "/api/ai-config/ini");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body.find("Hunter2Secret"), std::string::npos);
  EXPECT_NE(response.body.find("https://svc:***@watsonx.example/api"), std::string::npos);
}

TEST_F(Settings, BadInputIsRefusedWholeAndNothingIsWritten) {
  std::filesystem::create_directories(override_file().parent_path());
  std::ofstream(override_file()) << "[nlp]\nsql_max_retries = 4\n";
  std::filesystem::create_directory_symlink(std::filesystem::temp_directory_path(), work() / "elsewhere");
  std::filesystem::create_directories(work() / "inside");
  struct Case {
    std::string body;
    int status;
    std::string detail_holds;
  };
  const std::string long_text(1001, 'x');
  const Case cases[] = {
      {R"({})", 400, R"("No updates provided")"},
      {R"({"updates": {}})", 400, "No updates provided"},
      {R"({"updates": null})", 400, "No updates provided"},
      {R"({"updates": []})", 400, "No updates provided"},
      {R"({"updates": ["nlp"]})", 422, R"(\"updates\" must map section names)"},
      {R"({"updates": {"nlp": 5}})", 422, R"({"section":"nlp","key":null,"reason":"A section must map keys to values."})"},
      {R"({"updates": {"DEFAULT": {"sql_max_retries": "3"}}})", 422, "Not a section of the console"},
      {R"({"updates": {"nlp]\n[x": {"a": "1"}}})", 422, "Not a section of the console"},
      {R"({"updates": {"llm": {"llm_model": "m"}}})", 422, "Not a section of the console"},
      {R"({"updates": {"nlp": {"no_such_setting": "1"}}})", 422, "Not a setting of the console"},
      {R"({"updates": {"nlp": {"sql_max_retries": "two"}}})", 422, "must be a whole number"},
      {R"({"updates": {"nlp": {"sql_max_retries": 2.5}}})", 422, "must be a whole number"},
      {R"({"updates": {"nlp": {"answer_asks_via_pn": "maybe"}}})", 422, "must be a truth value"},
      {R"({"updates": {"nlp": {"native_semantic_match_threshold": "high"}}})", 422, "must be a number"},
      // Numbers outside their setting's range, which would switch a limit off
      // or set a threshold nothing can meet.
      {R"({"updates": {"nlp": {"sql_statement_timeout_seconds": -5}}})", 422, "must lie in the range 0 to 3600"},
      {R"({"updates": {"nlp": {"ask_deadline_seconds": "-1"}}})", 422, "must lie in the range 0 to 3600"},
      {R"({"updates": {"nlp": {"sql_max_retries": 11}}})", 422, "must lie in the range 0 to 10"},
      {R"({"updates": {"nlp": {"native_semantic_match_threshold": 1.5}}})", 422, "must lie in the range 0 to 1"},
      {R"({"updates": {"nlp": {"answer_confidence_low_threshold": "nan"}}})", 422, "must lie in the range 0 to 1"},
      {R"({"updates": {"LLM": {"llm_temperature": "inf"}}})", 422, "must lie in the range 0 to 2"},
      {R"({"updates": {"nlp": {"named_dataset_max_rows": 0}}})", 422, "must lie in the range 1 to 100000"},
      {R"({"updates": {"LLM": {"llm_model": "a\nb"}}})", 422, "must be on one line"},
      {R"({"updates": {"LLM": {"llm_model": ")" + long_text + R"("}}})", 422, "longer than 1000 characters"},
      {R"({"updates": {"LLM": {"llm_model": ["m"]}}})", 422, "must be a text, a number or a truth value"},
      {R"({"updates": {"LLM": {"llm_model": "50% off"}}})", 422, "A '%' must be written"},
      {R"({"updates": {"LLM": {"llm_model": "%(nothing_here)s"}}})", 422, "The value cannot be read"},
      {R"({"updates": {"nlp": {"sql_max_retries": "%(llm_model)s"}}})", 422, "The value cannot be read"},
      {R"({"updates": {"LLM": {"watsonx_url": "https://svc:pw123@watsonx.example"}}})", 422, "must not carry a password"},
      {R"({"updates": {"LLM": {"deepseek_base_url": "https://svc:pw123@deepseek.example/v1"}}})", 422, "must not carry a password"},
      {R"({"updates": {"LLM": {"ollama_base_url": "localhost:11434"}}})", 422, "must start with http:// or https://"},
      {R"({"updates": {"nlp": {"connector_schema_overrides_dir": "../outside"}}})", 422, "inside the working directory"},
      {R"({"updates": {"documents": {"chroma_persist_dir": "/etc"}}})", 422, "inside the working directory"},
      {R"({"updates": {"documents": {"documents_dir": "inside/../../x"}}})", 422, "inside the working directory"},
      {R"({"updates": {"documents": {"documents_dir": "elsewhere/docs"}}})", 422, "inside the working directory"},
      // One bad item refuses the good ones with it, and every bad one is named.
      {R"({"updates": {"nlp": {"sql_max_retries": 3, "answer_asks_via_pn": "?"}, "LLM": {"bogus": 1}}})", 422,
       R"("rejected":[{"section":"nlp","key":"answer_asks_via_pn","reason":"The value must be a truth value (True or False)."},{"section":"LLM","key":"bogus")"},
      {R"({"updates": )", 422, "json_invalid"},
      {R"([])", 422, "dict_type"},
  };
  const std::string before = tree(work() / "config");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 120));
    const auto response = raw("PUT", "/api/ai-config/ini", c.body);
    EXPECT_EQ(response.status, c.status) << response.body;
    EXPECT_NE(response.body.find(c.detail_holds), std::string::npos) << response.body;
    EXPECT_EQ(tree(work() / "config"), before);
    EXPECT_TRUE(temporaries().empty());
  }
  // Folders inside the working directory are fine, also through "..".
  call("PUT", "/api/ai-config/ini", R"({"updates": {"documents": {"documents_dir": "inside/../docs"}}})");
  EXPECT_NE(testsupport::read_file(override_file()).find("documents_dir = inside/../docs\n"), std::string::npos);
}

// Every numeric setting has a range, and what the packaged file ships lies in it.
TEST_F(Settings, EveryNumericSettingHasARangeThatHoldsItsPackagedValue) {
  zembrota::data_substrate::Config packaged;
  packaged.read_string(testsupport::read_file(zembrota::data_substrate::packaged_nlp_dir() / "pn_config.ini"), "packaged");
  for (const auto& entry : zembrota::nl_endpoints::_AI_CONFIG_KEYS()) {
    if (entry.type != "int" && entry.type != "float") continue;
    SCOPED_TRACE(entry.key);
    const auto range = zembrota::nl_endpoints::setting_range(entry.key);
    ASSERT_TRUE(range.has_value());
    EXPECT_LT(range->min, range->max);
    const auto shipped = packaged.find(entry.section, entry.key);
    if (!shipped || shipped->empty() || *shipped == "None") continue;
    const double value = std::stod(*shipped);
    EXPECT_GE(value, range->min);
    EXPECT_LE(value, range->max);
  }
  // The ends of a range are inside it.
  EXPECT_EQ(call("PUT", "/api/ai-config/ini",
                 R"({"updates": {"nlp": {"sql_statement_timeout_seconds": 0, "sql_max_retries": 10}}})"),
            Json({{"status", "ok"}}));
}

// The time limits of an ask and of a statement a model wrote (or a stored
// answer runs again) are shown with their packaged values and described; a
// save changes what the answering reads next, and a value that is no number
// is refused.
TEST_F(Settings, TheAskAndStatementTimeLimitsAreShownAndSaved) {
  const Json settings = call("GET", "/api/ai-config/ini");
  std::map<std::string, Json> shown;
  for (const auto& item : settings["sections"]["nlp"]) shown[item["key"].get<std::string>()] = item;
  struct Limit {
    std::string key, packaged;
  };
  for (const Limit& limit : {Limit{"ask_deadline_seconds", "120"}, Limit{"sql_statement_timeout_seconds", "30"}}) {
    SCOPED_TRACE(limit.key);
    ASSERT_TRUE(shown.count(limit.key));
    const Json& item = shown[limit.key];
    EXPECT_EQ(item["type"], "float");
    EXPECT_EQ(item["subsection"], "all_methods");
    EXPECT_EQ(item["value"], limit.packaged);
    EXPECT_NE(item["tooltip"].get<std::string>().find("0 = no limit"), std::string::npos) << item.dump();
    const auto refused = raw("PUT", "/api/ai-config/ini", R"({"updates": {"nlp": {")" + limit.key + R"(": "soon"}}})");
    EXPECT_EQ(refused.status, 422) << refused.body;
    EXPECT_NE(refused.body.find("must be a number"), std::string::npos) << refused.body;
  }
  EXPECT_FALSE(std::filesystem::exists(override_file())) << "a refused save writes nothing";
  EXPECT_EQ(call("PUT", "/api/ai-config/ini",
                 R"({"updates": {"nlp": {"ask_deadline_seconds": 45, "sql_statement_timeout_seconds": 2.5}}})"),
            Json({{"status", "ok"}}));
  EXPECT_EQ(testsupport::read_file(override_file()),
            "[nlp]\nask_deadline_seconds = 45\nsql_statement_timeout_seconds = 2.5\n\n");
  EXPECT_EQ(zembrota::ask_answerer::ask_deadline_seconds_setting(), 45.0);
  EXPECT_EQ(zembrota::data_substrate::pn_statement_timeout_ms(), std::optional<long long>(2500));
}

TEST_F(Settings, ConcurrentSavesOfDifferentKeysAllSurvive) {
  const std::vector<std::pair<std::string, int>> keys = {
      {"ask_suggester_max_dbconnectors_considered", 11}, {"sql_retries_sleep_seconds", 12},
      {"named_dataset_summarize_row_threshold", 13},     {"named_dataset_max_rows", 14},
      {"max_token_limit", 15},                           {"attribute_value_entity_synonyms_max_distinct_count", 16}};
  std::vector<std::thread> savers;
  for (const auto& [key, value] : keys)
    savers.emplace_back([this, key, value] {
      for (int round = 0; round < 5; ++round) {
        const auto response = raw("PUT", "/api/ai-config/ini",
                                  "{\"updates\": {\"nlp\": {\"" + key + "\": " + std::to_string(value + round) + "}}}");
        EXPECT_EQ(response.status, 200) << response.body;
      }
    });
  for (auto& t : savers) t.join();
  const std::string text = testsupport::read_file(override_file());
  for (const auto& [key, value] : keys) EXPECT_NE(text.find(key + " = " + std::to_string(value + 4) + "\n"), std::string::npos) << text;
  EXPECT_TRUE(temporaries().empty());
}

// The kept chat client is built anew after a save that names "LLM", and only then.
TEST_F(Settings, AnLlmSaveRebuildsTheChatClient) {
  namespace ae = zembrota::action_executor;
  testsupport::ScriptedLlmServer provider;
  provider.script("/v1/chat/completions", {{.body = testsupport::openai_reply("hello")}});
  zembrota::provider_catalog::ScopedFixedHost openai(zembrota::provider_catalog::FixedHost::OpenAI, provider.base_url());
  testsupport::ScopedEnv key("OPENAI_API_KEY", "sk-test");
  ae::reset_llm_client_cache();
  auto model_asked = [&] {
    EXPECT_EQ(ae::ask_the_llm()->call({{"llm_ask", "hi"}}).as_str(), "hello");
    return Json::parse(provider.requests().back().body)["model"].get<std::string>();
  };
  call("PUT", "/api/ai-config/ini", R"({"updates": {"LLM": {"llm_type": "openai", "llm_model": "gpt-first"}}})");
  EXPECT_EQ(model_asked(), "gpt-first");
  call("PUT", "/api/ai-config/ini", R"({"updates": {"LLM": {"llm_model": "gpt-second"}}})");
  EXPECT_EQ(model_asked(), "gpt-second");
  // A file changed by hand is used by the next call as well.
  call("PUT", "/api/ai-config/ini", R"({"updates": {"nlp": {"sql_max_retries": 3}}})");
  std::ofstream(override_file()) << "[LLM]\nllm_model = gpt-third\n";
  zembrota::data_substrate::pn_reset_config_cache();
  EXPECT_EQ(model_asked(), "gpt-third");
  // An empty "LLM" section changes no setting.
  call("PUT", "/api/ai-config/ini", R"({"updates": {"LLM": {}}})");
  EXPECT_EQ(model_asked(), "gpt-third");
  EXPECT_EQ(testsupport::read_file(override_file()), "[LLM]\nllm_model = gpt-third\n\n");
  ae::reset_llm_client_cache();
}

// The providers' addresses are settings of the console, and the next call
// goes to the address saved.
TEST_F(Settings, AProvidersAddressIsSavedAndUsedByTheNextCall) {
  namespace ae = zembrota::action_executor;
  testsupport::ScriptedLlmServer first, second;
  first.script("/v1/chat/completions", {{.body = testsupport::openai_reply("from the first")}});
  second.script("/v1/chat/completions", {{.body = testsupport::openai_reply("from the second")}});
  testsupport::ScopedEnv key("DEEPSEEK_API_KEY", "sk-test");
  ae::reset_llm_client_cache();
  const auto ask = [] { return ae::ask_the_llm()->call({{"llm_ask", "hi"}}).as_str(); };
  EXPECT_EQ(call("PUT", "/api/ai-config/ini",
                 R"({"updates": {"LLM": {"llm_type": "deepseek", "llm_model": "deepseek-chat", "deepseek_base_url": ")" +
                     first.base_url() + R"(/v1"}}})"),
            Json({{"status", "ok"}}));
  EXPECT_EQ(ask(), "from the first");
  call("PUT", "/api/ai-config/ini", R"({"updates": {"LLM": {"deepseek_base_url": ")" + second.base_url() + R"(/v1"}}})");
  EXPECT_EQ(ask(), "from the second");
  EXPECT_EQ(first.requests().size(), 1u);
  std::map<std::string, std::string> shown;
  const Json listed = call("GET", "/api/ai-config/ini");
  for (const auto& item : listed["sections"]["LLM"])
    shown[item["key"].get<std::string>()] = item["value"].get<std::string>();
  EXPECT_EQ(shown["deepseek_base_url"], second.base_url() + "/v1");
  ae::reset_llm_client_cache();
}

// A saved value that the working folder's pn_config.ini or an environment
// variable sets as well is saved, and the answer says it does not take effect.
TEST_F(Settings, ASaveSaysWhichValuesAnotherSourceOverrides) {
  std::ofstream(work() / "pn_config.ini") << "[LLM]\nllm_model = model-of-the-folder\n";
  testsupport::ScopedEnv variable("HADRELLE_NLP_ANSWER_VIA_LLM", "False");
  zembrota::data_substrate::pn_reset_config_cache();
  const Json answer = call("PUT", "/api/ai-config/ini", R"({"updates": {"LLM": {"llm_model": "model-of-the-console",
      "llm_temperature": "0.3"}, "nlp": {"answer_asks_via_llm": true, "sql_max_retries": 4}}})");
  EXPECT_EQ(answer["status"], "ok");
  ASSERT_EQ(answer["overridden"].size(), 2u) << answer.dump();
  EXPECT_EQ(answer["overridden"][0], Json({{"section", "LLM"},
                                           {"key", "llm_model"},
                                           {"overridden_by", "pn_config.ini of the working folder"},
                                           {"value_in_effect", "model-of-the-folder"}}));
  EXPECT_EQ(answer["overridden"][1]["key"], "answer_asks_via_llm");
  EXPECT_EQ(answer["overridden"][1]["overridden_by"], "the environment variable HADRELLE_NLP_ANSWER_VIA_LLM");
  EXPECT_EQ(answer["overridden"][1]["value_in_effect"], "False");
  const std::string detail = answer["detail"];
  EXPECT_NE(detail.find("[LLM] llm_model is also set by pn_config.ini of the working folder"), std::string::npos) << detail;
  EXPECT_NE(testsupport::read_file(override_file()).find("llm_model = model-of-the-console"), std::string::npos)
      << "saved all the same";
  // Once the folder's file no longer sets it, the same save is plain.
  std::filesystem::remove(work() / "pn_config.ini");
  zembrota::data_substrate::pn_reset_config_cache();
  EXPECT_EQ(call("PUT", "/api/ai-config/ini", R"({"updates": {"LLM": {"llm_model": "model-of-the-console"}}})"),
            Json({{"status", "ok"}}));
}

}  // namespace
