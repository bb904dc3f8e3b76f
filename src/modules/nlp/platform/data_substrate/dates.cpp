// The free-form date reader: tokens are read left to right into date parts
// (numbers waiting to become year, month or day; a month or weekday name; a
// time of day; a relative expression), then the parts are resolved against
// the reference moment.
#include "modules/nlp/platform/data_substrate/dates.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <unordered_set>

#include "modules/nlp/platform/data_substrate/dates_detail.h"

namespace zembrota::data_substrate {
namespace {

using namespace std::chrono;
using dates_detail::Lexicon;
using dates_detail::NumericOrder;
using dates_detail::Phrase;
using dates_detail::Token;
using dates_detail::Unit;

// A number waiting to be read as year, month or day. `label` is 'Y', 'M',
// 'D' once known, 0 before.
struct Slot {
  long long value = 0;
  // Digits as written, which the value alone does not show: three or more mark a year, and a year
  // of one or two digits is moved into the century near the reference date.
  int digits = 0;
  char label = 0;
};

// A time of day as written, before am or pm is applied. The ranges are not checked while reading:
// "25:00" is stored here and refused by clock_time.
struct Clock {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;
  // The finest part the text gave, which later decides how long the period is: "10:30" is a
  // minute, "10am" an hour.
  DateGrain grain = DateGrain::hour;
  std::optional<int> half;  // 0 am, 1 pm
};

// One matched phrase. `amount` comes from the vocabulary and `count` from the text; for counted
// units they are multiplied, so an amount of -1 with a count of 3 moves three units back. For
// weekdays `amount` is the direction.
struct Relative {
  Phrase::Action action = Phrase::Action::now;
  int amount = 0;
  long long count = 1;
  Unit unit = Unit::day;
  int weekday = 0;
};

// What one text yielded in one language. There is at most one weekday, clock and relative
// expression and at most three numbers; a second of a kind makes the reading fail instead of
// replacing the first.
struct Parts {
  std::vector<Slot> slots;
  std::optional<int> weekday;
  std::optional<Clock> clock;
  std::optional<Relative> relative;
  // Also true after a text of nothing but punctuation and filler words, which reads without error
  // but names no date.
  bool empty() const { return slots.empty() && !weekday && !clock && !relative; }
};

// Numbers longer than this name no date part (and would overflow).
constexpr int kMaxDigits = 14;

// Expects ASCII digits and does not check them. The callers bound the length first, as nothing
// here guards against overflow. For "20240517", from 4 and count 2 give 5.
long long digits_value(std::string_view digits, std::size_t from = 0, std::size_t count = std::string_view::npos) {
  long long v = 0;
  for (char c : digits.substr(from, count)) v = v * 10 + (c - '0');
  return v;
}

// Punctuation that may stand between date parts without meaning. ":" and "+" are not in the list,
// so outside a time they count as unknown.
bool is_jump_symbol(const Token& t) {
  static const std::array<std::string_view, 11> jumps = {".", ",", ";", "-", "/", "'", "¿", "?", "¡", "!", "’"};
  return t.kind == Token::Kind::symbol && std::find(jumps.begin(), jumps.end(), t.text) != jumps.end();
}

// Since "." is one of these, "5.17" written without blanks is read as a date and not as a time.
bool is_date_separator(const Token& t) { return t.is_symbol("-") || t.is_symbol("/") || t.is_symbol("."); }

// Reads the tokens of one text with one vocabulary into Parts.
class PartsReader {
 public:
  // Keeps references only: the tokens, the vocabulary and the options must outlive the reader.
  PartsReader(const std::vector<Token>& tokens, const Lexicon& lex, const DateReadOptions& options)
      : tokens_(tokens), lex_(lex), options_(options) {}

  // False when the text holds something that is no date in this language (or
  // two of a kind: two times, two month names, four numbers).
  bool read() {
    while (pos_ < tokens_.size()) {
      Outcome outcome = step();
      // A conflict ends the reading even in fuzzy mode, because skipping a token would not resolve
      // two competing parts.
      if (outcome == Outcome::conflict) return false;
      if (outcome == Outcome::unknown) {
        if (!options_.fuzzy) return false;
        // An unknown outcome leaves the position on the offending token, so exactly that one token
        // is skipped and counted.
        ++skipped_;
        ++pos_;
      }
    }
    return parts_.slots.size() <= 3;
  }
  // Meaningful only after read() returned true; a failed read leaves the parts gathered so far.
  const Parts& parts() const { return parts_; }
  int skipped() const { return skipped_; }

 private:
  // `read` means the tokens were consumed, `unknown` that the token fits nothing here and the
  // position has not moved, `conflict` that the text as a whole cannot be a date in this language.
  enum class Outcome { read, unknown, conflict };

  // Gives null past the end, so look-ahead needs no separate bounds check.
  const Token* at(std::size_t i) const { return i < tokens_.size() ? &tokens_[i] : nullptr; }
  // The token at i when it directly follows the previous one (no blank).
  const Token* glued(std::size_t i) const {
    const Token* t = at(i);
    return t && !t->spaced ? t : nullptr;
  }

  Outcome step() {
    const Token& t = tokens_[pos_];
    // Phrases go first, since their words and numbers would otherwise be taken one by one, as a
    // day number or a time for example.
    if (options_.relative_expressions) {
      if (auto outcome = read_phrase()) return *outcome;
    }
    switch (t.kind) {
      case Token::Kind::number: return read_number();
      case Token::Kind::word: return read_word();
      case Token::Kind::symbol:
        if (is_jump_symbol(t)) {
          ++pos_;
          return Outcome::read;
        }
        return Outcome::unknown;
    }
    return Outcome::unknown;
  }

  // ---- relative expressions

  std::optional<Outcome> read_phrase() {
    // The first phrase in vocabulary order that matches wins, so a phrase that begins with another
    // one has to be listed before it. `rel` is built anew for each phrase, as a failed match may
    // already have written a count or unit into it.
    for (const Phrase& phrase : lex_.phrases) {
      Relative rel;
      rel.action = phrase.action;
      rel.amount = phrase.amount;
      std::size_t end = 0;
      if (!match_phrase(phrase, rel, end)) continue;
      pos_ = end;
      // Here `amount` is the hour: a phrase with amount 12 sets 12:00, to the minute. It fills the
      // clock and not the relative part, so it can still stand beside a date.
      if (phrase.action == Phrase::Action::clock) {
        Clock clock;
        clock.hour = phrase.amount;
        clock.grain = DateGrain::minute;
        return set_clock(clock);
      }
      if (parts_.relative) return Outcome::conflict;
      parts_.relative = rel;
      return Outcome::read;
    }
    return std::nullopt;
  }

  // Compares the phrase's elements one to one with the tokens from the current position. The
  // position itself stays untouched; the caller moves it to `end` on success.
  bool match_phrase(const Phrase& phrase, Relative& rel, std::size_t& end) const {
    std::size_t i = pos_;
    for (const auto& element : phrase.elements) {
      const Token* t = at(i);
      if (!t) return false;
      switch (element.kind) {
        case Phrase::Element::Kind::literal:
          if (!t->is_word() || std::find(element.words.begin(), element.words.end(), t->text) == element.words.end())
            return false;
          break;
        case Phrase::Element::Kind::number:
          // Six digits at most keep the count small; a longer number makes the phrase fail and is
          // left to the number reader.
          if (t->is_number() && t->text.size() <= 6) {
            rel.count = digits_value(t->text);
          } else if (auto it = lex_.number_words.find(t->text); t->is_word() && it != lex_.number_words.end()) {
            rel.count = it->second;
          } else {
            return false;
          }
          break;
        case Phrase::Element::Kind::unit: {
          auto it = lex_.units.find(t->text);
          if (!t->is_word() || it == lex_.units.end()) return false;
          rel.unit = it->second;
          break;
        }
        case Phrase::Element::Kind::weekday: {
          auto it = lex_.weekdays.find(t->text);
          if (!t->is_word() || it == lex_.weekdays.end()) return false;
          rel.weekday = it->second;
          break;
        }
      }
      ++i;
    }
    end = i;
    return true;
  }

