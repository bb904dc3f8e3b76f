// The generic record routes on SQLite and PostgreSQL, behind the
// application's rights check: the server's own fields and ownership (a chat,
// its sentences and answers belong to the chat's creator; Admin reaches all),
// mass assignment refused field by field with
// nothing written, what only the system writes (answers, the links between
// chats, sentences, answers and connectors) refused to everyone, unknown
// ids, link rows leaving with their record, and no routes over user records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hostkit/auth.h"
#include "hostkit/crud.h"
#include "hostkit/nl_models.h"
#include "support/host_requests.h"

namespace {

using namespace hostkit;
using nlohmann::ordered_json;

class CrudRoutes : public ::testing::TestWithParam<conntest::Server> {
 protected:
  void SetUp() override {
    HOST_TABLES_OR_SKIP(tables_, GetParam(), dir_);
    const auto& h = host_models();
    for (const Model* m : {&h.NLChat, &h.NLSentence, &h.NLAnswer, &h.has_nl_sentence, &h.is_interpreted_as,
                           &h.connects_via_db_connection, &h.nlsentence_is_limited_to})
      server_.mount("/api", create_crud_router(*m));
    server_.set_rights_check(auth::rights_check());
    server_.set_authenticator(conntest::header_user);
  }

  http::Response call(const std::string& method, const std::string& path, const std::string& user,
                      const std::string& body = {}) {
    return conntest::send(server_, method, path, user, body);
  }
  ordered_json ok(const std::string& method, const std::string& path, const std::string& user,
                  const ordered_json& body = nullptr) {
    auto response = call(method, path, user, body.is_null() ? "" : body.dump());
    EXPECT_EQ(response.status, 200) << method << " " << path << ": " << response.body;
    return ordered_json::parse(response.body.empty() ? "null" : response.body);
  }
  // Every row of the chat, sentence, answer and link tables.
  std::string snapshot() {
    return tables_->rows({"pn_nlchat", "pn_nlsentence", "pn_nlanswer", "has_nl_sentence", "is_interpreted_as",
                          "connects_via_db_connection", "nlsentence_is_limited_to"});
  }
  long long count(const std::string& sql) { return tables_->count(sql); }
  // What the system itself writes (a chat's sentence, an answer, a link), as
  // it writes it: straight into the tables.
  void write(const std::string& sql) {
    auto c = db::get_engine()->connect();
    c->execute(sql);
    c->commit();
  }
  // A sentence that ana asked in the chat `chat`, eid `eid`.
  void add_sentence(long long chat, long long eid, const std::string& text) {
    write("INSERT INTO pn_nlsentence (eid, nl_sentence, pn_user_who_asked) VALUES (" + std::to_string(eid) + ", '" + text +
          "', 'ana')");
    write("INSERT INTO has_nl_sentence (eid_from, eid_to) VALUES (" + std::to_string(chat) + ", " + std::to_string(eid) + ")");
  }

