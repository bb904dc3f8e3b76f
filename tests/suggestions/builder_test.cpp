// The LLM-free native-syntax builder: related-model chains, both worked
// sentences under a seeded generator, and the shapes the settings and the
// vocabulary allow.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/native_builder.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_methods.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/random_draws.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "suggestions/suggestion_fixture.h"
#include "support/log_capture.h"

namespace zembrota::ask_suggester {
namespace {

using suggestion_entities::_FieldRef;
using suggestion_entities::_IdentifiedEntity;
using suggestion_entities::EntityIdentity;

// A small graph of entities with fixed labels and fields.
struct Graph {
  // The tests fill a node by position, in the order label, categorical, numeric, related. {"A",
  // {}, {}, {"B", "C", "A"}} is a node without fields that names three others, so moving a member
  // here changes what the tables below mean.
  struct Node {
    std::string label;
    std::vector<std::string> categorical, numeric, related;
  };
  // Keyed by raw name, which need not match the label: "Account" and "Hub" below both carry the
  // label "Customer". Reads go through at(), so a name listed in `related` without a node of its
  // own throws std::out_of_range as soon as its label, fields or relations are read.
  std::map<std::string, Node> nodes;
  // Goes up by one for every related_entities() call on an entity of this graph, so a test can
  // show that a walk did not look at the relations at all.
  int relation_reads = 0;
};

// A light handle, made of the shared graph and a name. Every read goes to the graph, so a node
// added or changed later is seen by entities that already exist.
class FakeEntity final : public _IdentifiedEntity {
 public:
  FakeEntity(std::shared_ptr<Graph> graph, std::string name) : graph_(std::move(graph)), name_(std::move(name)) {}
  std::string raw_name() const override { return name_; }
  // The locale is ignored. A test that needs Spanish words puts them in the node itself, as the
  // "Invoice" node labelled "Factura" does.
  std::string label(const std::optional<std::string>&) const override { return graph_->nodes.at(name_).label; }
  std::vector<EntityPtr> related_entities() const override {
    ++graph_->relation_reads;
    std::vector<EntityPtr> out;
    // Each call makes new objects, so two entities for the same node differ by pointer. Code that
    // wants to know whether a model was already picked has to compare names or identities, and the
    // tests compare names for the same reason.
    for (const auto& r : graph_->nodes.at(name_).related) out.push_back(std::make_shared<FakeEntity>(graph_, r));
    return out;
  }
  std::vector<_FieldRef> categorical_fields() const override { return fields(graph_->nodes.at(name_).categorical); }
  std::vector<_FieldRef> numeric_fields() const override { return fields(graph_->nodes.at(name_).numeric); }
  EntityIdentity identity() const override { return suggestion_entities::ConnectorTableName{name_}; }
  std::string repr() const override { return "Fake(" + name_ + ")"; }

