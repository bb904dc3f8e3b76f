// Rights over every route the application mounts, over HTTP on 127.0.0.1
// with real sign-in cookies: nobody signed in gets 401 (public routes
// aside); a user who is not an Admin gets 403 on the Admin routes, and on
// the routes of a chat, sentence or answer that is not theirs; the owner and
// an Admin get past the rights check (whatever the route then answers).
//
// The expectations come from the table of route families below (the rules
// docs/http-api.md states), not from the routes' declarations: a route
// registered without its family's rights fails here, and so does a route of
// a family the table has no row for. The record pages are checked model by
// model, with the rule of that model's read routes. The demo company's
// modules are mounted, so its business models' routes and pages are walked
// as well.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "auth/auth_fixture.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"

namespace {

using authtest::HostDatabase;
using authtest::RunningApp;

enum class Rule {
  Public,
  User,
  Admin,
  Owner,        // the chat's creator (and Admins)
  OwnedOrUser,  // Owner when the path names a chat, sentence or answer; else User
  RecordPage,   // by the model the page shows: the rule of its record routes
};

const char* rule_name(Rule r) {
  switch (r) {
    case Rule::Public: return "public";
    case Rule::User: return "signed-in user";
    case Rule::Admin: return "Admin";
    case Rule::Owner: return "owner";
    case Rule::OwnedOrUser: return "owner of what it names";
    case Rule::RecordPage: return "record page";
  }
  return "?";
}

// One row per route family (a route's tag); "*" matches any verb or path.
// A family that holds routes of two rules has a row for the exception first.
struct Row {
  std::string family, method, pattern;
  Rule rule;
};

const std::vector<Row>& rights_table() {
  static const std::vector<Row> rows = {
      {"health", "*", "*", Rule::Public},
      {"auth", "POST", "/api/auth/login", Rule::Public},
      {"auth", "GET", "/login", Rule::Public},
      {"auth", "*", "*", Rule::User},
      // Code and fixed texts of npm packages and of the browser application.
      {"ext", "GET", "*", Rule::Public},
      {"ui", "GET", "*", Rule::Public},
      {"pages", "GET", "/{resource}/show/{eid}", Rule::RecordPage},
      {"pages", "GET", "/embedded/{resource}/show/{eid}", Rule::RecordPage},
      {"pages", "GET", "/file/{eid}/content", Rule::User},
      // A connector's tables and columns: the connector family's rule.
      {"NLP", "GET", "/api/ask-suggester/dbconnector/{connector_id}/data", Rule::Admin},
      {"NLP", "*", "*", Rule::OwnedOrUser},
      {"custom", "*", "*", Rule::OwnedOrUser},
      {"dashboard", "GET", "*", Rule::OwnedOrUser},
      {"dashboard", "*", "*", Rule::Admin},
      {"reporting", "*", "*", Rule::User},
      {"dbconnector", "*", "*", Rule::Admin},
      {"deterministic-plans", "*", "*", Rule::Admin},
      {"potential-plans", "*", "*", Rule::Admin},
      // Everyone's confidence, tokens and costs: the console's reports.
      {"executions-savings", "*", "*", Rule::Admin},
      {"nl-analytical-queries", "*", "*", Rule::Admin},
      {"nl-answers-confidence", "*", "*", Rule::Admin},
      {"api-tools", "*", "*", Rule::Admin},
      {"api-tools-candidates", "*", "*", Rule::Admin},
      {"ai-management", "*", "*", Rule::Admin},
      {"personalization", "*", "*", Rule::Admin},
      // The record routes, by table: a list shows the user's own records.
      {"pn_nlchat", "*", "*", Rule::OwnedOrUser},
      {"pn_nlsentence", "*", "*", Rule::OwnedOrUser},
      {"pn_nlanswer", "*", "*", Rule::OwnedOrUser},
      {"pn_dbconnector", "*", "*", Rule::Admin},
      {"has_nl_sentence", "*", "*", Rule::Admin},
      {"is_interpreted_as", "*", "*", Rule::Admin},
      {"connects_via_db_connection", "*", "*", Rule::Admin},
  };
  return rows;
}

// The host's own system tables besides the chats, sentences and answers:
// their records and pages are the Admin's (the users have none).
const std::set<std::string>& admin_system_tables() {
  static const std::set<std::string> tables = {
      "pn_dbconnector",   "has_nl_sentence",    "is_interpreted_as",          "connects_via_db_connection",
      "nlsentence_is_limited_to", "pn_mechanism", "pn_mechanismresult",       "results_in",
      "mechanism_is_defined_using", "mechanism_result_contains_entity"};
  return tables;
}

bool is_link_table(const hostkit::Model& model) { return model.column("eid_from") && model.column("eid_to"); }

// The row of a route; none when the table lacks its family. Record routes of
// the host application's business models (a table name as tag): reading
// (GET) for any signed-in user, writing for Admins.
std::optional<Rule> rule_of(const hostkit::http::Route& route) {
  const std::string family = route.options.tags.empty() ? "" : route.options.tags.front();
  for (const Row& row : rights_table())
    if (row.family == family && (row.method == "*" || row.method == route.method) &&
        (row.pattern == "*" || row.pattern == route.pattern))
      return row.rule;
  if (const hostkit::Model* model = hostkit::find_model_by_table(family);
      model && route.pattern.rfind("/api/" + family, 0) == 0) {
    if (admin_system_tables().count(family) || is_link_table(*model)) return Rule::Admin;
    return route.method == "GET" ? Rule::User : Rule::Admin;
  }
  return std::nullopt;
}

std::vector<std::string> path_segments(const std::string& path) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) out.push_back(path.substr(i, j - i));
    i = j;
  }
  return out;
}

