// The connect action on the PostgreSQL test server: who may connect to
// which registered database, what is announced, and the language model's
// answer over the connected database (its query read-only, whatever it wrote).
#include <gtest/gtest.h>

#include "connectors/host_fixture.h"
#include "hostkit/session.h"
#include "modules/nlp/answering/action_executor/connect_action.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "query_actions/stand_in_model.h"
#include "support/database_copy.h"
#include "support/servers.h"

namespace {

namespace ae = zembrota::action_executor;
namespace cl = zembrota::confidence_ledger;
namespace ds = zembrota::data_substrate;
using actiontest::StandInModel;

// Runs the connect executor for different users and with scripted models, and checks both the
// returned ConnectResult and the HTML gathered through the view. SetUp builds a small SQLite file,
// copies it to PostgreSQL and stores three connectors based on that copy: crm, ghost, which cannot
// be reached, and one with markup in its name. A test first signs a user in, because access
// depends on the request user held in a context variable. It then creates a chat with a sentence
// and passes that sentence to connect.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Connect : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto sqlite = host_.dir().path() / "crm.db";
    {
      // The inner scope closes this engine and its connection before the copy is taken. The rows
      // must be committed by then, as another connection would not see them otherwise.
      hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + sqlite.string()));
      auto c = engine.connect();
      c->execute("CREATE TABLE customer (id INTEGER PRIMARY KEY, name TEXT, city TEXT)");
      c->execute("INSERT INTO customer VALUES (1, 'Ana', 'Madrid'), (2, 'Bo', 'Oslo'), (3, 'Cy', 'Lima')");
      c->commit();
    }
    std::string why_absent;
    copy_ = conntest::PostgresCopy::of(sqlite, why_absent);
    // GTEST_SKIP returns from SetUp, so no connector is stored and the test body does not run.
    // TearDown still does, and sign_out copes with the missing token.
    if (!copy_) GTEST_SKIP() << "*** PostgreSQL is not available: " << why_absent << " (run scripts/test-services start) ***";
    crm_eid_ = store(zembrota::sro_query_builder::transient_connector_for_url(copy_->url(), "crm"));
    auto ghost = zembrota::sro_query_builder::transient_connector_for_url(copy_->url(), "ghost");
    // The ghost connector differs from crm in alias, port and password. Port 1 makes the
    // connection fail, and the distinctive password can be searched for in the page and the log.
    ghost.set("database_host_port", std::int64_t{1});
    ghost.set("database_password", "s3cret-ghost-pw");
    store(ghost);
    // The alias closes an attribute and opens an image tag, so an unescaped alias would show in
    // the page as a raw tag.
    auto hostile = zembrota::sro_query_builder::transient_connector_for_url(copy_->url(), "x\"><img src=x onerror=alert(1)>");
    store(hostile);
  }
  // Runs after a failed ASSERT too, so a signed-in user does not carry over into the next test.
  void TearDown() override { sign_out(); }

  long long store(ds::DbConnector c) { return ds::pn_store_db_connector(c); }

  // A sentence of a chat whose connector scope is `scope` (JSON text or none).
  hostkit::Record sentence_in_chat(const std::optional<std::string>& scope) {
    const auto& m = hostkit::host_models();
    auto session = hostkit::get_session();
    hostkit::Record chat(m.NLChat);
    chat.set("nl_chat_name", "sales");
    // Without a scope the field stays unset; WhoMayConnect expects a User to reach no connector
    // from such a chat.
    if (scope) chat.set("scope_db_connector_eids", *scope);
    session->insert(chat);
    hostkit::Record sentence(m.NLSentence);
    sentence.set("nl_sentence", "Connect to crm.");
    session->insert(sentence);
    // The chat and the sentence are inserted before the link, because the link is built from their
    // primary keys.
    hostkit::Record link(m.has_nl_sentence);
    link.set("eid_from", chat.pk());
    link.set("eid_to", sentence.pk());
    session->insert(link);
    session->commit();
    return sentence;
  }

  // Resets the variable with the token of the last set and then drops the token, so a second call
  // does nothing. sign_in calls this first, so at most one token is held.
  void sign_out() {
    if (user_token_) cl::nlp_request_user().reset(*user_token_);
    user_token_.reset();
  }
  // Without a role the variable is set to an explicit nullopt, which stands for nobody being
  // signed in. With a role it gets a User record that lives in memory and is not inserted.
  void sign_in(const std::optional<std::string>& role) {
    sign_out();
    if (!role) {
      user_token_ = cl::nlp_request_user().set(std::nullopt);
      return;
    }
    hostkit::Record user(hostkit::host_models().User);
    user.set("login", "someone");
    user.set("role", *role);
    user_token_ = cl::nlp_request_user().set(user);
  }

  struct Run {
    ae::ConnectResult result;
    std::string page;
  };
  // Runs the executor once and collects in page what it writes. The default nullopt for model
  // passes no client, which differs from an optional holding a null pointer: the query test passes
  // the latter last and expects the page to say that no language model is configured.
  Run connect(const hostkit::Record& sentence, std::vector<std::string> names, const std::string& action = "connect",
              std::optional<zembrota::provider_catalog::LlmClientPtr> model = std::nullopt) {
    Run run;
    const hostkit::View view{[&](std::string_view html) { run.page += html; }};
    run.result = ae::execute_connect_to_db_type_commands(view, sentence, action, {}, "<doc>", "How many customers are there?",
                                                         "en", {.action_specifics = names, .llm_client = model});
    return run;
  }

  // Counts through an engine of its own, so the number is what the PostgreSQL copy really holds
  // and does not depend on what the executor reported.
  long long customer_rows() {
    hostkit::db::Engine engine(hostkit::db::Url::parse(copy_->url()));
    auto rows = engine.connect()->execute("SELECT count(*) FROM customer").rows;
    return rows.at(0).at(0).as_int();
  }

  // Connector passwords are stored only encrypted.
  testsupport::ScopedEnv key_{"ZEMBROTA_ENCRYPTION_KEY", "connect test key"};
  // Declared after key_, so the encryption key is in the environment before the host database is
  // created and until after it is destroyed.
  conntest::HostDatabase host_;
  conntest::LogCapture log_;
  std::unique_ptr<conntest::PostgresCopy> copy_;
  long long crm_eid_ = 0;
  std::optional<hostkit::ContextVar<std::optional<hostkit::Record>>::Token> user_token_;
};

