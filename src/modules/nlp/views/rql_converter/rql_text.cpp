/*
 * Replaces each quoted value, parameter marker and date word of an RQL text by a mask such as
 * "@1", so that later steps can split and search the text without meeting quotes, or commas and
 * parentheses that belong to a value. One forward scan builds the masked text and the list of
 * lexemes together, and throws RqlError on characters or parentheses it can't accept. The number
 * in a mask is the one-based position in that list, which is how a mask is later resolved to its
 * lexeme or written back as its source. The remaining helpers split masked text into words, check
 * and convert plain decimals, and name bound parameters.
 */
#include "modules/nlp/views/rql_converter/rql_text.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"

namespace zembrota::rql_converter {
namespace {

// The cast matters in these helpers: passing a negative char to the <cctype> functions is
// undefined, and bytes of UTF-8 sequences can be negative.
bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool identifier_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The characters a query may hold outside its quoted values besides letters,
// digits, "_" and white space.
bool structure_char(char c) {
  // "@" is not accepted here, so one typed outside quotes is refused and those in the masked text
  // come only from add(). lexeme_of and unmask rely on this.
  switch (c) {
    case '(': case ')': case ',': case '.': case ':': case '?': case '=': case '<': case '>': case '!':
      return true;
    default:
      return false;
  }
}

// The whole character starting at `at` (a UTF-8 sequence), for messages.
std::string character_at(std::string_view text, std::size_t at) {
  // The lead byte gives the length, so the message doesn't cut a character in half. substr stops
  // at the end of the text, which covers a truncated sequence.
  std::size_t length = 1;
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead >= 0xF0) length = 4;
  else if (lead >= 0xE0) length = 3;
  else if (lead >= 0xC0) length = 2;
  return std::string(text.substr(at, length));
}

// Serves for one run, since run() moves the result out. Each step either advances at_ or throws,
// which is what ends the loop.
class Masker {
 public:
  explicit Masker(std::string_view rql) : in_(rql) {}

  MaskedRql run() {
    while (at_ < in_.size()) step();
    if (level_ > 0)
      throw RqlError("Unbalanced parentheses in the RQL: " + std::to_string(level_) + " \"(\" never closed");
    return std::move(out_);
  }

 private:
  void step() {
    const char c = in_[at_];
    if (c == '\'' || c == '"') return quoted(c);
    if (c == '%') return percent_marker();
    if (c == ':' && colon_marker()) return;
    // Looking back one character keeps the tail of a longer word from matching: in "my_today" the
    // "t" follows "_", so it is copied as plain text. The marker test comes first, so ":today" is
    // a marker and not a date.
    if (identifier_start(c) && (at_ == 0 || !identifier_char(in_[at_ - 1])) && date_word()) return;
    if (c == '(') {
      ++level_;
      if (level_ > out_.deepest_parenthesis_level) out_.deepest_parenthesis_level = level_;
    } else if (c == ')') {
      // Checked before the decrement, so ")(" fails although its counts match. Parentheses within
      // quoted values, %(name)s and today() are consumed elsewhere and don't count.
      if (level_ == 0) throw RqlError("Unbalanced parentheses in the RQL: a \")\" closes nothing");
      --level_;
    } else if (c == '-' || c == '+') {
      sign(c);
    } else if (c == '/' && at_ + 1 < in_.size() && in_[at_ + 1] == '*') {
      throw RqlError("The RQL holds a comment marker (\"/*\"), which is not allowed");
    } else if (!identifier_char(c) && !blank(c) && !structure_char(c)) {
      throw RqlError("The character \"" + character_at(in_, at_) + "\" is not allowed in RQL outside quoted values");
    }
    out_.text += c;
    ++at_;
  }

  // Accepts a sign only directly before a digit: "-5" passes, "- 5" throws. The sign of a day
  // offset doesn't get here, as date_word consumes it.
  void sign(char c) {
    if (c == '-' && at_ + 1 < in_.size() && in_[at_ + 1] == '-')
      throw RqlError("The RQL holds a comment marker (\"--\"), which is not allowed");
    if (at_ + 1 >= in_.size() || !digit(in_[at_ + 1]))
      throw RqlError(std::string("A \"") + c + "\" in the RQL is not the sign of a number");
  }

