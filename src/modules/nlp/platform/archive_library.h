// The module's readers of archives (a downloaded pipeline's tar or zip, the
// parts of an Office file) are a library of their own, loaded the first time a
// process opens an archive (module_libraries.h): libarchive brings its
// compression and ACL libraries, which an ask never needs.
#pragma once

namespace zembrota::platform {

inline constexpr const char* kArchiveLibrary = "libzembrota_archive.so";

}  // namespace zembrota::platform
