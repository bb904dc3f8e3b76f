// The console's vocabulary routes: the synonyms file of a locale (read from
// the host's copy or the template, written byte for byte) and the two
// classification files (checked against the application's schema, written
// together or not at all).
#include <algorithm>
#include <fstream>
#include <thread>

#include "endpoints/console_fixture.h"

namespace {

using consoletest::Json;
using Vocabulary = consoletest::Console;

const char* const kSynonymsHeader =
    "#\n"
    "# Columns: term,synonym,keyword_type,interpretation\n"
    "#   term            canonical token the parser maps the synonym to\n"
    "#   synonym         a word that may appear in the user's sentence\n"
    "#   keyword_type    role of the keyword\n"
    "#   interpretation  colloquial_term rows only: the Vorodov sentence defining the term\n"
    "#\n"
    "term,synonym,keyword_type,interpretation\n";

TEST_F(Vocabulary, SynonymsRoundTripThroughTheHostsCopy) {
  const Json template_rows = call("GET", "/api/ai-config/synonyms/en");
  EXPECT_EQ(template_rows["path"], zembrota::nl_endpoints::_package_synonyms_path("en"));
  EXPECT_GT(template_rows["rows"].size(), 10u);
  EXPECT_EQ(template_rows["rows"][0].size(), 4u);

  // Texts with "#", quotes, commas and Unicode whitespace; rows without a
  // term, synonym or keyword type are dropped; cells of other types as text.
  const Json rows = Json::array({
      Json{{"term", "Customer"}, {"synonym", "\u00a0big\u3000 clients\t"}, {"keyword_type", "entity_type"}},
      Json{{"term", "Product"}, {"synonym", "item #5"}, {"keyword_type", "entity_type"}, {"interpretation", ""}},
      Json{{"term", "Order"}, {"synonym", "say \"hi\", then"}, {"keyword_type", "entity_type"}, {"interpretation", nullptr}},
      Json{{"term", "  "}, {"synonym", "dropped"}, {"keyword_type", "entity_type"}},
      Json{{"term", "Order"}, {"synonym", 7}, {"keyword_type", "entity_type"}, {"interpretation", true}},
      Json{{"term", "Order"}, {"synonym", "line\nbreak"}, {"keyword_type", "entity_type"}, {"extra", "ignored"}},
  });
  const Json saved = call("PUT", "/api/ai-config/synonyms/en", Json{{"rows", rows}, {"other", 1}}.dump());
  EXPECT_EQ(saved, (Json{{"status", "ok"}, {"locale", "en"}, {"rows_written", 5}, {"colloquial_lexicon", Json::array()}}));
  const auto host_copy = host_config() / "synonyms" / "synonyms_en.csv";
  EXPECT_EQ(testsupport::read_file(host_copy),
            std::string("# synonyms (locale: en) -- keyword vocabulary for the deterministic NL parser.\n") +
                kSynonymsHeader +
                "Customer,big clients,entity_type,\n"
                "\"Product\",\"item #5\",\"entity_type\",\"\"\n"
                "Order,\"say \"\"hi\"\", then\",entity_type,\n"
                "Order,7,entity_type,True\n"
                "Order,line break,entity_type,\n");
  const Json read = call("GET", "/api/ai-config/synonyms/en");
  EXPECT_EQ(read["path"], host_copy.string());
  EXPECT_EQ(read["rows"], (Json::array({
                              Json{{"term", "Customer"}, {"synonym", "big clients"}, {"keyword_type", "entity_type"}, {"interpretation", ""}},
                              Json{{"term", "Product"}, {"synonym", "item #5"}, {"keyword_type", "entity_type"}, {"interpretation", ""}},
                              Json{{"term", "Order"}, {"synonym", "say \"hi\", then"}, {"keyword_type", "entity_type"}, {"interpretation", ""}},
                              Json{{"term", "Order"}, {"synonym", "7"}, {"keyword_type", "entity_type"}, {"interpretation", "True"}},
                              Json{{"term", "Order"}, {"synonym", "line break"}, {"keyword_type", "entity_type"}, {"interpretation", ""}},
                          })));
  // An explicit empty list: the comment lines and the header row.
  EXPECT_EQ(call("PUT", "/api/ai-config/synonyms/en", R"({"rows": []})")["rows_written"], 0);
  EXPECT_EQ(testsupport::read_file(host_copy),
            std::string("# synonyms (locale: en) -- keyword vocabulary for the deterministic NL parser.\n") + kSynonymsHeader);
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(Vocabulary, SynonymsBadInputIsRefusedAndNothingIsWritten) {
  call("PUT", "/api/ai-config/synonyms/es", R"({"rows": [{"term": "Customer", "synonym": "cliente", "keyword_type": "entity_type"}]})");
  struct Case {
    std::string method, path, body;
    int status;
    std::string detail_holds;
  };
  const std::string long_cell(1001, 'x');
  const Case cases[] = {
      {"GET", "/api/ai-config/synonyms/fr", "", 400, R"("Unsupported locale: fr")"},
      {"GET", "/api/ai-config/synonyms/EN", "", 400, "Unsupported locale: EN"},
      {"PUT", "/api/ai-config/synonyms/..%2Fes", "{}", 400, "Unsupported locale: ../es"},
      {"PUT", "/api/ai-config/synonyms/es", R"({"rows": null})", 400, R"("'rows' must be an array")"},
      {"PUT", "/api/ai-config/synonyms/es", R"({"rows": {"term": "x"}})", 400, "'rows' must be an array"},
      {"PUT", "/api/ai-config/synonyms/es", R"({"rows": ["Customer,cliente,entity_type,"]})", 422,
       R"("rejected":[{"row":0,"reason":"A row must be an object)"},
      {"PUT", "/api/ai-config/synonyms/es", R"({"rows": [{"term": "C", "synonym": ["a"], "keyword_type": "entity_type"}]})",
       422, R"({"row":0,"column":"synonym","reason":"A cell must be a text."})"},
      {"PUT", "/api/ai-config/synonyms/es",
       R"({"rows": [{"term": "C", "synonym": "s", "keyword_type": "entity_type"}, {"term": "C", "synonym": ")" + long_cell +
           R"(", "keyword_type": "entity_type"}]})",
       422, R"({"row":1,"column":"synonym","reason":"A cell must not be longer than 1000 characters."})"},
      {"PUT", "/api/ai-config/synonyms/es", R"({"rows": )", 422, "json_invalid"},
      {"PUT", "/api/ai-config/synonyms/es", R"("rows")", 422, "dict_type"},
      // A body without its rows would empty the vocabulary: only "rows": []
      // does that.
      {"PUT", "/api/ai-config/synonyms/es", "{}", 422, R"({"loc":["body","rows"],"msg":"is required; send \"rows\": [] to empty the vocabulary","type":"missing"})"},
      {"PUT", "/api/ai-config/synonyms/es", R"({"row": [{"term": "Customer", "synonym": "x", "keyword_type": "entity_type"}]})",
       422, R"("loc":["body","rows"])"},
      {"PUT", "/api/ai-config/synonyms/es", R"({"rows": [{"term": " ", "synonym": "x", "keyword_type": "entity_type"}, {"x": 1}]})",
       422, "No row has a term, a synonym and a keyword_type; nothing was saved"},
      {"PUT", "/api/ai-config/synonyms/es", R"({"rows": [], "n": 1e999})", 422, "holds a number out of range"},
  };
  const std::string before = tree(host_config());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path + " " + c.body.substr(0, 80));
    const auto response = raw(c.method, c.path, c.body);
    EXPECT_EQ(response.status, c.status) << response.body;
    EXPECT_NE(response.body.find(c.detail_holds), std::string::npos) << response.body;
    EXPECT_EQ(tree(host_config()), before);
    EXPECT_TRUE(temporaries().empty());
  }
  // A host copy that cannot be read.
  std::ofstream(host_config() / "synonyms" / "synonyms_es.csv") << "";
  const auto unreadable = raw("GET", "/api/ai-config/synonyms/es");
  EXPECT_EQ(unreadable.status, 500);
  EXPECT_NE(unreadable.body.find(R"({"detail": "Could not read synonyms: )"), std::string::npos) << unreadable.body;
}

