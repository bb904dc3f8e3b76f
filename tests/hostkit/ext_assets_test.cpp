// The chart library served from the npm package, cached by browsers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hostkit/ext_assets.h"
#include "support/test_support.h"

namespace hostkit::http {
namespace {

Response get(Server& server, const std::string& path) {
  Request r;
  r.method = "GET";
  r.path = path;
  return server.handle(r);
}

// The name is matched exactly, letter case included, and the first match wins. A missing header
// reads as "", so a comparison with the wanted value fails instead of throwing.
std::string header(const Response& r, const std::string& name) {
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  return "";
}

TEST(ExtAssets, PlotlyFromTheNpmPackageWithoutSignIn) {
  Server server;
  server.mount("", ext_assets_router());
  const Response r = get(server, "/ext/zembrota/plotly.min.js");
  ASSERT_EQ(r.status, 200) << r.body << " (run scripts/setup to install the npm packages)";
  EXPECT_EQ(r.content_type, "application/javascript; charset=utf-8");
  // The max-age is in seconds: 365 * 24 * 3600 = 31536000, one year.
  EXPECT_EQ(header(r, "Cache-Control"), "public, max-age=31536000");
  // The size tells the full library from a stub or a short error text that also came with status
  // 200.
  EXPECT_GT(r.body.size(), 1000000u);
  EXPECT_THAT(r.body.substr(0, 200), ::testing::HasSubstr("plotly.js"));
}

TEST(ExtAssets, AMissingPackageIsANotFoundWithItsReason) {
  // An empty home holds no npm packages, so the route exists but has no file to send.
  testsupport::TempDir empty_home;
  testsupport::ScopedEnv home("ZEMBROTA_HOME", empty_home.path().string());
  Server server;
  server.mount("", ext_assets_router());
  const Response r = get(server, "/ext/zembrota/plotly.min.js");
  EXPECT_EQ(r.status, 404);
  EXPECT_THAT(r.body, ::testing::HasSubstr("scripts/setup"));
  EXPECT_EQ(get(server, "/ext/zembrota/other.js").status, 404);
}

}  // namespace
}  // namespace hostkit::http
