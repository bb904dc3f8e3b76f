// The value index kept on disk between processes: read again while the
// schema and the SQLite file are as they were, read from the database again
// when either changed or the kept file is damaged, never kept when it stopped
// at its cap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hostkit/db.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/base/schema_loader/value_index_cache.h"
#include "schema_test_support.h"
#include "support/test_support.h"

namespace {

using namespace zembrota::schema_loader;
namespace fs = std::filesystem;

class ValueIndexDiskCache : public ::testing::Test {
 protected:
  void SetUp() override {
    url_ = "sqlite:///" + (dir_.path() / "shop.db").string();
    schematest::run_sql(url_, {"CREATE TABLE city (id INTEGER PRIMARY KEY, name TEXT)",
                               "INSERT INTO city VALUES (1, 'Lisboa'), (2, 'Porto')"});
  }

  // Reflects the database and takes its index through the cache; `reads`
  // counts the times the database's values were read.
  std::shared_ptr<const ValueIndex> index(const ValueIndexCaps& caps = {}) {
    hostkit::db::Engine engine(hostkit::db::Url::parse(url_));
    const DataSchema schema = reflect_database(engine);
    return value_index_through_disk_cache(engine, "en", schema, caps, [&] {
      ++reads;
      return build_value_index(engine, schema, caps);
    });
  }

  testsupport::TempDir dir_;
  testsupport::ScopedEnv cache_{"XDG_CACHE_HOME", (dir_.path() / "cache").string()};
  std::string url_;
  int reads = 0;
};

TEST_F(ValueIndexDiskCache, ReadAgainOnlyWhenTheSchemaOrTheFileChanged) {
  EXPECT_EQ(index()->find("porto").size(), 1u);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(index()->find("lisboa").size(), 1u);
  EXPECT_EQ(reads, 1) << "the kept index serves a new reflection";

  schematest::run_sql(url_, {"INSERT INTO city VALUES (3, 'Faro')"});
  EXPECT_EQ(index()->find("faro").size(), 1u);
  EXPECT_EQ(reads, 2) << "new values in the file";
  EXPECT_EQ(index()->find("faro").size(), 1u);
  EXPECT_EQ(reads, 2);

  schematest::run_sql(url_, {"CREATE TABLE shop (id INTEGER PRIMARY KEY, brand TEXT)"});
  (void)index();
  EXPECT_EQ(reads, 3) << "a new table";

  for (const auto& entry : fs::directory_iterator(value_index_cache_dir())) {
    std::ofstream(entry.path(), std::ios::trunc) << "{ damaged";
  }
  EXPECT_EQ(index()->find("porto").size(), 1u);
  EXPECT_EQ(reads, 4) << "a damaged kept file is read again from the database";
}

TEST_F(ValueIndexDiskCache, AnIndexStoppedAtItsCapIsNotKept) {
  ValueIndexCaps caps;
  caps.max_values = 1;
  ASSERT_TRUE(index(caps)->stats.capped);
  (void)index(caps);
  EXPECT_EQ(reads, 2);
  caps.max_values = 100;
  (void)index(caps);
  (void)index(caps);
  EXPECT_EQ(reads, 3) << "other caps, another index; then kept";
}

}  // namespace
