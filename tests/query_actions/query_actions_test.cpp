// The query actions end to end on the demo company: one row per action word,
// schemas from real asks, checking rows, published datasets, lake, row count
// and cards; failed and refused statements; the knowledge graph as a golden
// page.
#include <gtest/gtest.h>

#include <map>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "hostkit/drivers/drivers.h"
#include "hostkit/modules.h"
#include "modules/nlp/answering/action_executor/column_names.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "query_actions/demo_fixture.h"
#include "support/test_support.h"

namespace {

using namespace actiontest;
namespace rv = zembrota::result_views;

// Carries out query actions on the demo company and checks what a run leaves behind. A real
// question yields a schema with its SQL and match probability; ActionRun executes it and gathers
// the sentence document, row count, published dataset, data lake entry and view cards. Expected
// counts come from sending the same SQL straight to the host. Several tests replace process-wide
// state, namely the SQLite driver, the observers or a registered module, and put it back before
// they end, because later tests in the process use it too.
class QueryActions : public DemoSuite {
 protected:
  long long rows_of(const std::string& sql) const { return static_cast<long long>(host()->query(sql).rows.size()); }

};

// One row of the table below. The action, the question and the specifics are the input; the
// remaining fields state what the dataset and the card must show for that action.
struct ActionCase {
  const char* action;
  const char* ask;
  std::vector<std::string> specifics;
  bool pretty_names;   // the published dataset takes readable column names
  bool savings;        // the card shows token savings
  const char* marker;  // in the card's main content
};

TEST_F(QueryActions, EveryActionWordOnTheDemoDatabase) {
  const ActionCase cases[] = {
      {"query", "Show the customers of Madrid", {}, false, true, "Levante Group"},
      {"include", "Show the customers of Madrid", {}, false, false, "Levante Group"},
      {"edit", "Show the customers of Madrid", {}, false, false, "Levante Group"},
      {"export", "Show the customers of Madrid", {}, false, false, "Levante Group"},
      {"learn", "Show the customers of Madrid", {}, false, false, "Levante Group"},
      {"vorodov", "Show the customers of Madrid", {}, false, false, "Levante Group"},
      {"decompose", "Show the customers of Madrid", {}, false, true, "Levante Group"},
      {"summarize", "Show the total amount of the invoices by customer", {}, true, true, "Giulia Brown"},
      {"chart", "Show the total amount of the invoices by customer", {"pie"}, true, true, "plotly"},
  };
  // Holds the card front of the "query" row, which the learn, vorodov and decompose rows must
  // reproduce exactly. The query row therefore has to stay ahead of them in the table.
  std::string query_card_front;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    const AskedSchema asked = schema_of(c.ask);
    const hostkit::Record sentence = sentence_record(c.ask);
    // A new run for each row keeps the lake, pool and views apart, so that one entry in each can
    // be expected below.
    ActionRun run;
    run.run(sentence, c.action, {asked.schema}, asked.match_probability, c.specifics);
    const long long expected_rows = rows_of(asked.sql);
    // A question that finds no rows would let the count comparisons hold for an empty result, so
    // the row must find something first.
    ASSERT_GT(expected_rows, 0);
    EXPECT_EQ(run.result.query_action_row_count, expected_rows);
    EXPECT_TRUE(contains(run.result.sentence_doc_as_html, "So I identified and executed:"));

    ASSERT_EQ(run.lake.size(), 1u);
    const zembrota::Frame& raw = run.lake[0].DF_DataFrame;
    EXPECT_EQ(static_cast<long long>(raw.rows()), expected_rows);
    EXPECT_EQ(run.lake[0].rowcount, expected_rows);

    ASSERT_EQ(run.pool.items().size(), 1u);
    const auto& published = run.pool.items().front();
    EXPECT_EQ(published.source_method, "native_svo_sro");
    EXPECT_EQ(published.source_sentence_eid, 57);
    ASSERT_TRUE(published.raw_df);
    // The raw frame is published beside the labelled one and must equal the frame in the lake:
    // labels and readable names are put on the published copy without touching the query's own
    // columns.
    EXPECT_EQ(*published.raw_df, raw);
    EXPECT_FALSE(published.entity_type_map.empty());
    const std::vector<std::string> raw_names = raw.column_names();
    EXPECT_TRUE(std::any_of(raw_names.begin(), raw_names.end(), [](const std::string& n) { return contains(n, "__eid"); }));
    // The labelled frame names each id column after its entity type.
    for (const auto& [column, type] : published.entity_type_map) EXPECT_EQ(column, type);
    const std::vector<std::string>& names = published.df->column_names();
    // In readable-name rows an aggregated column may not keep an underscore, so a name such as
    // amount_x(sum) would fail. Columns without "(sum)" are not held to this.
    if (c.pretty_names) {
      for (const auto& n : names) EXPECT_FALSE(contains(n, "(sum)") && contains(n, "_")) << n;
      // The amounts of the invoices, summed per customer, under their label.
      EXPECT_TRUE(std::find(names.begin(), names.end(), "Invoice amount(sum)") != names.end())
          << zembrota::compat::json_dumps(nlohmann::ordered_json(names));
    } else {
      // In the other rows every column that the type map names must exist in the labelled frame; a
      // map entry pointing at a renamed or dropped column would fail here.
      for (const auto& [column, type] : published.entity_type_map)
        EXPECT_NE(std::find(names.begin(), names.end(), column), names.end()) << column;
    }

    ASSERT_EQ(run.views.size(), 1u);
    const auto& card = run.views.front();
    EXPECT_TRUE(contains(card.element_to_render_as_view, c.marker));
    // The tab id is the sentence's eid, 57, followed by the schema's position in six digits. The
    // first schema gives 57000000; in SpineBookkeeping the second one gives 57000001.
    EXPECT_EQ(card.render_tab_id, "57000000");
    EXPECT_EQ(card.sentence_ask_text, "");
    // The apostrophe may arrive escaped or plain, and either form is accepted.
    EXPECT_TRUE(contains(card.element_support_content, "Answered from this database: Application&#x27;s own Database") ||
                contains(card.element_support_content, "Answered from this database: Application's own Database"));
    EXPECT_TRUE(contains(card.element_support_content, "Show/Hide knowledge graph"));
    EXPECT_TRUE(contains(card.element_support_content, "database query:"));
    ASSERT_TRUE(card.answer_confidence);
    EXPECT_GT(*card.answer_confidence, 0.0);
    // Actions with savings report 15000 input tokens saved and the others 0. The wording on the
    // card must agree with the figure, which the check on "Input Tokens Saved" ties to the same
    // flag.
    EXPECT_EQ(card.saved_input_tokens, c.savings ? 15000.0 : 0.0);
    EXPECT_EQ(card.consumed_input_tokens, 0.0);
    EXPECT_EQ(contains(card.element_support_content, "Input Tokens Saved"), c.savings);
    if (std::string(c.action) == "query") query_card_front = card.element_to_render_as_view;
    if (std::string(c.action) == "learn" || std::string(c.action) == "vorodov" || std::string(c.action) == "decompose") {
      EXPECT_EQ(card.element_to_render_as_view, query_card_front);
    }
    if (std::string(c.action) == "chart") {
      EXPECT_EQ(card.html_format_to_render, "width: 100%; min-width: 500px; height: 100%; min-height: 500px; padding: 2px;");
      EXPECT_TRUE(contains(card.element_support_content, "<br><hr><br>"));
    }
    // The run hands its output over as cards, so nothing may be written directly to the view as
    // well.
    EXPECT_EQ(run.written, "");
  }
}

