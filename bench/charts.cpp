// Chart requests on a 10,000-row result of the demo database (order lines
// with their month and category): the figure and the finished chart HTML of
// a bar chart over the ~60 months, and of the box plot and the histogram,
// which embed every row. Target: under 20 ms each. The HTML size is reported
// as the counter "html_bytes".
#include <unistd.h>

#include <filesystem>

#include <benchmark/benchmark.h>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "hostkit/view.h"
#include "modules/nlp/platform/result_views/charts/charts.h"

namespace {

using zembrota::Frame;
namespace rv = zembrota::result_views;

const Frame& demo_result() {
  static const Frame rows = [] {
    const auto folder = std::filesystem::temp_directory_path() / ("zembrota-bench-charts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Frame f;
    {
      hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + (folder / "demo.db").string()));
      hostkit::demo::ensure_demo_database(engine);
      auto result = engine.connect()->execute(
          "SELECT strftime('%Y-%m', o.order_date) AS month, c.category_name, ol.quantity, ol.line_total "
          "FROM order_line ol JOIN \"order\" o ON o.eid = ol.order_id JOIN product p ON p.eid = ol.product_id "
          "JOIN category c ON c.eid = p.category_id ORDER BY ol.eid LIMIT 10000");
      f = Frame::from_rows(result.columns, result.rows);
    }
    std::filesystem::remove_all(folder);
    return f;
  }();
  return rows;
}

void chart(benchmark::State& state, const char* kind) {
  const Frame& rows = demo_result();
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});  // the kinds' log lines are not measured
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string html = rv::pn_plot_chart_from_DataFrame(hostkit::View{}, rows, {.chart_types = {kind}});
    bytes = html.size();
    benchmark::DoNotOptimize(html);
  }
  hostkit::set_log_sink({});
  state.counters["html_bytes"] = static_cast<double>(bytes);
  state.counters["rows"] = static_cast<double>(rows.rows());
}

void BM_ChartBar(benchmark::State& state) { chart(state, "bar"); }
void BM_ChartBoxplot(benchmark::State& state) { chart(state, "boxplot"); }
void BM_ChartHistogram(benchmark::State& state) { chart(state, "histogram"); }
BENCHMARK(BM_ChartBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartBoxplot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartHistogram)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
