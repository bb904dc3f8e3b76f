// A stored answer's query answered again through the record step of the
// answering pass: once converted to SQL it runs with its stored values bound
// and returns its rows; while it is still RQL the native road ends in the
// disabled RQL execution's error.
#include <gtest/gtest.h>

#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/pass_state.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"
#include "rql_converter/rql_fixture.h"

namespace {

namespace aa = zembrota::ask_answerer;
namespace rc = zembrota::rql_converter;

// Both tests start from one stored sentence in a fresh SQLite database. A stored answer is written
// to the tables, read back as a record and run through answer_again, whose RecordAnswer they then
// check.
class StoredAnswerReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // When the database is absent this skips from within SetUp, and gtest then does not run the
    // test body, so the code after it may take db as set.
    RQL_DATABASE_OR_SKIP(db, conntest::Server::Sqlite);
    for (const char* module : {"zembrota.modules.nlp.nlp_chat_logic.svo_reader",
                               "zembrota.modules.nlp.nlp_chat_logic.sro_query_builder",
                               "zembrota.modules.nlp.nlp_chat_logic.ask_answerer"})
      hostkit::load_module(module);
    auto c = db->connect();
    c->execute("INSERT INTO pn_nlchat (eid, nl_chat_name, created_by) VALUES (1, 'chat', 'ana')");
    c->execute("INSERT INTO pn_nlsentence (eid, nl_sentence, nl_sentence_language) VALUES (1, 'customers in Paris', 'en')");
    c->execute("INSERT INTO has_nl_sentence (eid_from, eid_to) VALUES (1, 1)");
    // Later reads go through other connections and sessions, so the rows have to be committed
    // before they are looked up.
    c->commit();
  }

  // A stored answer of the sentence holding `rql`, as legacy answers hold it.
  hostkit::Record stored_rql_answer(long long eid, const std::string& rql) {
    auto c = db->connect();
    // The dialect marks how far an answer has come: the row says RQL here, and the first test
    // expects SQL after conversion.
    c->execute(
        "INSERT INTO pn_nlanswer (eid, nl_answer_description, nl_sentence_language, db_query_string, db_query_dialect, "
        "db_query_string_creation_status, action_to_execute, nl_answer_labels) "
        "VALUES (:e, 'customers in Paris', 'en', :q, 'RQL', 'Query string not yet created', '[\"query\", []]', '[]')",
        {{"e", hostkit::Value(eid)}, {"q", hostkit::Value(rql)}});
    // Ties the answer to sentence 1, the one answer_again loads.
    c->execute("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (1, :e)", {{"e", hostkit::Value(eid)}});
    c->commit();
    hostkit::Session session(hostkit::db::get_engine());
    // The dereference relies on the row committed just above.
    return *session.get(hostkit::host_models().NLAnswer, hostkit::Value(eid));
  }

  // The sentence answered again with `answer` as its stored answer.
  aa::RecordAnswer answer_again(const hostkit::Record& answer) {
    hostkit::Session session(hostkit::db::get_engine());
    const hostkit::Record sentence = *session.get(hostkit::host_models().NLSentence, hostkit::Value(1));
    aa::AnsweringEntryOptions options;
    aa::ChatDelimitContext delimit;
    aa::PassState pass{.self = nullptr, .entity = sentence, .options = options, .delimit_context = delimit};
    pass.SRO_sentence_schemas_in_all_ask_sentences = std::make_shared<aa::SchemaGroups>();
    pass.schema = zembrota::schema_loader::schema_loader_data_model_in_memory_db_for_locale("en");
    pass.sentence_executable_command_type = "ORM SQL";
    pass.locale = "en";
    zembrota::ask_answerer::SentenceRecord record;
    record.sentence_text = "customers in Paris";
    record.existing_NLAnswer_entity = answer;
    // As reading the ask approves it before the record step runs it.
    EXPECT_TRUE(aa::approve_stored_query(pass, answer));
    aa::answer_sentence_record(pass, record, 0);
    // A fatal ASSERT cannot stand in a function that returns a value, so a wrong count is reported
    // here and the next line keeps front() from being called on an empty list.
    EXPECT_EQ(pass.record_answers.size(), 1u);
    return pass.record_answers.empty() ? aa::RecordAnswer{} : pass.record_answers.front();
  }

  std::unique_ptr<rqltest::RqlDatabase> db;
};

TEST_F(StoredAnswerReplay, AConvertedAnswerRunsWithItsStoredValuesAndReturnsItsRows) {
  hostkit::Record answer = stored_rql_answer(7, "Any N WHERE X is Customer, X name N, X city 'Paris'");
  hostkit::Session session(hostkit::db::get_engine());
  answer = rc::convert_rql_to_sql_query(answer, session).first;
  ASSERT_EQ(answer.get("db_query_dialect"), hostkit::Value("SQL"));
  // Paris, the one literal of the query, has become the bind name rql_1 in the SQL, so the replay
  // can find its rows only when the stored value is bound again.
  ASSERT_NE(answer.get("db_query_string").as_text().find(":rql_1"), std::string::npos);

  const aa::RecordAnswer replayed = answer_again(answer);
  EXPECT_TRUE(replayed.answered);
  ASSERT_TRUE(replayed.DF_DataLake);
  ASSERT_EQ(replayed.DF_DataLake->size(), 1u);
  const auto& rows = replayed.DF_DataLake->front().DF_DataFrame;
  // Customers 1 and 3 live in Paris. The count must hold before cells 0 and 1 are read, and the
  // names are sorted because the query asks for no order.
  ASSERT_EQ(rows.rows(), 2u);
  std::vector<std::string> names = {rows.column_at(0)[0].to_text(), rows.column_at(0)[1].to_text()};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Cid"}));
}

TEST_F(StoredAnswerReplay, AnAnswerStillInRqlEndsWithTheDisabledRqlExecution) {
  const aa::RecordAnswer replayed = answer_again(stored_rql_answer(8, "Any N WHERE X is Customer, X name N"));
  EXPECT_FALSE(replayed.answered);
  // Stays false when no native_svo_sro attempt failed, so a missing attempt fails the test just as
  // a different message does. If several failed, the last one decides.
  bool native_failed = false;
  for (const auto& attempt : replayed.attempts)
    if (attempt.method == "native_svo_sro" && attempt.outcome == aa::AttemptOutcome::Failed)
      native_failed = attempt.why == "RQL execution is disabled in the Hadrelle NLP port (SQL-only branch).";
  EXPECT_TRUE(native_failed);
}

}  // namespace
