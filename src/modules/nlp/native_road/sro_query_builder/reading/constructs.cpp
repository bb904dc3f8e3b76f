/*
 * Turns the typed values of the vocabulary (constructs, ends, comparison operators, patterns,
 * directions, degrees, code pairs) into their written names and back, and answers small questions
 * about them. The tables of value and name pairs serve both ways: by_name searches one by its
 * text, name_of by its value, and the public functions are mostly thin calls to these two. An
 * unknown name comes back as an empty optional and a value without a row as an empty text, so
 * callers have to check for both. Nothing here keeps state; the remaining functions decide by
 * switch or by splitting the text they are given.
 */
#include "modules/nlp/native_road/sro_query_builder/reading/constructs.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zembrota::sro_query_builder::reading {
namespace {

// One row per construct, read in both directions by construct_name and construct_named.
// std::to_array takes the size from the rows, so adding one needs no count changed. A construct
// left out of the table still compiles: its name comes back empty and no text leads to it. Names
// have to stay unique, since the search stops at the first match.
constexpr auto kConstructNames = std::to_array<std::pair<Construct, std::string_view>>({
    {Construct::Count, "count"},
    {Construct::Sum, "sum"},
    {Construct::Average, "average"},
    {Construct::Maximum, "maximum"},
    {Construct::Minimum, "minimum"},
    {Construct::Extreme, "extreme"},
    {Construct::Mode, "mode"},
    {Construct::End, "end"},
    {Construct::Extent, "extent"},
    {Construct::Group, "group"},
    {Construct::By, "by"},
    {Construct::Distinct, "distinct"},
    {Construct::Order, "order"},
    {Construct::Limit, "limit"},
    {Construct::Comparison, "comparison"},
    {Construct::ComparisonAfter, "comparison_after"},
    {Construct::Than, "than"},
    {Construct::Pattern, "pattern"},
    {Construct::Negation, "negation"},
    {Construct::Both, "both"},
    {Construct::Either, "either"},
    {Construct::Joint, "joint"},
    {Construct::Place, "place"},
    {Construct::Definite, "definite"},
    {Construct::Time, "time"},
    {Construct::Frame, "frame"},
    {Construct::Record, "record"},
    {Construct::Person, "person"},
    {Construct::Delete, "delete"},
    {Construct::Numeral, "numeral"},
    {Construct::Back, "back"},
    {Construct::Counter, "counter"},
    {Construct::Position, "position"},
    {Construct::Moment, "moment"},
    {Construct::Amount, "amount"},
    {Construct::Relation, "relation"},
    {Construct::Kind, "kind"},
    {Construct::NegatingPrefix, "negating_prefix"},
    {Construct::NominalEnding, "nominal_ending"},
    {Construct::VerbNoun, "verb_noun"},
    {Construct::VerbIdiom, "verb_idiom"},
    {Construct::FlagMark, "flag_mark"},
    {Construct::DateMark, "date_mark"},
    {Construct::BirthMark, "birth_mark"},
    {Construct::DurationMark, "duration_mark"},
    {Construct::CountingNoun, "counting_noun"},
    {Construct::LinkEnd, "link_end"},
    {Construct::LinkEndName, "link_end_name"},
    {Construct::Truth, "truth"},
    {Construct::Code, "code"},
    {Construct::Presence, "presence"},
    {Construct::UntilNow, "until_now"},
    {Construct::Whole, "whole"},
    {Construct::Degree, "degree"},
    {Construct::Missing, "missing"},
    {Construct::MeasureEnd, "measure_end"},
    {Construct::Display, "display"},
    {Construct::Range, "range"},
    {Construct::Question, "question"},
    {Construct::Alphabet, "alphabet"},
    {Construct::Naming, "naming"},
    {Construct::Comparing, "comparing"},
    {Construct::Placing, "placing"},
    {Construct::Partitive, "partitive"},
    {Construct::Doer, "doer"},
    {Construct::OfWord, "of_word"},
    {Construct::EdgePreposition, "edge_preposition"},
    {Construct::ComparisonWord, "comparison_word"},
    {Construct::QuantityQuestion, "quantity_question"},
    {Construct::Chart, "chart"},
    {Construct::ChartKind, "chart_kind"},
    {Construct::Purpose, "purpose"},
    {Construct::SeveralKinds, "several_kinds"},
    {Construct::Topic, "topic"},
    {Construct::Placeholder, "placeholder"},
    {Construct::OrderPhrase, "order_phrase"},
    {Construct::EachAfterFor, "each_after_for"},
    {Construct::Being, "being"},
    {Construct::OrderingVerb, "ordering_verb"},
    {Construct::HoldingVerb, "holding_verb"},
    {Construct::ParticipleEnding, "participle_ending"},
    {Construct::Also, "also"},
    {Construct::Contraction, "contraction"},
    {Construct::AllOf, "all_of"},
    {Construct::RateJoint, "rate_joint"},
    {Construct::DirectionWord, "direction_word"},
    {Construct::OrderEnd, "order_end"},
    {Construct::AgeNoun, "age_noun"},
    {Construct::MeasureVerb, "measure_verb"},
    {Construct::QuestionAccent, "question_accent"},
    {Construct::WrittenAccent, "written_accent"},
    {Construct::QuestionPreposition, "question_preposition"},
    {Construct::CoordinatedOrderVerb, "coordinated_order_verb"},
    {Construct::MeasureQuestion, "measure_question"},
    {Construct::ExplainQuestion, "explain_question"},
    {Construct::ClauseMark, "clause_mark"},
    {Construct::OrderBetween, "order_between"},
    {Construct::ShownValue, "shown_value"},
    {Construct::NamePluralEnding, "name_plural_ending"},
});

// End::None has no row, so no text can name it: end_named answers with an empty optional, never
// with None.
constexpr std::array<std::pair<End, std::string_view>, 6> kEndNames = {{{End::High, "high"},
                                                                        {End::Low, "low"},
                                                                        {End::Older, "older"},
                                                                        {End::Younger, "younger"},
                                                                        {End::Later, "later"},
                                                                        {End::Earlier, "earlier"}}};

// The size is written out here, so a new operator needs both a row and a higher count. The
// spelling must match exactly: "<>" is found, while "!=" is not.
constexpr std::array<std::pair<CompareOp, std::string_view>, 7> kOpNames = {{{CompareOp::Eq, "="},
                                                                             {CompareOp::Ne, "<>"},
                                                                             {CompareOp::Lt, "<"},
                                                                             {CompareOp::Le, "<="},
                                                                             {CompareOp::Gt, ">"},
                                                                             {CompareOp::Ge, ">="},
                                                                             {CompareOp::Between, "between"}}};

// The texts are shorter than the enumerators: "starts" names StartsWith, and "starts_with" finds
// nothing.
constexpr std::array<std::pair<PatternKind, std::string_view>, 3> kPatternNames = {
    {{PatternKind::Contains, "contains"}, {PatternKind::StartsWith, "starts"}, {PatternKind::EndsWith, "ends"}}};

// Linear search with an exact, case-sensitive comparison, so "Count" does not find "count". T and
// N are deduced from the table, which lets one template serve tables of different enums and sizes.
template <typename T, std::size_t N>
std::optional<T> by_name(const std::array<std::pair<T, std::string_view>, N>& table, std::string_view name) {
  for (const auto& [value, text] : table)
    if (text == name) return value;
  return std::nullopt;
}

// The view returned points into a string literal of the table, so it stays valid after the call.
// An empty view means the value has no row.
template <typename T, std::size_t N>
std::string_view name_of(const std::array<std::pair<T, std::string_view>, N>& table, T value) {
  for (const auto& [v, text] : table)
    if (v == value) return text;
  return "";
}

}  // namespace

