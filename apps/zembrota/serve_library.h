// The serve command's library, beside the command library: it is loaded when
// the command runs (serve_library.cpp), so the HTTP server and what it brings
// (the HTTP library, OpenSSL) are loaded by no other command.
#pragma once
#include <string>
#include <vector>

namespace zembrota::app {

inline constexpr const char* kServeLibrary = "libzembrota_serve.so";
inline constexpr const char* kServeEntry = "zembrota_serve_command";
using ServeEntry = int(const std::vector<std::string>& args);

}  // namespace zembrota::app
