// The console's lookups of the connectors and of the names the parser can
// answer against (a live connector, one whose port is closed, the host's own
// database under the alias local_app_db), the KPI cards with their sources
// stood in for, failing or missing, and the personalization counts.
#include <algorithm>
#include <fstream>

#include "endpoints/console_fixture.h"
#include "hostkit/i18n.h"

namespace {

using consoletest::Json;

// Seeds the host database with four connectors (one that opens, two aimed at port 1, one under the
// alias local_app_db), then sends requests through the router and compares status, JSON and raw
// body. The KPI and personalization tests also swap the console's sources, which outlive a
// request, so they rely on the base TearDown to put the saved ones back. Many expectations are
// exact lists or whole objects, so a change to the seeded rows or tables has to be carried into
// the tests that count names, errors or priorities.
class Lookups : public consoletest::Console {
 protected:
  void SetUp() override {
    // Runs first because it creates the working folder and the host tables that the inserts below
    // need. A skip in the base leaves only that function, hence the IsSkipped test after it.
    Console::SetUp();
    if (IsSkipped()) return;
    // A live connector: a SQLite file with one table.
    const auto warehouse = root_.path() / "warehouse.db";
    {
      // The inner block ends the connection and engine before any request opens the same file.
      hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + warehouse.string()));
      auto c = engine.connect();
      c->execute("CREATE TABLE stock_item (id INTEGER PRIMARY KEY, item_name TEXT, shelf_code TEXT)");
      // Differs from stock_item by the underscore as well as by case. SQLite ignores case in table
      // names, so the underscore is what lets both exist.
      c->execute("CREATE TABLE StockItem (id INTEGER PRIMARY KEY, moved_on DATE)");
      c->commit();
    }
    auto c = hostkit::db::get_engine()->connect();
    // Joins the values into the SQL as they are, so a value containing a quote would break the
    // statement. The values must follow the column order: eid, alias, name, type, host, port,
    // user, password, priority.
    auto add = [&](const std::string& values) {
      c->execute("INSERT INTO pn_dbconnector (eid, database_alias, database_name, database_server_type, host_name, "
                 "database_host_port, database_user_name, database_password, database_priority) VALUES " + values);
    };
    add("(3, 'warehouse', '" + warehouse.string() + "', 'SQLite', '', 0, 'reader', 'SqlitePw77', 2.0)");
    // With an empty alias this connector is reported under its database name, closed_db.
    add("(4, '', 'closed_db', 'Postgres', '127.0.0.1', 1, 'svc', 'Secret99Pw', 1.0)");
    // Has the lowest priority number, 0.5, so it is listed first although it is inserted third.
    add("(5, 'local_app_db', 'app', 'SQLite', '', 0, 'me', 'AppPw55', 0.5)");
    // Has neither alias nor name, so its errors can only be labelled by eid, as "DbConnector 7".
    add("(7, '', '', 'Postgres', '127.0.0.1', 1, '', '', 3.0)");
    // Until the commit, the rows are invisible to any other connection that a request may use.
    c->commit();
  }
};

// Ascending priority 0.5, 1.0, 2.0, 3.0 gives eids 5, 4, 3, 7. The rows were inserted as 3, 4, 5,
// 7, so neither insertion order nor eid order would pass.
TEST_F(Lookups, ConnectorsAreListedByPriorityWithoutCredentials) {
  const auto response = raw("GET", "/api/ai-config/dbconnectors");
  ASSERT_EQ(response.status, 200);
  const Json listed = Json::parse(response.body)["connectors"];
  std::vector<long long> order;
  for (const auto& c : listed) order.push_back(c["eid"]);
  EXPECT_EQ(order, (std::vector<long long>{5, 4, 3, 7}));
  std::vector<std::string> keys;
  // Json keeps keys in the order they were written, so this checks the exact set of columns and
  // their order. An added user or password column would fail here.
  for (const auto& [key, value] : listed[1].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"eid", "database_alias", "database_name", "database_server_type", "host_name",
                                             "database_host_port", "database_priority"}));
  EXPECT_EQ(listed[1]["database_host_port"], 1);
  EXPECT_EQ(listed[1]["database_priority"], 1.0);
  // Searches the whole body, so a credential is caught under any key. The user name "me" is absent
  // from the list because it is also part of keys such as database_name.
  for (const char* secret : {"SqlitePw77", "Secret99Pw", "AppPw55", "reader", "svc"})
    EXPECT_EQ(response.body.find(secret), std::string::npos) << secret;
}

