/*
 * Passes the host's own engine through, without keeping a copy.
 */
#include "modules/nlp/platform/result_views/setup.h"

namespace zembrota::result_views {

std::shared_ptr<hostkit::db::Engine> engine() { return hostkit::db::get_engine(); }

}  // namespace zembrota::result_views