  // ---- numbers

  Outcome read_number() {
    // Tries the readings from the most specific to the least: clock, date with separators, run of
    // digits, ordinal, hour with am/pm or a unit word, plain number. The order matters, as a later
    // test would also accept the first number of an earlier form.
    const Token& t = tokens_[pos_];
    if (t.text.size() > kMaxDigits) return Outcome::conflict;
    const Token* next = glued(pos_ + 1);
    const Token* after = glued(pos_ + 2);
    // All three tokens must touch. "10:30" is a clock; with a blank before the colon the number is
    // read on its own.
    if (next && next->is_symbol(":") && after && after->is_number()) return read_clock_from(pos_);
    if (next && is_date_separator(*next) && after && after->is_number()) return read_numeric_date();
    if (t.text.size() == 6 || t.text.size() == 8 || t.text.size() == 12 || t.text.size() == 14)
      return read_digit_run();
    // Lengths of 5, 7, 9 and so on fit neither a year nor one of the digit runs above.
    if (t.text.size() > 4) return Outcome::conflict;
    // A glued suffix such as the one in "17th" fixes the number as the day, so the language's
    // order of day and month no longer matters for it.
    if (next && next->is_word() && lex_.ordinal_suffixes.count(next->text)) {
      pos_ += 2;
      return add_slot({digits_value(t.text), static_cast<int>(t.text.size()), 'D'});
    }
    if (next && (next->is_symbol("º") || next->is_symbol("ª"))) {
      pos_ += 2;
      return add_slot({digits_value(t.text), static_cast<int>(t.text.size()), 'D'});
    }
    // The am/pm words may follow after a blank ("10 pm"), so this look-ahead does not ask for
    // glued tokens.
    if (t.text.size() <= 2 && day_half_at(pos_ + 1)) return read_clock_from(pos_);
    if (t.text.size() <= 2 && at(pos_ + 1) && at(pos_ + 1)->is_word() && lex_.clock_units.count(at(pos_ + 1)->text))
      return read_clock_units();
    // Nothing around the number tells what it is; add_slot or assign_labels decides.
    ++pos_;
    return add_slot({digits_value(t.text), static_cast<int>(t.text.size()), 0});
  }

  Outcome add_slot(Slot slot) {
    // Only a year can have three digits or exceed 31, so "45" and "2024" get their label at once,
    // while 17 or 5 wait until all numbers are known.
    if (slot.label == 0 && (slot.digits >= 3 || slot.value > 31)) slot.label = 'Y';
    if (slot.label != 0) {
      // Two numbers with the same meaning contradict each other, as two month names do.
      for (const Slot& s : parts_.slots) {
        if (s.label == slot.label) return Outcome::conflict;
      }
    }
    parts_.slots.push_back(slot);
    if (parts_.slots.size() > 3) return Outcome::conflict;
    return Outcome::read;
  }

  // 2024-05-17, 17/05/2024, 5.17, 05/2024 (one separator kind throughout),
  // optionally followed by T and a time.
  Outcome read_numeric_date() {
    const std::string separator = tokens_[pos_ + 1].text;
    std::vector<const Token*> numbers{&tokens_[pos_]};
    std::size_t i = pos_ + 1;
    // Takes on numbers while the same separator is glued between them, up to three. Whatever
    // follows, such as another separator kind, is left for the next steps.
    while (numbers.size() < 3) {
      const Token* sep = glued(i);
      const Token* num = glued(i + 1);
      if (!sep || !sep->is_symbol(separator) || !num || !num->is_number()) break;
      numbers.push_back(num);
      i += 2;
    }
    pos_ = i;
    // A leading number of three or more digits means year, month, day by position, whatever the
    // language's order: 2024-05-06 is 6 May everywhere. Otherwise the labels stay open.
    bool year_first = numbers.front()->text.size() >= 3;
    const char iso_labels[] = {'Y', 'M', 'D'};
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      const std::string& digits = numbers[k]->text;
      if (digits.size() > 4) return Outcome::conflict;
      char label = year_first ? iso_labels[k] : 0;
      if (Outcome o = add_slot({digits_value(digits), static_cast<int>(digits.size()), label}); o != Outcome::read)
        return o;
    }
    // ISO date-time: the time glued on with a "T".
    const Token* t = glued(pos_);
    // The "T" counts only when glued on both sides; the time after it is then read as part of the
    // same step.
    if (t && t->is_word("t") && glued(pos_ + 1) && glued(pos_ + 1)->is_number()) {
      ++pos_;
      return read_clock_from(pos_);
    }
    return Outcome::read;
  }

  // 20240517, 240517, 202405171030, 20240517103000.
  Outcome read_digit_run() {
    const std::string& d = tokens_[pos_].text;
    ++pos_;
    // Six digits are year, month, day with two digits each: "240517" gives 24, 5 and 17. The
    // longer runs start with a four-digit year.
    bool short_year = d.size() == 6;
    int y_len = short_year ? 2 : 4;
    for (Slot slot : {Slot{digits_value(d, 0, y_len), y_len, 'Y'}, Slot{digits_value(d, y_len, 2), 2, 'M'},
                      Slot{digits_value(d, y_len + 2, 2), 2, 'D'}}) {
      if (Outcome o = add_slot(slot); o != Outcome::read) return o;
    }
    // Only runs with a four-digit year get here, so the time starts at digit 8: "202405171030" is
    // 17 May 2024, 10:30.
    if (d.size() >= 12) {
      Clock clock;
      clock.hour = static_cast<int>(digits_value(d, 8, 2));
      clock.minute = static_cast<int>(digits_value(d, 10, 2));
      clock.grain = DateGrain::minute;
      if (d.size() == 14) {
        clock.second = static_cast<int>(digits_value(d, 12, 2));
        clock.grain = DateGrain::second;
      }
      return set_clock(clock);
    }
    return Outcome::read;
  }

