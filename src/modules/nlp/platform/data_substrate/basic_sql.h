// Small services on the host's own database: ORM sessions with their
// ownership flag, and plain SQL with named parameters under an optional
// statement time-out.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/session.h"

namespace zembrota::data_substrate {

// (session, created): the caller's session and false when one is given, else
// a new session on the host engine and true; only then does the caller close
// it. Sessions return plain records, readable after commit and close.
std::pair<std::shared_ptr<hostkit::Session>, bool> _get_session(hostkit::Session* session = nullptr);

// Rewrites every "%(key)s" of `sql` into ":key" for each key of `params`, in
// the parameters' order; nothing else changes.
std::string _normalize_sql_query(std::string_view sql, const hostkit::db::Params& params);

struct BasicSqlOptions {
  // A statement time-out in milliseconds for this call; none or 0 sets none.
  std::optional<long long> timeout_ms = std::nullopt;
};

// Runs one statement on a fresh connection of the host engine and returns
// its rows (none for a statement without a result set). Nothing is committed:
// the connection is closed, and any change rolled back, before returning.
// Failures (connection, statement) reach the caller.
std::vector<hostkit::db::Row> pn_execute_basic_sql(std::string_view sql, const hostkit::db::Params& sql_params,
                                                   const BasicSqlOptions& options = {});

}  // namespace zembrota::data_substrate
