// The answers' views in a real browser: `zembrota serve` with sign-in on, a
// fresh demo database and a scripted reporting server on 127.0.0.1, driven
// by headless chromium (tests/ui/views.js) in English and Spanish.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/result_views/charts/metabase_card.h"
#include "modules/nlp/platform/result_views/dashboard.h"
#include "support/demo_database.h"
#include "support/reporting_server.h"
#include "support/test_support.h"
#include "ui/signed_server.h"

namespace {

namespace fs = std::filesystem;
namespace rv = zembrota::result_views;

const fs::path kViewsSourceTree = std::getenv("ZEMBROTA_HOME") ? std::getenv("ZEMBROTA_HOME") : ".";

// The gallery of the demo's stored files, as the views render it with the
// packaged settings (no base address): a page fragment.
std::string stored_files_gallery(const std::string& db_url, const fs::path& cwd) {
  hostkit::db::configure_host_database(db_url);
  testsupport::ScopedCwd in(cwd);
  zembrota::data_substrate::pn_reset_config_cache();
  auto c = hostkit::db::get_engine()->connect();
  auto r = c->execute("SELECT cw_eid AS eid, cw_data_name AS data_name, cw_data_format AS data_format, "
                      "cw_description AS description FROM cw_file ORDER BY cw_eid");
  c->close();
  rv::ResultRows rows{r.columns, r.rows};
  const std::string html = rv::render_query_rows_as_dashboard_view_html(rows, "gallery");
  hostkit::db::configure_host_database("");
  zembrota::data_substrate::pn_reset_config_cache();
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + html + "</body></html>";
}

TEST(BrowserViews, CardsGraphsPicturesAndTheChatPagesInEnglishAndSpanish) {
  ASSERT_TRUE(fs::exists("/usr/bin/chromium")) << "Debian chromium is missing: run scripts/setup";
  ASSERT_TRUE(fs::exists(kViewsSourceTree / "node_modules" / "puppeteer-core")) << "npm puppeteer-core is missing: run scripts/setup";
  const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
  const fs::path shots = build / "ui_screenshots";
  fs::create_directories(shots);

  testsupport::TempDir dir;
  const fs::path db = dir.path() / "demo.db";
  const std::string url = "sqlite:///" + db.string();
  testsupport::copy_demo_database(db);
  testsupport::ReportingServer reporting;
  testsupport::ScopedEnv password(rv::kMetabasePasswordVariable, std::string("a reporting password"));
  // The language model never answers here: asks stay on the native road.
  dir.write("pn_config.ini", "[nlp]\nanswer_asks_via_llm = False\n" + reporting.settings());
  uitest::SignedServer server(dir.path(), url);
  ASSERT_GT(server.port(), 0) << "zembrota serve did not start";
  // Rendered once the server has made the database ready (its stored files).
  const fs::path gallery = dir.path() / "stored_files.html";
  std::ofstream(gallery) << stored_files_gallery(url, dir.path());
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  const std::string command = "cd " + (kViewsSourceTree / "tests" / "ui").string() + " && NODE_PATH=" +
                              (kViewsSourceTree / "node_modules").string() + " node views.js " + origin + " admin " +
                              server.password() + " " + shots.string() + " " + gallery.string() + " " +
                              reporting.url() + " 2>&1";
  int status = 0;
  const std::string output = uitest::run(command, status);
  EXPECT_EQ(status, 0) << output;
  // One card per language, however often their pages were drawn.
  EXPECT_EQ(reporting.cards().size(), 2u) << output;
}

}  // namespace
