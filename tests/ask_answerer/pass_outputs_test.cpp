// What an answering pass leaves behind besides its answer: the CSV files of
// the knowledge data lake and the summary log of what it parsed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/data_lake_export.h"
#include "modules/nlp/answering/ask_answerer/parsed_structures_log.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

namespace aa = zembrota::ask_answerer;
namespace fs = std::filesystem;
using zembrota::Frame;
using zembrota::dataset_pool::DatasetPool;
using zembrota::dataset_pool::FrameList;
using zembrota::dataset_pool::FramePtr;

// Builds a one-column frame under "name", so a file exported from it has just the row labels and
// that column.
FramePtr table(std::vector<hostkit::Value> names) {
  return std::make_shared<Frame>(Frame::from_columns({{"name", std::move(names)}}));
}

// Returns the whole file as text. A file that cannot be opened gives an empty string rather than
// an exception, so a missing export shows up as a content mismatch.
std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Directory iteration has no fixed order, so the names are sorted before they are compared with a
// literal list. A folder that was never made counts as empty.
std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> out;
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The eid matters only where a file name falls back on it: with empty text and the default of 42,
// the name starts with entity42.
hostkit::Record sentence(const std::string& text, long long eid = 42) {
  hostkit::Record s(hostkit::host_models().NLSentence);
  s.set("eid", hostkit::Value(eid));
  s.set("nl_sentence", hostkit::Value(text));
  return s;
}

// Gives each test its own temporary assets directory, so files left by one test cannot satisfy or
// spoil another. The folder is not made here; the export has to create it.
class DataLake : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
  aa::DataLakeExportOptions options() const { return {.assets_dir = (dir_.path() / "assets").string() + "/"}; }
  fs::path folder() const { return dir_.path() / "assets" / "pn_knowledge_datalake" / "DataFrames"; }
};

// Checks both naming rules: names made from a sentence record and a position, and names taken from
// the pool's registry.
TEST_F(DataLake, FileNames) {
  struct Case {
    const char* text;
    std::size_t position;
    const char* expected;
  } cases[] = {
      {"Sales by region, 2024", 1, "Salesbyregion2024_1.csv"},
      {"...", 1, "_1.csv"},
      {"", 3, "entity42_3.csv"},
      {"ventas de años ñ", 2, "ventasdeañosñ_2.csv"},
  };
  // Spaces and punctuation are dropped and the position is appended, while letters outside ASCII
  // stay. Text made only of punctuation leaves an empty stem, "_1.csv"; only text that is empty
  // from the start uses the eid instead.
  for (const auto& c : cases) {
    const auto s = sentence(c.text);
    EXPECT_EQ(aa::data_lake_file_name_from_record(&s, c.position), c.expected) << c.text;
  }
  // The stem is cut to 80 characters before the position is added, so the suffix survives however
  // long the sentence is.
  const auto long_name = sentence(std::string(100, 'a'));
  EXPECT_EQ(aa::data_lake_file_name_from_record(&long_name, 1), std::string(80, 'a') + "_1.csv");
  EXPECT_THROW(aa::data_lake_file_name_from_record(nullptr, 1), std::invalid_argument);

  // Registry names keep their spaces and underscores and get no position. Dots and slashes become
  // underscores one for one, so "../x" turns into three underscores and an x and cannot lead out
  // of the folder.
  EXPECT_EQ(aa::data_lake_file_name_from_registry_name("items_2"), "items_2.csv");
  EXPECT_EQ(aa::data_lake_file_name_from_registry_name("big customers"), "big customers.csv");
  EXPECT_EQ(aa::data_lake_file_name_from_registry_name("_target_entities"), "_target_entities.csv");
  EXPECT_EQ(aa::data_lake_file_name_from_registry_name("../x"), "___x.csv");
  EXPECT_EQ(aa::data_lake_file_name_from_registry_name("a/b\\c"), "a_b_c.csv");
}

