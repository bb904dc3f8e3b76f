// RQL conversions of the queries of the converter's test fixture (capitalised
// classes, cw_eid keys, link tables, a table "order"): each query to SQL (the
// direct-syntax conversion) and to an ORM query spec, with the data schema
// given, as the converter route and convert_rql_to_orm_query run them once the
// schema is loaded; the schema load from the host's models is measured apart.
//
// Every benchmark reports the 50th and 99th percentile of single conversions
// (p50_us, p99_us); the goal is a p50 of at most 100 us per conversion.
// Logging is off, as the figures are about the conversion itself.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/views/rql_converter/orm_conversion.h"
#include "modules/nlp/views/rql_converter/rql_conversion.h"
#include "rql_converter/rql_models.h"

namespace {

namespace rc = zembrota::rql_converter;

struct Query {
  const char* name;
  const char* rql;
  bool to_sql = true;
  bool to_spec = true;
};

const std::vector<Query>& queries() {
  static const std::vector<Query> table = {
      {"type", "Any X WHERE X is Customer"},
      {"attribute_condition", "Any N WHERE X is Customer, X name N, X credit > 1000"},
      {"in_list", "Any N WHERE X is Customer, X name N, X city IN ('Paris', 'Nice')"},
      {"one_hop", "Any R WHERE O is Order, O reference R, O placed_by C, C name 'Ann'"},
      {"two_hops", "Any Q WHERE L is OrderLine, L quantity Q, L line_of O, O placed_by C, C city 'Paris'"},
      {"not_exists", "Any N WHERE C is Customer, C name N, NOT EXISTS(O is Order, O placed_by C)"},
      {"union",
       "(Any N WHERE X is Customer, X name N, X city 'Paris') UNION (Any N WHERE X is Customer, X name N, X credit > 2000)"},
      {"group_order_limit", "Any C, COUNT(X) GROUPBY C ORDERBY C DESC LIMIT 2 WHERE X is Customer, X city C"},
      {"having", "Any N, COUNT(O) GROUPBY N WHERE C is Customer, C name N, O is Order, O placed_by C HAVING COUNT(O) > 1",
       false, true},
      {"update", "SET O status 'done' WHERE O is Order, O placed_by C, C name 'Ann'", true, false},
  };
  return table;
}

// Runs `convert` once per iteration and reports the percentiles of the times.
template <typename Convert>
void timed(benchmark::State& state, Convert convert) {
  std::vector<double> micros;
  micros.reserve(100000);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    convert();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
}

void BM_RqlToSql(benchmark::State& state, const char* rql) {
  const auto& schema = rqltest::rql_schema();
  timed(state, [&] {
    rc::RqlConversion conversion(schema, "en", "sqlite");
    benchmark::DoNotOptimize(conversion.convert_rql_into_sql_via_direct_syntax(rql));
  });
}

void BM_RqlToSpec(benchmark::State& state, const char* rql) {
  const auto& schema = rqltest::rql_schema();
  timed(state, [&] {
    rc::OrmConversion conversion(&schema);
    benchmark::DoNotOptimize(conversion._convert_rql_to_orm_spec(rql));
  });
}

// What each conversion entry loads before it converts.
void BM_SchemaLoad(benchmark::State& state) {
  rqltest::register_rql_models();
  timed(state, [] {
    benchmark::DoNotOptimize(zembrota::schema_loader::schema_loader_data_model_from_apps_models(nullptr, nullptr));
  });
}

const bool registered = [] {
  for (const auto& query : queries()) {
    if (query.to_sql) benchmark::RegisterBenchmark((std::string("RqlToSql/") + query.name).c_str(), BM_RqlToSql, query.rql);
    if (query.to_spec)
      benchmark::RegisterBenchmark((std::string("RqlToSpec/") + query.name).c_str(), BM_RqlToSpec, query.rql);
  }
  benchmark::RegisterBenchmark("SchemaLoad", BM_SchemaLoad);
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  hostkit::set_log_threshold_source([] { return 0; });
  rqltest::register_rql_models();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
