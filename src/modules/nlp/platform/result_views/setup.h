// The host services the answer page renderers find bound: the engine of the
// host's own database and the host's logging call. Other deliverables take
// `pn_log` from here; it is the host's function itself.
#pragma once

#include <memory>

#include "hostkit/db.h"
#include "hostkit/log.h"

namespace zembrota::result_views {

using hostkit::pn_log;

// The host database engine, asked of the host anew on every call (nothing is
// cached here, so a reconfigured host database is seen at once).
std::shared_ptr<hostkit::db::Engine> engine();

}  // namespace zembrota::result_views