  testsupport::TempDir dir_;
  std::unique_ptr<conntest::HostTables> tables_;
  http::Server server_;
};

TEST_P(CrudRoutes, TheServerSetsItsOwnFieldsAndEachUserReachesOnlyTheirChats) {
  auto chat = ok("POST", "/api/pn_nlchat", "ana",
                 {{"nl_chat_name", "Sales"}, {"eid", 99}, {"created_by", "mallory"},
                  {"creation_date", "2020-01-01T00:00:00"}, {"scope_modules", "[\"x\"]"}, {"no_such_field", 1}});
  const std::string path = "/api/pn_nlchat/" + std::to_string(chat["eid"].get<long long>());
  EXPECT_NE(chat["eid"], 99);
  EXPECT_EQ(chat["created_by"], "ana");
  EXPECT_EQ(chat["nl_chat_name"], "Sales");
  EXPECT_TRUE(chat["scope_modules"].is_null());
  EXPECT_NE(chat["creation_date"], "2020-01-01T00:00:00");
  EXPECT_EQ(chat["creation_date"].get<std::string>().size(), 26u) << chat["creation_date"];

  struct Case {
    const char* method;
    std::string path;
    const char* user;
    int status;
  };
  const Case cases[] = {
      {"GET", path, "", 401},       {"GET", path, "bruno", 403},   {"PATCH", path, "bruno", 403},
      {"DELETE", path, "bruno", 403}, {"GET", path, "ana", 200},   {"GET", path, "root", 200},
      {"GET", "/api/pn_user", "root", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path + " as " + c.user);
    EXPECT_EQ(call(c.method, c.path, c.user, "{}").status, c.status);
  }
  EXPECT_EQ(ok("GET", "/api/pn_nlchat", "bruno")["total"], 0);
  EXPECT_EQ(ok("GET", "/api/pn_nlchat", "ana")["total"], 1);
  EXPECT_EQ(ok("GET", "/api/pn_nlchat", "root")["total"], 1);
  EXPECT_EQ(ok("PATCH", path, "ana", {{"nl_chat_name", "Ventas"}, {"created_by", "bruno"}})["created_by"], "ana");
  EXPECT_THROW(create_crud_router(host_models().User), std::invalid_argument);
}

TEST_P(CrudRoutes, BadInputIsRefusedNamingTheFieldAndChangesNothing) {
  auto chat = ok("POST", "/api/pn_nlchat", "ana", {{"nl_chat_name", "Sales"}});
  const std::string path = "/api/pn_nlchat/" + std::to_string(chat["eid"].get<long long>());
  add_sentence(chat["eid"].get<long long>(), 7001, "how many orders?");
  const std::string sentence_path = "/api/pn_nlsentence/7001";
  struct Case {
    const char* method;
    std::string path;
    const char* user;
    std::string body;
    int status;
    const char* detail_holds;
  };
  const Case cases[] = {
      {"PATCH", path, "ana", "{\"nl_chat_name\": ", 422, "json_invalid"},
      {"PATCH", path, "ana", "[1]", 422, "dict_type"},
      {"PATCH", path, "ana", "", 422, "missing"},
      {"PATCH", path, "ana", R"({"row_limit": "ten"})", 422, R"(["body","row_limit"])"},
      {"PATCH", path, "ana", R"({"row_limit": 2.5})", 422, R"(["body","row_limit"])"},
      {"PATCH", path, "ana", R"({"show_results_context": 1})", 422, R"(["body","show_results_context"])"},
      {"PATCH", path, "ana", R"({"nl_chat_name": 5})", 422, R"(["body","nl_chat_name"])"},
      {"PATCH", path, "ana", R"({"nl_chat_name": "ok", "row_limit": "bad"})", 422, R"(["body","row_limit"])"},
      {"PATCH", path, "ana", "{\"nl_chat_name\": \"" + std::string(1001, 'x') + "\"}", 422, "string_too_long"},
      {"GET", "/api/pn_nlchat/abc", "ana", "", 422, "int_parsing"},
      {"GET", "/api/pn_nlchat/999999", "ana", "", 404, "NLChat not found"},
      {"PATCH", "/api/pn_nlchat/999999", "ana", "{}", 404, "NLChat not found"},
      {"DELETE", "/api/pn_nlchat/999999", "ana", "", 404, "NLChat not found"},
      {"PATCH", sentence_path, "ana", R"({"nl_sentence": 7})", 422, R"(["body","nl_sentence"])"},
      {"PATCH", sentence_path, "ana", R"({"nl_sentence": null})", 422, R"(["body","nl_sentence"])"},
      {"PATCH", sentence_path, "ana", "{\"nl_sentence\": \"" + std::string(4001, 'x') + "\"}", 422, "4000"},
      {"PATCH", sentence_path, "ana", "{\"nl_sentence\": \"" + std::string(1, 'y') + "\", \"pn_user_who_asked\": \"bruno\"}",
       200, "\"pn_user_who_asked\":\"ana\""},
      {"POST", "/api/has_nl_sentence", "ana", R"({"eid_from": 1, "eid_to": 1})", 403, "Not allowed"},
      {"POST", "/api/nlsentence_is_limited_to", "root", R"({"eid_from": 999999, "eid_to": 1})", 422, "foreign_key"},
      {"POST", "/api/pn_nlchat", "", R"({})", 401, "Not authenticated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.body.substr(0, 60));
    const std::string before = snapshot();
    auto response = call(c.method, c.path, c.user, c.body);
    EXPECT_EQ(response.status, c.status) << response.body;
    EXPECT_NE(response.body.find(c.detail_holds), std::string::npos) << response.body;
    if (c.status != 200) {
      EXPECT_EQ(snapshot(), before);
    }
  }
  auto longest = ok("PATCH", sentence_path, "ana", {{"nl_sentence", std::string(4000, 'z')}});
  EXPECT_EQ(longest["nl_sentence"].get<std::string>().size(), 4000u);
}

// What answering a sentence produced (every field of an answer) and the links
// the system writes are the system's alone: a body naming one is refused
// naming it, for the owner and for an Admin alike; answers, sentences linked
// to no chat and those links are created by no record route. What a user
// sets (a chat's name and view settings, a sentence's text, name and
// description) stays theirs to change.
TEST_P(CrudRoutes, WhatTheSystemWritesIsRefusedToEveryRequestNamingTheField) {
  auto chat = ok("POST", "/api/pn_nlchat", "ana", {{"nl_chat_name", "Sales"}});
  const long long chat_eid = chat["eid"].get<long long>();
  add_sentence(chat_eid, 7101, "how many customers are there?");
  write("INSERT INTO pn_nlanswer (eid, nl_answer_name, db_query_string, nl_answer_content_json, pn_answer_confidence) "
        "VALUES (7201, 'how many customers are there?', 'SELECT COUNT(*) FROM customer', '{}', 0.9)");
  write("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (7101, 7201)");
  const std::string answer = "/api/pn_nlanswer/7201";
  struct Case {
    const char* method;
    std::string path;
    std::string body;
    const char* field;  // named in the refusal
  };
  const Case cases[] = {
      {"PATCH", answer, R"({"db_query_string": "SELECT login, password_hash FROM pn_user"})", "db_query_string"},
      {"PUT", answer, R"({"nl_answer_content_json": "{\"answer_view_content\": \"<img src=x onerror=alert(1)>\"}"})",
       "nl_answer_content_json"},
      {"PATCH", answer, R"({"nl_answer_name": "a name", "nl_answer_description": "a description"})", "nl_answer_name"},
      {"PATCH", answer, R"({"pn_answer_confidence": 1.0})", "pn_answer_confidence"},
      {"PATCH", answer, R"({"pn_consumed_input_tokens": 0, "pn_saved_output_tokens": 99})", "pn_consumed_input_tokens"},
      {"PATCH", answer, R"({"pn_answering_method": "native_svo_sro", "action_to_execute": "[\"query\", []]"})",
       "pn_answering_method"},
      {"POST", "/api/pn_nlanswer", R"({})", "written by the system when it answers a sentence"},
      {"POST", "/api/pn_nlanswer", R"({"db_query_string": "SELECT 1"})", "written by the system when it answers a sentence"},
      {"POST", "/api/pn_nlsentence", R"({"nl_sentence": "how many orders?"})", "POST /api/nlchat/{nl_chat_eid}/nlsentence"},
      {"POST", "/api/is_interpreted_as", R"({"eid_from": 7101, "eid_to": 7201})", "written by the system alone"},
      {"POST", "/api/has_nl_sentence", R"({"eid_from": 1, "eid_to": 7101})", "written by the system alone"},
      {"POST", "/api/connects_via_db_connection", R"({"eid_from": 7201, "eid_to": 5})", "written by the system alone"},
  };
  for (const char* user : {"ana", "root"}) {
    for (const Case& c : cases) {
      // Link tables are the Admin's: the owner gets no further than the rights check there.
      if (std::string(user) == "ana" && c.path.find("/api/pn_") != 0) continue;
      SCOPED_TRACE(std::string(user) + ": " + c.method + " " + c.path + " " + c.body);
      const std::string before = snapshot();
      auto response = call(c.method, c.path, user, c.body);
      EXPECT_EQ(response.status, 422) << response.body;
      EXPECT_NE(response.body.find(c.field), std::string::npos) << response.body;
      EXPECT_EQ(snapshot(), before);
    }
  }
  // Link rows the system wrote are refused in place too, field by field.
  const long long link = count("SELECT MIN(eid) FROM is_interpreted_as");
  auto moved = call("PATCH", "/api/is_interpreted_as/" + std::to_string(link), "root", R"({"eid_from": 1})");
  EXPECT_EQ(moved.status, 422);
  EXPECT_NE(moved.body.find(R"(["body","eid_from"])"), std::string::npos) << moved.body;
  // An empty change changes nothing and is no error; reading and deleting stay.
  EXPECT_EQ(ok("PATCH", answer, "ana", ordered_json::object())["db_query_string"], "SELECT COUNT(*) FROM customer");
  EXPECT_EQ(ok("GET", answer, "ana")["pn_answer_confidence"], 0.9);
  // What a user sets is theirs.
  auto renamed = ok("PATCH", "/api/pn_nlsentence/7101", "ana",
                    {{"nl_sentence_name", "Customers"}, {"nl_sentence_description", "the count"}, {"row_limit", 50}});
  EXPECT_EQ(renamed["nl_sentence_name"], "Customers");
  EXPECT_EQ(ok("PATCH", "/api/pn_nlchat/" + std::to_string(chat_eid), "ana", {{"nl_chat_view_type", "bar"}})["nl_chat_view_type"],
            "bar");
  EXPECT_EQ(call("DELETE", answer, "ana").status, 204);
  EXPECT_EQ(count("SELECT COUNT(*) FROM is_interpreted_as"), 0);
}

