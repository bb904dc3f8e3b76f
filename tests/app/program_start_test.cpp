// The program reads its command line before it loads anything of the system:
// it links none of our libraries (nor the database clients), lists its
// commands without them, and says so when the command library is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "build_paths.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Shell {
  int exit_code = -1;
  std::string output;  // standard output and error together
};

Shell shell(const std::string& command) {
  Shell r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) r.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(ProgramStart, TheProgramLinksNoLibraryOfTheSystem) {
  const Shell ldd = shell(std::string("ldd ") + ZEMBROTA_BINARY);
  ASSERT_EQ(ldd.exit_code, 0) << ldd.output;
  for (const char* library : {"libzembrota.so", "libhostkit.so", "liblangpipe.so", "libzembrota_cli.so", "libpq.so"})
    EXPECT_EQ(ldd.output.find(library), std::string::npos) << library << " is loaded at start:\n" << ldd.output;
}

// A command-line ask loads the commands' library and what that links: the
// parts that bring large libraries an ask never uses (server databases, PDF,
// archives, markup parsers, token signing, libcurl, the HTTP server and
// client, OpenSSL) are loaded when used.
TEST(ProgramStart, TheCommandsLinkNoLibraryThatIsLoadedOnFirstUse) {
  const fs::path commands = fs::path(ZEMBROTA_BINARY).parent_path() / "libzembrota_cli.so";
  const Shell ldd = shell("ldd " + commands.string());
  ASSERT_EQ(ldd.exit_code, 0) << ldd.output;
  EXPECT_NE(ldd.output.find("libzembrota.so"), std::string::npos) << ldd.output;
  for (const char* library : {"libpq.so", "libmariadb.so", "libpoppler", "libarchive.so", "libcurl", "libsentencepiece",
                              "libodbc.so", "libxml2.so", "libyaml-cpp.so", "libjwt.so", "libcpp-httplib", "libssl.so",
                              "libcrypto.so", "libhostkit_http_server.so", "libhostkit_http_client.so",
                              "libhostkit_crypto.so", "libzembrota_serve.so"})
    EXPECT_EQ(ldd.output.find(library), std::string::npos) << library << " is loaded with the commands:\n" << ldd.output;
}

// The libraries loaded on first use find everything they link, and the serve
// command's brings the HTTP server with it.
TEST(ProgramStart, TheLibrariesLoadedOnFirstUseFindWhatTheyLink) {
  const fs::path build = fs::path(ZEMBROTA_BINARY).parent_path();
  const struct {
    fs::path file;
    const char* links;
  } cases[] = {
      {build / "libzembrota_serve.so", "libhostkit_http_server.so"},
      {build / "src/hostkit/libhostkit_http_server.so", "libcpp-httplib"},
      {build / "src/hostkit/libhostkit_http_client.so", "libcpp-httplib"},
      {build / "src/hostkit/libhostkit_crypto.so", "libcrypto.so"},
  };
  for (const auto& c : cases) {
    const Shell ldd = shell("ldd " + c.file.string());
    ASSERT_EQ(ldd.exit_code, 0) << c.file << "\n" << ldd.output;
    EXPECT_EQ(ldd.output.find("not found"), std::string::npos) << c.file << "\n" << ldd.output;
    EXPECT_NE(ldd.output.find(c.links), std::string::npos) << c.file << " does not link " << c.links << "\n" << ldd.output;
  }
}

TEST(ProgramStart, HelpNeedsNoLibraryAndACommandWithoutItFailsClearly) {
  testsupport::TempDir dir;
  const fs::path alone = dir.path() / "zembrota";
  fs::copy_file(ZEMBROTA_BINARY, alone);
  const Shell help = shell(alone.string() + " --help");
  EXPECT_EQ(help.exit_code, 0) << help.output;
  EXPECT_NE(help.output.find("  ask "), std::string::npos) << help.output;
  const Shell unknown = shell(alone.string() + " frobnicate");
  EXPECT_EQ(unknown.exit_code, 2) << unknown.output;
  EXPECT_NE(unknown.output.find("unknown command 'frobnicate'"), std::string::npos) << unknown.output;
  const Shell ask = shell(alone.string() + " ask 'how many shelves are there?'");
  EXPECT_EQ(ask.exit_code, 1) << ask.output;
  EXPECT_NE(ask.output.find("cannot load the commands: libzembrota_cli.so"), std::string::npos) << ask.output;
}

}  // namespace
