// zembrota: the host application with the NL module.
//   zembrota <command> [options]   (zembrota --help lists the commands)
// The program itself only reads the command line: the commands and the
// libraries they use (the NL module, the database drivers, the language
// pipeline) are in libzembrota_cli.so beside it, loaded when a command runs.
// Loading and relocating them is most of a short command's time, and help
// or a mistyped command needs none of it.
#include <dlfcn.h>

#include <cstdio>
#include <string_view>

#include "apps/zembrota/command_list.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

void print_usage() {
  std::fputs("usage: zembrota <command> [options]\ncommands:\n", stderr);
  for (const auto& line : zembrota::app::kCommandLines)
    std::fprintf(stderr, "  %s %s\n      %s\n", line.name, line.usage, line.summary);
}

using RunCommand = int (*)(int argc, char** argv);

// The command library's entry; nullptr (the loader's reason on standard
// error) when it cannot be loaded. It is found through the program's run
// path, the folder the program is in.
RunCommand load_commands() {
  void* library = dlopen("libzembrota_cli.so", RTLD_LAZY | RTLD_GLOBAL);
  void* entry = library ? dlsym(library, "zembrota_run_command") : nullptr;
  if (!entry) std::fprintf(stderr, "zembrota: cannot load the commands: %s\n", dlerror());
  return reinterpret_cast<RunCommand>(entry);
}

}  // namespace

// Read by jemalloc, which the program links; the system allocator ignores it.
// A short command touches a few MB of heap for the first time, page by page,
// and each first touch is a page fault (about 2.5 us on a virtual machine);
// with jemalloc's mappings advised for huge pages a cold ask takes some 900 of
// its 1,600 faults fewer and about 7% less CPU, for about 4.5 MB more resident
// memory. Where the system gives no huge pages the advice changes nothing; a
// server turns it off for itself (serve.cpp).
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always";
}

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command.empty() || command == "-h" || command == "--help") {
    print_usage();
    return command.empty() ? kExitUsage : kExitOk;
  }
  if (!zembrota::app::find_command_line(command)) {
    std::fprintf(stderr, "zembrota: unknown command '%s'\n", argv[1]);
    print_usage();
    return kExitUsage;
  }
  RunCommand run = load_commands();
  return run ? run(argc - 1, argv + 1) : kExitError;
}