// Reads an end with an optional " count" after it. "high count" loses its last six characters,
// "high" is looked up, and the result is High with counts_only true; plain "low" gives Low with
// counts_only false. The blank belongs to the suffix, so "count" alone is not cut, matches no end
// and is refused.
std::optional<Degree> degree_named(std::string_view value) {
  constexpr std::string_view kCount = " count";
  const bool counts_only = value.ends_with(kCount);
  // Shortens only this function's own view; the caller's text is untouched.
  if (counts_only) value.remove_suffix(kCount.size());
  const std::optional<End> end = end_named(value);
  // An empty optional differs from both ends, so this one test refuses unknown names as well as
  // known ends such as "older", and the dereference below always has a value.
  if (end != End::High && end != End::Low) return std::nullopt;
  return Degree{*end, counts_only};
}

// The constructs the sentence reader tells parse trees by, word by word:
// their words ("of", "for", "all") are what they are to every other reader.
bool read_by_the_sentence_reader_alone(Construct construct) {
  // The default answers false, so a construct added to the enum without a case here is treated as
  // open to the other readers, and in_the_ask_vocabulary then lets it in.
  switch (construct) {
    case Construct::OfWord:
    case Construct::EdgePreposition:
    case Construct::ComparisonWord:
    case Construct::QuantityQuestion:
    case Construct::Chart:
    case Construct::ChartKind:
    case Construct::Purpose:
    case Construct::SeveralKinds:
    case Construct::Topic:
    case Construct::Placeholder:
    case Construct::OrderPhrase:
    case Construct::EachAfterFor:
    case Construct::Being:
    case Construct::OrderingVerb:
    case Construct::HoldingVerb:
    case Construct::ParticipleEnding:
    case Construct::Also:
    case Construct::Contraction:
    case Construct::AllOf:
    case Construct::RateJoint:
    case Construct::DirectionWord:
    case Construct::OrderEnd:
    case Construct::AgeNoun:
    case Construct::MeasureVerb:
    case Construct::QuestionAccent:
    case Construct::WrittenAccent:
    case Construct::QuestionPreposition:
    case Construct::CoordinatedOrderVerb:
    case Construct::MeasureQuestion:
    case Construct::ExplainQuestion:
    case Construct::ClauseMark:
    case Construct::OrderBetween:
    case Construct::ShownValue:
    case Construct::NamePluralEnding: return true;
    default: return false;
  }
}

