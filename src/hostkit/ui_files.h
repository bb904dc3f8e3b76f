// The browser application of the host (src/ui): plain ES modules served as
// they are, no build step.
//   GET /                     redirects to /ui/
//   GET /favicon.ico          204: there is no icon
//   GET /ui/                  the application's page
//   GET /ui/{file}            its scripts and style sheet
//   GET /ui/catalogue/{lang}  the translation catalogue of a locale as a JSON
//                             object (English text -> translation; {} for "en")
// All public: they hold code and fixed texts, never data; every data request
// of the application goes through the signed-in /api routes.
#pragma once

#include <filesystem>

#include "hostkit/http.h"

namespace hostkit::http {

// The folder the application's files are served from.
std::filesystem::path ui_files_dir();

// Mount at the site root: server.mount("", ui_files_router()).
Router ui_files_router();

}  // namespace hostkit::http
