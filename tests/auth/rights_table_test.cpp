// Rights over every route the application mounts, over HTTP on 127.0.0.1
// with real sign-in cookies: nobody signed in gets 401 (public routes
// aside); a user who is not an Admin gets 403 on the Admin routes, and on
// the routes of a chat, sentence or answer that is not theirs; the owner and
// an Admin get past the rights check (whatever the route then answers).
//
// The expectations come from the rules below, not from the routes'
// declarations, so a route registered without its rights fails here.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "auth/auth_fixture.h"
#include "hostkit/models.h"

namespace {

using authtest::HostDatabase;
using authtest::RunningApp;

enum class Rule { Public, User, Admin, Owner };

const char* rule_name(Rule r) {
  switch (r) {
    case Rule::Public: return "public";
    case Rule::User: return "signed-in user";
    case Rule::Admin: return "Admin";
    case Rule::Owner: return "owner";
  }
  return "?";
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

// The rights this system promises, route by route.
Rule expected_rule(const hostkit::http::Route& route) {
  static const std::set<std::pair<std::string, std::string>> public_routes = {
      {"GET", "/api/health"}, {"POST", "/api/auth/login"}, {"GET", "/login"}};
  // Registered connectors (their record routes under "pn_dbconnector") are Admin's too.
  static const std::set<std::string> admin_tags = {"dbconnector", "pn_dbconnector", "deterministic-plans",
                                                   "potential-plans", "api-tools", "api-tools-candidates",
                                                   "ai-management", "personalization"};
  if (public_routes.count({route.method, route.pattern})) return Rule::Public;
  // The browser libraries the pages load are files of npm packages.
  if (route.pattern.rfind("/ext/", 0) == 0 && route.method == "GET") return Rule::Public;
  // So are the browser application's own files, its catalogues and the
  // redirect of the site root to it: code and fixed texts, no data.
  if (route.method == "GET" && (route.pattern == "/" || route.pattern == "/favicon.ico" || route.pattern == "/ui" ||
                                route.pattern.rfind("/ui/", 0) == 0))
    return Rule::Public;
  const auto parts = path_segments(route.pattern);
  for (const auto& p : parts)
    if (const auto* model = hostkit::find_model_by_table(p); model && model->column("eid_from") && model->column("eid_to"))
      return Rule::Admin;  // a link table's routes
  for (const auto& tag : route.options.tags) {
    if (admin_tags.count(tag)) return Rule::Admin;
    if (tag == "dashboard" && route.method != "GET") return Rule::Admin;
  }
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (is_parameter(parts[i]) && owned(parts, i) != Owned::None) return Rule::Owner;
  return Rule::User;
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
  const std::string root = cookie("root", "root password");
  const std::string ana = cookie("ana", "ana password");
  const std::string bob = cookie("bob", "bob password");
  std::map<Rule, int> seen;
  // Refusals first: the owner's and the Admin's calls may delete records.
  for (const auto& route : routes) {
    const Rule rule = expected_rule(route);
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
    const Rule rule = expected_rule(route);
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
}

// The record pages are checked by record: the route's path names the model
// in a parameter.
TEST_F(RightsOverEveryRoute, RecordPagesShowOwnRecordsOnlyAndNeverUsers) {
  const std::string ana = cookie("ana", "ana password");
  const std::string bob = cookie("bob", "bob password");
  const std::string root = cookie("root", "root password");
  const std::string chat = std::to_string(ana_thread.chat);
  struct Case {
    std::string path;
    std::string who;
    int status;
  };
  const Case cases[] = {
      {"/pn_nlchat/show/" + chat, ana, 200},
      {"/nlchat/show/" + chat, bob, 403},
      {"/embedded/NLChat/show/" + chat, bob, 403},
      {"/pn_nlsentence/show/" + std::to_string(ana_thread.sentence), bob, 403},
      {"/pn_nlanswer/show/" + std::to_string(ana_thread.answer), bob, 403},
      {"/pn_nlanswer/show/" + std::to_string(ana_thread.answer), ana, 200},
      {"/pn_nlchat/show/" + chat, root, 200},
      {"/pn_user/show/1", root, 404},
      {"/user/show/2", ana, 404},
      {"/pn_nlchat/show/" + chat, "", 401},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    httplib::Headers headers;
    if (!c.who.empty()) headers.emplace("Cookie", c.who);
    auto r = client->Get(c.path, headers);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->body.find("pbkdf2"), std::string::npos);
  }
}

}  // namespace