// Saves of the whole file from several requests at once: the file holds one
// request's rows, whole.
TEST_F(Vocabulary, ConcurrentSynonymsSavesLeaveOneRequestsWholeContent) {
  auto rows_of = [](int request) {
    Json rows = Json::array();
    for (int k = 0; k < 40; ++k)
      rows.push_back({{"term", "Customer"},
                      {"synonym", "req" + std::to_string(request) + " word" + std::to_string(k)},
                      {"keyword_type", "entity_type"}});
    return rows;
  };
  std::vector<std::thread> savers;
  for (int request = 0; request < 6; ++request)
    savers.emplace_back([&, request] {
      for (int round = 0; round < 4; ++round)
        EXPECT_EQ(raw("PUT", "/api/ai-config/synonyms/en", Json{{"rows", rows_of(request)}}.dump()).status, 200);
    });
  for (auto& t : savers) t.join();
  const Json read = call("GET", "/api/ai-config/synonyms/en");
  ASSERT_EQ(read["rows"].size(), 40u);
  const std::string first = read["rows"][0]["synonym"];
  const int request = std::stoi(first.substr(3, first.find(' ') - 3));
  const Json expected = rows_of(request);
  for (std::size_t k = 0; k < 40; ++k) {
    Json row = expected[k];
    row["interpretation"] = "";
    EXPECT_EQ(read["rows"][k], row);
  }
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(Vocabulary, ClassificationShowsTheFilesBesideTheSchema) {
  const Json shown = call("GET", "/api/ai-config/classification");
  const std::vector<std::string> keys = {"entity_types", "attribute_types", "schema_entity_types", "enabled", "path"};
  std::vector<std::string> order;
  for (const auto& [key, value] : shown.items()) order.push_back(key);
  EXPECT_EQ(order, keys);
  // The packaged templates, as long as the host has no copies.
  EXPECT_EQ(shown["entity_types"][0], "Country");
  EXPECT_EQ(shown["attribute_types"][0], "country_name");
  EXPECT_EQ(shown["enabled"], true);
  EXPECT_EQ(shown["path"], (host_config() / "entity_types_classification").string());
  std::vector<std::string> names;
  for (const auto& entry : shown["schema_entity_types"]) {
    names.push_back(entry["name"]);
    EXPECT_TRUE(std::is_sorted(entry["attributes"].begin(), entry["attributes"].end()));
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), "Customer"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "NLChat"), names.end()) << "the NL system's own tables are no schema";

  // A host copy wins as soon as it exists; comments, blanks and spaces around
  // names go, repeats and texts like NA stay; its first line is the header.
  std::filesystem::create_directories(host_config() / "entity_types_classification");
  std::ofstream(host_config() / "entity_types_classification" / "entity_types_classification.csv")
      << "# comment\n\nCustomer\n  Product  # why\n   \nNA\nProduct\n,\n";
  std::ofstream(host_config() / "entity_types_classification" / "attribute_types_classification.csv") << "# only\n";
  const Json host = call("GET", "/api/ai-config/classification");
  EXPECT_EQ(host["entity_types"], Json::array({"Product", "NA", "Product"}));
  EXPECT_EQ(host["attribute_types"], Json::array());
}

