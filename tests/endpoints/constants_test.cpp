// The constant tables of the NL endpoints: the settings catalogue, the chat
// to sentence settings map, the API tool constants with Python's regular
// expression meaning, the classification headers and the dashboard tables.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/ascii_case.h"

namespace {

using namespace zembrota::nl_endpoints;

// One walk over the catalogue tallies sections, types and subsections, and each tally is then
// compared as a whole map, so a misspelt section fails by its name and not just by a count. The
// three breakdowns each add up to the 95 settings (75 + 17 + 3 for the sections). Adding a setting
// therefore means raising the total and one count in each of the three maps.
TEST(NlSettingsCatalogue, HoldsItsUniqueSettingsInContiguousConsoleGroups) {
  const auto& keys = _AI_CONFIG_KEYS();
  ASSERT_EQ(keys.size(), 95u);
  std::map<std::string, int> by_section, by_type, by_subsection;
  std::set<std::string> lower_keys, labels;
  std::vector<std::string> group_runs;
  for (const auto& k : keys) {
    ++by_section[k.section];
    ++by_type[k.type];
    ++by_subsection[k.subsection];
    // `insert` reports false for a value already in the set. Keys are lowered first, so two keys
    // that differ only in letter case count as a repeat, while labels are compared as written.
    EXPECT_TRUE(lower_keys.insert(zembrota::ascii_lower(k.key)).second) << k.key;
    EXPECT_TRUE(labels.insert(k.label).second) << k.label;
    EXPECT_TRUE(_AI_RELEVANT_SECTIONS().count(k.section)) << k.key;
    EXPECT_FALSE(k.tooltip.empty()) << k.key;
    // A subsection is recorded when it differs from the one before it. An unbroken catalogue gives
    // one entry per group, whereas an order such as native, agentic, native would give three
    // entries and fail against the list of seven below.
    if (group_runs.empty() || group_runs.back() != k.subsection) group_runs.push_back(k.subsection);
  }
  EXPECT_EQ(by_section, (std::map<std::string, int>{{"nlp", 75}, {"LLM", 17}, {"documents", 3}}));
  EXPECT_EQ(by_type, (std::map<std::string, int>{{"bool", 31}, {"int", 25}, {"string", 21}, {"float", 17}, {"multiline", 1}}));
  EXPECT_EQ(by_subsection, (std::map<std::string, int>{{"native", 11}, {"deterministic", 13}, {"agentic", 13}, {"llm", 26},
                                                       {"suggestions", 16}, {"all_methods", 12}, {"datasets", 4}}));
  EXPECT_EQ(group_runs, (std::vector<std::string>{"native", "deterministic", "agentic", "llm", "suggestions",
                                                  "all_methods", "datasets"}));
  EXPECT_EQ(keys.front().key, "answer_asks_via_pn");
  EXPECT_EQ(keys.back().key, "named_dataset_summarize_row_threshold");
  // The type tally already fixes the number of multiline settings at one; this pins which one it
  // is, with key and section joined so that one comparison covers both.
  for (const auto& k : keys)
    if (k.type == "multiline") {
      EXPECT_EQ(k.key + "@" + k.section, "document_source_urls@documents");
    }
  // Every provider address the factories read can be set from the console.
  std::set<std::string> llm_keys;
  for (const auto& k : keys)
    if (k.section == "LLM") llm_keys.insert(k.key);
  for (const char* address : {"ollama_base_url", "deepseek_base_url", "qwen_base_url", "kimi_base_url", "watsonx_url",
                              "azure_endpoint", "aws_region"})
    EXPECT_TRUE(llm_keys.count(address)) << address;
  // So can the bound of the wait for a language model that cannot be reached.
  EXPECT_TRUE(llm_keys.count("llm_unreachable_wait_seconds"));
  EXPECT_EQ(_AI_RELEVANT_SECTIONS(), (std::set<std::string>{"nlp", "LLM", "documents"}));
  // Index 32 lies in the agentic group, which follows 11 native and 13 deterministic settings and
  // so covers 24 to 36. Comparing the dumped text fixes the order of the members as well as their
  // values. The last raw string needs the delimiter x because its text contains a bracket followed
  // by a quote, which would end a plain one.
  EXPECT_EQ(ai_config_key_json(keys[32]).dump(),
            R"({"section":"LLM","key":"lrm_type","type":"string","subsection":"agentic","label":"LRM type","tooltip":)"
            R"("Long Reasoning Model provider (watsonx.ai, openai, ollama, anthropic, deepseek, qwen, kimi, gemini, )"
            R"x(mistral, azure_openai, bedrock)"})x");
}

