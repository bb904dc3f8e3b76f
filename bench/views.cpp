// Dashboard views of a result of 1,000 rows of 10 columns (texts, whole
// numbers, amounts, dates, Markdown notes): the table widget the answer
// cards show most (target under 5 ms), and the list and CSV views.
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "modules/nlp/platform/result_views/dashboard.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"

namespace {

using zembrota::result_views::ResultRows;
using zembrota::result_views::Value;

ResultRows result(std::size_t rows) {
  // The fixed seed makes repeated runs of one build render the same rows, so their times can be
  // compared.
  std::mt19937 rng(7);
  ResultRows r{{"order_number", "customer_name", "city_name", "order_status", "quantity", "unit_price", "total_amount",
                "order_date", "discount", "note"},
               {}};
  const char* statuses[] = {"Pending", "Shipped", "Delivered", "Cancelled"};
  const char* cities[] = {"Madrid", "Barcelona", "Lyon", "Berlin", "Lisbon"};
  for (std::size_t i = 0; i < rows; ++i) {
    // Whole cents from 0.00 to 999.99. Price and quantity are drawn before the row is built
    // because the total amount needs both.
    const double price = static_cast<double>(rng() % 100000) / 100.0;
    const long long qty = static_cast<long long>(rng() % 12) + 1;
    // Order numbers are unique, as they count up from 10000. Dates combine months 01 to 09 with
    // days 10 to 19, so each one exists in the calendar. Every seventh row has a discount and
    // every tenth a Markdown note: 143 and 100 of 1,000 rows.
    r.rows.push_back({Value("SO-2024-" + std::to_string(10000 + i)), Value("Customer " + std::to_string(rng() % 400)),
                      Value(cities[rng() % 5]), Value(statuses[rng() % 4]), Value(qty), Value(price),
                      Value(price * static_cast<double>(qty)), Value("2024-0" + std::to_string(1 + rng() % 9) + "-1" + std::to_string(rng() % 10)),
                      Value(i % 7 == 0 ? 0.05 : 0.0), Value(i % 10 == 0 ? "**urgent** call first" : "plain note")});
  }
  return r;
}

void render(benchmark::State& state, const char* view) {
  const ResultRows rows = result(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // Each iteration renders its own copy, so nothing done to it carries over; making the copy is
    // part of the measured time.
    ResultRows copy = rows;
    benchmark::DoNotOptimize(zembrota::result_views::render_query_rows_as_dashboard_view_html(copy, view));
  }
}

void BM_TableView(benchmark::State& state) { render(state, "table"); }
void BM_ListView(benchmark::State& state) { render(state, "list"); }
void BM_CsvView(benchmark::State& state) { render(state, "csv"); }

// The argument is the number of rows, which render reads through state.range(0).
BENCHMARK(BM_TableView)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListView)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvView)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