// The command, the titles of the published rows and the links of the
// results view read through one connection, not one each, and the records
// behind both titles and links are read once.
TEST_F(QueryActions, OneConnectionServesTheCommandTitlesAndLinks) {
  const AskedSchema asked = schema_of("Show the customers of Madrid");
  {
    // The customers' titles, kept while their table is unchanged since an
    // earlier test read them, are read again after a change.
    auto connection = hostkit::db::get_engine()->connect();
    // Setting each name to itself leaves the data as the other tests expect it, yet still counts
    // as a change to the table. This connection is opened before the counting driver is registered
    // and so is not counted.
    connection->execute("UPDATE customer SET customer_name = customer_name");
    connection->commit();
  }
  int opened = 0;
  hostkit::db::register_driver("sqlite", [&opened](const hostkit::db::Url& url) {
    ++opened;
    return hostkit::db::drivers::open_sqlite(url);
  });
  // Statements are counted by their exact text, so a count above 1 means that the very same read
  // was sent twice.
  std::map<std::string, int> sent;
  hostkit::db::set_statement_observer([&sent](const hostkit::db::SentStatement& s) { ++sent[s.text]; });
  ActionRun run;
  run.run(sentence_record("Show the customers of Madrid"), "query", {asked.schema}, asked.match_probability);
  // The observer and the driver are removed before the first check, since a failed ASSERT leaves
  // the test at once. Both lambdas refer to local variables and must not outlive them.
  hostkit::db::set_statement_observer({});
  hostkit::db::register_driver("sqlite", {});
  EXPECT_EQ(opened, 1);
  int record_reads = 0;
  for (const auto& [text, times] : sent) {
    // Reads of records are recognised by their " IN (" list of ids. Other statements are passed
    // over, and the check after the loop makes sure that at least one such read was seen.
    if (text.find(" IN (") == std::string::npos) continue;
    ++record_reads;
    EXPECT_EQ(times, 1) << "read again: " << text;
  }
  EXPECT_GT(record_reads, 0);
  ASSERT_EQ(run.views.size(), 1u);
  EXPECT_TRUE(contains(run.views.front().element_to_render_as_view, "pn-entity-link"));
  ASSERT_EQ(run.pool.items().size(), 1u);
  EXPECT_NE(*run.pool.items().front().df, *run.pool.items().front().raw_df) << "ids gave way to titles";
}

