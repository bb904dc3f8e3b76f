/*
 * Supplies the query-builder tests with fixed inputs and with fakes for the parts that would need
 * a trained model. Vocabularies are parsed from the CSV texts below, and schemas and the demo
 * database come from the host after the host and demo models are registered. The classification
 * fake answers from lists held by the test, and the embedding fake from a map of vectors. The
 * database, embedding and log fixtures change settings shared by the whole process in their
 * constructors and replace them again in their destructors, so two of the same kind must not
 * overlap.
 */
#include "sro_fixtures.h"

#include <algorithm>
#include <cmath>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/base/similarity_core/embedding_service.h"
#include "modules/nlp/platform/encoder/sentence_encoder.h"
#include "support/demo_database.h"

namespace srotest {

namespace {

// Several synonyms can lead to one term: greater than, more than and greater all give >. The
// interpretation column is filled only for the colloquial term, and purchases has no keyword type.
const char* kEnglish = R"(term,synonym,keyword_type,interpretation
list,show,action_to_execute,
list,list,action_to_execute,
list,display,action_to_execute,
find,find,action_to_execute,
chart,chart,action_to_execute,
optimize,optimize,action_to_execute,
sum,total,attribute_aggregate_modifier,
sum,sum,attribute_aggregate_modifier,
avg,average,attribute_aggregate_modifier,
avg,mean,attribute_aggregate_modifier,
count,count,attribute_aggregate_modifier,
count,number of,attribute_aggregate_modifier,
max,maximum,attribute_aggregate_modifier,
>,greater than,comparison_operand,
>,more than,comparison_operand,
>,greater,comparison_operand,
<,less than,comparison_operand,
<,lower,comparison_operand,
=,equal,comparison_operand,
and,and,conjunction_operand,
or,or,conjunction_operand,
today,today,special_date_operand,
limit,top,limit_operand,
limit,first,limit_operand,
desc,descending,order_type,
asc,ascending,order_type,
order by,sorted by,order_type,
group by,per,group_type,
group by,by,group_type,
bar,bar chart,chart_type,
pie,pie chart,chart_type,
their,their,possessive_pronoun,
their,its,possessive_pronoun,
Customer,clients,entity_type,
Customer,buyers,entity_type,
Product,items,entity_type,
Employee,staff,entity_type,
Order,purchases,,
unit_price,price,attribute,
customer_name,client name,attribute,
Country,region,entity_type_from_attribute_values,
bought,bought,relation_type,
big customers,big clients,colloquial_term,customers with credit limit greater than 10000
)";

// The terms are the same as in the English table and only the synonyms change. The longer más de
// and the shorter más both give >, so the two overlap.
const char* kSpanish = R"(term,synonym,keyword_type,interpretation
list,muestra,action_to_execute,
list,mostrar,action_to_execute,
list,lista,action_to_execute,
find,busca,action_to_execute,
sum,total,attribute_aggregate_modifier,
sum,suma,attribute_aggregate_modifier,
avg,media,attribute_aggregate_modifier,
avg,promedio,attribute_aggregate_modifier,
count,número de,attribute_aggregate_modifier,
>,más de,comparison_operand,
>,mayor que,comparison_operand,
>,más,comparison_operand,
<,menos de,comparison_operand,
<,menor que,comparison_operand,
and,y,conjunction_operand,
or,o,conjunction_operand,
limit,primeros,limit_operand,
desc,descendente,order_type,
group by,por,group_type,
bar,gráfico de barras,chart_type,
their,sus,possessive_pronoun,
their,su,possessive_pronoun,
Customer,compradores,entity_type,
Product,artículos,entity_type,
unit_price,precio,attribute,
Country,region,entity_type_from_attribute_values,
)";

}  // namespace

SynonymsTable synonyms_from_csv(const std::string& csv) {
  return std::make_shared<const Frame>(zembrota::schema_loader::parse_synonyms_csv(csv, "test"));
}

// Both tables are parsed on the first call, whatever the locale. Any locale other than es gets the
// English one.
SynonymsTable vocabulary(const std::string& locale) {
  static const SynonymsTable en = synonyms_from_csv(kEnglish);
  static const SynonymsTable es = synonyms_from_csv(kSpanish);
  return locale == "es" ? es : en;
}

zembrota::schema_loader::SchemaPtr demo_schema(const std::string& locale) {
  hostkit::host_models();
  hostkit::demo::register_demo_models();
  return zembrota::schema_loader::schema_loader_data_model_in_memory_db_for_locale(locale);
}

// The order matters: the host is pointed at the file's address, the prepared database is copied
// there, and only then is the engine fetched and the demo data ensured.
DemoDatabase::DemoDatabase() {
  url_ = "sqlite:///" + (dir_.path() / "demo.db").string();
  hostkit::host_models();
  hostkit::demo::register_demo_models();
  hostkit::db::configure_host_database(url_);
  testsupport::copy_demo_database(dir_.path() / "demo.db");
  hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
}

DemoDatabase::~DemoDatabase() { hostkit::db::configure_host_database(""); }