  // '...' or "...": a doubled quote inside stands for one.
  void quoted(char quote) {
    const std::size_t start = at_;
    std::string value;
    ++at_;
    for (;;) {
      if (at_ >= in_.size())
        throw RqlError("A quoted value in the RQL does not close: " + std::string(in_.substr(start, 40)));
      const char c = in_[at_];
      if (c == quote) {
        if (at_ + 1 < in_.size() && in_[at_ + 1] == quote) {
          value += quote;
          at_ += 2;
          continue;
        }
        ++at_;
        break;
      }
      value += c;
      ++at_;
    }
    // The source keeps the quotes and the doubling while the text is the bare value: 'it''s' gives
    // the text it's.
    add({.kind = RqlLexeme::Kind::Text, .source = std::string(in_.substr(start, at_ - start)), .text = std::move(value)});
  }

  // %(name)s
  void percent_marker() {
    const std::size_t start = at_;
    std::size_t i = at_ + 1;
    if (i < in_.size() && in_[i] == '(') {
      std::size_t name_start = ++i;
      while (i < in_.size() && identifier_char(in_[i])) ++i;
      if (i > name_start && identifier_start(in_[name_start]) && i + 1 < in_.size() && in_[i] == ')' &&
          in_[i + 1] == 's') {
        // at_ must be past the lexeme before add() runs, because add() looks at the next character
        // to decide on a blank. The other lexeme readers keep the same order.
        at_ = i + 2;
        add({.kind = RqlLexeme::Kind::Marker,
             .source = std::string(in_.substr(start, at_ - start)),
             .text = std::string(in_.substr(name_start, i - name_start))});
        return;
      }
    }
    throw RqlError("The character \"%\" is not allowed in RQL outside quoted values, except in a %(name)s marker");
  }

  // :name, unless the colon follows a word (the colon of an INSERT head).
  bool colon_marker() {
    // Returning false leaves at_ where it was, so step() goes on to copy the colon as ordinary
    // text.
    if (at_ > 0 && (identifier_char(in_[at_ - 1]) || in_[at_ - 1] == ')' || in_[at_ - 1] == '?')) return false;
    if (at_ + 1 >= in_.size() || !identifier_start(in_[at_ + 1])) return false;
    const std::size_t start = at_;
    std::size_t i = at_ + 1;
    while (i < in_.size() && identifier_char(in_[i])) ++i;
    at_ = i;
    add({.kind = RqlLexeme::Kind::Marker,
         .source = std::string(in_.substr(start, at_ - start)),
         .text = std::string(in_.substr(start + 1, i - start - 1))});
    return true;
  }

  // TODAY, NOW, today(), now() with an optional "+ n" or "- n" days.
  bool date_word() {
    std::size_t i = at_;
    while (i < in_.size() && identifier_char(in_[i])) ++i;
    const std::string word = ascii_lower(in_.substr(at_, i - at_));
    if (word != "today" && word != "now") return false;
    // end marks what belongs to the lexeme, while j and k look ahead over blanks. Blanks that lead
    // to neither "()" nor an offset stay outside the source.
    std::size_t end = i;
    std::size_t j = i;
    while (j < in_.size() && blank(in_[j])) ++j;
    if (j + 1 < in_.size() && in_[j] == '(' && in_[j + 1] == ')') end = j = j + 2;
    int offset = 0;
    std::size_t k = j;
    while (k < in_.size() && blank(in_[k])) ++k;
    if (k < in_.size() && (in_[k] == '+' || in_[k] == '-')) {
      const int sign = in_[k] == '-' ? -1 : 1;
      std::size_t n = k + 1;
      while (n < in_.size() && blank(in_[n])) ++n;
      std::size_t digits = n;
      while (digits < in_.size() && digit(in_[digits])) ++digits;
      // Five digits at most keep std::stoi in range. "TODAY - 7" gives the offset -7; when the
      // digits are too many or run into a word, the lexeme ends before the sign and the rest is
      // scanned as ordinary text.
      if (digits > n && digits - n <= 5 && (digits == in_.size() || !identifier_char(in_[digits]))) {
        offset = sign * std::stoi(std::string(in_.substr(n, digits - n)));
        end = digits;
      }
    }
    const std::size_t start = at_;
    at_ = end;
    add({.kind = RqlLexeme::Kind::DateWord, .source = std::string(in_.substr(start, end - start)), .day_offset = offset});
    return true;
  }

