/*
 * Translates between the enumerators the reading works with and the lower-case words and operator
 * signs that the vocabulary files write for them. Four constant tables hold the pairs, and two
 * templates scan them in either direction, so a spelling is written once and both directions
 * follow from it. Details with a structure of their own (a degree, a pair of codes, a sort
 * direction) are parsed by hand, and a few small functions reason about ends and comparison
 * operators. Nothing here keeps mutable state, so calls need no order. Text that is not recognised
 * gives nullopt, and a value without a row gives an empty name.
 */
#include "modules/nlp/native_road/vocabulary/constructs.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zembrota::sro_query_builder::reading {
namespace {

// A new enumerator needs a row here as well: std::to_array takes its size from the rows, so a
// forgotten one still compiles, but construct_name then gives "" and construct_named can never
// return that construct. Each name must stay unique, because the lookup by text stops at the first
// match.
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
    {Construct::OrderBetween, "order_between"},
    {Construct::QuantityThan, "quantity_than"},
    {Construct::Summarising, "summarising"},
    {Construct::DeletingForm, "deleting_form"},
    {Construct::SpeedNoun, "speed_noun"},
    {Construct::KeyWord, "key_word"},
    {Construct::KeyMark, "key_mark"},
    {Construct::NameNoun, "name_noun"},
    {Construct::MomentWord, "moment_word"},
    {Construct::CountingWord, "counting_word"},
    {Construct::QuantityWord, "quantity_word"},
    {Construct::CountPhraseWord, "count_phrase_word"},
    {Construct::LinkedDeterminer, "linked_determiner"},
    {Construct::RecordsPronoun, "records_pronoun"},
    {Construct::StateEnding, "state_ending"},
    {Construct::CountingBeforeLink, "counting_before_link"},
    {Construct::Beginning, "beginning"},
    {Construct::YearMark, "year_mark"},
    {Construct::YearLead, "year_lead"},
    {Construct::AgeMark, "age_mark"},
    {Construct::MeasureWord, "measure_word"},
    {Construct::NumberingMark, "numbering_mark"},
    {Construct::FormEnding, "form_ending"},
    {Construct::InfinitiveEnding, "infinitive_ending"},
    {Construct::DoerEnding, "doer_ending"},
    {Construct::ComparativeDegree, "comparative_degree"},
    {Construct::LinkEndBeforeValue, "link_end_before_value"},
    {Construct::CopulaLemma, "copula_lemma"},
    {Construct::Of, "of"},
    {Construct::KeyNoun, "key_noun"},
    {Construct::TitleWord, "title_word"},
    {Construct::Frequency, "frequency"},
    {Construct::UnitKind, "unit_kind"},
    {Construct::EveryOne, "every_one"},
    {Construct::Ordinal, "ordinal"},
    {Construct::RateJoint, "rate_joint"},
    {Construct::Sequel, "sequel"},
    {Construct::Recipient, "recipient"},
    {Construct::Square, "square"},
    {Construct::YearNoun, "year_noun"},
    {Construct::State, "state"},
    {Construct::Ending, "ending"},
    {Construct::NextRequest, "next_request"},
    {Construct::KeepsApart, "keeps_apart"},
    {Construct::OwnerPreposition, "owner_preposition"},
    {Construct::Equating, "equating"},
    {Construct::LinkingLemma, "linking_lemma"},
    {Construct::CountedNumeral, "counted_numeral"},
    {Construct::QuestionJoint, "question_joint"},
    {Construct::OrderEnds, "order_ends"},
    {Construct::NegationStress, "negation_stress"},
    {Construct::GradedCountNoun, "graded_count_noun"},
    {Construct::ComparativeEnd, "comparative_end"},
    {Construct::WhereLead, "where_lead"},
    {Construct::RecordNameNoun, "record_name_noun"},
    {Construct::OrderMark, "order_mark"},
    {Construct::ColumnCountNoun, "column_count_noun"},
    {Construct::PatternColumnLead, "pattern_column_lead"},
    {Construct::AlternativeJoint, "alternative_joint"},
    {Construct::ParticipleEnding, "participle_ending"},
    {Construct::PastEnding, "past_ending"},
    {Construct::ActEnding, "act_ending"},
    {Construct::VerbInflection, "verb_inflection"},
    {Construct::SuperlativeEnding, "superlative_ending"},
    {Construct::NameColumnWord, "name_column_word"},
    {Construct::IdMark, "id_mark"},
    {Construct::CountNameLead, "count_name_lead"},
    {Construct::CountNameTail, "count_name_tail"},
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
    {Construct::Also, "also"},
    {Construct::Contraction, "contraction"},
    {Construct::AllOf, "all_of"},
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
    {Construct::OrderSpan, "order_span"},
    {Construct::ShownValue, "shown_value"},
    {Construct::NamePluralEnding, "name_plural_ending"},
});

