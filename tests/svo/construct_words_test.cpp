// The construct words the reader tells parse trees by are read from the
// construct vocabulary of both languages: a word of a construct with the
// detail asked for, none of another construct or detail, no phrase of
// several words.
#include <gtest/gtest.h>

#include "modules/nlp/native_road/sro_query_builder/function_words.h"
#include "modules/nlp/native_road/sro_query_builder/reading/vocabulary.h"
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
