// Route discovery: tool keys and type names, the host's generic record
// routes, one package's routes as entries, and the scan over packages the
// test registers with the module loader.
#include <gtest/gtest.h>

#include "api_tools/api_tools_fixture.h"
#include "hostkit/crud.h"
#include "hostkit/demo/demo.h"
#include "hostkit/modules.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"

namespace {

using namespace apitools_test;
using namespace zembrota::tool_scanner;
using namespace hostkit::http;

TEST(ToolKeys, MethodAndPathMakeTheKey) {
  // Each slash becomes two underscores and braces vanish, so /nlchat/{nl_chat_eid} ends in
  // nlchat__nl_chat_eid and a double slash gives four underscores. A trailing slash leaves no
  // trace. A scheme is removed at the start of the path, even behind slashes, but kept further in.
  // The method is put in capitals, while the path keeps its case and its colons.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"GET", "/pn_nlchat", "GET__pn_nlchat"},
      {"get", "/nlchat/", "GET__nlchat"},
      {"DELETE", "/nlchat/{nl_chat_eid}", "DELETE__nlchat__nl_chat_eid"},
      {"GET", "/files/{file_path:path}", "GET__files__file_path:path"},
      {"POST", "HTTPS://h/a/b/", "POST__h__a__b"},
      {"GET", "//http://x/a", "GET__x__a"},
      {"GET", "/a/http://x", "GET__a__http:____x"},
      {"GET", "/a//b", "GET__a____b"},
      {"GET", "/", "GET"},
      {"GET", "", "GET"},
      {"GET", "/NLChat", "GET__NLChat"},
      {"GET", "/items/{id:int}", "GET__items__id:int"},
  };
  for (const auto& [method, path, key] : cases) EXPECT_EQ(_make_tool_key(method, path), key) << method << " " << path;
}

TEST(ToolKeys, DeclaredTypesAndDefaultsAsTheRegistryStoresThem) {
  // A type with brackets is named by its outer part, with List and Dict becoming "array" and
  // "object", while the bare words list and dict stay as they are. A dotted name keeps its last
  // part, an empty declaration counts as "str", and a union written with a bar is passed through
  // unchanged.
  const std::vector<std::pair<std::string, std::string>> types = {
      {"", "str"},           {"int", "int"},         {"str", "str"},       {"List[int]", "array"},
      {"list[str]", "array"}, {"Dict[str, int]", "object"}, {"list", "list"}, {"dict", "dict"},
      {"Optional[int]", "optional"}, {"Union[int, str]", "union"}, {"DbConnector", "dbconnector"},
      {"datetime.date", "date"}, {"int | str", "int | str"}};
  for (const auto& [declared, name] : types) EXPECT_EQ(_type_name(declared), name) << declared;
  // Null, numbers and text are stored as they are. Arrays and objects are stored as text in
  // Python's notation, so null inside an object reads None and quotes are single.
  EXPECT_EQ(_serialize_default(nullptr), nullptr);
  EXPECT_EQ(_serialize_default(2.5), 2.5);
  EXPECT_EQ(_serialize_default("x"), "x");
  EXPECT_EQ(_serialize_default(ordered_json::array()), "[]");
  EXPECT_EQ(_serialize_default(ordered_json::parse(R"({"a": [1, null]})")), "{'a': [1, None]}");

  // A required field loses its declared default, here "ignored". Optional[int] is unwrapped to
  // "int" for a body field, although _type_name alone calls it "optional"; a union of several
  // types stays "union" even when None is one of them. A description appears only where one was
  // declared.
  const Param model = param::body_model(
      "WidgetCreate", {{.name = "name", .type = "str", .required = true, .default_json = "\"ignored\""},
                       {.name = "size", .type = "Optional[int]", .required = false, .default_json = "3", .description = "How big"},
                       {.name = "either", .type = "Union[int, str, None]", .required = false},
                       {.name = "tags", .type = "List[str]", .required = false, .default_json = "[]"}});
  EXPECT_EQ(_body_model_params(model), ordered_json::parse(R"([
    {"name": "name", "type": "str", "required": true, "default": null},
    {"name": "size", "type": "int", "required": false, "default": 3, "description": "How big"},
    {"name": "either", "type": "union", "required": false, "default": null},
    {"name": "tags", "type": "array", "required": false, "default": "[]"}])"));
  EXPECT_THROW(_body_model_params(param::body()), std::invalid_argument);
  // DELETE is the method found switched off by default. A method without defaults of its own, such
  // as TRACE, is open to all roles.
  EXPECT_EQ(_METHOD_DEFAULTS("DELETE").enabled, false);
  EXPECT_EQ(_METHOD_DEFAULTS("PATCH").allowed_roles, std::vector<std::string>{"Admin"});
  EXPECT_EQ(_METHOD_DEFAULTS("TRACE").allowed_roles, std::vector<std::string>{"*"});
}

