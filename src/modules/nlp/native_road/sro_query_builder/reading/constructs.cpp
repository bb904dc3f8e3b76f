#include "modules/nlp/native_road/sro_query_builder/reading/constructs.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zembrota::sro_query_builder::reading {
namespace {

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
    {Construct::Genitive, "genitive"},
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
    {Construct::NameNoun, "name_noun"},
    {Construct::OrderMark, "order_mark"},
    {Construct::ColumnCountNoun, "column_count_noun"},
    {Construct::SummaryIdiom, "summary_idiom"},
    {Construct::PatternColumnLead, "pattern_column_lead"},
    {Construct::AlternativeJoint, "alternative_joint"},
    {Construct::ParticipleEnding, "participle_ending"},
    {Construct::PastEnding, "past_ending"},
    {Construct::ActEnding, "act_ending"},
    {Construct::VerbInflection, "verb_inflection"},
    {Construct::SuperlativeEnding, "superlative_ending"},
    {Construct::NameColumnWord, "name_column_word"},
    {Construct::KeyMark, "key_mark"},
    {Construct::CountNameLead, "count_name_lead"},
    {Construct::CountNameTail, "count_name_tail"},
});

constexpr std::array<std::pair<End, std::string_view>, 6> kEndNames = {{{End::High, "high"},
                                                                        {End::Low, "low"},
                                                                        {End::Older, "older"},
                                                                        {End::Younger, "younger"},
                                                                        {End::Later, "later"},
                                                                        {End::Earlier, "earlier"}}};

constexpr std::array<std::pair<CompareOp, std::string_view>, 7> kOpNames = {{{CompareOp::Eq, "="},
                                                                             {CompareOp::Ne, "<>"},
                                                                             {CompareOp::Lt, "<"},
                                                                             {CompareOp::Le, "<="},
                                                                             {CompareOp::Gt, ">"},
                                                                             {CompareOp::Ge, ">="},
                                                                             {CompareOp::Between, "between"}}};

constexpr std::array<std::pair<PatternKind, std::string_view>, 3> kPatternNames = {
    {{PatternKind::Contains, "contains"}, {PatternKind::StartsWith, "starts"}, {PatternKind::EndsWith, "ends"}}};

template <typename T, std::size_t N>
std::optional<T> by_name(const std::array<std::pair<T, std::string_view>, N>& table, std::string_view name) {
  for (const auto& [value, text] : table)
    if (text == name) return value;
  return std::nullopt;
}

template <typename T, std::size_t N>
std::string_view name_of(const std::array<std::pair<T, std::string_view>, N>& table, T value) {
  for (const auto& [v, text] : table)
    if (v == value) return text;
  return "";
}

}  // namespace

std::optional<Degree> degree_named(std::string_view value) {
  constexpr std::string_view kCount = " count";
  const bool counts_only = value.ends_with(kCount);
  if (counts_only) value.remove_suffix(kCount.size());
  const std::optional<End> end = end_named(value);
  if (end != End::High && end != End::Low) return std::nullopt;
  return Degree{*end, counts_only};
}

bool in_the_ask_vocabulary(Construct construct) {
  return construct != Construct::DateMark && construct != Construct::BirthMark && construct != Construct::DurationMark &&
         construct != Construct::CountingNoun && construct != Construct::LinkEnd &&
         construct != Construct::LinkEndName &&
         // Words each reader of its own asks of the construct files alone.
         construct != Construct::Genitive && construct != Construct::NextRequest &&
         construct != Construct::KeepsApart && construct != Construct::OwnerPreposition &&
         construct != Construct::Equating && construct != Construct::LinkingLemma &&
         construct != Construct::CountedNumeral && construct != Construct::QuestionJoint &&
         construct != Construct::OrderEnds && construct != Construct::NegationStress &&
         construct != Construct::GradedCountNoun && construct != Construct::ComparativeEnd &&
         construct != Construct::WhereLead && construct != Construct::NameNoun &&
         construct != Construct::OrderMark && construct != Construct::ColumnCountNoun &&
         construct != Construct::SummaryIdiom && construct != Construct::PatternColumnLead &&
         construct != Construct::AlternativeJoint && construct != Construct::ParticipleEnding &&
         construct != Construct::PastEnding && construct != Construct::ActEnding &&
         construct != Construct::VerbInflection && construct != Construct::SuperlativeEnding &&
         construct != Construct::NameColumnWord && construct != Construct::KeyMark &&
         construct != Construct::CountNameLead && construct != Construct::CountNameTail;
}

std::string_view construct_name(Construct construct) { return name_of(kConstructNames, construct); }
std::optional<Construct> construct_named(std::string_view name) { return by_name(kConstructNames, name); }

std::optional<End> end_named(std::string_view name) { return by_name(kEndNames, name); }
std::string_view end_name(End end) { return end == End::None ? "" : name_of(kEndNames, end); }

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
  return 0;
}

std::optional<CompareOp> compare_op_named(std::string_view name) { return by_name(kOpNames, name); }
std::string_view compare_op_name(CompareOp op) { return name_of(kOpNames, op); }

CompareOp mirrored(CompareOp op) {
  switch (op) {
    case CompareOp::Lt: return CompareOp::Gt;
    case CompareOp::Le: return CompareOp::Ge;
    case CompareOp::Gt: return CompareOp::Lt;
    case CompareOp::Ge: return CompareOp::Le;
    default: return op;
  }
}

CompareOp negated(CompareOp op) {
  switch (op) {
    case CompareOp::Eq: return CompareOp::Ne;
    case CompareOp::Ne: return CompareOp::Eq;
    case CompareOp::Lt: return CompareOp::Ge;
    case CompareOp::Le: return CompareOp::Gt;
    case CompareOp::Gt: return CompareOp::Le;
    case CompareOp::Ge: return CompareOp::Lt;
    case CompareOp::Between: return CompareOp::Between;
  }
  return op;
}

std::optional<Direction> direction_named(std::string_view name) {
  if (name.empty()) return Direction::Unsaid;
  if (name == "asc") return Direction::Ascending;
  if (name == "desc") return Direction::Descending;
  return std::nullopt;
}

std::optional<PatternKind> pattern_kind_named(std::string_view name) { return by_name(kPatternNames, name); }
std::string_view pattern_kind_name(PatternKind kind) { return name_of(kPatternNames, kind); }

std::optional<CodePair> code_pair_named(std::string_view value) {
  const std::size_t slash = value.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == value.size()) return std::nullopt;
  const std::string_view code = value.substr(0, slash), counterpart = value.substr(slash + 1);
  const auto is_code = [](std::string_view c) {
    return std::all_of(c.begin(), c.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
  };
  if (!is_code(code) || !is_code(counterpart) || code == counterpart) return std::nullopt;
  return CodePair{std::string(code), std::string(counterpart)};
}

}  // namespace zembrota::sro_query_builder::reading
