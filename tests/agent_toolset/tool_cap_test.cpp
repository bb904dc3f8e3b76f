// Capping a tool list to a provider's limit: curated tools always stay, API
// tools by position or, with an ask, by relevance plus the provider tools
// their required parameters need; and the generic toolset entry.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "agent_toolset/agent_fixture.h"
#include "modules/nlp/base/similarity_core/embedding_service.h"
#include "modules/nlp/nlp_agentic_logic/agent_toolset/tool_cap.h"
#include "modules/nlp/nlp_agentic_logic/agent_toolset/toolset_entry.h"
#include "modules/nlp/platform/encoder/sentence_encoder.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

using namespace agenttest;
namespace ts = zembrota::agent_toolset;
using zembrota::compat::PyValue;

// Texts embed along the axes of the words they hold (invoice, customer,
// order); a text with none of them along a fourth axis of its own.
class WordAxesEmbedder : public zembrota::encoder::SentenceEmbedder {
 public:
  // Gives each text a row of length 1, so a dot product of two rows is their cosine. "Creates an
  // order for a customer" becomes (0, 0.71, 0.71, 0) and scores 0.71 against "create an order",
  // which lies on the order axis alone. The search is case-sensitive and matches parts of words,
  // so "invoices" counts as "invoice".
  zembrota::encoder::EmbeddingMatrix encode(const std::vector<std::string>& texts) const override {
    static const std::vector<std::string> axes = {"invoice", "customer", "order"};
    zembrota::encoder::EmbeddingMatrix out(texts.size(), 4);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::vector<float> v(4, 0.0f);
      for (std::size_t a = 0; a < axes.size(); ++a) v[a] = texts[i].find(axes[a]) != std::string::npos ? 1.0f : 0.0f;
      // Without the fourth axis such a text would have norm 0 and the division below would give
      // NaN scores. With it, the text scores 0 against any text that holds an axis word.
      if (v[0] + v[1] + v[2] == 0) v[3] = 1.0f;
      const float norm = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
      for (std::size_t j = 0; j < 4; ++j) out.row(i)[j] = v[j] / norm;
    }
    return out;
  }
  std::size_t dimension() const override { return 4; }
};

class ToolCap : public ::testing::Test {
 protected:
  void SetUp() override { settings("agent_tools_provider_share = 0.25\n"); }
  // The model provider, the embedding service and the configuration cache outlive the fixture, so
  // each is put back for the tests that follow.
  void TearDown() override {
    zembrota::similarity_core::testing::set_model_provider({});
    zembrota::similarity_core::testing::reset_embedding_service();
    zembrota::data_substrate::pn_reset_config_cache();
  }
  // The configuration is cached after its first read, so the cache has to be dropped after the
  // file is written; otherwise a second call within a test would go unnoticed.
  void settings(const std::string& nlp) {
    dir_.write("pn_config.ini", "[nlp]\n" + nlp);
    zembrota::data_substrate::pn_reset_config_cache();
  }
  // The stand-in embedding model; `available` false: loading it fails.
  void embedder(bool available) {
    namespace sc = zembrota::similarity_core::testing;
    // Drops a service that may already hold a model, so that the provider set below is the one
    // asked next.
    sc::reset_embedding_service();
    auto model = std::make_shared<const WordAxesEmbedder>();
    // Both captures are copies because the provider runs after this method has returned. With
    // `available` false the failure comes when the model is asked for, not here.
    sc::set_model_provider([model, available]() -> std::shared_ptr<const zembrota::encoder::SentenceEmbedder> {
      if (!available) throw std::runtime_error("no model in the local cache");
      return model;
    });
  }

  // Must be declared before cwd_, whose initializer takes its path; on destruction cwd_ then goes
  // first, while the directory still exists.
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
};

// Has no module, which makes it a curated tool for the cap, and no body, since these tests never
// call it.
at::AgentToolPtr curated(const std::string& name) { return make_tool(name, {}, {}); }

at::AgentToolPtr api(const std::string& name, std::vector<std::string> required = {},
                     std::vector<std::string> output_fields = {}, const std::string& description = "") {
  at::AgentTool tool{.name = name, .description = description, .output_fields = std::move(output_fields),
                     .pn_tool_module = "app.modules.crm"};
  // A tool without required names gets no argument schema at all, rather than an empty one.
  if (!required.empty()) {
    tool.args_schema = at::ArgSchema{.class_name = "_" + name + "_args", .fields = {}};
    for (auto& field : required) tool.args_schema->fields.push_back({.name = std::move(field)});
  }
  return std::make_shared<const at::AgentTool>(std::move(tool));
}

// Puts the curated tools first, so API tool number i sits at index curated_count + i; the identity
// check in the capping test relies on that.
at::AgentTools many(std::size_t curated_count, std::size_t api_count) {
  at::AgentTools tools;
  for (std::size_t i = 0; i < curated_count; ++i) tools.push_back(curated("curated_" + std::to_string(i)));
  for (std::size_t i = 0; i < api_count; ++i) tools.push_back(api("GET__api_" + std::to_string(i)));
  return tools;
}

