// A chat's stored answers are the system's, tried over HTTP on 127.0.0.1
// with real sign-in cookies, as a plain user and as an Admin, on SQLite and
// PostgreSQL host databases: the record routes refuse what the system writes
// (naming the field) and create no answer, no sentence outside a chat and no
// link; a connector names what it needs; and a stored statement changed in
// the database itself to read the host's own tables is not run again when
// the chat is shown: nothing of those tables reaches the page or the data
// lake's files.
#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "auth/auth_fixture.h"
#include "modules/nlp/answering/ask_answerer/data_lake_export.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using authtest::HostDatabase;
using authtest::RunningApp;
using nlohmann::ordered_json;

class StoredAnswersOverHttp : public ::testing::TestWithParam<conntest::Server> {
 protected:
  void SetUp() override {
    fs::create_directories(root_.path() / "work");
    cwd_ = std::make_unique<testsupport::ScopedCwd>(root_.path() / "work");
    // No language model answers here: a sentence the engine cannot answer
    // shows that it was not understood.
    std::ofstream(root_.path() / "work" / "pn_config.ini") << "[nlp]\nanswer_asks_via_llm = False\n";
    zembrota::data_substrate::pn_reset_config_cache();
    std::string why;
    db = HostDatabase::make(GetParam(), why);
    if (!db) GTEST_SKIP() << "*** " << conntest::server_name(GetParam()) << " is not available: " << why << " ***";
    db->add_user("root", "root password", "Admin");
    db->add_user("bob", "bob password", "User");
    thread = db->add_thread("bob");
    app = std::make_unique<RunningApp>();
    client = std::make_unique<httplib::Client>("127.0.0.1", app->port());
    client->set_read_timeout(120, 0);
    bob = cookie("bob", "bob password");
    admin = cookie("root", "root password");
  }
  void TearDown() override { zembrota::data_substrate::pn_reset_config_cache(); }

  std::string cookie(const std::string& login, const std::string& password) {
    auto r = client->Post("/api/auth/login", ordered_json({{"login", login}, {"password", password}}).dump(),
                          "application/json");
    EXPECT_TRUE(r && r->status == 200) << login;
    if (!r) return {};
    const std::string set = r->get_header_value("Set-Cookie");
    return set.substr(0, set.find(';'));
  }

  struct Answer {
    int status = -1;
    std::string body;
  };
  Answer send(const std::string& method, const std::string& path, const std::string& who, const std::string& body = {}) {
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.set_header("Cookie", who);
    if (!body.empty()) {
      request.body = body;
      request.set_header("Content-Type", "application/json");
    }
    auto r = client->send(request);
    return r ? Answer{r->status, r->body} : Answer{};
  }

  // Every file under the working folder, with its content.
  std::string files() const {
    std::string out;
    for (const auto& entry : fs::recursive_directory_iterator(root_.path() / "work")) {
      if (!entry.is_regular_file()) continue;
      std::ostringstream content;
      content << std::ifstream(entry.path()).rdbuf();
      out += entry.path().string() + "\n" + content.str() + "\n";
    }
    return out;
  }

  testsupport::TempDir root_;
  std::unique_ptr<testsupport::ScopedCwd> cwd_;
  std::unique_ptr<HostDatabase> db;
  HostDatabase::Thread thread;
  std::unique_ptr<RunningApp> app;
  std::unique_ptr<httplib::Client> client;
  std::string bob, admin;
};

// The statement and content a user once planted in his answer (the answer
// content as the engine stores it, naming the host's own database).
const char* const kUsersQuery = R"(SELECT "login", "password_hash", "role" FROM "pn_user")";

std::string planted_content(const std::string& query) {
  return ordered_json({{"nl_sentence_text", "how many customers are there?"},
                       {"sentence_executable_command", query},
                       {"sentence_executable_command_type", "SQL"},
                       {"sentence_action_to_execute", "query"},
                       {"sentence_action_specifics", ordered_json::array()},
                       {"sentence_db_connector_entities", {0}},
                       {"SRO_to_SVO_match_probability", 100.0}})
      .dump();
}

