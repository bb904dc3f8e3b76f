// Parts of the system that bring large third-party libraries with them (the
// server databases' client libraries, the mail and HTTP client, the PDF
// reader) are libraries of their own, loaded the first time a process uses
// them: one that never does (a command-line ask on an SQLite file, --help)
// does not load, relocate and map the forty-odd libraries they pull in.
#pragma once
#include <string>

namespace hostkit {

// The address of `name` in the library file `file`, which lies in the folder
// of the library holding the address `beside` (a function of the caller's
// own library). The library is loaded on first use and stays loaded. Throws
// std::runtime_error naming the file and the loader's reason.
void* plugin_symbol(const std::string& file, const char* name, const void* beside);

// plugin_symbol as a function of type F.
template <class F>
F* plugin_function(const std::string& file, const char* name, const void* beside) {
  return reinterpret_cast<F*>(plugin_symbol(file, name, beside));
}

}  // namespace hostkit
