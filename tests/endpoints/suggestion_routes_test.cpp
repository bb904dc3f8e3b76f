// The suggestion routes over HTTP on 127.0.0.1, on SQLite and PostgreSQL:
// their own checks (404 texts, 422, other users' records) come first; with
// no generator installed they then answer 501; with a scripted generator
// installed they answer {"llm_available", "suggestions"} and hand the
// generator the record, model, key, table scope and locale the page asked
// about.
#include <gtest/gtest.h>

#include <httplib.h>

#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "hostkit/auth.h"
#include "hostkit/i18n.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nl_endpoints/suggestions.h"
#include "support/host_requests.h"

namespace {

using namespace hostkit;
using nlohmann::ordered_json;
namespace nle = zembrota::nl_endpoints;

// What a scripted generator was given, as text for easy comparison.
struct Received {
  std::string generator;  // which generator ran
  std::string subject;    // chat eid, model class names, key, connector eid and tables
  std::string locale;     // "<none>" for none
  std::string user;
};

// Each test gets its own tables, a server running on a second thread and a clean set of
// generators. Requests go through real sockets, so a generator runs on the server's side while the
// test body waits in get(). What it saw comes back through received_.
class SuggestionRoutes : public ::testing::TestWithParam<conntest::Server> {
 protected:
  void SetUp() override {
    load_module("zembrota.modules.nlp.nl_endpoints");
    HOST_TABLES_OR_SKIP(tables_, GetParam(), dir_);
    {
      auto c = db::get_engine()->connect();
      // The connector's eid is fixed at 5 because the test paths name it. The chat's eid comes
      // from the database, so paths to the chat are built from chat_.
      c->execute("INSERT INTO pn_dbconnector (eid, database_alias) VALUES (5, 'warehouse')");
      chat_ = c->execute("INSERT INTO pn_nlchat (nl_chat_name, nl_chat_language, created_by) "
                         "VALUES ('Ventas', 'es', 'ana') RETURNING eid")
                  .rows.at(0)
                  .at(0)
                  .as_int();
      // Without the commit the rows would be rolled back with the connection and the requests
      // would find neither connector nor chat.
      c->commit();
    }
    // Installing returns the set that was there before, kept here for TearDown. The empty set is
    // the state in which the routes answer 501, so a test that wants suggestions calls
    // install_scripted first.
    previous_ = nle::install_suggestion_generators({});
    // Port 0 lets the system pick a free port. bind() reports which, and port_ is set before the
    // serving thread starts and before get() needs it.
    server_ = std::make_unique<http::Server>(http::ServerOptions{.port = 0});
    server_->mount("/api", nle::router());
    server_->set_rights_check(auth::rights_check());
    server_->set_authenticator(conntest::header_user);
    port_ = server_->bind();
    serving_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    // server_ is still null if SetUp ended before creating it, and then there is no thread to join
    // either.
    if (server_) {
      // run() has to return before join() can, so the stop comes first. A thread left unjoined
      // would end the whole process when the fixture is destroyed.
      server_->stop();
      serving_.join();
    }
    // The scripted generators hold a pointer to this fixture, so they must be out of the
    // process-wide set before it is destroyed, and after the join no request can still be running
    // one.
    nle::install_suggestion_generators(previous_);
  }

  struct Reply {
    // Stays -1 when no response arrived, which no expected status equals, so a failed connection
    // shows up as a failed comparison.
    int status = -1;
    ordered_json body;
  };
  Reply get(const std::string& path, const std::string& user, const httplib::Params& query = {},
            httplib::Headers headers = {}) {
    httplib::Client client("127.0.0.1", port_);
    // An empty user sends no header at all, which is the unauthenticated request that expects 401.
    if (!user.empty()) headers.emplace("x-user", user);
    auto r = client.Get(path, query, headers);
    if (!r) return {};
    // With exceptions off, a body that is not JSON becomes a discarded value instead of a throw,
    // so the status can still be compared.
    return {r->status, ordered_json::parse(r->body, nullptr, false)};
  }
  std::string chat_path() const { return "/api/nlchat/" + std::to_string(chat_) + "/ask-suggester"; }