 private:
  static std::vector<_FieldRef> fields(const std::vector<std::string>& labels) {
    std::vector<_FieldRef> out;
    // The label serves both as the field's name and as the text its resolver returns. It is
    // captured by value because the resolver outlives the loop variable and the list passed in.
    for (const auto& l : labels) out.emplace_back(l, [l](const auto&) { return l; });
    return out;
  }
  std::shared_ptr<Graph> graph_;
  std::string name_;
};

EntityPtr entity(const std::shared_ptr<Graph>& g, const std::string& name) { return std::make_shared<FakeEntity>(g, name); }

std::vector<std::string> names(const std::vector<EntityPtr>& entities) {
  std::vector<std::string> out;
  for (const auto& e : entities) out.push_back(e->raw_name());
  return out;
}

// A names B, C and itself. From B the one way on is back to A, so that chain stops at {B} although
// two were asked for. From C the walk may go to D but not back to A, which gives {C, D}.
TEST(RelatedChains, ForwardFromTheLastPickNeverBackOrTwice) {
  auto g = std::make_shared<Graph>();
  g->nodes = {{"A", {"A", {}, {}, {"B", "C", "A"}}}, {"B", {"B", {}, {}, {"A"}}}, {"C", {"C", {}, {}, {"D", "A"}}},
              {"D", {"D", {}, {}, {"C"}}}};
  std::set<std::vector<std::string>> seen;
  // Seeding before each walk makes the 40 picks the same on every run, so a failure can be
  // repeated from its seed.
  for (std::uint64_t seed = 0; seed < 40; ++seed) {
    seed_suggestion_random(seed);
    const auto chain = names(_select_related_models_via_forward_chaining(entity(g, "A"), 2));
    EXPECT_TRUE(chain == std::vector<std::string>{"B"} || chain == (std::vector<std::string>{"C", "D"})) << chain.size();
    // The check above admits two chains, so the set can reach size two only if both B and C were
    // drawn as the first pick.
    seen.insert(chain);
  }
  EXPECT_EQ(seen.size(), 2u) << "both chains come up";
  // The 40 walks above have counted their reads, so the counter is cleared before the two walks
  // with a limit of 0 and -1. Both must return before they ask for a relation.
  g->relation_reads = 0;
  EXPECT_TRUE(_select_related_models_via_forward_chaining(entity(g, "A"), 0).empty());
  EXPECT_TRUE(_select_related_models_via_forward_chaining(entity(g, "A"), -1).empty());
  EXPECT_EQ(g->relation_reads, 0);
  g->nodes["E"] = {"E", {}, {}, {}};
  EXPECT_TRUE(_select_related_models_via_forward_chaining(entity(g, "E"), 3).empty());
  // F and G name only each other. With a limit of 5 the walk takes G, finds nothing but its start,
  // and ends with one model instead of circling.
  g->nodes["F"] = {"F", {}, {}, {"G"}};
  g->nodes["G"] = {"G", {}, {}, {"F"}};
  EXPECT_EQ(names(_select_related_models_via_forward_chaining(entity(g, "F"), 5)), std::vector<std::string>{"G"});
}

// Sentences over a made-up English vocabulary.
class Builder : public suggestiontest::SuggestionHost {
 protected:
  void SetUp() override {
    SuggestionHost::SetUp();
    // Each node isolates one shape. Customer and Order have fields and point at each other,
    // Account has fields but no relation, Hub has a relation but no fields, and Bare has neither.
    // Adding a field or a relation to one of them changes the exact sentences expected below.
    graph_->nodes = {{"Customer", {"Customer", {"City"}, {"Credit Limit"}, {"Order"}}},
                     {"Order", {"Order", {"Status"}, {"Amount"}, {"Customer"}}},
                     {"Account", {"Customer", {"Country"}, {"Revenue"}, {}}},
                     {"Bare", {"Bare", {}, {}, {}}},
                     {"Hub", {"Customer", {}, {}, {"Order"}}}};
  }
  void builder_settings(const std::string& nlp) { settings(nlp); }
  // This one-argument form hides the base class's two-argument one, so the Spanish test has to
  // write SuggestionHost::vocabulary to fill another locale's table.
  void vocabulary(const std::string& rows) { SuggestionHost::vocabulary("en", rows); }
  std::string build(const std::string& name, std::uint64_t seed) {
    seed_suggestion_random(seed);
    return _build_one_native_syntax_sentence(entity(graph_, name), "en").value_or("<none>");
  }
  std::shared_ptr<Graph> graph_ = std::make_shared<Graph>();
};

// Seeds whose first draws are the worked examples' choices (the action "query"
// and one related model; the action "chart").
constexpr std::uint64_t kPlainWithLimitSeed = 2;
// Both seeds depend on the order and number of the builder's draws. A change that adds, drops or
// moves a draw can turn them into other choices, and then new seeds have to be found for the
// worked sentences.
constexpr std::uint64_t kChartSeed = 5;

// Every term has exactly one word here, so the choice of a synonym cannot vary a sentence. What
// the seed still decides is the action, the related models and the fields.
const char* kWorkedVocabulary =
    "query,show,action_to_execute,\nchart,plot,action_to_execute,\nsummarize,sum up,action_to_execute,\n"
    "top,top,limit_operand,\nbar,bar,chart_type,\nchart_modifier,chart,object_modifier,\n"
    "and,and,conjunction_operand,\ngroup,group,group_type,\norder,order,order_type,\n"
    "descending,descending,order_type,\nascending,ascending,order_type,\n";

TEST_F(Builder, TheWorkedSentences) {
  vocabulary(kWorkedVocabulary);
  builder_settings("ask_suggester_limit_operand_probability = 1\nnative_maximum_related_models_to_suggest = 1");
  // Probability 1 brings in "the top 10", and one related model brings in Order. The mentions run
  // through the models, then the categorical fields of both (City, Status), then the numeric ones
  // (Credit Limit, Amount). Grouping takes the categorical fields and ordering the numeric ones,
  // descending because the limit word is "top".
  EXPECT_EQ(build("Customer", kPlainWithLimitSeed),
            "Show the top 10 Customers and the Orders and the City and the Status and the Credit Limit and the Amount, "
            "group the City and the Status, order the descending Credit Limit and the descending Amount.");
  builder_settings("ask_suggester_limit_operand_probability = 0\nnative_maximum_related_models_to_suggest = 0");
  // Without a limit the records become "all the Customers". Revenue is still mentioned but there
  // is no order clause, while grouping by Country stays, since it does not depend on the limit.
  EXPECT_EQ(build("Account", kChartSeed), "Plot a bar chart for all the Customers and the Country and the Revenue, group the Country.");
}

TEST_F(Builder, ShapesTheSettingsAndVocabularyAllow) {
  vocabulary(kWorkedVocabulary);
  builder_settings("ask_suggester_limit_operand_probability = 1\nnative_maximum_related_models_to_suggest = 0");
  std::set<std::string> heads;
  for (std::uint64_t seed = 0; seed < 30; ++seed) {
    const std::string sentence = build("Account", seed);
    // The blanks on both sides make this match the whole phrase, with the plural label, inside the
    // sentence and not at its end.
    EXPECT_NE(sentence.find(" top 10 Customers "), std::string::npos) << sentence;
    // This exact check runs only for seeds that draw the chart with its kind. It cannot pass
    // unused: if no seed drew a chart, "Plot" would be missing from the heads compared after the
    // loop.
    if (sentence.rfind("Plot a bar chart", 0) == 0) {
      EXPECT_EQ(sentence, "Plot a bar chart for the top 10 Customers and the Country and the Revenue, group the Country, "
                          "order the descending Revenue.");
    }
    // Keeps the first word only, so the synonym "sum up" is counted as "Sum".
    heads.insert(sentence.substr(0, sentence.find(' ')));
  }
  EXPECT_EQ(heads, (std::set<std::string>{"Show", "Plot", "Sum"}));
  builder_settings("ask_suggester_limit_operand_probability = 0\nnative_maximum_related_models_to_suggest = 2");
  for (std::uint64_t seed = 0; seed < 30; ++seed) {
    const std::string sentence = build("Customer", seed);
    EXPECT_EQ(sentence.find(" 10 "), std::string::npos) << sentence;
    EXPECT_EQ(sentence.find("order the"), std::string::npos) << "numeric fields without a limit are only mentioned";
    EXPECT_EQ(build("Bare", seed), "<none>");
  }
  builder_settings("native_maximum_related_models_to_suggest = 0");
  // Hub has no field of its own, and a maximum of 0 rules out Order, so nothing is left to ask for
  // and no sentence is built.
  EXPECT_EQ(build("Hub", 3), "<none>") << "no field and no related model drawn";
  builder_settings("native_maximum_related_models_to_suggest = 1\nask_suggester_limit_operand_probability = 0\n"
                   "native_maximum_models_categorical_fields_to_suggest = 0\nnative_maximum_models_numeric_fields_to_suggest = 0");
  std::set<std::string> hub;
  for (std::uint64_t seed = 0; seed < 20; ++seed) hub.insert(build("Hub", seed));
  // The field maximums of 0 hold for the related model too: Order's Status and Amount are left
  // out, and with them the group clause.
  EXPECT_TRUE(hub.count("Show all the Customers and the Orders.")) << *hub.begin();
  // With a maximum of 1 the number of related models drawn can still be 0. Hub then has nothing to
  // mention, so both outcomes have to turn up among the 20 seeds.
  EXPECT_TRUE(hub.count("<none>"));
}

TEST_F(Builder, AChartWithoutChartKindsAndAnAscendingLimit) {
  // The words are in mixed case on purpose: "Graph It" comes out as "Graph it" and "Show Me" as
  // "Show me". There is no chart_type row, so the chart sentence goes straight from its verb to
  // the records, without "a ... chart for".
  vocabulary("chart,Graph It,action_to_execute,\nquery,Show Me,action_to_execute,\nsummarize,recap,action_to_execute,\n"
             "bottom,bottom,limit_operand,\n");
  builder_settings("ask_suggester_limit_operand_probability = 1\nnative_maximum_related_models_to_suggest = 0");
  std::set<std::string> sentences;
  for (std::uint64_t seed = 0; seed < 30; ++seed) sentences.insert(build("Account", seed));
  // An English table without the grammar words: the builder's own words.
  EXPECT_TRUE(sentences.count("Graph it the bottom 10 Customers and the Country and the Revenue, grouping the Country, "
                              "ordering the ascending Revenue."))
      << *sentences.begin();
  EXPECT_TRUE(sentences.count("Show me the bottom 10 Customers and the Country and the Revenue, grouping the Country, "
                              "ordering the ascending Revenue."));
}

// Spanish writes what a grouping or ordering clause asks for after "por",
// led by the participle that agrees with the records, and the direction after
// each label: "agrupadas por la Ciudad, ordenadas por el Importe descendente".
TEST_F(Builder, SpanishClausesAgreeWithTheRecordsAndPutTheDirectionAfterTheLabel) {
  // "Factura" is feminine and its plural is "Facturas", so the article and both participles have
  // to come out as "las", "agrupadas" and "ordenadas", although the table lists the masculine
  // "agrupado" and "ordenado".
  graph_->nodes["Invoice"] = {"Factura", {"Ciudad"}, {"Importe"}, {}};
  SuggestionHost::vocabulary("es",
                             "query,muestra,action_to_execute,\ntop,mejores,limit_operand,\nand,y,conjunction_operand,\n"
                             "group,agrupa,group_type,\ngroup,agrupado,group_type,\norder,ordenado,order_type,\n"
                             "descending,descendente,order_type,\nascending,ascendente,order_type,\n");
  builder_settings("ask_suggester_limit_operand_probability = 1\nnative_maximum_related_models_to_suggest = 0");
  std::set<std::string> sentences;
  for (std::uint64_t seed = 0; seed < 30; ++seed) {
    seed_suggestion_random(seed);
    sentences.insert(_build_one_native_syntax_sentence(entity(graph_, "Invoice"), "es").value_or("<none>"));
  }
  // One match among the 30 seeds is enough; the test does not say which seed gives it or what else
  // was built.
  EXPECT_TRUE(sentences.count("Muestra las mejores 10 Facturas y la Ciudad y el Importe, agrupadas por la Ciudad, "
                              "ordenadas por el Importe descendente."))
      << *sentences.begin();
}

TEST_F(Builder, TheNativeMethodKeepsWhatWasBuiltAndLogsFailures) {
  vocabulary(kWorkedVocabulary);
  // A maximum of -1 makes the build itself fail, although the chain function called directly
  // answers -1 with an empty list.
  builder_settings("native_maximum_related_models_to_suggest = -1");
  testsupport::LogCapture log;
  EXPECT_TRUE(_generate_native_syntax_suggestions(entity(graph_, "Customer"), 3, "en").empty());
  // Three sentences were asked for and three failures are logged, so a failed attempt is caught by
  // itself and does not end the loop.
  EXPECT_EQ(log.count("ask_suggester._generate_native_syntax_suggestions: failed for Customer: "), 3u);
  builder_settings("");
  const auto items = _generate_native_syntax_suggestions(entity(graph_, "Customer"), 4, "en");
  ASSERT_EQ(items.size(), 4u);
  for (const auto& item : items) EXPECT_EQ(item.category, "native_syntax");
  // Bare gives no sentence on any draw, so the list stays empty instead of being filled up to
  // three.
  EXPECT_TRUE(_generate_native_syntax_suggestions(entity(graph_, "Bare"), 3, "en").empty());
  EXPECT_TRUE(_generate_native_syntax_suggestions(entity(graph_, "Customer"), 0, "en").empty());
}

// A builder setting the console cleared ("None"), left blank or filled with a
// word reads as its fallback, with one log line for the one read of a
// sentence: the sentence is the one the absent setting gives.
TEST_F(Builder, ClearedOrWordSettingsReadAsTheirFallback) {
  vocabulary(kWorkedVocabulary);
  struct Case {
    std::string key, value, fallback;
  };
  const std::vector<Case> cases = {
      {"ask_suggester_limit_operand_probability", "None", "0.3"},
      {"ask_suggester_limit_operand_probability", "", "0.3"},
      {"ask_suggester_limit_operand_probability", "often", "0.3"},
      {"native_maximum_related_models_to_suggest", "None", "2"},
      {"native_maximum_related_models_to_suggest", "", "2"},
      {"native_maximum_related_models_to_suggest", "1.5", "2"},
      {"native_maximum_models_categorical_fields_to_suggest", "None", "2"},
      {"native_maximum_models_categorical_fields_to_suggest", "two", "2"},
      {"native_maximum_models_numeric_fields_to_suggest", "None", "2"},
      {"native_maximum_models_numeric_fields_to_suggest", "", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " = '" + c.value + "'");
    // Three seeds, so the fallback is compared on several draws. The 7 is written as std::uint64_t
    // because all the elements of this braced list must have one type.
    for (std::uint64_t seed : {kPlainWithLimitSeed, kChartSeed, std::uint64_t{7}}) {
      builder_settings("");
      // Built before the log capture starts, so the single line counted below can come only from
      // the sentence built with the unreadable setting.
      const std::string absent = build("Customer", seed);
      builder_settings(c.key + " = " + c.value);
      testsupport::LogCapture log;
      EXPECT_EQ(build("Customer", seed), absent);
      // Has to be counted before the three sentences of the next check are built, because each of
      // those reads the setting again and may log it again.
      EXPECT_EQ(log.count("ask_suggester: [nlp] " + c.key + " does not read as a number, using " + c.fallback + ": "), 1u);
      // Unlike the -1 above, an unreadable value does not make the build fail: all three sentences
      // come back and no failure is logged.
      EXPECT_EQ(_generate_native_syntax_suggestions(entity(graph_, "Customer"), 3, "en").size(), 3u);
      EXPECT_EQ(log.count("_generate_native_syntax_suggestions: failed"), 0u);
    }
  }
}

// The NL system's own tables (mechanisms among them) are outside the schema
// asks are matched against: no sentence about them, whatever the draws; the
// demo's business models still get theirs.
TEST_F(Builder, NoSentenceAboutTheSystemsOwnTables) {
  use_demo_database();
  // At one half, sentences with and without a limit can both be drawn, so the rule is tried on
  // both shapes.
  builder_settings("ask_suggester_limit_operand_probability = 0.5");
  std::set<std::string> internal, business;
  for (const hostkit::Model* model : schema_loader::_iter_sqlmodel_models()) {
    const bool own = schema_loader::is_internal_table(model->table_name);
    for (std::uint64_t seed = 0; seed < 5; ++seed) {
      seed_suggestion_random(seed);
      const auto sentence = _build_one_native_syntax_sentence(model, "en");
      if (own) {
        EXPECT_FALSE(sentence) << model->class_name << ": " << sentence.value_or("");
      } else if (sentence) {
        business.insert(model->class_name);
      }
    }
    if (own) internal.insert(model->class_name);
  }
  // These two checks keep the loop from passing on nothing: at least one internal model must have
  // been visited, and at least one business model must have given a sentence.
  EXPECT_TRUE(internal.count("Mechanism"));
  EXPECT_TRUE(business.count("Customer"));
}

}  // namespace
}  // namespace zembrota::ask_suggester
