// zembrota demo-db [--db URL]: creates the host tables and the demo company's
// data when the database has none; never writes over existing data.
#include <cstdio>

#include "apps/zembrota/commands.h"
#include "apps/zembrota/host_database.h"
#include "hostkit/demo/demo.h"

namespace zembrota::app {
namespace {

int demo_db_command(const std::vector<std::string>& args) {
  auto rest = parse_database_option("demo-db", args);
  if (!rest) return kExitUsage;
  if (!rest->empty())
    return usage_error("demo-db", (*rest)[0].rfind("-", 0) == 0 ? "unknown option '" + (*rest)[0] + "'"
                                                                 : "unexpected argument '" + (*rest)[0] + "'");
  auto summary = prepare_host_database();
  std::printf("zembrota: %s\n", summary.c_str());
  return kExitOk;
}

const bool registered = register_command("demo-db", &demo_db_command);

}  // namespace
}  // namespace zembrota::app