// A result of numbers only is summarised as one "Totals" row, and the
// published dataset shows the "Totals" column the summary added, as a result
// without numbers shows its "Count".
TEST_F(QueryActions, ASummaryOfNumbersOnlyHasItsTotalsColumn) {
  const AskedSchema asked = schema_of("Show the total amount of the invoices");
  ActionRun run;
  run.run(sentence_record("Show the total amount of the invoices"), "summarize", {asked.schema}, asked.match_probability);
  ASSERT_EQ(run.pool.items().size(), 1u);
  const auto& published = *run.pool.items().front().df;
  ASSERT_TRUE(published.has_column("Totals")) << zembrota::compat::json_dumps(nlohmann::ordered_json(published.column_names()));
  // The added column carries the word "Totals" both as its name and as its value in the first row.
  EXPECT_EQ(published.at(0, "Totals"), hostkit::Value("Totals"));
  EXPECT_FALSE(run.pool.items().front().raw_df->has_column("Totals")) << "the raw frame keeps the query's columns";
  ASSERT_EQ(run.views.size(), 1u);
  EXPECT_TRUE(contains(run.views.front().element_to_render_as_view, "Totals"));
}

TEST_F(QueryActions, RenderingOffStillRunsAndPublishes) {
  const AskedSchema asked = schema_of("Show the total amount of the invoices by customer");
  ActionRun run;
  run.run(sentence_record("x"), "summarize", {asked.schema}, asked.match_probability, {}, /*render=*/false);
  EXPECT_TRUE(run.views.empty());
  ASSERT_EQ(run.pool.items().size(), 1u);
  // The column names differ between the two frames, which shows that labelling takes place even
  // when no card is drawn.
  EXPECT_NE(run.pool.items().front().df->column_names(), run.pool.items().front().raw_df->column_names());
  EXPECT_EQ(run.lake.size(), 1u);
}

