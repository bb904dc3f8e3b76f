// pn_user rows and the tables signing in needs.
#include <mutex>
#include <set>
#include <stdexcept>

#include "hostkit/auth.h"
#include "hostkit/auth/passwords.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"

namespace hostkit::auth {
namespace {

constexpr std::size_t kMaxLoginLength = 150;

// Characters of a UTF-8 text (a password of accented letters is no shorter
// than its letters).
std::size_t characters(std::string_view text) {
  std::size_t n = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 & C0 gives
  // C0 and counts, A9 & C0 gives 80 and does not, so the result is 1.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool table_exists(Session& session, std::string_view table) {
  const std::string dialect = session.dialect();
  // The MySQL and PostgreSQL queries look only in the current database or schema, so a table of
  // the same name elsewhere on the server does not count.
  const std::string sql =
      dialect == "sqlite" ? "SELECT name FROM sqlite_master WHERE type = 'table' AND name = :t"
      : dialect == "mysql" || dialect == "mariadb"
          ? "SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name = :t"
          : "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = :t";
  return !session.execute(sql, {{"t", Value(std::string(table))}}).rows.empty();
}

// A duplicate login already in the table keeps the index from being made;
// the check in add_user still refuses new duplicates then.
void ensure_unique_login(Session& session) {
  const std::string dialect = session.dialect();
  if (dialect != "sqlite" && dialect != "postgresql") return;  // no IF NOT EXISTS for indexes elsewhere
  try {
    session.execute("CREATE UNIQUE INDEX IF NOT EXISTS pn_user_login_key ON pn_user (login)");
    session.commit();
  } catch (const std::exception& e) {
    // Ends the failed transaction, which PostgreSQL would otherwise keep refusing statements in,
    // so the caller can go on using the session.
    session.rollback();
    pn_log(1, {"auth: logins of pn_user are not unique; no unique index was made:", e.what()}, "YELLOW");
  }
}

void check_login(std::string_view login) {
  if (login.empty()) throw std::invalid_argument("the login is empty");
  if (login.size() > kMaxLoginLength)
    throw std::invalid_argument("the login is longer than " + std::to_string(kMaxLoginLength) + " characters");
  // The bytes are read as unsigned so that those of accented letters, 0x80 and up, pass; as signed
  // chars they would be negative and fall under the 0x20 bound.
  for (unsigned char c : login)
    if (c <= 0x20 || c == 0x7f) throw std::invalid_argument("the login holds blanks or control characters");
}

http::User user_of_row(const db::Row& row) {
  // A null eid becomes 0, and a role other than exactly "Admin" becomes "User".
  return {row.at(0).is_null() ? 0 : static_cast<long long>(row.at(0).number()), row.at(1).to_text(),
          row.at(2).to_text() == "Admin" ? "Admin" : "User"};
}

}  // namespace

// Does its work once per database URL in this process; later calls return at the lookup, which is
// why the functions here can call it first each time.
void ensure_auth_tables(Session& session) {
  static std::mutex mutex;
  static std::set<std::string> done;
  const std::string key = session.engine().url().render(false);
  // Held while the tables are made, so a second thread waits and then finds the key in the set
  // instead of creating them too.
  std::lock_guard lock(mutex);
  if (done.count(key)) return;
  const Model& user = host_models().User;
  // The filter compares addresses, so only the model that host_models() holds as User gets its
  // statements, and no other table is created here.
  if (!table_exists(session, user.table_name))
    for (const auto& sql : create_table_statements(session.dialect(), [&](const Model& m) { return &m == &user; }))
      session.execute(sql);
  session.execute(
      "CREATE TABLE IF NOT EXISTS pn_auth_session (token_hash VARCHAR(64) NOT NULL PRIMARY KEY, "
      "user_eid BIGINT NOT NULL, expires_at BIGINT NOT NULL, created_at BIGINT NOT NULL)");
  // Must come before ensure_unique_login, whose rollback after a failed index would otherwise undo
  // the new tables as well.
  session.commit();
  ensure_unique_login(session);
  // Added last: if a statement above throws, the key stays out and the next call tries again. A
  // failed index does not throw, so it does not cause a retry on each call.
  done.insert(key);
}

http::User add_user(Session& session, const NewUser& user) {
  // Login and password are checked before any database work, so a refused user leaves nothing
  // behind.
  check_login(user.login);
  if (user.password.empty()) throw std::invalid_argument("the password is empty");
  if (characters(user.password) < kMinPasswordCharacters)
    throw std::invalid_argument("the password must hold at least " + std::to_string(kMinPasswordCharacters) + " characters");
  ensure_auth_tables(session);
  // Gives a readable error for a login already taken. Where the unique index exists, it also
  // refuses the second of two adds that pass this check at the same time.
  if (find_user(session, user.login)) throw std::runtime_error("the user '" + user.login + "' exists already");
  Record record(host_models().User);
  record.set("login", Value(user.login));
  record.set("full_name", user.full_name.empty() ? Value() : Value(user.full_name));
  record.set("password_hash", Value(hash_password(user.password)));
  record.set("role", Value(user.admin ? "Admin" : "User"));
  session.insert(record);
  session.commit();
  // The eid was never set above, so the key can be read from the record only after the insert.
  return {static_cast<long long>(record.pk().number()), user.login, user.admin ? "Admin" : "User"};
}

std::optional<http::User> find_user(Session& session, std::string_view login) {
  ensure_auth_tables(session);
  const auto result =
      session.execute("SELECT eid, login, role FROM pn_user WHERE login = :login", {{"login", Value(std::string(login))}});
  if (result.rows.empty()) return std::nullopt;
  return user_of_row(result.rows.front());
}

std::optional<std::string> ensure_first_admin(Session& session) {
  ensure_auth_tables(session);
  // One user with the role is enough, whatever the login; nullopt tells the caller that no account
  // was made.
  if (!session.execute("SELECT eid FROM pn_user WHERE role = 'Admin'").rows.empty()) return std::nullopt;
  // An existing "admin" without the role is neither promoted nor given a new password; the log
  // line leaves that to the operator.
  if (find_user(session, "admin")) {
    pn_log(1, "auth: no user has the role Admin, and the user \"admin\" exists without it; add one with "
              "'zembrota user add LOGIN --admin'", "YELLOW");
    return std::nullopt;
  }
  std::string password = random_token(18);
  add_user(session, {.login = "admin", .password = password, .admin = true});
  // The only copy of the plain password: the table holds its hash, so the caller must show or keep
  // it now.
  return password;
}

// Built from the given values without a query; full_name and password_hash are left unset.
Record user_record(const http::User& user) {
  Record record(host_models().User);
  record.set("eid", Value(user.eid));
  record.set("login", Value(user.login));
  record.set("role", Value(user.role));
  return record;
}

}  // namespace hostkit::auth
