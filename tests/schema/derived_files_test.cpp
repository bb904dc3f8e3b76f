// What is derived from a connector's schema kept on disk: the binary form of
// tables, files that are taken only when whole, of this format and built from
// the same inputs (anything else is built again, with a log line), and the
// schema, its vocabulary and its naming read back by a new process as they
// were built, or built anew once the schema changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/derived_files.h"
#include "modules/nlp/base/schema_loader/kept_schemas.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/platform/byte_codec.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "schema_test_support.h"
#include "support/test_support.h"

namespace {

using namespace zembrota::schema_loader;
using zembrota::ByteCodecError;
using zembrota::ByteReader;
using zembrota::ByteWriter;
using zembrota::Frame;
using hostkit::Value;
namespace fs = std::filesystem;

// ---------------------------------------------------------------- the binary form

Frame cells_of_every_kind() {
  using std::chrono::day, std::chrono::microseconds, std::chrono::month, std::chrono::year;
  // Cells at the edges of each kind: the smallest and largest 64-bit integers, minus zero, NaN, a
  // leap day, a year before zero, a moment before 1970, and a text with a zero byte, whose length
  // of 10 is given because a plain literal would end at that byte. Two columns share the name
  // "text", so a form that stored columns by name would lose one.
  Frame table = Frame::from_columns(
      {{"text", {Value("plain"), Value(""), Value(std::string("nul\0inside", 10)), Value("Año ñandú")}},
       {"number",
        {Value(static_cast<long long>(std::numeric_limits<std::int64_t>::min())), Value(-1), Value(0),
         Value(static_cast<long long>(std::numeric_limits<std::int64_t>::max()))}},
       {"real", {Value(1.5), Value(-0.0), Value(std::nan("")), Value(1e300)}},
       {"truth", {Value(true), Value(false), Value(), Value(true)}},
       {"moment",
        {Value(hostkit::Date{year(2024), month(2), day(29)}), Value(hostkit::Date{year(-44), month(3), day(15)}),
         Value(hostkit::DateTime(microseconds(-1))), Value(hostkit::DateTime(microseconds(1735689600123456)))}},
       {"text", {Value("a repeated name"), Value(), Value(), Value()}}});
  // The row labels mix a text, an integer, a null and a real, so the index needs the same care as
  // the cells.
  table.set_index({Value("r1"), Value(7), Value(), Value(2.5)}, "row");
  return table;
}

std::string form_of(const Frame& table) {
  ByteWriter out;
  out.frame(table);
  return out.take();
}

// Besides equal contents, the reader must have used up all the bytes, which the call to expect_end
// checks.
TEST(ByteCodec, AFrameReadsBackAsItWasWritten) {
  const Frame table = cells_of_every_kind();
  const std::string form = form_of(table);
  ByteReader in(form);
  const Frame read = in.frame();
  in.expect_end();
  // The table holds a NaN, so this passes only because the comparison of frames takes two NaN
  // cells as equal, unlike the == of doubles.
  EXPECT_EQ(read, table);
  EXPECT_EQ(read.index_name(), "row");
  // Taken by position, since the name "text" is not unique; the 10 shows that the text was not cut
  // at its zero byte.
  EXPECT_EQ(read.column_at(0).at(2).as_text().size(), 10u);
  // Minus zero equals zero, so the comparison above cannot notice a lost sign.
  EXPECT_TRUE(std::signbit(read.column("real").at(1).as_real()));
}

TEST(ByteCodec, EveryFormCutShortThrowsAndNoneReadsPastItsBytes) {
  const std::string form = form_of(cells_of_every_kind());
  // Tries each length from 0 to one byte less than the whole; the full form is left out because it
  // reads well.
  for (std::size_t size = 0; size < form.size(); ++size) {
    ByteReader in(std::string_view(form).substr(0, size));
    EXPECT_THROW(in.frame(), ByteCodecError) << size;
  }
}

// Here the bytes are not simply cut short but contradict themselves. The huge counts matter most:
// they must be refused against the bytes left, before memory is reserved for them.
TEST(ByteCodec, FormsThatDoNotHoldTogetherThrow) {
  // Lets a case write its bytes with the real writer, so that only the wrong number differs from a
  // proper form.
  const auto with = [](auto write) {
    ByteWriter out;
    write(out);
    return out.take();
  };
  const auto texts = [](ByteReader& in) { (void)in.texts(); };
  const auto cell = [](ByteReader& in) { (void)in.value(); };
  const auto frame = [](ByteReader& in) { (void)in.frame(); };
  const struct {
    const char* what;
    std::string bytes;
    std::function<void(ByteReader&)> read;
  } cases[] = {
      {"a count of texts far larger than the bytes left", with([](ByteWriter& w) { w.number(1ull << 60); }), texts},
      {"a frame of more rows than bytes", with([](ByteWriter& w) {
         w.number(1);
         w.number(1ull << 40);
       }),
       frame},
      {"a cell of no kind", std::string("\x63", 1), cell},
      {"a truth value of 2", std::string("\x01\x02", 2), cell},
      {"a date of month 13", with([](ByteWriter& w) {
         w.number(static_cast<unsigned>(Value::Kind::Date));
         w.number(4048);
         w.number(13);
         w.number(1);
       }),
       cell},
      {"a number of more than 64 bits", std::string("\x02") + std::string(11, '\xff'), cell},
      {"a byte left after the end", with([](ByteWriter& w) {
         w.number(0);
         w.number(4);
       }),
       [](ByteReader& in) {
         (void)in.value();
         // The value alone reads without complaint from the first number; the second is left over
         // and is noticed only here.
         in.expect_end();
       }},
  };
  for (const auto& c : cases) {
    ByteReader in(c.bytes);
    EXPECT_THROW(c.read(in), ByteCodecError) << c.what;
  }
}

// ---------------------------------------------------------------- the files

class DerivedFiles : public ::testing::Test {
 protected:
  // The one file of the schemas folder.
  fs::path only_file() const {
    // Collects what is in the folder, so a test also fails when a write left a second file behind.
    // The expectation does not stop the test, hence the empty path when there is no file to
    // return.
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(schema_cache_dir())) files.push_back(e.path());
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? fs::path() : files.front();
  }
  std::string content(const fs::path& file) const {
    // Binary mode, so that the bytes are compared and written back without any translation.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void rewrite(const fs::path& file, const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }

  // Must stay before the cache variable, which is initialised from its path; members are built in
  // the order of their declaration and destroyed in reverse.
  testsupport::TempDir dir_;
  testsupport::ScopedEnv cache_{"XDG_CACHE_HOME", (dir_.path() / "cache").string()};
  // The first part says whose derivation it is, the second what it was built from. A difference in
  // the second alone makes the stored file stale.
  const DerivationKey key_{"db-1 en", "built from the first schema"};
};

TEST_F(DerivedFiles, WhatWasWrittenIsReadForTheSameKeyOnly) {
  write_derived("naming", key_, "payload bytes");
  EXPECT_EQ(read_derived("naming", key_).value_or("none"), "payload bytes");
  EXPECT_FALSE(read_derived("vocabulary", key_)) << "another kind";
  schematest::LogCapture log;
  // The first part matches, so the file is found, but it was built from something else and is
  // refused with a log line.
  EXPECT_FALSE(read_derived("naming", {"db-1 en", "built from the changed schema"})) << "a stale schema";
  EXPECT_TRUE(log.contains("built from what has changed since"));
  // An empty key reads nothing, even with a file in the folder.
  EXPECT_FALSE(read_derived("naming", {}));
}

TEST_F(DerivedFiles, ADamagedFileIsNotTaken) {
  write_derived("naming", key_, std::string(300, 'p'));
  const fs::path file = only_file();
  // Kept so that every case damages the original and not the result of the case before.
  const std::string whole = content(file);
  // The payload is 300 times the letter p and ends the file, so changing its last byte to q keeps
  // the length. A check of sizes would pass it; only a check of the contents finds it.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"cut short", whole.substr(0, whole.size() / 2)},
      {"cut by one byte", whole.substr(0, whole.size() - 1)},
      {"a byte of the payload changed", whole.substr(0, whole.size() - 1) + "q"},
      {"a byte more", whole + "p"},
      {"another kind of file", "{ damaged"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    rewrite(file, c.text);
    // A new capture for each case, so the line logged for an earlier one cannot satisfy the check.
    schematest::LogCapture log;
    EXPECT_FALSE(read_derived("naming", key_)) << c.what;
    EXPECT_TRUE(log.contains("is damaged, built again")) << c.what;
  }
}

TEST_F(DerivedFiles, AFileOfAnotherFormatIsNotTaken) {
  write_derived("naming", key_, "payload");
  const fs::path file = only_file();
  std::string text = content(file);
  // These two assertions pin the layout, the magic text and then one byte of version, before the
  // test edits that byte.
  ASSERT_EQ(text.compare(0, kDerivedFileMagic.size(), kDerivedFileMagic), 0);
  ASSERT_EQ(static_cast<unsigned>(text[kDerivedFileMagic.size()]), kDerivedFormatVersion);
  // Only the version changes. The log must then name the other format, and not call the file
  // damaged.
  text[kDerivedFileMagic.size()] = static_cast<char>(kDerivedFormatVersion + 1);
  rewrite(file, text);
  schematest::LogCapture log;
  EXPECT_FALSE(read_derived("naming", key_));
  EXPECT_TRUE(log.contains("written in format " + std::to_string(kDerivedFormatVersion + 1)));
}

TEST_F(DerivedFiles, WhatDoesNotParseIsBuiltAgainAndKept) {
  int builds = 0;
  // Calls the function with a builder that counts its runs and a parser that refuses contents
  // beginning with the given prefix. An empty prefix refuses nothing.
  const auto through_disk = [&](const std::string& bad_prefix) {
    return derived_through_disk<std::string>(
        "naming", key_, [&] { return ++builds, std::string("built"); },
        [&](const std::string& bytes) {
          // Every text begins with the empty string, so without the second condition the empty
          // prefix would refuse everything.
          if (bytes.rfind(bad_prefix, 0) == 0 && !bad_prefix.empty()) throw ByteCodecError("does not read");
          return bytes;
        },
        [](const std::string& built) { return built; });
  };
  // The first call builds and stores, the second reads the stored bytes, so the counter stays at
  // 1.
  EXPECT_EQ(through_disk(""), "built");
  EXPECT_EQ(through_disk(""), "built");
  EXPECT_EQ(builds, 1) << "read from disk the second time";
  schematest::LogCapture log;
  // The stored bytes now match the refused prefix. The parser throws, the caller still gets a good
  // value, and the counter goes to 2.
  EXPECT_EQ(through_disk("built"), "built");
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(log.contains("does not read, built again"));
  // The builder gives 7 and the parser 0, so the result shows which of them ran.
  EXPECT_EQ(derived_through_disk<int>("naming", {}, [] { return 7; }, [](const std::string&) { return 0; },
                                      [](int) { return std::string(); }),
            7)
      << "no key: built";
}

// ---------------------------------------------------------------- through the kept schemas

class DerivedSchemas : public ::testing::Test {
 protected:
  // Starts without schemas or configuration kept in memory by earlier tests, as the working
  // folder, and with it config/, is now another one.
  void SetUp() override {
    forget_kept_schemas();
    zembrota::data_substrate::pn_reset_config_cache();
    schematest::run_sql(url(), {"CREATE TABLE harbour (id INTEGER PRIMARY KEY, name TEXT, berth_count INTEGER)",
                                "CREATE TABLE vessel (id INTEGER PRIMARY KEY, harbour_id INTEGER, flag TEXT)",
                                "INSERT INTO harbour VALUES (1, 'Nordhavn', 4)", "INSERT INTO vessel VALUES (1, 1, 'Malta')"});
  }
  void TearDown() override { forget_kept_schemas(); }

