// The packaged vocabularies: both synonyms files read, carry every keyword type
// the term matcher relies on with terms the engine understands, name only the
// demo company's entity types and attributes, hold no ambiguous synonym, and
// the Spanish file is Spanish; the classification files name demo names.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "schema_test_support.h"

using namespace zembrota::schema_loader;

namespace {

// Joins the relative name onto the config folder of the packaged NLP directory, so the tests read
// the shipped files whatever the working directory is. Pass a relative path: joining an absolute
// one would discard the base.
std::filesystem::path packaged(const std::string& relative) {
  return zembrota::data_substrate::packaged_nlp_dir() / "config" / relative;
}

using Vocabulary = std::map<std::string, std::map<std::string, std::set<std::string>>>;  // type -> term -> synonyms

// Folds the rows of one locale's file into type -> term -> synonyms. The innermost set swallows a
// row repeated word for word, while a synonym listed under two terms of one type stays in both
// sets, which is what lets the ambiguity test below find it.
Vocabulary vocabulary(const std::string& locale) {
  zembrota::Frame table = read_synonyms_csv(packaged("synonyms/synonyms_" + locale + ".csv"));
  Vocabulary v;
  for (std::size_t r = 0; r < table.rows(); ++r)
    v[table.at(r, "keyword_type").as_text()][table.at(r, "term").as_text()].insert(table.at(r, "synonym").as_text());
  return v;
}

// A type the file does not have gives an empty set, not an error. The presence test relies on this
// to report a missing type, and subset() accepts such an empty set without complaint.
std::set<std::string> terms(const Vocabulary& v, const std::string& type) {
  std::set<std::string> out;
  if (auto it = v.find(type); it != v.end())
    for (const auto& [term, synonyms] : it->second) out.insert(term);
  return out;
}

// Merges the synonyms of all terms of the type, so a word listed under two of them counts once.
std::set<std::string> synonyms(const Vocabulary& v, const std::string& type) {
  std::set<std::string> out;
  if (auto it = v.find(type); it != v.end())
    for (const auto& [term, list] : it->second) out.insert(list.begin(), list.end());
  return out;
}

// True when every member of a is in b, which includes an empty a. On failure stray receives the
// first missing member in sorted order; on success it is left untouched, so its value means
// something only right after a false result.
bool subset(const std::set<std::string>& a, const std::set<std::string>& b, std::string& stray) {
  for (const auto& x : a)
    if (!b.count(x)) {
      stray = x;
      return false;
    }
  return true;
}

// Terms the engine compares keyword texts with (WHERE composition, ORDER BY,
// row limits, summary functions, action routing, chart kinds).
const std::map<std::string, std::set<std::string>>& understood_terms() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid. A
  // type that has no entry here, such as limit_operand or object_modifier, is not held to a fixed
  // list of terms.
  static const std::map<std::string, std::set<std::string>> terms = {
      {"comparison_operand", {"equal", "equals", "larger", "higher", "later", "more", "smaller", "lower",
                              "earlier", "less", "lesser", "like", "similar", "alike", "starts_with",
                              "ends_with", "not", "no", "non"}},
      {"conjunction_operand", {"and", "or"}},
      {"special_date_operand", {"today", "yesterday", "tomorrow"}},
      {"order_type", {"order", "ascending", "descending"}},
      {"group_type", {"group"}},
      {"attribute_aggregate_modifier", {"count", "sum", "avg", "min", "max"}},
      {"action_to_execute", {"query", "edit", "import", "export", "chart", "card", "summarize", "decompose", "explain",
                             "perform", "play", "goal_seeking", "insert", "prepare", "connect", "disconnect", "include",
                             "learn", "vorodov", "create", "use", "apply", "apply_order", "apply_group", "apply_filter",
                             "intersect", "unify", "join"}},
      {"chart_type", {"bar", "stacked", "line", "bubble", "seasonal", "trend", "pie", "boxplot", "3d", "area", "donut",
                      "bar-horizontal", "stacked-horizontal", "area-horizontal", "scatter", "histogram", "waterfall",
                      "heatmap", "crosstab", "radar", "combo"}},
  };
  return terms;
}

// The parameter is the locale, which becomes part of the file name: "es" leads to
// synonyms/synonyms_es.csv.
class PackagedSynonyms : public ::testing::TestWithParam<std::string> {};