  void add(RqlLexeme lexeme) {
    out_.lexemes.push_back(std::move(lexeme));
    // A blank on each side keeps the mask a word of its own whatever stood
    // next to it; none is added where one stands already.
    if (!out_.text.empty() && !blank(out_.text.back())) out_.text += ' ';
    // The lexeme is already stored, so the size is its one-based number: the first becomes "@1".
    out_.text += "@" + std::to_string(out_.lexemes.size());
    if (at_ < in_.size() && !blank(in_[at_])) out_.text += ' ';
  }

  std::string_view in_;
  std::size_t at_ = 0;
  int level_ = 0;
  MaskedRql out_;
};

}  // namespace

MaskedRql mask_rql_values(std::string_view rql) { return Masker(rql).run(); }

// Returns null unless the whole word is "@" and a number in range, so "@0" and "@1x" are refused.
// The pointer leads into masked.lexemes and is valid only while that vector lives unchanged.
const RqlLexeme* lexeme_of(std::string_view word, const MaskedRql& masked) {
  if (word.size() < 2 || word[0] != '@') return nullptr;
  std::size_t n = 0;
  for (std::size_t i = 1; i < word.size(); ++i) {
    // Stops at nine digits, so n can't overflow.
    if (!digit(word[i]) || i > 9) return nullptr;
    n = n * 10 + static_cast<std::size_t>(word[i] - '0');
  }
  if (n == 0 || n > masked.lexemes.size()) return nullptr;
  return &masked.lexemes[n - 1];
}

// Sources are appended without being scanned again, so an "@1" inside a quoted value survives.
// Blanks added around masks remain, so name'x' comes back as name 'x'.
std::string unmask(std::string_view text, const MaskedRql& masked) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '@') {
      std::size_t j = i + 1;
      while (j < text.size() && digit(text[j])) ++j;
      if (const RqlLexeme* lexeme = lexeme_of(text.substr(i, j - i), masked)) {
        out += lexeme->source;
        i = j;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// Digits are required on both sides of a point: "-2.50" passes, while ".5", "5.", "1e3" and the
// empty text fail.
bool is_plain_decimal(std::string_view word) {
  std::size_t i = 0;
  if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
  const std::size_t digits = i;
  while (i < word.size() && digit(word[i])) ++i;
  if (i == digits) return false;
  if (i < word.size() && word[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < word.size() && digit(word[i])) ++i;
    if (i == fraction) return false;
  }
  return i == word.size();
}

// Expects a word that is_plain_decimal accepts; an empty one must not get here, as word[0] is read
// at once. "+7" becomes the integer 7 and "2.50" a double.
hostkit::Value decimal_value(std::string_view word) {
  const std::string text(word[0] == '+' ? word.substr(1) : word);
  if (text.find('.') == std::string::npos) {
    try {
      // A whole number too large for long long falls through to the double below, which may lose
      // digits.
      return hostkit::Value(static_cast<long long>(std::stoll(text)));
    } catch (const std::out_of_range&) {
    }
  }
  return hostkit::Value(std::stod(text));
}

// The counter carries on between calls, so names don't repeat. Names used by the query's own
// markers are skipped: with the counter at 0 and a marker "rql_1", the result is "rql_2".
std::string next_parameter_name(int& counter, const std::vector<std::string>& marker_names) {
  std::string name;
  do {
    name = "rql_" + std::to_string(++counter);
  } while (std::find(marker_names.begin(), marker_names.end(), name) != marker_names.end());
  return name;
}

// Meant for masked text, where a quoted value with spaces is a single word. "IN(@1,@2)" gives IN (
// @1 , @2 ) as six words, but operators aren't split off, so "age>=5" stays whole.
std::vector<std::string> rql_words(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) words.push_back(std::move(current));
    // A moved-from string has an unspecified value, so it is cleared before reuse.
    current.clear();
  };
  for (char c : text) {
    if (blank(c)) {
      flush();
    } else if (c == '(' || c == ')' || c == ',') {
      flush();
      words.emplace_back(1, c);
    } else {
      current += c;
    }
  }
  flush();
  return words;
}

}  // namespace zembrota::rql_converter
