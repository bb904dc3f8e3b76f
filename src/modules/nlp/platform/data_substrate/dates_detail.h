// Internals of the date reader shared by its source files: the token stream a
// text becomes (also the word splitter of language detection) and the
// per-language vocabularies. Not for other units.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zembrota::data_substrate::dates_detail {

// ---- tokens -----------------------------------------------------------------

struct Token {
  enum class Kind { number, word, symbol };
  Kind kind;
  // Numbers: ASCII digits; words: lower case without accents ("año" -> "ano");
  // symbols: one character (UTF-8).
  std::string text;
  // Blank space separates this token from the previous one.
  bool spaced = false;

  bool is_number() const { return kind == Kind::number; }
  bool is_word() const { return kind == Kind::word; }
  bool is_symbol(std::string_view s) const { return kind == Kind::symbol && text == s; }
  bool is_word(std::string_view w) const { return kind == Kind::word && text == w; }
};

// Lower-cases, strips accents and splits into digit runs, letter runs and
// single symbols.
std::vector<Token> tokenize(std::string_view text);

// ---- vocabularies -------------------------------------------------------------

enum class Unit { second, minute, hour, day, week, month, year };

// Order in which bare numbers are read as month, day and year.
enum class NumericOrder { month_day_year, day_month_year };

// One relative expression, e.g. "hace {n} {unit}" or "{weekday} pasado".
// Elements are literal alternatives ("pasado|pasada") or slots: {n} (digits or
// a number word), {unit}, {weekday}.
struct Phrase {
  enum class Action {
    now,            // the reference moment itself
    day_offset,     // `amount` days from today ("yesterday")
    count_units,    // {n} {unit} times `amount` (+1 ahead, -1 back)
    step_unit,      // one {unit} times `amount` (-1 last, 0 this, +1 next)
    weekday,        // {weekday}: -1 the last one, 0 this week's, +1 the next one
    clock,          // a fixed time of day: `amount` hours ("noon")
  };
  struct Element {
    enum class Kind { literal, number, unit, weekday };
    Kind kind = Kind::literal;
    std::vector<std::string> words;  // literal alternatives
  };
  std::vector<Element> elements;
  Action action = Action::now;
  int amount = 0;
};

struct Lexicon {
  std::string code;
  NumericOrder order = NumericOrder::month_day_year;
  std::unordered_map<std::string, int> months;    // 1..12
  std::unordered_map<std::string, int> weekdays;  // 0 = Monday .. 6 = Sunday
  // Words that may stand between the parts of a date ("of", "de", "at").
  std::unordered_set<std::string> fillers;
  // Words right after a day number ("17th").
  std::unordered_set<std::string> ordinal_suffixes;
  // am/pm words after an hour: 0 morning, 1 afternoon. Multi-word forms too
  // ("de la tarde").
  std::vector<std::pair<std::vector<std::string>, int>> day_halves;
  // Clock units after a number ("5 hours" is five o'clock, "10h30").
  std::unordered_map<std::string, Unit> clock_units;
  // Words before an hour ("a las 5").
  std::vector<std::vector<std::string>> hour_markers;
  // Relative vocabulary.
  std::unordered_map<std::string, int> number_words;
  std::unordered_map<std::string, Unit> units;
  std::vector<Phrase> phrases;  // longest first
};

// The vocabulary of a language code, or null when the reader has none.
const Lexicon* lexicon_for(std::string_view code);
const std::vector<std::string>& lexicon_codes();

}  // namespace zembrota::data_substrate::dates_detail