TEST_F(DataLake, PoolTablesAreWrittenByNameOrPositionWithTheirRowLabels) {
  DatasetPool pool;
  pool.append(table({"Ana", "Luis, Jr."}), {.name = "customers"});
  pool.append(table({"x"}), {.name = "../x"});
  // Both pool tables have names, so this text must not appear in their file names; it is used
  // further down, when a plain list is exported.
  const auto entity = sentence("list the customers");
  aa::export_knowledge_base_data_lake(&entity, &pool, options());
  EXPECT_EQ(files_in(folder()), (std::vector<std::string>{"___x.csv", "customers.csv"}));
  // The header starts with an empty cell because the row labels, counted from 0, form the first
  // column. The value with a comma is quoted so that it stays one field.
  EXPECT_EQ(read(folder() / "customers.csv"), ",name\n0,Ana\n1,\"Luis, Jr.\"\n");
  // This is where "../x" would have landed had the name been joined to the folder as it stands.
  EXPECT_FALSE(fs::exists(dir_.path() / "assets" / "pn_knowledge_datalake" / "x.csv"));

  // A plain list names every file from the record; an export over it replaces
  // the files whole.
  FrameList list = {table({"a"}), table({"b"})};
  aa::export_knowledge_base_data_lake(&entity, &list, options());
  aa::export_knowledge_base_data_lake(&entity, &list, options());
  // Positions count from 1. The two files of the earlier pool export are still there, since an
  // export does not clear the folder, and the repeated list export adds no further names.
  EXPECT_EQ(files_in(folder()),
            (std::vector<std::string>{"___x.csv", "customers.csv", "listthecustomers_1.csv", "listthecustomers_2.csv"}));
}

// Files written in the background end as the same exports in turn would
// leave them, once the writer is waited for.
TEST_F(DataLake, BackgroundExportsEndWithTheLastContentOfEachFile) {
  const auto entity = sentence("list the customers");
  aa::DataLakeExportOptions background = options();
  background.in_background = true;
  // Each round's pool is destroyed at the end of its iteration, possibly before the writer gets to
  // it, so queued work must not depend on the pool still being alive. One table changes every
  // round and the other never does, which covers both kinds of rewrite.
  for (int round = 0; round < 40; ++round) {
    DatasetPool pool;
    pool.append(table({hostkit::Value("round " + std::to_string(round))}), {.name = "customers"});
    pool.append(table({hostkit::Value("fixed")}), {.name = "cities"});
    aa::export_knowledge_base_data_lake(&entity, &pool, background);
  }
  // Without this wait the folder could still hold an earlier round, or nothing at all.
  aa::wait_for_data_lake_exports();
  EXPECT_EQ(files_in(folder()), (std::vector<std::string>{"cities.csv", "customers.csv"})) << "no temporary file is left";
  EXPECT_EQ(read(folder() / "customers.csv"), ",name\n0,round 39\n");
  EXPECT_EQ(read(folder() / "cities.csv"), ",name\n0,fixed\n");
}

// A background file holds its table as it was at the export: a change made
// to the pool's table afterwards, before the writer gets to it, is not in it.
TEST_F(DataLake, BackgroundExportsHoldTheTableAsItWasAtTheExport) {
  const auto entity = sentence("list the customers");
  aa::DataLakeExportOptions background = options();
  background.in_background = true;
  DatasetPool pool;
  // The test keeps its own pointer to the frame that the pool holds, so that it can alter the very
  // same table after the export.
  const FramePtr customers = table({"Ana"});
  pool.append(customers, {.name = "customers"});
  aa::export_knowledge_base_data_lake(&entity, &pool, background);
  // One cell is changed and one column added, so neither the values nor the shape of the table may
  // be read late.
  customers->column("name").at(0) = hostkit::Value("changed later");
  customers->set_column("added_later", {hostkit::Value(1)});
  aa::wait_for_data_lake_exports();
  EXPECT_EQ(read(folder() / "customers.csv"), ",name\n0,Ana\n");
}

