/*
 * Points the host at a throwaway database for the lifetime of one object, then unsets it again.
 * The factory picks the SQLite file or PostgreSQL schema, configures the host, and creates either
 * the current tables or the older form. The helpers each open their own connection from the host's
 * engine, so they see committed data just as the tested code does. Because the host database is
 * one global setting, two of these objects must not be alive together.
 */
#include "ledger_fixture.h"

#include "hostkit/models.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace ledgertest {
namespace {

// The answer and sentence tables as a host made them before the confidence
// columns were declared; the other host tables as they are now.
void create_old_tables(hostkit::db::Connection& c) {
  const std::string dialect = c.dialect();
  // Ids may be left out of an insert in both dialects: SQLite numbers an INTEGER PRIMARY KEY
  // itself, while PostgreSQL needs a serial type.
  const std::string key = dialect == "postgresql" ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY";
  c.execute("CREATE TABLE pn_nlanswer (eid " + key +
            ", nl_answer_name TEXT, nl_sentence TEXT, nl_answer_description TEXT, nl_sentence_language TEXT, "
            "db_query_dialect TEXT, db_query_string TEXT, action_to_execute TEXT, nl_answer_labels TEXT, "
            "nl_answer_content_json TEXT, creation_date TIMESTAMP, pn_answering_method_type TEXT, "
            "pn_answering_method TEXT)");
  c.execute("CREATE TABLE pn_nlsentence (eid " + key + ", nl_sentence TEXT, creation_date TIMESTAMP)");
  // Both tables already exist in their old form at this point, so the filter leaves their current
  // definitions out.
  for (const auto& sql : hostkit::create_table_statements(dialect, [](const hostkit::Model& m) {
         return m.table_name != "pn_nlanswer" && m.table_name != "pn_nlsentence";
       }))
    c.execute(sql);
}

}  // namespace

std::unique_ptr<LedgerDatabase> LedgerDatabase::make(conntest::Server server, bool old_tables,
                                                     std::string& why_absent) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<LedgerDatabase> d(new LedgerDatabase());
  std::string url = "sqlite:///" + (d->dir_.path() / "host.db").string();
  if (server == conntest::Server::Postgres) {
    d->schema_ = conntest::PostgresSchema::create(d->dir_, "zembrota_ledger", why_absent);
    // Returning here destroys d, whose destructor unsets the host database even though none was
    // configured yet.
    if (!d->schema_) return nullptr;
    url = d->schema_->url();
  }
  hostkit::host_models();
  hostkit::db::configure_host_database(url);
  // The fixture has changed the working directory, so settings cached from an earlier one must not
  // carry over.
  zembrota::data_substrate::pn_reset_config_cache();
  auto c = hostkit::db::get_engine()->connect();
  if (old_tables) {
    create_old_tables(*c);
  } else {
    for (const auto& sql : hostkit::create_table_statements(c->dialect())) c->execute(sql);
  }
  c->commit();
  return d;
}

// This body runs before the members are destroyed, so the host lets go of the database first. The
// schema, the working directory and the temporary directory then follow in reverse order of
// declaration.
LedgerDatabase::~LedgerDatabase() {
  hostkit::db::configure_host_database("");
  zembrota::data_substrate::pn_reset_config_cache();
}

void LedgerDatabase::run(const std::string& sql) const {
  auto c = hostkit::db::get_engine()->connect();
  c->execute(sql);
  // Without the commit, the tested code would not see the change on its own connection.
  c->commit();
}

std::vector<hostkit::db::Row> LedgerDatabase::rows(const std::string& sql) const {
  auto c = hostkit::db::get_engine()->connect();
  return c->execute(sql).rows;
}

hostkit::Value LedgerDatabase::cell(const std::string& sql) const {
  auto r = rows(sql);
  // A query without rows gives null, so a test cannot tell an absent row from a stored NULL here.
  return r.empty() ? hostkit::Value() : r.at(0).at(0);
}

std::vector<std::string> LedgerDatabase::columns_of(const std::string& table) const {
  auto c = hostkit::db::get_engine()->connect();
  // The condition is never true, so the query returns column names without rows in either dialect.
  return c->execute("SELECT * FROM " + table + " WHERE 1 = 0").columns;
}

std::string LedgerDatabase::dialect() const { return hostkit::db::get_engine()->dialect(); }

const std::vector<conntest::Server>& ledger_servers() {
  static const std::vector<conntest::Server> servers = {conntest::Server::Sqlite, conntest::Server::Postgres};
  return servers;
}

}  // namespace ledgertest
