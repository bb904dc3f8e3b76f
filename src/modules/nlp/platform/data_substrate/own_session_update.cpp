// Stamps write their columns apart from the session that recorded the answer:
// one short session per update, closed whatever happens; or, inside a
// StampsInSession scope, in that scope's transaction under a savepoint.
#include <memory>

#include "hostkit/session.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::data_substrate {
namespace {

thread_local hostkit::Session* t_joined = nullptr;

ExecuteOrmOptions stamp_options(hostkit::Session& session, bool own) {
  return {.pn_action = "",
          .use_db_query_if_available = false,
          .execute_mutable_command = true,
          .session = &session,
          .commit_session = own,
          .rollback_on_failure = own};
}

std::optional<long long> run_in_joined_session(const OrmCommand& command, hostkit::Session& session) {
  hostkit::Savepoint savepoint(session);
  const auto result = pn_execute_orm(command, stamp_options(session, false));
  if (!result.success) {
    savepoint.rollback();
    return std::nullopt;
  }
  savepoint.release();
  return result.rset.rowcount;
}

}  // namespace

StampsInSession::StampsInSession(hostkit::Session& session) : previous_(t_joined) { t_joined = &session; }
StampsInSession::~StampsInSession() { t_joined = previous_; }
hostkit::Session* StampsInSession::joined() { return t_joined; }

std::optional<long long> pn_execute_orm_in_own_session(const OrmCommand& orm_query_command) {
  if (t_joined) return run_in_joined_session(orm_query_command, *t_joined);
  std::unique_ptr<hostkit::Session> session = hostkit::get_session();
  struct Close {
    hostkit::Session& s;
    ~Close() {
      try {
        s.close();
      } catch (...) {
      }
    }
  } close{*session};
  const auto result = pn_execute_orm(orm_query_command, stamp_options(*session, true));
  if (!result.success) return std::nullopt;
  session->commit();
  return result.rset.rowcount;
}

}  // namespace zembrota::data_substrate
