// Answer recording on a SQLite host database: stored once per sentence,
// refreshed in place, linked to its sentence and to the connector it ran on,
// all-or-nothing, with JSON texts in Python's default form and its stamps.
#include <gtest/gtest.h>

#include "answers_fixture.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/answers/stamps.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/rql_run.h"

namespace zembrota::sro_query_builder::testing_answers {
namespace {

using Options = NLAnswerRecordingOptions;

// Runs the recording call and reads its traces back with plain SQL. The reads use connections of
// their own, so they check what was committed and not what the call merely returned.
class Recording : public HostDatabase {
 protected:
  std::optional<hostkit::Record> record(const hostkit::Record& entity, const std::string& text, Options options = {}) {
    return insert_nl_answer_and_associate_connector(nullptr, entity, text, "en", options);
  }
  // The expectation does not stop the test, so a missing answer yields -1, an id for which the
  // later lookups find no row, instead of reading an empty optional.
  long long eid_of(const std::optional<hostkit::Record>& answer) {
    EXPECT_TRUE(answer.has_value());
    return answer ? answer->get("eid").as_int() : -1;
  }
  long long answers() { return count("SELECT COUNT(*) FROM pn_nlanswer"); }
  // This relation runs from the sentence to the answer, so the answer is looked up in eid_to.
  std::vector<long long> sentence_links(long long answer) {
    std::vector<long long> out;
    for (auto& r : rows("SELECT eid_from FROM is_interpreted_as WHERE eid_to = " + std::to_string(answer) + " ORDER BY eid_from"))
      out.push_back(r[0].as_int());
    return out;
  }
  // Here the answer is the starting side and stands in eid_from, the reverse of the sentence
  // relation.
  std::vector<long long> connector_links(long long answer) {
    std::vector<long long> out;
    for (auto& r : rows("SELECT eid_to FROM connects_via_db_connection WHERE eid_from = " + std::to_string(answer) +
                        " ORDER BY eid_to"))
      out.push_back(r[0].as_int());
    return out;
  }
  // "<null>" keeps a NULL apart from a stored empty text. A row that does not exist reads as
  // "<null>" too.
  std::string field(long long answer, const std::string& column) {
    auto v = cell("SELECT " + column + " FROM pn_nlanswer WHERE eid = " + std::to_string(answer));
    return v.is_null() ? "<null>" : compat::py_str(v);
  }
};

TEST_F(Recording, StoresTheAnswerWithItsNineFieldsAndLinks) {
  // The options hold a pointer to the connector, so it needs a named variable that outlives the
  // call.
  const auto warehouse = connector(50);
  // The sentence loses its line break and outer blanks, leaving the blank before "orders.". In the
  // query the line break turns into a blank, and the tab with its blank folds into one.
  auto answer = record(sentence(10), " Show the\r\n orders.\n",
                       {.db_query_string = "SELECT *\r\nFROM\t orders\n", .db_query_dialect = "SQL",
                        .DbConnector_entity = &warehouse, .nl_answer_content_json = "{\"k\": 1}"});
  const long long eid = eid_of(answer);
  EXPECT_EQ(field(eid, "nl_answer_name"), "Show the orders.");
  EXPECT_EQ(field(eid, "nl_sentence"), "Show the orders.");
  // The description is filled from the sentence text; there is no separate option for it here.
  EXPECT_EQ(field(eid, "nl_answer_description"), "Show the orders.");
  EXPECT_EQ(field(eid, "nl_sentence_language"), "en");
  EXPECT_EQ(field(eid, "db_query_dialect"), "SQL");
  EXPECT_EQ(field(eid, "db_query_string"), "SELECT * FROM orders");
  // The default action is stored as a JSON pair of its name and its list of specifics.
  EXPECT_EQ(field(eid, "action_to_execute"), "[\"query\", []]");
  EXPECT_EQ(field(eid, "nl_answer_labels"), "[]");
  EXPECT_EQ(field(eid, "nl_answer_content_json"), "{\"k\": 1}");
  EXPECT_EQ(sentence_links(eid), std::vector<long long>{10});
  EXPECT_EQ(connector_links(eid), std::vector<long long>{50});
}

// An answer is found again by its sentence, text, language, dialect, action and labels. Query text
// and content are not part of that match, so changing them refreshes the same row.
TEST_F(Recording, TheSameAnswerAgainIsUpdatedInPlace) {
  const auto warehouse = connector(50);
  Options first{.db_query_string = "SELECT 1", .db_query_dialect = "ORM SQL", .DbConnector_entity = &warehouse,
                .nl_answer_content_json = "old"};
  const long long eid = eid_of(record(sentence(10), "Show the orders.", first));
  // Only the two fields outside the match change; name, dialect and connector stay, so the second
  // call must land on the first row.
  Options again = first;
  again.db_query_string = "SELECT 2";
  again.nl_answer_content_json = "new";
  auto refreshed = record(sentence(10), "Show the orders.", again);
  EXPECT_EQ(eid_of(refreshed), eid);
  EXPECT_EQ(refreshed->get("db_query_string").as_text(), "SELECT 2");  // the record as stored now
  EXPECT_EQ(answers(), 1);
  EXPECT_EQ(field(eid, "db_query_string"), "SELECT 2");
  EXPECT_EQ(field(eid, "nl_answer_content_json"), "new");
  // Refreshing must not add a second link of either kind.
  EXPECT_EQ(sentence_links(eid), std::vector<long long>{10});
  EXPECT_EQ(connector_links(eid), std::vector<long long>{50});

  // insert_db_query false still refreshes an existing answer ...
  again.insert_db_query = false;
  again.db_query_string = "SELECT 3";
  EXPECT_EQ(eid_of(record(sentence(10), "Show the orders.", again)), eid);
  EXPECT_EQ(field(eid, "db_query_string"), "SELECT 3");
  // ... and inserts nothing where there is none.
  EXPECT_FALSE(record(sentence(12), "List customers", again));
  EXPECT_EQ(answers(), 1);
}

// Name, language, dialect, action and labels are equal for both sentences. The link to the
// sentence is what tells the answers apart; without that restriction the second call would
// overwrite the first answer.
TEST_F(Recording, ASecondSentenceWithTheSameTextGetsItsOwnAnswer) {
  const long long first = eid_of(record(sentence(10), "Show the orders.", {.db_query_string = "SELECT 1"}));
  const long long second = eid_of(record(sentence(11), "Show the orders.", {.db_query_string = "SELECT 2"}));
  EXPECT_NE(first, second);
  EXPECT_EQ(field(first, "db_query_string"), "SELECT 1");
  EXPECT_EQ(sentence_links(first), std::vector<long long>{10});
  EXPECT_EQ(sentence_links(second), std::vector<long long>{11});
}

// A chat has no sentence link to narrow the search by, so its equal text must not lead to the
// answer that belongs to sentence 10.
TEST_F(Recording, ARecordThatIsNoSentenceNeverTouchesASentencesAnswer) {
  const long long of_sentence = eid_of(record(sentence(10), "Show the orders.", {.db_query_string = "SELECT 1"}));
  const auto chat = record_of(hostkit::host_models().NLChat, 1);
  const long long of_chat = eid_of(record(chat, "Show the orders.", {.db_query_string = "SELECT 9"}));
  EXPECT_NE(of_chat, of_sentence);
  EXPECT_EQ(field(of_sentence, "db_query_string"), "SELECT 1");
  EXPECT_TRUE(sentence_links(of_chat).empty());
  // Recorded again for the same record, its own answer is refreshed.
  EXPECT_EQ(eid_of(record(chat, "Show the orders.", {.db_query_string = "SELECT 8"})), of_chat);
  EXPECT_EQ(answers(), 2);
}

// With labels "b" the stored answer "a" is not refreshed, and no second one is inserted beside it,
// so the caller gets no record. The RQL texts further down show the same split: labels stand in
// the WHERE of the update but not in its duplicate test.
TEST_F(Recording, OtherLabelsOfAStoredActionAreRefusedAsADuplicate) {
  record(sentence(10), "Show the orders.", {.nl_answer_labels = PyValue::list({PyValue::str("a")})});
  EXPECT_FALSE(record(sentence(10), "Show the orders.", {.nl_answer_labels = PyValue::list({PyValue::str("b")})}));
  EXPECT_EQ(answers(), 1);
}

// An answer has at most one connector link after each recording here. The steps go from 50 to 50
// again, then to 51, then to none.
TEST_F(Recording, TheAnswerIsLinkedToTheConnectorItRanOn) {
  const auto warehouse = connector(50), crm = connector(51), unregistered = connector(77);
  Options options{.db_query_dialect = "SQL", .DbConnector_entity = &warehouse};
  const long long eid = eid_of(record(sentence(10), "Show the orders.", options));
  record(sentence(10), "Show the orders.", options);
  EXPECT_EQ(connector_links(eid), std::vector<long long>{50});
  options.DbConnector_entity = &crm;
  record(sentence(10), "Show the orders.", options);
  // The link is replaced, not added to: the one to 50 has to be gone.
  EXPECT_EQ(connector_links(eid), std::vector<long long>{51});
  // The host's own database (an unsaved connector) and an id that names no
  // registered connector leave the answer linked to no connector.
  options.DbConnector_entity = &unregistered;
  // Id 77 is not among the seeded connectors. The recording succeeds, but the earlier link to 51
  // is taken away, so the answer does not claim a connector it no longer ran on.
  record(sentence(10), "Show the orders.", options);
  EXPECT_TRUE(connector_links(eid).empty());
  const auto own = hostkit::Record(hostkit::host_models().DbConnector);
  options.DbConnector_entity = &own;
  // The next id follows directly on the first, which also shows that the repeated recordings above
  // inserted no rows.
  EXPECT_EQ(eid_of(record(sentence(12), "List customers", options)), eid + 1);
  EXPECT_TRUE(connector_links(eid + 1).empty());
  EXPECT_EQ(sentence_links(eid + 1), std::vector<long long>{12});
}

// Pins the exact text, since action and labels are compared as stored strings when an answer is
// looked up; a different blank or escape would miss the existing row.
TEST_F(Recording, JsonTextsAreThoseOfPythonsDefaultEncoder) {
  struct Case {
    PyValue value;
    std::string labels_json;
  };
  const std::vector<Case> cases = {
      {PyValue::list(), "[]"},
      {PyValue::list({PyValue::str("año"), PyValue::integer(3), PyValue::real(1.0), PyValue::none()}),
       "[\"a\\u00f1o\", 3, 1.0, null]"},
      {PyValue::dict({{PyValue::str("z"), PyValue::boolean(true)}, {PyValue::str("a"), PyValue::list()}}),
       "{\"z\": true, \"a\": []}"},
      {PyValue::list({PyValue::str("😀\"\\")}), "[\"\\ud83d\\ude00\\\"\\\\\"]"},
  };
  for (const auto& c : cases) EXPECT_EQ(answer_labels_json(c.value), c.labels_json);
  EXPECT_EQ(answer_action_json("chart", PyValue::list({PyValue::str("piña")})), "[\"chart\", [\"pi\\u00f1a\"]]");

  // The same texts must arrive in the table through a real recording, not just from the helper
  // functions.
  const long long eid = eid_of(record(sentence(10), "Show the orders.",
                                      {.action_to_execute = "chart", .action_specifics = PyValue::list({PyValue::str("piña")}),
                                       .nl_answer_labels = cases[1].value}));
  EXPECT_EQ(field(eid, "action_to_execute"), "[\"chart\", [\"pi\\u00f1a\"]]");
  EXPECT_EQ(field(eid, "nl_answer_labels"), cases[1].labels_json);
}

// The two clean-ups differ in what a line break leaves behind. For "a\r\n\tb  c\n" the query form
// puts a blank and folds the run, giving "a b c", while the sentence form drops the break and
// keeps the rest, giving "a\tb  c".
TEST_F(Recording, QueryAndSentenceCleanUp) {
  struct Case {
    std::string in, query, sentence;
  };
  const std::vector<Case> cases = {
      {"a\r\n\tb  c\n", "a b c", "a\tb  c"},
      {"a\fb\u00a0c", "a\fb\u00a0c", "a\fb\u00a0c"},  // only blanks and tabs fold
      {"\u00a0\f x \u3000", "x", "x"},                   // every kind of white space goes at the ends
      {"Show\nthe orders", "Show the orders", "Showthe orders"},
      {" \r\n ", "", ""},
      {"select  *\t\tfrom\r\n\r\n t \t x", "select * from t x", "select  *\t\tfrom t \t x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clean_answer_query_text(c.in), c.query) << c.in;
    EXPECT_EQ(clean_answer_sentence_text(c.in), c.sentence) << c.in;
  }
}

// The text is blank only after clean-up, so the emptiness test has to come after it. Confidence
// and dataset names are passed along to show that they do not bring an answer into being.
TEST_F(Recording, AnEmptySentenceStoresAndStampsNothing) {
  EXPECT_FALSE(record(sentence(10), " \r\n ", {.answer_confidence = 0.5, .published_dataset_names = {{"x"}}}));
  EXPECT_EQ(answers(), 0);
}

TEST_F(Recording, DialectsOtherThanOrmSqlSqlAndRqlAreLoggedAndStoreNothing) {
  // The match is exact: "sql" is refused although "SQL" is stored in other tests.
  for (const std::string dialect : {"sql", "ORM", ""}) {
    // Emptied for each dialect, or the message of the first would satisfy the checks of the
    // others.
    log.clear();
    EXPECT_FALSE(record(sentence(10), "Show the orders.",
                        {.db_query_dialect = dialect, .answer_confidence = 0.5, .published_dataset_names = {{"x"}}}));
    EXPECT_TRUE(logged("Currenly only ORM SQL and RQL are inserted when needed, no SQL supported yet.")) << dialect;
  }
  EXPECT_EQ(answers(), 0);
}

// Without a scripted runner the RQL command ends in an exception that passes through the recording
// to the caller, and no row is left behind.
TEST_F(Recording, RqlIsComposedButNeverExecuted) {
  EXPECT_THROW(record(sentence(10), "Show the orders.", {.db_query_dialect = "RQL", .answer_confidence = 0.5}),
               data_substrate::NotImplementedError);
  EXPECT_EQ(answers(), 0);
}

// The commands the RQL branch sends, as a runner would receive them: texts,
// named values and labels, in order. RQL never runs in this system; a
// scripted runner stands in for one.
class RqlRecording : public Recording {
 protected:
  struct Sent {
    std::string rql;
    hostkit::db::Params params;
    std::string action;
  };
  // The runner is a process-wide setting and captures this fixture, so it must be removed before
  // the fixture is gone; then the base class resets the database.
  void TearDown() override {
    data_substrate::testing::set_rql_runner({});
    Recording::TearDown();
  }
  // Answers each command by its label: `found` rows (the answer record 70)
  // for the update and the insert, nothing for the links.
  void script(long long update_rows, long long insert_rows) {
    // Each call replaces the previous script, but the list of sent commands goes on growing, which
    // is why the test clears it between scenes.
    data_substrate::testing::set_rql_runner([this, update_rows, insert_rows](
                                                const hostkit::Record*, const std::string& rql,
                                                const hostkit::db::Params& params, const std::string& action,
                                                const std::string&, bool) {
      // Noted before the answer is worked out, so the link commands, which get no rows, are listed
      // as well.
      sent.push_back({rql, params, action});
      const long long rows = action == "update_db_query_rset"                   ? update_rows
                             : action == "insert_db_query_into_NLSentence_rset" ? insert_rows
                                                                                : 0;
      data_substrate::RsetRows found;
      // A positive count yields the one record 70, whatever the count is; the count itself travels
      // separately in the result set.
      if (rows > 0) found.push_back(record_of(hostkit::host_models().NLAnswer, 70));
      return data_substrate::RqlRun{data_substrate::PN_Rset(found, std::nullopt, rql, rows), Frame()};
    });
  }
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const auto& s : sent) out.push_back(s.action);
    return out;
  }
  // Writes the named values in sending order with Python's repr, so text 'x' and number 10 stay
  // distinguishable.
  static std::string map_text(const hostkit::db::Params& params) {
    std::string out;
    for (const auto& p : params) out += (out.empty() ? "" : ", ") + p.name + "=" + compat::py_repr(p.value);
    return out;
  }
  std::vector<Sent> sent;
};

TEST_F(RqlRecording, TheCommandsTheirNamedValuesAndTheirOrder) {
  // The texts are compared to the last blank. The description is set from %(nl_sentence)s, so nine
  // fields are written from eight values.
  const std::string update =
      "SET   DBQUERY nl_answer_name %(nl_answer_name)s , DBQUERY nl_sentence %(nl_sentence)s , DBQUERY "
      "nl_answer_description %(nl_sentence)s , DBQUERY nl_sentence_language %(nl_sentence_language)s , DBQUERY "
      "db_query_dialect %(db_query_dialect)s , DBQUERY db_query_string %(db_query_text)s , DBQUERY action_to_execute "
      "%(action_to_execute)s , DBQUERY nl_answer_labels %(nl_answer_labels)s , DBQUERY nl_answer_content_json "
      "%(nl_answer_content_json)s    WHERE   DBQUERY is NLAnswer , DBQUERY nl_answer_name %(nl_answer_name)s , DBQUERY "
      "nl_sentence_language %(nl_sentence_language)s , DBQUERY db_query_dialect %(db_query_dialect)s , DBQUERY "
      "action_to_execute %(action_to_execute)s , DBQUERY nl_answer_labels %(nl_answer_labels)s ";
  // The text stops inside NOT EXISTS. The closing part is added in the checks: with the sentence
  // restriction for a sentence, or with the bare parenthesis for another record. The duplicate
  // test leaves out the labels, unlike the WHERE of the update.
  const std::string insert =
      "INSERT NLAnswer DBQUERY :   DBQUERY nl_answer_name %(nl_answer_name)s , DBQUERY nl_sentence %(nl_sentence)s , "
      "DBQUERY nl_answer_description %(nl_sentence)s , DBQUERY nl_sentence_language %(nl_sentence_language)s , DBQUERY "
      "db_query_dialect %(db_query_dialect)s , DBQUERY db_query_string %(db_query_text)s , DBQUERY action_to_execute "
      "%(action_to_execute)s , DBQUERY nl_answer_labels %(nl_answer_labels)s , DBQUERY nl_answer_content_json "
      "%(nl_answer_content_json)s    WHERE   NOT EXISTS (        OTHER_DBQUERY is_instance_of NLAnswer ,      "
      "OTHER_DBQUERY nl_sentence %(nl_sentence)s ,      OTHER_DBQUERY nl_sentence_language %(nl_sentence_language)s ,  "
      "    OTHER_DBQUERY db_query_dialect %(db_query_dialect)s ,      OTHER_DBQUERY action_to_execute "
      "%(action_to_execute)s ";
  // The NOT EXISTS part makes the command harmless to repeat: a link that is already there is not
  // set again.
  const std::string sentence_link =
      "SET   NL_SENTENCE is_interpreted_as DBQUERY    WHERE   DBQUERY is NLAnswer , DBQUERY eid %(db_query_eid)s , "
      "NL_SENTENCE is NLSentence , NL_SENTENCE eid %(nl_sentence_eid)s , NOT EXISTS (        NL_SENTENCE "
      "is_interpreted_as DBQUERY                ) ";
  const std::string connector_link =
      "SET   DBQUERY connects_via_db_connection DB_CONNECTOR   WHERE   DBQUERY is NLAnswer , DBQUERY eid "
      "%(NLAnswer_entity_eid)s , DB_CONNECTOR is DbConnector , DB_CONNECTOR eid %(DbConnector_entity_eid)s , NOT "
      "EXISTS (        DBQUERY2 connects_via_db_connection DB_CONNECTOR2 ,      DBQUERY2 eid %(NLAnswer_entity_eid)s ,  "
      "    DB_CONNECTOR2 eid %(DbConnector_entity_eid)s                ) , NOT EXISTS (        DBQUERY "
      "connects_via_db_connection DB_CONNECTOR                ) ";
  // Both commands receive this same map. entity_eid is the ninth value and serves the sentence
  // restriction.
  const std::string nine =
      "nl_answer_name='Show the orders.', nl_sentence='Show the orders.', nl_sentence_language='en', "
      "db_query_text='Any X WHERE X is Order', db_query_dialect='RQL', action_to_execute='[\"query\", []]', "
      "nl_answer_labels='[]', entity_eid=10, nl_answer_content_json='{}'";
  const auto warehouse = connector(50);
  const Options options{.db_query_string = "Any X WHERE X is Order", .db_query_dialect = "RQL",
                        .DbConnector_entity = &warehouse, .nl_answer_content_json = "{}"};

  // No answer to refresh: the insert, the new answer's sentence link, its
  // connector link; the update and the duplicate test narrowed to the sentence.
  script(0, 1);
  auto answer = record(sentence(10), "Show the orders.", options);
  ASSERT_TRUE(answer);
  // The id returned is that of the record the scripted insert found, which the link commands must
  // then use.
  EXPECT_EQ(answer->get("eid"), hostkit::Value(70));
  // Fatal, because the following checks index all four sent commands.
  ASSERT_EQ(actions(), (std::vector<std::string>{"update_db_query_rset", "insert_db_query_into_NLSentence_rset",
                                                 "associate_inserted_dbquery_to_nl_sentence_rset",
                                                 "associate_db_connection_to_db_query_rset"}));
  EXPECT_EQ(sent[0].rql,
            update + ", NL_SENTENCE is NLSentence , NL_SENTENCE eid %(entity_eid)s , NL_SENTENCE is_interpreted_as DBQUERY ");
  EXPECT_EQ(sent[1].rql, insert + ", NL_SENTENCE is NLSentence , NL_SENTENCE eid %(entity_eid)s , NL_SENTENCE "
                                  "is_interpreted_as OTHER_DBQUERY                ) ");
  EXPECT_EQ(sent[2].rql, sentence_link);
  EXPECT_EQ(sent[3].rql, connector_link);
  EXPECT_EQ(map_text(sent[0].params), nine);
  EXPECT_EQ(map_text(sent[1].params), nine);
  // Pairs the scripted answer 70 with the sentence 10 that was passed in.
  EXPECT_EQ(map_text(sent[2].params), "db_query_eid=70, nl_sentence_eid=10");
  EXPECT_EQ(map_text(sent[3].params), "NLAnswer_entity_eid=70, DbConnector_entity_eid=50");

  // An answer refreshed by the update is not inserted nor linked to the
  // sentence again; its connector link is still asked for.
  sent.clear();
  // The insert would succeed here if it were sent, so its absence shows that the refreshed row
  // alone ended the search.
  script(1, 1);
  EXPECT_TRUE(record(sentence(10), "Show the orders.", options));
  EXPECT_EQ(actions(),
            (std::vector<std::string>{"update_db_query_rset", "associate_db_connection_to_db_query_rset"}));

  // The duplicate test refused the insert: no answer, no link.
  sent.clear();
  // Neither command finds a row, which leaves no answer to link; the connector given in the
  // options is then not used.
  script(0, 0);
  EXPECT_FALSE(record(sentence(10), "Show the orders.", options));
  EXPECT_EQ(actions(), (std::vector<std::string>{"update_db_query_rset", "insert_db_query_into_NLSentence_rset"}));

  // Inserting not asked for: only the update; without a connector no link.
  sent.clear();
  Options no_insert = options;
  // The script still answers with no rows, so the update finds nothing and the switch keeps the
  // insert from being sent.
  no_insert.insert_db_query = false;
  EXPECT_FALSE(record(sentence(10), "Show the orders.", no_insert));
  EXPECT_EQ(actions(), std::vector<std::string>{"update_db_query_rset"});
  sent.clear();
  Options no_connector = options;
  no_connector.DbConnector_entity = nullptr;
  script(0, 1);
  EXPECT_TRUE(record(sentence(10), "Show the orders.", no_connector));
  EXPECT_EQ(actions(), (std::vector<std::string>{"update_db_query_rset", "insert_db_query_into_NLSentence_rset",
                                                 "associate_inserted_dbquery_to_nl_sentence_rset"}));

  // A record that is not a sentence: no restriction, no sentence link.
  sent.clear();
  // The entity is an NLAnswer record with id 12, so the restriction to a sentence has to drop out
  // of both texts.
  EXPECT_TRUE(record(record_of(hostkit::host_models().NLAnswer, 12), "Show the orders.", options));
  ASSERT_EQ(actions(), (std::vector<std::string>{"update_db_query_rset", "insert_db_query_into_NLSentence_rset",
                                                 "associate_db_connection_to_db_query_rset"}));
  EXPECT_EQ(sent[0].rql, update);
  EXPECT_EQ(sent[1].rql, insert + "               ) ");
  EXPECT_EQ(answers(), 0) << "the branch writes only through the runner";
}

TEST_F(Recording, ConfidenceIsClampedAndStampedWithTheMethod) {
  struct Case {
    double given;
    double stored;
  };
  // Values outside 0 to 1 are moved to the nearer end: 1.3 is stored as 1.0 and -0.2 as 0.0. The
  // given 0.0 counts as a confidence and is stamped, unlike an option left unset.
  const std::vector<Case> cases = {{1.3, 1.0}, {-0.2, 0.0}, {0.0, 0.0}, {0.75, 0.75}};
  long long sentence_eid = 10;
  for (const auto& c : cases) {
    // Every case gets a sentence of its own, 110 to 113, and a text of its own, so no case
    // refreshes the answer of the one before.
    run("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (" + std::to_string(sentence_eid + 100) + ", 'q')");
    const long long eid =
        eid_of(record(sentence(sentence_eid + 100), "Ask " + std::to_string(sentence_eid),
                      {.answer_confidence = c.given, .answering_method_type = "deterministic",
                       .answering_method = "native_svo_sro"}));
    ++sentence_eid;
    EXPECT_DOUBLE_EQ(cell("SELECT pn_answer_confidence FROM pn_nlanswer WHERE eid = " + std::to_string(eid)).as_real(),
                     c.stored)
        << c.given;
    EXPECT_EQ(field(eid, "pn_answering_method_type"), "deterministic");
    EXPECT_EQ(field(eid, "pn_answering_method"), "native_svo_sro");
    EXPECT_EQ(field(eid, "pn_answer_retries"), "0");
  }
  // The retry number in force when the answer is stamped is stored with it.
  set_current_answer_retry_number(2);
  const long long eid = eid_of(record(sentence(12), "List customers", {.answer_confidence = 0.4}));
  // The number stays in force until it is set again, so it is put back before the next recording,
  // which would otherwise carry 2.
  set_current_answer_retry_number(0);
  EXPECT_EQ(field(eid, "pn_answer_retries"), "2");
  // No confidence: no confidence stamp.
  const long long unstamped = eid_of(record(sentence(11), "Other ask", {.answering_method = "direct_llm"}));
  EXPECT_EQ(field(unstamped, "pn_answering_method"), "<null>");
}

// Order and repeats are kept in the stored list. An empty list is treated like none, so the column
// stays NULL and does not become "[]".
TEST_F(Recording, DatasetNamesAreStampedAsJsonLists) {
  const long long eid = eid_of(record(sentence(10), "Show the orders.",
                                      {.published_dataset_names = {{"items", "items", "locations"}},
                                       .consumed_dataset_names = std::vector<std::string>{}}));
  EXPECT_EQ(field(eid, "pn_published_dataset_names"), "[\"items\", \"items\", \"locations\"]");
  EXPECT_EQ(field(eid, "pn_consumed_dataset_names"), "<null>");
  // The second recording refreshes the same answer but passes no published names; the stamp from
  // the first has to survive.
  record(sentence(10), "Show the orders.", {.consumed_dataset_names = {{"año"}}});
  EXPECT_EQ(field(eid, "pn_published_dataset_names"), "[\"items\", \"items\", \"locations\"]");
  EXPECT_EQ(field(eid, "pn_consumed_dataset_names"), "[\"a\\u00f1o\"]");
}

TEST_F(Recording, AFailingConfidenceStampLeavesTheRecordingAndTheDatasetStamp) {
  // Columns first, then a trigger that refuses any confidence write.
  const long long eid = eid_of(record(sentence(12), "List customers", {.answer_confidence = 0.1, .published_dataset_names = {{"a"}}}));
  run("CREATE TRIGGER no_confidence BEFORE UPDATE OF pn_answer_confidence ON pn_nlanswer "
      "BEGIN SELECT RAISE(ABORT, 'confidence refused'); END");
  // Stamping happens apart from the recording itself. The aborted confidence write is logged,
  // while the answer remains and its dataset stamp is still written.
  auto answer = record(sentence(10), "Show the orders.", {.answer_confidence = 0.9, .published_dataset_names = {{"b"}}});
  ASSERT_TRUE(answer);
  // Makes sure the checks look at the new answer and not at the one recorded before the trigger
  // existed.
  EXPECT_NE(eid_of(answer), eid);
  EXPECT_TRUE(logged("Could not stamp confidence on NLAnswer"));
  EXPECT_EQ(field(eid_of(answer), "pn_published_dataset_names"), "[\"b\"]");
}

TEST_F(Recording, ALostUpdateIsAFailure) {
  const long long eid = eid_of(record(sentence(10), "Show the orders.", {.db_query_string = "SELECT 1"}));
  // The database drops the update silently: no row is changed.
  run("CREATE TRIGGER drop_update BEFORE UPDATE ON pn_nlanswer BEGIN SELECT RAISE(IGNORE); END");
  // RAISE(IGNORE) skips the row without an SQL error, so the loss shows only in the result of the
  // update. The recording must then throw and not report a refreshed answer.
  EXPECT_THROW(record(sentence(10), "Show the orders.", {.db_query_string = "SELECT 2", .answer_confidence = 0.5}),
               AnswerRecordingError);
  EXPECT_EQ(field(eid, "db_query_string"), "SELECT 1");
}

// The trigger aborts the insert of the link, which needs the id of the answer and so comes after
// it. Finding no answer afterwards proves that both belong to one transaction.
TEST_F(Recording, AnAnswerIsNeverLeftWithoutItsSentenceLink) {
  run("CREATE TRIGGER no_link BEFORE INSERT ON is_interpreted_as BEGIN SELECT RAISE(ABORT, 'link refused'); END");
  EXPECT_THROW(record(sentence(10), "Show the orders.", {.db_query_string = "SELECT 1"}), AnswerRecordingError);
  EXPECT_EQ(answers(), 0);
}

// The connector link comes last, after the answer and its sentence link, so a failure there has
// the most to undo: both tables must be empty again.
TEST_F(Recording, AFailedConnectorLinkUndoesTheWholeRecording) {
  const auto warehouse = connector(50);
  run("CREATE TRIGGER no_connector BEFORE INSERT ON connects_via_db_connection "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_THROW(record(sentence(10), "Show the orders.", {.db_query_dialect = "SQL", .DbConnector_entity = &warehouse}),
               AnswerRecordingError);
  EXPECT_EQ(answers(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM is_interpreted_as"), 0);
}

// Without an eid there is nothing to link the answer to, so the call throws before an answer is
// kept. An unsaved connector, by contrast, is accepted and simply not linked.
TEST_F(Recording, ASentenceRecordWithoutEidIsRefused) {
  hostkit::Record unsaved(hostkit::host_models().NLSentence);
  EXPECT_THROW(record(unsaved, "Show the orders."), AnswerRecordingError);
  EXPECT_EQ(answers(), 0);
}

}  // namespace
}  // namespace zembrota::sro_query_builder::testing_answers
