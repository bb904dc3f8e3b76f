// The stored-answer lookup on a real (SQLite) host database: confined to the
// asking chat, deterministic, literal on "%" and "_", newest reused sentence
// first, and within the chat's connector scope.
#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/native_road/svo_reader/stored_answers.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/test_support.h"

namespace zembrota::svo_reader {
namespace {

// Each test runs on its own database file inside a temporary directory. The helpers write rows
// directly with SQL, and found() runs the lookup against them.
class StoredAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
    // The database has to be configured before get_engine() is used below, so that the tables land
    // in this test's file.
    hostkit::db::configure_host_database("sqlite:///" + (dir.path() / "host.db").string());
    data_substrate::pn_reset_config_cache();
    hostkit::host_models();
    auto c = hostkit::db::get_engine()->connect();
    // The statements are generated for the engine's own dialect, and the tables must exist before
    // the inserts that follow.
    for (const auto& sql : hostkit::create_table_statements(c->dialect())) c->execute(sql);
    c->commit();
    // Chat 1 holds sentences 10 and 11, chat 2 (another user's) sentence 20.
    run("INSERT INTO pn_nlchat (eid, nl_chat_name) VALUES (1, 'mine'), (2, 'theirs')");
    run("INSERT INTO pn_nlsentence (eid, nl_sentence, nl_sentence_language) VALUES (10, 'a', 'en'), (11, 'b', 'en'), "
        "(20, 'c', 'en')");
    // Each link runs from a chat to a sentence. Sentence 999, used further down, has no such link
    // and so belongs to no chat.
    run("INSERT INTO has_nl_sentence (eid, eid_from, eid_to) VALUES (100, 1, 10), (101, 1, 11), (102, 2, 20)");
  }
  void TearDown() override {
    hostkit::db::configure_host_database("");
    data_substrate::pn_reset_config_cache();
    hostkit::set_log_sink({});
  }

  // Every call opens its own connection and commits, so the rows are visible to a lookup that is
  // handed no connection from here.
  void run(const std::string& sql) {
    auto c = hostkit::db::get_engine()->connect();
    c->execute(sql);
    c->commit();
  }

  // Stores an answer and links its sentence to it. The link's eid is 1000 plus the answer's, so
  // answer 7 gets link 1007, and each answer in a test needs a different eid.
  void answer(long long eid, long long sentence, const std::string& description, const std::string& dialect = "SQL",
              const std::string& query = "SELECT 1") {
    run("INSERT INTO pn_nlanswer (eid, nl_answer_description, db_query_dialect, db_query_string) VALUES (" +
        std::to_string(eid) + ", '" + description + "', '" + dialect + "', '" + query + "')");
    run("INSERT INTO is_interpreted_as (eid, eid_from, eid_to) VALUES (" + std::to_string(1000 + eid) + ", " +
        std::to_string(sentence) + ", " + std::to_string(eid) + ")");
  }

  // Builds a record in memory with only its eid set. Nothing is written, so the sentence's chat
  // has to come from the link rows.
  hostkit::Record sentence(long long eid) {
    hostkit::Record r(hostkit::host_models().NLSentence);
    r.set("eid", hostkit::Value(static_cast<std::int64_t>(eid)));
    return r;
  }

  std::optional<long long> found(const hostkit::Record& entity, const std::string& text,
                                 StoredAnswerLookupOptions options = {}) {
    // These two settings overwrite whatever the caller passed. Tests that vary them therefore call
    // the lookup directly instead of using found().
    options.use_db_query_in_nlp_if_available = true;
    options.db_query_dialect = std::vector<std::string>{"SQL", "ORM SQL"};
    auto a = obtain_existing_db_query_for_sentence(nullptr, entity, text, options);
    if (!a) return std::nullopt;
    return a->get("eid").as_int();
  }

  // The order of these two members matters: cwd is built from dir's path, and since members are
  // destroyed in reverse, it ends before the directory does.
  testsupport::TempDir dir;
  testsupport::ScopedCwd cwd{dir.path()};
};

