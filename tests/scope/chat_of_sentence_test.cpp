// The chat of a sentence read from the link table, and read once per ask
// inside a ChatOfSentenceMemo; the scope of a chat just read taken from that
// record.
#include <gtest/gtest.h>

#include <atomic>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/test_support.h"

namespace {

namespace scope = zembrota::scope_resolver;
using hostkit::Value;

class ChatOfSentence : public ::testing::Test {
 protected:
  // The order matters: the database is chosen before an engine is asked for, and the models are
  // registered before their tables are created. The rows link sentence 10 to chat 1 and leave
  // sentence 11 without a chat.
  void SetUp() override {
    hostkit::db::configure_host_database("sqlite:///" + (dir.path() / "host.db").string());
    zembrota::data_substrate::pn_reset_config_cache();
    hostkit::host_models();  // registers the host's models, whose tables are made next
    auto c = hostkit::db::get_engine()->connect();
    for (const auto& sql : hostkit::create_table_statements(c->dialect())) c->execute(sql);
    c->commit();
    run("INSERT INTO pn_nlchat (eid, nl_chat_name) VALUES (1, 'one'), (2, 'two')");
    run("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (10, 'List the orders'), (11, 'Count them')");
    run("INSERT INTO has_nl_sentence (eid, eid_from, eid_to) VALUES (100, 1, 10)");
    hostkit::db::set_statement_observer([this](const hostkit::db::SentStatement& s) {
      // Only reads are counted, so the UPDATE and INSERT statements a test runs itself do not
      // disturb the numbers. A SELECT that names both tables counts as a link read, since that
      // test comes first.
      if (s.text.rfind("SELECT", 0) != 0) return;
      if (s.text.find("has_nl_sentence") != std::string::npos) ++link_reads;
      else if (s.text.find("pn_nlchat") != std::string::npos) ++chat_reads;
    });
  }
  // The observer holds a pointer to this fixture, so it must be removed before the fixture is
  // destroyed.
  void TearDown() override {
    hostkit::db::set_statement_observer({});
    hostkit::db::configure_host_database("");
    zembrota::data_substrate::pn_reset_config_cache();
  }
  void run(const std::string& sql) {
    auto c = hostkit::db::get_engine()->connect();
    c->execute(sql);
    c->commit();
  }
  // The record carries nothing but its eid, so its chat can only come from the link table.
  static hostkit::Record sentence(long long eid) {
    hostkit::Record r(hostkit::host_models().NLSentence);
    r.set("eid", Value(eid));
    return r;
  }
  std::optional<long long> chat_of(long long sentence_eid) { return scope::chat_eid_of(sentence(sentence_eid)); }

  // Declared before cwd, which is built from its path; members are destroyed in reverse order, so
  // cwd goes first.
  testsupport::TempDir dir;
  testsupport::ScopedCwd cwd{dir.path()};
  // Each test gets a new fixture, so both counters start at zero.
  std::atomic<int> link_reads{0};
  std::atomic<int> chat_reads{0};
};

TEST_F(ChatOfSentence, ReadEachTimeOutsideAMemo) {
  EXPECT_EQ(chat_of(10), 1);
  run("UPDATE has_nl_sentence SET eid_from = 2 WHERE eid = 100");
  EXPECT_EQ(chat_of(10), 2);
  EXPECT_EQ(chat_of(11), std::nullopt);
  // One read for each call, including the one for sentence 11 that found no chat.
  EXPECT_EQ(link_reads.load(), 3);
}

TEST_F(ChatOfSentence, ReadOncePerSentenceInsideAMemo) {
  {
    // The memo needs a name: an unnamed temporary would end with this statement.
    const scope::ChatOfSentenceMemo memo;
    EXPECT_EQ(chat_of(10), 1);
    run("UPDATE has_nl_sentence SET eid_from = 2 WHERE eid = 100");
    EXPECT_EQ(chat_of(10), 1);  // the ask keeps the chat it read
    EXPECT_EQ(link_reads.load(), 1);
    // A sentence with no chat yet is looked up again: it may be linked meanwhile.
    EXPECT_EQ(chat_of(11), std::nullopt);
    run("INSERT INTO has_nl_sentence (eid, eid_from, eid_to) VALUES (101, 2, 11)");
    EXPECT_EQ(chat_of(11), 2);
    EXPECT_EQ(chat_of(11), 2);
    // The first read served sentence 10, the second found nothing for sentence 11, and the third
    // found its new link. The repeated call after that was answered by the memo.
    EXPECT_EQ(link_reads.load(), 3);
    {
      const scope::ChatOfSentenceMemo inner;  // a nested ask starts afresh
      EXPECT_EQ(chat_of(10), 2);
    }
    // With the inner memo gone, the outer one answers again with the chat it read before the
    // update.
    EXPECT_EQ(chat_of(10), 1);
  }
  EXPECT_EQ(chat_of(10), 2);  // the memo ended with its ask
}

TEST_F(ChatOfSentence, AChatIsItsOwnChat) {
  hostkit::Record chat(hostkit::host_models().NLChat);
  chat.set("eid", Value(2));
  const scope::ChatOfSentenceMemo memo;
  EXPECT_EQ(scope::chat_eid_of(chat), 2);
  EXPECT_EQ(link_reads.load(), 0);
}

TEST_F(ChatOfSentence, AChatJustReadServesTheScopeOfItsOwnSentencesOnly) {
  run("UPDATE pn_nlchat SET scope_db_connector_eids = '[3]' WHERE eid = 1");
  // Builds a chat in memory only. The "[5]" given to chat 2 below is stored nowhere, so a scope of
  // 5 would show that the wrong chat had been used.
  const auto held = [](long long eid, const char* connectors) {
    hostkit::Record chat(hostkit::host_models().NLChat);
    chat.set("eid", Value(eid));
    chat.set("scope_db_connector_eids", Value(connectors));
    return chat;
  };
  const auto connectors_of_10 = [] { return scope::resolve_chat_scope(sentence(10)).db_connector_eids; };
  using Ids = std::set<std::int64_t>;
  EXPECT_EQ(connectors_of_10(), Ids{3});
  EXPECT_EQ(chat_reads.load(), 1);
  {
    // Declared before the ChatJustRead built from it, so the record outlives that object.
    const hostkit::Record one = held(1, "[3]");
    const scope::ChatJustRead just_read(one);
    EXPECT_EQ(connectors_of_10(), Ids{3});
    EXPECT_EQ(chat_reads.load(), 1) << "the chat held is not read again";
    {
      // The sentence's chat is not the one held: it is read.
      const hostkit::Record two = held(2, "[5]");
      const scope::ChatJustRead other(two);
      EXPECT_EQ(connectors_of_10(), Ids{3});
      EXPECT_EQ(chat_reads.load(), 2);
    }
    // The inner object has ended and the outer one serves chat 1 again, so the count stays at 2.
    EXPECT_EQ(connectors_of_10(), Ids{3});
    EXPECT_EQ(chat_reads.load(), 2);
  }
  run("UPDATE pn_nlchat SET scope_db_connector_eids = '[4]' WHERE eid = 1");
  EXPECT_EQ(connectors_of_10(), Ids{4}) << "once it ends, the chat is read afresh";
  EXPECT_EQ(chat_reads.load(), 3);
}

}  // namespace