// End::None has no row on purpose, so no text can name it. Keep the 6 in step with the rows: a
// larger size would compile and pad the table with pairs of the first enumerator and an empty
// text, and end_named("") would then succeed.
constexpr std::array<std::pair<End, std::string_view>, 6> kEndNames = {{{End::High, "high"},
                                                                        {End::Low, "low"},
                                                                        {End::Older, "older"},
                                                                        {End::Younger, "younger"},
                                                                        {End::Later, "later"},
                                                                        {End::Earlier, "earlier"}}};

// The texts must match the vocabulary's spelling exactly: "<>" is known, while "!=" or "==" finds
// nothing. A size above the number of rows would add a padding pair of Eq and empty text, turning
// an empty detail into an equality.
constexpr std::array<std::pair<CompareOp, std::string_view>, 7> kOpNames = {{{CompareOp::Eq, "="},
                                                                             {CompareOp::Ne, "<>"},
                                                                             {CompareOp::Lt, "<"},
                                                                             {CompareOp::Le, "<="},
                                                                             {CompareOp::Gt, ">"},
                                                                             {CompareOp::Ge, ">="},
                                                                             {CompareOp::Between, "between"}}};

// The stored words are the short "starts" and "ends", not the enumerators' names, so "starts_with"
// is not recognised.
constexpr std::array<std::pair<PatternKind, std::string_view>, 3> kPatternNames = {
    {{PatternKind::Contains, "contains"}, {PatternKind::StartsWith, "starts"}, {PatternKind::EndsWith, "ends"}}};

// Finds a value by its text with a linear scan. The match is exact and case-sensitive, with no
// trimming: "Count" or "count " finds nothing where "count" finds Construct::Count.
template <typename T, std::size_t N>
std::optional<T> by_name(const std::array<std::pair<T, std::string_view>, N>& table, std::string_view name) {
  for (const auto& [value, text] : table)
    if (text == name) return value;
  // Unknown text is reported as nullopt, not as a default enumerator, so a caller can tell a
  // misspelt name from a real one.
  return std::nullopt;
}

// The reverse scan. The returned view points at a string literal, so it stays valid for the whole
// run and needs no copy. T is deduced from the table and from the value alike, so passing a value
// of another enum does not compile.
template <typename T, std::size_t N>
std::string_view name_of(const std::array<std::pair<T, std::string_view>, N>& table, T value) {
  for (const auto& [v, text] : table)
    if (v == value) return text;
  // An empty view stands for "no row"; none of the tables holds an empty text, so it cannot be
  // confused with a real name.
  return "";
}

}  // namespace

// Splits an optional " count" suffix from the end's name. "low count" becomes "low" with
// counts_only set, giving {Low, true}; plain "high" gives {High, false}. The view is taken by
// value, so trimming it leaves the caller's own view alone.
std::optional<Degree> degree_named(std::string_view value) {
  // The leading space belongs to the suffix: a bare "count" does not match it, goes to end_named
  // whole and is refused.
  constexpr std::string_view kCount = " count";
  const bool counts_only = value.ends_with(kCount);
  if (counts_only) value.remove_suffix(kCount.size());
  const std::optional<End> end = end_named(value);
  // Only high and low are degrees, so "older" is refused although end_named knows it. An empty
  // optional compares unequal to both enumerators, so this one test also catches unknown text and
  // guarantees that end holds a value when it is dereferenced below.
  if (end != End::High && end != End::Low) return std::nullopt;
  return Degree{*end, counts_only};
}

