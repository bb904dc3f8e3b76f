// unpack_langpipe: writes the language pipeline models of the source tree,
// kept there packed (xz-compressed), in the form that is mapped and used in
// place, so that a build loads them in milliseconds.
//
//   unpack_langpipe SRC DST
//
// Every folder of SRC that holds a meta.json becomes a folder of DST: its
// model files unpacked, its other files copied. Files are replaced by
// renaming, so running processes keep reading what they mapped.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "langpipe/model_io.h"

namespace fs = std::filesystem;

namespace {

void copy_replacing(const fs::path& from, const fs::path& to) {
  fs::path tmp = to;
  tmp += ".tmp";
  fs::copy_file(from, tmp, fs::copy_options::overwrite_existing);
  fs::rename(tmp, to);
}

void unpack_folder(const fs::path& src, const fs::path& dst) {
  fs::create_directories(dst);
  for (const auto& entry : fs::directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const fs::path target = dst / entry.path().filename();
    if (entry.path().extension() == ".bin") langpipe::unpack_model_file(entry.path(), target);
    else copy_replacing(entry.path(), target);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: unpack_langpipe SRC DST\n");
    return 2;
  }
  try {
    const fs::path src = argv[1], dst = argv[2];
    int folders = 0;
    for (const auto& entry : fs::directory_iterator(src)) {
      if (!entry.is_directory() || !fs::exists(entry.path() / "meta.json")) continue;
      unpack_folder(entry.path(), dst / entry.path().filename());
      ++folders;
    }
    if (folders == 0) throw std::runtime_error("no model folder (with a meta.json) in " + src.string());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unpack_langpipe: %s\n", e.what());
    return 1;
  }
}
