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
#include <set>

#include "hostkit/demo/demo.h"
#include "hostkit/exception_alerts.h"
#include "hostkit/models.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/native_builder.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/random_draws.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/entities.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/native_ask.h"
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

// The columns each field label of the demo models stands for, in `locale`
// (a label two models share stands for the columns of both).
using ColumnsByLabel = std::map<std::string, std::set<std::string>>;
ColumnsByLabel field_columns_by_label(const std::string& locale) {
  ColumnsByLabel columns;
  for (const auto& name : demo_models()) {
    const hostkit::Model* model = hostkit::find_model(name);
    if (!model) continue;
    const auto entity = suggestion_entities::_as_identified_entity(*model);
    for (const auto& fields : {entity->categorical_fields(), entity->numeric_fields()})
      for (const auto& field : fields) columns[field.label(locale)].insert(field.name);
  }
  return columns;
}

// The field labels a sentence names: at each place where labels start, the
// longest one ("el Estado del pedido" names "Estado del pedido", not
// "Estado"), written whole (followed by a blank, a comma, a full stop or the end).
std::vector<std::string> labels_named(const std::string& sentence, const ColumnsByLabel& columns) {
  std::vector<std::string> named;
  for (std::size_t at = 0; at < sentence.size(); ++at) {
    if (at > 0 && sentence[at - 1] != ' ') continue;
    std::string longest;
    for (const auto& [label, unused] : columns) {
      if (label.size() <= longest.size() || sentence.compare(at, label.size(), label) != 0) continue;
      const std::size_t end = at + label.size();
      if (end == sentence.size() || sentence[end] == ' ' || sentence[end] == ',' || sentence[end] == '.')
        longest = label;
    }
    if (!longest.empty()) {
      named.push_back(longest);
      at += longest.size() - 1;
    }
  }
  return named;
}

// A label the sentence names whose column the statement does not select (the
// answer leaves out what was asked for), or "".
std::string label_not_selected(const std::string& sentence, const std::string& sql, const ColumnsByLabel& columns) {
  const std::string select_list = sql.substr(0, sql.find(" FROM "));
  for (const auto& label : labels_named(sentence, columns)) {
    const auto& names = columns.at(label);
    const bool selected = std::any_of(names.begin(), names.end(), [&](const std::string& column) {
      return select_list.find(".\"" + column + "\"") != std::string::npos;
    });
    if (!selected) return label;
  }
  return "";
}

// What is wrong with the native answer of an ask: why it is no answer, or
// that it answers without a label the ask names; nothing when it is right.
struct Verdict {
  std::string why;  // "" when the answer is right
  bool label_left_out = false;
};

Verdict judged(const std::string& ask, const std::string& locale, const ColumnsByLabel& columns) {
  const auto answer = ask_answerer::answer_ask_natively(ask, {.locale = locale, .results_row_limit = 1});
  if (answer.error) return {*answer.error};
  if (answer.sentences.empty()) return {"no sentence"};
  for (const auto& s : answer.sentences) {
    if (s.error) return {*s.error};
    if (s.answering_method != "native_svo_sro") return {"answered by " + s.answering_method};
    if (s.sql.empty()) return {"no command"};
    for (const auto& note : s.notes)
      if (note.find("not counted as answered") != std::string::npos) return {note};
    if (!s.unused_words.empty()) {
      std::string words;
      for (const auto& w : s.unused_words) words += " '" + w + "'";
      return {"unused words:" + words};
    }
    // The builder names no value: a statement that compares a column with
    // one read a word of the sentence as a value (a wrong answer that looks
    // right).
    if (const std::string value = compared_value(s.sql); !value.empty()) return {"compares with a value: " + value};
  }
  // Every label the ask names is asked for: an answer without one of them is
  // not the one asked for, though it looks like one.
  for (const auto& s : answer.sentences)
    if (const std::string label = label_not_selected(s.text, s.sql, columns); !label.empty())
      return {"does not select the named " + label, true};
  return {};
}

// What the native road leaves unanswered today, per language: a regression
// above it fails. Both hold the exact count: the asks run with limits no
// machine's load reaches (below).
constexpr std::size_t kKnownUnansweredEnglish = 2;
constexpr std::size_t kKnownUnansweredSpanish = 0;
// Answers that leave out a label the ask names, counted apart: the line
// they are held at.
constexpr std::size_t kKnownLabelsLeftOutEnglish = 35;
constexpr std::size_t kKnownLabelsLeftOutSpanish = 0;

// Limits of time that only a loaded machine reaches (the ask's deadline, the
// reading of the stored values an ask may name) would let the load decide an
// answer: the asks run with limits far above what they take.
const char* const kLimitsNoLoadReaches = "\nask_deadline_seconds = 3600\nvalue_index_max_build_ms = 3600000";

class Answerable : public suggestiontest::SuggestionHost, public ::testing::WithParamInterface<std::string> {};

TEST_P(Answerable, EveryNativeSuggestionOfEveryDemoModel) {
  use_demo_database();
  const std::string locale = GetParam();
  std::set<std::pair<std::string, std::string>> asks;  // (locale, sentence)
  for (const char* limit : {"0", "1"})
    for (int related = 0; related <= 2; ++related) {
      settings("ask_suggester_limit_operand_probability = " + std::string(limit) +
               "\nnative_maximum_related_models_to_suggest = " + std::to_string(related) + kLimitsNoLoadReaches);
      for (const auto& name : demo_models()) {
        const hostkit::Model* model = hostkit::find_model(name);
        ASSERT_NE(model, nullptr) << name;
        for (std::uint64_t seed = 0; seed < 3; ++seed) {
          seed_suggestion_random(seed * 7919 + static_cast<std::uint64_t>(related));
          if (auto sentence = _build_one_native_syntax_sentence(model, locale)) asks.insert({locale, *sentence});
        }
      }
    }
  std::string failures;
  std::size_t failed = 0, labels_left_out = 0;
  const ColumnsByLabel columns = field_columns_by_label(locale);
  for (const auto& [locale, ask] : asks)
    if (const Verdict verdict = judged(ask, locale, columns); !verdict.why.empty()) {
      ++(verdict.label_left_out ? labels_left_out : failed);
      failures += "\n  [" + locale + "] " + ask + "\n      -> " + verdict.why;
    }
  // Every suggestion should be answered. The reader does not answer all of
  // them yet (long lists of labels whose parse breaks, a group-by list read
  // as one term, Spanish label words the tagger never saw): until it does,
  // the test holds the line at what it answers today and lists the rest.
  const std::size_t known_unanswered = locale == "en" ? kKnownUnansweredEnglish : kKnownUnansweredSpanish;
  const std::size_t known_left_out = locale == "en" ? kKnownLabelsLeftOutEnglish : kKnownLabelsLeftOutSpanish;
  EXPECT_LE(failed, known_unanswered) << failed << " of " << asks.size()
                                      << " suggestions were not answered natively:" << failures;
  EXPECT_LE(labels_left_out, known_left_out) << labels_left_out << " of " << asks.size()
                                             << " suggestions were answered without a label they name:" << failures;
  if (failed + labels_left_out > 0)
    std::cout << failed << " of " << asks.size() << " suggestions not answered natively yet, " << labels_left_out
              << " answered without a label they name:" << failures << "\n";
}

INSTANTIATE_TEST_SUITE_P(Locales, Answerable, ::testing::Values("en", "es"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace zembrota::ask_suggester