namespace {

// The constructs whose words only their own readers ask of the construct
// files: words of a schema's names (a column's "date", "dob", "from"), of the
// rules of a word's forms (an ending, a verb's dictionary form) and of one
// reader each ("de" that opens an order between two ends, "every" of the
// accounting). To the ask's reading their words are what they are: "of",
// "first" or "a" are no construct of an ask.
constexpr std::array kReadByTheirOwnReaders = {
    Construct::DateMark,             Construct::BirthMark,            Construct::DurationMark,
    Construct::CountingNoun,         Construct::LinkEnd,              Construct::LinkEndName,
    Construct::OrderBetween,         Construct::QuantityThan,         Construct::Summarising,
    Construct::DeletingForm,         Construct::SpeedNoun,            Construct::KeyWord,
    Construct::KeyMark,              Construct::NameNoun,             Construct::MomentWord,
    Construct::CountingWord,         Construct::QuantityWord,         Construct::CountPhraseWord,
    Construct::LinkedDeterminer,     Construct::RecordsPronoun,       Construct::StateEnding,
    Construct::CountingBeforeLink,   Construct::Beginning,            Construct::YearMark,
    Construct::YearLead,             Construct::AgeMark,              Construct::MeasureWord,
    Construct::NumberingMark,        Construct::FormEnding,           Construct::InfinitiveEnding,
    Construct::DoerEnding,           Construct::ComparativeDegree,    Construct::LinkEndBeforeValue,
    Construct::CopulaLemma,          Construct::Of,                   Construct::KeyNoun,
    Construct::TitleWord,            Construct::Frequency,            Construct::UnitKind,
    Construct::EveryOne,             Construct::Ordinal,              Construct::RateJoint,
    Construct::Sequel,               Construct::Recipient,            Construct::Square,
    Construct::YearNoun,             Construct::State,                Construct::Ending,
    Construct::NextRequest,          Construct::KeepsApart,           Construct::OwnerPreposition,
    Construct::Equating,             Construct::LinkingLemma,         Construct::CountedNumeral,
    Construct::QuestionJoint,        Construct::OrderEnds,            Construct::NegationStress,
    Construct::GradedCountNoun,      Construct::ComparativeEnd,       Construct::WhereLead,
    Construct::RecordNameNoun,       Construct::OrderMark,            Construct::ColumnCountNoun,
    Construct::PatternColumnLead,    Construct::AlternativeJoint,
    Construct::ParticipleEnding,     Construct::PastEnding,           Construct::ActEnding,
    Construct::VerbInflection,       Construct::SuperlativeEnding,    Construct::NameColumnWord,
    Construct::IdMark,               Construct::CountNameLead,        Construct::CountNameTail,
    // words the sentence reader tells parse trees by
    Construct::EdgePreposition,      Construct::ComparisonWord,       Construct::QuantityQuestion,
    Construct::Chart,                Construct::ChartKind,            Construct::Purpose,
    Construct::SeveralKinds,         Construct::Topic,                Construct::Placeholder,
    Construct::OrderPhrase,          Construct::EachAfterFor,         Construct::Being,
    Construct::OrderingVerb,         Construct::HoldingVerb,          Construct::Also,
    Construct::Contraction,          Construct::AllOf,                Construct::DirectionWord,
    Construct::OrderEnd,             Construct::AgeNoun,              Construct::MeasureVerb,
    Construct::QuestionAccent,       Construct::WrittenAccent,        Construct::QuestionPreposition,
    Construct::CoordinatedOrderVerb, Construct::MeasureQuestion,      Construct::ExplainQuestion,
    Construct::ClauseMark,           Construct::ShownValue,           Construct::NamePluralEnding,
    Construct::OrderSpan};

}  // namespace

// Membership is by exclusion: a construct absent from the list counts as part of the ask's
// vocabulary. Count gives true, Of gives false. A new construct meant for one reader alone must
// therefore be added to the list, or this answers true for it.
bool in_the_ask_vocabulary(Construct construct) {
  return std::find(kReadByTheirOwnReaders.begin(), kReadByTheirOwnReaders.end(), construct) ==
         kReadByTheirOwnReaders.end();
}

std::string_view construct_name(Construct construct) { return name_of(kConstructNames, construct); }
// Inverse of construct_name for each construct that has a row. Names are the underscored forms, so
// "comparison_after" is found and "comparison after" is not.
std::optional<Construct> construct_named(std::string_view name) { return by_name(kConstructNames, name); }

std::optional<End> end_named(std::string_view name) { return by_name(kEndNames, name); }
// None is answered before the table is consulted, since it has no row. The round trip is open at
// this point: end_name(End::None) gives "", but end_named("") gives nullopt, not None.
std::string_view end_name(End end) { return end == End::None ? "" : name_of(kEndNames, end); }