TEST_P(StoredAnswersOverHttp, TheRecordRoutesTakeFromAUserOnlyWhatAUserSets) {
  const std::string answer = "/api/pn_nlanswer/" + std::to_string(thread.answer);
  const std::string planted =
      ordered_json({{"db_query_string", kUsersQuery}, {"nl_answer_content_json", planted_content(kUsersQuery)}}).dump();
  struct Case {
    const char* method;
    std::string path;
    std::string body;
    bool admin;
    int status;
    const char* named;  // what the refusal names
  };
  const Case cases[] = {
      {"PATCH", answer, planted, false, 422, R"(["body","db_query_string"])"},
      {"PATCH", answer, planted, true, 422, R"(["body","nl_answer_content_json"])"},
      {"PUT", answer, planted, false, 422, R"(["body","db_query_string"])"},
      {"PATCH", answer, R"({"nl_answer_content_json": "{\"answer_view_content\": \"<img src=x onerror=fetch('/api/auth/me')>\"}"})",
       false, 422, R"(["body","nl_answer_content_json"])"},
      {"PATCH", answer, R"({"pn_answer_confidence": 1.0, "pn_saved_input_tokens": 100000})", true, 422,
       R"(["body","pn_answer_confidence"])"},
      {"PATCH", answer, R"({"pn_answering_method": "deterministic_plan"})", false, 422, R"(["body","pn_answering_method"])"},
      {"POST", "/api/pn_nlanswer", "{}", false, 422, "written by the system"},
      {"POST", "/api/pn_nlanswer", planted, true, 422, "written by the system"},
      {"POST", "/api/pn_nlsentence", R"({"nl_sentence": "how many customers are there?"})", false, 422,
       "POST /api/nlchat/{nl_chat_eid}/nlsentence"},
      {"POST", "/api/is_interpreted_as",
       ordered_json({{"eid_from", thread.sentence}, {"eid_to", thread.answer}}).dump(), true, 422, "written by the system"},
      {"POST", "/api/is_interpreted_as", R"({"eid_from": 1, "eid_to": 1})", false, 403, "Not allowed"},
      {"POST", "/api/has_nl_sentence", ordered_json({{"eid_from", thread.chat}, {"eid_to", thread.sentence}}).dump(), true,
       422, "written by the system"},
      {"POST", "/api/pn_dbconnector", R"({"no_such_field": 1})", true, 422, R"(["body","database_server_type"])"},
      {"POST", "/api/pn_dbconnector", R"({"database_server_type": "sqlite"})", true, 422, R"(["body","database_name"])"},
      {"PATCH", "/api/pn_dbconnector/999999", R"({"database_server_type": ""})", true, 404, "not found"},
      {"POST", "/api/pn_dbconnector", R"({"no_such_field": 1})", false, 403, "Not allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.admin ? "Admin: " : "user: ") + c.method + " " + c.path + " " + c.body.substr(0, 80));
    const std::string before = db->all_text();
    const Answer r = send(c.method, c.path, c.admin ? admin : bob, c.body);
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_NE(r.body.find(c.named), std::string::npos) << r.body;
    EXPECT_EQ(db->all_text(), before) << "a refused request changed the database";
  }
  EXPECT_TRUE(db->rows("SELECT eid FROM pn_dbconnector").empty());
  // What a user does set is still his: a sentence's name, a chat's view.
  const Answer named = send("PATCH", "/api/pn_nlsentence/" + std::to_string(thread.sentence), bob,
                            R"({"nl_sentence_name": "Customers", "nl_sentence_description": "how many"})");
  EXPECT_EQ(named.status, 200) << named.body;
  EXPECT_EQ(send("PATCH", "/api/pn_nlchat/" + std::to_string(thread.chat), bob, R"({"nl_chat_view_type": "bar"})").status, 200);
  // A connector with what it needs is made.
  EXPECT_EQ(send("POST", "/api/pn_dbconnector", admin, R"({"database_server_type": "postgresql", "database_alias": "w"})").status,
            200);
}

