// Frame operations and compat text conventions on tables of the size a
// result page or a report handles (thousands to a hundred thousand rows).
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/frame.h"

namespace {

using zembrota::Aggregate;
using zembrota::Frame;
using zembrota::Value;

// region (8 texts), product (n/100 texts), qty (int, some missing), price (real).
Frame sales(std::size_t n) {
  std::mt19937 rng(42);
  std::vector<Value> region, product, qty, price;
  for (std::size_t i = 0; i < n; ++i) {
    region.emplace_back("region " + std::to_string(rng() % 8));
    product.emplace_back("product " + std::to_string(rng() % std::max<std::size_t>(1, n / 100)));
    if (rng() % 20 == 0) qty.emplace_back();
    else qty.emplace_back(static_cast<long long>(rng() % 50));
    price.emplace_back(static_cast<double>(rng() % 10000) / 100.0);
  }
  return Frame::from_columns({{"region", region}, {"product", product}, {"qty", qty}, {"price", price}});
}

void BM_Sort(benchmark::State& state) {
  Frame f = sales(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(f.sort({{"region"}, {"price", false}}));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Sort)->Arg(1000)->Arg(100000);

void BM_Filter(benchmark::State& state) {
  Frame f = sales(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(f.filter([](const zembrota::RowRef& r) { return r["price"].number() > 50.0; }));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Filter)->Arg(100000);

void BM_GroupBy(benchmark::State& state) {
  Frame f = sales(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(f.group_by({"product"}, {{"qty", Aggregate::Sum}, {"price", Aggregate::Mean}}));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GroupBy)->Arg(1000)->Arg(100000);

void BM_PivotWithColumnKey(benchmark::State& state) {
  Frame f = sales(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(f.pivot({.index = {"product"}, .columns = {"region"}, .values = {"qty", "price"}}));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PivotWithColumnKey)->Arg(1000)->Arg(100000);

void BM_Merge(benchmark::State& state) {
  Frame left = sales(static_cast<std::size_t>(state.range(0)));
  Frame right = left.group_by({"product"}, {{"price", Aggregate::Max, "top_price"}});
  for (auto _ : state) benchmark::DoNotOptimize(left.merge(right, {.on = {"product"}, .how = zembrota::JoinKind::Left}));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Merge)->Arg(100000);

void BM_ToHtml(benchmark::State& state) {
  Frame f = sales(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(f.to_html());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ToHtml)->Arg(1000);

void BM_JsonDumpsRecords(benchmark::State& state) {
  auto records = sales(static_cast<std::size_t>(state.range(0))).to_records();
  for (auto _ : state) benchmark::DoNotOptimize(zembrota::compat::json_dumps(records));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_JsonDumpsRecords)->Arg(10000);

void BM_JsonLoadsRecords(benchmark::State& state) {
  auto text = zembrota::compat::json_dumps(sales(static_cast<std::size_t>(state.range(0))).to_records());
  for (auto _ : state) benchmark::DoNotOptimize(zembrota::compat::json_loads(text));
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_JsonLoadsRecords)->Arg(10000);

void BM_LiteralEval(benchmark::State& state) {
  std::string text = "[";
  for (int i = 0; i < 1000; ++i) text += "('name " + std::to_string(i) + "', " + std::to_string(i) + ", 2.5, None), ";
  text += "]";
  for (auto _ : state) benchmark::DoNotOptimize(zembrota::compat::literal_eval(text));
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_LiteralEval);

void BM_RoundHalfEven(benchmark::State& state) {
  double x = 2.675;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zembrota::compat::round_half_even(x, 2));
    x += 0.001;
  }
}
BENCHMARK(BM_RoundHalfEven);

void BM_FloatRepr(benchmark::State& state) {
  double x = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zembrota::compat::float_repr(x));
    x *= 1.0001;
  }
}
BENCHMARK(BM_FloatRepr);

}  // namespace
BENCHMARK_MAIN();
