// The semantic fallback tier: settings, labels, declared synonyms, the
// attribute-term guard, the warm-up, ranking and selection, and the two
// finders, over a fake embedding model with chosen vectors.
#include <gtest/gtest.h>

#include <cmath>

#include "fakes.h"
#include "modules/nlp/native_road/semantic_fallback/attribute_guard.h"
#include "modules/nlp/native_road/semantic_fallback/ranking.h"
#include "modules/nlp/native_road/semantic_fallback/schema_matches.h"
#include "modules/nlp/native_road/semantic_fallback/settings.h"
#include "modules/nlp/native_road/semantic_fallback/warmup.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace sf = zembrota::semantic_fallback;
namespace sc = zembrota::similarity_core;
using hostkit::Value;
using simtest::FakeModel;
using simtest::LogRecorder;
using simtest::ModelScope;
using simtest::SettingsScope;
using zembrota::Frame;

namespace {

// Stands for a missing cell in the test tables; the label rule turns it into an empty label.
const double kNaN = std::nan("");

// ---------------------------------------------------------------- settings

TEST(SemanticSettings, FallbacksWithoutAnNlpSection) {
  // The file has settings but no [nlp] section, so each getter must supply its own fallback
  // instead of raising.
  SettingsScope settings("[logging]\nlog_up_to_relevance = 1\n");
  EXPECT_TRUE(sf::semantic_matching_is_enabled());
  EXPECT_DOUBLE_EQ(sf::get_semantic_match_threshold(), 0.65);
  EXPECT_EQ(sf::get_semantic_match_max_candidates(), 3);
  EXPECT_TRUE(sf::semantic_entity_match_skipped_for_attribute_terms());
  // This threshold is on a 0 to 100 scale, unlike the semantic match threshold above, which is
  // compared with cosines and lies at 0.65.
  EXPECT_DOUBLE_EQ(sf::get_semantic_entity_match_attribute_term_threshold(), 85);
}

TEST(SemanticSettings, ReadValuesAndTheirRules) {
  struct Case {
    std::string ini;
    bool enabled;
    std::int64_t max_candidates;
  };
  // Either switch turned off disables matching. In the first row the native switch is already off,
  // so the unreadable "maybe" does not raise. Candidate limits below 1 are lifted to 1, and rows
  // without a limit get the fallback of 3.
  const Case cases[] = {
      {"native_semantic_matching_enabled = false\nenable_nlp_using_external_libraries = maybe\n", false, 3},
      {"native_semantic_matching_enabled = yes\nenable_nlp_using_external_libraries = off\n", false, 3},
      {"native_semantic_match_max_candidates = 0\n", true, 1},
      {"native_semantic_match_max_candidates = -4\n", true, 1},
      {"native_semantic_match_max_candidates = 1\n", true, 1},
      {"native_semantic_match_max_candidates = 7\n", true, 7},
  };
  for (const Case& c : cases) {
    // Built anew in each pass, so one case's settings end before the next case starts.
    SettingsScope settings("[nlp]\n" + c.ini);
    EXPECT_EQ(sf::semantic_matching_is_enabled(), c.enabled) << c.ini;
    EXPECT_EQ(sf::get_semantic_match_max_candidates(), c.max_candidates) << c.ini;
  }
  SettingsScope settings("[nlp]\nnative_semantic_match_threshold = 1.5\nnative_semantic_match_max_candidates = 3.0\n");
  // The threshold is not capped at 1.0. A value of 1.5 is returned as written, although no cosine
  // can reach it.
  EXPECT_DOUBLE_EQ(sf::get_semantic_match_threshold(), 1.5);
  // A limit written as "3.0" is not accepted as an integer, and it raises instead of quietly using
  // the fallback.
  EXPECT_THROW(sf::get_semantic_match_max_candidates(), zembrota::data_substrate::ConfigValueError);
}

// ---------------------------------------------------------------- labels

TEST(LabelText, TheLabelRule) {
  const std::pair<Value, std::string> cases[] = {
      {"parent_task_id", "parent task id"}, {"PractitionerRole", "practitioner role"},
      {"parentTaskID", "parent task id"},   {"XMLReport", "xmlreport"},
      {"ICD10Code", "icd10 code"},          {"address2Line", "address2 line"},
      {"Line2", "line2"},                   {"first__name", "first name"},
      {"e-mail", "e-mail"},                 {"Número_Pedido", "número pedido"},
      {"   ", ""},                          {"aBC", "a bc"},
      {Value(), ""},                        {Value(kNaN), ""},
      {Value(3), "3"},
  };
  for (const auto& [name, label] : cases) EXPECT_EQ(sf::_label_text(name), label) << name.to_text();
}

TEST(LabelText, QueryTermWithoutLabelDoesNotReachTheService) {
  ModelScope scope(std::make_shared<FakeModel>());
  // A term whose label is empty gives no vector and leaves no entry in the query cache, which the
  // size check below confirms.
  EXPECT_FALSE(sf::_embed_query_term("   "));
  EXPECT_FALSE(sf::_embed_query_term(Value()));
  EXPECT_EQ(sc::testing::cache_sizes().query, 0u);
  auto v = sf::_embed_query_term("ParentTask");
  ASSERT_TRUE(v);
  // Four is the length of the vectors the fake model produces.
  EXPECT_EQ(v->size(), 4u);
  EXPECT_EQ(sc::testing::cache_sizes().query, 1u);
}

// Rows must hold four values, or five when with_source is set, to line up with the column names.
Frame synonyms(std::vector<std::vector<Value>> rows, bool with_source = false) {
  std::vector<std::string> names = {"term", "synonym", "keyword_type", "interpretation"};
  if (with_source) names.push_back("source_attribute");
  return Frame::from_rows(names, rows);
}

TEST(DeclaredSynonyms, KeywordTypesOwnersAndDerivedRows) {
  simtest::bind_test_term_matcher();
  // Exactly two rows count for entity types. The others are dropped for another keyword type, a
  // filled source_attribute, an empty or missing synonym, or the leading space in " entity_type".
  Frame table = synonyms(
      {
          {"PractitionerRole", "Care Role", "entity_type", "", Value()},
          {"practitioner_role", "clinician", "", "", Value()},
          {"price", "cost", "attribute", "", Value()},
          {"customer", "acme", "entity_type", "", "name"},  // derived from values of `name`
          {"customer", "", "entity_type", "", Value()},     // empty synonym adds nothing
          {"order", Value(kNaN), "entity_type", "", Value()},
          {"customer", "client", " entity_type", "", Value()},  // exact comparison
      },
      true);
  auto entity = sf::_declared_synonyms_by_owner(&table, {"entity_type"});
  ASSERT_EQ(entity.owners().size(), 1u);
  // "PractitionerRole" and "practitioner_role" normalise to the same owner key, so their synonyms
  // are merged in row order.
  EXPECT_EQ(entity.owners()[0].first, "practitionerrole");
  EXPECT_EQ(entity.owners()[0].second, (std::vector<std::string>{"care role", "clinician"}));
  auto attribute = sf::_declared_synonyms_by_owner(&table, {"attribute"});
  ASSERT_EQ(attribute.owners().size(), 2u);
  // "clinician" has a blank keyword type, which counts for entity types and attributes alike, so
  // it appears in both results. "care role" is limited to entity types.
  EXPECT_EQ(*attribute.find("practitionerrole"), (std::vector<std::string>{"clinician"}));
  EXPECT_EQ(*attribute.find("price"), (std::vector<std::string>{"cost"}));
  EXPECT_TRUE(sf::_declared_synonyms_by_owner(nullptr, {"attribute"}).empty());
  Frame no_type = Frame::from_rows({"term", "synonym"}, {{"a", "b"}});
  // A null table simply means no synonyms, but a table without the keyword_type column is an error
  // and raises.
  EXPECT_THROW(sf::_declared_synonyms_by_owner(&no_type, {"attribute"}), std::out_of_range);
}

// ---------------------------------------------------------------- guard

Frame attributes(std::vector<std::vector<Value>> rows, std::vector<Value> labels = {}) {
  Frame f = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE"}, rows);
  // Without labels the frame keeps its default index; labels are needed where a test checks which
  // row label is returned.
  if (!labels.empty()) f.set_index(std::move(labels));
  return f;
}

class Guard : public ::testing::Test {
 protected:
  // The attribute term cache outlives a single test, and the tests below compare its absolute
  // size, so it has to be cleared before each one.
  void SetUp() override {
    simtest::bind_test_term_matcher();
    sf::testing::clear_attribute_term_cache();
  }
  LogRecorder log;
  Frame attrs = attributes({{"product", "initial_retail_price", "Initial Retail Price"},
                            {"product", "description", kNaN},
                            {"category", "description", "Description"}});
};

TEST_F(Guard, TermsThatNameAnAttribute) {
  SettingsScope settings("[nlp]\n");
  EXPECT_TRUE(sf::term_names_a_schema_attribute("Description", &attrs));
  // Comparison ignores case, but the log shows the term as it was typed and the label as it is
  // stored. The lowercase "description" comes from the first table row that matches.
  EXPECT_EQ(log.count_containing("Semantic entity match skipped for: Description -- it names the attribute: "
                                 "description with match_probability: 100"),
            1u);
  EXPECT_TRUE(sf::term_names_a_schema_attribute("initial retail price", &attrs));
  EXPECT_EQ(log.count_containing("it names the attribute: Initial Retail Price with match_probability: 100"), 1u);
  EXPECT_FALSE(sf::term_names_a_schema_attribute("activities", &attrs));
}

TEST_F(Guard, CacheKeysCaseAndSpaceFreeTermsAndSettings) {
  SettingsScope settings("[nlp]\n");
  EXPECT_TRUE(sf::term_names_a_schema_attribute(" Description", &attrs));
  EXPECT_TRUE(sf::term_names_a_schema_attribute("description", &attrs));
  // Both spellings trim and lowercase to one key, so the second call is answered from the cache.
  // The log line is still written on that hit, which is why two lines are counted.
  EXPECT_EQ(sf::testing::attribute_term_cache_size(), 1u);
  EXPECT_EQ(log.count_containing("Semantic entity match skipped for:"), 2u);
  // Another label list (another schema) is another key.
  Frame other = attributes({{"x", "description", "Descripción"}});
  // The same term again, but the cache key also covers the labels of the table, so an answer for
  // one schema is not reused for another.
  sf::term_names_a_schema_attribute("description", &other);
  EXPECT_EQ(sf::testing::attribute_term_cache_size(), 2u);
  // Same labels in another split: the length-prefixed digest tells them apart.
  Frame split_a = attributes({{"x", "ab", "c"}});
  Frame split_b = attributes({{"x", "a", "bc"}});
  sf::term_names_a_schema_attribute("zz", &split_a);
  sf::term_names_a_schema_attribute("zz", &split_b);
  // The splits "ab", "c" and "a", "bc" read the same when run together, yet each adds its own
  // entry, taking the size from 2 to 4.
  EXPECT_EQ(sf::testing::attribute_term_cache_size(), 4u);
}

TEST_F(Guard, ThresholdChangeComparesAgain) {
  {
    SettingsScope settings("[nlp]\nnative_semantic_entity_match_attribute_term_threshold = 85\n");
    // The 9 letters of "descriptn" all occur in order in the 11 of "description", so the ratio is
    // 2*9/(9+11) = 0.90, above 85 but below 99.
    EXPECT_TRUE(sf::term_names_a_schema_attribute("descriptn", &attrs));  // ratio 90
  }
  SettingsScope settings("[nlp]\nnative_semantic_entity_match_attribute_term_threshold = 99\n");
  // The threshold is part of the cache key. Without it the earlier true would be returned here,
  // though 90 no longer passes.
  EXPECT_FALSE(sf::term_names_a_schema_attribute("descriptn", &attrs));
  EXPECT_EQ(sf::testing::attribute_term_cache_size(), 2u);
}

TEST_F(Guard, OffEmptyAndBlankAreFalseAndUncached) {
  {
    SettingsScope settings("[nlp]\nnative_semantic_entity_match_skipped_for_attribute_terms = false\n");
    EXPECT_FALSE(sf::term_names_a_schema_attribute("description", &attrs));
  }
  SettingsScope settings("[nlp]\n");
  Frame empty = attributes({});
  // A null table, a table without rows and a blank term return false before the cache is touched,
  // so none of them leaves an entry.
  EXPECT_FALSE(sf::term_names_a_schema_attribute("description", nullptr));
  EXPECT_FALSE(sf::term_names_a_schema_attribute("description", &empty));
  EXPECT_FALSE(sf::term_names_a_schema_attribute("   ", &attrs));
  EXPECT_EQ(sf::testing::attribute_term_cache_size(), 0u);
  EXPECT_EQ(log.count_containing("skipped"), 0u);
  Frame no_labels = Frame::from_rows({"ENTITY_TYPE_NAME"}, {{"x"}});
  // A table that has rows but no label columns is not an early exit: it is compared against no
  // labels, and the false result is cached. It does not raise, unlike the synonym table with a
  // missing column.
  EXPECT_FALSE(sf::term_names_a_schema_attribute("description", &no_labels));
  EXPECT_EQ(sf::testing::attribute_term_cache_size(), 1u);
}

TEST_F(Guard, FullCacheIsEmptiedForANewKey) {
  SettingsScope settings("[nlp]\n");
  // Each numbered term is a new key, so the loop fills the cache exactly to its limit without
  // triggering the reset.
  for (std::size_t i = 0; i < sf::_ATTRIBUTE_TERM_CACHE_MAX_ENTRIES; ++i)
    sf::term_names_a_schema_attribute("term " + std::to_string(i), &attrs);
  EXPECT_EQ(sf::testing::attribute_term_cache_size(), sf::_ATTRIBUTE_TERM_CACHE_MAX_ENTRIES);
  // The next new key drops the entire cache, not just the oldest entry, so only the new one
  // remains.
  sf::term_names_a_schema_attribute("one more", &attrs);
  EXPECT_EQ(sf::testing::attribute_term_cache_size(), 1u);
}

// ---------------------------------------------------------------- ranking and selection

class Semantic : public ::testing::Test {
 protected:
  // "activities" lies on the first axis and the vectors have unit length, so a label's first
  // component is its cosine with the term. "chore" and "errand" both give 0.78 but point in
  // different directions, which makes a tie between distinct labels.
  void SetUp() override {
    simtest::bind_test_term_matcher();
    model->set("activities", {1, 0, 0, 0});
    model->set("task", {0.8f, 0.6f, 0, 0});
    model->set("job", {0.7f, std::sqrt(1 - 0.49f), 0, 0});
    model->set("invoice", {0.41f, std::sqrt(1 - 0.41f * 0.41f), 0, 0});
    model->set("chore", {0.78f, 0, std::sqrt(1 - 0.78f * 0.78f), 0});
    model->set("errand", {0.78f, 0, 0, std::sqrt(1 - 0.78f * 0.78f)});
    // At right angles to "activities", so an entity type with this label can be found only through
    // a synonym such as "care role" at 0.9.
    model->set("practitioner role", {0, 0, 1, 0});
    model->set("care role", {0.9f, 0, std::sqrt(1 - 0.81f), 0});
  }
  SettingsScope settings{"[nlp]\n"};
  LogRecorder log;
  std::shared_ptr<FakeModel> model = std::make_shared<FakeModel>(6, true);
  // Has to follow model, from which it is initialised. The settings come first, so they are in
  // force while the other members are built.
  ModelScope scope{model};
};

TEST_F(Semantic, RankingKeepsEachCandidatesBestLabel) {
  // Candidate "a" is ranked by its best label, 0.78, not by the 0.41 of "invoice" or by an
  // average. "empty" has no labels to compare and is dropped, which leaves three results.
  auto ranked = sf::_rank_candidates("Activities", {{"a", {"invoice", "chore", "errand"}},
                                                    {"empty", {}},
                                                    {"b", {"task"}},
                                                    {"c", {"chore"}}});
  ASSERT_EQ(ranked.size(), 3u);
  EXPECT_EQ(ranked[0].key, Value("b"));
  EXPECT_NEAR(ranked[0].similarity, 0.8, 1e-6);
  EXPECT_EQ(ranked[1].key, Value("a"));  // 0.78 tie with c: list order
  EXPECT_NEAR(ranked[1].similarity, 0.78, 1e-6);
  EXPECT_EQ(ranked[2].key, Value("c"));
}

TEST_F(Semantic, RankingEdgeCases) {
  EXPECT_TRUE(sf::_rank_candidates("activities", {}).empty());
  // The term is embedded before the candidate list is looked at, so even an empty list adds a
  // query cache entry.
  EXPECT_EQ(sc::testing::cache_sizes().query, 1u);  // the term is embedded all the same
  const auto before = model->encoded_text_count();
  // A blank term has no label, so the ranking ends before the candidate's "task" is encoded.
  EXPECT_TRUE(sf::_rank_candidates("  ", {{"a", {"task"}}}).empty());
  EXPECT_EQ(model->encoded_text_count(), before);
  EXPECT_TRUE(sf::_rank_candidates("activities", {{"a", {}}, {"b", {}}}).empty());
}

TEST_F(Semantic, SelectionThresholdLimitAndLog) {
  // The builder turns a key into result values. It returns a vector, so one key may expand to more
  // than one match.
  auto build = [](const Value& k) { return std::vector<Value>{k}; };
  // All four similarities pass the threshold of 0.65, but the fallback limit of 3 cuts off "d".
  auto sel = sf::_select_matches("t", {{"a", 0.91}, {"b", 0.80}, {"c", 0.72}, {"d", 0.70}}, build);
  ASSERT_EQ(sel.size(), 3u);
  EXPECT_EQ(sel[0].match_probability, 91);
  EXPECT_EQ(sel[2].match_probability, 72);
  EXPECT_EQ(log.count_containing("Semantic match top candidates for: t [('a', 0.91), ('b', 0.8), ('c', 0.72)] "
                                 "threshold: 0.65"),
            1u);
  // The input must already be sorted from best to worst. Selection stops at "b", the first value
  // under the threshold, so the later 0.90 is not reached and one match is left.
  EXPECT_EQ(sf::_select_matches("t", {{"a", 0.70}, {"b", 0.64}, {"c", 0.90}}, build).size(), 1u);
  auto exact = sf::_select_matches("t", {{"a", 0.65}}, build);
  ASSERT_EQ(exact.size(), 1u);
  EXPECT_EQ(exact[0].match_probability, 65);
  // The raw similarity is compared, not the rounded one: 0.6499 would round to 65 but is still
  // under 0.65. The similarity of exactly 0.65 above is accepted.
  EXPECT_TRUE(sf::_select_matches("t", {{"a", 0.6499}}, build).empty());
  EXPECT_TRUE(sf::_select_matches("t", {}, build).empty());
  // Counted once, although two calls returned nothing. The log lists the top candidates before the
  // threshold is applied, so the rejected 0.6499 was not logged as an empty list.
  EXPECT_EQ(log.count_containing("Semantic match top candidates for: t [] threshold: 0.65"), 1u);
  // Halves round to the even number: 12.5 becomes 12 and 37.5 becomes 38. Ordinary rounding up
  // would give 13 for the first.
  EXPECT_EQ(sf::match_probability_of(0.125), 12);
  EXPECT_EQ(sf::match_probability_of(0.375), 38);
  EXPECT_EQ(sf::match_probability_of(0.8345), 83);
}

TEST_F(Semantic, SelectionLimitOne) {
  // Overrides the fixture's settings until the end of this test.
  SettingsScope one("[nlp]\nnative_semantic_match_max_candidates = 1\n");
  auto sel = sf::_select_matches("t", {{"a", 0.91}, {"b", 0.80}}, [](const Value& k) { return std::vector<Value>{k}; });
  EXPECT_EQ(sel.size(), 1u);
  // The limit also applies to the logged list, so "b" is missing from it although 0.80 passes the
  // threshold.
  EXPECT_EQ(log.count_containing("[('a', 0.91)] threshold:"), 1u);
}

// ---------------------------------------------------------------- finders

TEST_F(Semantic, EntityTypesOneCandidatePerNameFirstLocaleWins) {
  // The three "task" rows form a single candidate that keeps the first locale, "Tarea". As
  // separate candidates they would fill all three places and push out "job". "invoice" at 0.41 is
  // under the threshold.
  Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"},
                                 {{"task", "Tarea"}, {"task", "Faena"}, {"task", "Trabajo"}, {"invoice", "Factura"},
                                  {"job", kNaN}});
  auto m = sf::find_semantic_entity_type_matches("activities", &types);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], (sf::EntityTypeMatch{"task", "Tarea", 80}));
  EXPECT_EQ(m[1].ENTITY_TYPE_NAME, Value("job"));
  // A missing locale is handed on as missing and does not keep the type from matching by its name.
  EXPECT_TRUE(zembrota::is_missing(m[1].ENTITY_TYPE_NAME_LOCALE));
  EXPECT_EQ(m[1].match_probability, 70);
}

