/*
 * Works out from word positions which values of an ask hold together when both "and" and "or" are
 * written. joint_between judges only the words in the gap between two spans.
 * condition_of_the_last_alternative goes through the Either demands, finds the "or" between their
 * outer values, checks the wording around it, then uses joint_between to find a value added after
 * the last one.
 */
#include "modules/nlp/native_road/sro_query_builder/reading/alternatives.h"

#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder::reading {
namespace {

bool punctuation(const Word& w) { return w.pos == "PUNCT"; }

// The word of "or" between two spans, or none.
std::optional<std::size_t> either_between(const AskReading& reading, const Vocabulary& vocabulary, const Span& a,
                                          const Span& b) {
  for (std::size_t k = a.last + 1; k < b.first; ++k)
    if (vocabulary.is(Construct::Either, reading.words[k].lower)) return k;
  return std::nullopt;
}

// Whether the alternatives on each side of the "or" at `joint_or` are
// written as conditions of their own.
bool written_whole(const AskReading& reading, const Span& first, std::size_t joint_or, const Span& last) {
  if (joint_or > first.last + 1)
    for (std::size_t k = first.last + 1; k < joint_or; ++k)
      if (!punctuation(reading.words[k])) return true;
  // A determiner is passed over on this side only: "A or the B" is not written whole, while "A or
  // in B" is, by its "in".
  for (std::size_t k = joint_or + 1; k < last.first; ++k)
    if (reading.words[k].pos != "DET" && !punctuation(reading.words[k])) return true;
  return false;
}

}  // namespace

std::optional<std::string> joint_between(const AskReading& reading, const Span& a, const Span& b, std::size_t widest) {
  // Touching, overlapping or reversed spans have no gap; the upper bound keeps both loops inside
  // the words.
  if (b.first <= a.last + 1 || b.first > reading.words.size()) return std::nullopt;
  std::size_t words = 0;
  for (std::size_t k = a.last + 1; k < b.first; ++k) words += punctuation(reading.words[k]) ? 0 : 1;
  if (words > widest) return std::nullopt;
  const auto vocabulary = Vocabulary::of(reading.locale);
  std::optional<std::string> joint;
  // The scan goes on past the first "and", since an "or" later in the gap still cancels it.
  for (std::size_t k = a.last + 1; k < b.first; ++k) {
    if (vocabulary->is(Construct::Either, reading.words[k].lower)) return std::nullopt;
    if (!joint && vocabulary->is(Construct::Joint, reading.words[k].lower)) joint = reading.words[k].text;
  }
  return joint;
}

std::optional<LastAlternativeCondition> condition_of_the_last_alternative(const AskReading& reading,
                                                                          std::size_t first, std::size_t last) {
  // The words of the last alternative before its "and": "2 points and",
  // "B and in room".
  constexpr std::size_t kAlternativeTail = 3;
  const auto vocabulary = Vocabulary::of(reading.locale);
  for (const Demand* d : reading.of_kind(Construct::Either)) {
    if (d->values.size() < 2 || d->words.first < first || d->words.last > last) continue;
    const WrittenValue& one = d->values.front();
    const WrittenValue& other = d->values.back();
    if (other.span.first <= one.span.last + 1) continue;
    const auto joint_or = either_between(reading, *vocabulary, one.span, other.span);
    if (!joint_or || !written_whole(reading, one.span, *joint_or, other.span)) continue;
    // In "either 5 points, or 2 points and 6 hours", the gap from 2 to 6 is "points and": two
    // words, within the limit of five, so 6 is the added value.
    for (const WrittenValue& v : reading.values)
      if (v.span.first > other.span.last && v.span.last <= last)
        if (auto joint = joint_between(reading, other.span, v.span, kAlternativeTail + 2))
          return LastAlternativeCondition{one, other, v, *joint};
  }
  return std::nullopt;
}

}  // namespace zembrota::sro_query_builder::reading
