// The dashboard and reporting-page routes over the server's request handling,
// checking views_preferences.json byte for byte: chart panels seeded two to a
// row, NL sentences pinned one to a row (SQLite and PostgreSQL), page grids
// written once; what the host keeps in the file carried through in order;
// bad input and a damaged file refused with the file unchanged; concurrent
// writers losing nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "hostkit/auth.h"
#include "hostkit/db.h"
#include "hostkit/modules.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "support/host_requests.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// The panels at the two ends of the table. One seeding case requests them last first, so that
// request order and table order give different results.
const char* const kPanel1 = "zembrota:chart:confidence-by-month";
const char* const kPanel10 = "zembrota:chart:deterministic-savings-by-plan";

// Sets up a fresh directory, host tables and server for each test, and runs the tests once per
// database server. Requests go straight to the server's handler, and the working directory is
// moved to the temporary one, where `prefs_path()` looks for the preferences file. No file exists
// at the start, so a test that needs one writes it first.
class DashboardRoutes : public ::testing::TestWithParam<conntest::Server> {
 protected:
  void SetUp() override {
    hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
    HOST_TABLES_OR_SKIP(tables_, GetParam(), dir_);
    cwd_ = std::make_unique<testsupport::ScopedCwd>(dir_.path());
    // The router is mounted below "/api", which is why the paths in the tests carry that prefix.
    server_.mount("/api", zembrota::nl_endpoints::router());
    server_.set_rights_check(hostkit::auth::rights_check());
    server_.set_authenticator(conntest::header_user);
    auto c = hostkit::db::get_engine()->connect();
    // Chat 1 has three sentences and chat 2 has none, for the empty listing. Sentence 9 has a NULL
    // name, which brings out the substitute title "NLSentence #9".
    c->execute("INSERT INTO pn_nlchat (eid, nl_chat_name) VALUES (1, 'Ventas'), (2, 'Empty')");
    c->execute("INSERT INTO pn_nlsentence (eid, nl_sentence, nl_sentence_name) VALUES "
               "(3, 'orders by month', 'Orders by month'), (7, '¿ventas por región?', 'Ventas por región'), "
               "(9, 'x', NULL)");
    // The links go in as 7, 3, 9, out of eid order, so the listing test can tell sorting by eid
    // from insertion order.
    c->execute("INSERT INTO has_nl_sentence (eid_from, eid_to) VALUES (1, 7), (1, 3), (1, 9)");
    // Without the commit the rows would stay inside this connection's transaction, unseen by other
    // connections.
    c->commit();
  }

  // The query is handed over as ready name and value pairs, so a test needs no percent-encoding
  // and can pass an empty or very long value as it stands.
  hostkit::http::Response send(const std::string& method, const std::string& path, const std::string& body = {},
                               std::vector<std::pair<std::string, std::string>> query = {}) {
    hostkit::http::Request request;
    request.method = method;
    request.path = request.raw_path = path;
    request.body = body;
    request.query = std::move(query);
    // The request carries its user in this header, so the tests act as root throughout.
    request.headers["x-user"] = "root";
    return server_.handle(request);
  }
  // A status other than 200 is recorded as a failure and the call returns JSON null, so an error
  // body is not taken for an answer. The check is an EXPECT because the fatal ASSERT macros cannot
  // be used in a function that returns a value.
  ordered_json ok(const std::string& method, const std::string& path, const std::string& body = {},
                  std::vector<std::pair<std::string, std::string>> query = {}) {
    auto response = send(method, path, body, std::move(query));
    EXPECT_EQ(response.status, 200) << method << " " << path << " " << body << ": " << response.body;
    return ordered_json::parse(response.status == 200 ? response.body : "null");
  }