TEST_F(Lookups, NamesComeFromTheAppAndEveryReachableConnectorWithErrorsBeside) {
  const auto response = raw("GET", "/api/ai-config/schema-names?kind=attribute");
  ASSERT_EQ(response.status, 200) << response.body;
  const Json names = Json::parse(response.body);
  std::vector<std::string> sources;
  // Only a change of source adds an entry: App, App, warehouse gives two, while App, warehouse,
  // App would give three. The comparison below therefore also proves that names arrive grouped by
  // source.
  for (const auto& n : names["names"]) {
    const std::string source = n["source"].get<std::string>();
    if (sources.empty() || sources.back() != source) sources.push_back(source);
  }
  // local_app_db is the host's own database, already "App database".
  EXPECT_EQ(sources, (std::vector<std::string>{"App database", "warehouse"}));
  // Ordered JSON objects compare member by member in sequence, so source, entity_type and field
  // must come in this order.
  EXPECT_NE(std::find(names["names"].begin(), names["names"].end(),
                      Json{{"source", "warehouse"}, {"entity_type", "stock_item"}, {"field", "shelf_code"}}),
            names["names"].end());
  // Stops the test on a wrong count, as indexing a const array past its end is undefined. The two
  // errors follow connector priority, 1.0 before 3.0, and the answer is still 200.
  ASSERT_EQ(names["errors"].size(), 2u);
  EXPECT_EQ(names["errors"][0]["source"], "closed_db");
  EXPECT_EQ(names["errors"][1]["source"], "DbConnector 7");
  EXPECT_FALSE(names["errors"][0]["error"].get<std::string>().empty());
  // The body includes the connection error texts, so this also covers a password repeated in a
  // driver's message.
  for (const char* secret : {"SqlitePw77", "Secret99Pw", "AppPw55"})
    EXPECT_EQ(response.body.find(secret), std::string::npos) << secret;

  const Json types = call("GET", "/api/ai-config/schema-names?kind=entity_type");
  // The entity_type kind keeps the same three keys, with an empty field.
  for (const auto& n : types["names"]) EXPECT_EQ(n["field"], "");
  EXPECT_NE(std::find(types["names"].begin(), types["names"].end(),
                      Json{{"source", "App database"}, {"entity_type", "Customer"}, {"field", ""}}),
            types["names"].end());
}

TEST_F(Lookups, FieldsOfATableFoundUnderEitherFormOfItsName) {
  // The term decodes to " Stock_Item ". Outer blanks, case and underscores do not count in the
  // match, so both warehouse tables are found.
  const Json fields = call("GET", "/api/ai-config/entity-type-fields?term=%20Stock_Item%20");
  std::vector<std::string> found;
  for (const auto& f : fields["fields"]) found.push_back(f["source"].get<std::string>() + ":" + f["entity_type"].get<std::string>() + "." + f["field"].get<std::string>());
  // Sorting makes the check independent of the answer's order. Capitals sort before small letters,
  // so StockItem precedes stock_item.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"warehouse:StockItem.id", "warehouse:StockItem.moved_on",
                                             "warehouse:stock_item.id", "warehouse:stock_item.item_name",
                                             "warehouse:stock_item.shelf_code"}));
  EXPECT_EQ(fields["errors"].size(), 2u);
  const Json customer = call("GET", "/api/ai-config/entity-type-fields?term=customer");
  ASSERT_FALSE(customer["fields"].empty());
  EXPECT_EQ(customer["fields"][0]["source"], "App database");
  EXPECT_EQ(customer["fields"][0]["entity_type"], "Customer");
  // Blanks only: no field, the errors still listed.
  const Json blank = call("GET", "/api/ai-config/entity-type-fields?term=%20%20");
  // Two blanks pass the length check and match nothing, whereas the empty term below is refused
  // with 422.
  EXPECT_TRUE(blank["fields"].empty());
  EXPECT_EQ(blank["errors"].size(), 2u);
  struct Case {
    std::string path;
    std::string detail_holds;
  };
  // The 1001 characters are one over the limit, and "Attribute" shows that kind is case-sensitive,
  // unlike term.
  for (const Case& c : {Case{"/api/ai-config/entity-type-fields", "missing"},
                        Case{"/api/ai-config/entity-type-fields?term=", "string_too_short"},
                        Case{"/api/ai-config/entity-type-fields?term=" + std::string(1001, 'x'), "longer than 1000"},
                        Case{"/api/ai-config/schema-names?kind=Attribute", "string_pattern_mismatch"},
                        Case{"/api/ai-config/schema-names", "missing"}}) {
    // Uses raw because call would record a failure for any status but 200.
    const auto response = raw("GET", c.path);
    EXPECT_EQ(response.status, 422) << c.path;
    EXPECT_NE(response.body.find(c.detail_holds), std::string::npos) << response.body;
  }
}

