// compat::literal_eval: Python literals read as ast.literal_eval reads them,
// with Python's messages for what it refuses.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "modules/nlp/platform/compat_code_points.h"
#include "modules/nlp/platform/compat_numbers.h"
#include "modules/nlp/platform/compat_py_value.h"

namespace zembrota::compat {

// ================================================================ literal_eval

namespace {

// Counts open brackets of all three kinds, not just parentheses; the 201st fails. As the parser
// recurses only through brackets, this bounds its recursion too.
constexpr int kMaxParenDepth = 200;

// Recursive descent with one cursor: parse_operand reads a value with its sign, parse_atom picks a
// reader by the first character, and the bracket readers call parse_operand again. Errors come in
// two kinds that callers can tell apart: `syntax` for text that breaks the grammar, `malformed`
// for expressions, names and values that are not accepted as literals.
class LiteralParser {
 public:
  explicit LiteralParser(std::string_view text) : s_(text) {}

  PyValue parse() {
    skip_blank_lines();
    PyValue v = parse_expression_list();
    skip_blank_lines();
    // What is left over decides the error: `1 + 2` gives a ValueError, `1 2` a SyntaxError.
    if (i_ < s_.size()) unexpected();
    return v;
  }

 private:
  // Line and column are taken from the cursor, so a method that wants the start of its construct
  // reported sets i_ back first.
  [[noreturn]] void syntax(const std::string& msg) const {
    throw SyntaxError(fmt::format("{} (line {}, column {})", msg, line(), column()));
  }
  [[noreturn]] void malformed(std::string_view what) const {
    throw ValueError(fmt::format("malformed node or string on line {}: {}", line(), what));
  }
  // Text that does not continue a literal: an operator, a call or a
  // subscript is a well-formed expression but no literal.
  [[noreturn]] void unexpected() const {
    static constexpr std::string_view kOperators = "+-*/%@&|^~<>=!.([";
    if (i_ < s_.size() && kOperators.find(s_[i_]) != std::string_view::npos)
      malformed(fmt::format("expression at '{}'", excerpt()));
    if (i_ >= s_.size()) syntax("unexpected end of text");
    syntax(fmt::format("invalid syntax at '{}'", excerpt()));
  }
  std::string excerpt() const { return std::string(s_.substr(i_, 20)); }
  std::size_t line() const { return 1 + static_cast<std::size_t>(std::count(s_.begin(), s_.begin() + static_cast<std::ptrdiff_t>(std::min(i_, s_.size())), '\n')); }
  std::size_t column() const {
    // The search begins before the cursor, so a line break under the cursor belongs to the line it
    // ends. At 0 nothing lies before it, and i_ - 1 would wrap around.
    std::size_t nl = i_ == 0 ? std::string_view::npos : s_.rfind('\n', i_ - 1);
    std::size_t from = nl == std::string_view::npos ? 0 : nl + 1;
    return char_count(s_.substr(from), i_ - from) + 1;
  }

  bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }

  // Spaces, tabs, form feeds, comments and line continuations; line breaks
  // too inside brackets.
  void skip_space() {
    // With depth_ at 0 this stops in front of a line break, which ends the expression there.
    // Comments likewise leave their line break unread.
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == ' ' || c == '\t' || c == '\f') ++i_;
      else if (c == '#') {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else if (c == '\\' && (s_.substr(i_ + 1, 1) == "\n" || s_.substr(i_ + 1, 2) == "\r\n")) {
        i_ += s_[i_ + 1] == '\r' ? 3 : 2;
      } else if ((c == '\n' || c == '\r') && depth_ > 0) ++i_;
      else break;
    }
  }

  // Blank and comment lines; an indented first line is an error, as in Python.
  void skip_blank_lines() {
    // Indentation counts as an error only behind a line break. Without one, the cursor may stand
    // right after the literal, where trailing blanks are fine, as are blanks that run to the end
    // of the text.
    bool after_newline = false;
    while (true) {
      std::size_t line_start = i_;
      skip_space();
      if (at('\n') || at('\r')) {
        ++i_;
        after_newline = true;
        continue;
      }
      if (after_newline && i_ > line_start && i_ < s_.size()) {
        i_ = line_start;
        syntax("unexpected indent");
      }
      return;
    }
  }

  void expect(char c) {
    skip_space();
    if (!at(c)) unexpected();
    ++i_;
  }

