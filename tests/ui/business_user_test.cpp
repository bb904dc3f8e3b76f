// The web application as a business user meets it, in a real browser:
// `zembrota serve` on a fresh demo database with sign-in on and no language
// model, driven by headless chromium in English and in Spanish
// (tests/ui/business_user.js, whose failures name the point they are about):
// the pages' security headers, declines that say which words were not
// understood, chart toolbars that send nothing out, a line chart, a chart
// view type, card buttons by keyboard and by measure, numbers, headers and
// chart words in the page's language, an accessibility run at 1280 and 390
// px, a name column shown once, and the example asks of an empty chat.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "ui/signed_server.h"

namespace business_user {

namespace fs = std::filesystem;

const fs::path kSource = std::getenv("ZEMBROTA_HOME") ? std::getenv("ZEMBROTA_HOME") : ".";

TEST(BrowserApp, ABusinessUserMeetsDeclinesChartsCardsAndSmallScreensInBothLanguages) {
  ASSERT_TRUE(fs::exists("/usr/bin/chromium")) << "Debian chromium is missing: run scripts/setup";
  ASSERT_TRUE(fs::exists(kSource / "node_modules" / "puppeteer-core")) << "npm puppeteer-core is missing: run scripts/setup";
  ASSERT_TRUE(fs::exists(kSource / "node_modules" / "axe-core")) << "npm axe-core is missing: run scripts/setup";
  const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
  const fs::path shots = build / "ui_screenshots";
  fs::create_directories(shots);

  testsupport::TempDir dir;
  // No language model: every ask stays on the native road, and a decline is
  // the native road's.
  dir.write("pn_config.ini", "[nlp]\nanswer_asks_via_llm = False\n");
  uitest::SignedServer server(dir.path(), "sqlite:///" + (dir.path() / "demo.db").string());
  ASSERT_GT(server.port(), 0) << "zembrota serve did not start";
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  int status = 0;
  const std::string output = uitest::run("cd " + (kSource / "tests" / "ui").string() + " && NODE_PATH=" +
                                             (kSource / "node_modules").string() + " node business_user.js " + origin +
                                             " admin " + server.password() + " " + shots.string() + " 2>&1",
                                         status);
  EXPECT_EQ(status, 0) << output;
  std::printf("%s", output.c_str());
}

}  // namespace business_user
