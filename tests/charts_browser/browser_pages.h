// Chart pages served on 127.0.0.1 with the host's chart library, and the
// headless chromium check (check_pages.mjs) that reports what each page drew.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/ext_assets.h"
#include "hostkit/http.h"
#include "support/test_support.h"

namespace browserpages {

// A whole HTML document whose body holds `body` inside <div id="answer">.
std::string html_page(const std::string& title, const std::string& body);

class PageServer {
 public:
  // `api`, when given, is served under "/api" to a signed-in Admin (the
  // pages' own requests to the module's routes).
  explicit PageServer(std::map<std::string, std::string> pages = {}, const hostkit::http::Router* api = nullptr)
      : pages_(std::move(pages)) {
    hostkit::http::Router router;
    router.get(
        "/charts/{name}",
        [this](hostkit::http::Request& r) {
          std::lock_guard lock(mutex_);
          auto it = pages_.find(r.path_params.at("name"));
          if (it == pages_.end()) return hostkit::http::Response::error(404, "no such page");
          return hostkit::http::Response::html(it->second);
        },
        {.requires_user = false});
    // Browsers ask for an icon on their own: no icon, and no error for it.
    router.get(
        "/favicon.ico",
        [](hostkit::http::Request&) {
          hostkit::http::Response r;
          r.status = 204;
          return r;
        },
        {.requires_user = false});
    server_.mount("", router);
    server_.mount("", hostkit::http::ext_assets_router());
    if (api) {
      server_.mount("/api", *api);
      server_.set_authenticator([](const hostkit::http::Request&) {
        return std::optional<hostkit::http::User>(hostkit::http::User{1, "admin", "Admin"});
      });
    }
    port_ = server_.bind();
    thread_ = std::thread([this] { server_.run(); });
  }
  ~PageServer() {
    server_.stop();
    thread_.join();
  }
  void add(const std::string& name, std::string html) {
    std::lock_guard lock(mutex_);
    pages_[name] = std::move(html);
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string base_url() const { return origin() + "/charts"; }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  hostkit::http::Server server_{{.host = "127.0.0.1", .port = 0}};
  int port_ = 0;
  std::thread thread_;
};

// A host database of every registered table (SQLite, in a folder of its own
// that is the working folder while it lives), the host's database until it goes.
class HostDatabase {
 public:
  HostDatabase();
  ~HostDatabase();
  void run(const std::string& sql) const;

 private:
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
};

// Runs the page checker ("pages" or "fragments") on the named pages under
// `base_url`; its JSON report (one object per page).
nlohmann::json open_in_browser(const std::string& mode, const std::string& base_url,
                               const std::vector<std::string>& names, const std::filesystem::path& screenshots);

// A page of the checker's report drew without a time-out, console error,
// page error, failed or foreign request, and loaded the library once.
void expect_drawn_cleanly(const nlohmann::json& page);

}  // namespace browserpages
