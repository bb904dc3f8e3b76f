#include "hostkit/ext_assets.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include "build_paths.h"

namespace hostkit::http {

namespace {

struct Asset {
  const char* route;
  const char* package_file;  // under node_modules
  const char* content_type;
  // Appended to the file: what every page that loads it needs at once.
  std::string (*suffix)() = nullptr;
};

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// After the chart library: its Spanish texts (the library's own locale
// package, a CommonJS module, registered as it loads) and the defaults of
// every chart, so that no chart offers to send itself or its data to another
// host (no share or edit-in-cloud control, no link, no logo linking out),
// whatever config the chart was drawn with; the PNG download stays.
std::string plotly_setup() {
  std::string out = "\n;(function(){if(typeof Plotly==='undefined')return;";
  if (const auto spanish = read_file(node_modules_dir() / "plotly.js-locales" / "es.js"))
    out += "try{var module={exports:{}};(function(module,exports){\n" + *spanish +
           "\n})(module,module.exports);Plotly.register(module.exports);}catch(e){}";
  out += "Plotly.setPlotConfig({showSendToCloud:false,showEditInChartStudio:false,showLink:false,linkText:'',"
         "plotlyServerURL:'',displaylogo:false});})();\n";
  return out;
}

const Asset kAssets[] = {
    {"/ext/zembrota/plotly.min.js", "plotly.js-dist-min/plotly.min.js", "application/javascript; charset=utf-8",
     plotly_setup},
};

// Files are read once and kept: they only change when setup installs again,
// which means a restart.
const std::string* cached_file(const Asset& asset) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::string> files;
  const std::filesystem::path path = node_modules_dir() / asset.package_file;
  std::lock_guard lock(mutex);
  if (auto it = files.find(path); it != files.end()) return &it->second;
  auto content = read_file(path);
  if (!content) return nullptr;
  if (asset.suffix) *content += asset.suffix();
  return &files.emplace(path, std::move(*content)).first->second;
}

}  // namespace

std::filesystem::path node_modules_dir() {
  if (const char* home = std::getenv("ZEMBROTA_HOME"); home && *home) return std::filesystem::path(home) / "node_modules";
  return std::filesystem::path(ZEMBROTA_SOURCE_DIR) / "node_modules";
}

const std::string* ext_asset_content(std::string_view route) {
  for (const Asset& asset : kAssets)
    if (route == asset.route) return cached_file(asset);
  return nullptr;
}

Router ext_assets_router() {
  Router router;
  for (const Asset& asset : kAssets) {
    router.get(
        asset.route,
        [asset](Request&) {
          const std::string* content = cached_file(asset);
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