TEST_F(Semantic, EntityTypeSynonymsReachNormalisedOwners) {
  Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"},
                                 {{"practitioner_role", "Practitioner Role"}});
  EXPECT_TRUE(sf::find_semantic_entity_type_matches("activities", &types).empty());
  // The synonym's owner is written in another style than the type name, and they meet because both
  // are normalised. The synonym scores 0.9 where the type's own label scores 0.
  Frame syn = synonyms({{"PractitionerRole", "Care Role", "entity_type", ""}});
  auto m = sf::find_semantic_entity_type_matches("activities", &types, &syn);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].match_probability, 90);
  // The same synonym declared for attributes is ignored by the entity type finder.
  Frame attr_syn = synonyms({{"PractitionerRole", "Care Role", "attribute", ""}});
  EXPECT_TRUE(sf::find_semantic_entity_type_matches("activities", &types, &attr_syn).empty());
}

TEST_F(Semantic, EarlyExitsTouchNothing) {
  Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"}, {{"task", "Tarea"}});
  Frame none = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"}, {});
  EXPECT_TRUE(sf::find_semantic_entity_type_matches("  ", &types).empty());
  EXPECT_TRUE(sf::find_semantic_entity_type_matches("activities", nullptr).empty());
  EXPECT_TRUE(sf::find_semantic_entity_type_matches("activities", &none).empty());
  EXPECT_TRUE(sf::find_semantic_attribute_matches("activities", nullptr).empty());
  // The finders leave before the ranking, so not even the term has been embedded. The missing log
  // line sets these exits apart from a search that ran and found nothing.
  EXPECT_EQ(model->encoded_text_count(), 0u);
  EXPECT_EQ(log.count_containing("Semantic match top candidates"), 0u);
}