// An Admin connects even from an unscoped chat. A User needs the connector's key in the chat's
// JSON list, and without a user the right scope does not help.
TEST_F(Connect, WhoMayConnect) {
  struct Case {
    const char* what;
    std::optional<std::string> role;
    std::optional<std::string> scope;
    bool connected;
  } cases[] = {
      {"an Admin uses every connector", "Admin", std::nullopt, true},
      {"a user uses the chat's scoped connectors", "User", "[" + std::to_string(crm_eid_) + "]", true},
      {"a user with another scope", "User", "[999999]", false},
      {"a user of an unscoped chat", "User", std::nullopt, false},
      {"no signed-in user", std::nullopt, "[" + std::to_string(crm_eid_) + "]", false},
  };
  for (const auto& c : cases) {
    sign_in(c.role);
    // The capitals and the trailing space are ignored when the alias crm is looked up, yet the
    // page repeats the name as typed. That is why the expected messages have two spaces before
    // database and one before the full stop.
    const Run run = connect(sentence_in_chat(c.scope), {"CRM "});
    sign_out();
    EXPECT_EQ(run.result.DbConnector_entity.has_value(), c.connected) << c.what;
    EXPECT_EQ(contains(run.page, "Now we are connected to the CRM  database."), c.connected) << c.what << run.page;
    EXPECT_EQ(contains(run.page, "I was unable to find a connection to any  database named CRM . "), !c.connected)
        << c.what << run.page;
    if (c.connected) {
      EXPECT_EQ(run.result.DbConnector_entity->get("database_alias"), hostkit::Value("crm"));
      // An ASSERT, since the next line dereferences the optional. The copied database has the one
      // table customer, hence one entity type row.
      ASSERT_TRUE(run.result.db_schema_entity_types);
      EXPECT_EQ(run.result.db_schema_entity_types->rows(), 1u) << c.what;
    } else {
      EXPECT_FALSE(run.result.db_schema_entity_types) << c.what;
    }
    // A plain connect hands the document back unchanged, whether or not a connector was found; the
    // query action adds to it.
    EXPECT_EQ(run.result.sentence_doc_as_html, "<doc>");
  }
}

