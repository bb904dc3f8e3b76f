// What the driver uses of the chat scope (connectors and modules), of the
// colloquial context (delimits not applied) and of the apply options.
#include <gtest/gtest.h>

#include "conversion_fixtures.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/base/scope_resolver/schema_filter.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"
#include "modules/nlp/native_road/query_refiner/apply_options.h"

namespace convtest {
namespace {

namespace scope = zembrota::scope_resolver;
namespace col = zembrota::schema_loader::col;

// Checks how the scope stored on a chat narrows what the query driver works on, then how delimits
// left unapplied are noted and which actions count as apply options. The scope tests either filter
// a loaded schema directly or send a chat record through the driver and read the calls the fake
// operations recorded. SalesModule changes the model registry that these tests share, so it must
// live for the whole of a test that relies on the moved paths and end with it.
std::vector<std::string> texts_in(const zembrota::Frame& table, const char* column) {
  std::vector<std::string> out;
  for (const auto& v : table.column(column)) out.push_back(v.to_text());
  return out;
}

// Customer and Order belong to a sales module of their own while the test runs.
class SalesModule {
 public:
  SalesModule() { move_to("acme.modules.sales.models"); }
  // The path put back is written out, not remembered from the constructor, so it has to match the
  // one these two models are otherwise registered with.
  ~SalesModule() { move_to("app.modules.sales.models"); }

 private:
  static void move_to(const std::string& module_path) {
    for (const char* name : {"Customer", "Order"}) {
      // Works on a copy, which is then registered under the same name. The lookup is dereferenced
      // at once, so both models must be registered before a SalesModule is made.
      hostkit::Model model = *hostkit::find_model(name);
      model.module_path = module_path;
      hostkit::register_model(std::move(model));
    }
    scope::build_module_to_models_map(true);
  }
};

TEST(ChatScope, ModuleIdIsTheFirstThreeSegments) {
  EXPECT_EQ(scope::canonical_module_id("acme.modules.sales.models.order"), "acme.modules.sales");
  EXPECT_EQ(scope::canonical_module_id("acme.modules.sales"), "acme.modules.sales");
  EXPECT_EQ(scope::canonical_module_id("acme.modules"), "acme.modules");
  EXPECT_EQ(scope::canonical_module_id(""), "");
}

TEST(ChatScope, SchemaKeepsOnlyTheModelsOfAllowedModules) {
  HostDatabase host;
  LogCapture log;
  // Declared after host, so it is destroyed first and puts the paths back while the host database
  // still exists.
  SalesModule sales;
  auto schema = zembrota::schema_loader::schema_loader_data_model_in_memory_db_for_locale("en");
  auto filtered = scope::filter_schema_by_modules(schema->entity_types, schema->entity_attributes, schema->relations,
                                                  {"acme.modules.sales"});
  EXPECT_EQ(texts_in(filtered.schema_entity_types, col::ENTITY_TYPE_NAME), (std::vector<std::string>{"Customer", "Order"}));
  for (const auto& owner : texts_in(filtered.schema_entity_attributes, col::ENTITY_TYPE_NAME))
    EXPECT_TRUE(owner == "Customer" || owner == "Order") << owner;
  // Without this the loop below would pass on an empty table. The loop checks both ends, as a
  // relation with one end outside the module has to go too.
  ASSERT_GT(filtered.schema_relations.rows(), 0u);
  for (std::size_t i = 0; i < filtered.schema_relations.rows(); ++i) {
    for (const char* end : {col::SUBJECT_ENTITY_TYPE_NAME, col::OBJECT_ENTITY_TYPE_NAME}) {
      const std::string name = filtered.schema_relations.at(i, end).to_text();
      EXPECT_TRUE(name == "Customer" || name == "Order") << name;
    }
  }
  // A module that owns no model yields an empty table, not the unfiltered one.
  EXPECT_EQ(scope::filter_schema_by_modules(schema->entity_types, schema->entity_attributes, schema->relations,
                                            {"nobody.modules.none"})
                .schema_entity_types.rows(),
            0u);
  EXPECT_GT(schema->entity_types.rows(), 2u);  // the input is left as it was
}

class ScopedDriver : public ::testing::Test {
 protected:
  QueryDriverResult ask(const hostkit::Record& chat) {
    // The options below hold only a pointer to ops, so it needs a name and must last until the
    // driver returns.
    const ConversionOperations ops = fake.operations();
    auto schema = zembrota::schema_loader::schema_loader_data_model_in_memory_db_for_locale("en");
    SvoStructures subs{sub_sentence("Sentence", {"customers"}, {})};
    return parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence(
        nullptr, &chat, subs, TableRef(schema, &schema->entity_types), AttributeTable(schema, &schema->entity_attributes),
        TableRef(schema, &schema->relations), vocabulary(), {.operations = &ops});
  }
  hostkit::Record chat_with(const std::string& field, const std::string& value) {
    hostkit::Record chat(hostkit::host_models().NLChat);
    chat.set(field, hostkit::Value(value));
    return chat;
  }
  std::vector<std::string> candidates_tried() const {
    std::vector<std::string> out;
    // Folds a run of calls for one candidate into one entry: calls for shop, shop, other give
    // shop, other. A candidate returned to later would be listed again.
    for (const auto& c : fake.calls)
      if (out.empty() || out.back() != c.candidate) out.push_back(c.candidate);
    return out;
  }