TEST_F(Semantic, AttributesByRowLabelWithoutSensitiveNames) {
  // Rows 12 and 13 are dropped because of their names, although their locale "Chore" would score
  // 0.78. If kept, they would come before row 15 in list order and take the third place from it.
  Frame attrs = attributes({{"a", "task", "Task"},
                            {"b", "task", "Task"},
                            {"c", "database_password", "Chore"},
                            {"d", "AccessToken", "Chore"},
                            {"e", "notes", "Password hint"},
                            {"f", "errand", kNaN}},
                           {10, 11, 12, 13, 14, 15});
  auto m = sf::find_semantic_attribute_matches("activities", &attrs);
  ASSERT_EQ(m.size(), 3u);
  // The result identifies rows by index label, not by position. Rows 10 and 11 share a name but
  // belong to different entity types, so both are returned.
  EXPECT_EQ(m[0], (sf::AttributeMatch{10, 80}));
  EXPECT_EQ(m[1], (sf::AttributeMatch{11, 80}));
  // Row 14 stays a candidate (locale names are not filtered) but scores low.
  EXPECT_EQ(m[2], (sf::AttributeMatch{15, 78}));
  // Sensitive names must be removed before embedding, not just filtered from the results, so their
  // labels may not appear in any call to the model.
  for (const auto& call : model->encoded_calls())
    for (const auto& t : call) {
      EXPECT_NE(t, "database password");
      EXPECT_NE(t, "access token");
    }
}