  // Generators that record what they were given and answer one suggestion.
  void install_scripted(bool llm_available) {
    // The generators below copy this lambda, and with it the pointer to the fixture. They all
    // report through it, so one received_ entry stands for one generator call.
    const auto record = [this](std::string generator, std::string subject, const nle::SuggestionCall& call) {
      // The push happens on the server's side and take_received() runs on the test's thread, so
      // both take the lock.
      std::lock_guard lock(mutex_);
      received_.push_back({std::move(generator), std::move(subject), call.locale.value_or("<none>"),
                           call.user ? call.user->login : "<nobody>"});
      // The non-ASCII text and the embedded quotes make the exact body comparison in the chat test
      // cover encoding and escaping as well.
      return nle::Suggestions{{"follow_up", "¿Y en 2023?"}, {"native_syntax", "list \"orders\""}};
    };
    const auto names = [](const std::vector<const Model*>& models) {
      std::string out;
      for (const Model* m : models) out += (out.empty() ? "" : ",") + m->class_name;
      return out;
    };
    nle::SuggestionGenerators g;
    g._llm_and_availability = [llm_available] { return llm_available; };
    g._llm_and_availability_for_suggestion_methods = [llm_available] { return llm_available; };
    g.generate_chat_page_suggestions = [=](const Record& chat, const nle::SuggestionCall& call) {
      return record("chat", chat.pk().to_text(), call);
    };
    g.generate_model_list_suggestions = [=](const Model& model, const nle::SuggestionCall& call) {
      return record("model_list", model.class_name, call);
    };
    g.generate_model_show_suggestions = [=](const Model& model, const Value& pk, const nle::SuggestionCall& call) {
      // The int or text prefix shows how the route typed the key from the path: "42" is recorded
      // as "int 42", "ab-1" as "text ab-1".
      return record("model_show", model.class_name + " " + (pk.is_int() ? "int " : "text ") + pk.to_text(), call);
    };
    g.generate_exceptionalert_show_suggestions = [=](const Value& pk, const nle::SuggestionCall& call) {
      return record("alert_show", (pk.is_int() ? "int " : "text ") + pk.to_text(), call);
    };
    g.generate_dashboard_tab_suggestions = [=](const std::vector<const Model*>& models, const nle::SuggestionCall& call) {
      return record("dashboard_tab", names(models), call);
    };
    g.generate_dbconnector_show_data_suggestions = [=](const Record& connector,
                                                       const std::optional<std::vector<std::string>>& tables,
                                                       const nle::SuggestionCall& call) {
      // Keeps two cases apart: no table list at all is written "<all>", while a list that is
      // present but empty is written "[]".
      std::string scope = tables ? ordered_json(*tables).dump() : "<all>";
      return record("connector_data", connector.get("database_alias").to_text() + " " + scope, call);
    };
    nle::install_suggestion_generators(std::move(g));
  }
  // Empties the record as it reads it, so the next call reports just the requests made in between.
  std::vector<Received> take_received() {
    std::lock_guard lock(mutex_);
    return std::exchange(received_, {});
  }

