// The construct words the reader tells parse trees by are read from the
// construct vocabulary of both languages: a word of a construct with the
// detail asked for, none of another construct or detail, no phrase of
// several words.
#include <gtest/gtest.h>

#include "modules/nlp/native_road/svo_reader/construct_words.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::svo_reader {
namespace {

TEST(ConstructWords, AreTheOneWordPhrasesOfTheConstructInEitherLanguage) {
  const struct {
    Construct construct;
    std::optional<const char*> value;
    const char* word;
    bool is;
  } cases[] = {
      // negations of what follows: English and Spanish together
      {Construct::Negation, "follows", "not", true},
      {Construct::Negation, "follows", "n't", true},
      {Construct::Negation, "follows", "no", true},
      {Construct::Negation, "follows", "never", false},  // negates on its own
      {Construct::Negation, "follows", "sin", false},
      {Construct::Negation, std::nullopt, "never", true},
      // group words with no detail, whatever their part of speech
      {Construct::Group, "", "each", true},
      {Construct::Group, "", "cada", true},
      {Construct::Group, "", "for each", false},  // a phrase of two words
      {Construct::Group, "", "per", true},
      // the word of a group, an order or an agent, in either language
      {Construct::By, std::nullopt, "by", true},
      {Construct::By, std::nullopt, "por", true},
      {Construct::By, std::nullopt, "per", false},
      // frame words, save the participles that introduce a name
      {Construct::Frame, "", "show", true},
      {Construct::Frame, "", "muestra", true},
      {Construct::Frame, "", "named", false},
      {Construct::Frame, std::nullopt, "named", true},
      // the nouns of a count, in either language, in the singular
      {Construct::CountingNoun, std::nullopt, "number", true},
      {Construct::CountingNoun, std::nullopt, "cantidad", true},
      {Construct::CountingNoun, std::nullopt, "numbers", false},
      // a word of another construct
      {Construct::Count, std::nullopt, "show", false},
  };
  for (const auto& c : cases) {
    const std::optional<std::string_view> value = c.value ? std::optional<std::string_view>(*c.value) : std::nullopt;
    EXPECT_EQ(is_construct_word(c.word, c.construct, value), c.is) << sro_query_builder::reading::construct_name(c.construct) << " " << c.word;
  }
}

// Asked of one language's file, the words of the other are none of them:
// "media" is a Spanish word of an average, no English one.
TEST(ConstructWords, OfOneLanguageAreThatFilesAlone) {
  EXPECT_TRUE(construct_words_of("en", Construct::Average, "").count("mean"));
  EXPECT_FALSE(construct_words_of("en", Construct::Average, "").count("media"));
  EXPECT_TRUE(construct_words_of("es", Construct::Average, "").count("media"));
  EXPECT_FALSE(construct_words_of("es", Construct::Average, "").count("mean"));
  EXPECT_TRUE(construct_words_of("", Construct::Average, "").count("media")) << "both languages";
}

// The words of one construct and detail are read once and kept: asked again,
// the same set.
TEST(ConstructWords, AreKeptOnceRead) {
  const ConstructWords& first = construct_words(Construct::Negation, "follows");
  EXPECT_EQ(&construct_words(Construct::Negation, "follows"), &first);
  EXPECT_NE(&construct_words(Construct::Negation, std::nullopt), &first);
}

// The words the reader tells parse trees by, asked of either language's
// construct file with their details; none of them is a phrase of an ask's
// vocabulary, where "of", "for" and "all" are words of their own.
TEST(ConstructWords, OfTheSentenceReaderAreReadOfEitherLanguageAlone) {
  namespace rd = sro_query_builder::reading;
  using C = rd::Construct;
  const struct {
    C construct;
    const char* word;
    const char* value;  // null: no such word
  } cases[] = {
      {C::Of, "of", ""},          {C::Of, "del", "article"},         {C::Of, "for", nullptr},
      {C::Chart, "gráfico", ""},      {C::Chart, "histogram", "histogram"}, {C::Chart, "barra", nullptr},
      {C::ChartKind, "barra", "bar"}, {C::ChartKind, "tarta", "pie"},   {C::ChartKind, "chart", nullptr},
      {C::Placeholder, "data", ""},   {C::Placeholder, "values", "plural"}, {C::Placeholder, "value", nullptr},
      {C::OrderPhrase, "orden", "noun"}, {C::OrderPhrase, "in", "in"},  {C::Being, "estar", ""},
      {C::Being, "haber", "exists"},  {C::Being, "have", nullptr},      {C::OrderingVerb, "sorted", "sort"},
      {C::OrderingVerb, "ordenados", "ordenar"}, {C::DirectionWord, "decreasing", "desc"},
      {C::OrderEnd, "youngest", "younger"}, {C::OrderEnd, "menor", "low"}, {C::MeasureVerb, "pesan", "peso"},
      {C::QuestionAccent, "cuantos", "cuántos"}, {C::QuestionAccent, "esta", nullptr},
      {C::WrittenAccent, "estan", "están"}, {C::Contraction, "n't", "not"}, {C::Contraction, "del", "de el"},
      {C::ComparisonWord, "debajo", ""}, {C::ComparisonWord, "than", nullptr},
  };
  for (const auto& c : cases) {
    const std::string* value = rd::either_language_value(c.construct, c.word);
    EXPECT_EQ(value ? *value : std::string("none"), c.value ? c.value : "none")
        << rd::construct_name(c.construct) << " " << c.word;
  }
  // The phrases of two words, English first, each file's in its order.
  std::vector<std::string> questions;
  for (const rd::VocabularyRow* row : rd::either_language_rows(C::QuantityQuestion))
    questions.push_back(row->words.front() + " " + row->words.back());
  EXPECT_EQ(questions, (std::vector<std::string>{"how many", "how much"}));
  EXPECT_EQ(&rd::either_language_rows(C::QuantityQuestion), &rd::either_language_rows(C::QuantityQuestion));
  for (const char* locale : {"en", "es"})
    for (const rd::VocabularyRow& row : rd::Vocabulary::of(locale)->rows())
      for (const C construct : {C::Of, C::Chart, C::Purpose, C::AllOf, C::Being, C::QuestionPreposition})
        EXPECT_NE(row.construct, construct) << locale << " " << row.words.front();
}

// The words of a class of a language's function words, in alphabetical
// order, for a pattern to be written of them.
TEST(ConstructWords, WordsOfAClassOfFunctionWords) {
  using sro_query_builder::WordClass;
  EXPECT_EQ(sro_query_builder::words_of_class("en", WordClass::Article), (std::vector<std::string>{"a", "an", "the"}));
  EXPECT_EQ(sro_query_builder::words_of_class("es", WordClass::Indefinite), (std::vector<std::string>{"un", "una"}));
}

}  // namespace
}  // namespace zembrota::svo_reader