  // 10:30, 10:30:15.123, 10am, 10 pm, 10:30 de la tarde, 10:30Z, 10:30+02:00.
  Outcome read_clock_from(std::size_t i) {
    Clock clock;
    // Cutting to three digits keeps the value small before the length test below refuses anything
    // over two digits.
    clock.hour = static_cast<int>(digits_value(tokens_[i].text.substr(0, 3)));
    if (tokens_[i].text.size() > 2) return Outcome::conflict;
    ++i;
    if (glued(i) && glued(i)->is_symbol(":") && glued(i + 1) && glued(i + 1)->is_number()) {
      clock.minute = static_cast<int>(digits_value(tokens_[i + 1].text.substr(0, 3)));
      if (tokens_[i + 1].text.size() > 2) return Outcome::conflict;
      clock.grain = DateGrain::minute;
      i += 2;
      if (glued(i) && glued(i)->is_symbol(":") && glued(i + 1) && glued(i + 1)->is_number()) {
        clock.second = static_cast<int>(digits_value(tokens_[i + 1].text.substr(0, 3)));
        if (tokens_[i + 1].text.size() > 2) return Outcome::conflict;
        clock.grain = DateGrain::second;
        i += 2;
        // A fraction is looked for only after seconds, behind a point or a comma. In "10:30 , 5"
        // nothing is glued, so the 5 stays a number of its own.
        if (glued(i) && (glued(i)->is_symbol(".") || glued(i)->is_symbol(",")) && glued(i + 1) &&
            glued(i + 1)->is_number()) {
          std::string fraction = tokens_[i + 1].text.substr(0, 6);
          // Padding on the right gives the digits their weight: "123" becomes "123000", that is
          // 123000 microseconds. Digits past the sixth are cut off, not rounded.
          fraction.resize(6, '0');
          clock.microsecond = static_cast<int>(digits_value(fraction));
          i += 2;
        }
      }
    }
    if (std::size_t end = day_half_at(i)) {
      clock.half = day_half_value(i);
      i = end;
    }
    // The zone is consumed but does not shift the time: "10:30+02:00" gives 10:30. Only here does
    // the position move, so that `i` may start beyond it, after an hour marker.
    pos_ = skip_zone(i);
    return set_clock(clock);
  }

  // "5 hours" (five o'clock), "10h30", "10h 30m 15s".
  Outcome read_clock_units() {
    Clock clock;
    bool any = false;
    std::optional<Unit> last;
    while (const Token* num = at(pos_)) {
      if (!num->is_number() || num->text.size() > 2) break;
      const Token* unit_word = at(pos_ + 1);
      auto it = unit_word && unit_word->is_word() ? lex_.clock_units.find(unit_word->text) : lex_.clock_units.end();
      Unit unit;
      if (it != lex_.clock_units.end()) {
        // A bare number glued to the hour unit is the minutes, as in "10h30". With a blank before
        // it the loop ends and the number is read as something else.
        unit = it->second;
      } else if (last == Unit::hour && !num->spaced) {
        unit = Unit::minute;  // 10h30
      } else {
        break;
      }
      int value = static_cast<int>(digits_value(num->text));
      if (unit == Unit::hour) clock.hour = value;
      if (unit == Unit::minute) clock.minute = value;
      if (unit == Unit::second) clock.second = value;
      // Relies on DateGrain running from coarse to fine: the finest unit seen wins, so "10h 30m"
      // has the grain of a minute.
      clock.grain = std::max(clock.grain, unit == Unit::hour     ? DateGrain::hour
                                          : unit == Unit::minute ? DateGrain::minute
                                                                 : DateGrain::second);
      any = true;
      last = unit;
      // Number and unit word are two tokens; the bare minutes of "10h30" are one.
      pos_ += it != lex_.clock_units.end() ? 2 : 1;
    }
    if (!any) return Outcome::unknown;
    return set_clock(clock);
  }

  Outcome set_clock(const Clock& clock) {
    // "10:30 11:00" is refused here: one text holds one time of day.
    if (parts_.clock) return Outcome::conflict;
    parts_.clock = clock;
    return Outcome::read;
  }

  // End position of the am/pm words that start at i (dots between them
  // skipped), or 0 when none start there.
  std::size_t day_half_at(std::size_t i) const {
    for (const auto& [words, value] : lex_.day_halves) {
      if (std::size_t end = match_words(i, words)) return end;
    }
    return 0;
  }
  // Call only where day_half_at found an end, since 0 stands both for am and for no match. Both
  // methods walk the list in the same order, so the value belongs to the words whose end was
  // returned.
  int day_half_value(std::size_t i) const {
    for (const auto& [words, value] : lex_.day_halves) {
      if (match_words(i, words)) return value;
    }
    return 0;
  }
  // Returns the position after the words, or 0 when they are not there; as at least one token is
  // passed on success, 0 is free for that. Dots are skipped only between words: with the words "p"
  // and "m", "p.m." ends before its last dot, which is then passed over as punctuation.
  std::size_t match_words(std::size_t i, const std::vector<std::string>& words) const {
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (k > 0) {
        while (at(i) && at(i)->is_symbol(".")) ++i;
      }
      if (!at(i) || !at(i)->is_word(words[k])) return 0;
      ++i;
    }
    return i;
  }

  std::size_t skip_zone(std::size_t i) const {
    const Token* t = at(i);
    // The zone words may stand after a blank, an offset may not: in "10:30 -5" the minus stays
    // ordinary punctuation.
    if (t && t->is_word() && (t->text == "z" || t->text == "utc" || t->text == "gmt")) return i + 1;
    if (t && !t->spaced && (t->is_symbol("+") || t->is_symbol("-")) && glued(i + 1) && glued(i + 1)->is_number()) {
      i += 2;
      if (glued(i) && glued(i)->is_symbol(":") && glued(i + 1) && glued(i + 1)->is_number()) i += 2;
    }
    return i;
  }

  // ---- words

  Outcome read_word() {
    const Token& t = tokens_[pos_];
    // Markers are tried before months and fillers, because they turn the number after them into an
    // hour; otherwise it would be kept as a day. Without a number of one or two digits behind
    // them, the words go on to the tests below.
    for (const auto& marker : lex_.hour_markers) {
      std::size_t end = match_words(pos_, marker);
      if (end && at(end) && at(end)->is_number() && at(end)->text.size() <= 2) return read_clock_from(end);
    }
    if (auto it = lex_.months.find(t.text); it != lex_.months.end()) {
      ++pos_;
      // A month name enters the same slots as the numbers, already labelled, so it takes "month"
      // out of the labels the numbers can still get.
      return add_slot({it->second, 2, 'M'});
    }
    if (auto it = lex_.weekdays.find(t.text); it != lex_.weekdays.end()) {
      ++pos_;
      if (parts_.weekday) return Outcome::conflict;
      parts_.weekday = it->second;
      return Outcome::read;
    }
    // The "T" of ISO date-times, in every language.
    bool iso_glue = t.text == "t" && pos_ > 0 && tokens_[pos_ - 1].is_number() && !t.spaced && glued(pos_ + 1) &&
                    glued(pos_ + 1)->is_number();
    // Needed for a digit run followed by a time, such as "20240517T10:30", as the run reader does
    // not look for the "T" itself.
    if (iso_glue || lex_.fillers.count(t.text)) {
      ++pos_;
      return Outcome::read;
    }
    return Outcome::unknown;
  }

  const std::vector<Token>& tokens_;
  const Lexicon& lex_;
  const DateReadOptions& options_;
  std::size_t pos_ = 0;
  int skipped_ = 0;
  Parts parts_;
};

// ---- calendar helpers

struct Ymd {
  // A part without a value was not in the text; resolve_absolute fills it in.
  std::optional<int> year, month, day;
};

// Picks the century that puts the year within 50 years before and 49 after the current one. Read
// in 2024, 73 is 2073 and 80 becomes 1980; read in 2060, 5 becomes 2105.
int two_digit_year(int yy, int current_year) {
  int year = current_year / 100 * 100 + yy;
  if (year >= current_year + 50) year -= 100;
  if (year < current_year - 50) year += 100;
  return year;
}

bool label_fits(char label, const Slot& slot) {
  switch (label) {
    case 'M': return slot.value >= 1 && slot.value <= 12;
    case 'D': return slot.value >= 1 && slot.value <= 31;
    // Years pass here; their range is checked in resolve_absolute.
    default: return true;
  }
}