  // "a, b, c" at the top level or inside parentheses: a tuple when a comma
  // appears, else the single expression.
  PyValue parse_expression_list() {
    skip_space();
    PyValue first = parse_operand();
    skip_space();
    // The comma makes the tuple, not the parentheses: `(1)` is the number 1, `(1,)` a tuple of
    // one.
    if (!at(',')) return first;
    PyValue::Items items{std::move(first)};
    while (at(',')) {
      ++i_;
      skip_space();
      // No value follows, so the comma was a trailing one. The caller judges what comes next, such
      // as `)` or the end of the text.
      if (!starts_operand()) break;
      items.push_back(parse_operand());
      skip_space();
    }
    return PyValue::tuple(std::move(items));
  }

  // Has to cover each first character that parse_operand can read; one missing here would make the
  // comma before it count as trailing. A character accepted wrongly is still refused by
  // parse_operand.
  bool starts_operand() const {
    if (i_ >= s_.size()) return false;
    char c = s_[i_];
    return c == '(' || c == '[' || c == '{' || c == '\'' || c == '"' || c == '-' || c == '+' || c == '.' ||
           std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
  }

  // An atom with at most one sign; a sign applies to numbers only.
  PyValue parse_operand() {
    skip_space();
    if (at('-') || at('+')) {
      bool negate = at('-');
      ++i_;
      skip_space();
      if (at('-') || at('+')) malformed("a repeated sign");
      PyValue v = parse_atom();
      if (v.kind() == PyValue::Kind::Int) {
        if (!negate) return v;
        // -9223372036854775808 arrives already negated (see to_int).
        if (v.as_int() == std::numeric_limits<std::int64_t>::min()) return v;
        // Cannot overflow: the one value without a positive counterpart was returned above.
        return PyValue::integer(-v.as_int());
      }
      if (v.kind() == PyValue::Kind::Float) return PyValue::real(negate ? -v.as_float() : v.as_float());
      malformed("a sign on a value that is not a number");
    }
    return parse_atom();
  }