std::vector<std::string> names(const at::AgentTools& tools) {
  std::vector<std::string> out;
  for (const auto& t : tools) out.push_back(t->name);
  return out;
}

TEST_F(ToolCap, LimitsPerProviderAndPositionalCapping) {
  struct Case {
    std::size_t curated, api;
    ts::CapOptions options;
    std::size_t expected_size;
    std::size_t expected_api;
  };
  // The default limit is 120 and that of openai and azure_openai is 128, with the provider name
  // trimmed and case ignored. max_tools overrides both: 15 with 10 curated tools leaves 5 places.
  // Curated tools are never cut, so 130 of them exceed the limit and leave no API tool, and a
  // limit of 0 or -3 still returns all 10. An empty ask counts as no ask.
  const Case cases[] = {
      {10, 110, {}, 120, 110},
      {10, 111, {}, 120, 110},
      {10, 118, {.llm_type = "openai"}, 128, 118},
      {10, 119, {.llm_type = " OpenAI "}, 128, 118},
      {10, 119, {.llm_type = "azure_openai"}, 128, 118},
      {10, 119, {.llm_type = "anthropic"}, 120, 110},
      {10, 119, {.llm_type = ""}, 120, 110},
      {10, 119, {.llm_type = "openai", .max_tools = 15}, 15, 5},
      {10, 119, {.max_tools = 0}, 10, 0},
      {10, 119, {.max_tools = -3}, 10, 0},
      {130, 50, {}, 130, 0},
      {10, 119, {.query_text = ""}, 120, 110},
  };
  for (const Case& c : cases) {
    const at::AgentTools tools = many(c.curated, c.api);
    const at::AgentTools capped = ts::cap_agent_tools_for_llm_provider(tools, c.options);
    ASSERT_EQ(capped.size(), c.expected_size) << c.curated << "+" << c.api;
    std::size_t api_count = 0;
    for (std::size_t i = 0; i < capped.size(); ++i) {
      if (!capped[i]->is_api_tool()) continue;
      // Curated first, then the first API tools in list order, the very same tools.
      EXPECT_EQ(capped[i].get(), tools[c.curated + api_count].get());
      ++api_count;
    }
    EXPECT_EQ(api_count, c.expected_api);
    // Compares pointers, not names, so a copied tool would fail as well.
    for (std::size_t i = 0; i < std::min(c.curated, capped.size()); ++i) EXPECT_EQ(capped[i].get(), tools[i].get());
  }
}

TEST_F(ToolCap, WithAnAskTheBestApiToolsComeFirstAndTheirProvidersLast) {
  embedder(true);
  at::AgentTools tools = {curated("submit_final_answer")};
  tools.push_back(api("GET__noise_a"));
  tools.push_back(api("POST__create_order", {"customer_id"}, {}, "Creates an order for a customer"));
  tools.push_back(api("GET__find_customer", {"customer_name"}, {"customer_id"}, "Finds a customer"));
  tools.push_back(api("GET__noise_b"));
  tools.push_back(api("GET__list_invoices", {}, {}, "Lists invoices"));
  // One of the three places goes to the curated tool, which leaves 2; half of that is 1 place for
  // a provider tool. The customer finder scores 0 against the ask, no better than GET__noise_a
  // before it in the list, so only its output field customer_id can bring it in.
  settings("agent_tools_provider_share = 0.5\n");
  const at::AgentTools capped =
      ts::cap_agent_tools_for_llm_provider(tools, {.max_tools = 3, .query_text = "create an order"});
  // Budget 2, quota 1: the order tool, then the customer finder that feeds its customer_id.
  EXPECT_EQ(names(capped), (std::vector<std::string>{"submit_final_answer", "POST__create_order", "GET__find_customer"}));

  // Equal scores keep list order.
  const at::AgentTools ranked = ts::_rank_api_tools_by_relevance({api("GET__a"), api("GET__b"), api("GET__c")}, "invoice");
  // None of the three names holds an axis word, so all embed alike and score 0 against "invoice".
  EXPECT_EQ(names(ranked), (std::vector<std::string>{"GET__a", "GET__b", "GET__c"}));
}

TEST_F(ToolCap, WithoutAnEmbeddingModelTheListOrderStandsAndProvidersAreStillChosen) {
  embedder(false);
  testsupport::LogCapture log;
  // Three places less one curated tool leave 2, and the full share lets providers use both.
  // GET__gives_x therefore takes the place of GET__noise, which comes earlier in the list.
  settings("agent_tools_provider_share = 1.0\n");
  const at::AgentTools tools = {curated("c"), api("GET__needs_x", {"x_id"}), api("GET__noise"), api("GET__gives_x", {}, {"x_id"})};
  const at::AgentTools capped = ts::cap_agent_tools_for_llm_provider(tools, {.max_tools = 3, .query_text = "anything"});
  EXPECT_EQ(names(capped), (std::vector<std::string>{"c", "GET__needs_x", "GET__gives_x"}));
  // The reason stands between the parentheses and is not compared; only the text around it is
  // fixed. The failure is logged once and does not reach the caller.
  EXPECT_EQ(log.count_colored("cap_agent_tools_for_llm_provider: could not rank the API tools by relevance (", "YELLOW"), 1u);
  EXPECT_TRUE(log.contains("); keeping list order."));
}

