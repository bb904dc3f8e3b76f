// Conversion of one short ask into sentence schemas over the demo company's
// schema (SQLite host database, no other connector, no value searches):
// parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence with
// its term resolution, relations and composition. The asks are parsed into
// SVO sub-sentences before timing; each iteration converts every ask once and
// the figure reported is the time per ask.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/parse_driver.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace {

namespace sqb = zembrota::sro_query_builder;

// The fixture parses each text once, and one that yields no sentence structures is left out, so
// the "asks" counter can be lower than the length of this list.
const char* kAsks[] = {
    "list the customers",
    "show all categories",
    "list the products with unit price greater than 500",
    "show the red products",
    "list the orders of each customer",
    "show the customers who bought products",
    "what is the average salary of the employees?",
    "count the products per category",
    "list the suppliers in Germany",
    "show the total amount of orders per customer",
};

// One ask ready for conversion. The sub-sentences serve as a template: the timed loop converts a
// copy, and these stay as parsed.
struct Prepared {
  hostkit::Record sentence{hostkit::host_models().NLSentence};
  std::string text;
  sqb::SvoStructures sub_sentences;
};

class Fixture {
 public:
  Fixture() {
    // The process id in the folder name keeps two runs at the same time from writing to the same
    // database file.
    dir_ = std::filesystem::temp_directory_path() / ("zembrota_bench_sro_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // Discarding log lines here, before anything is parsed or converted, keeps the cost of writing
    // them out of the measured time.
    hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
    hostkit::db::configure_host_database("sqlite:///" + (dir_ / "demo.db").string());
    zembrota::data_substrate::pn_reset_config_cache();
    hostkit::demo::register_demo_models();
    hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.sro_query_builder");
    hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.svo_reader");
    hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
    for (const char* text : kAsks) {
      Prepared p;
      p.sentence.set("nl_sentence_language", hostkit::Value("en"));
      p.text = text;
      auto parsed = zembrota::ask_answerer::parse_NL_sentence_into_SVO_structures(
          nullptr, p.sentence, p.text, nullptr, nullptr, {.use_db_query_in_nlp_if_available = false});
      // This guard must come before the front() below, which is undefined on an empty list.
      if (parsed.SVO_structures_in_all_ask_sentences_info_list.empty()) continue;
      p.sub_sentences = parsed.SVO_structures_in_all_ask_sentences_info_list.front().SVO_sub_sentences_structures_in_a_sentence;
      asks.push_back(std::move(p));
    }
    schema = zembrota::schema_loader::schema_loader_data_model_in_memory_db_for_locale("en");
    synonyms = zembrota::schema_loader::initialize_synonyms("en", nullptr);
  }
  // The database setting is replaced before the folder that holds its file is deleted. Passing an
  // error code makes a failed removal go unreported instead of throwing out of the destructor,
  // which would end the program.
  ~Fixture() {
    hostkit::db::configure_host_database("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::vector<Prepared> asks;
  zembrota::schema_loader::SchemaPtr schema;
  sqb::SynonymsTable synonyms;

 private:
  std::filesystem::path dir_;
};

void BM_ConvertShortAsk(benchmark::State& state) {
  // Static, because the library may call this function several times while it looks for an
  // iteration count; the database, the parsing and the schema are then set up once, before the
  // timed loop.
  static Fixture fixture;
  std::size_t converted = 0, with_command = 0;
  for (auto _ : state) {
    for (const Prepared& p : fixture.asks) {
      // Whatever the conversion writes into its argument stays in this copy, so each iteration
      // starts from the same input. The copying happens inside the loop and is part of the
      // reported time.
      sqb::SvoStructures sub_sentences = sqb::deep_copy_sub_sentences(p.sub_sentences);
      auto result = sqb::parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence(
          nullptr, &p.sentence, sub_sentences, sqb::TableRef(fixture.schema, &fixture.schema->entity_types),
          sqb::AttributeTable(fixture.schema, &fixture.schema->entity_attributes),
          sqb::TableRef(fixture.schema, &fixture.schema->relations), fixture.synonyms,
          {.locale = "en", .sentence_text = p.text, .sentence_executable_command_type = "SQL"});
      ++converted;
      if (!result.SRO_sentence_schemas.empty()) ++with_command;
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(converted));
  state.counters["asks"] = static_cast<double>(fixture.asks.size());
  // The test for zero avoids dividing by zero when no ask was converted. With 8 of 10 conversions
  // giving at least one schema, the share is 0.8.
  state.counters["matched_share"] = converted ? static_cast<double>(with_command) / converted : 0.0;
  // The rate flag divides the count by the elapsed time and the invert flag turns that into time
  // per ask: 1,000 conversions in 2 s are 500 per second, so 0.002 s each.
  state.counters["time_per_ask"] =
      benchmark::Counter(static_cast<double>(converted), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}
// The time column covers one iteration, which is a pass over all prepared asks; the time_per_ask
// counter holds the figure for one.
BENCHMARK(BM_ConvertShortAsk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
