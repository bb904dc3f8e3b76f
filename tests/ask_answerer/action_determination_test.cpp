// The action of a sub-sentence from its verb, objects and modifier groups,
// with the packaged English vocabulary.
#include <gtest/gtest.h>

#include <algorithm>

#include "build_paths.h"
#include "modules/nlp/answering/ask_answerer/native_step/action_determination.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "support/test_support.h"

namespace aa = zembrota::ask_answerer;

namespace {

bool holds(const std::vector<std::string>& items, const std::string& word) {
  return std::find(items.begin(), items.end(), word) != items.end();
}

TEST(ActionDetermination, TheVerbDecidesAndCreateUseAndApplyAreRefinedByTheirObjects) {
  testsupport::ScopedEnv home("ZEMBROTA_HOME", ZEMBROTA_SOURCE_TREE);
  const auto words = zembrota::schema_loader::initialize_synonyms("en", nullptr);
  struct Case {
    std::string verb;
    std::vector<std::string> objects;
    std::string action;
  };
  for (const auto& c : std::vector<Case>{{"", {}, "query"},
                                         {"ponder", {"customers"}, "query"},
                                         {"chart", {"dashboard"}, "chart"},
                                         {"create", {"dashboard"}, "card"},
                                         {"create", {"zebra"}, "query"},
                                         {"create", {}, "query"},
                                         {"create", {"chart", "forecast"}, "insert"},
                                         {"use", {"agent"}, "agentic_action"},
                                         {"use", {"previous", "answers"}, "from_prior_conversation_responses_action"},
                                         {"use", {"warehouse"}, "connect"},
                                         {"apply", {"nothing"}, "query"}}) {
    EXPECT_EQ(aa::determine_action_to_execute(c.verb, c.objects, {}, "en", words).action_to_execute, c.action)
        << c.verb << " " << c.objects.size();
  }
}

// A Spanish verb written exactly as a word of another kind is no near action
// word: "contar" (count) nearly spells "conectar" (connect) and was read as a
// connect, so "cuenta los productos por categoría" ran no query at all.
TEST(ActionDetermination, AVerbThatIsExactlyAnotherWordIsNoNearActionWord) {
  testsupport::ScopedEnv home("ZEMBROTA_HOME", ZEMBROTA_SOURCE_TREE);
  const auto words = zembrota::schema_loader::initialize_synonyms("es", nullptr);
  struct Case {
    std::string verb, as_written, action;
  };
  for (const auto& c : std::vector<Case>{{"contar", "cuenta", "query"},
                                         {"conectar", "conecta", "connect"},
                                         {"mostrar", "muestra", "query"}}) {
    EXPECT_EQ(aa::determine_action_to_execute(c.verb, {"productos"}, {}, "es", words, c.as_written).action_to_execute,
              c.action)
        << c.verb;
  }
}

// Every modifier group of every object contributes to the specifics (not only
// each object's last group), after the object keywords and words.
TEST(ActionDetermination, EveryModifierGroupFeedsTheSpecifics) {
  testsupport::ScopedEnv home("ZEMBROTA_HOME", ZEMBROTA_SOURCE_TREE);
  const auto words = zembrota::schema_loader::initialize_synonyms("en", nullptr);
  const zembrota::svo_reader::ModifierEntries modifiers = {{{"chart"}, {"zebra"}}};
  const auto got = aa::determine_action_to_execute("list", {"customers"}, modifiers, "en", words);
  EXPECT_EQ(got.action_to_execute, "query");
  EXPECT_TRUE(holds(got.action_specifics, "chart_modifier")) << "the first group's keyword";
  EXPECT_TRUE(holds(got.action_specifics, "zebra")) << "the second group's word";
  EXPECT_TRUE(holds(got.action_specifics, "customers"));
  EXPECT_LT(std::find(got.action_specifics.begin(), got.action_specifics.end(), "chart_modifier") - got.action_specifics.begin(),
            std::find(got.action_specifics.begin(), got.action_specifics.end(), "customers") - got.action_specifics.begin())
      << "keywords come before the other words";
}

}  // namespace