  // Declared first and so destroyed last, after the tables that were set up with it and the server
  // that reads them.
  testsupport::TempDir dir_;
  std::unique_ptr<conntest::HostTables> tables_;
  std::unique_ptr<http::Server> server_;
  std::thread serving_;
  int port_ = 0;
  long long chat_ = 0;
  nle::SuggestionGenerators previous_;
  std::mutex mutex_;
  std::vector<Received> received_;
};

TEST_P(SuggestionRoutes, OwnChecksComeFirstThenTheGeneratorsNotBuiltAnswer501) {
  struct Case {
    std::string path;
    httplib::Params query;
    std::string user;
    int status;
    std::string detail_holds;
  };
  const std::string pending = "Not implemented yet: suggested sentences";
  // The status tells which check stopped the request. For connector "x", ana gets 403 and root
  // 422, so the rights check runs before the key is parsed. The user model gets the same 404 text
  // as a name that matches nothing, even for root.
  const std::vector<Case> cases = {
      {chat_path(), {}, "ana", 501, pending},
      {chat_path(), {}, "bruno", 403, "Not allowed"},
      {chat_path(), {}, "", 401, "Not authenticated"},
      {"/api/nlchat/999999/ask-suggester", {}, "ana", 404, "NLChat not found"},
      {"/api/nlchat/x/ask-suggester", {}, "ana", 422, "int_parsing"},
      {"/api/ask-suggester/model/pn_dbconnector", {}, "ana", 501, pending},
      {"/api/ask-suggester/model/No%20Such", {}, "ana", 404, "Unknown model: No Such"},
      {"/api/ask-suggester/model/pn_user", {}, "ana", 404, "Unknown model: pn_user"},
      {"/api/ask-suggester/model/User", {}, "root", 404, "Unknown model: User"},
      {"/api/ask-suggester/object/DbConnector/5", {}, "ana", 501, pending},
      {"/api/ask-suggester/object/nosuch/5", {}, "ana", 404, "Unknown model: nosuch"},
      {"/api/ask-suggester/object/pn_nlchat/" + std::to_string(chat_), {}, "bruno", 403, "Not allowed"},
      {"/api/ask-suggester/dashboard-tab", {{"models", "DbConnector"}}, "ana", 501, pending},
      {"/api/ask-suggester/dashboard-tab", {}, "ana", 422, "missing"},
      // A connector's tables and columns follow the connector family's rule.
      {"/api/ask-suggester/dbconnector/5/data", {}, "ana", 403, "Not allowed"},
      {"/api/ask-suggester/dbconnector/x/data", {}, "ana", 403, "Not allowed"},
      {"/api/ask-suggester/dbconnector/5/data", {}, "root", 501, pending},
      {"/api/ask-suggester/dbconnector/6/data", {}, "root", 404, "DbConnector not found"},
      {"/api/ask-suggester/dbconnector/x/data", {}, "root", 422, "int_parsing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " as " + c.user);
    const Reply reply = get(c.path, c.user, c.query);
    // The detail is searched in the whole dumped body, so the same column can hold a message or an
    // error type such as "int_parsing".
    EXPECT_EQ(reply.status, c.status) << reply.body.dump();
    EXPECT_NE(reply.body.dump().find(c.detail_holds), std::string::npos) << reply.body.dump();
  }
  // A tab whose names resolve to no model needs no generator, nor an LLM.
  for (const std::string models : {"", " , ,", "NoSuch, pn_user"}) {
    SCOPED_TRACE("models=" + models);
    const Reply reply = get("/api/ask-suggester/dashboard-tab", "ana", {{"models", models}});
    EXPECT_EQ(reply.status, 200);
    // An empty "models" is accepted, whereas leaving the parameter out gives the 422 above. The
    // flag reads true here although no availability check is installed.
    EXPECT_EQ(reply.body.dump(), R"({"llm_available":true,"suggestions":[]})");
  }
}

TEST_P(SuggestionRoutes, TheChatPanelNeedsAnLLMAndWritesInThePagesOrTheChatsLanguage) {
  install_scripted(false);
  EXPECT_EQ(get(chat_path(), "ana").body.dump(), R"({"llm_available":false,"suggestions":[]})");
  EXPECT_TRUE(take_received().empty()) << "no LLM: the generator is not called";

  install_scripted(true);
  const Reply reply = get(chat_path(), "ana");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body.dump(), R"({"llm_available":true,"suggestions":[{"category":"follow_up","text":"¿Y en 2023?"},)"
                               R"({"category":"native_syntax","text":"list \"orders\""}]})");
  struct Case {
    httplib::Params query;
    httplib::Headers headers;
    std::string locale;
  };
  // The order of precedence is the "lang" parameter, then Accept-Language, then the chat's
  // language: "fr" wins over a header asking for "es". The last expected value comes from the
  // host's own resolver, so the case checks that the header is used, not how it is resolved.
  const Case cases[] = {
      {{}, {}, "es"},  // the chat's own language
      {{{"lang", "es-ES"}}, {}, "es-ES"},
      {{{"lang", "fr"}}, {{"Accept-Language", "es"}}, "fr"},
      {{}, {{"Accept-Language", "en-GB,en;q=0.8"}}, resolve_locale_from_accept_language("en-GB,en;q=0.8")},
  };
  // Drops the entry left by the request above, which would otherwise make the first case count
  // two.
  take_received();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(get(chat_path(), "ana", c.query, c.headers).status, 200);
    const auto received = take_received();
    // ASSERT rather than EXPECT, because the lines after it index the first entry.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].generator, "chat");
    EXPECT_EQ(received[0].subject, std::to_string(chat_));
    EXPECT_EQ(received[0].locale, c.locale);
    EXPECT_EQ(received[0].user, "ana");
  }
}

