// The demo company's application modules with their HTTP routes.
#include <map>
#include <memory>
#include <mutex>

#include "hostkit/crud.h"
#include "hostkit/demo/demo.h"
#include "hostkit/http.h"
#include "hostkit/models.h"
#include "hostkit/modules.h"

namespace hostkit::demo {
namespace {

constexpr std::string_view kAppModules = "app.modules.";

// "sales" for a model defined in "app.modules.sales.models"; empty for others.
std::string area_of(const Model& model) {
  if (model.module_path.compare(0, kAppModules.size(), kAppModules) != 0) return {};
  const std::string rest = model.module_path.substr(kAppModules.size());
  return rest.substr(0, rest.find('.'));
}

// The router of one area, built on first use and kept for the process.
const http::Router& area_router(const std::string& area) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<http::Router>> built;
  std::lock_guard lock(mutex);
  auto& slot = built[area];
  if (!slot) {
    slot = std::make_unique<http::Router>();
    for (const Model* model : all_models())
      if (model->has_table() && area_of(*model) == area) slot->include(create_crud_router(*model));
  }
  return *slot;
}

void register_areas() {
  register_demo_models();
  std::map<std::string, bool> areas;
  for (const Model* model : all_models())
    if (std::string area = area_of(*model); !area.empty() && model->has_table()) areas[area] = true;
  for (const auto& [area, unused] : areas)
    register_module({.name = std::string(kAppModules) + area + ".api",
                     .loads = {},
                     .on_load = {},
                     .router = [area = area]() -> const http::Router& { return area_router(area); }});
}

}  // namespace

void register_demo_api_modules() {
  static std::once_flag once;
  std::call_once(once, register_areas);
}

}  // namespace hostkit::demo