bool is_parameter(const std::string& s) { return s.size() > 2 && s.front() == '{' && s.back() == '}'; }
std::string parameter_name(const std::string& s) { return s.substr(1, s.find_first_of(":}") - 1); }

// Which record of the owner's thread a path parameter names, if any.
enum class Owned { None, Chat, Sentence, Answer };
Owned owned(const std::vector<std::string>& parts, std::size_t i) {
  const std::string name = parameter_name(parts[i]);
  const std::string before = i > 0 ? parts[i - 1] : "";
  if (name == "nl_chat_eid" || before == "pn_nlchat" || before == "nlchat") return Owned::Chat;
  if (name == "nl_sentence_eid" || before == "pn_nlsentence" || before == "nlsentence") return Owned::Sentence;
  if (name == "nl_answer_eid" || before == "pn_nlanswer" || before == "nlanswer" || before == "dbquery")
    return Owned::Answer;
  return Owned::None;
}

bool names_owned_record(const std::string& pattern) {
  const auto parts = path_segments(pattern);
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (is_parameter(parts[i]) && owned(parts, i) != Owned::None) return true;
  return false;
}

// The route's path with its parameters filled: owned records from `thread`,
// other values that name nothing.
std::string concrete_path(const std::string& pattern, const HostDatabase::Thread& thread) {
  const auto parts = path_segments(pattern);
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    if (is_parameter(part)) {
      switch (owned(parts, i)) {
        case Owned::Chat: part = std::to_string(thread.chat); break;
        case Owned::Sentence: part = std::to_string(thread.sentence); break;
        case Owned::Answer: part = std::to_string(thread.answer); break;
        case Owned::None: part = "999999"; break;
      }
    }
    out += "/" + part;
  }
  return out.empty() ? "/" : out;
}

class RightsOverEveryRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    // Routes that get through save files beside the working folder (the
    // host's config/): a folder of the test's own, never the build's.
    std::filesystem::create_directories(root_.path() / "work");
    cwd_ = std::make_unique<testsupport::ScopedCwd>(root_.path() / "work");
    std::string why;
    db = HostDatabase::make(conntest::Server::Sqlite, why);
    ASSERT_TRUE(db) << why;
    db->add_user("root", "root password", "Admin");
    db->add_user("ana", "ana password", "User");
    db->add_user("bob", "bob password", "User");
    ana_thread = db->add_thread("ana");
    db->add_thread("bob");
    add_business_tables();
    app = std::make_unique<RunningApp>();
    client = std::make_unique<httplib::Client>("127.0.0.1", app->port());
    client->set_read_timeout(60, 0);
  }

  std::string cookie(const std::string& login, const std::string& password) {
    auto r = client->Post("/api/auth/login", R"({"login": ")" + login + R"(", "password": ")" + password + "\"}",
                          "application/json");
    EXPECT_TRUE(r && r->status == 200) << login;
    if (!r) return {};
    const std::string set = r->get_header_value("Set-Cookie");
    return set.substr(0, set.find(';'));
  }

  httplib::Result get(const std::string& path, const std::string& cookie_header) {
    httplib::Headers headers;
    if (!cookie_header.empty()) headers.emplace("Cookie", cookie_header);
    return client->Get(path, headers);
  }

  int status(const hostkit::http::Route& route, const std::string& cookie_header) {
    httplib::Request request;
    request.method = route.method;
    request.path = concrete_path(route.pattern, ana_thread);
    if (!cookie_header.empty()) request.set_header("Cookie", cookie_header);
    if (route.method != "GET" && route.method != "DELETE") {
      request.body = "{}";
      request.set_header("Content-Type", "application/json");
    }
    auto r = client->send(request);
    return r ? r->status : -1;
  }

  // The demo company's modules and a table of each of the other models,
  // each holding the record 1.
  void add_business_tables() {
    hostkit::demo::register_demo_api_modules();
    auto c = hostkit::db::get_engine()->connect();
    const auto not_made_yet = [](const hostkit::Model& m) { return m.module_path.rfind("zembrota.modules.nlp", 0) != 0 &&
                                                                   &m != &hostkit::host_models().User; };
    for (const auto& sql : hostkit::create_table_statements(c->dialect(), not_made_yet)) c->execute(sql);
    for (const hostkit::Model* model : hostkit::all_models())
      if (model->has_table() && not_made_yet(*model))
        c->execute("INSERT INTO " + hostkit::db::quote_identifier(model->table_name, c->dialect()) + " (" +
                   hostkit::db::quote_identifier(hostkit::get_pk_field_name(*model), c->dialect()) + ") VALUES (1)");
    c->commit();
  }

  testsupport::TempDir root_;
  std::unique_ptr<testsupport::ScopedCwd> cwd_;
  std::unique_ptr<HostDatabase> db;
  HostDatabase::Thread ana_thread;
  std::unique_ptr<RunningApp> app;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(RightsOverEveryRoute, NobodyGets401AStrangerGets403TheOwnerAndAnAdminGetThrough) {
  // Signing out ends the caller's sign-in: its turn comes last.
  std::vector<hostkit::http::Route> routes = app->server().routes();
  ASSERT_FALSE(routes.empty());
  std::stable_partition(routes.begin(), routes.end(), [](const auto& r) { return r.pattern != "/api/auth/logout"; });
  // The record pages are checked by model (RecordPagesFollowTheRecordRoutesRule).
  std::erase_if(routes, [](const auto& r) { return rule_of(r) == Rule::RecordPage; });
  const std::string root = cookie("root", "root password");
  const std::string ana = cookie("ana", "ana password");
  const std::string bob = cookie("bob", "bob password");
  std::map<Rule, int> seen;
  const auto effective = [](const hostkit::http::Route& route) {
    const Rule rule = *rule_of(route);
    if (rule != Rule::OwnedOrUser) return rule;
    return names_owned_record(route.pattern) ? Rule::Owner : Rule::User;
  };
  for (const auto& route : routes)
    EXPECT_TRUE(rule_of(route)) << "no row of the rights table for " << route.method << " " << route.pattern << " (family "
                                << (route.options.tags.empty() ? "none" : route.options.tags.front()) << ")";
  std::erase_if(routes, [](const auto& r) { return !rule_of(r); });
  // Refusals first: the owner's and the Admin's calls may delete records.
  for (const auto& route : routes) {
    const Rule rule = effective(route);
    ++seen[rule];
    SCOPED_TRACE(route.method + " " + route.pattern + " (" + rule_name(rule) + ")");
    const int nobody = status(route, "");
    if (rule == Rule::Public)
      EXPECT_NE(nobody, 401);
    else
      EXPECT_EQ(nobody, 401);
    const int stranger = status(route, bob);
    if (rule == Rule::Admin || rule == Rule::Owner)
      EXPECT_EQ(stranger, 403);
    else
      EXPECT_TRUE(stranger != 401 && stranger != 403 && stranger > 0) << stranger;
  }
  for (const auto& route : routes) {
    const Rule rule = effective(route);
    SCOPED_TRACE(route.method + " " + route.pattern + " (" + rule_name(rule) + ")");
    const int owner = status(route, ana);
    if (rule == Rule::Admin)
      EXPECT_EQ(owner, 403);
    else
      EXPECT_TRUE(owner != 401 && owner != 403 && owner > 0) << owner;
    const int admin = status(route, root);
    EXPECT_TRUE(admin != 401 && admin != 403 && admin > 0) << admin;
  }
  EXPECT_GT(seen[Rule::Public], 0);
  EXPECT_GT(seen[Rule::User], 0);
  EXPECT_GT(seen[Rule::Admin], 0);
  EXPECT_GT(seen[Rule::Owner], 0);
}

