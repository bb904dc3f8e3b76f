#include "hostkit/ui_files.h"

#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"
#include "hostkit/page_security.h"

namespace hostkit::http {
namespace {

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string content_type_of(const std::string& name) {
  if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
  if (name.ends_with(".css")) return "text/css; charset=utf-8";
  return "text/html; charset=utf-8";
}

// Only plain names of the flat folder: no separators, no dots but the
// extension's, so a request never reaches another file.
bool is_served_name(const std::string& name) {
  static const std::regex allowed(R"(^[a-z0-9_-]+\.(js|css|html)$)");
  return std::regex_match(name, allowed);
}

Response serve_file(const std::string& name) {
  if (!is_served_name(name)) throw HttpError(404, "Not found");
  auto body = read_file(ui_files_dir() / name);
  if (!body) throw HttpError(404, "Not found");
  // The application's page: its scripts, and the answer pages' scripts that
  // it inserts, run under the nonce of this one load.
  Response r = name.ends_with(".html") ? secured_page(std::move(*body)) : Response();
  r.content_type = content_type_of(name);
  if (!name.ends_with(".html")) r.body = std::move(*body);
  // Files change with the program: the browser asks again each time.
  r.headers.emplace_back("Cache-Control", "no-cache");
  return r;
}

Response catalogue(const std::string& lang) {
  const auto& locales = supported_locales();
  if (std::find(locales.begin(), locales.end(), lang) == locales.end())
    throw HttpError(404, "Unknown locale");
  if (lang == "en") return Response::json_text("{}");
  auto text = read_file(std::filesystem::path(packaged_catalogue_dir()) / (lang + ".json"));
  if (!text) throw HttpError(404, "Unknown locale");
  // Parsed and dumped again so a damaged file is an error here, not in the browser.
  return Response::json(nlohmann::ordered_json::parse(*text));
}

}  // namespace

std::filesystem::path ui_files_dir() {
  // The catalogue folder is <root>/src/hostkit/locale; the application is <root>/src/ui.
  return std::filesystem::path(packaged_catalogue_dir()).parent_path().parent_path() / "ui";
}

Router ui_files_router() {
  Router router;
  const RouteOptions open{.tags = {"ui"}, .requires_user = false};
  router.get("/", [](Request&) {
    Response r;
    r.status = 302;
    r.content_type = "text/plain";
    r.headers.emplace_back("Location", "/ui/");
    return r;
  }, open);
  // Browsers ask for an icon on every page; there is none.
  router.get("/favicon.ico", [](Request&) {
    Response r;
    r.status = 204;
    r.content_type = "image/x-icon";
    return r;
  }, open);
  router.get("/ui", [](Request&) { return serve_file("index.html"); }, open);
  router.get("/ui/", [](Request&) { return serve_file("index.html"); }, open);
  router.get("/ui/catalogue/{lang}", [](Request& r) { return catalogue(r.path_params.at("lang")); }, open);
  router.get("/ui/{name}", [](Request& r) { return serve_file(r.path_params.at("name")); }, open);
  return router;
}

}  // namespace hostkit::http