// Gives every unlabelled number a label, trying the labels still free in the
// language's order (month-day-year or day-month-year) and keeping the first
// assignment where each number fits.
std::optional<Ymd> assign_labels(std::vector<Slot> slots, NumericOrder order, int current_year) {
  // The same text can differ by language: "05/06/2024" is 6 May in month-day-year order and 5 June
  // in day-month-year order, while "17/05/2024" is 17 May in both, as 17 is no month.
  std::string preference = order == NumericOrder::month_day_year ? "MDY" : "DMY";
  std::string free;
  for (char label : preference) {
    if (std::none_of(slots.begin(), slots.end(), [&](const Slot& s) { return s.label == label; })) free += label;
  }
  // The pointers lead into `slots`, which is a copy, so labelling does not change the caller's
  // Parts and the vector must not grow from here on.
  std::vector<Slot*> open;
  for (Slot& s : slots) {
    if (s.label == 0) open.push_back(&s);
  }
  // More numbers than labels left, for example three numbers beside a month name.
  if (open.size() > free.size()) return std::nullopt;
  // A number on its own is a day (the 17th); beside a year it is the month
  // (05/2024).
  bool has_year = free.find('Y') == std::string::npos;
  if (slots.size() == 1 && open.size() == 1) {
    open[0]->label = 'D';
  } else if (open.size() == 1 && has_year && free.find('M') != std::string::npos && label_fits('M', *open[0])) {
    open[0]->label = 'M';
  } else if (!open.empty()) {
    // There may be more labels than numbers; only the first ones are used. With a year taken and
    // 17 left over, "M" does not fit, the next permutation starts with "D", and 17 becomes the
    // day.
    std::string labels = free;
    // next_permutation reaches all arrangements only from the lowest one, and by the same
    // comparison, here the place in `preference`.
    std::sort(labels.begin(), labels.end(), [&](char a, char b) { return preference.find(a) < preference.find(b); });
    bool found = false;
    do {
      bool fits = true;
      for (std::size_t k = 0; k < open.size(); ++k) fits = fits && label_fits(labels[k], *open[k]);
      if (fits) {
        for (std::size_t k = 0; k < open.size(); ++k) open[k]->label = labels[k];
        found = true;
        break;
      }
    } while (std::next_permutation(labels.begin(), labels.end(),
                                   [&](char a, char b) { return preference.find(a) < preference.find(b); }));
    if (!found) return std::nullopt;
  }
  Ymd ymd;
  for (const Slot& s : slots) {
    // Catches labels fixed while reading: "20241317" has its 13 already marked as month and is
    // refused here.
    if (!label_fits(s.label, s)) return std::nullopt;
    int v = static_cast<int>(s.value);
    if (s.label == 'Y') ymd.year = s.digits <= 2 ? two_digit_year(v, current_year) : v;
    if (s.label == 'M') ymd.month = v;
    if (s.label == 'D') ymd.day = v;
  }
  return ymd;
}

// Cuts the day to the month's last one: 31 in February 2024 gives the 29th. The month must be a
// valid one.
year_month_day clamp_day(year y, month m, unsigned d) {
  unsigned last = static_cast<unsigned>((y / m / std::chrono::last).day());
  return y / m / day{std::min(d, last)};
}

year_month_day add_months(year_month_day date, long long n) {
  year_month ym = date.year() / date.month();
  // The addition carries over into the year, in both directions. 31 January 2024 plus one month
  // lands on 29 February, as the day is cut afterwards.
  ym += months{n};
  return clamp_day(ym.year(), ym.month(), static_cast<unsigned>(date.day()));
}

bool year_in_range(int y) { return y >= 1 && y <= 9999; }

// Builds on local_days, so the result is a plain wall-clock value and no time zone enters the
// arithmetic.
hostkit::DateTime at_time(const year_month_day& date, microseconds time_of_day) {
  return hostkit::DateTime{local_days{date}.time_since_epoch() + time_of_day};
}

// Both use floor, which rounds down before 1970 as well: one second before the epoch is 31
// December 1969, 23:59:59, and the time of day is never negative.
year_month_day date_of(hostkit::DateTime t) { return year_month_day{floor<days>(t)}; }
microseconds time_of(hostkit::DateTime t) { return t - floor<days>(t); }

weekday weekday_of(const year_month_day& date) { return weekday{local_days{date}}; }

// Monday = 0 .. Sunday = 6.
int monday_index(const year_month_day& date) { return static_cast<int>(weekday_of(date).iso_encoding()) - 1; }

year_month_day shift_days(const year_month_day& date, long long n) {
  return year_month_day{local_days{date} + days{n}};
}

// The weekday `target` (Monday = 0) relative to `today`: -1 the last one
// before today, 0 the one in today's week, +1 the first one after today.
year_month_day weekday_from(const year_month_day& today, int target, int direction) {
  // The last and next weekday are one to seven days away and never today. On a Wednesday (2), the
  // next Friday (4) is (4-2+6)%7+1 = 2 days ahead, and the last Wednesday is (0+6)%7+1 = 7 days
  // back. Direction 0 stays in the Monday-based week, so it may lie before or after today.
  int current = monday_index(today);
  if (direction < 0) return shift_days(today, -(((current - target + 6) % 7) + 1));
  if (direction > 0) return shift_days(today, ((target - current + 6) % 7) + 1);
  return shift_days(today, target - current);
}

// Unlike weekday_from, the start day itself counts, so the distance is zero to six days. On a
// Wednesday, Monday is 2 days back under on_or_before_today and 5 days ahead otherwise.
year_month_day lone_weekday(const year_month_day& today, int target, LoneWeekday rule) {
  int current = monday_index(today);
  if (rule == LoneWeekday::on_or_before_today) return shift_days(today, -((current - target + 7) % 7));
  return shift_days(today, (target - current + 7) % 7);
}

std::optional<microseconds> clock_time(Clock clock) {
  // 5 pm becomes 17, 12 am becomes 0 and 12 pm stays 12. An hour already above 12 is left alone,
  // so "15:00 pm" is still 15:00.
  if (clock.half) {
    if (clock.hour < 12 && *clock.half == 1) clock.hour += 12;
    if (clock.hour == 12 && *clock.half == 0) clock.hour = 0;
  }
  // Checked after the am/pm step, because that changes the hour. 24:00 and second 60 are refused.
  if (clock.hour < 0 || clock.hour > 23 || clock.minute < 0 || clock.minute > 59 || clock.second < 0 ||
      clock.second > 59)
    return std::nullopt;
  return hours{clock.hour} + minutes{clock.minute} + seconds{clock.second} + microseconds{clock.microsecond};
}

DateGrain unit_grain(Unit unit) {
  switch (unit) {
    case Unit::second: return DateGrain::second;
    case Unit::minute: return DateGrain::minute;
    case Unit::hour: return DateGrain::hour;
    case Unit::day: return DateGrain::day;
    case Unit::week: return DateGrain::week;
    case Unit::month: return DateGrain::month;
    case Unit::year: return DateGrain::year;
  }
  return DateGrain::day;
}

// Units up to the week have a fixed length; months and years go by the calendar and keep the time
// of day. One year after 29 February 2024 is 28 February 2025.
std::optional<hostkit::DateTime> shift(hostkit::DateTime now, Unit unit, long long n) {
  switch (unit) {
    case Unit::second: return now + seconds{n};
    case Unit::minute: return now + minutes{n};
    case Unit::hour: return now + hours{n};
    case Unit::day: return now + days{n};
    case Unit::week: return now + days{7 * n};
    case Unit::month: return at_time(add_months(date_of(now), n), time_of(now));
    case Unit::year: return at_time(add_months(date_of(now), 12 * n), time_of(now));
  }
  return std::nullopt;
}