  fs::path prefs_path() const { return dir_.path() / "views_preferences.json"; }
  bool has_file() const { return fs::exists(prefs_path()); }
  // Binary mode keeps the bytes as they are on disk, so that comparisons of the text also cover
  // line ends and encoding.
  std::string file_text() const {
    std::ifstream in(prefs_path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Each call reads the file again, so a document taken earlier does not follow later requests.
  // The ordered type keeps members in file order, which the dump comparisons depend on.
  ordered_json file() const { return ordered_json::parse(file_text()); }
  // A plain string literal converts equally well to both overloads' parameters and would be
  // ambiguous, so callers pass a `std::string` or a JSON document.
  void write_file(const std::string& text) const { std::ofstream(prefs_path(), std::ios::binary) << text; }
  // Two-space indentation and a final newline are the layout the routes write themselves, as the
  // first seeding test checks.
  void write_file(const ordered_json& prefs) const { write_file(prefs.dump(2) + "\n"); }
  // Returns a reference into `prefs`, so a caller can erase members in place. The first tab of
  // that name wins. A tab without a name reads as null, so a null name finds it.
  ordered_json& tab_named(ordered_json& prefs, const ordered_json& name) {
    for (auto& tab : prefs["user:all"]["__dashboard__"]["tabs"])
      if (tab.value("name", ordered_json()) == name) return tab;
    // Stands for "no such tab": callers test the result with `is_null()` before they treat it as a
    // tab.
    static ordered_json none;
    return none;
  }
  // (model, row, col) of each cell of the tab, in order.
  std::vector<std::tuple<std::string, long long, long long>> placement(const ordered_json& tab) {
    // Missing members take defaults, so a host cell without row and column reads as row 0, column
    // 0 and does not throw.
    std::vector<std::tuple<std::string, long long, long long>> out;
    for (const auto& cell : tab["cells"])
      out.emplace_back(cell.value("model", ""), cell.value("row", 0LL), cell.value("col", 0LL));
    return out;
  }

  // Members are destroyed in reverse order: the server goes first, then the working directory
  // guard, then the tables, and the directory last, when nothing declared after it is left to use
  // it.
  testsupport::TempDir dir_;
  std::unique_ptr<conntest::HostTables> tables_;
  std::unique_ptr<testsupport::ScopedCwd> cwd_;
  hostkit::http::Server server_;
};

// ---- reporting chart panels ------------------------------------------------------------

TEST_P(DashboardRoutes, SeedingAllPanelsOnNoFileCreatesOneTabTwoCellsARowAndRepeatingAddsNothing) {
  const auto panels = ok("GET", "/api/dashboard-chart-panels");
  ASSERT_EQ(panels["panels"].size(), 10u);
  EXPECT_FALSE(has_file()) << "listing touches no file";

  // An empty object asks for the defaults: the tab "Zembrota Reporting" and all ten panels.
  const auto answer = ok("POST", "/api/dashboard-seed-charts", "{}");
  EXPECT_EQ(answer, ordered_json::parse(
                        R"({"status": "ok", "tab_name": "Zembrota Reporting", "added": 10, "total_cells_in_tab": 10})"));
  ordered_json prefs = file();
  // Sizes of one at both levels show that the new file holds the dashboard and nothing besides.
  ASSERT_EQ(prefs.size(), 1u);
  ASSERT_EQ(prefs["user:all"].size(), 1u);
  const auto& tabs = prefs["user:all"]["__dashboard__"]["tabs"];
  ASSERT_EQ(tabs.size(), 1u);
  const auto& tab = tabs[0];
  // A generated id has 24 characters. The pinning test uses that length to tell cells written by
  // the route from the host's.
  EXPECT_EQ(tab["id"].get<std::string>().size(), 24u);
  EXPECT_EQ(tab["module"], "dashboard");
  // The index alone gives the place: panel 5 lands in row 2, column 1.
  for (std::size_t i = 0; i < 10; ++i) {
    const auto& cell = tab["cells"][i];
    EXPECT_EQ(cell["model"], panels["panels"][i]["model"]);
    EXPECT_EQ(cell["row"], static_cast<long long>(i / 2));
    EXPECT_EQ(cell["col"], static_cast<long long>(i % 2));
    // The names are collected in file order, so this pins the order of a cell's members as well as
    // the set of them.
    std::vector<std::string> keys;
    for (const auto& [key, value] : cell.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "model", "source_type", "chart_url", "chart_title", "row", "col",
                                               "view_type", "html_style", "min_width", "max_width", "min_height",
                                               "max_height"}));
    EXPECT_NE(cell["id"], tab["id"]);
  }
  const std::string text = file_text();
  EXPECT_NE(text.find("\"chart_title\": \"Answers Confidence by DB \u00d7 Method Type\""), std::string::npos)
      << "the multiplication sign is written as itself";
  // The 16 characters are the brace, the newline, two spaces, the quoted key of 10, the colon and
  // a space.
  EXPECT_EQ(text.substr(0, 16), "{\n  \"user:all\": ");
  EXPECT_TRUE(text.size() > 2 && text.back() == '\n' && text[text.size() - 2] == '}');

