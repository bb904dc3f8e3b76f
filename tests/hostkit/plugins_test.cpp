// Libraries loaded on first use: found beside the caller's library, loaded
// once, and a missing file or entry is an error that names it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "hostkit/plugins.h"

namespace {

// An address in hostkit's own library, beside which its drivers' library lies.
const void* in_hostkit() { return reinterpret_cast<const void*>(&hostkit::plugin_symbol); }

TEST(Plugins, AnEntryIsFoundBesideTheCallersLibraryOnce) {
  void* entry = hostkit::plugin_symbol("libhostkit_server_drivers.so", "hostkit_open_server_database", in_hostkit());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(hostkit::plugin_symbol("libhostkit_server_drivers.so", "hostkit_open_server_database", in_hostkit()), entry);
}

TEST(Plugins, AMissingLibraryOrEntryIsAnErrorNamingIt) {
  struct Case {
    const char* file;
    const char* entry;
    const char* named;
  };
  for (const Case& c : {Case{"libno_such_part.so", "entry", "libno_such_part.so"},
                        Case{"libhostkit_server_drivers.so", "no_such_entry", "no_such_entry"}}) {
    try {
      hostkit::plugin_symbol(c.file, c.entry, in_hostkit());
      ADD_FAILURE() << c.file << " " << c.entry << " was found";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

}  // namespace