bool in_range(hostkit::DateTime t) {
  int y = static_cast<int>(date_of(t).year());
  return year_in_range(y);
}

std::optional<DateReading> resolve_relative(const Parts& parts, hostkit::DateTime now) {
  // A number, month name or weekday beside a relative expression would name a second date, so
  // there is no reading.
  if (!parts.slots.empty() || parts.weekday) return std::nullopt;
  const Relative& rel = *parts.relative;
  const year_month_day today = date_of(now);
  DateReading reading;
  reading.relative = true;
  std::optional<hostkit::DateTime> when;
  switch (rel.action) {
    case Phrase::Action::now:
      when = now;
      reading.grain = DateGrain::second;
      break;
    case Phrase::Action::day_offset:
      // The current time of day is kept in the value; the grain says that only the day counts.
      when = now + days{rel.amount};
      reading.grain = DateGrain::day;
      break;
    case Phrase::Action::count_units:
      if (rel.count > 100000) return std::nullopt;
      // The sign of `amount` gives the direction and its size the step: count 3 with amount -1
      // shifts by -3 units.
      when = shift(now, rel.unit, rel.count * rel.amount);
      reading.grain = unit_grain(rel.unit);
      break;
    case Phrase::Action::step_unit:
      // For phrases without a count. An amount of -1 with the unit week goes back seven days to
      // the same weekday; period_of later widens that to the whole week.
      when = shift(now, rel.unit, rel.amount);
      reading.grain = unit_grain(rel.unit);
      break;
    case Phrase::Action::weekday:
      when = at_time(weekday_from(today, rel.weekday, rel.amount), time_of(now));
      reading.grain = DateGrain::day;
      break;
    case Phrase::Action::clock: return std::nullopt;  // read as a clock, never stored here
  }
  if (!when || !in_range(*when)) return std::nullopt;
  // Finer grains and the week are refused: "now" has the grain of a second and takes no clock
  // beside it.
  if (parts.clock) {
    // "yesterday at 5pm": a time of day only fits readings of a day or longer.
    if (reading.grain > DateGrain::day || reading.grain == DateGrain::week) return std::nullopt;
    auto tod = clock_time(*parts.clock);
    if (!tod) return std::nullopt;
    // The written time replaces the one carried over from now.
    when = at_time(date_of(*when), *tod);
    reading.grain = parts.clock->grain;
  }
  reading.when = *when;
  return reading;
}

std::optional<DateReading> resolve_absolute(const Parts& parts, const Lexicon& lex, const DateReadOptions& options,
                                            hostkit::DateTime now) {
  const year_month_day today = date_of(now);
  auto ymd = assign_labels(parts.slots, lex.order, static_cast<int>(today.year()));
  if (!ymd) return std::nullopt;
  // Year and month left out of the text come from the reference moment, each on its own.
  int y = ymd->year.value_or(static_cast<int>(today.year()));
  if (!year_in_range(y)) return std::nullopt;
  unsigned m = static_cast<unsigned>(ymd->month.value_or(static_cast<int>(static_cast<unsigned>(today.month()))));
  year_month_day date;
  if (ymd->day) {
    date = year{y} / month{m} / day{static_cast<unsigned>(*ymd->day)};
    // A day the month does not have, such as 31 April, is refused and not moved to the month's
    // end, since the text named it.
    if (!date.ok()) return std::nullopt;
  } else {
    // Without a day in the text, today's day is used and cut to the month: "February 2024" read on
    // a 31st gives 29 February. The grain set below keeps this filler day from counting.
    date = clamp_day(year{y}, month{m}, static_cast<unsigned>(today.day()));
  }
  // Beside an explicit day the weekday is passed over, without a check that the two agree.
  if (parts.weekday && !ymd->day) {
    if (!ymd->year && !ymd->month) {
      date = lone_weekday(today, *parts.weekday, options.lone_weekday);
    } else {
      // Searches forward from the date built above, not from the start of the month. Read on a
      // 15th, "Friday May 2024" starts at Wednesday 15 May and gives 17 May.
      date = lone_weekday(date, *parts.weekday, LoneWeekday::on_or_after_today);
    }
  }
  // A date without a time stands at midnight.
  microseconds tod{0};
  if (parts.clock) {
    auto t = clock_time(*parts.clock);
    if (!t) return std::nullopt;
    tod = *t;
  }
  DateReading reading;
  reading.when = at_time(date, tod);
  if (!in_range(reading.when)) return std::nullopt;
  // Set only when a month was written without its year; a lone day, weekday or time does not set
  // it.
  reading.year_assumed = ymd->month.has_value() && !ymd->year.has_value();
  // The finest part in the text sets the grain, so the tests run from fine to coarse. With no
  // clock, day, weekday or month, only a year can be left, because resolve has turned away empty
  // parts.
  if (parts.clock) {
    reading.grain = parts.clock->grain;
  } else if (ymd->day || parts.weekday) {
    reading.grain = DateGrain::day;
  } else if (ymd->month) {
    reading.grain = DateGrain::month;
  } else {
    reading.grain = DateGrain::year;
  }
  return reading;
}

std::optional<DateReading> resolve(const Parts& parts, const Lexicon& lex, const DateReadOptions& options,
                                   hostkit::DateTime now) {
  // A text of only punctuation and fillers would otherwise resolve to today.
  if (parts.empty()) return std::nullopt;
  auto reading = parts.relative ? resolve_relative(parts, now) : resolve_absolute(parts, lex, options, now);
  if (reading) reading->language = lex.code;
  return reading;
}

std::vector<const Lexicon*> lexicons_for(const std::vector<std::string>& codes) {
  std::vector<const Lexicon*> out;
  for (const auto& code : codes.empty() ? dates_detail::lexicon_codes() : codes) {
    const Lexicon* lex = dates_detail::lexicon_for(code);
    // Thrown before any text is read, so a wrong language code shows even with an empty text. An
    // empty list of codes stands for all vocabularies.
    if (!lex) throw UnknownDateLanguage("no date vocabulary for language '" + code + "'");
    out.push_back(lex);
  }
  return out;
}

}  // namespace

// Tries the languages in the given order and returns the first one that reads the text without
// skipping anything, so the order decides for texts such as "05/06/2024" that read in several.
// Null comes back for an empty text and when no language fits.
std::optional<DateReading> read_date(std::string_view text, const DateReadOptions& options) {
  const auto lexicons = lexicons_for(options.languages);
  const auto tokens = dates_detail::tokenize(text);
  if (tokens.empty()) return std::nullopt;
  // Fixed once, so all languages resolve against the same moment even across midnight.
  const hostkit::DateTime now = options.now.value_or(current_local_time());
  std::optional<DateReading> best;
  int best_skipped = 0;
  for (const Lexicon* lex : lexicons) {
    PartsReader reader(tokens, *lex, options);
    if (!reader.read()) continue;
    auto reading = resolve(reader.parts(), *lex, options, now);
    if (!reading) continue;
    if (!options.fuzzy || reader.skipped() == 0) return reading;
    // Fuzzy: the language that had to skip the fewest words wins.
    if (!best || reader.skipped() < best_skipped) {
      best = reading;
      best_skipped = reader.skipped();
    }
  }
  return best;
}

