// Asks far longer than anyone types end at once with a clear message, in
// both languages, instead of keeping the reader and the matcher busy for
// minutes; an ask within the limits is still answered.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ask_fixture.h"
#include "hostkit/drivers/drivers.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace {

namespace sqb = zembrota::sro_query_builder;
namespace aa = zembrota::ask_answerer;

std::string repeated(const std::string& phrase, int words_wanted) {
  std::string out;
  int words = 0;
  while (words < words_wanted) {
    out += (out.empty() ? "" : " ") + phrase;
    for (char c : phrase) words += c == ' ';
    ++words;
  }
  return out;
}

TEST(LongAsks, ThousandsOfWordsEndWithAClearMessage) {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  auto host = asktest::DemoHost::sqlite();
  struct Case {
    const char* locale;
    const char* phrase;
  };
  for (const Case& c : {Case{"en", "show the customers from Madrid and their orders"},
                        Case{"es", "muestra los clientes de Madrid y sus pedidos"}}) {
    for (int words : {1000, 10000}) {
      SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(words) + " words");
      const sqb::NativeAskAnswer answer = aa::answer_ask_natively(repeated(c.phrase, words), {.locale = c.locale});
      EXPECT_FALSE(answer.answered());
      ASSERT_TRUE(answer.error.has_value());
      EXPECT_NE(answer.error->find("the ask is too long"), std::string::npos) << *answer.error;
      EXPECT_TRUE(answer.sentences.empty()) << "no sentence of it was read";
    }
  }
  const sqb::NativeAskAnswer ordinary = aa::answer_ask_natively("list the customers from Madrid", {.locale = "en"});
  EXPECT_FALSE(ordinary.error.has_value()) << asktest::describe(ordinary);
  hostkit::set_log_sink({});
}

// SQLite connections that count, per connection, the stored-value queries
// they run and whether they were made read-only first.
struct ConnectionTally {
  int value_queries = 0;
  bool read_only = false;
  bool written_to_before_read_only = false;
};

class CountingConnection final : public hostkit::db::Connection {
 public:
  CountingConnection(std::unique_ptr<hostkit::db::Connection> inner, ConnectionTally& tally)
      : inner_(std::move(inner)), tally_(tally) {}
  std::string dialect() const override { return inner_->dialect(); }
  hostkit::db::Result execute(std::string_view sql, const hostkit::db::Params& params) override {
    if (sql.find("ATTRIBUTE_VALUE") != std::string_view::npos) {
      ++tally_.value_queries;
      if (!tally_.read_only) tally_.written_to_before_read_only = true;
    }
    return inner_->execute(sql, params);
  }
  hostkit::db::Result execute_at_most(std::string_view sql, const hostkit::db::Params& params, std::size_t max_rows) override {
    return inner_->execute_at_most(sql, params, max_rows);
  }
  void enter_read_only() override {
    inner_->enter_read_only();
    tally_.read_only = true;
  }
  void set_statement_timeout(long long ms) override { inner_->set_statement_timeout(ms); }
  void commit() override { inner_->commit(); }
  void rollback() override { inner_->rollback(); }
  void close() override { inner_->close(); }
  bool closed() const override { return inner_->closed(); }

 private:
  std::unique_ptr<hostkit::db::Connection> inner_;
  ConnectionTally& tally_;
};

// Every SQLite connection opened while it lives, counted.
class ConnectionCounter {
 public:
  ConnectionCounter() {
    hostkit::db::register_driver("sqlite", [this](const hostkit::db::Url& url) -> std::unique_ptr<hostkit::db::Connection> {
      tallies_.push_back(std::make_unique<ConnectionTally>());
      return std::make_unique<CountingConnection>(hostkit::db::drivers::open_sqlite(url), *tallies_.back());
    });
  }
  ~ConnectionCounter() { hostkit::db::register_driver("sqlite", {}); }
  void reset() { tallies_.clear(); }
  int value_queries() const {
    int n = 0;
    for (const auto& t : tallies_) n += t->value_queries;
    return n;
  }
  // Connections that ran at least one stored-value query.
  std::vector<const ConnectionTally*> searching() const {
    std::vector<const ConnectionTally*> out;
    for (const auto& t : tallies_)
      if (t->value_queries > 0) out.push_back(t.get());
    return out;
  }

 private:
  std::vector<std::unique_ptr<ConnectionTally>> tallies_;
};

