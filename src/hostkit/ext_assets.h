// The browser libraries the host serves to its pages, from the project's npm
// packages (node_modules), never from a CDN:
//   GET /ext/zembrota/plotly.min.js   the plotly.js library (plotly.js-dist-min), with
//                                     its Spanish locale (plotly.js-locales) and chart
//                                     defaults that send nothing to another host
// Answered without sign-in (a library holds no data), with
// "Cache-Control: public, max-age=31536000"; 404 with a detail when the
// package is not installed (scripts/setup installs it).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "hostkit/http.h"

namespace hostkit::http {

// $ZEMBROTA_HOME/node_modules, else node_modules of the source tree.
std::filesystem::path node_modules_dir();

// The content of the library served at `route` (one of the routes above),
// read once; null when the package is not installed.
const std::string* ext_asset_content(std::string_view route);

// Mount at the site root: server.mount("", ext_assets_router()).
Router ext_assets_router();

}  // namespace hostkit::http
