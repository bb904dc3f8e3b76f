// The knowledge graph of a sentence's schemas: deterministic for the same
// schemas (a two-schema sentence equals a golden page), empty without schemas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "build_paths.h"
#include "modules/nlp/answering/action_executor/knowledge_graph.h"
#include "modules/nlp/platform/result_views/widget_ids.h"
#include "query_actions/asked_schemas.h"
#include "support/test_support.h"

namespace {

using namespace actiontest;
namespace ae = zembrota::action_executor;

// Draws the knowledge graph for schemas obtained by asking real questions of the demo company and
// checks the HTML. One test draws a two-schema page twice and compares it with a stored page; the
// other covers the calls that give an empty string and a call whose view collects what is written
// to it.
class KnowledgeGraph : public DemoSuite {};

std::filesystem::path golden_file() {
  const char* home = std::getenv("ZEMBROTA_HOME");
  return std::filesystem::path(home ? home : ZEMBROTA_SOURCE_TREE) / "tests/query_actions/golden/knowledge_graph.html";
}

TEST_F(KnowledgeGraph, TwoSchemasGiveTheGoldenPage) {
  const AskedSchema customers = schema_of("Show the customers of Madrid");
  const AskedSchema totals = schema_of("Show the total amount of the invoices by customer");
  const hostkit::Record sentence = sentence_record("Show the customers of Madrid");
  const auto draw = [&] {
    // The seed is set inside the lambda, before each drawing, so that the second page starts from
    // the same widget ids as the first and can equal it.
    zembrota::result_views::seed_widget_ids(11);
    return ae::show_knowledge_graph(hostkit::View{}, sentence, {customers.schema, totals.schema},
                                    "Show the customers of Madrid",
                                    {.render_plot = false, .database_query_text = customers.sql});
  };
  const std::string html = draw();
  // With the variable set, the page is stored before it is read back, so such a run records the
  // golden page; a run without the variable does the comparing.
  if (std::getenv("ZEMBROTA_WRITE_GOLDEN")) std::ofstream(golden_file()) << html;
  EXPECT_EQ(html, testsupport::read_file(golden_file()));
  EXPECT_EQ(draw(), html);
  EXPECT_TRUE(contains(html, "&quot;customer&quot;.&quot;eid&quot;"));  // the query shown escaped
}

TEST_F(KnowledgeGraph, NothingToDraw) {
  const AskedSchema customers = schema_of("Show the customers of Madrid");
  const hostkit::Record sentence = sentence_record("x");
  EXPECT_EQ(ae::show_knowledge_graph(hostkit::View{}, sentence, {}, "x"), "");
  // A schema is given here, so the switched-off option alone accounts for the empty string.
  EXPECT_EQ(ae::show_knowledge_graph(hostkit::View{}, sentence, {customers.schema}, "x", {.execute_pn_commands = false}), "");
  std::string written;
  const hostkit::View view{[&](std::string_view html) { written += html; }};
  const std::string html = ae::show_knowledge_graph(view, sentence, {customers.schema}, "x", {.database_query_text = "SELECT 1"});
  EXPECT_TRUE(contains(html, "Show/Hide knowledge graph"));
  EXPECT_TRUE(contains(written, "Show/Hide knowledge graph"));
  EXPECT_FALSE(contains(written, "database query:"));
}

}  // namespace
