// The module's parsers of markup (the XML of an Office file's parts, a web
// page's HTML, YAML documents) are a library of their own, loaded the first
// time a process parses one (module_libraries.h): libxml2 and yaml-cpp are
// loaded and relocated by no process that only answers asks.
#pragma once

namespace zembrota::platform {

inline constexpr const char* kMarkupLibrary = "libzembrota_markup.so";

}  // namespace zembrota::platform