TEST(NlEndpointConstants, ChatSettingsMapAndLanguages) {
  const auto& map = NLCHAT_TO_NLSENTENCE_FIELD_MAP();
  ASSERT_EQ(map.size(), 9u);
  EXPECT_EQ(map.front(), (std::pair<std::string, std::string>{"show_nl_chat_composition", "show_nl_sentence_composition"}));
  EXPECT_EQ(map.back(), (std::pair<std::string, std::string>{"row_limit", "row_limit"}));
  int same = 0;
  // Each comparison adds 0 or 1, so the sum is the number of settings that keep their name in the
  // sentence map: 4 of the 9.
  for (const auto& [chat, sentence] : map) same += chat == sentence;
  EXPECT_EQ(same, 4);
  EXPECT_EQ(_SUPPORTED_LANGUAGES(), (std::set<std::string>{"en", "es"}));
  // The value is trimmed and lower-cased before it is looked up, so " ES " becomes "es". An
  // unsupported code and a value that is not a text both fall back to "en" and raise no error.
  EXPECT_EQ(_normalize_language(" ES "), "es");
  EXPECT_EQ(_normalize_language("fr"), "en");
  EXPECT_EQ(_normalize_language(3), "en");
  // Blank text holds no words to judge by, so the default language is the answer.
  EXPECT_EQ(_detect_language_from_text("   "), "en");
  EXPECT_EQ(_detect_language_from_text("¿cuántos pedidos hay este año?"), "es");
  // A language the module does not answer in takes the default, not the
  // supported language it shares most words with.
  EXPECT_EQ(_detect_language_from_text("Wie viele Bestellungen gibt es?"), "en");
  EXPECT_EQ(_detect_language_from_text("Combien de clients ont passé une commande ?"), "en");
}

TEST(NlEndpointConstants, ApiToolPatternsKeepPythonMeaning) {
  struct Case {
    const char* text;
    bool uuid, numeric, date;
  };
  // Most refused rows break a single rule: the second UUID has 11 digits in its last group where
  // 12 are needed, ".5" and "1." lack digits on one side of the point, and "2024-1-05" has a
  // one-digit month. No row expects more than one pattern to match.
  const Case cases[] = {
      {"123e4567-E89B-12d3-a456-426614174000", true, false, false},
      {"123e4567-e89b-12d3-a456-42661417400", false, false, false},
      {"-12", false, true, false},
      {"3.5", false, true, false},
      {"+1", false, false, false},
      {".5", false, false, false},
      {"1.", false, false, false},
      {"1e3", false, false, false},
      {"12\n", false, true, false},       // "$" also before one final line break
      {"12\n\n", false, false, false},
      {"\u0661\u0662\u0663", false, true, false},  // Arabic-Indic digits are digits
      {"2024-13-45", false, false, true},  // the form only
      {"2024-1-05", false, false, false},
      {"\u0662\u0660\u0662\u0664-01-05", false, false, true},
  };
  for (const Case& c : cases) {
    // The text is added to each failure message, since three booleans alone would not tell which
    // row failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(_RE_UUID_matches(c.text), c.uuid);
    EXPECT_EQ(_RE_NUMERIC_matches(c.text), c.numeric);
    EXPECT_EQ(_RE_DATE_matches(c.text), c.date);
  }
  EXPECT_EQ(_API_TOOL_CREATE_FIELDS().size(), 13u);
  EXPECT_EQ(_API_TOOL_CREATE_FIELDS().front(), "http_method");
  EXPECT_EQ(_API_TOOL_CREATE_FIELDS().back(), "auth");
  EXPECT_EQ(_KNOWN_RESOURCES().size(), 35u);
  EXPECT_TRUE(_KNOWN_RESOURCES().count("users"));
  EXPECT_FALSE(_KNOWN_RESOURCES().count("Users")) << "the reader lower-cases a segment first";
  EXPECT_FALSE(_KNOWN_RESOURCES().count("users-posts"));
}