// Without rendering no results view is built (its links would fetch every
// row's object), while what is published and kept is the same as with it.
TEST_F(QueryActions, RenderingOffBuildsNoResultsView) {
  const AskedSchema asked = schema_of("Show the customers of Madrid");
  int fetches = 0;
  rv::set_entity_fetch_observer([&fetches](const std::string&, const std::vector<std::int64_t>&) { ++fetches; });
  ActionRun shown, unseen;
  shown.run(sentence_record("x"), "query", {asked.schema}, asked.match_probability);
  // The counter runs on across both calls. Keeping its value here lets the later comparison show
  // that the second run added nothing, and the check that it is above 0 shows that the observer
  // does see fetches.
  const int fetches_when_shown = fetches;
  unseen.run(sentence_record("x"), "query", {asked.schema}, asked.match_probability, {}, /*render=*/false);
  // The observer refers to a local counter, so it is taken out before the checks, where a failed
  // ASSERT could end the test early.
  rv::set_entity_fetch_observer({});
  EXPECT_GT(fetches_when_shown, 0);
  EXPECT_EQ(fetches, fetches_when_shown) << "the unrendered call fetched the objects of its rows";
  EXPECT_EQ(shown.views.size(), 1u);
  EXPECT_TRUE(unseen.views.empty());
  EXPECT_EQ(unseen.result.query_action_row_count, shown.result.query_action_row_count);
  ASSERT_EQ(unseen.pool.items().size(), 1u);
  EXPECT_EQ(*unseen.pool.items().front().df, *shown.pool.items().front().df);
  ASSERT_EQ(unseen.lake.size(), 1u);
  EXPECT_EQ(unseen.lake[0].DF_DataFrame, shown.lake[0].DF_DataFrame);
}

TEST_F(QueryActions, FailedAndRefusedStatementsGiveErrorCards) {
  const AskedSchema asked = schema_of("Show the customers of Madrid");
  // The contents of all tables the host reports are kept here and compared after the loop, so that
  // a refused DELETE which still removed rows would show up.
  const std::vector<std::string> before = host()->table_contents();
  // The four commands fail in different ways: an unknown column, a plain write, an attempt to
  // change a connection setting, and a write placed behind a harmless SELECT.
  for (const char* command : {"SELECT no_such_column FROM customer", "DELETE FROM customer", "PRAGMA query_only = OFF",
                              "SELECT 1; DELETE FROM customer"}) {
    SCOPED_TRACE(command);
    auto schema = asked.schema;
    schema.sentence_executable_command = command;
    ActionRun run;
    run.run(sentence_record("Show the customers of Madrid"), "query", {schema}, asked.match_probability);
    EXPECT_EQ(run.result.query_action_row_count, std::nullopt);
    EXPECT_TRUE(run.pool.items().empty());
    EXPECT_TRUE(run.lake.empty());
    ASSERT_EQ(run.views.size(), 1u);
    EXPECT_TRUE(contains(run.views[0].element_to_render_as_view, "This query could not be run:"));
    // The card says that the query could not be run but must not repeat the database's own error
    // text.
    EXPECT_FALSE(contains(run.views[0].element_to_render_as_view, "no such column"));
  }
  EXPECT_EQ(host()->table_contents(), before);

  // One failing and one empty statement: no row count, never a trusted empty answer.
  auto failing = asked.schema, empty = asked.schema;
  failing.sentence_executable_command = "SELECT no_such_column FROM customer";
  empty.sentence_executable_command = "SELECT eid FROM customer WHERE 1 = 0";
  ActionRun run;
  run.run(sentence_record("x"), "query", {failing, empty}, asked.match_probability);
  // The empty statement succeeds and the other fails, so the total is unknown and stays unset; a 0
  // would read as a real "nothing found". The lake keeps one entry, from the empty statement,
  // while both statements get a card.
  EXPECT_EQ(run.result.query_action_row_count, std::nullopt);
  EXPECT_EQ(run.lake.size(), 1u);
  EXPECT_EQ(run.views.size(), 2u);
  // Only empty statements: a row count of 0.
  ActionRun only_empty;
  only_empty.run(sentence_record("x"), "query", {empty}, asked.match_probability);
  EXPECT_EQ(only_empty.result.query_action_row_count, 0);
}