// The lists are copied into the closures, so changes to them after this call have no effect. The
// model builder keeps a pointer to this object to count its calls, so the object must stay alive
// and in place as long as the services are used.
zembrota::sro_query_builder::ClassificationServices FakeClassification::services() {
  using namespace zembrota::sro_query_builder;
  ClassificationServices s;
  const auto types = entity_types;
  const auto attributes = attribute_names;
  s.initialize_entity_types_classification = [types] {
    std::vector<hostkit::Value> cells(types.begin(), types.end());
    return std::make_shared<const Frame>(Frame::from_columns({{"entity_type_name", cells}}));
  };
  s.initialize_attribute_types_classification = [attributes] {
    std::vector<hostkit::Value> cells(attributes.begin(), attributes.end());
    return std::make_shared<const Frame>(Frame::from_columns({{"attribute_type_name", cells}}));
  };
  s.train_entity_types_classification_data = [](const hostkit::Record*, const std::string&, const Frame*,
                                                const std::vector<std::string>&, const std::vector<std::string>&) {
    return ClassificationData{};
  };
  s.initialize_nlp_model = [this](const std::string& locale, const ClassificationData&) -> ClassificationPipeline {
    ++pipeline_builds;
    return std::make_shared<const std::string>(locale);
  };
  const auto classified = classes;
  s.create_tokens_list = [classified](const ClassificationPipeline&, const std::vector<SvoToken>& subjects,
                                      const std::vector<SvoToken>& objects) {
    std::vector<hostkit::Value> token_cells, class_cells, score_cells;
    auto add = [&](const SvoToken& t) {
      std::string best = "no classification";
      double score = 0.25;
      // There is no early exit, so of two entries for the same text the later one wins. A token
      // without an entry keeps "no classification" and 0.25.
      for (const auto& [text, cls, p] : classified)
        if (text == t.text) {
          best = cls;
          score = p;
        }
      token_cells.emplace_back(t.text);
      class_cells.emplace_back(best);
      score_cells.emplace_back(score);
    };
    for (const auto& t : subjects) add(t);
    for (const auto& t : objects) add(t);
    return Frame::from_columns(
        {{"token", token_cells}, {"best_class", class_cells}, {"best_class_probability", score_cells}});
  };
  s.is_subjects_pos = [](std::string_view pos) { return pos == "NOUN" || pos == "PROPN" || pos == "PRON"; };
  return s;
}

void load_query_builder() { hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.sro_query_builder"); }

zembrota::sro_query_builder::SvoToken token(const std::string& text, const std::string& pos, const std::string& dep) {
  return {.text = text, .pos_ = pos, .dep_ = dep, .whole_entity_text = text};
}

namespace {

class FixedEmbedder : public zembrota::encoder::SentenceEmbedder {
 public:
  FixedEmbedder(std::map<std::string, std::vector<float>> vectors, std::size_t dimension)
      : vectors_(std::move(vectors)), dimension_(dimension) {}
  // Rows are scaled to length 1: a listed {3, 4} is padded with zeros and becomes 0.6, 0.8, 0 and
  // so on. The dimension must be at least 1, and a listed vector needs a nonzero value within it,
  // or the norm used as divisor is zero.
  zembrota::encoder::EmbeddingMatrix encode(const std::vector<std::string>& texts) const override {
    zembrota::encoder::EmbeddingMatrix out(texts.size(), dimension_);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::vector<float> v(dimension_, 0.0f);
      // Two unlisted texts share one vector and so look identical, while an unlisted text is
      // orthogonal to a listed one whose last axis is 0. Values past the dimension are cut off.
      if (auto it = vectors_.find(texts[i]); it != vectors_.end())
        std::copy_n(it->second.begin(), std::min(it->second.size(), dimension_), v.begin());
      else
        v.back() = 1.0f;
      double norm = 0;
      for (float x : v) norm += double(x) * x;
      norm = std::sqrt(norm);
      for (std::size_t j = 0; j < dimension_; ++j) out.row(i)[j] = static_cast<float>(v[j] / norm);
    }
    return out;
  }
  std::size_t dimension() const override { return dimension_; }

 private:
  std::map<std::string, std::vector<float>> vectors_;
  std::size_t dimension_;
};

}  // namespace

FakeEmbeddings::FakeEmbeddings(std::map<std::string, std::vector<float>> vectors, std::size_t dimension,
                               bool unavailable) {
  namespace sc = zembrota::similarity_core::testing;
  // Reset comes before the new provider is set, so that a model loaded earlier is not used in
  // place of this one.
  sc::reset_embedding_service();
  auto model = std::make_shared<const FixedEmbedder>(std::move(vectors), dimension);
  sc::set_model_provider([model, unavailable]() -> std::shared_ptr<const zembrota::encoder::SentenceEmbedder> {
    // Thrown when the provider is called, not when the fixture is built, so the failure appears at
    // the point where the model is loaded.
    if (unavailable) throw std::runtime_error("no model in the local cache");
    return model;
  });
}

FakeEmbeddings::~FakeEmbeddings() {
  namespace sc = zembrota::similarity_core::testing;
  // Provider first, then reset: the other order would leave a moment in which the service could
  // load the fake again.
  sc::set_model_provider({});
  sc::reset_embedding_service();
}

// The sink drops every line it receives. The destructor installs empty handlers, not the ones that
// were set before.
QuietLog::QuietLog() {
  hostkit::set_log_threshold_source([] { return 1; });
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
}

QuietLog::~QuietLog() {
  hostkit::set_log_sink({});
  hostkit::set_log_threshold_source({});
}

}  // namespace srotest