// The stored-value searches of one ask run on one read-only connection, ask
// the database once per text and attribute, and stop at the settings' cap:
// the ask still ends with answers, the count of queries never passes it.
// (With the value index off: its columns in memory send no such queries.)
TEST(LongAsks, StoredValueSearchesShareOneConnectionAndStopAtTheCap) {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  auto host = asktest::DemoHost::sqlite();
  testsupport::TempDir cwd_dir;
  testsupport::ScopedCwd cwd(cwd_dir.path());
  cwd_dir.write("pn_config.ini", "[nlp]\nvalue_index = False\n");
  zembrota::data_substrate::pn_reset_config_cache();
  const std::string one = "List the customers from Madrid or Barcelona.";
  const std::string three = one + " " + one + " " + one;
  ConnectionCounter counter;

  const sqb::NativeAskAnswer single = aa::answer_ask_natively(one, {.locale = "en"});
  EXPECT_TRUE(single.answered()) << asktest::describe(single);
  const int single_queries = counter.value_queries();
  ASSERT_GT(single_queries, 2) << "the ask searches its values among stored values";
  ASSERT_EQ(counter.searching().size(), 1u) << "one connection for all searches of the ask";
  EXPECT_TRUE(counter.searching().front()->read_only);
  EXPECT_FALSE(counter.searching().front()->written_to_before_read_only);

  // The same terms again in the same ask cost no further query.
  counter.reset();
  const sqb::NativeAskAnswer repeated = aa::answer_ask_natively(three, {.locale = "en"});
  EXPECT_EQ(repeated.sentences.size(), 3u) << asktest::describe(repeated);
  EXPECT_EQ(counter.value_queries(), single_queries);
  EXPECT_EQ(counter.searching().size(), 1u);

  // A cap below what the ask would send holds; the ask still ends with its
  // sentences answered or named.
  for (int cap : {1, 2}) {
    SCOPED_TRACE("cap " + std::to_string(cap));
    cwd_dir.write("pn_config.ini",
                  "[nlp]\nvalue_index = False\nmax_value_search_queries_per_ask = " + std::to_string(cap) + "\n");
    zembrota::data_substrate::pn_reset_config_cache();
    counter.reset();
    const sqb::NativeAskAnswer capped = aa::answer_ask_natively(three, {.locale = "en"});
    EXPECT_FALSE(capped.error.has_value()) << asktest::describe(capped);
    EXPECT_EQ(capped.sentences.size(), 3u) << asktest::describe(capped);
    EXPECT_EQ(counter.value_queries(), cap);
  }
  zembrota::data_substrate::pn_reset_config_cache();
  hostkit::set_log_sink({});
}

// An ask within the length limits that takes longer than [nlp]
// ask_deadline_seconds (many sentences against a deadline far shorter than
// reading them takes) stops there: every sentence it did not reach is named
// with the deadline message and searches no stored value; with the deadline
// as shipped the same ask is answered.
TEST(LongAsks, AnAskPastItsDeadlineStopsWithTheDeadlineMessage) {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  auto host = asktest::DemoHost::sqlite();
  testsupport::TempDir cwd_dir;
  testsupport::ScopedCwd cwd(cwd_dir.path());
  struct Case {
    const char* locale;
    const char* sentences;
  };
  for (const Case& c : {Case{"en", "List the customers from Madrid. How many products are there? Show the orders. "},
                        Case{"es", "Lista los clientes de Madrid. ¿Cuántos productos hay? Muestra los pedidos. "}}) {
    SCOPED_TRACE(c.locale);
    std::string ask;
    for (int i = 0; i < 8; ++i) ask += c.sentences;
    ConnectionCounter counter;

    cwd_dir.write("pn_config.ini", "[nlp]\nask_deadline_seconds = 0.000001\n");
    zembrota::data_substrate::pn_reset_config_cache();
    const sqb::NativeAskAnswer late = aa::answer_ask_natively(ask, {.locale = c.locale});
    EXPECT_FALSE(late.error.has_value()) << "the ask is within the length limits: " << *late.error;
    EXPECT_EQ(late.sentences.size(), 24u) << asktest::describe(late);
    for (const auto& s : late.sentences) {
      EXPECT_FALSE(s.answered()) << s.text;
      ASSERT_TRUE(s.error.has_value()) << s.text;
      EXPECT_EQ(*s.error, "not answered: the ask took longer than its time limit");
      EXPECT_TRUE(s.sql.empty()) << s.text;
    }
    EXPECT_EQ(counter.value_queries(), 0) << "no stored value is searched past the deadline";

    cwd_dir.write("pn_config.ini", "");
    zembrota::data_substrate::pn_reset_config_cache();
    counter.reset();
    const sqb::NativeAskAnswer in_time = aa::answer_ask_natively(ask, {.locale = c.locale});
    EXPECT_FALSE(in_time.error.has_value());
    EXPECT_EQ(in_time.sentences.size(), 24u);
    for (const auto& s : in_time.sentences) EXPECT_TRUE(s.answered()) << s.text << ": " << s.error.value_or("");
  }
  zembrota::data_substrate::pn_reset_config_cache();
  hostkit::set_log_sink({});
}

}  // namespace
