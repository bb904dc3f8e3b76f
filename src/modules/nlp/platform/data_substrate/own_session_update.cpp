// Stamps write their columns apart from the session that recorded the answer:
// one short session per update, closed whatever happens.
#include <memory>

#include "hostkit/session.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::data_substrate {

std::optional<long long> pn_execute_orm_in_own_session(const OrmCommand& orm_query_command) {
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
  const auto result = pn_execute_orm(orm_query_command, {.pn_action = "",
                                                         .use_db_query_if_available = false,
                                                         .execute_mutable_command = true,
                                                         .session = session.get(),
                                                         .commit_session = true});
  if (!result.success) return std::nullopt;
  session->commit();
  return result.rset.rowcount;
}

}  // namespace zembrota::data_substrate