  PyValue parse_atom() {
    skip_space();
    if (i_ >= s_.size()) syntax("unexpected end of text");
    char c = s_[i_];
    if (c == '[') return parse_list();
    if (c == '(') return parse_parenthesised();
    if (c == '{') return parse_braces();
    if (c == '\'' || c == '"') return parse_strings();
    // A dot begins a number only with a digit behind it: `.5` is read here, a lone `.` ends in
    // `unexpected`.
    if ((c >= '0' && c <= '9') || (c == '.' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1]))))
      return parse_number();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80)
      return parse_name();
    unexpected();
  }

  // Held while a bracket is open. A depth_ above 0 lets skip_space cross line breaks, and the
  // destructor lowers it again on returns and throws alike. If the constructor itself throws,
  // depth_ stays raised, but that error ends the whole parse.
  struct Nest {
    explicit Nest(LiteralParser& p) : p_(p) {
      if (++p_.depth_ > kMaxParenDepth) p_.syntax("too many nested parentheses");
    }
    ~Nest() { --p_.depth_; }
    LiteralParser& p_;
  };

  // Items up to `close`, trailing comma allowed.
  PyValue::Items parse_items(char close) {
    // Starts behind the opening bracket and consumes the closing one. At the end of the text
    // parse_operand throws, so the loop cannot run on; `[1 2]` fails on the missing comma.
    PyValue::Items items;
    skip_space();
    while (!at(close)) {
      items.push_back(parse_operand());
      skip_space();
      if (at(',')) {
        ++i_;
        skip_space();
      } else if (!at(close)) {
        unexpected();
      }
    }
    ++i_;
    return items;
  }

  PyValue parse_list() {
    // Comes before any reading, so that a line break right after `[` already counts as space.
    Nest nest(*this);
    ++i_;
    return PyValue::list(parse_items(']'));
  }

  PyValue parse_parenthesised() {
    Nest nest(*this);
    ++i_;
    skip_space();
    // Handled apart because parse_expression_list needs at least one value.
    if (at(')')) {
      ++i_;
      return PyValue::tuple();
    }
    PyValue v = parse_expression_list();
    expect(')');
    return v;
  }

  PyValue parse_braces() {
    Nest nest(*this);
    ++i_;
    skip_space();
    // Empty braces are a dict; the empty set is written `set()` and read by parse_name.
    if (at('}')) {
      ++i_;
      return PyValue::dict();
    }
    if (at('*')) malformed("dict unpacking");
    PyValue first = parse_operand();
    skip_space();
    // What follows the first value decides: `{1: 2}` is a dict, `{1}` and `{1,}` are sets.
    if (!at(':')) {
      PyValue::Items items{std::move(first)};
      if (at(',')) {
        ++i_;
        auto rest = parse_items('}');
        items.insert(items.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
      } else {
        expect('}');
      }
      return PyValue::set(std::move(items));
    }
    PyValue::Pairs pairs;
    // Each round begins with the cursor on `:` and the key in `first`, which is refilled at the
    // end of the round. Both breaks leave the cursor on `}`, consumed after the loop.
    while (true) {
      ++i_;  // ':'
      PyValue value = parse_operand();
      pairs.emplace_back(std::move(first), std::move(value));
      skip_space();
      if (at('}')) break;
      if (!at(',')) unexpected();
      ++i_;
      skip_space();
      if (at('}')) break;
      if (at('*')) malformed("dict unpacking");
      first = parse_operand();
      skip_space();
      if (!at(':')) unexpected();
    }
    ++i_;
    return PyValue::dict(std::move(pairs));
  }

  PyValue parse_name() {
    std::size_t start = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_' ||
                              static_cast<unsigned char>(s_[i_]) >= 0x80))
      ++i_;
    std::string_view name = s_.substr(start, i_ - start);
    // A quote directly behind the letters makes them a string prefix, so parse_strings reads them
    // again from the start and judges them.
    if (at('\'') || at('"')) {
      i_ = start;
      return parse_strings();
    }
    if (name == "None") return PyValue::none();
    if (name == "True") return PyValue::boolean(true);
    if (name == "False") return PyValue::boolean(false);
    // The one call that is accepted, and only without arguments. For `set(1)` the cursor returns
    // to just behind the name, and the name is refused below.
    if (name == "set") {
      std::size_t save = i_;
      skip_space();
      if (at('(')) {
        ++i_;
        skip_space();
        if (at(')')) {
          ++i_;
          return PyValue::set();
        }
      }
      i_ = save;
    }
    malformed(fmt::format("name '{}'", name));
  }

  // ---- numbers

  // Digits of `is_digit` with single underscores between them; returns the
  // digits without underscores (empty when there is none).
  template <typename IsDigit>
  std::string digit_run(IsDigit is_digit) {
    // `1_000` gives "1000". A doubled or trailing underscore is not consumed, so check_number_end
    // meets it and refuses the number.
    std::string out;
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (is_digit(c)) {
        out += c;
        ++i_;
      } else if (c == '_' && !out.empty() && i_ + 1 < s_.size() && is_digit(s_[i_ + 1])) {
        ++i_;
      } else {
        break;
      }
    }
    return out;
  }

  PyValue parse_number() {
    auto dec = [](char c) { return c >= '0' && c <= '9'; };
    // strchr also finds the terminating NUL of its list, so a NUL byte behind the `0` has to be
    // excluded separately.
    if (at('0') && i_ + 1 < s_.size() && std::strchr("xXoObB", s_[i_ + 1]) && s_[i_ + 1] != '\0') {
      char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i_ + 1])));
      int base = kind == 'x' ? 16 : kind == 'o' ? 8 : 2;
      i_ += 2;
      // One underscore may follow the prefix, but digit_run takes none before a digit: `0x_ff` is
      // 255.
      if (at('_')) ++i_;
      auto in_base = [base](char c) {
        if (base == 16) return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        return c >= '0' && c < static_cast<char>('0' + base);
      };
      std::string digits = digit_run(in_base);
      if (digits.empty()) syntax(fmt::format("invalid {} literal", base == 16 ? "hexadecimal" : base == 8 ? "octal" : "binary"));
      // Also catches digits outside the base: `0b12` is read up to the `1`, and the `2` is refused
      // here.
      check_number_end();
      return PyValue::integer(to_int(digits, base));
    }
    // Empty for `.5`. `text` collects the number without its underscores for py_float.
    std::string int_part = digit_run(dec);
    std::string text = int_part;
    bool is_float = false;
    if (at('.')) {
      is_float = true;
      ++i_;
      text += '.';
      if (i_ < s_.size() && dec(s_[i_])) text += digit_run(dec);
    }
    if (at('e') || at('E')) {
      std::size_t save = i_;
      ++i_;
      std::string exp = "e";
      if (at('+') || at('-')) exp += s_[i_++];
      std::string exp_digits = digit_run(dec);
      if (exp_digits.empty()) {
        // Sets the cursor back so that the error points at the `e`.
        i_ = save;
        syntax("invalid float literal");
      }
      text += exp + exp_digits;
      is_float = true;
    }
    check_number_end();
    if (is_float) return PyValue::real(py_float(text));
    // Floats have already returned, so `007.5` is accepted while `007` is not. Zeros alone are
    // fine: `00` is 0.
    if (int_part.size() > 1 && int_part[0] == '0') {
      if (int_part.find_first_not_of('0') != std::string::npos)
        syntax("leading zeros in decimal integer literals are not permitted; use an 0o prefix for octal integers");
      return PyValue::integer(0);
    }
    return PyValue::integer(to_int(int_part, 10));
  }

  // A number must not run into a letter, digit or underscore: `12ab` is one bad token, not 12
  // followed by a name. The `j` is tested first to get its own message.
  void check_number_end() {
    if (at('j') || at('J')) malformed("complex numbers are not supported");
    if (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_'))
      syntax("invalid decimal literal");
  }

  std::int64_t to_int(const std::string& digits, int base) const {
    // Unsigned, so that 9223372036854775808, one above the signed maximum, can be told from larger
    // values. Beyond 64 bits from_chars itself reports the overflow.
    std::uint64_t v = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
    // The magnitude of INT64_MIN is allowed here; the sign is applied later.
    if (r.ec != std::errc() || v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1)
      malformed(fmt::format("integer {} does not fit in 64 bits", digits));
    // This magnitude fits std::int64_t only as a negative number, so it is returned negated and
    // parse_operand leaves it as it is. In `-9223372036854775808` the walk back from the digits
    // meets the `-`; passing over `(` covers `-(9223372036854775808)`.
    if (v == static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
      // Only valid after a minus sign: look back past spaces for it.
      std::size_t k = i_ - digits.size();
      while (k > 0 && (s_[k - 1] == ' ' || s_[k - 1] == '\t' || s_[k - 1] == '(')) --k;
      if (k == 0 || s_[k - 1] != '-') malformed(fmt::format("integer {} does not fit in 64 bits", digits));
      return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(v);
  }

  // ---- strings

  PyValue parse_strings() {
    // Adjacent literals are joined: `'a' "b"` gives `ab`. They may be on different lines only
    // inside brackets, where skip_space crosses line breaks.
    std::string out;
    bool any = false;
    while (true) {
      skip_space();
      std::size_t start = i_;
      std::size_t k = i_;
      while (k < s_.size() && std::isalpha(static_cast<unsigned char>(s_[k]))) ++k;
      // No quote behind the letters, if there are any. After at least one string this is the
      // normal end, and the cursor stays in front of the letters for the caller to judge.
      if (k >= s_.size() || (s_[k] != '\'' && s_[k] != '"')) {
        if (!any) unexpected();
        break;
      }
      std::string prefix(s_.substr(start, k - start));
      for (char& ch : prefix) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      // `u` changes nothing and `r` turns escapes off. The prefix is in lower case by now, so `R`
      // and `U` work too.
      if (!prefix.empty() && prefix != "r" && prefix != "u") {
        if (prefix == "b" || prefix == "br" || prefix == "rb") malformed("bytes literals are not supported");
        if (prefix == "f" || prefix == "fr" || prefix == "rf") malformed("f-strings are not literals");
        syntax(fmt::format("invalid syntax at '{}'", excerpt()));
      }
      i_ = k;
      out += parse_one_string(prefix == "r");
      any = true;
    }
    return PyValue::str(std::move(out));
  }

  std::string parse_one_string(bool raw) {
    char q = s_[i_];
    // Two quotes followed by anything else are an empty string, closed by the second; it takes
    // three in a row to open a triple-quoted one.
    bool triple = s_.substr(i_, 3) == std::string(3, q);
    std::size_t start = i_;
    i_ += triple ? 3 : 1;
    std::string out;
    while (true) {
      if (i_ >= s_.size()) {
        // Back to the opening quote, so the error names where the string began rather than the end
        // of the text.
        i_ = start;
        syntax(triple ? "unterminated triple-quoted string literal" : "unterminated string literal");
      }
      char c = s_[i_];
      // Inside a triple-quoted string one or two quotes are plain text.
      if (c == q && (!triple || s_.substr(i_, 3) == std::string(3, q))) {
        i_ += triple ? 3 : 1;
        return out;
      }
      if ((c == '\n' || c == '\r') && !triple) {
        i_ = start;
        syntax("unterminated string literal");
      }
      if (c != '\\') {
        out += c;
        ++i_;
        continue;
      }
      if (i_ + 1 >= s_.size()) {
        i_ = start;
        syntax("unterminated string literal");
      }
      // Taking the backslash and the byte behind it together keeps `\'` from ending a raw string;
      // both stay in the result.
      if (raw) {
        out += c;
        out += s_[i_ + 1];
        i_ += 2;
        continue;
      }
      escape(out);
    }
  }

  // Needs exactly `count` digits. from_chars stops early without an error, so `\x4g` is caught by
  // comparing ptr. Eight digits, the most asked for, still fit 32 bits.
  unsigned hex_digits(std::size_t count, const char* what) {
    if (i_ + count > s_.size()) syntax(fmt::format("truncated {} escape", what));
    unsigned v = 0;
    auto r = std::from_chars(s_.data() + i_, s_.data() + i_ + count, v, 16);
    if (r.ec != std::errc() || r.ptr != s_.data() + i_ + count) syntax(fmt::format("truncated {} escape", what));
    i_ += count;
    return v;
  }

  // Called with the cursor on the backslash; parse_one_string has checked that a byte follows.
  void escape(std::string& out) {
    char e = s_[i_ + 1];
    i_ += 2;
    switch (e) {
      // A backslash before a line break joins the two lines and adds nothing.
      case '\n': return;
      case '\r':
        if (at('\n')) ++i_;
        return;
      case '\\': out += '\\'; return;
      case '\'': out += '\''; return;
      case '"': out += '"'; return;
      case 'a': out += '\a'; return;
      case 'b': out += '\b'; return;
      case 'f': out += '\f'; return;
      case 'n': out += '\n'; return;
      case 'r': out += '\r'; return;
      case 't': out += '\t'; return;
      case 'v': out += '\v'; return;
      // The digits name a code point, not a byte: `\xe9` adds U+00E9, which is two bytes in UTF-8.
      case 'x': append_utf8(out, hex_digits(2, "\\xXX")); return;
      case 'u': append_unicode_escape(out, hex_digits(4, "\\uXXXX")); return;
      case 'U': {
        unsigned cp = hex_digits(8, "\\UXXXXXXXX");
        if (cp > 0x10FFFF) syntax("illegal Unicode character");
        append_utf8(out, cp);
        return;
      }
      case 'N': append_utf8(out, named_character()); return;
      default: break;
    }
    // One to three octal digits, the first already in e: `\101` is 1*64 + 0*8 + 1 = 65, the letter
    // A.
    if (e >= '0' && e <= '7') {
      unsigned v = static_cast<unsigned>(e - '0');
      for (int n = 1; n < 3 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7'; ++n)
        v = v * 8 + static_cast<unsigned>(s_[i_++] - '0');
      append_utf8(out, v);
      return;
    }
    // Unknown escapes keep their backslash, as Python does.
    out += '\\';
    // Steps back onto the character behind the backslash, so the string loop copies it like any
    // other, multi-byte ones included.
    i_ -= 1;
  }

  // \uD83D\uDE00 written as two escapes becomes one character; a lone
  // surrogate cannot be held in UTF-8 and becomes U+FFFD.
  void append_unicode_escape(std::string& out, unsigned cp) {
    if (cp >= 0xD800 && cp <= 0xDBFF && s_.substr(i_, 2) == "\\u") {
      std::size_t save = i_;
      i_ += 2;
      unsigned low = hex_digits(4, "\\uXXXX");
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
        return;
      }
      // The second escape is no low surrogate, so it is left unread and becomes a character of its
      // own.
      i_ = save;
    }
    append_utf8(out, cp);
  }

  char32_t named_character() {
    if (!at('{')) syntax("malformed \\N character escape");
    std::size_t close = s_.find('}', i_);
    if (close == std::string_view::npos) syntax("malformed \\N character escape");
    std::string name(s_.substr(i_ + 1, close - i_ - 1));
    UErrorCode status = U_ZERO_ERROR;
    UChar32 cp = u_charFromName(U_UNICODE_CHAR_NAME, name.c_str(), &status);
    if (U_FAILURE(status)) {
      // ICU functions return at once when the status already holds a failure, so it must be reset
      // before the aliases are tried.
      status = U_ZERO_ERROR;
      cp = u_charFromName(U_CHAR_NAME_ALIAS, name.c_str(), &status);
    }
    if (U_FAILURE(status)) syntax(fmt::format("unknown Unicode character name '{}'", name));
    i_ = close + 1;
    return static_cast<char32_t>(cp);
  }

  std::string_view s_;
  std::size_t i_ = 0;
  int depth_ = 0;
};

}  // namespace

PyValue literal_eval(std::string_view text) {
  // Like Python, leading spaces and tabs are forgiven.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // The parser sees the trimmed view, so columns on the first line count from the first character
  // kept.
  return LiteralParser(text).parse();
}

}  // namespace zembrota::compat
