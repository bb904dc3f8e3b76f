// Confidence columns and stamps on SQLite and PostgreSQL: old tables get the
// columns, stamps write through typed updates, and the log tells written rows
// apart from rows that were not there.
#include <gtest/gtest.h>

#include <cmath>

#include "hostkit/context.h"
#include "hostkit/log.h"
#include "ledger_fixture.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/stamps.h"
#include "support/log_capture.h"

namespace {

namespace cl = zembrota::confidence_ledger;
using hostkit::Value;

void check_old_tables_get_the_columns(conntest::Server server) {
  std::string why;
  // The old answer table already has the type and method columns but not confidence and retries,
  // which is why the log below names just those two.
  auto db = ledgertest::LedgerDatabase::make(server, /*old_tables=*/true, why);
  if (!db) GTEST_SKIP() << "*** " << conntest::server_name(server) << " is not available: " << why << " ***";
  testsupport::LogCapture log;
  db->run("INSERT INTO pn_nlanswer (eid, nl_sentence) VALUES (7, 'x')");
  db->run("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (3, 'x')");
  // The stamp takes the retry count from this binding and not from an argument. The returned
  // object must stay in scope until the stamp is made.
  auto retries = cl::nlp_answer_retries().bind(2);
  // This first stamp also checks the columns of both tables, so the sentence table is extended
  // before any user is stamped.
  cl::stamp_nlanswer_confidence(Value(7), 1.3, "deterministic", "native_svo_sro");
  EXPECT_EQ(log.count_colored("🧱 Added NLAnswer confidence columns: pn_answer_confidence, pn_answer_retries", "GREEN"),
            1u)
      << log.text();
  EXPECT_EQ(log.count_colored("🧱 Added NLSentence confidence columns: pn_user_who_asked", "GREEN"), 1u);
  // The log shows the confidence as given, 1.3, while the row holds it limited to 1.0.
  EXPECT_EQ(log.count_colored("📊 Stamped confidence 1.3 (native_svo_sro) on NLAnswer 7", "BLUE"), 1u);
  const auto row = db->rows(
      "SELECT pn_answer_confidence, pn_answering_method_type, pn_answering_method, pn_answer_retries "
      "FROM pn_nlanswer WHERE eid = 7");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_DOUBLE_EQ(row[0][0].as_real(), 1.0);
  EXPECT_EQ(row[0][1], Value("deterministic"));
  EXPECT_EQ(row[0][2], Value("native_svo_sro"));
  EXPECT_EQ(row[0][3], Value(2));

  // The first asker stays; both stamps say they saw the user.
  cl::stamp_nlsentence_user(Value(3), "ana");
  // The text "3" addresses the same row as the number. The row keeps ana, yet this call logs its
  // line as well, so two lines stand for one stored name.
  cl::stamp_nlsentence_user(Value("3"), "bruno");
  EXPECT_EQ(db->cell("SELECT pn_user_who_asked FROM pn_nlsentence WHERE eid = 3"), Value("ana"));
  EXPECT_EQ(log.count("👤 Stamped user '"), 2u);
  EXPECT_EQ(log.count("🧱"), 2u) << "the columns are checked once per host database";
}

TEST(ConfidenceColumns, OldTablesGetTheColumnsOnSqlite) { check_old_tables_get_the_columns(conntest::Server::Sqlite); }
TEST(ConfidenceColumns, OldTablesGetTheColumnsOnPostgres) {
  check_old_tables_get_the_columns(conntest::Server::Postgres);
}

TEST(ConfidenceStamps, StoredValuesAndWhatTheLogSays) {
  std::string why;
  auto db = ledgertest::LedgerDatabase::make(conntest::Server::Sqlite, /*old_tables=*/false, why);
  testsupport::LogCapture log;
  db->run("INSERT INTO pn_nlanswer (eid, nl_sentence) VALUES (7, 'x')");
  struct Case {
    std::optional<double> given;
    std::optional<double> stored;
  };
  // Values below zero and NaN are stored as 0.0, but no value at all is stored as NULL. That case
  // comes last, after a stored 0.0, so it also shows that an earlier stamp is overwritten and not
  // left standing.
  const Case cases[] = {{0.75, 0.75}, {-0.2, 0.0}, {0.0, 0.0}, {std::nan(""), 0.0}, {std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    cl::stamp_nlanswer_confidence(Value(7), c.given, "probabilistic", "direct_llm");
    const Value stored = db->cell("SELECT pn_answer_confidence FROM pn_nlanswer WHERE eid = 7");
    if (c.stored) {
      // A whole number such as 0.0 may come back as an integer, so both kinds are accepted. The
      // ASSERT stops a null before it is read as a number.
      ASSERT_TRUE(stored.is_real() || stored.is_int()) << "given " << (c.given ? *c.given : -1);
      EXPECT_DOUBLE_EQ(stored.is_real() ? stored.as_real() : static_cast<double>(stored.as_int()), *c.stored);
    } else {
      EXPECT_TRUE(stored.is_null());
    }
  }
  // All five calls found their row and are logged, the one without a confidence included.
  EXPECT_EQ(log.count("📊 Stamped confidence"), 5u);
  EXPECT_EQ(log.count("📊 Stamped confidence nan (direct_llm) on NLAnswer 7"), 1u);
}

TEST(ConfidenceStamps, EmptyIdsDoNothingAndMissingRowsAreNotReportedAsStamped) {
  std::string why;
  auto db = ledgertest::LedgerDatabase::make(conntest::Server::Sqlite, /*old_tables=*/false, why);
  testsupport::LogCapture log;
  // None of these is an id, so the calls end without a write, a warning or a column check; the log
  // stays empty through the two user stamps as well.
  for (const Value& eid : {Value(), Value(0), Value("")}) cl::stamp_nlanswer_confidence(eid, 0.5, "deterministic", "x");
  cl::stamp_nlsentence_user(Value(3), "");
  cl::stamp_nlsentence_user(Value(), "ana");
  EXPECT_EQ(log.text(), "");
  // A well-formed id without a row is no error, but the update touches nothing and so may not
  // claim a stamp.
  cl::stamp_nlanswer_confidence(Value(404), 0.5, "deterministic", "native_svo_sro");
  EXPECT_EQ(log.count("📊 Stamped confidence"), 0u) << "no answer 404: nothing was stamped";
  // An id that cannot be read as a number ends in a warning; no exception reaches the caller.
  cl::stamp_nlanswer_confidence(Value("forty-two"), 0.5, "deterministic", "native_svo_sro");
  EXPECT_EQ(log.count_colored("⚠️ Could not stamp confidence on NLAnswer forty-two: ", "YELLOW"), 1u);
}

TEST(ConfidenceColumns, AFailedCheckIsTriedAgainAndAFailedUpdateIsNotReportedAsStamped) {
  std::string why;
  auto db = ledgertest::LedgerDatabase::make(conntest::Server::Sqlite, /*old_tables=*/true, why);
  // With the table gone, the column check itself fails, and the update after it fails too, so two
  // different warnings are expected.
  db->run("DROP TABLE pn_nlanswer");
  testsupport::LogCapture log;
  cl::stamp_nlanswer_confidence(Value(7), 0.5, "deterministic", "native_svo_sro");
  EXPECT_EQ(log.count_colored("⚠️ Could not ensure confidence columns: ", "YELLOW"), 1u);
  EXPECT_EQ(log.count("📊 Stamped confidence"), 0u);
  EXPECT_EQ(log.count_colored("⚠️ Could not stamp confidence on NLAnswer 7", "YELLOW"), 1u);
  // The table made meanwhile: the next stamp checks again and writes.
  db->run("CREATE TABLE pn_nlanswer (eid INTEGER PRIMARY KEY, nl_sentence TEXT, pn_answering_method_type TEXT, "
          "pn_answering_method TEXT)");
  db->run("INSERT INTO pn_nlanswer (eid, nl_sentence) VALUES (7, 'x')");
  // The new table has no confidence columns. Had the failed check been remembered as done, they
  // would not be added now and this update would fail again.
  cl::stamp_nlanswer_confidence(Value(7), 0.5, "deterministic", "native_svo_sro");
  EXPECT_EQ(log.count("🧱 Added NLAnswer confidence columns: pn_answer_confidence, pn_answer_retries"), 1u);
  EXPECT_EQ(log.count("📊 Stamped confidence 0.5 (native_svo_sro) on NLAnswer 7"), 1u);
  EXPECT_DOUBLE_EQ(db->cell("SELECT pn_answer_confidence FROM pn_nlanswer WHERE eid = 7").as_real(), 0.5);
}

}  // namespace