// ---- the generic record routes ----------------------------------------------------

const hostkit::Model& stock_item() {
  // The static runs the registration once, however many tests ask for the model, and all of them
  // get the same object. Later checks compare its address.
  static const hostkit::Model& model = [&]() -> const hostkit::Model& {
    hostkit::Model m;
    m.class_name = "StockItem2Box";
    m.table_name = "apitest_stock_item";
    // The text is built to test the cleaning: runs of blanks shrink to one, the sentence ends at
    // the exclamation mark, and what follows is left out.
    m.description = "  A thing we keep   in the warehouse! It has a place.\nMore.";
    m.columns.push_back(hostkit::eid_column());
    // Descriptions list at most eight fields. The order here puts api_key, _hidden and created_at,
    // which are passed over, among the first names, so a filter applied after counting to eight
    // would give a shorter list. notes and extra are ninth and tenth and fall away.
    for (const char* name : {"name", "api_key", "_hidden", "created_at", "shelf", "colour", "size", "weight", "maker",
                             "origin", "batch", "notes", "extra"})
      m.columns.push_back({.name = name, .type_name = "VARCHAR", .kind = hostkit::ColumnKind::Text});
    return hostkit::register_model(std::move(m));
  }();
  return model;
}

// The counterpart of the stock item: a class name already written with underscores, a description
// that is not taken over, and no text column, so its list route offers no search.
const hostkit::Model& numbers_only() {
  static const hostkit::Model& model = [&]() -> const hostkit::Model& {
    hostkit::Model m;
    m.class_name = "has_nl_counter";
    m.table_name = "apitest_counter";
    m.description = "Usage docs: https://example.com";
    m.columns = {hostkit::eid_column(), {.name = "total", .type_name = "Integer", .kind = hostkit::ColumnKind::Integer}};
    return hostkit::register_model(std::move(m));
  }();
  return model;
}

TEST(CrudRoutes, GenericRoutesAreKnownByTheirPathAndDescribedFromTheirModel) {
  const auto& item = stock_item();
  const auto& counter = numbers_only();
  // A slash at either end of the path does not matter. The path must otherwise be exactly the
  // table, or the table and one plain parameter; a typed parameter, a fixed word, a further
  // segment or a prefix in front makes it an ordinary route.
  const std::vector<std::tuple<std::string, const hostkit::Model*, bool>> shapes = {
      {"/apitest_stock_item", &item, false}, {"apitest_stock_item/", &item, false}, {"/apitest_stock_item/{eid}", &item, true},
      {"/apitest_stock_item/{eid:int}", nullptr, false}, {"/apitest_stock_item/import-csv", nullptr, false},
      {"/apitest_stock_item/{eid}/x", nullptr, false}, {"/api/apitest_stock_item", nullptr, false},
      {"/", nullptr, false}, {"", nullptr, false}, {"/no_such_table", nullptr, false}};
  for (const auto& [path, model, by_id] : shapes) {
    auto match = _crud_route_model(path);
    // Models are compared by address, and a null pointer stands for no match.
    EXPECT_EQ(match ? match->model : nullptr, model) << path;
    if (match) {
      EXPECT_EQ(match->by_id, by_id) << path;
    }
  }
  const std::string fields = " Fields: name, shelf, colour, size, weight, maker, origin, batch.";
  // The wording follows the method, and the id in the path matters for GET alone: POST says
  // "Create" even with an id, DELETE says "by its id" even without one. Methods are matched in
  // capitals, so "get" has no description, just like HEAD. The class name is split before
  // capitals, with the digit staying on its word: Stock Item2 Box.
  const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> texts = {
      {"GET", "/apitest_stock_item", "Find or list Stock Item2 Box records. A thing we keep in the warehouse!" + fields},
      {"GET", "/apitest_stock_item/{eid}", "Get one Stock Item2 Box record by its id. A thing we keep in the warehouse!" + fields},
      {"POST", "/apitest_stock_item/{eid}", "Create a Stock Item2 Box record. A thing we keep in the warehouse!" + fields},
      {"DELETE", "/apitest_stock_item", "Delete a Stock Item2 Box record by its id. A thing we keep in the warehouse!" + fields},
      {"PATCH", "/apitest_counter/{id}", "Update a has nl counter record by its id. Fields: total."},
      {"HEAD", "/apitest_stock_item", std::nullopt},
      {"get", "/apitest_stock_item", std::nullopt},
  };
  for (const auto& [method, path, text] : texts) EXPECT_EQ(_crud_tool_description(method, path), text) << method << " " << path;
  (void)counter;
}

