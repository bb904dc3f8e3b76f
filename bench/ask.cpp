// Native ask latency end to end on the demo company (SQLite host database):
// each iteration answers a fixed list of 50 asks and reports the median and
// the 99th percentile of one ask. The bare native road reads each ask into
// sentence records and runs the native step on each, nothing around it:
// parse -> SQL (BM_AskToSql: composed, not run) and parse -> SQL -> rows
// (BM_AskToRows), plus how many asks got a command, and names the asks
// slowest at their median (the label). Language pipelines,
// schema and synonyms are loaded before timing.
// BM_AskThroughEntry answers the same asks through the answering entry (the
// answering pass and the answering-method cascade around the same native
// road, cards collected but not rendered into a page, nothing recorded: the
// ask is a temporary answer record), so its figures less BM_AskToRows's are
// the orchestration's overhead per ask; its label names the slowest asks and
// those no method answered.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "ask_list.h"
#include "demo_host.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/entry.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "modules/nlp/answering/ask_answerer/native_step/native_step.h"
#include "modules/nlp/answering/ask_answerer/parse_driver.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"

namespace {

namespace aa = zembrota::ask_answerer;

using benchsupport::Ask;
using benchsupport::kAsks;

// The ask as a temporary, unsaved answer record: nothing answering it is recorded.
hostkit::Record ask_record(const Ask& ask) { return aa::unsaved_answer_record(ask.text, ask.locale); }

// What the bare road answered: commands composed, time the query actions took.
struct BareAnswer {
  long long commands = 0;
  double query_seconds = 0;
};

// The bare native road: the ask read into sentence records, each answered by
// the native step alone on the host's database, without the answering pass or
// the cascade around it.
BareAnswer answer_on_bare_road(const Ask& ask, bool execute) {
  static const hostkit::View no_writer;
  const hostkit::Record entity = ask_record(ask);
  const auto schema = zembrota::schema_loader::schema_loader_data_model_in_memory_db(nullptr, &entity, nullptr);
  const auto parsed = zembrota::ask_answerer::parse_NL_sentence_into_SVO_structures(
      nullptr, entity, ask.text, nullptr, &schema->entity_attributes, {.use_db_query_in_nlp_if_available = false});
  const auto synonyms = zembrota::schema_loader::initialize_synonyms(ask.locale, nullptr, {.cache_synonyms = true});
  zembrota::dataset_pool::DatasetPool pool;
  std::vector<aa::SchemaList> all_schemas;
  aa::SvoList delimit;
  zembrota::result_views::ViewContentList views;
  BareAnswer out;
  for (const auto& record : parsed.SVO_structures_in_all_ask_sentences_info_list) {
    zembrota::sro_query_builder::DataLake lake;
    const aa::NativeStepResult step = aa::answer_natively(
        {.self = &no_writer,
         .entity = &entity,
         .sentence_text = record.sentence_text,
         .sentence_doc_as_html = record.sentence_doc_as_html,
         .SVO_sub_sentences_structures_in_a_sentence = &record.SVO_sub_sentences_structures_in_a_sentence,
         .database = {std::nullopt, std::string(zembrota::sro_query_builder::native_data_access_dialect),
                      aa::SchemaTable(schema, &schema->entity_types), aa::SchemaTable(schema, &schema->entity_attributes),
                      aa::SchemaTable(schema, &schema->relations)},
         .synonyms_df = synonyms,
         .locale = ask.locale,
         .SRO_sentence_schemas_in_all_ask_sentences = &all_schemas,
         .execute_pn_commands = execute,
         .render_pn_commands_results = false,
         .collected_cards_rendered = false,
         .ROZ_UraveDozoViza = &pool,
         .DF_DataLake = &lake,
         .pn_render_views_content = &views,
         .SVO_sub_sentences_structures_to_append_to_sentences = &delimit});
    for (const auto& schema_of_step : step.SRO_sentence_schemas_for_one_sentence)
      if (schema_of_step.sentence_executable_command && !schema_of_step.sentence_executable_command->empty()) ++out.commands;
    out.query_seconds += step.query_seconds;
    all_schemas.push_back(step.SRO_sentence_schemas_for_one_sentence);
  }
  return out;
}

void load_answering_modules() {
  static const bool loaded = [] {
    for (const char* m : {"zembrota.modules.nlp.nlp_chat_logic.svo_reader", "zembrota.modules.nlp.nlp_chat_logic.sro_query_builder",
                          "zembrota.modules.nlp.nlp_chat_logic.ask_answerer"})
      hostkit::load_module(m);
    return true;
  }();
  benchmark::DoNotOptimize(loaded);
}

// The demo company in a temporary SQLite file as the host's own database.
struct DemoHost {
  benchsupport::DemoDatabase database{"ask"};
  DemoHost() {
    load_answering_modules();
    for (const auto& ask : kAsks) answer_on_bare_road(ask, true);  // warm every cache
  }
};

DemoHost& demo_host() {
  static DemoHost host;
  return host;
}

using benchsupport::percentile;

// The three asks slowest at their median, with it ("ask 12.3 ms; ..."), for
// the label of a run: what a 99th percentile is made of.
std::string slowest_asks(const std::vector<std::vector<double>>& per_ask) {
  std::vector<std::pair<double, std::size_t>> medians;
  for (std::size_t i = 0; i < per_ask.size(); ++i) medians.emplace_back(percentile(per_ask[i], 0.50), i);
  std::sort(medians.rbegin(), medians.rend());
  std::string label;
  for (std::size_t k = 0; k < medians.size() && k < 3; ++k) {
    char ms[32];
    std::snprintf(ms, sizeof ms, " %.1f ms", medians[k].first);
    label += (label.empty() ? "slowest: " : "; ") + std::string(kAsks[medians[k].second].text) + ms;
  }
  return label;
}

void run_asks(benchmark::State& state, bool execute) {
  demo_host();
  std::vector<double> milliseconds;
  std::vector<double> query_milliseconds;
  std::vector<std::vector<double>> per_ask(50);
  long long with_command = 0, rounds = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < 50; ++i) {
      const auto& ask = kAsks[i];
      const auto started = std::chrono::steady_clock::now();
      const BareAnswer answer = answer_on_bare_road(ask, execute);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      milliseconds.push_back(ms);
      per_ask[i].push_back(ms);
      query_milliseconds.push_back(ms - answer.query_seconds * 1000.0);
      if (answer.commands > 0) ++with_command;
      benchmark::DoNotOptimize(answer);
    }
    ++rounds;
  }
  state.counters["p50_ms"] = percentile(milliseconds, 0.50);
  state.counters["p99_ms"] = percentile(milliseconds, 0.99);
  // The same ask times less the time its query actions took (running the
  // commands, publishing their results).
  state.counters["p50_ms_without_query"] = percentile(query_milliseconds, 0.50);
  state.counters["p99_ms_without_query"] = percentile(query_milliseconds, 0.99);
  state.counters["asks_with_sql"] = static_cast<double>(with_command) / static_cast<double>(rounds);
  state.SetLabel(slowest_asks(per_ask));
  state.SetItemsProcessed(static_cast<long long>(rounds) * 50);
}