  HostDatabase host;
  FakeOperations fake;
  LogCapture log;
};

TEST_F(ScopedDriver, ConnectorIdsOfTheScopeNarrowTheCandidates) {
  host.write_nlp_config("SRO_to_SVO_match_probability_threshold = 1000\npn_database_priority = 1");
  const long long shop = host.register_sqlite_connector("shop", "CREATE TABLE customer (eid INTEGER PRIMARY KEY);", 5);
  host.register_sqlite_connector("other", "CREATE TABLE customer (eid INTEGER PRIMARY KEY);", 6);
  fake.resolutions[""] = {{"customers", {"Customer", "", 50}}};
  struct Case {
    std::string stored;
    std::vector<std::string> tried;
  };
  // An empty scope leaves all three candidates, [999] matches neither connector and leaves
  // local_app_db, and the id of shop adds only shop to it. local_app_db is thus outside the
  // narrowing.
  for (const Case& c : {Case{"", {"local_app_db", "shop", "other"}}, Case{"[999]", {"local_app_db"}},
                        Case{"[" + std::to_string(shop) + "]", {"local_app_db", "shop"}}}) {
    SCOPED_TRACE(c.stored);
    fake.calls.clear();
    ask(chat_with("scope_db_connector_eids", c.stored));
    EXPECT_EQ(candidates_tried(), c.tried);
  }
}

TEST_F(ScopedDriver, ModulesOfTheScopeNarrowOnlyTheHostsOwnSchema) {
  SalesModule sales;
  fake.resolutions[""] = {{"customers", {"Customer", "", 100}}};
  ask(chat_with("scope_modules", "[\"acme.modules.sales\"]"));
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0].entity_type_rows, 2u);
  fake.calls.clear();
  ask(chat_with("scope_modules", ""));
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_GT(fake.calls[0].entity_type_rows, 2u);
}

TEST(DelimitContext, UnappliedDelimitsAreNotedOnceEachInOrder) {
  using namespace zembrota::colloquial_lexicon;
  note_unapplied_vorodov_texts({"A"});  // no current context: nothing happens
  auto context = std::make_shared<ColloquialSentenceContext>();
  auto token = set_sentence_context(context);
  // This call adds A and B, dropping the empty text and the second A; the next adds nothing, as B
  // is already there from an earlier call.
  note_unapplied_vorodov_texts({"A", "", "A", "B"});
  note_unapplied_vorodov_texts({"B"});
  EXPECT_EQ(context->unapplied_vorodov_texts, (std::vector<std::string>{"A", "B"}));
  reset_sentence_context(token);
  EXPECT_EQ(current_sentence_context(), nullptr);
}

TEST(ApplyOptions, ActionsAndTheOptionsTheyReplace) {
  using namespace zembrota::query_refiner;
  EXPECT_EQ(APPLY_OPTION_OF_ACTION(), (std::vector<std::pair<std::string, std::string>>{
                                          {"apply_order", "order"}, {"apply_group", "group"}, {"apply_filter", "filter"}}));
  EXPECT_TRUE(is_apply_option_action("apply_group"));
  // The match is exact: neither another case nor a bare prefix counts.
  EXPECT_FALSE(is_apply_option_action("Apply_group"));
  EXPECT_FALSE(is_apply_option_action("apply"));
}

}  // namespace
}  // namespace convtest
