// A native query still running when its time is up is stopped and reported
// as not run, instead of holding the caller (an agent's tool call, the
// accuracy tool) until the database finishes.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "hostkit/nl_models.h"
#include "modules/nlp/answering/answers/data_lake.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "support/test_support.h"

namespace {

namespace sqb = zembrota::sro_query_builder;

// SQLite has no sleep: a recursive count that would run for minutes stands in.
constexpr const char* kLongCount =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000000) SELECT COUNT(*) FROM n";

TEST(NativeQueryTimeOut, AQueryPastItsTimeIsStoppedAndNotPublished) {
  testsupport::TempDir dir;
  std::ofstream(dir.path() / "slow.db").close();  // a connector's file exists before it is read
  const auto connector = sqb::transient_connector_for_url("sqlite:///" + (dir.path() / "slow.db").string(), "slow");
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("nl_sentence", "count");
  sqb::DataLake lake;
  const auto started = std::chrono::steady_clock::now();
  const sqb::ExecutedCommand run =
      sqb::run_published_command(sentence, kLongCount, lake, {.DbConnector_entity = &connector, .timeout_ms = 300});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  ASSERT_TRUE(run.failure.has_value());
  EXPECT_TRUE(lake.empty());

  // A quick query under the same limit runs as usual.
  const sqb::ExecutedCommand quick =
      sqb::run_published_command(sentence, "SELECT 41 + 1 AS answer", lake, {.DbConnector_entity = &connector, .timeout_ms = 300});
  EXPECT_FALSE(quick.failure.has_value());
  EXPECT_EQ(lake.size(), 1u);
}

}  // namespace