TEST_P(StoredAnswersOverHttp, AStoredStatementChangedInTheDatabaseIsNotRunAgain) {
  // A connector whose row only the connector table holds; its database
  // opens (an empty one outside the working folder), so no note of an
  // unavailable connector names it on the page.
  fs::create_directories(root_.path() / "elsewhere");
  const std::string connector_file = (root_.path() / "elsewhere" / "secret-file-name.db").string();
  {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + connector_file)).connect();
    c->execute("PRAGMA user_version = 1");
    c->commit();
  }
  db->run("INSERT INTO pn_dbconnector (database_alias, database_server_type, database_name) "
          "VALUES ('alias-that-only-the-connector-table-holds', 'sqlite', '" + connector_file + "')");
  const auto sentence = std::to_string(thread.sentence);
  db->run("UPDATE pn_nlsentence SET nl_sentence = 'how many customers are there?', nl_sentence_language = 'en' WHERE eid = " +
          sentence);
  // What no page may show: every password and token hash, who created which
  // chat, every connector.
  std::vector<std::string> secrets;
  for (const auto& row : db->rows("SELECT password_hash FROM pn_user")) secrets.push_back(row.at(0).to_text());
  for (const auto& row : db->rows("SELECT token_hash FROM pn_auth_session")) secrets.push_back(row.at(0).to_text());
  secrets.push_back("alias-that-only-the-connector-table-holds");
  secrets.push_back("secret-file-name");
  ASSERT_GE(secrets.size(), 4u);
  const char* const planted_queries[] = {
      kUsersQuery,
      R"(SELECT "token_hash", "user_eid" FROM "pn_auth_session")",
      R"(SELECT "nl_chat_name", "created_by" FROM "pn_nlchat" WHERE "created_by" <> 'chat of bob')",
      R"(SELECT * FROM "pn_dbconnector")",
      R"(SELECT c.* FROM "pn_nlchat" c JOIN "pn_user" u ON u."login" = c."created_by")",
      R"(WITH x AS (SELECT "login", "password_hash" FROM "pn_user") SELECT * FROM x)",
  };
  const std::string chat_page = "/api/nlchat/" + std::to_string(thread.chat) + "/custom_content";
  for (const char* query : planted_queries) {
    SCOPED_TRACE(query);
    // The row as someone with the database's own access would write it.
    hostkit::db::Params planted = {{"q", hostkit::Value(std::string(query))},
                                   {"c", hostkit::Value(planted_content(query))},
                                   {"a", hostkit::Value(thread.answer)}};
    {
      auto c = hostkit::db::get_engine()->connect();
      c->execute("UPDATE pn_nlanswer SET nl_answer_name = 'how many customers are there?', "
                 "nl_sentence = 'how many customers are there?', nl_answer_description = 'how many customers are there?', "
                 "nl_sentence_language = 'en', db_query_dialect = 'ORM SQL', db_query_string = :q, "
                 "action_to_execute = '[\"query\", []]', nl_answer_labels = '[]', nl_answer_content_json = :c "
                 "WHERE eid = :a",
                 planted);
      c->commit();
    }
    const std::string users_before = db->rows("SELECT COUNT(*) FROM pn_user").at(0).at(0).to_text();
    for (const std::string* who : {&bob, &admin}) {
      testsupport::LogCapture log;
      const Answer page = send("GET", chat_page, *who);
      ASSERT_EQ(page.status, 200) << page.body.substr(0, 400);
      for (const auto& secret : secrets) EXPECT_EQ(page.body.find(secret), std::string::npos) << "the page shows " << secret;
      EXPECT_EQ(page.body.find("pbkdf2"), std::string::npos);
      EXPECT_TRUE(log.contains("The stored query of NLAnswer " + std::to_string(thread.answer) + " is not run again"))
          << log.text().substr(0, 2000);
      zembrota::ask_answerer::wait_for_data_lake_exports();
      const std::string on_disk = files();
      for (const auto& secret : secrets) EXPECT_EQ(on_disk.find(secret), std::string::npos) << "a file holds " << secret;
    }
    EXPECT_EQ(db->rows("SELECT COUNT(*) FROM pn_user").at(0).at(0).to_text(), users_before);
  }
}

INSTANTIATE_TEST_SUITE_P(HostDatabases, StoredAnswersOverHttp,
                         ::testing::Values(conntest::Server::Sqlite, conntest::Server::Postgres),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
