// English asks answered on several threads while a Spanish colloquial term is
// checked on another: each locale keeps its own language pipeline, so every
// English answer is the one the same ask gets alone.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ask_fixture.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/ask_answerer/colloquial_definition_check.h"
#include "modules/nlp/base/schema_loader/synonyms.h"

namespace {

namespace sqb = zembrota::sro_query_builder;
namespace aa = zembrota::ask_answerer;

// Equality goes member by member, so a different query that happens to return the same rows still
// counts as a difference.
struct Answered {
  std::string sql;
  std::vector<std::vector<hostkit::Value>> rows;
  bool operator==(const Answered&) const = default;
};

// An ask without sentences gives an empty Answered. The test refuses an empty sql in its baseline,
// so two failed asks cannot pass as equal.
Answered english(const std::string& ask) {
  const auto answer = aa::answer_ask_natively(ask, {.locale = "en"});
  if (answer.sentences.empty()) return {};
  return {answer.sentences.front().sql, answer.sentences.front().rows};
}

TEST(ConcurrentLocales, EnglishAsksDuringASpanishCheckAnswerAsAlone) {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  auto host = asktest::DemoHost::sqlite();
  host->use_as_host();
  const std::vector<std::string> asks = {"how many customers are there?",
                                         "list the customers with a credit limit greater than 20000",
                                         "count the products per category"};
  std::vector<Answered> alone;
  for (const auto& ask : asks) alone.push_back(english(ask));
  for (const auto& a : alone) ASSERT_FALSE(a.sql.empty());

  // Dereferencing copies the Frame, so the row appended below goes into this test's own table, not
  // into the one initialize_synonyms returned.
  auto spanish = std::make_shared<zembrota::Frame>(*zembrota::schema_loader::initialize_synonyms("es", nullptr));
  spanish->append_row({hostkit::Value("Customer"), hostkit::Value("grandes clientes"), hostkit::Value("colloquial_term"),
                       hostkit::Value("Vorodov los clientes que tienen un límite de crédito mayor que 20000")});
  const zembrota::sro_query_builder::SynonymsTable spanish_table = spanish;

  std::atomic<bool> checking{true};
  std::atomic<int> checks{0}, spanish_failures{0};
  // The threads only count; the assertions wait until after the joins, since a fatal one before
  // them would leave the test with joinable threads, which ends the process.
  std::thread checker([&] {
    for (int i = 0; i < 3; ++i) {
      const auto result = zembrota::ask_answerer::validate_colloquial_term_definition(
          "Customer", "grandes clientes", "Vorodov los clientes que tienen un límite de crédito mayor que 20000", "es",
          spanish_table);
      if (!result.valid) ++spanish_failures;
      ++checks;
    }
    checking = false;
  });
  std::atomic<int> differences{0}, rounds{0};
  std::vector<std::thread> askers;
  for (int t = 0; t < 3; ++t)
    askers.emplace_back([&, t] {
      // An asker goes on while the checker works and makes at least asks.size() rounds even if the
      // checker ends first: 3 threads with 3 asks each give the 9 rounds expected below.
      for (std::size_t i = 0; checking || i < asks.size(); ++i) {
        // The offset starts each thread on another ask: thread 1 begins with asks[1] and reaches
        // asks[0] at i = 2, as (2 + 1) % 3 is 0.
        const std::size_t k = (i + static_cast<std::size_t>(t)) % asks.size();
        if (!(english(asks[k]) == alone[k])) ++differences;
        ++rounds;
      }
    });
  checker.join();
  for (auto& t : askers) t.join();
  hostkit::set_log_sink({});
  EXPECT_EQ(checks.load(), 3);
  EXPECT_EQ(spanish_failures.load(), 0);
  EXPECT_GE(rounds.load(), 9);
  EXPECT_EQ(differences.load(), 0);
}

}  // namespace
