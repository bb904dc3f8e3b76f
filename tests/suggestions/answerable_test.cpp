// Every LLM-free suggestion is an ask the native method answers: sentences
// built for every demo model, in English and Spanish, over both sentence
// shapes, with and without a row limit and with 0 to 2 related models, go
// through the road of `zembrota ask` and come back answered by the native
// method with no word left unexplained. The plan method's items (plan
// descriptions, asked through the plan road) are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>

#include "hostkit/demo/demo.h"
#include "hostkit/exception_alerts.h"
#include "hostkit/models.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/native_builder.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/random_draws.h"
#include "suggestions/suggested_answer_checks.h"
#include "suggestions/suggestion_fixture.h"

namespace zembrota::ask_suggester {
namespace {

// Mechanism stays in the list although its table is one of the NL system's
// own, outside the schema asks are matched against: the builder gives it no
// sentence, so it adds no ask here.
const std::vector<std::string>& demo_models() {
  static const std::vector<std::string> names = {"Country", "City",    "Customer", "Category", "Supplier",     "Product",
                                                 "Employee", "Order",  "OrderLine", "Invoice", "Payment",      "Exceptionalert",
                                                 "Exceptiondef", "Action", "Mechanism"};
  return names;
}

// The first comparison of the statement's WHERE or HAVING part with a value
// (a quoted text, a bound parameter or a LIKE), or "" when it compares
// columns only (the joins).
std::string compared_value(const std::string& sql) {
  const auto where = sql.find("WHERE");
  const auto having = sql.find("HAVING");
  const auto from = std::min(where, having);
  if (from == std::string::npos) return "";
  const std::string conditions = sql.substr(from);
  for (const char* marker : {"'", " LIKE ", ":"})
    if (const auto at = conditions.find(marker); at != std::string::npos)
      return conditions.substr(at >= 30 ? at - 30 : 0, 60);
  return "";
}

// The schema a sentence was answered on, for reading its labels.
schema_loader::SchemaPtr schema_answered_on(const sro_query_builder::NativeSentenceAnswer& sentence,
                                            const std::string& locale) {
  if (sentence.connector_record) return schema_loader::schema_loader_data_model_for_answering(*sentence.connector_record, locale);
  return schema_loader::schema_loader_data_model_in_memory_db_for_locale(locale);
}

// Why the native method did not answer the suggestion, or did not answer what
// it asks; "" when it did.
std::string unanswered(const NativeSyntaxSentence& suggestion, const std::string& locale) {
  const std::string& ask = suggestion.text;
  const auto answer = ask_answerer::answer_ask_natively(ask, {.locale = locale, .results_row_limit = 1});
  if (answer.error) return *answer.error;
  if (answer.sentences.empty()) return "no sentence";
  for (const auto& s : answer.sentences) {
    if (s.error) return *s.error;
    if (s.answering_method != "native_svo_sro") return "answered by " + s.answering_method;
    if (s.sql.empty()) return "no command";
    for (const auto& note : s.notes)
      if (note.find("not counted as answered") != std::string::npos) return note;
    if (!s.unused_words.empty()) {
      std::string words;
      for (const auto& w : s.unused_words) words += " '" + w + "'";
      return "unused words:" + words;
    }
    // The builder names no value: a statement that compares a column with
    // one read a word of the sentence as a value (a wrong answer that looks
    // right).
    if (const std::string value = compared_value(s.sql); !value.empty()) return "compares with a value: " + value;
  }
  std::vector<suggestiontest::AnsweredStatement> statements;
  for (const auto& s : answer.sentences) statements.push_back({s.text, s.sql});
  const auto schema = schema_answered_on(answer.sentences.back(), locale);
  if (const std::string wrong = suggestiontest::wrong_answer(suggestion, statements, *schema, locale); !wrong.empty())
    return "answers another question: " + wrong;
  return "";
}

// What the native road leaves unanswered today, per language, answers of
// another question included: a regression above it fails. Both hold the exact
// count: the asks run with limits no machine's load reaches (below).
constexpr std::size_t kKnownUnansweredEnglish = 0;
constexpr std::size_t kKnownUnansweredSpanish = 0;

// Limits of time that only a loaded machine reaches (the ask's deadline, the
// reading of the stored values an ask may name) would let the load decide an
// answer: the asks run with limits far above what they take.
const char* const kLimitsNoLoadReaches = "\nask_deadline_seconds = 3600\nvalue_index_max_build_ms = 3600000";

class Answerable : public suggestiontest::SuggestionHost, public ::testing::WithParamInterface<std::string> {};

TEST_P(Answerable, EveryNativeSuggestionOfEveryDemoModel) {
  use_demo_database();
  const std::string locale = GetParam();
  std::map<std::string, NativeSyntaxSentence> asks;  // by the sentence's text
  for (const char* limit : {"0", "1"})
    for (int related = 0; related <= 2; ++related) {
      settings("ask_suggester_limit_operand_probability = " + std::string(limit) +
               "\nnative_maximum_related_models_to_suggest = " + std::to_string(related) + kLimitsNoLoadReaches);
      for (const auto& name : demo_models()) {
        const hostkit::Model* model = hostkit::find_model(name);
        ASSERT_NE(model, nullptr) << name;
        for (std::uint64_t seed = 0; seed < 3; ++seed) {
          seed_suggestion_random(seed * 7919 + static_cast<std::uint64_t>(related));
          if (auto sentence = _build_one_native_syntax_sentence_parts(model, locale)) asks.emplace(sentence->text, *sentence);
        }
      }
    }
  std::string failures;
  std::size_t failed = 0;
  for (const auto& [ask, suggestion] : asks)
    if (const std::string why = unanswered(suggestion, locale); !why.empty()) {
      ++failed;
      failures += "\n  [" + locale + "] " + ask + "\n      -> " + why;
    }
  // Every suggestion should be answered, and rightly. The Spanish reader does
  // not answer all of them yet (ordering labels dropped, a limit number left
  // unread, label words the tagger never saw, groupings by another column): until it does, the test
  // holds the line at what it answers today and lists the rest.
  const std::size_t known_unanswered = locale == "en" ? kKnownUnansweredEnglish : kKnownUnansweredSpanish;
  EXPECT_LE(failed, known_unanswered) << failed << " of " << asks.size()
                                      << " suggestions were not answered natively:" << failures;
  if (failed > 0)
    std::cout << failed << " of " << asks.size() << " suggestions not answered natively yet:" << failures << "\n";
}

INSTANTIATE_TEST_SUITE_P(Locales, Answerable, ::testing::Values("en", "es"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace zembrota::ask_suggester