TEST_F(Semantic, UnavailableModelMeansNoMatchAndALogLine) {
  Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"}, {{"task", "Tarea"}});
  // Replaces the fixture's provider, so the first attempt to get the model throws.
  sc::testing::set_model_provider([]() -> std::shared_ptr<const zembrota::encoder::SentenceEmbedder> {
    throw std::runtime_error("not cached");
  });
  EXPECT_TRUE(sf::find_semantic_entity_type_matches("activities", &types).empty());
  // The failure ends as an empty ranking, which is still logged, whereas the early exits write no
  // such line.
  EXPECT_EQ(log.count_containing("Semantic match top candidates for: activities [] threshold: 0.65"), 1u);
}

// ---------------------------------------------------------------- warm-up

TEST_F(Semantic, WarmUpEmbedsDistinctLabelsOnce) {
  Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"},
                                 {{"task", "Task"}, {"invoice", kNaN}});
  Frame attrs = attributes({{"task", "task", "Task"}, {"invoice", "api_key", "Api Key"}});
  sf::precompute_schema_embeddings(&types, &attrs);
  ASSERT_EQ(model->encoded_calls().size(), 1u);
  // Names and locales from both tables are reduced to distinct labels and sent in one call, entity
  // types first and in order of appearance. The missing locale adds nothing.
  EXPECT_EQ(model->encoded_calls()[0], (std::vector<std::string>{"task", "invoice", "api key"}));
  EXPECT_EQ(log.count_containing("Precomputed semantic embeddings for 3 schema labels in"), 1u);
  sf::precompute_schema_embeddings(&types, &attrs);
  // The second run finds its labels cached and encodes nothing. It still reports 3, because the
  // message counts the labels covered, not the newly embedded ones.
  EXPECT_EQ(model->encoded_calls().size(), 1u);
  EXPECT_EQ(log.count_containing("Precomputed semantic embeddings for 3 schema labels in"), 2u);
}