  // A panel already in the tab is passed over. Equal file text also shows that the tab and cell
  // ids were not generated anew.
  const auto again = ok("POST", "/api/dashboard-seed-charts", "{}");
  EXPECT_EQ(again["added"], 0);
  EXPECT_EQ(again["total_cells_in_tab"], 10);
  EXPECT_EQ(file_text(), text);
}

TEST_P(DashboardRoutes, SeedingCasesPlaceCellsWhereTheTabAllowsAndRefusalsLeaveTheFileAsItWas) {
  // A file the host wrote: members of its own at every level, in its order.
  const ordered_json host = ordered_json::parse(R"({
    "theme": {"dark": true, "ratio": 1.0},
    "user:all": {
      "Orders": {"TableLayout": {"columns": ["b", "a"]}},
      "__dashboard__": {"pinned": 1, "tabs": [
        {"id": "t1", "name": "Mine", "module": "dashboard", "colour": "teal", "cells": [
          {"id": "c1", "model": "Order", "row": 5, "col": 0, "note": "host cell"},
          {"id": "c2", "model": "zembrota:chart:confidence-by-month", "row": 0},
          {"id": "c3", "model": "zembrota:chart:confidence-by-method-type"},
          {"id": "c4", "model": "zembrota:chart:confidence-by-plan", "row": 1}]},
        {"id": "t2", "name": "Twice", "cells": []},
        {"id": "t3", "name": "Twice", "cells": []},
        {"id": "t4", "cells": []}
      ]}
    },
    "zzz": [1, "ü"]
  })");
  // `tab` is JSON and not a string, so that a case can pass nullptr for the tab without a name.
  struct Case {
    std::string name;
    std::string body;
    int status;
    std::string detail;  // part of the refusal's detail
    ordered_json tab;    // the tab that receives cells
    std::vector<std::tuple<std::string, long long, long long>> new_cells;
  };
  // New cells start below the highest row in the tab, not below its last cell: "Mine" ends with a
  // cell in row 1 but holds one in row 5, so its seven missing panels run from row 6, column 0 to
  // row 9, column 0. Seeding matches tab names exactly, so "mine " makes a new tab and keeps its
  // space. Null, unknown and repeated panels are passed over, and 400 follows if none is left;
  // wrong types and a name of 1001 characters give 422.
  const std::vector<Case> cases = {
      {"below row 5, panels 1-3 skipped", R"({"tab_name": "Mine"})", 200, "", "Mine",
       {{"zembrota:chart:confidence-by-database", 6, 0},
        {"zembrota:chart:confidence-by-database-method-type", 6, 1},
        {"zembrota:chart:confidence-by-database-method", 7, 0},
        {"zembrota:chart:nl-analytical-savings-by-month", 7, 1},
        {"zembrota:chart:nl-analytical-savings-by-action-type", 8, 0},
        {"zembrota:chart:deterministic-savings-by-month", 8, 1},
        {kPanel10, 9, 0}}},
      {"request order, not table order", std::string(R"({"tab_name": "New", "panel_models": [")") + kPanel10 +
                                             "\", null, \"nope\", \"" + kPanel1 + "\", \"" + kPanel1 + "\"]}",
       200, "", "New", {{kPanel10, 0, 0}, {kPanel1, 0, 1}}},
      {"the first of two tabs of one name", R"({"tab_name": "Twice", "panel_models": ["zembrota:chart:confidence-by-plan"]})",
       200, "", "Twice", {{"zembrota:chart:confidence-by-plan", 0, 0}}},
      {"null names the tab without a name", R"({"tab_name": null, "panel_models": ["zembrota:chart:confidence-by-plan"]})",
       200, "", nullptr, {{"zembrota:chart:confidence-by-plan", 0, 0}}},
      {"letter case makes another tab", R"({"tab_name": "mine ", "panel_models": ["zembrota:chart:confidence-by-plan"]})",
       200, "", "mine ", {{"zembrota:chart:confidence-by-plan", 0, 0}}},
      {"no panel named", R"({"panel_models": ["nope", null]})", 400, "No matching chart panels found", nullptr, {}},
      {"panel models not a list", R"({"panel_models": "zembrota:chart:confidence-by-plan"})", 422, "'panel_models'",
       nullptr, {}},
      {"a panel model not a text", R"({"panel_models": [5]})", 422, "'panel_models'", nullptr, {}},
      {"tab name not a text", R"({"tab_name": ["Mine"]})", 422, "'tab_name'", nullptr, {}},
      {"tab name too long", "{\"tab_name\": \"" + std::string(1001, 'n') + "\"}", 422, "'tab_name'", nullptr, {}},
      {"body not an object", "[]", 422, "dict_type", nullptr, {}},
      {"malformed JSON", "{\"tab_name\": ", 422, "json_invalid", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same host file, so no case sees the cells of the one before it.
    write_file(host);
    const std::string before = file_text();
    auto response = send("POST", "/api/dashboard-seed-charts", c.body);
    ASSERT_EQ(response.status, c.status) << response.body;
    // For a refusal the comparison is by bytes, so even rewriting the same content in another
    // layout would fail.
    if (c.status != 200) {
      EXPECT_NE(response.body.find(c.detail), std::string::npos) << response.body;
      EXPECT_EQ(file_text(), before);
      continue;
    }
    ordered_json prefs = file();
    ordered_json expected = host;
    // `was` and `now` refer into the two documents, so the erasures further down change `expected`
    // and `prefs` themselves. A null `was` means that the host had no such tab and the request had
    // to create it.
    ordered_json& was = tab_named(expected, c.tab);
    ordered_json& now = tab_named(prefs, c.tab);
    if (was.is_null()) {
      EXPECT_EQ(prefs["user:all"]["__dashboard__"]["tabs"].size(), 5u) << "a new tab at the end";
      EXPECT_EQ(prefs["user:all"]["__dashboard__"]["tabs"].back()["name"], c.tab);
    }
    const auto placed = placement(now);
    // The cells the tab had before must still come first, with the new ones after them. For "Mine"
    // that is 4 kept and 7 added, 11 in all.
    const std::size_t kept = was.is_null() ? 0 : was["cells"].size();
    ASSERT_EQ(placed.size(), kept + c.new_cells.size());
    // The round brackets matter: with braces the deduced type would be a vector of two iterators,
    // not a copy of the range between them.
    EXPECT_EQ(std::vector(placed.begin() + static_cast<long>(kept), placed.end()), c.new_cells);
    EXPECT_EQ(ordered_json::parse(response.body)["added"], c.new_cells.size());
    // Everything else is the host's, unchanged and in its order.
    for (std::size_t i = 0; i < kept; ++i) EXPECT_EQ(now["cells"][i], was["cells"][i]);
    // With the cells compared, taking them out leaves the tab's other members, such as the host's
    // "colour", to be compared as a whole.
    now.erase("cells");
    if (!was.is_null()) {
      was.erase("cells");
      EXPECT_EQ(now, was);
    }
    auto& tabs = prefs["user:all"]["__dashboard__"]["tabs"];
    for (auto& tab : tabs) tab.erase("cells");
    auto& tabs_before = expected["user:all"]["__dashboard__"]["tabs"];
    for (auto& tab : tabs_before) tab.erase("cells");
    // A created tab stands at the end, so dropping the last entry brings the list back to the
    // host's four tabs.
    if (was.is_null()) tabs.erase(tabs.size() - 1);
    // The text is compared because JSON numbers compare by value: the host's 1.0 written back as 1
    // would still be equal as a number, but not as text.
    EXPECT_EQ(prefs.dump(), expected.dump()) << "members and order of what the host wrote";
  }
}