// Both forms of a record page follow the rule of the model's read routes:
// the owner's for chats, sentences and answers, any signed-in user's for the
// business models (a plain user opens the record an answer links to),
// Admin's for the system's other tables (the connectors among them) and the
// link tables, no page at all for the users.
TEST_F(RightsOverEveryRoute, RecordPagesFollowTheRecordRoutesRule) {
  const std::string ana = cookie("ana", "ana password");
  const std::string bob = cookie("bob", "bob password");
  const std::string root = cookie("root", "root password");
  const auto& h = hostkit::host_models();
  const std::map<const hostkit::Model*, long long> ana_records = {
      {&h.NLChat, ana_thread.chat}, {&h.NLSentence, ana_thread.sentence}, {&h.NLAnswer, ana_thread.answer}};
  int pages = 0, business_pages = 0;
  for (const hostkit::Model* model : hostkit::all_models()) {
    if (!model->has_table()) continue;
    const auto owned_record = ana_records.find(model);
    const std::string eid = owned_record != ana_records.end() ? std::to_string(owned_record->second) : "1";
    for (const std::string& resource : {model->table_name, model->class_name}) {
      for (const std::string& form : {"/", "/embedded/"}) {
        const std::string path = form + resource + "/show/" + eid;
        SCOPED_TRACE(path);
        ++pages;
        auto nobody = get(path, ""), stranger = get(path, bob), owner = get(path, ana), admin = get(path, root);
        ASSERT_TRUE(nobody && stranger && owner && admin);
        EXPECT_EQ(nobody->status, 401);
        if (model == &h.User) {
          for (const auto* r : {&stranger, &owner, &admin}) EXPECT_EQ((*r)->status, 404) << "users are no page";
        } else if (owned_record != ana_records.end()) {
          EXPECT_EQ(stranger->status, 403);
          EXPECT_EQ(owner->status, 200);
          EXPECT_EQ(admin->status, 200);
        } else if (!admin_system_tables().count(model->table_name) && !is_link_table(*model)) {
          ++business_pages;
          for (const auto* r : {&stranger, &owner, &admin}) EXPECT_EQ((*r)->status, 200) << "business data";
        } else {
          EXPECT_EQ(stranger->status, 403);
          EXPECT_EQ(owner->status, 403);
          EXPECT_NE(admin->status, 401);
          EXPECT_NE(admin->status, 403);
        }
        for (const auto* r : {&stranger, &owner, &admin}) EXPECT_EQ((*r)->body.find("pbkdf2"), std::string::npos);
      }
    }
  }
  EXPECT_GT(pages, 0);
  EXPECT_GT(business_pages, 0);
  EXPECT_EQ(get("/pn_nlchat/show/" + std::to_string(ana_thread.chat), "")->status, 401);
}