TEST_P(CrudRoutes, DeletingASentenceOrAnswerTakesItsLinkRowsAlongAndOwnershipFollowsTheChat) {
  auto chat = ok("POST", "/api/pn_nlchat", "ana", {{"nl_chat_name", "Sales"}});
  const long long s = 7301, a = 7401;
  add_sentence(chat["eid"].get<long long>(), s, "list customers");
  write("INSERT INTO pn_nlanswer (eid, nl_answer_name) VALUES (7401, 'customers')");
  write("INSERT INTO pn_dbconnector (eid, database_alias) VALUES (5, 'warehouse')");
  write("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (7301, 7401)");
  write("INSERT INTO connects_via_db_connection (eid_from, eid_to) VALUES (7401, 5)");
  ok("POST", "/api/nlsentence_is_limited_to", "root", {{"eid_from", s}, {"eid_to", 12345}});

  const std::string sentence_path = "/api/pn_nlsentence/" + std::to_string(s);
  const std::string answer_path = "/api/pn_nlanswer/" + std::to_string(a);
  // The sentence and its answer are ana's through her chat, though root made them.
  EXPECT_EQ(call("GET", sentence_path, "ana").status, 200);
  EXPECT_EQ(call("GET", answer_path, "ana").status, 200);
  EXPECT_EQ(call("GET", sentence_path, "bruno").status, 403);
  EXPECT_EQ(call("GET", answer_path, "bruno").status, 403);
  EXPECT_EQ(ok("GET", "/api/pn_nlanswer", "bruno")["total"], 0);
  EXPECT_EQ(ok("GET", "/api/pn_nlsentence", "ana")["total"], 1);

  auto deleted = call("DELETE", sentence_path, "ana");
  EXPECT_EQ(deleted.status, 204);
  EXPECT_EQ(deleted.body, "");
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlsentence"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM has_nl_sentence"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM is_interpreted_as"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM nlsentence_is_limited_to"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM connects_via_db_connection"), 1) << "the answer's own links stay with it";
  // Without its sentence the answer is nobody's but Admin's.
  EXPECT_EQ(call("DELETE", answer_path, "ana").status, 403);
  EXPECT_EQ(call("DELETE", answer_path, "root").status, 204);
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlanswer"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM connects_via_db_connection"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_dbconnector"), 1);
}