TEST_P(PackagedSynonyms, CarriesEveryKeywordTypeTheMatcherReads) {
  Vocabulary v = vocabulary(GetParam());
  // One term is enough for a type to pass. The checks do not stop the test, so a single run names
  // every type that is missing.
  for (const char* type : {"action_to_execute", "object_modifier", "attribute_aggregate_modifier", "comparison_operand",
                           "conjunction_operand", "special_date_operand", "limit_operand", "chart_type", "order_type",
                           "group_type", "possessive_pronoun", "entity_type", "entity_type_from_attribute_values",
                           "attribute", "relation_type", "colloquial_term"})
    EXPECT_FALSE(terms(v, type).empty()) << type;
  EXPECT_TRUE(terms(v, "limit_operand").count("top"));
  EXPECT_TRUE(terms(v, "order_type").count("descending"));
  // These three must be listed under both types, since each type is looked up on its own.
  for (const char* apply : {"apply_order", "apply_group", "apply_filter"}) {
    EXPECT_TRUE(terms(v, "action_to_execute").count(apply)) << apply;
    EXPECT_TRUE(terms(v, "object_modifier").count(apply)) << apply;
  }
}

TEST_P(PackagedSynonyms, UsesOnlyTermsTheEngineUnderstands) {
  Vocabulary v = vocabulary(GetParam());
  // The check runs one way: a term in the file that the table lacks is an error, a term in the
  // table that the file lacks is not. A keyword type absent from the file passes here and is
  // caught by the presence test above.
  for (const auto& [type, known] : understood_terms()) {
    std::string stray;
    EXPECT_TRUE(subset(terms(v, type), known, stray)) << type << ": " << stray;
  }
}

TEST_P(PackagedSynonyms, NamesOnlyTheDemoSchemaAndNoSynonymIsAmbiguous) {
  // The schema is derived from the models, so they are registered before it is built.
  schematest::register_host_and_demo_models();
  DataSchema schema = schema_loader_data_model_from_apps_models(nullptr, nullptr);
  std::set<std::string> entities, attributes;
  for (const auto& n : schematest::texts(schema.entity_types, col::ENTITY_TYPE_NAME)) entities.insert(n);
  for (const auto& n : schematest::texts(schema.entity_attributes, col::ENTITY_ATTR_NAME)) attributes.insert(n);
  Vocabulary v = vocabulary(GetParam());
  std::string stray;
  EXPECT_TRUE(subset(terms(v, "entity_type"), entities, stray)) << stray;
  EXPECT_TRUE(subset(terms(v, "entity_type_from_attribute_values"), entities, stray)) << stray;
  // For this type the synonyms are themselves attribute names and the term is the entity type they
  // point to, so both sides are compared with the schema.
  EXPECT_TRUE(subset(synonyms(v, "entity_type_from_attribute_values"), attributes, stray)) << stray;
  EXPECT_TRUE(subset(terms(v, "attribute"), attributes, stray)) << stray;
  for (const auto& [type, by_term] : v) {
    // Starts empty for each keyword type, so one word may serve two types but only one term within
    // a type. If a word stood under both "larger" and "more", the first emplace would store
    // "larger", the second would leave it there and return fresh as false, and the message would
    // name both terms.
    std::map<std::string, std::string> owner;
    for (const auto& [term, list] : by_term)
      for (const auto& synonym : list) {
        EXPECT_EQ(synonym, [&] {
          std::string lower = synonym;
          // The cast to unsigned char is needed because tolower is undefined for negative values,
          // which the bytes of accented letters have where char is signed.
          for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          return lower;
        }()) << "synonyms are matched in lower case: " << synonym;
        auto [it, fresh] = owner.emplace(synonym, term);
        EXPECT_TRUE(fresh) << type << ": \"" << synonym << "\" stands for " << it->second << " and " << term;
      }
  }
}

// Each locale named here runs all the parameterized tests above and needs its own synonyms file.
INSTANTIATE_TEST_SUITE_P(Locales, PackagedSynonyms, ::testing::Values("en", "es"));

