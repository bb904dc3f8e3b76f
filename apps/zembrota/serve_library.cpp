// The serve command, run by its own library (serve_library.h).
#include "apps/zembrota/serve_library.h"

#include "apps/zembrota/commands.h"
#include "hostkit/plugins.h"

namespace zembrota::app {
namespace {

int serve_command(const std::vector<std::string>& args) {
  ServeEntry* serve = hostkit::plugin_function<ServeEntry>(kServeLibrary, kServeEntry,
                                                           reinterpret_cast<const void*>(&serve_command));
  return serve(args);
}

const bool registered = register_command("serve", &serve_command);

}  // namespace
}  // namespace zembrota::app