TEST(NlEndpointConstants, ClassificationFilesAndDashboardTables) {
  const auto& files = _CLASSIFICATION_FILES();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].kind + "/" + files[0].file_stem + "/" + files[0].column_name,
            "entity_types/entity_types_classification/entity_type_name");
  EXPECT_EQ(files[0].header_lines.size(), 8u);
  EXPECT_EQ(files[1].kind + "/" + files[1].file_stem + "/" + files[1].column_name,
            "attribute_types/attribute_types_classification/attribute_type_name");
  EXPECT_EQ(files[1].header_lines.size(), 6u);
  for (const auto& f : files)
    for (const auto& line : f.header_lines) EXPECT_EQ(line.front(), '#') << line;
  EXPECT_EQ(_SUPPORTED_SYNONYM_LANGUAGES(), (std::vector<std::string>{"en", "es"}));

  const auto& panels = _DASHBOARD_CHART_PANELS();
  ASSERT_EQ(panels.size(), 10u);
  EXPECT_EQ(panels[4].dump(),
            R"({"model":"zembrota:chart:confidence-by-database-method-type","chart_title":"Answers Confidence by DB × Method Type",)"
            R"("chart_url":"/api/nl-answers-confidence-by-database-method-type-chart","source_type":"plotly_chart",)"
            R"("source_page":"/answers-confidence-ledger"})");
  const auto& cells = _PAGE_CHART_CELLS();
  const auto& meta = _PAGE_CHART_META();
  std::vector<std::string> page_keys, meta_keys, urls;
  for (const auto& [page, list] : cells.items()) {
    page_keys.push_back(page);
    for (std::size_t k = 0; k < list.size(); ++k) {
      // Position k gives the place in the grid, two cells to a row: the third cell, k = 2, sits in
      // row 1, column 0.
      EXPECT_EQ(list[k]["row"], k / 2);
      EXPECT_EQ(list[k]["col"], k % 2);
      // The cell table and the meta table are joined by page and chart id, so a chart added to one
      // needs its entry in the other. The addresses are collected in cell order for the comparison
      // with the panels below.
      EXPECT_TRUE(meta[page].contains(list[k]["id"].get<std::string>()));
      urls.push_back(meta[page][list[k]["id"].get<std::string>()]["chart_url"]);
    }
  }
  for (const auto& [page, unused] : meta.items()) meta_keys.push_back(page);
  EXPECT_EQ(page_keys, (std::vector<std::string>{"__answers_confidence_ledger__", "__nl_analytical_queries_reporting__",
                                                 "__deterministic_plans_savings__"}));
  EXPECT_EQ(meta_keys, page_keys);
  // Read page by page and cell by cell, the grids must give the same addresses in the same order
  // as the ten dashboard panels. Moving a chart within one table means moving it in the other.
  for (std::size_t i = 0; i < panels.size(); ++i) EXPECT_EQ(urls[i], panels[i]["chart_url"].get<std::string>());
  EXPECT_EQ(cells["__answers_confidence_ledger__"][0].dump(),
            R"({"id":"confidence-by-month","html_style":"","min_width":null,"max_width":null,"min_height":null,)"
            R"("max_height":null,"row":0,"col":0})");
  // The page has a title of its own, with the letter x, where the dashboard panel of the same
  // chart writes the multiplication sign. The two titles are separate texts and neither can be
  // derived from the other.
  EXPECT_EQ(meta["__answers_confidence_ledger__"]["confidence-by-database-method-type"]["chart_title"], "By DB x Method Type");
  EXPECT_STREQ(_PREFS_LAYOUT_TYPE, "ReportingLayoutGrid");
}

}  // namespace