TEST_P(DashboardRoutes, ADamagedFileOrAMemberOfTheWrongTypeIsRefusedByNameAndKept) {
  // The damage moves inward from case to case: first the text and its encoding, then each level
  // from the top through `user:all`, `__dashboard__` and `tabs` to the row of a cell. The last two
  // use the tab name "Zembrota Reporting", seeding's default and the name pinned below, so that
  // both requests reach the damaged cells.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"not JSON", "{\"user:all\": {"},
      {"not UTF-8", "{\"user:all\": {\"a\": \"\xff\xfe\"}}\n"},
      {"top level an array", "[1, 2]\n"},
      {"user:all a list", R"({"user:all": []})"},
      {"__dashboard__ a text", R"({"user:all": {"__dashboard__": "x"}})"},
      {"tabs an object", R"({"user:all": {"__dashboard__": {"tabs": {}}}})"},
      {"a tab not an object", R"({"user:all": {"__dashboard__": {"tabs": [3]}}})"},
      {"cells an object", R"({"user:all": {"__dashboard__": {"tabs": [{"name": "Zembrota Reporting", "cells": {}}]}}})"},
      {"a row not a number",
       R"({"user:all": {"__dashboard__": {"tabs": [{"name": "Zembrota Reporting", "cells": [{"row": "2"}]}]}}})"},
  };
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    write_file(text);
    // Seeding and pinning are both tried on each file, and since neither may change it, the second
    // meets the same damage as the first.
    for (const auto& [method, path, body] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"POST", "/api/dashboard-seed-charts", "{}"},
             {"POST", "/api/nlsentence/add-to-dashboard", R"({"sentence_eids": [7], "tab_names": ["Zembrota Reporting"]})"}}) {
      auto response = send(method, path, body);
      EXPECT_EQ(response.status, 500) << path;
      // The answer has to name the file, so that whoever reads the error knows what to repair.
      EXPECT_NE(response.body.find("views_preferences.json"), std::string::npos) << response.body;
      EXPECT_EQ(file_text(), text);
    }
  }
  // The page grids stop at the damaged file too; a dashboard of the wrong type
  // is none of their business.
  write_file(std::string("{\"user:all\": 1}"));
  // A page grid is stored directly below `user:all`, so that member has to be an object for this
  // route as well; here it is the number 1.
  EXPECT_EQ(send("GET", "/api/reporting-page-config", "", {{"page", "__deterministic_plans_savings__"}}).status, 500);
  EXPECT_EQ(file_text(), "{\"user:all\": 1}");
}

