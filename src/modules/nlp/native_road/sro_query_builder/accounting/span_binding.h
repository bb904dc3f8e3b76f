// The binding of the reading's spans to the schema: which tables and
// columns the words of a span name (by the words of their names and labels,
// singular or plural, and, for an adjective that measures, by the nouns it
// measures: "oldest" -> age). The binding reads the schema's names, never
// the statement: what a span names is decided apart from what was composed
// for it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/native_road/sro_query_builder/reading/ask_reading.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder::accounting {

struct SpanBinding {
  // The columns named by most of the span's words (none when no word names
  // a column), and likewise the tables.
  std::vector<NamedElement> columns;
  std::vector<NamedElement> tables;
  bool empty() const { return columns.empty() && tables.empty(); }
};

class SpanBinder {
 public:
  // The nouns an adjective measures ("long" -> length, duration); may be null.
  using MeasuredNouns = std::function<std::vector<std::string>(const std::string& word)>;

  SpanBinder(const reading::AskReading& reading, const SchemaNaming& naming, MeasuredNouns measured_nouns)
      : reading_(reading),
        naming_(naming),
        measured_nouns_(std::move(measured_nouns)),
        vocabulary_(reading::Vocabulary::of(reading.locale)) {}

  SpanBinding bind(const reading::Span& span) const;
  // What one word names (its forms, and what it measures when it is an
  // adjective). Worked out once per word: the accounting asks it of the
  // same words again and again, and the reading and the naming the binder
  // reads do not change while it lives.
  const std::vector<NamedElement>& named_by_word(std::size_t i) const;
  // What the nouns of an age name ("older", "younger", "mayores" are said
  // of it): the nouns "old" measures.
  std::vector<NamedElement> named_by_age() const;

 private:
  const reading::AskReading& reading_;
  const SchemaNaming& naming_;
  MeasuredNouns measured_nouns_;
  std::shared_ptr<const reading::Vocabulary> vocabulary_;  // the reading's language's
  // What each word names, by its index, once worked out; a copy of the
  // binder shares what was worked out (never changed once made).
  mutable std::vector<std::shared_ptr<const std::vector<NamedElement>>> named_by_word_;

  std::vector<NamedElement> work_out_named_by_word(std::size_t i) const;
  std::vector<NamedElement> measured_by_the_noun(const std::string& noun) const;
};

// Same table and column, any letter case.
bool same_element(const NamedElement& a, const NamedElement& b);
bool same_table_name(const std::string& a, const std::string& b);

}  // namespace zembrota::sro_query_builder::accounting