// The result is a sign along the column's stored values, so a caller can order or compare by it.
// Only Older and Younger depend on what the column holds; the other ends give the same sign either
// way.
int end_direction(End end, bool column_holds_moments) {
  switch (end) {
    case End::High: return 1;
    case End::Low: return -1;
    // With ages stored, 70 is older than 30, so older lies at the high end (+1). With birth years
    // stored, 1954 is older than 1994, so it lies at the low end (-1). Younger is the exact
    // opposite in both cases.
    case End::Older: return column_holds_moments ? -1 : 1;
    case End::Younger: return column_holds_moments ? 1 : -1;
    case End::Later: return 1;
    case End::Earlier: return -1;
    case End::None: return 0;
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new End is left without a case.
  return 0;
}

std::optional<CompareOp> compare_op_named(std::string_view name) { return by_name(kOpNames, name); }
std::string_view compare_op_name(CompareOp op) { return name_of(kOpNames, op); }

// Swapping sides keeps the meaning, unlike negated: "x < 10" becomes "10 > x", so Lt gives Gt,
// while negated gives Ge. A strict operator stays strict, and applying this twice returns the
// original.
CompareOp mirrored(CompareOp op) {
  switch (op) {
    case CompareOp::Lt: return CompareOp::Gt;
    case CompareOp::Le: return CompareOp::Ge;
    case CompareOp::Gt: return CompareOp::Lt;
    case CompareOp::Ge: return CompareOp::Le;
    // Eq and Ne read the same from both sides. Between has no swapped form among the operators, so
    // it is returned as it came.
    default: return op;
  }
}

// Gives the complement, so the bound changes sides: if "x > 3" fails, 3 itself qualifies, hence Gt
// gives Le and not Lt. Applying it twice returns the original operator.
CompareOp negated(CompareOp op) {
  switch (op) {
    case CompareOp::Eq: return CompareOp::Ne;
    case CompareOp::Ne: return CompareOp::Eq;
    case CompareOp::Lt: return CompareOp::Ge;
    case CompareOp::Le: return CompareOp::Gt;
    case CompareOp::Gt: return CompareOp::Le;
    case CompareOp::Ge: return CompareOp::Lt;
    // No single operator here says "outside two bounds", so a range comes back unchanged. A caller
    // must not take the result as proof that the negation has been absorbed into the operator.
    case CompareOp::Between: return CompareOp::Between;
  }
  return op;
}

// Keeps "nothing said" apart from "not understood": empty text is a valid answer, Unsaid, whereas
// an unknown word such as "ascending" or "ASC" gives nullopt.
std::optional<Direction> direction_named(std::string_view name) {
  if (name.empty()) return Direction::Unsaid;
  if (name == "asc") return Direction::Ascending;
  if (name == "desc") return Direction::Descending;
  return std::nullopt;
}

std::optional<PatternKind> pattern_kind_named(std::string_view name) { return by_name(kPatternNames, name); }
std::string_view pattern_kind_name(PatternKind kind) { return name_of(kPatternNames, kind); }

// Parses two lower-case codes around one slash: "f/m" splits at index 1 into "f" and "m". A code
// may be longer than one letter. Order matters, as the first is the word's own code and the second
// its counterpart's.
std::optional<CodePair> code_pair_named(std::string_view value) {
  const std::size_t slash = value.find('/');
  // Both sides must be non-empty: "/m" has its slash at 0, and in "f/" the slash is the last
  // character. The check is needed here because all_of is true for an empty range, so is_code
  // would accept an empty side.
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == value.size()) return std::nullopt;
  // The split is at the first slash, so "f/m/x" leaves "m/x" as the counterpart, which is_code
  // then refuses because of the second slash.
  const std::string_view code = value.substr(0, slash), counterpart = value.substr(slash + 1);
  const auto is_code = [](std::string_view c) {
    // Compares bytes with plain a to z, independent of locale: capitals, digits, spaces and
    // accented letters are all refused, so "F/M" is no pair.
    return std::all_of(c.begin(), c.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
  };
  // Equal codes are refused too: "f/f" would name no counterpart to tell the word from.
  if (!is_code(code) || !is_code(counterpart) || code == counterpart) return std::nullopt;
  // Copies both parts into strings, so the pair does not depend on the text behind the view it was
  // parsed from.
  return CodePair{std::string(code), std::string(counterpart)};
}

}  // namespace zembrota::sro_query_builder::reading