TEST_F(QueryActions, AModuleTheyBindMissingIsAnErrorCardNotACrash) {
  const hostkit::ModuleInfo built = hostkit::load_module(ae::kActionExecutorModule);
  for (const auto& bound : built.loads) EXPECT_TRUE(hostkit::module_is_loaded(bound)) << bound;

  // The same deliverable built without one of the modules it binds.
  hostkit::ModuleInfo lacking = built;
  lacking.loads.push_back("zembrota.modules.nlp.not_built_in");
  hostkit::register_module(lacking);
  EXPECT_THROW(hostkit::load_module(ae::kActionExecutorModule), hostkit::ModuleNotFound);
  const AskedSchema asked = schema_of("Show the customers of Madrid");
  for (const char* action : {"query", "summarize", "chart"}) {
    SCOPED_TRACE(action);
    ActionRun run;
    run.run(sentence_record("Show the customers of Madrid"), action, {asked.schema}, asked.match_probability);
    EXPECT_EQ(run.result.query_action_row_count, std::nullopt);
    EXPECT_TRUE(run.pool.items().empty());
    EXPECT_TRUE(run.lake.empty());
    ASSERT_EQ(run.views.size(), 1u);
    EXPECT_TRUE(contains(run.views[0].element_to_render_as_view, "This query could not be run:"));
    // Here the reason does reach the card, unlike the database error text in the test above, and
    // its quotes must be escaped as HTML.
    EXPECT_TRUE(contains(run.views[0].element_to_render_as_view, "No module named &#x27;zembrota.modules.nlp.not_built_in&#x27;"))
        << run.views[0].element_to_render_as_view;
  }

  // Registering the original description again ends the fault for the tests that follow. The run
  // after it shows that an earlier failed load does not stick.
  hostkit::register_module(built);
  ActionRun run;
  run.run(sentence_record("Show the customers of Madrid"), "query", {asked.schema}, asked.match_probability);
  EXPECT_EQ(run.result.query_action_row_count, static_cast<long long>(host()->query(asked.sql).rows.size()));
}

TEST_F(QueryActions, HostileAsksAndValuesAreEscapedEverywhere) {
  // The text tries to close an attribute and an element before it opens its own tags. It contains
  // no single quote, so it can be placed inside the SQL literals below without ending them.
  const std::string hostile = "\"><img src=x onerror=alert(1)></i><script>alert(2)</script>";
  AskedSchema asked = schema_of("Show the customers of Madrid");
  asked.schema.nl_sentence_text = hostile;
  // The text enters the result as a cell value and the command as a literal. The condition keeps
  // every customer with another name, so there are rows to show, and the customer__eid alias
  // supplies an id column.
  asked.schema.sentence_executable_command =
      "SELECT eid AS customer__eid, '" + hostile + "' AS note FROM customer WHERE customer_name <> '" + hostile + "'";
  hostkit::Record sentence = sentence_record(hostile);
  // The composition and the description are further places where the sentence's text can be shown,
  // so both are filled before the run.
  sentence.set("show_nl_sentence_composition", true);
  sentence.set("nl_sentence_description", hostile);
  for (const char* action : {"query", "summarize", "chart"}) {
    SCOPED_TRACE(action);
    ActionRun run;
    run.run(sentence, action, {asked.schema}, asked.match_probability, {}, true, hostile + " (part)");
    ASSERT_FALSE(run.views.empty());
    // The document, the front and back of the first card and the back of the last card are
    // searched. The script check looks for the alert call, so that scripts the cards bring
    // themselves do not count.
    for (const std::string& html : {run.result.sentence_doc_as_html, run.views[0].element_to_render_as_view,
                                    run.views[0].element_support_content, run.views.back().element_support_content}) {
      EXPECT_FALSE(contains(html, "<img")) << html.substr(0, 400);
      EXPECT_FALSE(contains(html, "<script>alert")) << html.substr(0, 400);
    }
  }
}

