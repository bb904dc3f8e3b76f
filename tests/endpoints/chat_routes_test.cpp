// The chat and sentence routes that are served, over the server's request
// handling on SQLite and PostgreSQL, checking the rows after each request:
// sentences created in a chat, sentence and settings changes, scope, the
// clearing of answers and deletion; bad input refused with nothing written;
// other users refused; features not built yet answering 501.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hostkit/auth.h"
#include "hostkit/crud.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/host_requests.h"

namespace {

using namespace hostkit;
using nlohmann::ordered_json;

// Runs each test against both database servers with the same starting rows: one connector and one
// chat owned by ana. A test sends requests through raw or call, then reads the tables over
// connections of its own with query, count or snapshot, so it judges what was stored and not just
// what was answered.
class ChatRoutes : public ::testing::TestWithParam<conntest::Server> {
 protected:
  void SetUp() override {
    load_module("zembrota.modules.nlp.nl_endpoints");
    // Has to come before the insert below, which needs the tables this sets up.
    HOST_TABLES_OR_SKIP(tables_, GetParam(), dir_);
    zembrota::data_substrate::pn_reset_config_cache();
    {
      auto c = db::get_engine()->connect();
      // The eid is fixed so that tests can write it out: add_answer links to 5, and the scope
      // tests use 5 as a connector that exists and 6 as one that does not.
      c->execute("INSERT INTO pn_dbconnector (eid, database_alias) VALUES (5, 'warehouse')");
      c->commit();
    }
    server_.mount("/api", zembrota::nl_endpoints::router());
    server_.mount("/api", create_crud_router(host_models().NLChat));
    server_.set_rights_check(auth::rights_check());
    // The user argument of raw becomes the signed-in user. An empty name means nobody is signed
    // in, which the 401 case depends on.
    server_.set_authenticator(conntest::header_user);
    // These values return in later checks: "chart" must pass to a sentence that names no view
    // type, 50 must give way to a sentence's own row limit, and "Ventas" must not become a
    // sentence's name.
    chat_ = call("POST", "/api/pn_nlchat", "ana",
                 R"({"nl_chat_name": "Ventas", "row_limit": 50, "nl_chat_view_type": "chart"})");
    chat_path_ = "/api/nlchat/" + std::to_string(chat_["eid"].get<long long>());
  }
  // Reset here as well as in SetUp, so that no cached configuration passes from one test to
  // another in either direction.
  void TearDown() override { zembrota::data_substrate::pn_reset_config_cache(); }

  http::Response raw(const std::string& method, const std::string& path, const std::string& user,
                     const std::string& body = {}) {
    return conntest::send(server_, method, path, user, body);
  }
  // The integer division accepts the whole 2xx range: 204 / 100 is 2, 404 / 100 is 4. An empty
  // body is parsed as "null", because parsing an empty text would throw.
  ordered_json call(const std::string& method, const std::string& path, const std::string& user,
                    const std::string& body = {}) {
    auto response = raw(method, path, user, body);
    EXPECT_EQ(response.status / 100, 2) << method << " " << path << ": " << response.body;
    return ordered_json::parse(response.body.empty() ? "null" : response.body);
  }
  db::Result query(const std::string& sql) {
    auto c = db::get_engine()->connect();
    return c->execute(sql);
  }
  long long count(const std::string& sql) { return tables_->count(sql); }
  // The text of five tables, taken before and after a refused request; equal texts show that the
  // request left no trace in them. Links to connectors are not among the five and are counted
  // separately where they matter.
  std::string snapshot() {
    return tables_->rows({"pn_nlchat", "pn_nlsentence", "pn_nlanswer", "has_nl_sentence", "is_interpreted_as"});
  }
  // A stored answer of the sentence, with its links.
  void add_answer(long long sentence) {
    auto c = db::get_engine()->connect();
    // RETURNING hands back the new key in the same statement on both databases, so the two link
    // rows below can use it.
    auto id = c->execute("INSERT INTO pn_nlanswer (nl_answer_name) VALUES ('old answer') RETURNING eid").rows.at(0).at(0);
    c->execute("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (:s, :a)", {{"s", Value(sentence)}, {"a", id}});
    // Gives the answer a link on its far side too, so that clearing answers has a third table to
    // empty besides the answers and their links to sentences.
    c->execute("INSERT INTO connects_via_db_connection (eid_from, eid_to) VALUES (:a, 5)", {{"a", id}});
    c->commit();
  }