// A plain user reads a business model's records through its record routes
// as through its pages, and writes none of them.
TEST_F(RightsOverEveryRoute, APlainUserReadsBusinessRecordsAndWritesNone) {
  const std::string bob = cookie("bob", "bob password");
  const std::string root = cookie("root", "root password");
  const std::string path = "/api/customer";
  auto list = get(path, bob), one = get(path + "/1", bob);
  ASSERT_TRUE(list && one);
  EXPECT_EQ(list->status, 200);
  EXPECT_EQ(nlohmann::json::parse(list->body)["total"], 1);
  EXPECT_EQ(one->status, 200);
  EXPECT_EQ(nlohmann::json::parse(one->body)["eid"], 1);
  const httplib::Headers as_bob{{"Cookie", bob}};
  const std::string body = R"({"customer_name": "written by bob"})";
  const auto refused = [](const httplib::Result& r) { return r && r->status == 403; };
  EXPECT_TRUE(refused(client->Post(path, as_bob, body, "application/json")));
  EXPECT_TRUE(refused(client->Patch(path + "/1", as_bob, body, "application/json")));
  EXPECT_TRUE(refused(client->Put(path + "/1", as_bob, body, "application/json")));
  EXPECT_TRUE(refused(client->Delete(path + "/1", as_bob)));
  EXPECT_EQ(db->rows("SELECT COUNT(*) FROM customer").at(0).at(0).to_text(), "1");
  EXPECT_TRUE(db->rows("SELECT customer_name FROM customer").at(0).at(0).is_null());
  auto changed = client->Patch(path + "/1", httplib::Headers{{"Cookie", root}}, body, "application/json");
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 200) << changed->body;
}

// The page of a connector never shows its password, in clear or encrypted,
// to anybody; a plain user gets neither form of the page.
TEST_F(RightsOverEveryRoute, AConnectorsPageIsTheAdminsAndNeverShowsThePassword) {
  testsupport::ScopedEnv key("ZEMBROTA_ENCRYPTION_KEY", "a key for the connector password test");
  const std::string root = cookie("root", "root password");
  const std::string bob = cookie("bob", "bob password");
  const std::string clear = "the warehouse's own secret";
  auto created = client->Post("/api/pn_dbconnector",
                              httplib::Headers{{"Cookie", root}},
                              nlohmann::json{{"database_alias", "warehouse"},
                                             {"database_server_type", "Postgres"},
                                             {"host_name", "db.internal"},
                                             {"database_user_name", "reporter"},
                                             {"database_password", clear}}
                                  .dump(),
                              "application/json");
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 200) << created->body;
  const std::string eid = std::to_string(nlohmann::json::parse(created->body)["eid"].get<long long>());
  const std::string stored = db->rows("SELECT database_password FROM pn_dbconnector WHERE eid = " + eid).at(0).at(0).to_text();
  ASSERT_NE(stored, clear) << "kept encrypted";
  for (const std::string& path : {"/pn_dbconnector/show/" + eid, "/embedded/pn_dbconnector/show/" + eid,
                                 "/dbconnector/show/" + eid, "/embedded/DbConnector/show/" + eid}) {
    SCOPED_TRACE(path);
    auto refused = get(path, bob);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    EXPECT_EQ(refused->body.find("db.internal"), std::string::npos);
    auto shown = get(path, root);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 200);
    EXPECT_NE(shown->body.find("db.internal"), std::string::npos);
    for (const std::string& secret : {clear, stored, std::string("database_password"), std::string("Database password")})
      EXPECT_EQ(shown->body.find(secret), std::string::npos) << secret;
  }
  auto record = get("/api/pn_dbconnector/" + eid, bob);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->status, 403) << "the record route's rule, the same";
}

}  // namespace
