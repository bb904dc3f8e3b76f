// A composed statement is read as its own engine reads quotes and comments:
// on SQLite the ESCAPE '\' of a pattern closes its quote, so a '#' in a later
// value is part of that value, not a comment that leaves a parenthesis open.
#include <gtest/gtest.h>

#include <fstream>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/answers/data_lake.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "support/test_support.h"

namespace {

namespace sqb = zembrota::sro_query_builder;

TEST(PublishedCommandQuoting, AHashInAValueAfterAnEscapedPatternRunsOnSqlite) {
  testsupport::TempDir dir;
  const std::string file = (dir.path() / "cheeses.db").string();
  {
    hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + file));
    auto c = engine.connect();
    c->execute("CREATE TABLE cheese (cheese_id INTEGER PRIMARY KEY, name TEXT, milk TEXT)");
    c->execute("INSERT INTO cheese VALUES (1, 'Abbey Classic #31', 'cow'), (2, 'Blue Moon', 'goat')");
    c->commit();
  }
  const auto connector = sqb::transient_connector_for_url("sqlite:///" + file, "cheeses");
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("nl_sentence", "milk of a cheese");
  sqb::DataLake lake;
  const std::string command =
      "SELECT \"cheese\".\"milk\" FROM \"cheese\" WHERE ( LOWER(\"cheese\".\"milk\") LIKE LOWER( 'cow' ) ESCAPE '\\' "
      ") AND ( LOWER(\"cheese\".\"name\") LIKE LOWER( 'Abbey Classic #31' ) ESCAPE '\\' )";
  const sqb::ExecutedCommand run = sqb::run_published_command(sentence, command, lake, {.DbConnector_entity = &connector});
  EXPECT_FALSE(run.failure.has_value()) << run.failure.value_or("");
  EXPECT_EQ(lake.size(), 1u);
}

}  // namespace