// ---- reporting page grids ------------------------------------------------------------

TEST_P(DashboardRoutes, APageGridIsWrittenOnceAndTheAnswerIsAlwaysTheDefault) {
  const std::string page = "__answers_confidence_ledger__";
  const auto first = ok("GET", "/api/reporting-page-config", "", {{"page", page}});
  EXPECT_EQ(first["page"], page);
  ASSERT_EQ(first["preferences"].size(), 6u);
  ASSERT_EQ(first["chart_meta"].size(), 6u);
  EXPECT_EQ(first["chart_meta"]["confidence-by-database-method-type"],
            ordered_json::parse(R"({"chart_url": "/api/nl-answers-confidence-by-database-method-type-chart",
                                    "chart_title": "By DB x Method Type"})"));
  // Nested pairs of a name and a value become JSON objects, so the expected file is `user:all`,
  // then the page, then "ReportingLayoutGrid", then its cells. The chart meta is part of the
  // answer but is not stored.
  EXPECT_EQ(file(), (ordered_json{{"user:all", {{page, {{"ReportingLayoutGrid", {{"cells", first["preferences"]}}}}}}}}));
  const std::string written = file_text();
  EXPECT_EQ(ok("GET", "/api/reporting-page-config", "", {{"page", page}}), first);
  EXPECT_EQ(file_text(), written) << "the second request writes nothing";

  // A grid the host changed is kept; a page holding other layouts gets the grid after them.
  ordered_json prefs = file();
  // Dropping the first cell leaves a stored grid of five, while the answer must still give the six
  // defaults. That tells the default apart from what the file holds.
  prefs["user:all"][page]["ReportingLayoutGrid"]["cells"].erase(0);
  prefs["user:all"]["__nl_analytical_queries_reporting__"] = {{"TableLayout", {{"x", 1}}}};
  prefs["user:all"]["__dashboard__"] = {{"tabs", ordered_json::array()}};
  write_file(prefs);
  EXPECT_EQ(ok("GET", "/api/reporting-page-config", "", {{"page", page}})["preferences"], first["preferences"]);
  const auto analytical = ok("GET", "/api/reporting-page-config", "", {{"page", "__nl_analytical_queries_reporting__"}});
  ordered_json expected = prefs;
  expected["user:all"]["__nl_analytical_queries_reporting__"]["ReportingLayoutGrid"] = {
      {"cells", analytical["preferences"]}};
  // The expected text keeps the shortened grid of the first page and puts the second page's grid
  // after its "TableLayout", so both overwriting and reordering would show.
  EXPECT_EQ(file().dump(), expected.dump());

  const std::string before = file_text();
  // A page name has to match exactly: other letter case, missing underscores and an empty name are
  // all unknown. The name of 2000 characters must come back whole in the message.
  for (const std::string& wrong :
       {std::string("__ANSWERS_CONFIDENCE_LEDGER__"), std::string("answers_confidence_ledger"), std::string(""),
        std::string(2000, 'p')}) {
    auto response = send("GET", "/api/reporting-page-config", "", {{"page", wrong}});
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(ordered_json::parse(response.body)["detail"], "Unknown reporting page: " + wrong);
  }
  // Leaving the parameter out fails validation with 422, unlike an empty value, which is an
  // unknown page with 400.
  EXPECT_EQ(send("GET", "/api/reporting-page-config").status, 422);
  EXPECT_EQ(file_text(), before);
}