TEST_F(QueryActions, SpineBookkeeping) {
  const AskedSchema asked = schema_of("Show the customers of Madrid");
  auto blank = asked.schema;
  // A command of one space counts as blank: it gives no card, yet its schema keeps its position,
  // so the only card below carries the tab number of the second schema.
  blank.sentence_executable_command = " ";
  hostkit::Record sentence = sentence_record("Show the customers of Madrid and their cities");
  sentence.set("show_nl_sentence_composition", true);
  ActionRun run;
  run.run(sentence, "query", {blank, asked.schema}, asked.match_probability, {}, true, "Show the customers of Madrid");
  // Two headers, each followed by the accounts of both schemas.
  std::size_t headers = 0;
  for (auto at = run.result.sentence_doc_as_html.find("So I identified"); at != std::string::npos;
       at = run.result.sentence_doc_as_html.find("So I identified", at + 1))
    ++headers;
  EXPECT_EQ(headers, 2u);
  // The blank command's footer has no card before it; the second schema's
  // composition goes behind its own card, with no card of its own.
  ASSERT_EQ(run.views.size(), 1u);
  EXPECT_EQ(run.views[0].render_tab_id, "57000001");
  EXPECT_TRUE(contains(run.views[0].element_support_content, "Using this command: "));
  EXPECT_TRUE(contains(run.views[0].element_support_content, "Obtained using this Syntactic and Semantic analysis"));
  // The part of the sentence passed to the run becomes the card's ask text. The runs in
  // EveryActionWordOnTheDemoDatabase pass no part and find it empty.
  EXPECT_EQ(run.views[0].sentence_ask_text, "Show the customers of Madrid");

  ActionRun logged_only;
  zembrota::result_views::seed_widget_ids(7);
  // With execution switched off, the document passed in comes back unchanged, no row count is set
  // and the lake stays empty. The call is made directly, as the document and the option are given
  // by hand.
  logged_only.result = ae::execute_query_type_commands(hostkit::View{}, sentence, "query", {asked.schema}, "t", "<doc>",
                                                       {.execute_pn_commands = false, .DF_DataLake = &logged_only.lake});
  EXPECT_EQ(logged_only.result.sentence_doc_as_html, "<doc>");
  EXPECT_EQ(logged_only.result.query_action_row_count, std::nullopt);
  EXPECT_TRUE(logged_only.lake.empty());

  auto rql = asked.schema;
  rql.sentence_executable_command_type = "RQL";
  ActionRun rql_run;
  // A command type that is not implemented leaves the run as an exception, unlike a failing or
  // refused SQL statement, which ends as an error card.
  EXPECT_THROW(rql_run.run(sentence, "query", {rql}, 0), zembrota::data_substrate::NotImplementedError);
}

// The query group on the demo company copied to the PostgreSQL test server,
// and a data-changing CTE refused there before it reaches the database.
TEST(QueryActionsOnPostgres, QueryGroupAndARefusedCte) {
  testsupport::LogCapture log;
  std::string why_absent;
  auto host = asktest::DemoHost::postgres(why_absent);
  // Without a PostgreSQL server the host is null and the test is skipped with the reason, not
  // failed.
  if (!host) GTEST_SKIP() << "*** PostgreSQL is not available: " << why_absent << " (run scripts/test-services start) ***";
  const AskedSchema asked = schema_of("Show the customers of Madrid");
  for (const char* action : {"query", "include", "edit", "export"}) {
    SCOPED_TRACE(action);
    ActionRun run;
    run.run(sentence_record("Show the customers of Madrid"), action, {asked.schema}, asked.match_probability);
    EXPECT_EQ(run.result.query_action_row_count, static_cast<long long>(host->query(asked.sql).rows.size()));
    EXPECT_EQ(run.pool.items().size(), 1u);
    EXPECT_EQ(run.lake.size(), 1u);
    ASSERT_EQ(run.views.size(), 1u);
    EXPECT_TRUE(contains(run.views[0].element_to_render_as_view, "Levante Group"));
  }
  const std::vector<std::string> before = host->table_contents();
  auto deleting = asked.schema;
  // The statement as a whole is a SELECT, and the DELETE sits inside its WITH part. Judging it by
  // its outer query alone would let it through and empty the table.
  deleting.sentence_executable_command = "WITH gone AS (DELETE FROM customer RETURNING eid) SELECT count(*) FROM gone";
  ActionRun run;
  run.run(sentence_record("x"), "query", {deleting}, asked.match_probability);
  EXPECT_EQ(run.result.query_action_row_count, std::nullopt);
  EXPECT_TRUE(run.pool.items().empty());
  ASSERT_EQ(run.views.size(), 1u);
  // The card names the part that was refused, which shows that the statement was turned down by
  // the check on reads and not by some other failure.
  EXPECT_TRUE(contains(run.views[0].element_to_render_as_view, "a WITH part is not a read: DELETE is not a query"));
  EXPECT_EQ(host->table_contents(), before);
}

}  // namespace
