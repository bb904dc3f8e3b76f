#include "support/demo_database.h"

#include <mutex>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "support/test_support.h"

namespace testsupport {

const std::filesystem::path& demo_database_file() {
  static TempDir dir;
  static std::once_flag once;
  static const std::filesystem::path file = dir.path() / "demo.db";
  std::call_once(once, [] {
    hostkit::host_models();
    hostkit::demo::register_demo_models();
    hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + file.string()));
    hostkit::demo::ensure_demo_database(engine);
    // The process keeps the write-ahead log open; fold it into the file so
    // that a copy of the file alone holds the data.
    engine.connect()->execute("PRAGMA wal_checkpoint(TRUNCATE)");
  });
  return file;
}

}  // namespace testsupport
