/*
 * Gives the browser chart tests a page wrapper, a temporary host database and a bridge to the node
 * page checker. Wrapped pages are served over HTTP, the checker opens them and prints JSON, and
 * the parsed report is judged one page entry at a time. The host database is a process-wide
 * setting, so two of these fixtures must not overlap.
 */
#include "browser_pages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace browserpages {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string html_page(const std::string& title, const std::string& body) {
  return R"(<!DOCTYPE html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"><title>)" + title +
         R"(</title></head><body style="width:1000px"><div id="answer">)" + body + "</div></body></html>";
}

HostDatabase::HostDatabase() {
  hostkit::host_models();
  hostkit::db::configure_host_database("sqlite:///" + (dir_.path() / "host.db").string());
  zembrota::data_substrate::pn_reset_config_cache();
  auto c = hostkit::db::get_engine()->connect();
  for (const auto& sql : hostkit::create_table_statements(c->dialect())) c->execute(sql);
  c->commit();
}

// This body runs before the members are destroyed, so the host is switched off the database file
// while its folder still exists.
HostDatabase::~HostDatabase() {
  hostkit::db::configure_host_database("");
  zembrota::data_substrate::pn_reset_config_cache();
}

void HostDatabase::run(const std::string& sql) const {
  auto c = hostkit::db::get_engine()->connect();
  c->execute(sql);
  c->commit();
}

void expect_drawn_cleanly(const Json& page) {
  // A report without this field counts as timed out.
  EXPECT_FALSE(page.value("timedOut", true)) << page.dump();
  for (const auto& line : page["console"]) EXPECT_NE(line["type"], "error") << line["text"];
  EXPECT_TRUE(page["pageErrors"].empty()) << page["pageErrors"].dump();
  EXPECT_TRUE(page["failedUrls"].empty()) << page["failedUrls"].dump();
  EXPECT_TRUE(page["foreignUrls"].empty()) << page["foreignUrls"].dump();
  EXPECT_EQ(page["libraryScripts"], 1);
}

Json open_in_browser(const std::string& mode, const std::string& base_url, const std::vector<std::string>& names,
                     const fs::path& screenshots) {
  const char* home = std::getenv("ZEMBROTA_HOME");
  const fs::path script = fs::path(home ? home : ".") / "tests" / "charts_browser" / "check_pages.mjs";
  std::string command = "node '" + script.string() + "' " + mode + " '" + base_url + "' '" + screenshots.string() + "'";
  for (const auto& n : names) command += " '" + n + "'";
  // Error output joins the JSON stream, so a failed start shows its reason in the failure message
  // below.
  command += " 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[65536];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
  }
  // With exceptions off, unparsable text becomes a discarded value, which is not an array. The
  // failure added below does not stop the caller, so callers check the report's shape before
  // indexing it.
  Json report = Json::parse(out, nullptr, false);
  if (!report.is_array()) ADD_FAILURE() << "the browser check did not run (run scripts/setup): " << out;
  return report;
}

}  // namespace browserpages