TEST_F(Connect, UnknownAndUnreachableNamesAreSaidNeverReplaced) {
  sign_in("Admin");
  // Three outcomes in one call: nowhere is not registered, ghost is registered but fails, and crm
  // works. The usable connector is returned although it stands in the middle, and the two others
  // share one message, joined by a slash.
  const Run run = connect(sentence_in_chat(std::nullopt), {"nowhere", "crm", "ghost"});
  ASSERT_TRUE(run.result.DbConnector_entity);
  EXPECT_EQ(run.result.DbConnector_entity->get("database_alias"), hostkit::Value("crm"));
  EXPECT_EQ(run.result.db_schema_entity_types->rows(), 1u);
  EXPECT_TRUE(contains(run.page, "Now we are connected to the crm database."));
  EXPECT_FALSE(contains(run.page, "connected to the ghost"));
  EXPECT_FALSE(contains(run.page, "connected to the nowhere"));
  EXPECT_TRUE(contains(run.page, "I was unable to find a connection to any  database named nowhere/ghost. "));
  EXPECT_TRUE(log_.mentions("failed to introspect \"ghost\""));
  // The failed introspection of ghost is logged, and a connection error could carry the password
  // along, so each captured line is checked as well as the page.
  for (const auto& line : log_.lines()) EXPECT_FALSE(contains(line.text, "s3cret-ghost-pw")) << line.text;
  EXPECT_FALSE(contains(run.page, "s3cret"));

  // An empty list still yields the not-found message, with nothing where the names would be.
  // Comparing the whole page shows that no other text is written.
  const Run none = connect(sentence_in_chat(std::nullopt), {});
  EXPECT_FALSE(none.result.DbConnector_entity);
  EXPECT_EQ(none.page, "I was unable to find a connection to any  database named . "
                       "Please check the connection parameters defined in the DB Connection.<br><br>");
}

TEST_F(Connect, TheModelAnswersOverTheConnectedDatabase) {
  sign_in("Admin");
  auto writes_delete = std::make_shared<StandInModel>(std::vector<std::string>{"DELETE FROM customer"});
  const Run refused = connect(sentence_in_chat(std::nullopt), {"crm"}, "query", writes_delete);
  EXPECT_TRUE(contains(refused.page, "<p>Sorry, I could not understand your ask. because the model&#x27;s query was "
                                     "refused: DELETE is not a query"))
      << refused.page;
  // The refusal on the page would not prove that the rows stayed, so they are counted in the
  // database itself.
  EXPECT_EQ(customer_rows(), 3);
  EXPECT_TRUE(contains(refused.result.sentence_doc_as_html, "So I identified and executed:"));
  // Only the tables of the connected schema are read: no catalogue, no
  // table of the host's own, whatever the model wrote.
  for (const std::string& sql : {"SELECT usename FROM pg_user", "SELECT token_hash FROM pn_auth_session",
                                 "SELECT name FROM customer WHERE id IN (SELECT eid FROM pn_user)"}) {
    // The model writes the same query on every try.
    auto reads_elsewhere = std::make_shared<StandInModel>(std::vector<std::string>(4, sql));
    // The third query starts from the permitted customer table and reaches pn_user in a subquery,
    // so looking at the outer FROM alone would not be enough to refuse it.
    const Run outside = connect(sentence_in_chat(std::nullopt), {"crm"}, "query", reads_elsewhere);
    EXPECT_TRUE(contains(outside.page, "because the model&#x27;s query was refused: it reads ")) << sql << outside.page;
  }

  // Two replies for two requests. The first is the query, in a Markdown fence that has to come off
  // before it can run; the second is the wording of the answer, whose markup must be escaped.
  auto answers = std::make_shared<StandInModel>(
      std::vector<std::string>{"```sql\nSELECT count(*) FROM customer\n```", "\"><img src=x onerror=alert(1)> 3 customers"});
  const Run answered = connect(sentence_in_chat(std::nullopt), {"crm"}, "query", answers);
  EXPECT_TRUE(contains(answered.page, "&quot;&gt;&lt;img src=x onerror=alert(1)&gt; 3 customers</p>")) << answered.page;
  EXPECT_TRUE(contains(answered.page, "[From DB: <i>"));
  ASSERT_EQ(answers->sent().size(), 2u);
  // The second request carries the rows of the query as JSON, so the model words its answer from
  // the real result: three customers give a count of 3.
  EXPECT_TRUE(contains(answers->sent()[1], "[{\"count\": 3}]")) << answers->sent()[1];

  const Run no_model = connect(sentence_in_chat(std::nullopt), {"crm"}, "query", zembrota::provider_catalog::LlmClientPtr{});
  EXPECT_TRUE(contains(no_model.page, "Sorry, I could not understand your ask. because no language model is configured"));
}

TEST_F(Connect, HostileConnectorNamesAreEscaped) {
  sign_in("Admin");
  // The first name is registered in SetUp and the second is unknown. The escaped form of the
  // second must be present, which shows that the name was written and not just dropped.
  const Run run = connect(sentence_in_chat(std::nullopt), {"x\"><img src=x onerror=alert(1)>", "<script>x</script>"});
  EXPECT_FALSE(contains(run.page, "<img")) << run.page;
  EXPECT_FALSE(contains(run.page, "<script>")) << run.page;
  EXPECT_TRUE(contains(run.page, "&lt;script&gt;"));
}

}  // namespace