TEST_F(Lookups, KpiCardsCopyTheirSourcesAndFallBackToDefaults) {
  namespace ne = zembrota::nl_endpoints;
  // Every source missing (or failing): the defaults, null for the confidences.
  ne::set_console_sources({});
  const Json defaults = call("GET", "/api/ai-wardence/summary");
  // Compares the whole object, so a missing or extra key fails too. Unknown confidences are null
  // rather than 0, while total_answers is a plain 0.
  EXPECT_EQ(defaults, (Json{{"nl_analytical_queries", {{"total_tokens_saved", 0}, {"total_queries_answered", 0}}},
                            {"answers_confidence",
                             {{"average_confidence", nullptr},
                              {"deterministic_confidence", nullptr},
                              {"probabilistic_confidence", nullptr},
                              {"total_answers", 0}}},
                            {"deterministic_savings",
                             {{"total_tokens_saved_input", 0},
                              {"total_tokens_saved_output", 0},
                              {"total_executions", 0},
                              {"active_plan_count", 0}}},
                            {"executions_savings",
                             {{"total_tokens_used", 0},
                              {"total_tokens_saved", 0},
                              {"total_monetary_value_used", 0},
                              {"total_monetary_value_saved", 0},
                              {"input_rate", 0},
                              {"output_rate", 0}}}}));
  EXPECT_EQ(call("GET", "/api/ai-config/plans-summary"),
            (Json{{"active_plan_count", 0}, {"total_executions", 0}, {"total_tokens_saved", 0}}));
  EXPECT_EQ(call("GET", "/api/ai-config/api-tools-summary"),
            (Json{{"total", 0}, {"enabled", 0}, {"disabled", 0}, {"modules", 0}}));

  // Sources that answer, one that fails; the locale and dates they were given.
  std::vector<std::string> seen;
  ne::ConsoleSources sources;
  // Captures seen by reference, so it may be called only while this test body runs. A bound that
  // was not given is recorded as "-".
  sources.plan_savings_summary = [&](const ne::DateBound& start, const ne::DateBound& end) {
    seen.push_back("plans " + hostkit::get_request_locale() + " " + start.value_or("-") + " " + end.value_or("-"));
    // Serves two routes: the summary card takes four of these keys and leaves out
    // total_tokens_saved, while plans-summary takes three and leaves out the input and output
    // split.
    return Json{{"active_plan_count", 2}, {"total_executions", 9}, {"total_tokens_saved", 300},
                {"total_tokens_saved_input", 200}, {"total_tokens_saved_output", 100}};
  };
  // The return type is spelled out because a body that only throws would be deduced as void.
  sources.confidence_summary = [&](const ne::DateBound&, const ne::DateBound&) -> Json {
    seen.push_back("confidence");
    throw std::runtime_error("no answers table");
  };
  sources.query_savings_summary = [&](const ne::DateBound&, const ne::DateBound&) {
    seen.push_back("queries " + hostkit::get_request_locale());
    // total_tokens_saved_input is not part of the card and must not appear in the answer.
    return Json{{"total_tokens_saved", 50}, {"total_tokens_saved_input", 40}, {"total_queries_answered", 3}};
  };
  sources.execution_overview_summary = [&](const ne::DateBound&, const ne::DateBound&) {
    seen.push_back("overview");
    // Leaves out total_tokens_saved, total_monetary_value_saved and output_rate, which must come
    // back as 0, and adds currency, which must be dropped.
    return Json{{"total_tokens_used", 1000}, {"total_monetary_value_used", 0.25}, {"currency", "USD"}, {"input_rate", 1e-6}};
  };
  // Of five tools, c and e are enabled, the number 1 counting as true, and the other three make up
  // the disabled count. The empty module of c is not counted, which leaves nlp and sales as the
  // two modules.
  sources.api_tools_registry = [] {
    return Json{{"tools",
                 {{"a", {{"module", "nlp"}}},
                  {"b", {{"enabled", false}, {"module", "nlp"}}},
                  {"c", {{"enabled", true}, {"module", ""}}},
                  {"d", "not a mapping"},
                  {"e", {{"enabled", 1}, {"module", "sales"}}}}}};
  };
  ne::set_console_sources(sources);
  const Json summary = call("GET", "/api/ai-wardence/summary?lang=es&start_date=2024-01-01");
  // Fixes the order of the calls and shows that the exception from confidence does not stop plans
  // and overview. Only start_date was sent, so the end bound is "-".
  EXPECT_EQ(seen, (std::vector<std::string>{"queries es", "confidence", "plans es 2024-01-01 -", "overview"}));
  EXPECT_EQ(hostkit::get_request_locale(), "en") << "the locale is reset";
  EXPECT_EQ(summary["nl_analytical_queries"], (Json{{"total_tokens_saved", 50}, {"total_queries_answered", 3}}));
  // The failed source costs only its own card, which falls back to the defaults.
  EXPECT_EQ(summary["answers_confidence"], defaults["answers_confidence"]);
  EXPECT_EQ(summary["deterministic_savings"], (Json{{"total_tokens_saved_input", 200},
                                                    {"total_tokens_saved_output", 100},
                                                    {"total_executions", 9},
                                                    {"active_plan_count", 2}}));
  EXPECT_EQ(summary["executions_savings"], (Json{{"total_tokens_used", 1000},
                                                 {"total_tokens_saved", 0},
                                                 {"total_monetary_value_used", 0.25},
                                                 {"total_monetary_value_saved", 0},
                                                 {"input_rate", 1e-6},
                                                 {"output_rate", 0}}));
  // Drops the four entries of the summary request, so the next check sees only the plans-summary
  // call.
  seen.clear();
  EXPECT_EQ(call("GET", "/api/ai-config/plans-summary"),
            (Json{{"active_plan_count", 2}, {"total_executions", 9}, {"total_tokens_saved", 300}}));
  EXPECT_EQ(seen, std::vector<std::string>{"plans en - -"}) << "the whole history, whatever the page's dates";
  // A tool without "enabled" is disabled; a tool that is not a mapping counts only in the total.
  EXPECT_EQ(call("GET", "/api/ai-config/api-tools-summary"),
            (Json{{"total", 5}, {"enabled", 2}, {"disabled", 3}, {"modules", 2}}));
  sources.api_tools_registry = []() -> Json { throw std::runtime_error("discovery failed"); };
  ne::set_console_sources(sources);
  // A throwing registry gives the same zeros as an absent one, and call still requires status 200.
  EXPECT_EQ(call("GET", "/api/ai-config/api-tools-summary"),
            (Json{{"total", 0}, {"enabled", 0}, {"disabled", 0}, {"modules", 0}}));
}