TEST(CrudRoutes, TheDocumentationSentenceIsTakenUpTo120Characters) {
  // The table name is derived from the class name, so each call needs a class name of its own. The
  // result is dereferenced unchecked, which relies on the path of the freshly registered table
  // being recognised.
  auto with_doc = [](const std::string& class_name, const std::string& doc) {
    hostkit::Model m;
    m.class_name = class_name;
    m.table_name = "apitest_" + class_name;
    m.description = doc;
    m.columns = {hostkit::eid_column()};
    hostkit::register_model(std::move(m));
    return *_crud_tool_description("GET", "/apitest_" + class_name);
  };
  // 119 letters and the full stop are exactly 120 characters, and the sentence is taken. With one
  // letter more it is left out whole and not cut short. No field list follows, as these models
  // have just their id column.
  const std::string s120 = std::string(119, 'a') + ".";
  EXPECT_EQ(with_doc("Doc120", s120 + " Then more."), "Find or list Doc120 records. " + s120);
  EXPECT_EQ(with_doc("Doc121", std::string(120, 'a') + ". Then more."), "Find or list Doc121 records.");
  // A full stop with no blank after it does not end a sentence, so the whole text is used and gets
  // a closing full stop.
  EXPECT_EQ(with_doc("DocNoSpace", "One.Two three"), "Find or list Doc No Space records. One.Two three.");
  // Text that mentions BaseModel is not used at all; its second sentence is not taken instead.
  EXPECT_EQ(with_doc("DocBase", "A BaseModel thing. Yes."), "Find or list Doc Base records.");
}

TEST(CrudRoutes, TheSearchParameterIsOfferedOnAListRouteWithATextColumnOnly) {
  stock_item();
  numbers_only();
  auto first = _crud_list_search_param("GET", "/apitest_stock_item");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, ordered_json::parse(R"({"name": "q", "type": "str", "required": false, "default": null,
    "description": "Free-text search: keeps only the records having this text in any of their text fields.",
    "free_text_search": true})"));
  // The caller gets a copy it may change: renaming the parameter here must not show in the next
  // call's result.
  auto second = _crud_list_search_param("GET", "/apitest_stock_item");
  (*second)["name"] = "changed";
  EXPECT_EQ((*_crud_list_search_param("GET", "/apitest_stock_item"))["name"], "q");
  // Three ways to get no search parameter: a route for one record, a method other than GET, and a
  // table without a text column.
  EXPECT_FALSE(_crud_list_search_param("GET", "/apitest_stock_item/{eid}"));
  EXPECT_FALSE(_crud_list_search_param("POST", "/apitest_stock_item"));
  EXPECT_FALSE(_crud_list_search_param("GET", "/apitest_counter"));
}

TEST(CrudRoutes, AModelRegisteredAfterTheFirstLookupIsFoundByTheNext) {
  stock_item();
  // The failed lookup comes first on purpose. If the lookup kept an index from its first use, the
  // model registered afterwards would stay unknown, and without this line the test could not tell.
  EXPECT_EQ(_model_for_tablename("apitest_late"), nullptr);
  hostkit::Model m;
  m.class_name = "LateModel";
  m.table_name = "apitest_late";
  m.columns = {hostkit::eid_column()};
  const hostkit::Model& late = hostkit::register_model(std::move(m));
  EXPECT_EQ(_model_for_tablename("apitest_late"), &late);
}

// ---- one package's routes -------------------------------------------------------------