// Membership is decided by exclusion: a construct belongs unless it is one of the six named here
// or one the sentence reader keeps to itself. Count is in, DateMark is out by the first list and
// Topic by the second.
bool in_the_ask_vocabulary(Construct construct) {
  return construct != Construct::DateMark && construct != Construct::BirthMark && construct != Construct::DurationMark &&
         construct != Construct::CountingNoun && construct != Construct::LinkEnd &&
         construct != Construct::LinkEndName
         && !read_by_the_sentence_reader_alone(construct);
}

std::string_view construct_name(Construct construct) { return name_of(kConstructNames, construct); }
std::optional<Construct> construct_named(std::string_view name) { return by_name(kConstructNames, name); }

std::optional<End> end_named(std::string_view name) { return by_name(kEndNames, name); }
std::string_view end_name(End end) { return end == End::None ? "" : name_of(kEndNames, end); }

// Gives the sign of the wanted end on the column's own scale: 1 for the greatest values, -1 for
// the smallest, 0 when no end was said. Age words turn around with what the column holds: the
// oldest person has the greatest age (70 over 30, so 1) but the smallest birth date (1950 before
// 1990, so -1). Later and Earlier do not depend on the flag.
int end_direction(End end, bool column_holds_moments) {
  switch (end) {
    case End::High: return 1;
    case End::Low: return -1;
    case End::Older: return column_holds_moments ? -1 : 1;
    case End::Younger: return column_holds_moments ? 1 : -1;
    case End::Later: return 1;
    case End::Earlier: return -1;
    case End::None: return 0;
  }
  // Reached only by a value outside the enumerators. With no default in the switch, a compiler
  // that warns about unhandled enumerators can point at a newly added End.
  return 0;
}

std::optional<CompareOp> compare_op_named(std::string_view name) { return by_name(kOpNames, name); }
std::string_view compare_op_name(CompareOp op) { return name_of(kOpNames, op); }

// The operator to use when the two sides change places: 3 < x says the same as x > 3. Strictness
// is kept, so Le becomes Ge and not Gt. Eq and Ne read the same both ways, and Between is returned
// as it came. Applying it twice gives back the first operator.
CompareOp mirrored(CompareOp op) {
  switch (op) {
    case CompareOp::Lt: return CompareOp::Gt;
    case CompareOp::Le: return CompareOp::Ge;
    case CompareOp::Gt: return CompareOp::Lt;
    case CompareOp::Ge: return CompareOp::Le;
    default: return op;
  }
}

// The operator that holds exactly where the given one fails: "not more than 3" turns > into <=, so
// 3 itself now counts. This differs from mirrored, which turns > into < and leaves 3 out. In SQL a
// null satisfies neither operator of a pair, so negating does not bring in rows with nulls.
CompareOp negated(CompareOp op) {
  switch (op) {
    case CompareOp::Eq: return CompareOp::Ne;
    case CompareOp::Ne: return CompareOp::Eq;
    case CompareOp::Lt: return CompareOp::Ge;
    case CompareOp::Le: return CompareOp::Gt;
    case CompareOp::Gt: return CompareOp::Le;
    case CompareOp::Ge: return CompareOp::Lt;
    // No operator in the table says "outside the range", so Between comes back unchanged. A caller
    // that negates a range has to express the negation another way.
    case CompareOp::Between: return CompareOp::Between;
  }
  return op;
}

// Keeps two cases apart: an empty name means that no direction was given and yields Unsaid, while
// an unknown one, including "ASC" in capitals, yields an empty optional.
std::optional<Direction> direction_named(std::string_view name) {
  if (name.empty()) return Direction::Unsaid;
  if (name == "asc") return Direction::Ascending;
  if (name == "desc") return Direction::Descending;
  return std::nullopt;
}

std::optional<PatternKind> pattern_kind_named(std::string_view name) { return by_name(kPatternNames, name); }
std::string_view pattern_kind_name(PatternKind kind) { return name_of(kPatternNames, kind); }

// Splits a text like "m/f" into a code and its counterpart, here "m" and "f". Anything else gives
// an empty optional.
std::optional<CodePair> code_pair_named(std::string_view value) {
  const std::size_t slash = value.find('/');
  // Refuses a text without a slash and one with nothing before or after it. The empty sides must
  // be caught here, because std::all_of below is true for an empty range.
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == value.size()) return std::nullopt;
  // The split is at the first slash. In "a/b/c" the counterpart becomes "b/c", which is_code then
  // refuses for its slash, so exactly one slash can pass.
  const std::string_view code = value.substr(0, slash), counterpart = value.substr(slash + 1);
  const auto is_code = [](std::string_view c) {
    // Plain a to z only: capitals, digits, blanks and accented letters are all refused.
    return std::all_of(c.begin(), c.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
  };
  // Two equal sides, as in "m/m", tell nothing apart and are no pair.
  if (!is_code(code) || !is_code(counterpart) || code == counterpart) return std::nullopt;
  return CodePair{std::string(code), std::string(counterpart)};
}

}  // namespace zembrota::sro_query_builder::reading