// Widens a reading to the stretch its grain covers, with the begin included and the end not. The
// same moment on 17 May 2024, 10:30:15 gives the month from 1 May to 1 June, the minute from 10:30
// to 10:31. Periods that follow each other therefore touch without overlapping.
DatePeriod period_of(const DateReading& reading) {
  const year_month_day date = date_of(reading.when);
  const microseconds tod = time_of(reading.when);
  switch (reading.grain) {
    case DateGrain::year: {
      year_month_day first = date.year() / January / 1;
      return {at_time(first, {}), at_time(first + years{1}, {})};
    }
    case DateGrain::month: {
      year_month_day first = date.year() / date.month() / 1;
      return {at_time(first, {}), at_time(first + months{1}, {})};
    }
    case DateGrain::week: {
      // Weeks run from Monday to the next Monday; a date that is a Monday moves by zero days.
      year_month_day monday = shift_days(date, -monday_index(date));
      return {at_time(monday, {}), at_time(shift_days(monday, 7), {})};
    }
    case DateGrain::day: return {at_time(date, {}), at_time(shift_days(date, 1), {})};
    case DateGrain::hour: {
      auto begin = at_time(date, floor<hours>(tod));
      return {begin, begin + hours{1}};
    }
    case DateGrain::minute: {
      auto begin = at_time(date, floor<minutes>(tod));
      return {begin, begin + minutes{1}};
    }
    case DateGrain::second: {
      auto begin = at_time(date, floor<seconds>(tod));
      return {begin, begin + seconds{1}};
    }
  }
  return {reading.when, reading.when};
}

// ---- periods

namespace {

// Where the period a word introduces lies relative to the date after it.
enum class PeriodSide { within, from_begin, from_end, before_begin, before_end };

// One way to open a period. All the words must stand at the start of the text, in this order.
struct PeriodWords {
  std::vector<std::string> words;
  PeriodSide side;
};

// Words as the tokenizer hands them over (lower case, no accents). "from"
// alone says where the records come from ("the orders from March 2024" are
// March's); only "from ... on" or "onwards" opens the period.
const std::vector<PeriodWords>& period_prefixes() {
  static const std::vector<PeriodWords> prefixes = {
      // The day or year itself included ("on or after 16 June"), before "in"
      // alone takes the first word.
      {{"on", "or", "after"}, PeriodSide::from_begin}, {{"in", "or", "after"}, PeriodSide::from_begin},
      {{"on", "or", "before"}, PeriodSide::before_end}, {{"in", "or", "before"}, PeriodSide::before_end},
      {{"in"}, PeriodSide::within},           {{"during"}, PeriodSide::within},
      {{"en"}, PeriodSide::within},           {{"durante"}, PeriodSide::within},
      {{"since"}, PeriodSide::from_begin},    {{"from"}, PeriodSide::within},
      {{"desde"}, PeriodSide::from_begin},    {{"a", "partir", "de"}, PeriodSide::from_begin},
      {{"after"}, PeriodSide::from_end},      {{"despues", "de"}, PeriodSide::from_end},
      {{"despues", "del"}, PeriodSide::from_end}, {{"antes", "del"}, PeriodSide::before_begin},
      {{"a", "partir", "del"}, PeriodSide::from_begin},
      {{"tras"}, PeriodSide::from_end},       {{"before"}, PeriodSide::before_begin},
      {{"prior", "to"}, PeriodSide::before_begin}, {{"antes", "de"}, PeriodSide::before_begin},
      {{"until"}, PeriodSide::before_end},    {{"till"}, PeriodSide::before_end},
      {{"up", "to"}, PeriodSide::before_end}, {{"hasta"}, PeriodSide::before_end},
  };
  return prefixes;
}

// "between X and Y" and its kin: the opening words and the words between the ends.
struct SpanWords {
  // The opening words must all be there in order, while any single one of the joints is enough.
  std::vector<std::string> opening;
  std::vector<std::string> joints;
};
const std::vector<SpanWords>& span_words() {
  static const std::vector<SpanWords> spans = {
      {{"between"}, {"and"}},  {{"entre"}, {"y", "e"}},   {{"from"}, {"to", "till", "until", "through"}},
      {{"de"}, {"a", "al"}},   {{"desde"}, {"hasta", "a", "al"}},
  };
  return spans;
}

using dates_detail::Token;

// The text of tokens [from, to), blanks where the original had them.
std::string join_tokens(const std::vector<Token>& tokens, std::size_t from, std::size_t to) {
  // The result is tokenized again by read_date, so the blanks matter: "17/05" must stay glued to
  // be read as a date with separators.
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from && tokens[i].spaced) out += ' ';
    out += tokens[i].text;
  }
  return out;
}

// Number of tokens the words take at the start, or 0 when they are not there.
std::size_t leading_words(const std::vector<Token>& tokens, const std::vector<std::string>& words) {
  // Demands at least one token beyond the words, so "since" alone opens nothing and the callers
  // have something left to read.
  if (tokens.size() <= words.size()) return 0;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (!tokens[k].is_word(words[k])) return 0;
  }
  return words.size();
}

// "from May on", "from 2020 onwards", "desde marzo en adelante": the words
// at the end that open the period.
const std::vector<std::vector<std::string>>& onward_endings() {
  static const std::vector<std::vector<std::string>> endings = {
      {"on"}, {"onward"}, {"onwards"}, {"and", "later"}, {"or", "later"}, {"en", "adelante"}};
  return endings;
}

// The number of tokens an onward ending takes at the end, or 0.
std::size_t trailing_onward_words(const std::vector<Token>& tokens) {
  for (const auto& words : onward_endings()) {
    // Leaves at least two tokens before the ending, one for the introducing word and one for the
    // date: "from May on" qualifies, "May on" does not.
    if (tokens.size() <= words.size() + 1) continue;
    const std::size_t at = tokens.size() - words.size();
    bool all = true;
    for (std::size_t k = 0; k < words.size() && all; ++k) all = tokens[at + k].is_word(words[k]);
    if (all) return words.size();
  }
  return 0;
}

DateRange span_of(const DateReading& reading) {
  const DatePeriod period = period_of(reading);
  return DateRange{period.begin, period.end, reading.grain, reading.relative, reading.language, reading.year_assumed};
}

std::optional<DateRange> read_whole_span(std::string_view text, const DateReadOptions& options) {
  auto reading = read_date(text, options);
  if (!reading) return std::nullopt;
  return span_of(*reading);
}

// Ends are exclusive, so the sides come straight from the two bounds. With May 2024, "since"
// begins on 1 May, "after" begins on 1 June, "before" ends at 1 May, and "until" ends at 1 June
// and so still covers May.
std::optional<DateRange> one_sided(const DateRange& inner, PeriodSide side) {
  DateRange out = inner;
  switch (side) {
    case PeriodSide::within: return out;
    case PeriodSide::from_begin: out.end.reset(); return out;
    case PeriodSide::from_end: out.begin = inner.end; out.end.reset(); return out;
    case PeriodSide::before_begin: out.end = inner.begin; out.begin.reset(); return out;
    case PeriodSide::before_end: out.begin.reset(); return out;
  }
  return std::nullopt;
}