void BM_AskToSql(benchmark::State& state) { run_asks(state, false); }
void BM_AskToRows(benchmark::State& state) { run_asks(state, true); }

aa::AnsweringResult answer_through_entry(const Ask& ask) {
  zembrota::dataset_pool::DatasetPool pool;
  return aa::parse_and_execute_actions_for_all_sentences(
      nullptr, ask_record(ask),
      {.render_pn_commands_results = false, .reuse_existing_db_query_sentences = false, .ROZ_UraveDozoViza = &pool});
}

// The asks the entry left unanswered (" | unanswered: ask; ask"), or "".
std::string unanswered_asks(const std::set<std::size_t>& asks) {
  std::string label;
  for (std::size_t i : asks) label += (label.empty() ? " | unanswered: " : "; ") + std::string(kAsks[i].text);
  return label;
}

void BM_AskThroughEntry(benchmark::State& state) {
  demo_host();
  static const bool loaded = [] {
    for (const char* m : {"zembrota.modules.nlp.nlp_chat_logic.svo_reader", "zembrota.modules.nlp.nlp_chat_logic.sro_query_builder",
                          "zembrota.modules.nlp.nlp_chat_logic.ask_answerer"})
      hostkit::load_module(m);
    for (const auto& ask : kAsks) answer_through_entry(ask);  // warm the entry's own caches
    return true;
  }();
  benchmark::DoNotOptimize(loaded);
  std::vector<double> milliseconds;
  std::vector<std::vector<double>> per_ask(50);
  std::set<std::size_t> unanswered;  // asks no record of which was answered
  long long answered = 0, rounds = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < 50; ++i) {
      const auto& ask = kAsks[i];
      const auto started = std::chrono::steady_clock::now();
      aa::AnsweringResult result = answer_through_entry(ask);
      milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
      per_ask[i].push_back(milliseconds.back());
      bool any = false;
      for (const auto& r : result.record_answers) {
        answered += r.answered ? 1 : 0;
        any = any || r.answered;
      }
      if (!any) unanswered.insert(i);
      benchmark::DoNotOptimize(result);
    }
    ++rounds;
  }
  state.counters["p50_ms"] = percentile(milliseconds, 0.50);
  state.counters["p99_ms"] = percentile(milliseconds, 0.99);
  state.counters["asks_answered"] = static_cast<double>(answered) / static_cast<double>(rounds);
  state.SetLabel(slowest_asks(per_ask) + unanswered_asks(unanswered));
  state.SetItemsProcessed(static_cast<long long>(rounds) * 50);
}

BENCHMARK(BM_AskToSql)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AskThroughEntry)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AskToRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