TEST_P(SuggestionRoutes, PageRoutesHandTheirGeneratorThePagesSubject) {
  // The host's exception-alert model, whose records take the alert generator.
  Model alert;
  alert.class_name = "Exceptionalert";
  alert.table_name = "pn_exceptionalert";
  alert.columns = {eid_column()};
  // Registered before the first request, since the route finds the model by name: "exceptionalert"
  // in the path reaches this class and goes to the alert generator instead of the model_show one.
  register_model(alert);
  install_scripted(false);
  const std::string chat = std::to_string(chat_);
  struct Case {
    std::string path;
    httplib::Params query;
    std::string generator, subject, locale;
  };
  // Names match by class or table name in either case. In the dashboard case the spaces are
  // trimmed, NoSuch and pn_user drop out and PN_DBCONNECTOR repeats DbConnector, which leaves
  // "DbConnector,NLChat" in the order given. Keys 42 and 999999 have no record, yet the generator
  // is still called with them. An empty "tables" means all tables, but " , ," means an empty list.
  const Case cases[] = {
      {"/api/ask-suggester/model/PN_DBCONNECTOR", {}, "model_list", "DbConnector", "<none>"},
      {"/api/ask-suggester/model/nlchat", {{"lang", "es-ES"}}, "model_list", "NLChat", "es-ES"},
      {"/api/ask-suggester/object/DbConnector/42", {}, "model_show", "DbConnector int 42", "<none>"},
      {"/api/ask-suggester/object/DbConnector/%2042%20", {}, "model_show", "DbConnector int 42", "<none>"},
      {"/api/ask-suggester/object/DbConnector/ab-1", {}, "model_show", "DbConnector text ab-1", "<none>"},
      {"/api/ask-suggester/object/pn_nlchat/" + chat, {{"lang", "es"}}, "model_show", "NLChat int " + chat, "es"},
      {"/api/ask-suggester/object/pn_nlchat/999999", {}, "model_show", "NLChat int 999999", "<none>"},
      {"/api/ask-suggester/object/exceptionalert/7", {}, "alert_show", "int 7", "<none>"},
      {"/api/ask-suggester/dashboard-tab", {{"models", "DbConnector, NoSuch ,PN_DBCONNECTOR,pn_user,NLChat"}},
       "dashboard_tab", "DbConnector,NLChat", "<none>"},
      {"/api/ask-suggester/dbconnector/5/data", {{"lang", "es"}}, "connector_data", "warehouse <all>", "es"},
      {"/api/ask-suggester/dbconnector/5/data", {{"tables", ""}}, "connector_data", "warehouse <all>", "<none>"},
      {"/api/ask-suggester/dbconnector/5/data", {{"tables", " , ,"}}, "connector_data", "warehouse []", "<none>"},
      {"/api/ask-suggester/dbconnector/5/data", {{"tables", "orders , order_lines"}}, "connector_data",
       R"(warehouse ["orders","order_lines"])", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A connector's own data is the Admin's page.
    const std::string who = c.path.find("/dbconnector/") != std::string::npos ? "root" : "ana";
    const Reply reply = get(c.path, who, c.query);
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    // The model pages answer without an LLM too: the flag only informs.
    EXPECT_EQ(reply.body["llm_available"], false);
    EXPECT_EQ(reply.body["suggestions"].size(), 2u);
    const auto received = take_received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].generator, c.generator);
    EXPECT_EQ(received[0].subject, c.subject);
    EXPECT_EQ(received[0].locale, c.locale);
    EXPECT_EQ(received[0].user, who);
  }
  // Another user's chat is no page subject of this user's.
  EXPECT_EQ(get("/api/ask-suggester/object/NLChat/" + chat, "bruno").status, 403);
  EXPECT_EQ(get("/api/ask-suggester/object/NLChat/" + chat, "root").status, 200);
  // Two requests but one entry: bruno's was refused before any generator ran, and the one recorded
  // is root's.
  EXPECT_EQ(take_received().size(), 1u);
}

TEST_P(SuggestionRoutes, AGeneratorsUncaughtErrorEndsTheRequestWith500) {
  install_scripted(true);
  // Works on a copy of the scripted set, so one generator is replaced and the others stay usable;
  // the change takes effect when the copy is installed.
  auto g = nle::suggestion_generators();
  g.generate_model_list_suggestions = [](const Model&, const nle::SuggestionCall&) -> nle::Suggestions {
    throw std::runtime_error("the sample could not be read");
  };
  nle::install_suggestion_generators(g);
  const Reply reply = get("/api/ask-suggester/model/DbConnector", "ana");
  EXPECT_EQ(reply.status, 500);
  // "sample" occurs in the text of the thrown exception, so finding it in the body would mean
  // what() had reached the client.
  EXPECT_EQ(reply.body.dump().find("sample"), std::string::npos) << "no internals in the answer";
}

// Runs every test above once per database, with the server's name as the suffix of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Databases, SuggestionRoutes,
                         ::testing::Values(conntest::Server::Sqlite, conntest::Server::Postgres),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
