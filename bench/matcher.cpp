// The schema term matcher's hot paths: keyword identification of a ten-word
// ask with the packaged English vocabulary (target: at least 20,000 calls per
// second on one core), and one full entity-type plus attribute match of a
// sentence term against the demo company's schema (target: at most 200 µs,
// without the value search).
//
// Logging: lines go to a sink that discards them, so the figures include
// building them but not writing to a terminal. Each benchmark runs twice: with
// the server's threshold reader (the configuration, looked up on every log
// call) and with a constant threshold, which shows the matcher's own cost.
#include <benchmark/benchmark.h>

#include <string>

#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace {

namespace sro = zembrota::sro_query_builder;

// Used only when the packaged vocabulary cannot be found.
const char* kFallbackVocabulary = R"(term,synonym,keyword_type,interpretation
list,show,action_to_execute,
list,list,action_to_execute,
list,display,action_to_execute,
find,find,action_to_execute,
sum,total,attribute_aggregate_modifier,
avg,average,attribute_aggregate_modifier,
count,count,attribute_aggregate_modifier,
>,greater than,comparison_operand,
<,less than,comparison_operand,
and,and,conjunction_operand,
or,or,conjunction_operand,
limit,top,limit_operand,
desc,descending,order_type,
group by,per,group_type,
bar,bar chart,chart_type,
their,their,possessive_pronoun,
last year,last year,special_date_operand,
Customer,clients,entity_type,
unit_price,price,attribute,
)";

const char* kAsk = "show the total amount of orders per customer in Madrid";

void set_up_host() {
  static const bool done = [] {
    hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.sro_query_builder");
    hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
    hostkit::host_models();
    hostkit::demo::register_demo_models();
    return true;
  }();
  (void)done;
}

struct Vocabulary {
  sro::SynonymsTable table;
  bool packaged = false;
};

const Vocabulary& english_vocabulary() {
  static const Vocabulary v = [] {
    set_up_host();
    Vocabulary out;
    out.table = zembrota::schema_loader::initialize_synonyms("en", nullptr);
    out.packaged = out.table && out.table->rows() > 0;
    if (!out.packaged)
      out.table = std::make_shared<const zembrota::Frame>(
          zembrota::schema_loader::parse_synonyms_csv(kFallbackVocabulary, "fallback"));
    return out;
  }();
  return v;
}

// Arg 0: the configured threshold, read at each log call; arg 1: a constant one.
void use_threshold(benchmark::State& state) {
  if (state.range(0) == 0)
    hostkit::set_log_threshold_source(
        [] { return static_cast<int>(zembrota::data_substrate::pn_obtain_config()->getint("logging", "log_up_to_relevance", 1)); });
  else
    hostkit::set_log_threshold_source([] { return 1; });
}

void label(benchmark::State& state, const Vocabulary& v) {
  state.SetLabel(std::string(state.range(0) == 0 ? "configured threshold, " : "constant threshold, ") +
                 (v.packaged ? "packaged vocabulary, " : "fallback vocabulary, ") + std::to_string(v.table->rows()) +
                 " rows");
}

// The same ask again and again: the steady state of a server, whose asks
// share their words.
void BM_IdentifyKeywords_TenWordAsk(benchmark::State& state) {
  const Vocabulary& v = english_vocabulary();
  use_threshold(state);
  for (auto _ : state) benchmark::DoNotOptimize(sro::identify_keywords("en", kAsk, {.synonyms_df = v.table}));
  state.SetItemsProcessed(state.iterations());
  label(state, v);
}
BENCHMARK(BM_IdentifyKeywords_TenWordAsk)->Arg(0)->Arg(1);

// Every ask holds two words never seen before, so their lookups are scored
// against the whole vocabulary.
void BM_IdentifyKeywords_TenWordAskWithNewWords(benchmark::State& state) {
  const Vocabulary& v = english_vocabulary();
  use_threshold(state);
  long long n = 0;
  for (auto _ : state) {
    const std::string ask = "show the total amount of orders per customer w" + std::to_string(n) + " x" +
                            std::to_string(n + 7);
    ++n;
    benchmark::DoNotOptimize(sro::identify_keywords("en", ask, {.synonyms_df = v.table}));
  }
  state.SetItemsProcessed(state.iterations());
  label(state, v);
}
BENCHMARK(BM_IdentifyKeywords_TenWordAskWithNewWords)->Arg(0)->Arg(1);

// One term through entity-type matching and then attribute matching, as the
// sub-sentence resolution does for an object term.
void match_term(benchmark::State& state, const std::string& term) {
  const Vocabulary& v = english_vocabulary();
  const auto schema = zembrota::schema_loader::schema_loader_data_model_in_memory_db_for_locale("en");
  use_threshold(state);
  for (auto _ : state) {
    auto entity = sro::determine_SO_entity_type_in_schema(term, sro::new_modifier_list(), &schema->entity_types,
                                                          "Object", 85, v.table);
    auto attribute = sro::determine_attribute_in_schema(" ", term, 0, nullptr, &schema->entity_attributes, nullptr,
                                                        nullptr, v.table);
    benchmark::DoNotOptimize(entity);
    benchmark::DoNotOptimize(attribute);
  }
  state.SetItemsProcessed(state.iterations());
  label(state, v);
}

void BM_MatchTerm_UnitPrice(benchmark::State& state) { match_term(state, "unit price"); }
void BM_MatchTerm_Customers(benchmark::State& state) { match_term(state, "customers"); }
void BM_MatchTerm_OrderStatusShipped(benchmark::State& state) { match_term(state, "order status Shipped"); }
BENCHMARK(BM_MatchTerm_UnitPrice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchTerm_Customers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchTerm_OrderStatusShipped)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