TEST_F(StoredAnswers, FindsTheSentencesOwnAnswerCaseInsensitively) {
  answer(1, 10, "Show the open orders.");
  // The asked text differs from the stored one in case, leading blanks and the trailing line
  // break, and still matches.
  EXPECT_EQ(found(sentence(10), "  show THE open orders.\r\n"), 1);
  EXPECT_EQ(found(sentence(11), "Show the open orders."), std::nullopt);  // another sentence's answer
}

TEST_F(StoredAnswers, NeverFindsAnotherChatsAnswer) {
  answer(1, 20, "Show the open orders.");
  // With the same-sentence limit off, the search widens to the asking chat but no further: answer
  // 1 hangs on sentence 20 in chat 2.
  EXPECT_EQ(found(sentence(10), "Show the open orders.", {.only_use_db_queries_from_the_same_nl_sentence = false}),
            std::nullopt);
  answer(2, 11, "Show the open orders.");
  // Sentence 11 shares chat 1 with sentence 10, so its answer is now within reach.
  EXPECT_EQ(found(sentence(10), "Show the open orders.", {.only_use_db_queries_from_the_same_nl_sentence = false}), 2);
  // A record that belongs to no chat finds nothing at all.
  EXPECT_EQ(found(sentence(999), "Show the open orders.", {.only_use_db_queries_from_the_same_nl_sentence = false}),
            std::nullopt);
}

TEST_F(StoredAnswers, SeveralMatchesGiveTheOldestAnswer) {
  // The eids are inserted as 7, 3, 5, so a result of 3 shows that the lowest eid decides;
  // insertion order would give 7.
  answer(7, 10, "Show the orders.");
  answer(3, 10, "show the orders.");
  answer(5, 10, "SHOW THE ORDERS.");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(found(sentence(10), "Show the orders."), 3);
}

TEST_F(StoredAnswers, PercentAndUnderscoreAreNoWildcards) {
  answer(1, 10, "Show orders with 10X discount");
  answer(2, 10, "Show the order_lines");
  // Used as a LIKE pattern, "10%" would match the stored "10X".
  EXPECT_EQ(found(sentence(10), "Show orders with 10% discount"), std::nullopt);
  // This is the reverse direction: a match would mean that the stored underscore had been treated
  // as a wildcard for the blank.
  EXPECT_EQ(found(sentence(10), "Show the order lines"), std::nullopt);
  EXPECT_EQ(found(sentence(10), "Show the order_lines"), 2);
  EXPECT_EQ(found(sentence(10), "%"), std::nullopt);
}

TEST_F(StoredAnswers, DialectFilter) {
  answer(1, 10, "Show the orders.", "RQL");
  // found() asks for "SQL" and "ORM SQL" only, so the RQL answer is passed over although its text
  // matches.
  EXPECT_EQ(found(sentence(10), "Show the orders."), std::nullopt);
  // Here the dialect is a single string rather than a list; the option accepts both.
  auto rql = obtain_existing_db_query_for_sentence(nullptr, sentence(10), "Show the orders.",
                                                   {.use_db_query_in_nlp_if_available = true, .db_query_dialect = "RQL"});
  ASSERT_TRUE(rql);
  EXPECT_EQ(rql->get("eid").as_int(), 1);
}

TEST_F(StoredAnswers, ReusedSentencesNewestFirst) {
  // The instruction loses its trailing blank and the reused sentence follows in brackets. The
  // descriptions stored below have this same form.
  EXPECT_EQ(compose_reused_db_query_text("Summarize them. ", "Find the item pricing policies and their price elasticity."),
            "Summarize them. for [Find the item pricing policies and their price elasticity.]");
  answer(1, 10, "Summarize them. for [Show A.]");
  answer(2, 10, "Summarize them. for [Show B.]");
  // The last list entry counts as the newest. With B last, answer 2 wins; with the order swapped,
  // answer 1 does, so the list decides and not the eid.
  EXPECT_EQ(found(sentence(10), "Summarize them.", {.search_in_reused_sentence_texts = {"Show A.", "Show B."}}), 2);
  EXPECT_EQ(found(sentence(10), "Summarize them.", {.search_in_reused_sentence_texts = {"Show B.", "Show A."}}), 1);
}

