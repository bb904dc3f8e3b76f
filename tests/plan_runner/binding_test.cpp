// The intent text, the whole-date test and the binding of a sentence's
// literal values to declared parameters.
#include <gtest/gtest.h>

#include "modules/nlp/nlp_agentic_logic/plan_runner/intent_text.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/parameter_binding.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace pr = zembrota::plan_runner;
using json = nlohmann::ordered_json;

namespace {

TEST(IntentText, TheIntentElseTheQueryElseTheSpecifics) {
  struct Case {
    const char* name;
    std::string query;
    json asked;
    std::string expected;
  };
  const Case cases[] = {
      {"intent text", "Run the Check", {{"intent_text", "Check The Orders"}}, "check the orders"},
      {"no intent: the query", "Run The Check ", {{"intent_text", nullptr}}, "run the check "},
      {"empty intent: the query", "Q", {{"intent_text", ""}}, "q"},
      {"blank query: the specifics", "   ", {{"action_specifics", json::array({"Orders", 2024})}}, "orders 2024"},
      {"nothing at all", "  ", json::object(), ""},
      {"blank intent: the specifics, not the query", "a query", {{"intent_text", "  "}}, ""},
      {"a single specific", "", {{"action_specifics", "ALL"}}, "all"},
  };
  for (const Case& c : cases) EXPECT_EQ(pr::extract_intent_text(c.query, c.asked), c.expected) << c.name;
  EXPECT_EQ(pr::_normalize_param_text("  Start__Date "), "start  date");
}

TEST(WholeDates, OnlyTextsThatStateYearMonthAndDay) {
  struct Case {
    const char* text;
    bool whole;
  };
  const Case cases[] = {{"2026 04 01", true}, {"2026-04-01", true}, {"14", false},     {"april", false},
                        {"april 2026", false}, {"2026", false},     {"", false},       {"super store 1", false},
                        {"yesterday", false}};
  for (const Case& c : cases) EXPECT_EQ(pr::_is_complete_date(c.text), c.whole) << c.text;
  EXPECT_EQ(pr::_complete_date_text("  2026   04 01 super   store "), "2026 04 01");
  EXPECT_EQ(pr::_complete_date_text("14"), std::nullopt);
  EXPECT_EQ(pr::_complete_date_text(""), std::nullopt);
  EXPECT_EQ(pr::_complete_date_text("from 2026-04-01 to 2026-05-01"), "2026-04-01") << "the leftmost of equal runs";
  // A long value is not tried run by run over all its words.
  std::string words;
  for (int i = 0; i < 400; ++i) words += "word ";
  EXPECT_EQ(pr::_complete_date_text(words + "2026-04-01"), "2026-04-01");
}

class Binding : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
  void subset_matching(bool on) {
    dir_.write("pn_config.ini", std::string("[nlp]\ntool_parameter_word_subset_match = ") + (on ? "True" : "False") + "\n");
    zembrota::data_substrate::pn_reset_config_cache();
  }
  void TearDown() override { zembrota::data_substrate::pn_reset_config_cache(); }
};

json record(const std::string& subject, const std::string& attribute, json value) {
  return {{"schema_attribute_name", attribute}, {"schema_attribute_subject_name", subject}, {"schema_attribute_value", std::move(value)}};
}

TEST_F(Binding, NamesMatchByFuzzyRatioThenByWords) {
  subset_matching(true);
  testsupport::LogCapture log;
  EXPECT_EQ(pr::map_attributes_to_tool_parameters(json::array({record("product", "item item name", "X")}), {"item_name", "region"}),
            json({{"item_name", "X"}}));
  EXPECT_TRUE(log.contains("Tool parameter matched by its words:"));
  subset_matching(false);
  EXPECT_EQ(pr::map_attributes_to_tool_parameters(json::array({record("product", "item item name", "X")}), {"item_name", "region"}),
            json({{"product item item name", "X"}}));
}

TEST_F(Binding, RecordsBindByTheirRules) {
  subset_matching(true);
  struct Case {
    const char* name;
    json records;
    std::vector<std::string> params;
    json expected;
  };
  const Case cases[] = {
      {"not a list", json::object(), {"city"}, json::object()},
      {"a list value is joined", json::array({record("store", "city", json::array({"New", "York"}))}), {"city"}, {{"city", "New York"}}},
      {"no value, no name", json::array({record("store", "city", ""), {{"schema_attribute_value", "x"}}}), {"city"}, json::object()},
      {"a whole date goes to the date parameter", json::array({record("sale", "period", "2026-04-01 super store")}),
       {"start_date", "region"}, {{"start_date", "2026-04-01"}}},
      {"the date parameter closest to the name", json::array({record("period", "start date", "2026 04 01")}),
       {"end_date", "start_date"}, {{"start_date", "2026-04-01"}}},
      {"a fragment is no date", json::array({record("sale", "date", "14")}), {"date"}, {{"date", "14"}}},
      {"no date parameter: bound unchanged", json::array({record("sale", "when", "2026-04-01")}), {"when"}, {{"when", "2026-04-01"}}},
      {"the higher score stays", json::array({record("c", "region", "North"), record("c", "regions", "South")}), {"region"},
       {{"region", "North"}}},
      {"equal scores: the later one", json::array({record("c", "city", "A"), record("c", "city", "B")}), {"city"}, {{"city", "B"}}},
      {"a value repeated under two subjects does not displace", json::array({record("a", "city", "A"), record("x", "city", "B"),
                                                                             record("y", "city", "B")}),
       {"city"}, {{"city", "A"}}},
      {"a later name match replaces a date", json::array({record("s", "day", "2026-04-01"), record("s", "date", "today")}),
       {"date"}, {{"date", "today"}}},
  };
  for (const Case& c : cases) {
    const json got = pr::map_attributes_to_tool_parameters(c.records, c.params);
    EXPECT_EQ(got, c.expected) << c.name << ": " << got.dump();
  }
}

}  // namespace