TEST_F(ToolCap, ProviderSelectionRules) {
  struct Case {
    const char* name;
    std::string share;
    at::AgentTools ranked;
    long long budget;
    std::vector<std::string> expected;
  };
  // The places for providers are the budget times the share, rounded down, with the share held
  // between 0 and 1: 3 at 0.25 gives 0.75, so none. In the first row planning_scope_id shares
  // "planning" and "scope" with B's output and nothing with C's. In the tie row 4 at 0.5 gives 2
  // places; P1, P2 and P3 tie for a_id and do not fit, so none is taken, and b_id still gets Q.
  const Case cases[] = {
      {"best overlap wins; Jaccard of words", "1.0",
       {api("A", {"planning_scope_id"}), api("B", {}, {"planning_scope_entity_eid"}), api("C", {}, {"other_field"})},
       3,
       {"B"}},
      {"never a provider for itself", "1.0", {api("A", {"record_id"}, {"record_id"}), api("B", {}, {"record"})}, 2, {"B"}},
      {"a tie larger than the room left is skipped, a later single best still served", "0.5",
       {api("A", {"a_id", "b_id"}), api("P1", {}, {"a_id"}), api("P2", {}, {"a_id"}), api("P3", {}, {"a_id"}),
        api("Q", {}, {"b_id"})},
       4,
       {"Q"}},
      {"a tie that fits is taken whole", "1.0", {api("A", {"a_id"}), api("P1", {}, {"a_id"}), api("P2", {}, {"a_id"})}, 3,
       {"P1", "P2"}},
      {"providers' own parameters are served later in the walk", "1.0",
       {api("A", {"b_id"}), api("X"), api("B", {"c_id"}, {"b_id"}), api("C", {}, {"c_id"})},
       2,
       {"B", "C"}},
      {"a share of 0 adds nothing", "0", {api("A", {"a_id"}), api("P", {}, {"a_id"})}, 2, {}},
      {"a share below 0 counts as 0", "-1", {api("A", {"a_id"}), api("P", {}, {"a_id"})}, 2, {}},
      {"budget 3 at 0.25 gives no place", "0.25", {api("A", {"a_id"}), api("P", {}, {"a_id"})}, 3, {}},
      {"a share above 1 counts as 1", "7", {api("A", {"a_id"}), api("P", {}, {"a_id"})}, 1, {"P"}},
  };
  for (const Case& c : cases) {
    // Must come before the selection, which reads the share from the configuration and not from a
    // parameter.
    settings("agent_tools_provider_share = " + c.share + "\n");
    EXPECT_EQ(names(ts::_provider_tools_for(c.ranked, c.budget)), c.expected) << c.name;
  }

  testsupport::LogCapture log;
  settings("agent_tools_provider_share = lots\n");
  // A share that is no number adds no provider tools and leaves one warning; it does not throw.
  EXPECT_TRUE(ts::_provider_tools_for({api("A", {"a_id"}), api("P", {}, {"a_id"})}, 2).empty());
  EXPECT_EQ(log.count_colored("cap_agent_tools_for_llm_provider: could not add the provider tools (", "YELLOW"), 1u);
}

TEST_F(ToolCap, TheGenericToolsetEntryPassesTheAssemblyThrough) {
  // Installing an empty function removes the assembly, so the call below finds none and throws.
  ts::install_create_agent_tools({});
  EXPECT_THROW(ts::create_pn_agent_tools(nullptr), ts::AgentRunnersUnavailable);

  const hostkit::View answerer;
  // The addresses are kept to show that the assembly receives the caller's own objects, not copies
  // of them.
  const ts::ToolsetArguments* seen = nullptr;
  const hostkit::View* seen_self = nullptr;
  // Captures locals of this test by reference, so it has to be uninstalled before the test
  // returns, as is done after the checks.
  ts::install_create_agent_tools([&](const hostkit::View* self, const ts::ToolsetArguments& arguments) {
    seen_self = self;
    seen = &arguments;
    return many(1, 200);
  });
  const ts::ToolsetArguments arguments{.sentence_executable_command_type = "SQL"};
  const at::AgentTools tools = ts::create_pn_agent_tools(&answerer, arguments);
  // 1 curated and 200 API tools are well above the default limit of 120, so a cap applied inside
  // the entry would show here.
  EXPECT_EQ(tools.size(), 201u) << "not capped";
  EXPECT_EQ(seen_self, &answerer);
  EXPECT_EQ(seen, &arguments);
  ts::install_create_agent_tools({});

  for (auto factory : {ts::domain_tools_01, ts::domain_tools_07, ts::domain_tools_13}) {
    at::AgentTools first = factory(&answerer);
    EXPECT_TRUE(first.empty());
    // Changes the returned list before the next call; a list shared between calls would come back
    // holding "mine".
    first.push_back(curated("mine"));
    EXPECT_TRUE(factory(nullptr).empty()) << "a new list on every call";
  }
}

}  // namespace