TEST_F(StoredAnswers, SwitchedOffMeansNoQuery) {
  // A matching answer is stored on purpose, so that only the switch can explain the empty result.
  answer(1, 10, "Show the orders.");
  EXPECT_EQ(obtain_existing_db_query_for_sentence(nullptr, sentence(10), "Show the orders.",
                                                  {.use_db_query_in_nlp_if_available = false}),
            std::nullopt);
}

TEST_F(StoredAnswers, ConnectorScopeOfTheChat) {
  answer(1, 10, "Show the orders.");
  run("INSERT INTO pn_dbconnector (eid, database_alias) VALUES (7, 'sales'), (8, 'stock'), (9, 'hr')");
  // This ties eid 1 to connector 7. The scope [8, 9] leaves 7 out and hides the answer, and the
  // scope [7] brings it back.
  run("INSERT INTO connects_via_db_connection (eid, eid_from, eid_to) VALUES (500, 1, 7)");
  EXPECT_EQ(found(sentence(10), "Show the orders."), 1);  // the chat restricts nothing
  run("UPDATE pn_nlchat SET scope_db_connector_eids = '[8, 9]' WHERE eid = 1");
  EXPECT_EQ(found(sentence(10), "Show the orders."), std::nullopt);
  run("UPDATE pn_nlchat SET scope_db_connector_eids = '[7]' WHERE eid = 1");
  EXPECT_EQ(found(sentence(10), "Show the orders."), 1);
}

// One ask's memo answers a repeated look-up from the first one, per text and
// per sentence; a later ask (a new memo) sees what was stored since.
TEST_F(StoredAnswers, MemoKeepsOneAsksLookups) {
  answer(1, 10, "Show the orders.");
  StoredAnswerMemo memo;
  // found() copies its options, but the memo travels as a pointer, so all these calls fill and
  // read the same one.
  EXPECT_EQ(found(sentence(10), "Show the orders.", {.memo = &memo}), 1);
  EXPECT_EQ(found(sentence(10), "Show the customers.", {.memo = &memo}), std::nullopt);
  answer(2, 10, "Show the customers.");
  answer(3, 11, "Show the orders.");
  // The earlier miss was remembered too, so answer 2 stays unseen although it is now in the
  // database.
  EXPECT_EQ(found(sentence(10), "Show the customers.", {.memo = &memo}), std::nullopt);
  // The same text was already looked up for sentence 10, yet sentence 11 gets its own lookup and
  // finds answer 3.
  EXPECT_EQ(found(sentence(11), "Show the orders.", {.memo = &memo}), 3);
  StoredAnswerMemo next_ask;
  EXPECT_EQ(found(sentence(10), "Show the customers.", {.memo = &next_ask}), 2);
}

// No fixture is needed, since the records live only in memory.
TEST(StoredAnswerAction, FirstElementOfTheStoredAction) {
  struct Case {
    std::optional<std::string> stored;
    std::optional<std::string> action;
  };
  // An array yields its first element as text, so [7] gives "7", and a JSON string yields its
  // first character, so "query" gives "q". Objects, bare numbers, empty values and unparsable text
  // yield nothing.
  const Case cases[] = {{std::nullopt, std::nullopt},     {"", std::nullopt},
                        {R"(["vorodov", {}])", "vorodov"}, {"[]", std::nullopt},
                        {R"("query")", "q"},               {R"("")", std::nullopt},
                        {R"({"a": 1})", std::nullopt},     {"3", std::nullopt},
                        {"not json", std::nullopt},        {"[7]", "7"}};
  for (const auto& c : cases) {
    hostkit::Record a(hostkit::host_models().NLAnswer);
    // Without a stored value the field is left unset, which is a different input from a stored
    // empty text.
    if (c.stored) a.set("action_to_execute", hostkit::Value(*c.stored));
    EXPECT_EQ(nl_answer_action_to_execute(a), c.action) << c.stored.value_or("<none>");
  }
}

}  // namespace
}  // namespace zembrota::svo_reader