TEST_F(Vocabulary, ClassificationNamesMustExistInTheSchema) {
  struct Case {
    std::string body;
    int status;
    Json detail;
  };
  const std::string message = "Some names do not exist in the application's schema; nothing was saved.";
  auto unknown = [&](Json entity_types, Json attribute_types) {
    return Json{{"message", message}, {"unknown_entity_types", entity_types}, {"unknown_attribute_types", attribute_types}};
  };
  const Json missing_both = Json::array(
      {Json{{"loc", {"body", "entity_types"}}, {"msg", "is required; send [] to empty its file"}, {"type", "missing"}},
       Json{{"loc", {"body", "attribute_types"}}, {"msg", "is required; send [] to empty its file"}, {"type", "missing"}}});
  const Case cases[] = {
      // Both files are replaced by a save: each list is sent, [] to empty one.
      {"{}", 422, missing_both},
      {R"({"entity_types": ["Customer"]})", 422, Json::array({missing_both[1]})},
      {R"({"attribute_types": []})", 422, Json::array({missing_both[0]})},
      {R"({"entity_types": null, "attribute_types": []})", 400, "'entity_types' must be an array"},
      {R"({"entity_types": "Customer", "attribute_types": 5})", 400, "'entity_types' must be an array"},
      {R"({"entity_types": [], "attribute_types": {"a": 1}})", 400, "'attribute_types' must be an array"},
      {R"({"entity_types": ["customer", "Customer"], "attribute_types": []})", 422, unknown({"customer"}, Json::array())},
      {R"({"entity_types": [5, true, null], "attribute_types": []})", 422, unknown({"5", "True", "None"}, Json::array())},
      {R"({"entity_types": [], "attribute_types": ["customer_name"]})", 422, unknown(Json::array(), {"customer_name"})},
      {R"({"entity_types": ["Product"], "attribute_types": ["product_name", "customer_name"]})", 422,
       unknown(Json::array(), {"customer_name"})},
      {R"({"entity_types": ["Nope"], "attribute_types": ["nope_name"]})", 422, unknown({"Nope"}, {"nope_name"})},
      {R"({"entity_types": ["Customer", ")" + std::string(1001, 'C') + R"("], "attribute_types": []})", 422,
       unknown({std::string(1001, 'C')}, Json::array())},
      {R"({"entity_types": )", 422, "json_invalid"},
      {R"({"entity_types": [], "attribute_types": [1e999]})", 422, "holds a number out of range"},
  };
  const std::string before = tree(host_config());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 100));
    const auto response = raw("PUT", "/api/ai-config/classification", c.body);
    EXPECT_EQ(response.status, c.status) << response.body;
    if (c.detail.is_string())
      EXPECT_NE(response.body.find(c.detail.get<std::string>()), std::string::npos) << response.body;
    else
      EXPECT_EQ(Json::parse(response.body)["detail"], c.detail);
    EXPECT_EQ(tree(host_config()), before);
  }

  const Json saved = call("PUT", "/api/ai-config/classification",
                          R"({"entity_types": ["Customer", " Customer ", "", "Product", "Customer"],
                              "attribute_types": ["customer_name", "product_name", "customer_name"], "x": 1})");
  EXPECT_EQ(saved, (Json{{"status", "ok"},
                         {"entity_types", {"Customer", "Product"}},
                         {"attribute_types", {"customer_name", "product_name"}}}));
  const auto folder = host_config() / "entity_types_classification";
  std::string entity_file, attribute_file;
  for (const auto& line : zembrota::nl_endpoints::_CLASSIFICATION_FILES()[0].header_lines) entity_file += line + "\n";
  for (const auto& line : zembrota::nl_endpoints::_CLASSIFICATION_FILES()[1].header_lines) attribute_file += line + "\n";
  EXPECT_EQ(testsupport::read_file(folder / "entity_types_classification.csv"),
            entity_file + "entity_type_name\nCustomer\nProduct\n");
  EXPECT_EQ(testsupport::read_file(folder / "attribute_types_classification.csv"),
            attribute_file + "attribute_type_name\ncustomer_name\nproduct_name\n");
  const Json shown = call("GET", "/api/ai-config/classification");
  EXPECT_EQ(shown["entity_types"], saved["entity_types"]);
  EXPECT_EQ(shown["attribute_types"], saved["attribute_types"]);
  // An explicit empty list empties the attribute file.
  call("PUT", "/api/ai-config/classification", R"({"entity_types": ["Product"], "attribute_types": []})");
  EXPECT_EQ(testsupport::read_file(folder / "attribute_types_classification.csv"), attribute_file + "attribute_type_name\n");
  EXPECT_TRUE(temporaries().empty());
}

