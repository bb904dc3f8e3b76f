// Module loader: every deliverable registers itself under its dotted name
// (zembrota.modules.nlp.platform.data_substrate, ...) at static-initialisation
// time; the host loads modules by name. Loading runs the module's `on_load`
// once, which may only build constants, patterns, locks and empty caches: no
// I/O, no threads, no connections.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hostkit {

namespace http {
class Router;
}

struct ModuleInfo {
  std::string name;                       // dotted name
  std::vector<std::string> loads;         // dotted names of the modules it calls
  std::function<void()> on_load;          // optional
  // A module that cannot work without every module it names: loading it
  // fails (ModuleNotFound naming the missing one) when one is not
  // registered. Otherwise names of modules not built in are passed over.
  bool requires_every_load = false;
  // A module that serves HTTP routes hands out its router (built on first
  // use); empty for the others.
  std::function<const http::Router&()> router = {};
};

// A direct member of a package: a module registered under
// "<package>.<name>", or a package implied by modules registered below it.
struct PackageMember {
  std::string name;
  bool is_package = false;
};

class ModuleNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Returns true so it can initialise a static: `static bool r = register_module({...});`
// Registering a name again replaces its module, which then loads anew.
bool register_module(ModuleInfo info);
// Loads the module (and, first, the modules it names in `loads`) once per
// process and returns it; throws ModuleNotFound with the name when unknown
// (or, for a module requiring every load, naming the missing one). A load
// that throws leaves the module unloaded.
const ModuleInfo& load_module(const std::string& name);
bool module_is_loaded(const std::string& name);
bool module_is_registered(const std::string& name);
std::vector<std::string> registered_modules();

// Packages are the dotted prefixes of registered modules: "app.modules" is a
// package when "app.modules.sales.api" is registered. A package's members
// come once each, in ascending name order; a package that is nothing at all
// throws ModuleNotFound, a plain module has no members.
bool is_package(const std::string& name);
std::vector<PackageMember> package_members(const std::string& package);

}  // namespace hostkit