  // Declared before tables_, which is set up with it: members are destroyed in reverse order, so
  // the directory outlives the tables.
  testsupport::TempDir dir_;
  std::unique_ptr<conntest::HostTables> tables_;
  http::Server server_;
  ordered_json chat_;
  std::string chat_path_;
};

TEST_P(ChatRoutes, ASentenceCreatedInAChatTakesItsSettingsAndBelongsToItsOwner) {
  // The body also tries to set two values that are not the caller's to choose, the asker and the
  // eid. The checks expect ana and a key other than 99.
  auto sentence = call("POST", chat_path_ + "/nlsentence", "ana",
                       R"({"nl_sentence": "¿cuántos pedidos hay?", "row_limit": 7, "pn_user_who_asked": "bruno", "eid": 99})");
  EXPECT_NE(sentence["eid"], 99);
  // The body names no language, so "es" has to come from the Spanish text itself.
  EXPECT_EQ(sentence["nl_sentence_language"], "es");
  EXPECT_EQ(sentence["row_limit"], 7);
  EXPECT_EQ(sentence["nl_sentence_view_type"], "chart");
  EXPECT_TRUE(sentence["nl_sentence_name"].is_null()) << "the chat's settings are taken, never its name";
  EXPECT_EQ(sentence["pn_user_who_asked"], "ana");
  EXPECT_EQ(count("SELECT COUNT(*) FROM has_nl_sentence WHERE eid_to = " + sentence["eid"].dump()), 1);

  struct Case {
    std::string method, path, user, body;
    int status;
    std::string detail_holds;
  };
  // The long texts are one character past their limits, 4001 against 4000 and 1001 against 1000.
  // Three different failures follow: a body cut short is invalid JSON, "[]" is valid JSON but not
  // an object, and "abc" fails as a path number.
  const std::vector<Case> cases = {
      {"POST", chat_path_ + "/nlsentence", "bruno", R"({"nl_sentence": "x"})", 403, "Not allowed"},
      {"POST", chat_path_ + "/nlsentence", "", R"({"nl_sentence": "x"})", 401, "Not authenticated"},
      {"POST", "/api/nlchat/999999/nlsentence", "ana", R"({"nl_sentence": "x"})", 404, "NLChat not found"},
      {"POST", chat_path_ + "/nlsentence", "ana", R"({"nl_sentence": 5})", 422, R"(["body","nl_sentence"])"},
      {"POST", chat_path_ + "/nlsentence", "ana", R"({"nl_sentence": ["a"]})", 422, R"(["body","nl_sentence"])"},
      {"POST", chat_path_ + "/nlsentence", "ana", "{\"nl_sentence\": \"" + std::string(4001, 'a') + "\"}", 422,
       "at most 4000"},
      {"POST", chat_path_ + "/nlsentence", "ana", "{\"nl_sentence_name\": \"" + std::string(1001, 'a') + "\"}", 422,
       "at most 1000"},
      {"POST", chat_path_ + "/nlsentence", "ana", R"({"nl_sentence": "x", "row_limit": "ten"})", 422, "row_limit"},
      {"POST", chat_path_ + "/nlsentence", "ana", R"({"nl_sentence": )", 422, "json_invalid"},
      {"POST", chat_path_ + "/nlsentence", "ana", "[]", 422, "dict_type"},
      {"POST", "/api/nlchat/abc/nlsentence", "ana", "{}", 422, "int_parsing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path + " " + c.body.substr(0, 50));
    // Taken anew for each case, so a case that does write is reported under its own trace and does
    // not make the following ones fail.
    const std::string before = snapshot();
    auto response = raw(c.method, c.path, c.user, c.body);
    EXPECT_EQ(response.status, c.status) << response.body;
    EXPECT_NE(response.body.find(c.detail_holds), std::string::npos) << response.body;
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_P(ChatRoutes, ChangingASentencesTextDropsItsOldAnswersAndSettingsReachTheSentences) {
  auto sentence = call("POST", chat_path_ + "/nlsentence", "ana", R"({"nl_sentence": "how many orders?"})");
  const long long s = sentence["eid"];
  const std::string path = "/api/nlsentence/" + std::to_string(s);
  add_answer(s);
  // Changing the name alone must keep the answer added above; the next request changes the text,
  // and that is what makes the answer out of date.
  EXPECT_EQ(call("PATCH", path, "ana", R"({"nl_sentence_name": "orders"})")["nl_sentence_name"], "orders");
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlanswer"), 1) << "an unchanged text keeps its answers";
  // The same sentence is now reached through its chat's path, so both ways of addressing it are
  // covered.
  auto changed = call("PATCH", chat_path_ + "/nlsentence/" + std::to_string(s), "ana",
                      R"({"nl_sentence": "¿cuántos clientes hay?", "pn_user_who_asked": "bruno"})");
  EXPECT_EQ(changed["nl_sentence_language"], "es");
  EXPECT_EQ(changed["pn_user_who_asked"], "ana");
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlanswer"), 0);
  // The links must go together with the answer, or they would point at a row that no longer
  // exists.
  EXPECT_EQ(count("SELECT COUNT(*) FROM is_interpreted_as"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM connects_via_db_connection"), 0);

  for (const std::string body : {R"({"row_limit": "x"})", R"({"show_results_context": "yes"})", R"({"nl_sentence": null})"}) {
    SCOPED_TRACE(body);
    const std::string before = snapshot();
    EXPECT_EQ(raw("PATCH", path, "ana", body).status, 422);
    // The same bad body gives ana 422 and bruno 403, so access is decided before the body is
    // judged.
    EXPECT_EQ(raw("PATCH", path, "bruno", body).status, 403);
    EXPECT_EQ(snapshot(), before);
  }
  EXPECT_EQ(raw("PATCH", "/api/nlsentence/999999", "ana", "{}").status, 404);

  // Here the chat's name does reach the sentence, unlike at creation: the sentence's row limit
  // goes from the inherited 50 to 9 and its name becomes "Clientes". The created_by member must be
  // ignored.
  auto synced = call("PATCH", chat_path_ + "/sync_nlsentence_settings", "ana",
                     R"({"row_limit": 9, "nl_chat_name": "Clientes", "created_by": "bruno"})");
  EXPECT_EQ(synced.dump(), R"({"updated_nlchat_eid":)" + chat_["eid"].dump() + R"(,"synced_sentence_eids":[)" +
                               std::to_string(s) + "]}");
  auto row = query("SELECT row_limit, nl_sentence_name FROM pn_nlsentence").rows.at(0);
  EXPECT_EQ(row.at(0).as_int(), 9);
  EXPECT_EQ(row.at(1).as_text(), "Clientes");
  EXPECT_EQ(query("SELECT created_by FROM pn_nlchat").rows.at(0).at(0).as_text(), "ana");
  const std::string before = snapshot();
  // One good member and one bad: the valid row_limit of 3 must not be stored when nl_chat_name is
  // refused.
  EXPECT_EQ(raw("PATCH", chat_path_ + "/sync_nlsentence_settings", "ana", R"({"row_limit": 3, "nl_chat_name": 4})").status,
            422);
  EXPECT_EQ(snapshot(), before);
}

TEST_P(ChatRoutes, ScopeIsCheckedAndSavedWithTheClearingOfAnswersAndSentencesLeaveWithTheirLinks) {
  auto sentence = call("POST", chat_path_ + "/nlsentence", "ana", R"({"nl_sentence": "list customers"})");
  const long long s = sentence["eid"];
  add_answer(s);
  EXPECT_EQ(call("GET", chat_path_ + "/scope", "ana").dump(),
            R"({"nl_chat_eid":)" + chat_["eid"].dump() + R"(,"modules":[],"db_connectors":[],"document_urls":[]})");
  // Connector 6 does not exist, and "5" is refused as text although connector 5 exists. 1e999 is
  // beyond the range of a double, so the last body fails even though its document_urls is a proper
  // list.
  for (const std::string body : {R"({"modules": ["no.such.module"]})", R"({"db_connector_eids": [6]})",
                                 R"({"db_connector_eids": ["5"]})", R"({"document_urls": ["http://127.0.0.1/x"]})",
                                 R"({"modules": "all"})",
                                 // No scope member at all would reset the scope and clear the answers.
                                 "{}", R"({"x": 1})", R"({"modules": null})", R"({"document_urls": [], "n": 1e999})"}) {
    SCOPED_TRACE(body);
    const std::string before = snapshot();
    auto response = raw("PATCH", chat_path_ + "/scope", "ana", body);
    EXPECT_EQ(response.status, 422) << response.body;
    EXPECT_EQ(snapshot(), before);
  }
  auto saved = call("PATCH", chat_path_ + "/scope", "ana", R"({"db_connector_eids": [5]})");
  // The one answer counted was added before the refused requests, so none of them cleared it.
  EXPECT_EQ(saved["cleared_answer_count"], 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlanswer"), 0);
  EXPECT_EQ(call("GET", chat_path_ + "/scope", "ana")["db_connectors"].dump(), R"([{"eid":5,"database_alias":"warehouse"}])");
  // A member left out stays as it is; an empty list lifts that restriction.
  add_answer(s);
  auto modules_only = call("PATCH", chat_path_ + "/scope", "ana", R"({"modules": []})");
  EXPECT_EQ(modules_only["db_connector_eids"].dump(), "[5]");
  // The modules list was already empty, yet saving it still clears the answer: the clearing
  // follows from the save, not from a difference in the scope.
  EXPECT_EQ(modules_only["cleared_answer_count"], 1);
  EXPECT_EQ(call("GET", chat_path_ + "/scope", "ana")["db_connectors"].dump(), R"([{"eid":5,"database_alias":"warehouse"}])");
  EXPECT_EQ(call("PATCH", chat_path_ + "/scope", "ana", R"({"db_connector_eids": []})")["db_connector_eids"].dump(), "[]");
  EXPECT_EQ(call("GET", chat_path_ + "/scope", "ana")["db_connectors"].dump(), "[]");
  call("PATCH", chat_path_ + "/scope", "ana", R"({"db_connector_eids": [5]})");
  {
    // A connector removed since, and one named twice: each existing one shows once.
    auto c = db::get_engine()->connect();
    // Written straight into the table because the route refuses connector 6, as shown above.
    // Reading must drop the 6 and fold the two 5s into one.
    c->execute("UPDATE pn_nlchat SET scope_db_connector_eids = '[5, 6, 5]'");
    c->commit();
  }
  EXPECT_EQ(call("GET", chat_path_ + "/scope", "ana")["db_connectors"].dump(), R"([{"eid":5,"database_alias":"warehouse"}])");
  EXPECT_EQ(raw("GET", chat_path_ + "/scope", "bruno").status, 403);
  EXPECT_EQ(raw("GET", "/api/nlchat/scope-options/modules/no.such/models", "ana").status, 404);
  EXPECT_EQ(call("GET", "/api/nlchat/scope-options/document-urls", "ana").dump(), R"({"total":0,"items":[]})");

  add_answer(s);
  auto cleared = call("DELETE", chat_path_ + "/answers", "ana");
  EXPECT_EQ(cleared["nl_sentence_eids"].dump(), "[" + std::to_string(s) + "]");
  EXPECT_EQ(cleared["cleared_count"], 1);
  add_answer(s);
  {
    auto c = db::get_engine()->connect();
    // The link's target 77 needs no row of its own; what counts is that a link starting at the
    // sentence disappears with it.
    c->execute("INSERT INTO nlsentence_is_limited_to (eid_from, eid_to) VALUES (:s, 77)", {{"s", Value(s)}});
    c->commit();
  }
  // Bruno's attempt comes first, so ana's 204 also shows that the refused request left the
  // sentence in place.
  EXPECT_EQ(raw("DELETE", "/api/nlsentence/" + std::to_string(s), "bruno").status, 403);
  auto deleted = raw("DELETE", "/api/nlsentence/" + std::to_string(s), "ana");
  EXPECT_EQ(deleted.status, 204);
  EXPECT_EQ(deleted.body, "");
  // Whole tables can be counted because this test has a single sentence; a remaining row of any
  // kind would be a leftover of it.
  for (const char* table : {"pn_nlsentence", "pn_nlanswer", "has_nl_sentence", "is_interpreted_as",
                            "connects_via_db_connection", "nlsentence_is_limited_to"})
    EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  EXPECT_EQ(raw("DELETE", "/api/nlsentence/" + std::to_string(s), "ana").status, 404);
}

TEST_P(ChatRoutes, AdminRoutesCheckAccessBeforeParameters) {
  EXPECT_EQ(raw("GET", "/api/agent-toolset", "ana").status, 403);
  // A number where the question's text belongs: ana gets 403 and root gets 422 for the same body,
  // which shows the order of the two checks.
  EXPECT_EQ(raw("POST", "/api/deterministic-plans/x/measure-baseline", "ana", R"({"sample_question": 1})").status, 403);
  EXPECT_EQ(raw("POST", "/api/deterministic-plans/x/measure-baseline", "root", R"({"sample_question": 1})").status, 422);
  EXPECT_EQ(raw("POST", "/api/has_nl_sentence", "ana", "{}").status, 403);
  EXPECT_EQ(raw("GET", "/api/ai-config/models/no-such-provider", "root").status, 404);
}

TEST_P(ChatRoutes, APageEmbeddingTargetIsNeverAUserRecordNorAnotherUsersChat) {
  auto session = get_session();
  const long long chat = chat_["eid"];
  // The resolver is called directly and not through a request, so the users are built by hand.
  const http::User ana{2, "ana", "User"}, bruno{3, "bruno", "User"};
  struct Case {
    std::optional<std::string> type;
    std::optional<long long> id;
    // A reference, so the users must outlive the cases; both are declared earlier in the same
    // function.
    const http::User& user;
    bool found;
  };
  // A chat can be named by its model or by its table. A stranger's chat, a missing chat, a user
  // record, an unknown or empty type and a missing id all end in the same empty result, so a
  // caller cannot tell them apart.
  const Case cases[] = {
      {"NLChat", chat, ana, true},   {"pn_nlchat", chat, ana, true}, {"NLChat", chat, bruno, false},
      {"User", 1, ana, false},       {"pn_user", 1, ana, false},     {"NLChat", 999999, ana, false},
      {"NoSuchModel", 1, ana, false}, {"", chat, ana, false},        {"NLChat", std::nullopt, ana, false},
  };
  {
    auto c = db::get_engine()->connect();
    // Puts a row in the user table, so the refusal of user records is not merely the result of an
    // empty table.
    c->execute("INSERT INTO pn_user (login, role) VALUES ('someone', 'User')");
    c->commit();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.value_or("<none>") + " as " + c.user.login);
    auto found = zembrota::nl_endpoints::_resolve_target_entities(c.type, c.id, *session, c.user);
    EXPECT_EQ(found.has_value(), c.found);
    if (found) {
      EXPECT_EQ(found->size(), 1u);
    }
  }
}

// A further server is added to Values. The generated names become part of the test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Databases, ChatRoutes, ::testing::Values(conntest::Server::Sqlite, conntest::Server::Postgres),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
