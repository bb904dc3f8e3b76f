// The comparisons with a number an ask writes, read from its words whatever
// the parse made of them: "more than 4", "greater than 150", "above 300000",
// "at least 3", "no more than 4000", "between 5000 and 10000", "before 1980",
// "heavier than 12", "more expensive than 20", "4 or more", "aged either 41 or
// 45", "25 or older", "at least 30 years old"; in Spanish "más de
// 500", "mayor que 20", "al menos 3", "como máximo 10", "entre 5 y 10", "antes
// de 2009", "más caras que 10". Instead of a number, the average of the records
// ("below the average weight", "older than average", "por encima de la media").
//
// Each comparison says which words compare (the number excluded), which
// token is the number, the operator when the words tell it, and for a
// comparing adjective its English base ("heavy" of "heavier", "expensive" of
// "más caras"), whose direction depends on what it measures. Which attribute
// is compared is the reader's to find (conversion/number_comparisons): the
// words between the comparison and the number ("above age 20", "a greater
// weight than 10") are reported for that.
//
// The vocabulary is the language's own; no word of any database.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"

namespace zembrota::sro_query_builder::conditions {

using accounting::AskToken;

enum class CompareOp { Less, LessOrEqual, Greater, GreaterOrEqual, Equal };

// The operator the other way round ("not more than" is "at most").
CompareOp negated(CompareOp op);
// The operator with its sides swapped ("older" on a date is "earlier").
CompareOp reversed(CompareOp op);

struct ComparedNumber {
  // The comparison's words, tokens [first, last]; the number is not among
  // them (for "4 or more" they follow it).
  std::size_t first = 0, last = 0;
  std::size_t number = 0;  // the token of the number (of "average" for a summary)
  std::string value;       // the number as SQL writes it ("10000" of "10,000"); "" for a summary
  // "below the average weight", "older than average": the records' average
  // is compared with, "avg"; the words after "average" name what is averaged.
  std::string summary;
  std::vector<std::size_t> summary_of;
  // Known from the words alone; none for a comparing adjective.
  std::optional<CompareOp> op;
  // The English bases a comparing adjective may stand for ("heavy";
  // "expensive" of "caras"), and whether it was said with "less"/"menos"
  // ("less expensive than"); empty for a plain comparison.
  std::vector<std::string> adjectives;
  bool less = false;
  // "not"/"no" before the words ("not higher than 4"): the operator is
  // already the negated one; for an adjective the reader negates it.
  bool negated = false;
  // Words that place the number in time ("before", "after", "since",
  // "antes de"): a year or a date is compared.
  bool moment = false;
  // "older than 20 years", "mayores de 20 años": the unit of years after the
  // number of an age, among the comparison's words.
  std::optional<std::size_t> unit;
  // Tokens between the comparing words and the number, or between a
  // comparative and its "than" ("above age 20": age; "a greater weight than
  // 10": weight): empty when none.
  std::vector<std::size_t> between;
  // "10 years of fieldwork", "38 weekly hours", "6 años de docencia": the
  // unit of time after the number and the words of what it is a period of,
  // which together name the column that keeps the count (no duration of the
  // records); empty otherwise.
  std::vector<std::size_t> period_of;
  // "the cars with 4 cylinders", "con 8 cilindros": a number said of the
  // records that have it, equal to it; only the words right after the number
  // name what holds it (a table there counts records: "with 3 orders").
  bool named_after = false;
  // "in 2019 or 2020": the further values the same comparison takes, any of
  // them (tokens of the numbers, and of the words joining them).
  std::vector<std::string> more_values;
  std::vector<std::size_t> more_tokens;
  // "aged 41": the comparing word itself names what is measured, and no
  // word of a comparison phrase stands for it.
  bool names_the_measure = false;
  // "aged 41", "de 41 años": the number is the records' age in years,
  // never a year they are placed in.
  bool stated_age = false;
  // "25 or older", "30 years old or younger": the comparing adjective after
  // the number bounds it, the number itself included (the operator is the
  // adjective's, or equal).
  bool or_equal = false;
  // The words after the number that say what it measures or how it bounds
  // ("old" of "25 years old", "or older"), read with it.
  std::vector<std::size_t> words_after;
  // The second bound of "between 5000 and 10000": the comparison of the
  // lower bound comes first, that of the upper bound after it, and both are
  // marked as one range.
  bool range_bound = false;
  // The first bound of a range: its comparing words open the range ("in
  // the range of") and are read with it.
  bool opens_range = false;
};

// The comparisons of the tokens, in the order of their numbers. Quoted
// tokens are values and compare nothing.
std::vector<ComparedNumber> compared_numbers(std::string_view locale, const std::vector<AskToken>& tokens);

}  // namespace zembrota::sro_query_builder::conditions
