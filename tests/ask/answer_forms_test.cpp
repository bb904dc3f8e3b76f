// The forms an answered ask takes: its JSON document, the transient connector
// of a database named by URL, and when an ask counts as answered.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"

namespace {

namespace sqb = zembrota::sro_query_builder;
using hostkit::Value;

sqb::NativeSentenceAnswer answered_sentence() {
  sqb::NativeSentenceAnswer s;
  s.text = "how many customers are there?";
  s.sql = "SELECT COUNT(*) FROM customer";
  s.dialect = "SQL";
  s.connector = "local_app_db";
  s.match_probability = 100;
  s.columns = {"count"};
  s.rows = {{Value(std::int64_t{420})}};
  s.row_count = 1;
  s.claimed = true;
  return s;
}

TEST(AskJson, HoldsTheAskLocaleAndOneObjectPerSentenceWithItsKeysInOrder) {
  sqb::NativeAskAnswer answer{.ask = "how many customers are there?", .locale = "en", .sentences = {answered_sentence()}};
  sqb::NativeSentenceAnswer unanswered;
  unanswered.text = "and the moon?";
  unanswered.error = "no database schema matches the terms of the sentence";
  unanswered.failed_stage = sqb::NativeAskStage::Convert;
  answer.sentences.push_back(unanswered);

  auto j = nlohmann::ordered_json::parse(answer.to_json());
  std::vector<std::string> keys;
  for (const auto& [key, _] : j.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"ask", "locale", "sentences"}));
  ASSERT_EQ(j["sentences"].size(), 2u);
  keys.clear();
  for (const auto& [key, _] : j["sentences"][0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"text", "sql", "dialect", "connector", "match_probability",
                                            "unused_words", "columns", "rows", "error", "claimed", "answering_method",
                                            "dataset_operation", "datasets_published", "datasets_used",
                                            "interpretations", "unapplied_delimits", "notes"}));
  EXPECT_EQ(j["sentences"][0]["unused_words"], nlohmann::json::array());
  EXPECT_EQ(j["sentences"][0]["rows"], nlohmann::json::parse("[[420]]"));
  EXPECT_TRUE(j["sentences"][0]["error"].is_null());
  EXPECT_EQ(j["sentences"][0]["claimed"], true);
  EXPECT_EQ(j["sentences"][1]["claimed"], false);
  EXPECT_EQ(j["sentences"][1]["error"], "no database schema matches the terms of the sentence");
  EXPECT_TRUE(j["sentences"][1]["connector"].is_null()) << "a sentence that ran nowhere names no database";
  EXPECT_FALSE(answer.answered()) << "one sentence without an answer";
}

TEST(AskJson, CellsKeepTheirKindAndValuesJsonCannotHoldBecomeNull) {
  sqb::NativeAskAnswer answer{.ask = "x", .locale = "es", .sentences = {answered_sentence()}};
  answer.sentences[0].columns = {"a", "b", "c", "d", "e", "f"};
  answer.sentences[0].rows = {{Value(), Value(true), Value(2.5), Value(std::nan("")), Value("caf\xc3\xa9"),
                               Value(std::string("bad \xff byte"))}};
  auto j = nlohmann::json::parse(answer.to_json());
  const auto& row = j["sentences"][0]["rows"][0];
  EXPECT_TRUE(row[0].is_null());
  EXPECT_EQ(row[1], true);
  EXPECT_EQ(row[2], 2.5);
  EXPECT_TRUE(row[3].is_null());
  EXPECT_EQ(row[4], "café");
  EXPECT_TRUE(row[5].is_string()) << "an invalid byte is replaced, the document still written";
}

TEST(AskAnswered, OnlyWhenEverySentenceGotItsCommandRun) {
  sqb::NativeAskAnswer none{.ask = "x"};
  EXPECT_FALSE(none.answered());
  sqb::NativeAskAnswer one{.ask = "x", .sentences = {answered_sentence()}};
  EXPECT_TRUE(one.answered());
  one.sentences[0].error = "the command failed on the database";
  one.sentences[0].failed_stage = sqb::NativeAskStage::Execute;
  EXPECT_FALSE(one.answered());
  sqb::NativeAskAnswer broken{.ask = "x", .sentences = {answered_sentence()}, .error = "no pipeline"};
  EXPECT_FALSE(broken.answered());
}

TEST(AskTransientConnector, IsFilledFromTheUrlAndNeverStored) {
  struct Case {
    std::string url;
    std::string alias, server_type, database, host;
    long long port;
  };
  const Case cases[] = {
      {"sqlite:////tmp/x/shop_data.db", "shop_data", "Sqlite", "/tmp/x/shop_data.db", "", 0},
      {"postgresql://ann:s3cret@db.example:5433/sales", "sales", "Postgres", "sales", "db.example", 5433},
      {"mariadb://bob@127.0.0.1/stock", "stock", "Mariadb", "stock", "127.0.0.1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto connector = sqb::transient_connector_for_url(c.url);
    EXPECT_EQ(connector.get("database_alias"), Value(c.alias));
    EXPECT_EQ(connector.get("database_server_type"), Value(c.server_type));
    EXPECT_EQ(connector.get("database_name"), Value(c.database));
    if (!c.host.empty()) {
      EXPECT_EQ(connector.get("host_name"), Value(c.host));
    }
    if (c.port) {
      EXPECT_EQ(connector.get("database_host_port"), Value(static_cast<std::int64_t>(c.port)));
    }
    EXPECT_TRUE(connector.get("eid").is_null()) << "not a registered connector";
  }
  auto named = sqb::transient_connector_for_url("postgresql://ann:pw@h/sales", "reporting");
  EXPECT_EQ(named.get("database_alias"), Value("reporting"));
  EXPECT_EQ(named.get("database_password"), Value("pw"));
}

TEST(AskTransientConnector, RefusesUrlsThatNameNoDatabaseAndTheHostsOwnAlias) {
  EXPECT_THROW(sqb::transient_connector_for_url("not a url"), std::invalid_argument);
  EXPECT_THROW(sqb::transient_connector_for_url("sqlite://"), std::invalid_argument);
  EXPECT_THROW(sqb::transient_connector_for_url("sqlite:///local_app_db.db"), std::invalid_argument)
      << "the host's own alias would make the database pass for the host's own";
}

}  // namespace

namespace {

// Each unused content word halves the match probability, which then stays
// below the driver's threshold and the confidence the answering accepts.
TEST(UnusedWords, LowerTheMatchProbability) {
  struct Case {
    double probability;
    std::size_t unused;
    double expected;
  };
  for (const Case& c : std::vector<Case>{{100, 0, 100}, {350, 0, 350}, {100, 1, 50}, {350, 1, 50},
                                         {80, 1, 40}, {80, 2, 20}, {0, 1, 0}}) {
    EXPECT_DOUBLE_EQ(sqb::match_probability_with_unused_words(c.probability, c.unused), c.expected)
        << c.probability << " with " << c.unused;
  }
}

}  // namespace
