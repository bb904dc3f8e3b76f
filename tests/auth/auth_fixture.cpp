/*
 * Points the process-wide host database at a fresh SQLite file or PostgreSQL schema, creates the
 * user, chat and connector tables in it, and gives tests short calls to fill and inspect it. Each
 * helper opens its own connection from the currently configured engine, so a HostDatabase must
 * exist before its helpers or a RunningApp are used. Writes commit before they return, which lets
 * the server's own connections see them. RunningApp assembles the application, binds and only then
 * serves on a thread, so its port is known once construction ends.
 */
#include "auth/auth_fixture.h"

#include "hostkit/auth.h"
#include "hostkit/auth/passwords.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"

namespace authtest {
namespace {

// Compares addresses, not contents: a model passes only if it is the very object held by
// host_models(). A copy with the same fields would be left out of the created tables.
bool is_host_model(const hostkit::Model& m) {
  const auto& h = hostkit::host_models();
  for (const hostkit::Model* hm : {&h.User, &h.NLChat, &h.NLSentence, &h.NLAnswer, &h.DbConnector, &h.has_nl_sentence,
                                   &h.is_interpreted_as, &h.connects_via_db_connection, &h.nlsentence_is_limited_to})
    if (hm == &m) return true;
  return false;
}

// Table, column and value texts are spliced into the SQL, so they must come from the code; data
// goes through params. Nothing is committed here, so a caller can group several inserts into one
// transaction.
long long insert_returning(hostkit::db::Connection& c, const std::string& table, const std::string& columns,
                           const std::string& values, const hostkit::db::Params& params) {
  const bool pg = c.dialect() == "postgresql";
  auto r = c.execute("INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")" + (pg ? " RETURNING eid" : ""),
                     params);
  if (pg) return static_cast<long long>(r.rows.at(0).at(0).number());
  // last_insert_rowid() is kept per connection, so it has to run on the same connection as the
  // insert, before another insert.
  return static_cast<long long>(c.execute("SELECT last_insert_rowid()").rows.at(0).at(0).number());
}

}  // namespace

std::unique_ptr<HostDatabase> HostDatabase::make(conntest::Server server, std::string& why_absent) {
  std::unique_ptr<HostDatabase> d(new HostDatabase());
  std::string url = "sqlite:///" + (d->dir_.path() / "host.db").string();
  if (server == conntest::Server::Postgres) {
    // A schema name of its own per database: the sign-in tables are made
    // once per database URL in a process.
    static int made = 0;
    // The counter grows before the attempt, so names run zembrota_auth1, zembrota_auth2 and so on,
    // and a failed attempt uses up its number too.
    d->schema_ = conntest::PostgresSchema::create(d->dir_, "zembrota_auth" + std::to_string(++made), why_absent);
    if (!d->schema_) return nullptr;
    url = d->schema_->url();
  }
  hostkit::host_models();
  hostkit::db::configure_host_database(url);
  auto c = hostkit::db::get_engine()->connect();
  for (const auto& sql : hostkit::create_table_statements(c->dialect(), is_host_model)) c->execute(sql);
  c->commit();
  return d;
}

HostDatabase::~HostDatabase() { hostkit::db::configure_host_database(""); }

long long HostDatabase::add_user(const std::string& login, const std::string& password, const std::string& role) const {
  auto c = hostkit::db::get_engine()->connect();
  const long long eid = insert_returning(*c, "pn_user", "login, password_hash, role", ":l, :h, :r",
                                         {{"l", login}, {"h", hostkit::auth::hash_password(password, 1000)}, {"r", role}});
  c->commit();
  return eid;
}

HostDatabase::Thread HostDatabase::add_thread(const std::string& creator) const {
  auto c = hostkit::db::get_engine()->connect();
  Thread t;
  t.chat = insert_returning(*c, "pn_nlchat", "nl_chat_name, created_by", ":n, :c", {{"n", "chat of " + creator}, {"c", creator}});
  t.sentence = insert_returning(*c, "pn_nlsentence", "nl_sentence", ":s", {{"s", ""}});
  t.answer = insert_returning(*c, "pn_nlanswer", "nl_answer_name", ":a", {{"a", "answer"}});
  // The relation rows link chat to sentence and sentence to answer. They need the eids from the
  // inserts above, and the single commit makes the whole thread visible at once.
  c->execute("INSERT INTO has_nl_sentence (eid_from, eid_to) VALUES (:f, :t)", {{"f", t.chat}, {"t", t.sentence}});
  c->execute("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (:f, :t)", {{"f", t.sentence}, {"t", t.answer}});
  c->commit();
  return t;
}

void HostDatabase::run(const std::string& sql) const {
  auto c = hostkit::db::get_engine()->connect();
  c->execute(sql);
  c->commit();
}

std::vector<hostkit::db::Row> HostDatabase::rows(const std::string& sql) const {
  auto c = hostkit::db::get_engine()->connect();
  return c->execute(sql).rows;
}

// Cells are joined without table or column names, so a text is found wherever it is stored.
std::string HostDatabase::all_text() const {
  auto c = hostkit::db::get_engine()->connect();
  const bool sqlite = c->dialect() == "sqlite";
  const auto tables = c->execute(sqlite ? "SELECT name FROM sqlite_master WHERE type = 'table'"
                                        : "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()");
  std::string out;
  for (const auto& t : tables.rows)
    for (const auto& row : c->execute("SELECT * FROM " + hostkit::db::quote_identifier(t.at(0).to_text(), c->dialect())).rows)
      for (const auto& cell : row) out += cell.to_text() + "\n";
  return out;
}

const std::vector<conntest::Server>& user_store_servers() {
  static const std::vector<conntest::Server> servers = {conntest::Server::Sqlite, conntest::Server::Postgres};
  return servers;
}

}  // namespace authtest

#include "apps/zembrota/app_server.h"

namespace authtest {

RunningApp::RunningApp() {
  zembrota::app::assemble_application(server_);
  port_ = server_.bind();
  // The thread captures this, so the object must stay where it was built until the destructor has
  // joined.
  thread_ = std::thread([this] { server_.run(); });
}

RunningApp::~RunningApp() {
  // Stopping comes first because join waits for run() to return; destroying a thread that is still
  // joinable would end the process.
  server_.stop();
  thread_.join();
}

}  // namespace authtest