Router widgets_api() {
  // The routes here cover the forms a parameter can take, and the golden file of the alpha package
  // holds the entries made from them. The ping route sits two routers deep, so its full path is
  // put together from /v2, /inner and /ping.
  Router inner;
  inner.get("/ping", [](Request&) { return Response::json_text("{}"); }, {.doc = "Answers pong."});
  Router middle;
  middle.include(inner, "/inner");
  Router router;
  // Request and session stand among the parameters beside real query values. The route has a doc
  // text but no summary, so its entry's summary becomes "GET /widgets", which a later test uses to
  // recognise this package.
  router.route({"GET", "/widgets", "list_widgets",
                {param::request(), param::session(), param::query("search", "Optional[str]"), param::query("limit", "int", "25"),
                 param::required_query("owner")},
                {.doc = "  List the widgets.\n  Filtered by owner.  "}},
               [](Request&, const Args&) { return Response::json_text("[]"); });
  router.route({"GET", "/widgets/{widget_id}", "get_widget", {param::path("widget_id", "int")},
                {.summary = "One widget", .response_fields = {"widget_id", "name", "colour"}}},
               [](Request&, const Args&) { return Response::json_text("{}"); });
  // "name" is both a query parameter and a field of the body, so the two groups must be kept
  // apart.
  router.route({"POST", "/widgets", "create_widget",
                {param::query("name", "str", "\"x\""),
                 param::body_model("WidgetCreate", {{.name = "name", .type = "str"},
                                                    {.name = "colour", .type = "Optional[str]", .required = false,
                                                     .default_json = "\"red\"", .description = "Its colour"}})},
                {.summary = "Create a widget"}},
               [](Request&, const Args&) { return Response::json_text("{}"); });
  router.route({"DELETE", "/widgets/{widget_id}", "delete_widget", {param::path("widget_id", "int")}},
               [](Request&, const Args&) { return Response::json_text(""); });
  // Two body models on one route, each with a field of its own, next to a path parameter.
  router.route({"POST", "/widgets/{widget_id}/merge", "merge_widgets",
                {param::path("widget_id", "int"), param::body_model("A", {{.name = "a"}}, "first"),
                 param::body_model("B", {{.name = "b"}}, "second")}},
               [](Request&, const Args&) { return Response::json_text("{}"); });
  router.route({"GET", "/nlchat/{nl_chat_eid}/files/{file_path:path}", "chat_file",
                {param::path("nl_chat_eid", "int"), param::path("file_path"), param::query("plan_key", "str")}},
               [](Request&, const Args&) { return Response::json_text("{}"); });
  router.include(middle, "/v2");
  return router;
}

// The summary is the mark by which tests tell which of several routers with the same path supplied
// an entry.
Router single_route(const std::string& path, const std::string& summary) {
  Router router;
  router.route({"GET", path, "one", {}, {.summary = summary}}, [](Request&, const Args&) { return Response::json_text("{}"); });
  return router;
}

// A router built once, for a module's `router` member.
template <Router (*make)()>
const Router& once() {
  // Each function given as the template argument has its own static, so every module gets a
  // separate router. It is built on the first call and lives until the program ends, as the
  // returned reference requires.
  static const Router router = make();
  return router;
}

Router alpha_api() {
  Router router = widgets_api();
  // The same method and path as in alpha_endpoints, so the two route modules of one package
  // compete for the key GET__gadgets.
  router.include(single_route("/gadgets", "Gadgets, as the api lists them"));
  return router;
}
Router alpha_endpoints() { return single_route("/gadgets", "Gadgets, as the endpoints list them"); }
Router beta_endpoints() { return single_route("/beta", "Beta"); }
Router zeta_api() { return single_route("/zeta", "Zeta"); }
Router private_api() { return single_route("/private", "Private"); }
Router other_alpha_api() { return single_route("/widgets", "Widgets of the other package"); }
Router own_route_again() { return single_route("/nlchat/{nl_chat_eid}/custom_content", "The host's chat content"); }