// Nobody has to wait for the writer: what was queued is written soon after.
TEST_F(DataLake, BackgroundExportsAreWrittenWithoutAnybodyWaiting) {
  const auto entity = sentence("list the customers");
  aa::DataLakeExportOptions background = options();
  background.in_background = true;
  for (int round = 0; round < 3; ++round) {
    DatasetPool pool;
    pool.append(table({hostkit::Value("round " + std::to_string(round))}), {.name = "customers"});
    aa::export_knowledge_base_data_lake(&entity, &pool, background);
  }
  const fs::path file = folder() / "customers.csv";
  // Polls for up to about ten seconds (1000 times 10 ms) until the last round is in the file.
  // Contents of rounds 0 or 1 just keep the loop going, and a time-out is reported by the
  // expectation below with what the file then holds.
  for (int i = 0; i < 1000 && !(fs::exists(file) && read(file) == ",name\n0,round 2\n"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(read(file), ",name\n0,round 2\n");
  // Lets the writer finish before the fixture and its directory go away.
  aa::wait_for_data_lake_exports();
}

// A file that would get the content it already holds is left alone; one
// changed, replaced or removed since, or given new content, is written.
TEST_F(DataLake, AFileStillHoldingTheSameContentIsNotWrittenAgain) {
  const auto entity = sentence("list the customers");
  auto export_names = [&](std::vector<hostkit::Value> names) {
    DatasetPool pool;
    pool.append(table(std::move(names)), {.name = "customers"});
    aa::export_knowledge_base_data_lake(&entity, &pool, options());
  };
  const fs::path file = folder() / "customers.csv";
  // The inode number serves as the sign of replacement: a new file moved over the old one has
  // another number, while an untouched file keeps its own. A result of 0 means the file could not
  // be examined.
  auto inode = [&] {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  export_names({"Ana"});
  const auto first = inode();
  ASSERT_NE(first, 0u);
  export_names({"Ana"});
  EXPECT_EQ(inode(), first) << "the same content again: the file is not replaced";
  // "Eva" is as long as "Ana", so the file size stays the same and only the content tells the two
  // exports apart.
  export_names({"Eva"});
  EXPECT_NE(inode(), first);
  EXPECT_EQ(read(file), ",name\n0,Eva\n");
  {
    std::ofstream edit(file, std::ios::trunc);
    edit << "edited elsewhere, longer than before\n";
  }
  // The names equal those of the previous export, so remembering what was last written is not
  // enough; the change on disk has to be noticed.
  export_names({"Eva"});
  EXPECT_EQ(read(file), ",name\n0,Eva\n") << "an edited file is written again";
  fs::remove(file);
  export_names({"Eva"});
  EXPECT_EQ(read(file), ",name\n0,Eva\n") << "a removed file is written again";
}

TEST_F(DataLake, FailuresAreLoggedAndNeverThrown) {
  testsupport::LogCapture log;
  // A null element fails alone; the next table is still written.
  FrameList list = {nullptr, table({"b"})};
  const auto entity = sentence("ask");
  EXPECT_NO_THROW(aa::export_knowledge_base_data_lake(&entity, &list, options()));
  // The null element still uses up position 1, so the second table is written as ask_2.csv and not
  // renumbered.
  EXPECT_EQ(files_in(folder()), (std::vector<std::string>{"ask_2.csv"}));
  EXPECT_EQ(log.count("An error has occurred in export_knowledge_base_data_lake, ROZ_UraveDozoViza_df.to_csv"), 1u);
  EXPECT_TRUE(log.contains("df_file_name: ask_1.csv"));

  // A folder that cannot be made (a file stands in its way; a read-only
  // file system) writes nothing and fails nothing.
  dir_.write("blocked/pn_knowledge_datalake", "not a folder");
  // A regular file stands where a directory is needed, so creating the folder fails even for a
  // privileged user.
  EXPECT_NO_THROW(aa::export_knowledge_base_data_lake(&entity, &list, {.assets_dir = (dir_.path() / "blocked").string() + "/"}));
  EXPECT_TRUE(log.contains("Could not create the knowledge data lake folder"));
  EXPECT_NO_THROW(aa::export_knowledge_base_data_lake(&entity, &list, {.assets_dir = "/proc/self/"}));
}

TEST(ParsedStructuresLog, EmptyListsGiveTheTwelveLines) {
  testsupport::LogCapture log;
  // Fixes the log threshold for this one call. The empty source set afterwards takes the override
  // away again, so later tests do not inherit it.
  hostkit::set_log_threshold_source([] { return 2; });
  aa::log_SVO_SRO_sentence_structures_parsed({}, {});
  hostkit::set_log_threshold_source({});
  // The title line is as wide as the rules: its 19 characters of text and 65 underscores make 84.
  const std::string rule(84, '_');
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"", "", rule, "PARSING SUMMARIES: " + std::string(65, '_'), rule,
                                                   "Parsed the following SVO_sub_sentences_structures_in_all_ask_sentences:",
                                                   "", "", rule,
                                                   "Parsed the following SRO_sentence_schemas_in_all_ask_sentences:", rule,
                                                   ""}));
}

TEST(ParsedStructuresLog, AnUnprintableSchemaDoesNotFailThePass) {
  testsupport::LogCapture log;
  hostkit::set_log_threshold_source([] { return 2; });
  zembrota::sro_query_builder::SRO_sentence_schema_class no_command;  // its text form throws
  EXPECT_NO_THROW(aa::log_SVO_SRO_sentence_structures_parsed({{no_command}, {}}, {}));
  hostkit::set_log_threshold_source({});
  EXPECT_TRUE(log.contains("<not printable"));
  // The schema's heading is logged once even though its text form throws, and the empty second
  // list adds none.
  EXPECT_EQ(log.count("SRO_sentence_schema:"), 1u);
}

}  // namespace
