// The classification vocabularies as each load reads and logs them: the
// cached table and its logged form, until the file changes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/native_road/svo_reader/classification.h"

namespace zembrota::svo_reader {
namespace {

namespace fs = std::filesystem;

class Vocabularies : public ::testing::Test {
 protected:
  // Runs before each test, so each one starts with an empty "names" directory of its own that
  // file() and options() both point into.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("zembrota_vocabularies_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(root_ / "names");
    hostkit::set_log_threshold_source([] { return 1; });
  }
  // The sink and the threshold source are set through free functions and would outlive the
  // fixture, so both are reset here along with the directory.
  void TearDown() override {
    hostkit::set_log_sink({});
    hostkit::set_log_threshold_source({});
    fs::remove_all(root_);
  }
  fs::path file(const std::string& stem) const { return root_ / "names" / (stem + ".csv"); }
  void write(const std::string& stem, const std::string& body, int seconds_later) const {
    std::ofstream(file(stem), std::ios::binary | std::ios::trunc) << body;
    // File times move in clock ticks: a change is dated apart from the last.
    fs::last_write_time(file(stem), fs::file_time_type::clock::now() + std::chrono::seconds(seconds_later));
  }
  // df_dir_id has to match the directory made in SetUp, or the loaders would be pointed away from
  // what write() produces.
  ClassificationLoadOptions options() const { return {.df_dir_id = "names", .assets_dir = root_.string() + "/"}; }
  // The lines one load writes, and the table it gives.
  std::pair<std::vector<std::string>, std::shared_ptr<const Frame>> load(bool entity_types) const {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it must be replaced before this function
    // returns; otherwise a later log call would write to a destroyed object.
    hostkit::set_log_sink([&lines](int, const std::string& line, std::string_view) { lines.push_back(line); });
    auto table = entity_types ? initialize_entity_types_classification(nullptr, options())
                              : initialize_attribute_types_classification(nullptr, options());
    hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
    return {lines, table};
  }
  // Looks for the text inside one captured entry at a time, so a whole markdown table matches only
  // if it was logged in a single call.
  static bool logs(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  fs::path root_;
};

TEST_F(Vocabularies, EachLoadLogsTheTableAsTheFileNowReads) {
  struct Case {
    bool entity_types;
    const char* stem;
  };
  for (const Case& c : {Case{true, "entity_types_classification"}, Case{false, "attribute_types_classification"}}) {
    SCOPED_TRACE(c.stem);
    write(c.stem, "name\nwarehouse\nshipment\n", 0);
    const auto [first_lines, first] = load(c.entity_types);
    // The header is not counted: three lines in the file give two rows.
    ASSERT_EQ(first->rows(), 2u);
    EXPECT_TRUE(logs(first_lines, "shipment"));
    EXPECT_TRUE(logs(first_lines, "for the first time"));

    const auto [again_lines, again] = load(c.entity_types);
    // Comparing shared pointers compares addresses, so a table rebuilt with equal contents would
    // fail here.
    EXPECT_EQ(again, first);  // the cached table
    EXPECT_TRUE(logs(again_lines, "Retrieved the existing"));
    EXPECT_TRUE(logs(again_lines, first->to_markdown()));

    // The first write was dated with offset 0, so this one is at least five seconds newer even if
    // both happen within one clock tick.
    write(c.stem, "name\ninvoice\n", 5);
    const auto [changed_lines, changed] = load(c.entity_types);
    ASSERT_EQ(changed->rows(), 1u);
    EXPECT_TRUE(logs(changed_lines, changed->to_markdown()));
    EXPECT_FALSE(logs(changed_lines, "shipment"));
    // With no write in between, this load shows that the new table has replaced the old one for
    // later loads too.
    const auto [after_lines, after] = load(c.entity_types);
    EXPECT_TRUE(logs(after_lines, "invoice"));
    EXPECT_FALSE(logs(after_lines, "shipment"));
  }
}

}  // namespace
}  // namespace zembrota::svo_reader