// The fixture packages. "apitest_host.modules": alpha (both route modules),
// beta (its api module fails to load), gamma (its router cannot be built),
// zeta, "_private" and the plain module "plain". "apitest_other.modules":
// alpha, with a route alpha of the first package has too. "apitest_over.modules":
// a route the system's own endpoints have too.
const bool fixture_packages = [] {
  using hostkit::register_module;
  // This runs while the program's globals are set up, so the modules are known before the first
  // test starts. Only function pointers are handed over here; a router is built when it is first
  // asked for.
  register_module({.name = "apitest_host.modules.alpha.api", .router = once<alpha_api>});
  register_module({.name = "apitest_host.modules.alpha.nl_endpoints", .router = once<alpha_endpoints>});
  // Loading throws, so the router below must never be used. It is the zeta one, so if it were
  // read, the key GET__zeta would appear where the tests expect none.
  register_module({.name = "apitest_host.modules.beta.api",
                   .on_load = [] { throw std::runtime_error("broken module"); },
                   .router = once<zeta_api>});
  register_module({.name = "apitest_host.modules.beta.nl_endpoints", .router = once<beta_endpoints>});
  // This module loads, and fails only when its router is asked for. That failure is handled
  // differently: it ends the scan of the whole package, where a failed load costs one module.
  register_module({.name = "apitest_host.modules.gamma.api",
                   .router = []() -> const Router& { throw std::runtime_error("cannot build the router"); }});
  register_module({.name = "apitest_host.modules.zeta.api", .router = once<zeta_api>});
  register_module({.name = "apitest_host.modules._private.api", .router = once<private_api>});
  register_module({.name = "apitest_host.modules.plain"});
  register_module({.name = "apitest_other.modules.alpha.api", .router = once<other_alpha_api>});
  register_module({.name = "apitest_over.modules.chat.api", .router = once<own_route_again>});
  return true;
}();

TEST(RouteDiscovery, CollectingRoutesDescendsIntoIncludedRoutersWithTheirPrefixes) {
  std::vector<std::string> seen;
  // The router is held in a local so that it stays alive while the loop follows the route
  // pointers.
  const Router router = alpha_api();
  for (const auto& pair : _collect_routes(router, "/x")) seen.push_back(pair.prefix + pair.route->pattern);
  // Routes come in the order they were added, with an included router's routes at the place of the
  // include. One path appears once for each of its methods, and prefixes add up from the outside
  // in: /x, /v2, /inner, /ping.
  EXPECT_EQ(seen, (std::vector<std::string>{"/x/widgets", "/x/widgets/{widget_id}", "/x/widgets", "/x/widgets/{widget_id}",
                                            "/x/widgets/{widget_id}/merge", "/x/nlchat/{nl_chat_eid}/files/{file_path:path}",
                                            "/x/v2/inner/ping", "/x/gadgets"}));
  EXPECT_TRUE(_collect_routes(Router{}).empty());
}

TEST(RouteDiscovery, APackagesRoutesBecomeEntriesOnePerRouteAndMethod) {
  testsupport::LogCapture log;
  // The package name is accepted with a trailing dot here and without one below.
  const ordered_json tools = _discover_tools_from_module("apitest_host.modules.alpha.");
  testsupport::expect_golden_file(golden("discovered_alpha.json"), tools.dump(2));
  // The package's api module cannot be loaded, yet the routes of its nl_endpoints module are still
  // found; the failure costs one log line.
  EXPECT_EQ(_discover_tools_from_module("apitest_host.modules.beta")["GET__beta"]["source_file"], "nl_endpoints.cpp");
  EXPECT_EQ(log.count("tool_scanner: failed to import apitest_host.modules.beta.api: broken module"), 1u);
  EXPECT_EQ(_discover_tools_from_module("apitest_host.modules.no_such"), ordered_json::object());
}

TEST(RouteDiscovery, TheHostsGenericRecordRoutesGetTheirDescriptionsAndTheSearchParameter) {
  stock_item();
  Router router = hostkit::create_crud_router(stock_item());
  // The function must return a reference that outlives this test, because the module stays
  // registered. It therefore carries its own copy of the router and moves it into a static on the
  // first call.
  hostkit::register_module({.name = "apitest_crud.modules.stock.api", .router = [router]() -> const Router& {
                              static const Router kept = router;
                              return kept;
                            }});
  const ordered_json tools = _discover_tools_from_module("apitest_crud.modules.stock");
  const ordered_json& list = tools["GET__apitest_stock_item"];
  EXPECT_EQ(list["description"].get<std::string>().rfind("Find or list Stock Item2 Box records.", 0), 0u);
  EXPECT_EQ(list["parameters"]["query"].back()["name"], "q");
  // The list route names just the id among its output fields. The route for one record, checked
  // below, has 14: the id and the 13 columns of the model. The create body has the 13 without the
  // id.
  EXPECT_EQ(list["output_fields"], ordered_json({"eid"}));
  const ordered_json& create = tools["POST__apitest_stock_item"];
  EXPECT_EQ(create["request_body"], ordered_json({{"description", "Request payload"}}));
  EXPECT_EQ(create["parameters"]["body"].size(), 13u) << create["parameters"]["body"].dump();
  EXPECT_EQ(tools["GET__apitest_stock_item__eid"]["output_fields"].size(), 14u);
}