  std::string url() const { return "sqlite:///" + (dir_.path() / "port.db").string(); }
  // Has no id; the alias "port" is what ties the record to the overrides file port.json written
  // further down.
  hostkit::Record connector() const {
    hostkit::Record record(hostkit::host_models().DbConnector);
    record.set("database_alias", "port");
    record.set("database_server_type", "SQLite");
    record.set("database_name", (dir_.path() / "port.db").string());
    return record;
  }
  SchemaPtr schema(const char* locale = "en") { return schema_loader_data_model_for_answering(connector(), locale); }
  // Adds the words of the schema to the base synonyms, with an index of the values found in the
  // same database.
  std::shared_ptr<const Frame> vocabulary(const SchemaPtr& s, const char* locale = "en") {
    return synonyms_with_schema_vocabulary(base_, s, locale, value_index_for(connector()));
  }

  testsupport::TempDir dir_;
  // Makes the temporary folder the current one, so that config/ is looked up inside it. Like the
  // cache variable after it, it needs the folder to exist already.
  testsupport::ScopedCwd cwd_{dir_.path()};
  testsupport::ScopedEnv cache_{"XDG_CACHE_HOME", (dir_.path() / "cache").string()};
  std::shared_ptr<const Frame> base_ = std::make_shared<const Frame>(
      Frame::from_rows({"term", "synonym", "keyword_type", "interpretation"},
                       {{Value("count"), Value("number of"), Value("function"), Value("")}}));
};

TEST_F(DerivedSchemas, ANewProcessReadsTheSchemaAndItsVocabularyAsTheyWereBuilt) {
  for (const char* locale : {"en", "es"}) {
    const SchemaPtr built = schema(locale);
    const Frame built_words = *vocabulary(built, locale);
    // The schema must have added words of its own, otherwise the later comparison would hold for
    // the base table alone.
    ASSERT_GT(built_words.rows(), base_->rows()) << locale;
    // Dropping what is held in memory stands in for a new process: after this only the files on
    // disk can spare a new build.
    forget_kept_schemas();
    schematest::LogCapture log;
    const SchemaPtr read = schema(locale);
    // Another object with the same contents: the pointer proves that memory did not answer, the
    // next check that the disk gave the same schema.
    EXPECT_NE(read.get(), built.get());
    EXPECT_EQ(schematest::schema_json(*read), schematest::schema_json(*built)) << locale;
    EXPECT_EQ(*vocabulary(read, locale), built_words) << locale;
    EXPECT_TRUE(log.contains("schema: schema read from")) << locale;
    EXPECT_TRUE(log.contains("schema: vocabulary read from")) << locale;
    // No catalogue line may appear, as the file of the finished schema is enough.
    EXPECT_FALSE(log.contains("catalogue read from")) << locale;
  }
}

TEST_F(DerivedSchemas, AChangedSchemaOrNewOverridesAreNotTakenFromDisk) {
  (void)vocabulary(schema());
  // Without this the schema in memory could answer, and the test would say nothing about the
  // files.
  forget_kept_schemas();
  schematest::run_sql(url(), {"ALTER TABLE vessel ADD COLUMN tonnage INTEGER"});
  const SchemaPtr changed = schema();
  // The attributes of harbour come first, then those of vessel with the new column at the end, so
  // id appears twice.
  EXPECT_EQ(schematest::texts(changed->entity_attributes, col::ENTITY_ATTR_NAME),
            (std::vector<std::string>{"id", "name", "berth_count", "id", "harbour_id", "flag", "tonnage"}));
  // The stored vocabulary was built before the column existed, so finding tonnage as a term shows
  // that it was built again.
  const Frame words = *vocabulary(changed);
  EXPECT_TRUE(std::find(words.column("term").begin(), words.column("term").end(), Value("tonnage")) !=
              words.column("term").end())
      << "the vocabulary of the changed schema";

  // Now the database stays as it is and only the overrides change, which must make the stored
  // schema stale as well. Vessel has no override and keeps an empty description.
  forget_kept_schemas();
  dir_.write("config/db_connectors/schema_overrides/port.json",
             R"({"entity_types": {"harbour": {"description": "Where ships berth"}}})");
  EXPECT_EQ(schematest::texts(schema()->entity_types, col::ENTITY_TYPE_DESC),
            (std::vector<std::string>{"Where ships berth", ""}));
}

}  // namespace