std::optional<DateRange> joined_span(const DateRange& first, const DateRange& last) {
  // Ends in the wrong order give no range and are not swapped.
  if (!first.begin || !last.end || *first.begin >= *last.end) return std::nullopt;
  DateRange out = first;
  // Runs from the begin of the first to the end of the last, so "May to July 2024" goes up to 1
  // August. The language stays that of the first end.
  out.end = last.end;
  // The smaller grain is the coarser one: a day joined with a month counts as a month.
  out.grain = std::min(first.grain, last.grain);
  out.relative = first.relative || last.relative;
  // The first end takes its year from the second unless that one is measured
  // from now ("from May to July 2024").
  out.year_assumed = last.year_assumed || (first.year_assumed && last.relative);
  return out;
}

// "between X and Y": split at a joint word, or (no joint) at the first place
// where both sides read.
std::optional<DateRange> read_span(const std::vector<Token>& tokens, const SpanWords& span,
                                   const DateReadOptions& options) {
  const std::size_t start = leading_words(tokens, span.opening);
  if (start == 0) return std::nullopt;
  // Words that read whole are one period ("from January 2024"), not two
  // ends without a joint between them.
  const bool reads_whole = read_whole_span(join_tokens(tokens, start, tokens.size()), options).has_value();
  // Starts one token in, so that the first end is not empty, and moves right until both sides
  // read. The second side is tried first, because the first one is read relative to it.
  for (std::size_t cut = start + 1; cut < tokens.size(); ++cut) {
    const bool joint = tokens[cut].is_word() &&
                       std::find(span.joints.begin(), span.joints.end(), tokens[cut].text) != span.joints.end();
    // A cut without a joint word is tried only where the whole rest is no single date.
    if (!joint && reads_whole) continue;
    const std::size_t second = joint ? cut + 1 : cut;
    if (second >= tokens.size()) break;
    auto second_part = read_whole_span(join_tokens(tokens, second, tokens.size()), options);
    if (!second_part) continue;
    // What the first end leaves out comes from the second ("de enero a marzo
    // de 2025" is January 2025), unless the first is measured from now.
    const std::string first_text = join_tokens(tokens, start, cut);
    DateReadOptions anchored = options;
    // The second end's begin serves as "now" for the first. In "between 5 and 10 May 2024" the
    // lone 5 takes month and year from 10 May 2024, and the range runs from 5 May up to 11 May.
    if (!second_part->relative && second_part->begin) anchored.now = *second_part->begin;
    auto first_part = read_whole_span(first_text, anchored);
    // An expression counted from now must use the real moment, so it is read again without the
    // anchor.
    if (first_part && first_part->relative) first_part = read_whole_span(first_text, options);
    if (!first_part) continue;
    // The first cut where both sides read is final, even when joined_span then refuses the pair.
    return joined_span(*first_part, *second_part);
  }
  return std::nullopt;
}

}  // namespace

// Goes from whole to parts: the text as one date, then two joined ends, then an introducing word
// with one date. Spans come before prefixes because "from" and "desde" open both; a prefix tried
// first could hide the second end.
std::optional<DateRange> read_period(std::string_view text, const DateReadOptions& options) {
  if (auto whole = read_whole_span(text, options)) return whole;
  const auto tokens = dates_detail::tokenize(text);
  for (const SpanWords& span : span_words()) {
    if (auto range = read_span(tokens, span, options)) return range;
  }
  const std::size_t onward = trailing_onward_words(tokens);
  for (const PeriodWords& prefix : period_prefixes()) {
    const std::size_t start = leading_words(tokens, prefix.words);
    if (start == 0) continue;
    // The onward words are cut off before reading and override the side: "from May on" is open at
    // its end, although "from" alone stays within May.
    if (auto inner = read_whole_span(join_tokens(tokens, start, tokens.size() - onward), options))
      return one_sided(*inner, onward ? PeriodSide::from_begin : prefix.side);
  }
  return std::nullopt;
}

namespace {

// Words that introduce a period or join its ends ("since", "a partir de",
// "between ... and").
const std::vector<std::string>& period_introducing_words() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> all;
    // Phrases are broken into single words, so "partir" counts on its own. Repeats are harmless,
    // as the list is only searched.
    for (const PeriodWords& prefix : period_prefixes()) all.insert(all.end(), prefix.words.begin(), prefix.words.end());
    for (const SpanWords& span : span_words()) {
      all.insert(all.end(), span.opening.begin(), span.opening.end());
      all.insert(all.end(), span.joints.begin(), span.joints.end());
    }
    for (const auto& ending : onward_endings()) all.insert(all.end(), ending.begin(), ending.end());
    return all;
  }();
  return words;
}

// Every word the reader of any language can take as part of a period: the
// vocabularies' words, the period words and the zone and ISO letters. A text
// holding another word never reads as a period, as the reader is strict.
const std::unordered_set<std::string>& period_vocabulary() {
  // Built once from all vocabularies, whatever languages a caller asks for, so it can only be
  // wider than needed. A word the reader newly accepts has to be found here too, otherwise
  // read_trailing_period drops runs that contain it.
  static const std::unordered_set<std::string> vocabulary = [] {
    std::unordered_set<std::string> words(period_introducing_words().begin(), period_introducing_words().end());
    // These words are accepted directly in the reader's code and appear here by hand, independent
    // of the vocabularies.
    words.insert({"t", "z", "utc", "gmt"});
    auto add_keys = [&](const auto& map) {
      for (const auto& entry : map) words.insert(entry.first);
    };
    auto add_lists = [&](const auto& lists) {
      for (const auto& list : lists) words.insert(list.begin(), list.end());
    };
    for (const std::string& code : dates_detail::lexicon_codes()) {
      const Lexicon& lex = *dates_detail::lexicon_for(code);
      add_keys(lex.months);
      add_keys(lex.weekdays);
      add_keys(lex.clock_units);
      add_keys(lex.number_words);
      add_keys(lex.units);
      words.insert(lex.fillers.begin(), lex.fillers.end());
      words.insert(lex.ordinal_suffixes.begin(), lex.ordinal_suffixes.end());
      add_lists(lex.hour_markers);
      for (const auto& [half_words, value] : lex.day_halves) words.insert(half_words.begin(), half_words.end());
      for (const Phrase& phrase : lex.phrases)
        for (const Phrase::Element& element : phrase.elements) words.insert(element.words.begin(), element.words.end());
    }
    return words;
  }();
  return vocabulary;
}

// True when a word of an ask holds a letter run no period is written with.
bool outside_period_vocabulary(const std::string& word) {
  // One word of an ask may split into several tokens; numbers and symbols do not rule it out, only
  // letter runs do.
  for (const Token& token : dates_detail::tokenize(word))
    if (token.is_word() && !period_vocabulary().count(token.text)) return true;
  return false;
}

// True when the words a period's date is written with hold more than a
// number below 1000: a month or weekday name, a relative word, a year, or a
// date written with separators ("17/05", "2024-06-01").
bool holds_more_than_a_small_number(const std::vector<Token>& tokens) {
  const std::vector<std::string>& period_words = period_introducing_words();
  for (const Token& token : tokens) {
    // "since 5" holds nothing but a small number and gives false; "since 2024", "since 5/6" and
    // "since 5 May" give true.
    if (token.is_number() && token.text.size() >= 4) return true;
    if (!token.is_number() && !token.is_word()) return true;
    if (token.is_word() && std::find(period_words.begin(), period_words.end(), token.text) == period_words.end())
      return true;
  }
  return false;
}