// ---- the scan over packages -----------------------------------------------------------

class DiscoveryDriver : public ::testing::Test {
 protected:
  // Unsets the variable for the length of each test, so that a value in the surrounding
  // environment adds no packages. A test that needs one sets it in a local, which is undone before
  // this member.
  testsupport::ScopedEnv env_{"ZEMBROTA_EXTRA_MODULE_PREFIXES", std::nullopt};
  testsupport::LogCapture log_;
};

TEST_F(DiscoveryDriver, EnvironmentPrefixesKeepTheirOrderAndRepeatsAndAScanFailureCostsOnlyTheRestOfItsPackage) {
  // Blanks around names are stripped and the empty item is skipped. What remains is other, host,
  // other, and the repeat matters: entries scanned later replace earlier ones, so the second pass
  // over the other package wins GET__widgets back from the host package.
  testsupport::ScopedEnv env("ZEMBROTA_EXTRA_MODULE_PREFIXES", " apitest_other.modules , , apitest_host.modules , apitest_other.modules ");
  const ordered_json tools = discover_api_tools_metadata();
  EXPECT_EQ(tools["GET__widgets"]["summary"], "Widgets of the other package") << "scanned last";
  EXPECT_TRUE(tools.contains("GET__gadgets"));
  EXPECT_TRUE(tools.contains("GET__beta"));
  // Members are scanned in turn: alpha and beta are kept, gamma throws, and zeta behind it is
  // never reached. What was found before the failure stays in the result.
  EXPECT_FALSE(tools.contains("GET__zeta")) << "after the member whose scan failed";
  EXPECT_FALSE(tools.contains("GET__private"));
  EXPECT_EQ(log_.count("tool_scanner: failed to scan "), 1u) << log_.text();
  EXPECT_EQ(log_.count("tool_scanner: failed to scan apitest_host.modules: cannot build the router"), 1u);
  EXPECT_TRUE(tools.contains("GET__nlchat__nl_chat_eid__custom_content")) << "the system's own routes first";
}

// The routes that answer asks, the sentence's chart (its results page)
// among them, are found switched off: an agent given one would answer
// another sentence, and start answering again. So is every other route of
// the system's own packages, while the host's GET routes are on for every role.
TEST_F(DiscoveryDriver, RoutesThatAnswerAsksAndTheSystemsOwnRoutesAreFoundSwitchedOff) {
  const ordered_json tools = discover_api_tools_metadata();
  for (const char* key : {"GET__nlchat__nl_chat_eid__custom_content", "GET__nlchat__nl_chat_eid__custom_content__stream",
                          "GET__nlsentence__nl_sentence_eid__custom_content", "GET__nlsentence__nl_sentence_eid__chart"}) {
    ASSERT_TRUE(tools.contains(key)) << key;
    EXPECT_EQ(tools[key]["enabled"], false) << key;
  }
  std::size_t own = 0;
  for (const auto& [key, entry] : tools.items()) {
    // An entry is counted as the system's own by what is stored in it, so the check needs no list
    // of keys.
    if (!is_own_route_entry(entry)) continue;
    ++own;
    EXPECT_EQ(entry["enabled"], false) << key;
  }
  // Without a lower bound, the loop above would pass even if it had found no route of the system's
  // own.
  EXPECT_GT(own, 50u) << "the NL module's routes are discovered";
  // If no route has this path, the variable keeps its default options and the last check fails, so
  // a renamed path is noticed too.
  Route chart;
  for (const auto& pair : _collect_routes(zembrota::nl_endpoints::router()))
    if (pair.route->pattern == "/nlsentence/{nl_sentence_eid}/chart") chart = *pair.route;
  EXPECT_TRUE(chart.options.answers_asks) << "the chart route says that it answers";
}

