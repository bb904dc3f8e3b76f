// A host of its own for the console routes: root/work is the working
// directory (its config/ holds the settings override), root/config the host's
// vocabulary folder, root/host.db the host database with every registered
// table; the router mounted on a server whose users come from the "x-user"
// header ("root" is Admin, "ana" a user). The packaged files are the real ones.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/auth.h"
#include "hostkit/demo/demo.h"
#include "hostkit/modules.h"
#include "hostkit/url_text.h"
#include "modules/nlp/nl_endpoints/console.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/host_requests.h"

namespace consoletest {

using Json = nlohmann::ordered_json;

class Console : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The application's schema: the demo company's models.
    hostkit::demo::register_demo_models();
    hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
  }
  void SetUp() override {
    std::filesystem::create_directories(work());
    cwd_ = std::make_unique<testsupport::ScopedCwd>(work());
    HOST_TABLES_OR_SKIP(tables_, conntest::Server::Sqlite, root_);
    zembrota::data_substrate::pn_reset_config_cache();
    server_.mount("/api", zembrota::nl_endpoints::router());
    server_.set_rights_check(hostkit::auth::rights_check());
    server_.set_authenticator(conntest::header_user);
    saved_sources_ = zembrota::nl_endpoints::console_sources();
  }
  void TearDown() override {
    zembrota::nl_endpoints::set_console_sources(saved_sources_);
    tables_.reset();
    cwd_.reset();
    zembrota::data_substrate::pn_reset_config_cache();
  }

  // A request as the server receives it: the query string taken apart.
  hostkit::http::Response raw(const std::string& method, const std::string& target, const std::string& body = {},
                              const std::string& user = "root") const {
    hostkit::http::Request request;
    request.method = method;
    request.path = request.raw_path = target.substr(0, target.find('?'));
    if (auto q = target.find('?'); q != std::string::npos) {
      std::string_view query = std::string_view(target).substr(q + 1);
      while (!query.empty()) {
        const std::string_view item = query.substr(0, query.find('&'));
        const auto eq = item.find('=');
        request.query.emplace_back(hostkit::percent_decode(item.substr(0, eq)),
                                   eq == std::string_view::npos ? "" : hostkit::percent_decode(item.substr(eq + 1)));
        query.remove_prefix(std::min(query.size(), item.size() + 1));
      }
    }
    request.body = body;
    if (!user.empty()) request.headers["x-user"] = user;
    return server_.handle(request);
  }
  // A request that must succeed; its JSON answer.
  Json call(const std::string& method, const std::string& path, const std::string& body = {}) const {
    const auto response = raw(method, path, body);
    EXPECT_EQ(response.status, 200) << method << " " << path << ": " << response.body;
    return Json::parse(response.body.empty() ? "null" : response.body);
  }

  std::filesystem::path work() const { return root_.path() / "work"; }
  std::filesystem::path host_config() const { return root_.path() / "config"; }
  std::filesystem::path override_file() const { return work() / "config" / "pn_config.ini"; }
  // What a folder tree holds, file by file, for before/after comparisons.
  std::string tree(const std::filesystem::path& folder) const {
    std::string out;
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return "<none>";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) out += f.string() + "\n" + testsupport::read_file(f) + "\n--\n";
    return out;
  }
  // Temporary files left anywhere under the host's root.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.path()))
      if (entry.path().extension() == ".tmp") out.push_back(entry.path().string());
    return out;
  }

  testsupport::TempDir root_;
  std::unique_ptr<testsupport::ScopedCwd> cwd_;
  std::unique_ptr<conntest::HostTables> tables_;
  hostkit::http::Server server_;
  zembrota::nl_endpoints::ConsoleSources saved_sources_;
  // Settings come from the files alone.
  testsupport::ScopedEnv e1_{"LLM_PROVIDER", std::nullopt};
  testsupport::ScopedEnv e2_{"HADRELLE_NLP_ANSWER_VIA_LLM", std::nullopt};
  testsupport::ScopedEnv e3_{"HADRELLE_NLP_RENDER_LOAD_TYPE", std::nullopt};
};

}  // namespace consoletest