// ---- NL sentences pinned to dashboard tabs ---------------------------------------------

TEST_P(DashboardRoutes, AChatsSentencesAreListedWithTheirTitles) {
  // The order is by eid, although the links were stored as 7, 3, 9. Sentence 9 has no name and
  // gets a title made from its eid, not its text 'x'.
  EXPECT_EQ(ok("GET", "/api/nlchat/1/dashboard-sentences"), ordered_json::parse(R"({"sentences": [
      {"eid": 3, "title": "Orders by month"}, {"eid": 7, "title": "Ventas por región"},
      {"eid": 9, "title": "NLSentence #9"}]})"));
  // A chat without sentences is a normal answer with an empty list; 404 is kept for a chat that
  // does not exist.
  EXPECT_EQ(ok("GET", "/api/nlchat/2/dashboard-sentences"), ordered_json::parse(R"({"sentences": []})"));
  auto missing = send("GET", "/api/nlchat/999/dashboard-sentences");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(ordered_json::parse(missing.body)["detail"], "NLChat not found");
}

TEST_P(DashboardRoutes, PinningCasesPutEachSentenceOnARowOfItsOwnOncePerTab) {
  // The first tab's name has spaces around it and a letter outside ASCII, so finding it takes both
  // trimming and Unicode case folding.
  const ordered_json host = ordered_json::parse(R"({"user:all": {"__dashboard__": {"tabs": [
      {"id": "t1", "name": "  Ventas Región ", "cells": [{"model": "a", "row": 0}, {"model": "b", "row": 0},
                                                         {"model": "c", "row": 1}]},
      {"id": "t2", "name": "Has 7", "cells": [{"model": "zembrota:nlsentence:7", "row": 4, "col": 1}]}]}}})");
  // `total` counts all cells in the tab after the request, those of the host included.
  struct Expect {
    ordered_json tab_name;
    std::vector<std::tuple<std::string, long long, long long>> new_cells;
    long long total;
  };
  struct Case {
    std::string name;
    std::string body;
    std::vector<Expect> results;
  };
  // A pinned sentence takes column 0 of the row below the highest one used: rows 0, 0, 1 lead to 2
  // and then 3, and a cell in row 4 leads to 5. Repeated, null and unknown sentences are dropped,
  // as are tab names that are blank or not texts. Unlike seeding, pinning finds tabs in any letter
  // case, answers with the stored name and trims a new one, so " Nuevo" and "NUEVO " give two
  // results for one tab.
  const std::vector<Case> cases = {
      {"repeats and order of the request", R"({"sentence_eids": [7, 3, 7, 12345, null], "tab_names": ["Fresh"]})",
       {{"Fresh", {{"zembrota:nlsentence:7", 0, 0}, {"zembrota:nlsentence:3", 1, 0}}, 2}}},
      {"below rows 0, 0, 1; found trimmed, in any case",
       R"({"sentence_eids": [3, 7], "tab_names": ["ventas REGIÓN", 5, "  ", null]})",
       {{"  Ventas Región ", {{"zembrota:nlsentence:3", 2, 0}, {"zembrota:nlsentence:7", 3, 0}}, 5}}},
      {"two names, one new tab", R"({"sentence_eids": [3], "tab_names": [" Nuevo", "NUEVO "]})",
       {{"Nuevo", {{"zembrota:nlsentence:3", 0, 0}}, 1}, {"Nuevo", {}, 1}}},
      {"a tab that shows the sentence already", R"({"sentence_eids": [7, 3], "tab_names": ["has 7"]})",
       {{"Has 7", {{"zembrota:nlsentence:3", 5, 0}}, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(host);
    const auto answer = ok("POST", "/api/nlsentence/add-to-dashboard", c.body);
    ordered_json prefs = file();
    ASSERT_EQ(answer["results"].size(), c.results.size()) << answer;
    for (std::size_t i = 0; i < c.results.size(); ++i) {
      const Expect& e = c.results[i];
      EXPECT_EQ(answer["results"][i], (ordered_json{{"tab_name", e.tab_name},
                                                    {"added", e.new_cells.size()},
                                                    {"total_cells_in_tab", e.total}}));
      const auto placed = placement(tab_named(prefs, e.tab_name));
      ASSERT_GE(placed.size(), e.new_cells.size());
      // The file shows the state after all tab names were handled, so the end of the tab is
      // compared for the first result. Where a second name leads to the same tab, the added count
      // and the total above cover it.
      if (i == 0) {
        EXPECT_EQ(std::vector(placed.end() - static_cast<long>(e.new_cells.size()), placed.end()), e.new_cells);
      }
    }
    // The titles as the sentences had them, the chart route of each.
    for (const auto& tab : prefs["user:all"]["__dashboard__"]["tabs"])
      for (const auto& cell : tab["cells"])
        if (cell["model"] == "zembrota:nlsentence:3" && cell.contains("id") && cell["id"].get<std::string>().size() == 24) {
          // The host's cells in these cases carry no id, so what arrives here was written by the
          // route.
          EXPECT_EQ(cell["chart_title"], "Orders by month");
          EXPECT_EQ(cell["chart_url"], "/api/nlsentence/3/chart");
          EXPECT_EQ(cell["source_type"], "plotly_chart");
        }
    // Repeating it adds nothing and keeps every id.
    const std::string once = file_text();
    const auto again = ok("POST", "/api/nlsentence/add-to-dashboard", c.body);
    for (const auto& result : again["results"]) EXPECT_EQ(result["added"], 0);
    EXPECT_EQ(file_text(), once);
  }
}

TEST_P(DashboardRoutes, PinningRefusalsTouchNoFile) {
  struct Case {
    std::string body;
    int status;
    std::string detail;
  };
  // The status depends on how far a request gets. A list of the wrong type, or an eid given as a
  // text, fraction or boolean, is refused with 422; lists left empty once nulls and unusable tab
  // names are dropped give 400; well-formed eids that match no sentence give 404.
  const std::vector<Case> cases = {
      {R"({"sentence_eids": [], "tab_names": ["A"]})", 400, "sentence_eids and tab_names are required"},
      {R"({"sentence_eids": [7], "tab_names": ["  ", 3, null]})", 400, "sentence_eids and tab_names are required"},
      {R"({"tab_names": ["A"]})", 400, "sentence_eids and tab_names are required"},
      {R"({"sentence_eids": [12345, 999], "tab_names": ["A"]})", 404, "No matching NL Sentences found"},
      {R"({"sentence_eids": ["7"], "tab_names": ["A"]})", 422, "'sentence_eids'"},
      {R"({"sentence_eids": [7.5], "tab_names": ["A"]})", 422, "'sentence_eids'"},
      {R"({"sentence_eids": [true], "tab_names": ["A"]})", 422, "'sentence_eids'"},
      {R"({"sentence_eids": 7, "tab_names": ["A"]})", 422, "'sentence_eids'"},
      {R"({"sentence_eids": [7], "tab_names": "A"})", 422, "'tab_names'"},
      {"{\"sentence_eids\": [7], \"tab_names\": [\"" + std::string(1001, 'x') + "\"]}", 422, "'tab_names'"},
      {R"({"sentence_eids": [7], )", 422, "json_invalid"},
  };
  for (const Case& c : cases) {
    // The trace is cut to 80 characters so that the body with the 1001-character name does not
    // flood the output.
    SCOPED_TRACE(c.body.substr(0, 80));
    auto response = send("POST", "/api/nlsentence/add-to-dashboard", c.body);
    EXPECT_EQ(response.status, c.status) << response.body;
    EXPECT_NE(response.body.find(c.detail), std::string::npos) << response.body;
    EXPECT_FALSE(has_file()) << "a missing file stays missing";
  }
  // No file and a good request: the file holds only the new tab.
  ok("POST", "/api/nlsentence/add-to-dashboard", R"({"sentence_eids": [9], "tab_names": ["Solo"]})");
  const auto prefs = file();
  ASSERT_EQ(prefs["user:all"]["__dashboard__"]["tabs"].size(), 1u);
  // The substitute title of the unnamed sentence is stored in the cell, just as the listing shows
  // it.
  EXPECT_EQ(prefs["user:all"]["__dashboard__"]["tabs"][0]["cells"][0]["chart_title"], "NLSentence #9");
}

// ---- concurrent writers -------------------------------------------------------------------

TEST_P(DashboardRoutes, SeedingPinningAndPageGridsAtOnceLoseNoCell) {
  // A member outside `user:all` that no request concerns; each rewrite of the file has to carry it
  // along.
  write_file(ordered_json::parse(R"({"host": "keeps this"})"));
  std::vector<std::thread> threads;
  // Requests are counted as failed here and checked after the join, with an atomic because nine
  // threads may add to it.
  std::atomic<int> failures{0};
  // The threads use this lambda and the counter by reference, which holds because they are joined
  // before the test ends.
  auto run = [&](const std::string& method, const std::string& path, const std::string& body,
                 std::vector<std::pair<std::string, std::string>> query = {}) {
    if (send(method, path, body, std::move(query)).status != 200) ++failures;
  };
  // `t` is captured by value, since the loop goes on to change it while the thread runs. Three
  // threads with four names each make twelve separate tabs.
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < 4; ++k)
        run("POST", "/api/dashboard-seed-charts", "{\"tab_name\": \"Seed " + std::to_string(t) + "-" + std::to_string(k) + "\"}");
    });
  // All three threads pin to "Shared" and so compete for one tab, while each "Own" name is used
  // once. Each sentence is sent to "Shared" four times but may appear there once.
  for (const char* eid : {"3", "7", "9"})
    threads.emplace_back([&, eid] {
      for (int k = 0; k < 4; ++k)
        run("POST", "/api/nlsentence/add-to-dashboard",
            std::string("{\"sentence_eids\": [") + eid + "], \"tab_names\": [\"Shared\", \"Own " + eid + "-" +
                std::to_string(k) + "\"]}");
    });
  // Each page has a thread that asks four times. The first request writes the grid and the later
  // ones leave it, so these writes to `user:all` mix with those to the dashboard.
  for (const char* page : {"__answers_confidence_ledger__", "__nl_analytical_queries_reporting__",
                           "__deterministic_plans_savings__"})
    threads.emplace_back([&, page] {
      for (int k = 0; k < 4; ++k) run("GET", "/api/reporting-page-config", "", {{"page", page}});
    });
  // The file is read after all writers have finished, so what follows checks the final state and
  // not one in between.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);

  ordered_json prefs = file();
  EXPECT_EQ(prefs["host"], "keeps this");
  const auto& tabs = prefs["user:all"]["__dashboard__"]["tabs"];
  EXPECT_EQ(tabs.size(), 12u + 1u + 12u) << "twelve seeded tabs, the shared one, twelve own ones";
  long long cells = 0;
  for (const auto& tab : tabs) cells += static_cast<long long>(tab["cells"].size());
  // Twelve seeded tabs of 10 panels, 3 cells in the shared tab and one in each of the twelve own
  // tabs make 135. A write based on an outdated copy of the file would leave fewer.
  EXPECT_EQ(cells, 12 * 10 + 3 + 12);
  // Three is exact both ways: a lost update would give fewer cells, a missed repeat more.
  EXPECT_EQ(placement(tab_named(prefs, "Shared")).size(), 3u);
  for (const char* page : {"__answers_confidence_ledger__", "__nl_analytical_queries_reporting__",
                           "__deterministic_plans_savings__"})
    EXPECT_TRUE(prefs["user:all"][page].contains("ReportingLayoutGrid")) << page;
}

// Runs every test above once for SQLite and once for PostgreSQL. The lambda's text ends the test
// name, which GoogleTest requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, DashboardRoutes, ::testing::Values(conntest::Server::Sqlite, conntest::Server::Postgres),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
