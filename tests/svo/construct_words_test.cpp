// The construct words the reader tells parse trees by are read from the
// construct vocabulary of both languages: a word of a construct with the
// detail asked for, none of another construct or detail, no phrase of
// several words.
#include <gtest/gtest.h>

#include "modules/nlp/native_road/svo_reader/construct_words.h"

namespace zembrota::svo_reader {
namespace {

TEST(ConstructWords, AreTheOneWordPhrasesOfTheConstructInEitherLanguage) {
  const struct {
    const char* construct;
    std::optional<const char*> value;
    const char* word;
    bool is;
  } cases[] = {
      // negations of what follows: English and Spanish together
      {"negation", "follows", "not", true},
      {"negation", "follows", "n't", true},
      {"negation", "follows", "no", true},
      {"negation", "follows", "never", false},  // negates on its own
      {"negation", "follows", "sin", false},
      {"negation", std::nullopt, "never", true},
      // group words with no detail, whatever their part of speech
      {"group", "", "each", true},
      {"group", "", "cada", true},
      {"group", "", "for each", false},  // a phrase of two words
      {"group", "", "per", true},
      // the word of a group, an order or an agent, in either language
      {"by", std::nullopt, "by", true},
      {"by", std::nullopt, "por", true},
      {"by", std::nullopt, "per", false},
      // frame words, save the participles that introduce a name
      {"frame", "", "show", true},
      {"frame", "", "muestra", true},
      {"frame", "", "named", false},
      {"frame", std::nullopt, "named", true},
      // the nouns of a count, in either language, in the singular
      {"counting_noun", std::nullopt, "number", true},
      {"counting_noun", std::nullopt, "cantidad", true},
      {"counting_noun", std::nullopt, "numbers", false},
      // no such construct
      {"nothing", std::nullopt, "show", false},
  };
  for (const auto& c : cases) {
    const std::optional<std::string_view> value = c.value ? std::optional<std::string_view>(*c.value) : std::nullopt;
    EXPECT_EQ(is_construct_word(c.word, c.construct, value), c.is) << c.construct << " " << c.word;
  }
}

// Asked of one language's file, the words of the other are none of them:
// "media" is a Spanish word of an average, no English one.
TEST(ConstructWords, OfOneLanguageAreThatFilesAlone) {
  EXPECT_TRUE(construct_words_of("en", "average", "").count("mean"));
  EXPECT_FALSE(construct_words_of("en", "average", "").count("media"));
  EXPECT_TRUE(construct_words_of("es", "average", "").count("media"));
  EXPECT_FALSE(construct_words_of("es", "average", "").count("mean"));
  EXPECT_TRUE(construct_words_of("", "average", "").count("media")) << "both languages";
}

// The words of one construct and detail are read once and kept: asked again,
// the same set.
TEST(ConstructWords, AreKeptOnceRead) {
  const ConstructWords& first = construct_words("negation", "follows");
  EXPECT_EQ(&construct_words("negation", "follows"), &first);
  EXPECT_NE(&construct_words("negation", std::nullopt), &first);
}

}  // namespace
}  // namespace zembrota::svo_reader