TEST_F(Lookups, PersonalizationCountsTheHostsPiecesOrZero) {
  namespace ne = zembrota::nl_endpoints;
  ne::set_console_sources({});
  // The auto return type copies the value out. A reference into the temporary answer would dangle.
  auto total = [&](const std::string& page) { return call("GET", "/api/personalization-summary/" + page)["total"]; };
  EXPECT_EQ(call("GET", "/api/personalization-summary/journeys"),
            (Json{{"total", 0}, {"label_singular", "Journey"}, {"label_plural", "Journeys"}}));
  EXPECT_EQ(call("GET", "/api/personalization-summary/business-rules"),
            (Json{{"total", 0}, {"label_singular", "Active Rule"}, {"label_plural", "Active Rules"}}));
  struct Case {
    std::string text;
    int journeys;
  };
  // A list counts its elements and an object its members, so {"a": 1, "b": 2} gives 2. A missing
  // key, null, a number, a top-level array and cut-off JSON all give 0 without an error status.
  for (const Case& c : {Case{R"({"journeys": [1, 2, 3]})", 3}, Case{R"({"journeys": {"a": 1, "b": 2}})", 2},
                        Case{R"({"other": 1})", 0}, Case{R"({"journeys": null})", 0}, Case{R"({"journeys": 5})", 0},
                        Case{R"([{"journeys": [1]}])", 0}, Case{R"({"journeys": [)", 0}}) {
    std::filesystem::create_directories(work() / "config" / "journeys");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // request reads it. Each case overwrites the file of the one before.
    std::ofstream(work() / "config" / "journeys" / "user_journey_configuration.json") << c.text;
    EXPECT_EQ(total("journeys"), c.journeys) << c.text;
  }
  std::filesystem::create_directories(work() / "config" / "pageconfig");
  std::ofstream(work() / "config" / "pageconfig" / "page_config.json") << R"({"pages": ["a", "b", "c", "d", "e"]})";
  EXPECT_EQ(call("GET", "/api/personalization-summary/pageconfig"),
            (Json{{"total", 5}, {"label_singular", "Configured Page"}, {"label_plural", "Configured Pages"}}));

  ne::ConsoleSources sources;
  sources.business_rules_load = [] { return Json{{"rules", {1, 2, 3, 4}}}; };
  // Receives what business_rules_load returned, and the total is the length of the list it picks
  // out, here 4.
  sources.business_rules_list = [](const Json& data) { return data["rules"]; };
  sources.list_all_templates = [] { return Json::array({"t1", "t2"}); };
  ne::set_console_sources(sources);
  EXPECT_EQ(total("business-rules"), 4);
  EXPECT_EQ(call("GET", "/api/personalization-summary/templates"),
            (Json{{"total", 2}, {"label_singular", "Configured Page Template"}, {"label_plural", "Configured Page Templates"}}));
  sources.business_rules_load = []() -> Json { throw std::runtime_error("store is down"); };
  // Answers without throwing, but a number is not a list, so the total is 0 as it is for the
  // failing rules store.
  sources.list_all_templates = [] { return Json(7); };
  ne::set_console_sources(sources);
  EXPECT_EQ(total("business-rules"), 0);
  EXPECT_EQ(total("templates"), 0);
}

}  // namespace
