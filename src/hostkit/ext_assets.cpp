#include "hostkit/ext_assets.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include "build_paths.h"

namespace hostkit::http {

namespace {

struct Asset {
  const char* route;
  const char* package_file;  // under node_modules
  const char* content_type;
};

constexpr Asset kAssets[] = {
    {"/ext/zembrota/plotly.min.js", "plotly.js-dist-min/plotly.min.js", "application/javascript; charset=utf-8"},
};

// Files are read once and kept: they only change when setup installs again,
// which means a restart.
const std::string* cached_file(const std::filesystem::path& path) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::string> files;
  std::lock_guard lock(mutex);
  if (auto it = files.find(path); it != files.end()) return &it->second;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream content;
  content << in.rdbuf();
  return &files.emplace(path, content.str()).first->second;
}

}  // namespace

std::filesystem::path node_modules_dir() {
  if (const char* home = std::getenv("ZEMBROTA_HOME"); home && *home) return std::filesystem::path(home) / "node_modules";
  return std::filesystem::path(ZEMBROTA_SOURCE_DIR) / "node_modules";
}

const std::string* ext_asset_content(std::string_view route) {
  for (const Asset& asset : kAssets)
    if (route == asset.route) return cached_file(node_modules_dir() / asset.package_file);
  return nullptr;
}

Router ext_assets_router() {
  Router router;
  for (const Asset& asset : kAssets) {
    router.get(
        asset.route,
        [asset](Request&) {
          const std::string* content = cached_file(node_modules_dir() / asset.package_file);
          if (!content)
            return Response::error(404, std::string("the browser library ") + asset.package_file +
                                            " is not installed (run scripts/setup)");
          Response r;
          r.content_type = asset.content_type;
          r.body = *content;
          r.headers.emplace_back("Cache-Control", "public, max-age=31536000");
          return r;
        },
        {.tags = {"ext"}, .requires_user = false});
  }
  return router;
}

}  // namespace hostkit::http