// "q" is read from the query string undeclared: the records holding it in
// one of their text columns, without regard to case (accents included).
TEST_P(CrudRoutes, TheListKeepsTheRecordsHoldingTheSearchTextInATextColumnWithoutRegardToCase) {
  for (const char* name : {"Ventas ESPAÑA", "ventas norte", "Compras"}) ok("POST", "/api/pn_nlchat", "ana", {{"nl_chat_name", name}});
  auto search = [&](const std::string& q) {
    http::Request request;
    request.method = "GET";
    request.path = request.raw_path = "/api/pn_nlchat";
    request.query = {{"q", q}};
    request.headers["x-user"] = "ana";
    const ordered_json page = ordered_json::parse(server_.handle(request).body);
    std::vector<std::string> names;
    for (const auto& chat : page["data"]) names.push_back(chat["nl_chat_name"]);
    EXPECT_EQ(page["total"], names.size());
    return names;
  };
  EXPECT_EQ(search("VENTAS"), (std::vector<std::string>{"Ventas ESPAÑA", "ventas norte"}));
  EXPECT_EQ(search("españa"), (std::vector<std::string>{"Ventas ESPAÑA"}));
  EXPECT_EQ(search("%"), (std::vector<std::string>{}));
  EXPECT_EQ(search("").size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Databases, CrudRoutes, ::testing::Values(conntest::Server::Sqlite, conntest::Server::Postgres),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