TEST_F(Semantic, WarmUpFailuresAreLoggedNotRaised) {
  Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"}, {{"task", "Task"}});
  // Lacks the locale column that the warm-up reads, which makes collecting the labels fail.
  Frame no_locale = Frame::from_rows({"ENTITY_ATTR_NAME"}, {{"price"}});
  EXPECT_NO_THROW(sf::precompute_schema_embeddings(&types, &no_locale));
  EXPECT_EQ(log.count_containing("Could not precompute the schema semantic embeddings, they will be computed lazily:"),
            1u);
  // The entity type table was valid, yet nothing was encoded: labels from both tables are gathered
  // before the model is called, so a fault in one stops the whole warm-up.
  EXPECT_TRUE(model->encoded_calls().empty());
  // Without any table the warm-up neither embeds nor reports.
  sf::precompute_schema_embeddings(nullptr, nullptr);
  EXPECT_EQ(log.count_containing("Precomputed"), 0u);
}

TEST_F(Semantic, WarmUpWithTheModelUnavailableStillReports) {
  Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"}, {{"task", "Task"}});
  sc::testing::set_model_provider([]() -> std::shared_ptr<const zembrota::encoder::SentenceEmbedder> {
    throw std::runtime_error("not cached");
  });
  sf::precompute_schema_embeddings(&types, nullptr);
  // The line counts the labels, whether or not vectors were made, so it does not prove that the
  // cache was filled.
  EXPECT_EQ(log.count_containing("Precomputed semantic embeddings for 1 schema labels in"), 1u);
}

TEST(SemanticWarmUpSwitch, OffMeansNothing) {
  SettingsScope settings("[nlp]\nnative_semantic_matching_enabled = false\n");
  auto model = std::make_shared<FakeModel>();
  ModelScope scope(model);
  LogRecorder log;
  Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"}, {{"task", "Task"}});
  sf::precompute_schema_embeddings(&types, nullptr);
  EXPECT_TRUE(model->encoded_calls().empty());
  // The switch is checked before any work, so a disabled warm-up logs nothing at all, not even a
  // report of zero labels.
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