// True when the words a period's date would be written with are one decimal
// number ("1.85", "2,5"), after the words that introduce a period: a
// measure, read as a month and a short year only by accident. A month and
// its full year ("03.2024") and a day with its month and year stay dates.
bool writes_a_decimal_number(const std::vector<Token>& tokens) {
  const std::vector<std::string>& period_words = period_introducing_words();
  std::size_t first = 0;
  while (first < tokens.size() && tokens[first].is_word() &&
         std::find(period_words.begin(), period_words.end(), tokens[first].text) != period_words.end())
    ++first;
  // Exactly three tokens must be left after the introducing words. "1.5.2024" has five and so
  // stays a date.
  if (tokens.size() - first != 3) return false;
  const Token& whole = tokens[first];
  const Token& point = tokens[first + 1];
  const Token& fraction = tokens[first + 2];
  // The length of the last number separates the cases: "1.85" is a decimal, "03.2024" a month with
  // its year. A blank on either side of the point also rules the decimal out.
  return whole.is_number() && (point.is_symbol(".") || point.is_symbol(",")) && !point.spaced &&
         fraction.is_number() && !fraction.spaced && fraction.text.size() < 4;
}

// True when the first figure after the words ("at -18", "+4") is a number
// written with its sign: a measure below or above zero, which no date is
// written as; its minus is no separator of a date.
bool writes_a_signed_number(const std::vector<Token>& tokens) {
  std::size_t first = 0;
  while (first < tokens.size() && tokens[first].is_word()) ++first;
  if (first + 1 >= tokens.size()) return false;
  const Token& sign = tokens[first];
  const Token& number = tokens[first + 1];
  const bool is_sign = sign.is_symbol("-") || sign.is_symbol("+") || sign.is_symbol("\u2212");
  // The sign must open the text or follow a blank, and touch its number. In "at -18" it belongs to
  // the 18; in "may-18" it is glued to the word and stays a separator.
  return is_sign && (first == 0 || sign.spaced) && number.is_number() && !number.spaced;
}

}  // namespace

// True for text such as "since" or "between and", which announces a period but names none. A
// number or symbol makes it false, as does an empty text. Fillers of all vocabularies count, since
// no language is passed in.
bool only_period_words(std::string_view text) {
  const auto tokens = dates_detail::tokenize(text);
  if (tokens.empty()) return false;
  const std::vector<std::string>& introducing = period_introducing_words();
  for (const Token& token : tokens) {
    if (!token.is_word()) return false;
    if (std::find(introducing.begin(), introducing.end(), token.text) != introducing.end()) continue;
    bool filler = false;
    for (const std::string& code : dates_detail::lexicon_codes())
      if (const auto* lexicon = dates_detail::lexicon_for(code); lexicon && lexicon->fillers.count(token.text)) filler = true;
    if (!filler) return false;
  }
  return true;
}

std::optional<TrailingPeriod> read_trailing_period(const std::vector<std::string>& words,
                                                   const DateReadOptions& options) {
  // Read strictly, only the runs after the last word no period is written
  // with can read.
  std::size_t first_readable = 0;
  // In fuzzy mode the start stays at 0, because the reader may then skip foreign words. Otherwise
  // each word outside the vocabulary moves it: in "orders since May 2024" it becomes 1.
  for (std::size_t i = 0; !options.fuzzy && i < words.size(); ++i)
    if (outside_period_vocabulary(words[i])) first_readable = i + 1;
  // Goes from the longest run to the shortest, so introducing words are taken along: the example
  // yields "since May 2024", open at its end, and not just "May 2024".
  for (std::size_t first = first_readable; first < words.size(); ++first) {
    std::string text;
    for (std::size_t i = first; i < words.size(); ++i) text += (i > first ? " " : "") + words[i];
    const std::vector<Token> tokens = dates_detail::tokenize(text);
    // Measures at the end of an ask would often read as a day or month, so such a run is passed
    // over before any reading is tried; a shorter one may still qualify.
    if (!holds_more_than_a_small_number(tokens) || writes_a_decimal_number(tokens) || writes_a_signed_number(tokens))
      continue;
    if (auto range = read_period(text, options)) return TrailingPeriod{first, *range};
  }
  return std::nullopt;
}

std::optional<PeriodUnitWord> read_period_unit(std::string_view word) {
  struct Entry {
    const char* word;
    PeriodUnit unit;
    // Tells "monthly" from "month": both have the same unit.
    bool adjective;
  };
  using U = PeriodUnit;
  // Compared as the date tokens read words: lower case, without accents.
  static const Entry entries[] = {
      {"day", U::day, false},           {"days", U::day, false},           {"daily", U::day, true},
      {"week", U::week, false},         {"weeks", U::week, false},         {"weekly", U::week, true},
      {"month", U::month, false},       {"months", U::month, false},       {"monthly", U::month, true},
      {"quarter", U::quarter, false},   {"quarters", U::quarter, false},   {"quarterly", U::quarter, true},
      {"year", U::year, false},         {"years", U::year, false},         {"yearly", U::year, true},
      {"annual", U::year, true},        {"annually", U::year, true},       {"dia", U::day, false},
      {"dias", U::day, false},          {"diario", U::day, true},          {"diaria", U::day, true},
      {"diarios", U::day, true},        {"diarias", U::day, true},         {"semana", U::week, false},
      {"semanas", U::week, false},      {"semanal", U::week, true},        {"semanales", U::week, true},
      {"mes", U::month, false},         {"meses", U::month, false},        {"mensual", U::month, true},
      {"mensuales", U::month, true},    {"trimestre", U::quarter, false},  {"trimestres", U::quarter, false},
      {"trimestral", U::quarter, true}, {"trimestrales", U::quarter, true}, {"ano", U::year, false},
      {"anos", U::year, false},         {"anual", U::year, true},          {"anuales", U::year, true},
  };
  const auto tokens = dates_detail::tokenize(word);
  // Exactly one word is expected; "3 days" or an empty text gives no unit. The tokenizer has
  // already lowered the case and dropped accents, which is why the table lists "ano" and "dia".
  if (tokens.size() != 1 || !tokens.front().is_word()) return std::nullopt;
  const std::string& lowered = tokens.front().text;
  for (const Entry& e : entries)
    if (lowered == e.word) return PeriodUnitWord{e.unit, e.adjective};
  return std::nullopt;
}

// The name is the English singular, also for a unit that was read from a Spanish word.
std::string_view period_unit_name(PeriodUnit unit) {
  switch (unit) {
    case PeriodUnit::day: return "day";
    case PeriodUnit::week: return "week";
    case PeriodUnit::month: return "month";
    case PeriodUnit::quarter: return "quarter";
    case PeriodUnit::year: return "year";
  }
  return "";
}

// The locale must equal a known code exactly. For any other one the list is empty, which read_date
// takes as all vocabularies.
std::vector<std::string> date_languages_for(std::string_view locale) {
  const auto& known = known_date_languages();
  if (std::find(known.begin(), known.end(), locale) != known.end()) return {std::string(locale)};
  return {};
}

const std::vector<std::string>& known_date_languages() { return dates_detail::lexicon_codes(); }

hostkit::DateTime current_local_time() {
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  // Converts to the machine's local time into a buffer of its own, so concurrent calls do not
  // share one as they would with localtime.
  localtime_r(&t, &local);
  // The calendar conversion works in whole seconds, so the part below a second is taken from the
  // clock separately and added back at the end.
  const auto micro = duration_cast<microseconds>(now.time_since_epoch()) % seconds{1};
  // std::tm counts years from 1900 and months from 0.
  const year_month_day date = year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                              day{static_cast<unsigned>(local.tm_mday)};
  return at_time(date, hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec} +
                           (micro.count() < 0 ? microseconds{0} : micro));
}

}  // namespace zembrota::data_substrate
