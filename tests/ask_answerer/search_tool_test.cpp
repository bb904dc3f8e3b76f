// The sample search tool never reports records it did not search for.
#include <gtest/gtest.h>

#include "modules/nlp/answering/ask_answerer/search_tool.h"

namespace aa = zembrota::ask_answerer;

TEST(SearchTool, SaysSearchIsUnavailableAndNeverFabricatesRecords) {
  struct Case {
    const char* query;
    bool tool_error;
  };
  // The placeholder words count as a missing query in whatever casing they are tried here, just
  // like an empty one.
  for (const Case c : {Case{"", true}, Case{"Unknown", true}, Case{"MISSING", true}, Case{"invoices of Acme", false}}) {
    const std::string out = aa::search_database(c.query);
    EXPECT_EQ(out == "Tool Error: A specific search query is required.", c.tool_error) << c.query;
    EXPECT_EQ(out.find("Found"), std::string::npos) << out;
    if (!c.tool_error) {
      EXPECT_NE(out.find("unavailable"), std::string::npos);
      // Filters that are left out are shown as None.
      EXPECT_NE(out.find("'invoices of Acme' with filters: None"), std::string::npos);
    }
  }
  const auto& tool = *aa::search_database_tool();
  EXPECT_EQ(tool.name, "search_database");
  // Goes through the tool object with named arguments, as a caller holding only the tool would,
  // and must give the same kind of message, this time with the filters echoed.
  const auto out = tool.call({{"query", "acme"}, {"filters", "country=ES"}});
  EXPECT_NE(zembrota::compat::py_str(out).find("with filters: country=ES"), std::string::npos);
  EXPECT_EQ(zembrota::compat::py_str(out).find("Found"), std::string::npos);
}
