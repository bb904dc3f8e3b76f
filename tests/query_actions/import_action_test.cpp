// The import action: naming stored answers ends in the disabled RQL look-up
// before anything is written; the steps for one stored answer run its query
// read-only on its connector and publish the rows.
#include <gtest/gtest.h>

#include "hostkit/session.h"
#include "modules/nlp/answering/action_executor/import_action.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "query_actions/demo_fixture.h"
#include "support/test_support.h"

namespace {

using namespace actiontest;
namespace ae = zembrota::action_executor;
namespace ds = zembrota::data_substrate;

// Registers a SQLite database with three customers as a connector, then calls the import executor
// as a whole and its step for one stored answer directly. A stored answer is a record with a query
// text and, when linked, a link record that leads to the connector. import_stored_answer runs the
// query there and passes the rows on to the page, the pool and the lake. The second test keeps one
// result and one pool throughout, so its counts build on the steps before.
class ImportAction : public DemoSuite {
 protected:
  void SetUp() override {
    // The override replaces the base SetUp, so it has to be called by hand before the connector is
    // stored.
    DemoSuite::SetUp();
    crm_ = dir_.path() / "crm.db";
    hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + crm_.string()));
    auto c = engine.connect();
    c->execute("CREATE TABLE customer (id INTEGER PRIMARY KEY, name TEXT, city TEXT)");
    c->execute("INSERT INTO customer VALUES (1, 'Ana', 'Lima'), (2, 'Bo', 'Oslo'), (3, 'Cy', 'Quito')");
    // Committed so that the connections opened later, by the executor and by crm_rows, see the
    // three rows.
    c->commit();
    connector_eid_ = ds::pn_store_db_connector(sqb::transient_connector_for_url("sqlite:///" + crm_.string(), "crm"));
  }

  // A stored answer with `query`, linked to the crm connector when `linked`.
  hostkit::Record stored_answer(const std::string& query, bool linked = true) {
    const auto& m = hostkit::host_models();
    auto session = hostkit::get_session();
    hostkit::Record answer(m.NLAnswer);
    answer.set("db_query_string", query);
    session->insert(answer);
    // An answer that is not linked is saved all the same; it just has no link record from which a
    // connector could be found.
    if (linked) {
      hostkit::Record link(m.connects_via_db_connection);
      link.set("eid_from", answer.pk());
      link.set("eid_to", static_cast<std::int64_t>(connector_eid_));
      session->insert(link);
    }
    session->commit();
    return answer;
  }

  // Opens the file afresh, so the count shows what is stored and does not rest on the executor's
  // own account.
  long long crm_rows() {
    hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + crm_.string()));
    return engine.connect()->execute("SELECT count(*) FROM customer").rows.at(0).at(0).as_int();
  }

  // Set when the fixture is constructed, and so before SetUp stores the connector.
  testsupport::ScopedEnv key_{"ZEMBROTA_ENCRYPTION_KEY", "import test key"};
  testsupport::TempDir dir_;
  std::filesystem::path crm_;
  long long connector_eid_ = 0;
};

TEST_F(ImportAction, NamedStoredAnswersEndInTheRqlErrorWithNothingWritten) {
  // Taken before the call and compared after it, so a write to the host's tables ahead of the
  // exception would show up.
  const std::vector<std::string> before = host()->table_contents();
  zembrota::dataset_pool::DatasetPool pool;
  std::string page;
  const hostkit::View view{[&](std::string_view html) { page += html; }};
  // The exception must leave the executor, yet nothing may have reached the pool or the page by
  // then.
  EXPECT_THROW(ae::execute_import_type_commands(view, sentence_record("Import the sales answer"), "import",
                                                "Import the sales answer", "<doc>",
                                                {.action_specifics = std::vector<std::string>{"sales"},
                                                 .ROZ_UraveDozoViza = &pool}),
               ds::NotImplementedError);
  EXPECT_TRUE(pool.items().empty());
  EXPECT_TRUE(page.empty());
  EXPECT_EQ(host()->table_contents(), before);

  // Without names, or with another action word, nothing is looked up.
  for (const auto& [action, names] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"import", {}}, {"query", {"sales"}}}) {
    // An empty name list or an action other than import is enough to skip the look-up. The call
    // then returns normally, with the document unchanged and an empty lake.
    const auto result = ae::execute_import_type_commands(view, sentence_record("x"), action, "x", "<doc>",
                                                         {.action_specifics = names, .ROZ_UraveDozoViza = &pool});
    EXPECT_EQ(result.sentence_doc_as_html, "<doc>");
    EXPECT_TRUE(result.DF_DataLake->empty());
  }
}

TEST_F(ImportAction, OneStoredAnswerRunsReadOnlyOnItsConnectorAndIsPublished) {
  zembrota::dataset_pool::DatasetPool pool;
  std::string page;
  const hostkit::View view{[&](std::string_view html) { page += html; }};
  // Without names this call looks nothing up. It serves to get a result whose lake exists, because
  // the steps below add to it and dereference it.
  ae::ImportResult result = ae::execute_import_type_commands(view, sentence_record("x"), "import", "x", "<doc>", {});

  // The key 58 comes back as source_sentence_eid of the published dataset, which ties the dataset
  // to the sentence that asked for it.
  const hostkit::Record sentence = sentence_record("Import the customers answer", 58);
  ASSERT_TRUE(ae::import_stored_answer(view, sentence, "Import the customers answer",
                                       stored_answer("SELECT name, city FROM customer ORDER BY id"), result,
                                       {.ROZ_UraveDozoViza = &pool}));
  ASSERT_EQ(pool.items().size(), 1u);
  const auto& published = pool.items().front();
  EXPECT_EQ(published.df->rows(), 3u);
  EXPECT_EQ(published.df->column_names(), (std::vector<std::string>{"name", "city"}));
  EXPECT_EQ(published.source_sentence_eid, 58);
  ASSERT_EQ(result.DF_DataLake->size(), 1u);
  EXPECT_EQ(result.DF_DataLake->front().DF_DataFrame.rows(), 3u);
  // Quito stands in the third row, so finding it shows that the page holds the data and not just
  // the headings.
  EXPECT_NE(page.find("Quito"), std::string::npos);
  EXPECT_NE(result.sentence_doc_as_html.find("So I identified and executed:"), std::string::npos);

  // A stored query that writes is refused: an empty table, the rows stay.
  page.clear();
  // Returns true although the query is refused: the answer counts as handled, with a table of no
  // rows. The lake gains that table, while the pool stays at one dataset.
  EXPECT_TRUE(ae::import_stored_answer(view, sentence, "x", stored_answer("DELETE FROM customer"), result,
                                       {.ROZ_UraveDozoViza = &pool}));
  EXPECT_EQ(crm_rows(), 3);
  EXPECT_EQ(pool.items().size(), 1u) << "an empty table is not published";
  EXPECT_EQ(result.DF_DataLake->back().DF_DataFrame.rows(), 0u);

  // An answer without a connector is passed over.
  EXPECT_FALSE(ae::import_stored_answer(view, sentence, "x", stored_answer("SELECT 1", false), result,
                                        {.ROZ_UraveDozoViza = &pool}));
  // One entry comes from the SELECT and one from the refused DELETE; the answer without a
  // connector added none.
  EXPECT_EQ(result.DF_DataLake->size(), 2u);
}

}  // namespace