TEST(PackagedSynonyms, BusinessVocabularyInEachLanguage) {
  Vocabulary en = vocabulary("en"), es = vocabulary("es");
  // Looks up with find at each level, because operator[] cannot be used on a const map; a missing
  // type or term simply gives false.
  auto has = [](const Vocabulary& v, const char* type, const char* term, const char* synonym) {
    auto t = v.find(type);
    if (t == v.end()) return false;
    auto s = t->second.find(term);
    return s != t->second.end() && s->second.count(synonym) > 0;
  };
  // The first element spells out std::pair so that the list's element type can be deduced; the
  // plain braces after it convert to that type.
  for (auto [term, word] : {std::pair{"query", "show"}, {"query", "list"}})
    EXPECT_TRUE(has(en, "action_to_execute", term, word)) << word;
  for (auto [term, word] : {std::pair{"query", "muestra"}, {"query", "lista"}, {"query", "mostrar"}})
    EXPECT_TRUE(has(es, "action_to_execute", term, word)) << word;
  for (auto [term, word] : {std::pair{"count", "count"}, {"sum", "sum"}, {"avg", "average"}})
    EXPECT_TRUE(has(en, "attribute_aggregate_modifier", term, word)) << word;
  for (auto [term, word] : {std::pair{"count", "cuenta"}, {"sum", "suma"}, {"avg", "promedio"}})
    EXPECT_TRUE(has(es, "attribute_aggregate_modifier", term, word)) << word;
  EXPECT_TRUE(has(es, "comparison_operand", "larger", "mayor que"));
  EXPECT_TRUE(has(es, "special_date_operand", "yesterday", "ayer"));
  EXPECT_TRUE(has(es, "entity_type", "Customer", "clientes"));
  // Written in Spanish, not copied: the structural words of the two files
  // share almost nothing.
  std::size_t shared = 0, total = 0;
  // Only types made of structural words are compared. Names taken from the schema may rightly be
  // alike in both languages.
  for (const char* type : {"action_to_execute", "attribute_aggregate_modifier", "comparison_operand", "order_type", "group_type"}) {
    auto e = synonyms(en, type), s = synonyms(es, type);
    total += s.size();
    for (const auto& word : s) shared += e.count(word);
  }
  // Multiplying by 20 asks for less than five percent without integer division. With 200 Spanish
  // synonyms, 9 shared words pass (180 < 200) and 10 fail (200 < 200). If no Spanish synonym was
  // read, 0 < 0 fails too.
  EXPECT_LT(shared * 20, total) << shared << " of " << total << " Spanish keyword synonyms are English words";
}

TEST(PackagedClassification, NamesDemoEntityTypesAndAttributes) {
  schematest::register_host_and_demo_models();
  DataSchema schema = schema_loader_data_model_from_apps_models(nullptr, nullptr);
  auto names = [](const std::string& file) {
    std::ifstream in(packaged("entity_types_classification/" + file));
    // A fatal assertion cannot be used in a lambda that returns a value. If the file does not
    // open, the loop reads nothing and the empty result stops the test at the assertions below.
    EXPECT_TRUE(in) << file;
    std::vector<std::string> out;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
      // Cuts a comment off the line; without a '#', find gives npos and substr keeps the whole
      // line. Blanks before the '#' stay, so "Order # note" becomes "Order " and would not match
      // the name "Order".
      line = line.substr(0, line.find('#'));
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      EXPECT_EQ(line.find(','), std::string::npos) << "one column only: " << line;
      if (header) {
        // The marker cannot be confused with a data line, because everything from a '#' onward has
        // already been cut from those.
        out.push_back("#header:" + line);
        header = false;
      } else {
        out.push_back(line);
      }
    }
    return out;
  };
  auto entities = names("entity_types_classification.csv");
  auto attributes = names("attribute_types_classification.csv");
  // These two are fatal because front() on an empty vector is undefined.
  ASSERT_FALSE(entities.empty());
  ASSERT_FALSE(attributes.empty());
  EXPECT_EQ(entities.front(), "#header:entity_type_name");
  EXPECT_EQ(attributes.front(), "#header:attribute_type_name");
  auto et = schematest::texts(schema.entity_types, col::ENTITY_TYPE_NAME);
  auto at = schematest::texts(schema.entity_attributes, col::ENTITY_ATTR_NAME);
  // Index 0 holds the header, so the names start at 1.
  for (std::size_t i = 1; i < entities.size(); ++i)
    EXPECT_NE(std::find(et.begin(), et.end(), entities[i]), et.end()) << entities[i];
  for (std::size_t i = 1; i < attributes.size(); ++i)
    EXPECT_NE(std::find(at.begin(), at.end(), attributes[i]), at.end()) << attributes[i];
}

}  // namespace