// Should the second file fail to take its place, the first gets its old
// content back: the two files always come from one save.
TEST_F(Vocabulary, AFailureBetweenTheTwoClassificationWritesChangesNeitherFile) {
  call("PUT", "/api/ai-config/classification", R"({"entity_types": ["Customer"], "attribute_types": ["customer_name"]})");
  const auto folder = host_config() / "entity_types_classification";
  const std::string entity_before = testsupport::read_file(folder / "entity_types_classification.csv");
  std::filesystem::remove(folder / "attribute_types_classification.csv");
  std::filesystem::create_directory(folder / "attribute_types_classification.csv");  // blocks its rename
  const auto response =
      raw("PUT", "/api/ai-config/classification", R"({"entity_types": ["Product"], "attribute_types": ["product_name"]})");
  EXPECT_EQ(response.status, 500) << response.body;
  EXPECT_EQ(testsupport::read_file(folder / "entity_types_classification.csv"), entity_before);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "attribute_types_classification.csv"));
  EXPECT_TRUE(temporaries().empty());

  // A first save that fails that way leaves no entity file either.
  std::filesystem::remove(folder / "entity_types_classification.csv");
  EXPECT_EQ(raw("PUT", "/api/ai-config/classification", R"({"entity_types": ["Product"], "attribute_types": []})").status,
            500);
  EXPECT_FALSE(std::filesystem::exists(folder / "entity_types_classification.csv"));
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(Vocabulary, ConcurrentClassificationSavesLeaveOneRequestsFiles) {
  const std::vector<std::pair<std::string, std::string>> choices = {
      {"Customer", "customer_name"}, {"Product", "product_name"}, {"Supplier", "supplier_name"}, {"Employee", "employee_name"}};
  std::vector<std::thread> savers;
  for (const auto& [entity_type, attribute] : choices)
    savers.emplace_back([&, entity_type, attribute] {
      for (int round = 0; round < 5; ++round)
        EXPECT_EQ(raw("PUT", "/api/ai-config/classification",
                      Json{{"entity_types", {entity_type}}, {"attribute_types", {attribute}}}.dump())
                      .status,
                  200);
    });
  for (auto& t : savers) t.join();
  const Json shown = call("GET", "/api/ai-config/classification");
  ASSERT_EQ(shown["entity_types"].size(), 1u);
  bool matched = false;
  for (const auto& [entity_type, attribute] : choices)
    matched = matched || (shown["entity_types"][0] == entity_type && shown["attribute_types"] == Json::array({attribute}));
  EXPECT_TRUE(matched) << shown.dump();
}

}  // namespace