// What a found route is given beyond its method's defaults: a route the host
// keeps for Admins is for "Admin" alone; one of the system's own packages that
// the host keeps for Admins is found switched off as well, one of the host's
// stays on for Admins.
TEST(DiscoveredDefaults, AdminRoutesAreForAdminsAndTheSystemsOwnAreFoundSwitchedOff) {
  // Options and module are given apart because both have a say: the same GET comes out differently
  // for the host's package and for the system's own.
  struct Case {
    const char* name;
    std::string method, path, module;
    RouteOptions options;
    bool enabled;
    std::vector<std::string> roles;
  };
  const std::string own = "zembrota.modules.nlp", host = "app.modules.sales";
  // A host's route stays on even when kept for Admins, and just its roles narrow. Answering asks
  // switches a route off whoever owns it, without touching its roles: the host's
  // /widgets/{eid}/page is off but still open to "*". The system's own routes are all off, and
  // administration among them is for Admins, recognised by tags or, for the link table, with no
  // option set at all.
  const std::vector<Case> cases = {
      {"host GET for everyone", "GET", "/widgets", host, {}, true, {"*"}},
      {"host GET the host keeps for Admins", "GET", "/widgets", host, {.requires_admin = true}, true, {"Admin"}},
      {"host POST", "POST", "/widgets", host, {.requires_admin = true}, true, {"Admin"}},
      {"own GET for everyone", "GET", "/nlchat/{nl_chat_eid}/scope", own, {}, false, {"*"}},
      {"host GET that answers asks", "GET", "/widgets/{eid}/page", host, {.answers_asks = true}, false, {"*"}},
      {"own settings read", "GET", "/ai-config/ini", own, {.tags = {"ai-management"}}, false, {"Admin"}},
      {"own settings write", "PUT", "/ai-config/ini", own, {.tags = {"ai-management"}}, false, {"Admin"}},
      {"own tool registry", "POST", "/api-tools", own, {.tags = {"api-tools"}}, false, {"Admin"}},
      {"own link table", "GET", "/has_nl_sentence", own, {}, false, {"Admin"}},
      {"own DELETE", "DELETE", "/deterministic-plans/{plan_key}", own, {.tags = {"deterministic-plans"}}, false, {"Admin"}},
      {"a route that answers asks", "GET", "/nlchat/{nl_chat_eid}/custom_content", own, {.answers_asks = true}, false, {"*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Route route;
    route.method = c.method;
    route.pattern = c.path;
    route.options = c.options;
    // The full path is passed beside the route, whose pattern lacks the prefixes of the routers
    // around it. Here the two are the same.
    const MethodDefaults d = discovered_defaults(route, c.path, c.module);
    EXPECT_EQ(d.enabled, c.enabled);
    EXPECT_EQ(d.allowed_roles, c.roles);
  }
  // The real routes: the NL module's administration is off, for Admins.
  const ordered_json tools = discover_api_tools_metadata();
  // The same rules seen through the whole discovery, which shows that the real routes carry the
  // tags the cases above only assume.
  for (const char* key : {"GET__ai-config__ini", "PUT__ai-config__ini", "POST__api-tools", "POST__api-tools-candidates__promote"}) {
    ASSERT_TRUE(tools.contains(key)) << key;
    EXPECT_EQ(tools[key]["enabled"], false) << key;
    EXPECT_EQ(tools[key]["allowed_roles"], ordered_json({"Admin"})) << key;
  }
}

// A create the record routes refuse whatever it is sent (records that come
// from elsewhere: the links between chats, sentences, answers and
// connectors) is no tool; the other routes of the same table are.
TEST(DiscoveredDefaults, RoutesThatRefuseEveryCallAreNoTools) {
  const ordered_json tools = discover_api_tools_metadata();
  for (const char* table : {"has_nl_sentence", "is_interpreted_as", "connects_via_db_connection"}) {
    SCOPED_TRACE(table);
    // The two checks after this one show that the table's other routes are found, so the absent
    // create is not simply due to a table that was never scanned.
    EXPECT_FALSE(tools.contains(std::string("POST__") + table));
    EXPECT_TRUE(tools.contains(std::string("GET__") + table));
    EXPECT_TRUE(tools.contains(std::string("DELETE__") + table + "__eid"));
  }
}

// Tools are offered the host's first, then the system's own, each group in
// stored order; an entry of no module (a manual one) counts as the host's.
TEST(DiscoveredDefaults, TheHostsToolsAreOfferedBeforeTheSystemsOwn) {
  // The two groups are interleaved in the stored order, so a result that merely kept that order
  // would fail. Within each group the order stays: customer, weather, order, then nlchat and
  // ai-config.
  const ordered_json tools = ordered_json::parse(R"({
    "GET__nlchat": {"module": "zembrota.modules.nlp"},
    "GET__customer": {"module": "app.modules.sales"},
    "GET__ai-config__ini": {"module": "zembrota.modules.nlp"},
    "GET__weather": {"source": "manual"},
    "GET__order": {"module": "app.modules.sales"}
  })");
  EXPECT_EQ(offering_order(tools),
            (std::vector<std::string>{"GET__customer", "GET__weather", "GET__order", "GET__nlchat", "GET__ai-config__ini"}));
  // An array in place of an object gives an empty order and no exception.
  EXPECT_TRUE(offering_order(ordered_json::array()).empty());
}

TEST_F(DiscoveryDriver, GivenPackagesComeBeforeTheEnvironmentsAndAreNotStripped) {
  testsupport::ScopedEnv env("ZEMBROTA_EXTRA_MODULE_PREFIXES", "apitest_other.modules,apitest_host.modules");
  // The host package is named both in the call and in the environment. It keeps its given place
  // and is not scanned again at the end, otherwise its own GET /widgets would have replaced the
  // other package's.
  EXPECT_EQ(discover_api_tools_metadata(std::vector<std::string>{"apitest_host.modules"})["GET__widgets"]["summary"],
            "Widgets of the other package");
  // With its blanks left on, the given name is no package, and that scan fails. It also no longer
  // equals the environment's entry, so the host package is now scanned after the other one and its
  // widgets win.
  const ordered_json tools = discover_api_tools_metadata(std::vector<std::string>{" apitest_host.modules "});
  EXPECT_EQ(log_.count("tool_scanner: failed to scan  apitest_host.modules : No module named ' apitest_host.modules '"), 1u)
      << log_.text();
  EXPECT_EQ(tools["GET__widgets"]["summary"], "GET /widgets") << "the environment's host package, scanned last";
}

TEST_F(DiscoveryDriver, AHostRouteReplacesTheSystemsOwnAtItsPlaceAndPlainModulesAreSkipped) {
  // Taken before the replacement, as the reference for the order of the keys.
  const ordered_json own = discover_api_tools_metadata();
  const ordered_json tools = discover_api_tools_metadata(std::vector<std::string>{"apitest_over.modules", "apitest_host.modules.plain"});
  const std::string key = "GET__nlchat__nl_chat_eid__custom_content";
  // The entry is replaced by the host's, and because assigning to an existing key of an ordered
  // object keeps its position, the list of keys compared below must come out unchanged.
  EXPECT_EQ(tools[key]["summary"], "The host's chat content");
  // The system's own keys, in their order (the host's app.modules, when an
  // earlier test registered them, are scanned only when nothing is named).
  auto own_package_keys = [](const ordered_json& found) {
    std::vector<std::string> keys;
    // Registered modules stay for the whole run, so the host's demo package may or may not be
    // there, depending on which tests ran before. Leaving its keys out makes the comparison
    // independent of that.
    for (const auto& [k, v] : found.items())
      if (v["module"].get<std::string>().rfind("app.modules", 0) != 0) keys.push_back(k);
    return keys;
  };
  const std::vector<std::string> own_keys = own_package_keys(own), keys = own_package_keys(tools);
  EXPECT_EQ(keys, own_keys);
  // The plain module has no router and is named as if it were a package; it is passed over without
  // counting as a failure.
  EXPECT_EQ(log_.count("failed to scan"), 0u);
}

TEST_F(DiscoveryDriver, TheHostsAppModulesAreScannedWhenRegisteredAndNothingElseIsNamed) {
  // The package cannot be unregistered, so its absence is checked only while nothing has
  // registered it yet. The rest of the test holds either way.
  if (!hostkit::is_package("app.modules")) {
    EXPECT_FALSE(discover_api_tools_metadata().contains("GET__customer"));
  }
  hostkit::demo::register_demo_api_modules();
  const ordered_json tools = discover_api_tools_metadata();
  ASSERT_TRUE(tools.contains("GET__customer"));
  EXPECT_EQ(tools["GET__customer"]["module"], "app.modules.sales");
  EXPECT_EQ(tools["GET__customer"]["source_file"], "api.cpp");
  // Naming any package switches off the default scan of app.modules, even though it is registered
  // by now.
  EXPECT_FALSE(discover_api_tools_metadata(std::vector<std::string>{"apitest_other.modules"}).contains("GET__customer"));
}

}  // namespace
