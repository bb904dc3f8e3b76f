// Session::insert_many on SQLite and PostgreSQL: every record arrives with
// its values when they take several statements, keys left null are given by
// the database, and records it cannot insert as asked are refused before
// anything is written.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "support/host_requests.h"

namespace {

using namespace hostkit;

class InsertMany : public ::testing::TestWithParam<conntest::Server> {
 protected:
  void SetUp() override { HOST_TABLES_OR_SKIP(tables_, GetParam(), dir_); }

  static Record chat(const Value& eid, const std::string& name) {
    Record r(host_models().NLChat);
    r.set("eid", eid);
    r.set("nl_chat_name", name);
    return r;
  }
  long long count() { return tables_->count("SELECT COUNT(*) FROM pn_nlchat"); }

  testsupport::TempDir dir_;
  std::unique_ptr<conntest::HostTables> tables_;
};

TEST_P(InsertMany, EveryRecordArrivesWithItsValuesAcrossSeveralStatements) {
  // More rows than one statement binds values for (a few hundred values per
  // statement, fifteen columns a chat).
  std::vector<Record> chats;
  for (int i = 1; i <= 300; ++i) chats.push_back(chat(Value(static_cast<long long>(i)), "chat " + std::to_string(i)));
  Session session(db::get_engine());
  session.insert_many(host_models().NLChat, chats);
  session.commit();

  EXPECT_EQ(count(), 300);
  const auto stored = session.select(host_models().NLChat);
  ASSERT_EQ(stored.size(), 300u);
  for (const auto& [index, eid] : {std::pair{0, 1LL}, {133, 134LL}, {299, 300LL}}) {
    EXPECT_EQ(stored[static_cast<size_t>(index)].get("eid").as_int(), eid);
    EXPECT_EQ(stored[static_cast<size_t>(index)].get("nl_chat_name").as_text(), "chat " + std::to_string(eid));
    // Columns the records left at their defaults are stored with them.
    EXPECT_EQ(stored[static_cast<size_t>(index)].get("nl_chat_view_type").as_text(), "table");
    EXPECT_EQ(stored[static_cast<size_t>(index)].get("row_limit").as_int(), 1000);
  }
}

TEST_P(InsertMany, KeysLeftNullAreGivenByTheDatabase) {
  Session session(db::get_engine());
  session.insert_many(host_models().NLChat, {chat(Value(), "a"), chat(Value(), "b"), chat(Value(), "c")});
  session.commit();
  const auto stored = session.select(host_models().NLChat);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_LT(stored[0].get("eid").as_int(), stored[1].get("eid").as_int());
  EXPECT_LT(stored[1].get("eid").as_int(), stored[2].get("eid").as_int());
  EXPECT_EQ(stored[2].get("nl_chat_name").as_text(), "c");
}

TEST_P(InsertMany, RecordsItCannotInsertAsAskedAreRefusedWithNothingWritten) {
  Session session(db::get_engine());
  // Some records set their key and others leave it to the database.
  EXPECT_THROW(session.insert_many(host_models().NLChat, {chat(Value(1LL), "a"), chat(Value(), "b")}),
               std::invalid_argument);
  // A record of another model among them.
  Record sentence(host_models().NLSentence);
  sentence.set("nl_sentence", "Show customers");
  EXPECT_THROW(session.insert_many(host_models().NLChat, {chat(Value(2LL), "a"), sentence}), std::invalid_argument);
  session.commit();
  EXPECT_EQ(count(), 0);
  // Nothing to insert is no statement and no error.
  EXPECT_NO_THROW(session.insert_many(host_models().NLChat, {}));
}

INSTANTIATE_TEST_SUITE_P(Databases, InsertMany, ::testing::Values(conntest::Server::Sqlite, conntest::Server::Postgres),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
