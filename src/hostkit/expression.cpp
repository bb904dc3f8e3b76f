/*
 * Evaluates small Python-like expressions over JSON values, with names supplied by a resolver
 * callback. Text passes through tokenize(), then Parser, which builds a tree of Node, and
 * evaluate() walks that tree recursively. Malformed text ends in ExpressionError, thrown through
 * invalid() with a position, while operations that do not fit their values end in
 * ExpressionEvaluationError, thrown through failed(). Parsing finishes before the first name is
 * resolved, so a syntax error shows up without any call to the resolver. Integers are 64-bit and
 * overflow is an error, not a wrap.
 */
#include "hostkit/expression.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>

namespace hostkit {
namespace {

using Json = ExpressionValue;

// ---------------------------------------------------------------- tokens

enum class Tok { Number, String, Name, Keyword, Op, End };

// pos is a zero-based byte offset, which differs from a character count once the text holds
// multi-byte characters. For a text, the text field keeps the raw source with its quotes, for
// error messages, and literal has the unescaped value.
struct Token {
  Tok kind = Tok::End;
  std::string text;  // operator, keyword or name; the raw text of a number
  Json literal;      // value of a number or a text
  std::size_t pos = 0;
};

// Bytes from 0x80 up count as letters, so UTF-8 names pass without being decoded. The parameter is
// unsigned because std::isalpha is undefined for negative values.
bool is_name_start(unsigned char c) { return c == '_' || std::isalpha(c) || c >= 0x80; }
bool is_name_char(unsigned char c) { return is_name_start(c) || std::isdigit(c); }

// The match is exact and case-sensitive: "true" and "True" are keywords, but "TRUE" and "And" are
// ordinary names that go to the resolver.
bool is_keyword(std::string_view w) {
  static constexpr std::string_view kWords[] = {"and", "or",   "not",   "in",   "is",    "True",
                                                "False", "None", "true", "false", "null"};
  for (auto k : kWords)
    if (w == k) return true;
  return false;
}

[[noreturn]] void invalid(const std::string& what, std::size_t pos) {
  throw ExpressionError(fmt::format("{} at position {}", what, pos));
}

// Reads from i and leaves i just past the number. A sign is not part of it; the parser treats that
// as a unary operator. "1." and "1e3" are reals, "10" is an integer.
Token read_number(std::string_view s, std::size_t& i) {
  const std::size_t start = i;
  bool real = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  if (i < s.size() && s[i] == '.') {
    real = true;
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // Looks ahead with j and moves i only once a digit is found. For "2e+" i stays on the "e", and
    // the name check below then refuses the number.
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
      real = true;
      i = j;
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    }
  }
  // Without this, "12abc" would split into the number 12 and the name abc.
  if (i < s.size() && is_name_start(static_cast<unsigned char>(s[i]))) invalid("invalid number", start);
  Token t{Tok::Number, std::string(s.substr(start, i - start)), nullptr, start};
  if (t.text == ".") invalid("unexpected '.'", start);
  if (real) {
    // A real past the range of a double is refused like an integer past its
    // range (no value would stand for it); one too small to represent reads
    // as the nearest double (0.0), as Python reads it.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(t.text.c_str(), &end);
    if (errno == ERANGE && std::isinf(v)) invalid("number out of range", start);
    t.literal = v;
  } else {
    errno = 0;
    char* end = nullptr;
    // Base 10 is fixed, so "010" is ten. As the sign is separate, the lowest 64-bit integer cannot
    // be written directly: the digits of -9223372036854775808 are already too large by one.
    const long long v = std::strtoll(t.text.c_str(), &end, 10);
    if (errno == ERANGE) invalid("number too large", start);
    t.literal = static_cast<std::int64_t>(v);
  }
  return t;
}

// Expects i on the opening quote and leaves it after the closing one. The other kind of quote may
// appear inside unescaped.
Token read_string(std::string_view s, std::size_t& i) {
  const std::size_t start = i;
  const char quote = s[i++];
  std::string out;
  while (i < s.size() && s[i] != quote) {
    char c = s[i++];
    if (c == '\\' && i < s.size()) {
      const char e = s[i++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': case '\'': case '"': out += e; break;
        // An unknown escape keeps its backslash, so '\d' is two characters.
        default: out += '\\'; out += e;
      }
      continue;
    }
    out += c;
  }
  if (i >= s.size()) invalid("unterminated text", start);
  ++i;
  return Token{Tok::String, std::string(s.substr(start, i - start)), Json(out), start};
}

std::vector<Token> tokenize(std::string_view s) {
  // Two-character operators are tried before single ones; otherwise "<=" would be read as "<" and
  // "=". "**" and a lone "=" are no operators of the grammar, but are read as tokens so that
  // unexpected() can give each its own message.
  static constexpr std::string_view kTwo[] = {"==", "!=", "<=", ">=", "//", "**"};
  static constexpr std::string_view kOne = "+-*/%<>()[],.=";
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      out.push_back(read_number(s, i));
    } else if (c == '\'' || c == '"') {
      out.push_back(read_string(s, i));
    } else if (is_name_start(c)) {
      const std::size_t start = i;
      while (i < s.size() && is_name_char(static_cast<unsigned char>(s[i]))) ++i;
      std::string word(s.substr(start, i - start));
      const Tok kind = is_keyword(word) ? Tok::Keyword : Tok::Name;
      out.push_back(Token{kind, std::move(word), nullptr, start});
    } else {
      std::string op;
      for (auto two : kTwo)
        if (s.substr(i, 2) == two) op = two;
      if (op.empty() && kOne.find(static_cast<char>(c)) != std::string_view::npos) op = std::string(1, static_cast<char>(c));
      // Bytes from 0x80 up were taken as names above, so the character quoted here is a single
      // ASCII one.
      if (op.empty()) invalid(fmt::format("unexpected character '{}'", static_cast<char>(c)), i);
      out.push_back(Token{Tok::Op, op, nullptr, i});
      i += op.size();
    }
  }
  // The closing End token means the list is not empty even for blank text, which peek() and next()
  // rely on.
  out.push_back(Token{Tok::End, "", nullptr, s.size()});
  return out;
}

// ---------------------------------------------------------------- syntax tree

struct Node {
  // kind has no default value, so nodes are created through make(), which sets it.
  enum Kind { Literal, Name, List, Unary, Not, Binary, And, Or, Compare } kind;
  Json literal;                              // Literal
  std::string text;                          // Name; operator of Unary / Binary
  // evaluate() indexes these without checking: Unary and Not have one, Binary two, Compare one
  // more than it has operators. And and Or have at least two, a List may have none.
  std::vector<std::unique_ptr<Node>> parts;  // operands
  std::vector<std::string> ops;              // Compare: one operator per pair
};
using NodePtr = std::unique_ptr<Node>;

NodePtr make(Node::Kind kind) {
  auto n = std::make_unique<Node>();
  n->kind = kind;
  return n;
}

// Recursive descent with one method per level of precedence, from loosest to tightest: or, and,
// not, comparisons, + and -, then * / // %, unary signs, and atoms. Each method calls the next
// tighter one for its operands, so "1 + 2 * 3 < 9" compares 1 + (2 * 3) with 9.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  NodePtr parse_all() {
    if (peek().kind == Tok::End) invalid("empty expression", 0);
    auto root = parse_or();
    // Catches leftovers after a complete expression, such as the second number in "1 2".
    if (peek().kind != Tok::End) unexpected();
    return root;
  }

 private:
  // Nesting guard: parentheses, brackets and unary operators each count one.
  struct Deeper {
    // Counts on construction and releases on scope exit, so siblings do not add up: "(1) + (2)"
    // reaches depth one. If it throws, the destructor does not run, but the exception abandons the
    // whole parse anyway.
    explicit Deeper(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxExpressionDepth)
        invalid(fmt::format("expression nested deeper than {} levels", kMaxExpressionDepth), p_.peek().pos);
    }
    ~Deeper() { --p_.depth_; }
    Parser& p_;
  };

  // Looking past the end yields the End token, so callers can look ahead without a bounds check.
  const Token& peek(std::size_t ahead = 0) const { return t_[std::min(k_ + ahead, t_.size() - 1)]; }
  // Returns the current token and then advances, but stays on End. The reference remains valid
  // because t_ does not change during the parse.
  const Token& next() { return t_[k_ < t_.size() - 1 ? k_++ : k_]; }
  bool at_keyword(std::string_view w, std::size_t ahead = 0) const {
    return peek(ahead).kind == Tok::Keyword && peek(ahead).text == w;
  }
  bool at_op(std::string_view op) const { return peek().kind == Tok::Op && peek().text == op; }

  [[noreturn]] void unexpected() const {
    const Token& tok = peek();
    if (tok.kind == Tok::End) invalid("unexpected end of expression", tok.pos);
    if (tok.kind == Tok::Op && tok.text == "=") invalid("'=' is not a comparison (write '==')", tok.pos);
    if (tok.kind == Tok::Op && tok.text == "**") invalid("'**' is not allowed", tok.pos);
    invalid(fmt::format("unexpected '{}'", tok.text), tok.pos);
  }

  void expect_op(std::string_view op) {
    if (!at_op(op)) unexpected();
    next();
  }

  // A lone operand is returned unwrapped; a chain such as "a or b or c" becomes one node with
  // three parts.
  NodePtr parse_or() {
    auto left = parse_and();
    if (!at_keyword("or")) return left;
    auto n = make(Node::Or);
    n->parts.push_back(std::move(left));
    while (at_keyword("or")) {
      next();
      n->parts.push_back(parse_and());
    }
    return n;
  }

  NodePtr parse_and() {
    auto left = parse_not();
    if (!at_keyword("and")) return left;
    auto n = make(Node::And);
    n->parts.push_back(std::move(left));
    while (at_keyword("and")) {
      next();
      n->parts.push_back(parse_not());
    }
    return n;
  }

  // Binds looser than comparisons: "not a == b" negates the whole comparison. The recursion allows
  // "not not x".
  NodePtr parse_not() {
    if (!at_keyword("not")) return parse_comparison();
    Deeper guard(*this);
    next();
    auto n = make(Node::Not);
    n->parts.push_back(parse_not());
    return n;
  }

  // The comparison operator at the cursor, consumed; none when there is none.
  std::optional<std::string> comparison_operator() {
    static constexpr std::string_view kOps[] = {"==", "!=", "<", "<=", ">", ">="};
    if (peek().kind == Tok::Op)
      for (auto op : kOps)
        if (peek().text == op) return next().text;
    if (at_keyword("in")) return next(), std::string("in");
    // Both words are checked before either is consumed. A "not" without "in" stays at the cursor
    // and is refused later as unexpected.
    if (at_keyword("not") && at_keyword("in", 1)) return next(), next(), std::string("not in");
    if (at_keyword("is")) {
      next();
      // "a is not b" is therefore the single operator "is not", rather than "is" applied to a
      // negated b.
      if (at_keyword("not")) return next(), std::string("is not");
      return std::string("is");
    }
    return std::nullopt;
  }

  // Chains go into one node instead of nesting: "1 < x <= 5" gives the operators < and <= over the
  // three parts 1, x and 5.
  NodePtr parse_comparison() {
    auto left = parse_arith();
    auto op = comparison_operator();
    if (!op) return left;
    auto n = make(Node::Compare);
    n->parts.push_back(std::move(left));
    while (op) {
      n->ops.push_back(*op);
      n->parts.push_back(parse_arith());
      op = comparison_operator();
    }
    return n;
  }

  NodePtr binary(std::string op, NodePtr l, NodePtr r) {
    auto n = make(Node::Binary);
    n->text = std::move(op);
    n->parts.push_back(std::move(l));
    n->parts.push_back(std::move(r));
    return n;
  }

  // The loop makes operators group to the left, so "10 - 4 - 3" is (10 - 4) - 3 = 3. Each round
  // nests the tree one level deeper without counting in depth_.
  NodePtr parse_arith() {
    auto left = parse_term();
    while (at_op("+") || at_op("-")) {
      std::string op = next().text;
      left = binary(std::move(op), std::move(left), parse_term());
    }
    return left;
  }

  NodePtr parse_term() {
    auto left = parse_factor();
    while (at_op("*") || at_op("/") || at_op("//") || at_op("%")) {
      std::string op = next().text;
      left = binary(std::move(op), std::move(left), parse_factor());
    }
    return left;
  }

  // Signs bind tighter than the operators of parse_term(), so "-7 // 2" is (-7) // 2.
  NodePtr parse_factor() {
    if (at_op("-") || at_op("+")) {
      Deeper guard(*this);
      auto n = make(Node::Unary);
      n->text = next().text;
      n->parts.push_back(parse_factor());
      return n;
    }
    auto atom = parse_atom();
    refuse_trailer();
    return atom;
  }

  // What may follow an operand in general-purpose languages and is refused here.
  void refuse_trailer() const {
    // Such a token could not continue an expression in any case; the checks here replace the
    // general message with one that names the feature. They apply after any atom, so "[1][0]" is
    // refused as a subscript.
    if (at_op("(")) invalid("function calls are not allowed", peek().pos);
    if (at_op(".")) invalid("attribute access is not allowed", peek().pos);
    if (at_op("[")) invalid("subscripts are not allowed", peek().pos);
  }

  NodePtr literal(Json v) {
    auto n = make(Node::Literal);
    n->literal = std::move(v);
    return n;
  }

  NodePtr parse_atom() {
    const Token& tok = peek();
    switch (tok.kind) {
      case Tok::Number:
      case Tok::String:
        return literal(next().literal);
      case Tok::Name: {
        auto n = make(Node::Name);
        n->text = next().text;
        return n;
      }
      case Tok::Keyword:
        if (tok.text == "True" || tok.text == "true") return next(), literal(true);
        if (tok.text == "False" || tok.text == "false") return next(), literal(false);
        if (tok.text == "None" || tok.text == "null") return next(), literal(nullptr);
        // Keywords that are no values, such as "and" or "in", end here when an operand is
        // expected.
        unexpected();
      case Tok::Op:
        if (tok.text == "(") return parse_parenthesised();
        if (tok.text == "[") return parse_sequence("]");
        unexpected();
      case Tok::End:
        unexpected();
    }
    unexpected();
  }

  // "(x)" is x; "()" , "(x,)" and "(x, y)" are tuples, kept as lists.
  NodePtr parse_parenthesised() {
    Deeper guard(*this);
    next();
    if (at_op(")")) return next(), make(Node::List);
    auto first = parse_or();
    if (at_op(")")) return next(), std::move(first);
    auto n = make(Node::List);
    n->parts.push_back(std::move(first));
    while (at_op(",")) {
      next();
      // Accepts a trailing comma. This is what makes "(x,)" a list of one while "(x)" remains
      // plain x.
      if (at_op(")")) break;
      n->parts.push_back(parse_or());
    }
    expect_op(")");
    return n;
  }

  // The loop test ends both "[]" and a list with a trailing comma; "[,]" fails in parse_or(),
  // which finds no operand.
  NodePtr parse_sequence(std::string_view close) {
    Deeper guard(*this);
    next();
    auto n = make(Node::List);
    while (!at_op(close)) {
      n->parts.push_back(parse_or());
      if (!at_op(",")) break;
      next();
    }
    expect_op(close);
    return n;
  }

  std::vector<Token> t_;
  std::size_t k_ = 0;
  // Number of Deeper guards currently alive.
  std::size_t depth_ = 0;
};

// Length is checked before any token is built. It also bounds the depth of trees made by long
// chains such as "1+1+1", which the nesting guard does not count.
NodePtr parse(std::string_view text) {
  if (text.size() > kMaxExpressionLength)
    throw ExpressionError(fmt::format("expression longer than {} characters", kMaxExpressionLength));
  return Parser(tokenize(text)).parse_all();
}

// ---------------------------------------------------------------- values

[[noreturn]] void failed(const std::string& what) { throw ExpressionEvaluationError(what); }

// Besides wording errors, these names decide identity in py_is(): signed and unsigned integers
// share "int", while bool and int differ, so "True == 1" holds but "True is 1" does not.
std::string type_name(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "NoneType";
    case Json::value_t::boolean: return "bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "int";
    case Json::value_t::number_float: return "float";
    case Json::value_t::string: return "str";
    case Json::value_t::array: return "list";
    case Json::value_t::object: return "dict";
    default: return "value";
  }
}

bool is_numeric(const Json& v) { return v.is_number() || v.is_boolean(); }

// An integer (booleans count as 0 and 1), none for a real or a non-number.
std::optional<std::int64_t> integer_of(const Json& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  // The library's is_number_integer() is true for unsigned values too, so those are kept out here
  // and checked for range below. One above INT64_MAX yields none and is then handled as a real.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
  if (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))
    return static_cast<std::int64_t>(v.get<std::uint64_t>());
  return std::nullopt;
}

// Expects a value that passed is_numeric(). Integers beyond 2^53 may be rounded.
double real_of(const Json& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  return v.get<double>();
}

bool py_equal(const Json& a, const Json& b);

bool sequences_equal(const Json& a, const Json& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!py_equal(a[i], b[i])) return false;
  return true;
}

bool py_equal(const Json& a, const Json& b) {
  if (is_numeric(a) && is_numeric(b)) {
    // Two integers are compared exactly: 9007199254740993 and 9007199254740992 differ, yet as
    // doubles they would be equal. Mixed kinds compare as reals, so 1 == 1.0 holds.
    const auto ia = integer_of(a), ib = integer_of(b);
    if (ia && ib) return *ia == *ib;
    return real_of(a) == real_of(b);
  }
  if (a.is_null() || b.is_null()) return a.is_null() && b.is_null();
  if (a.is_string() && b.is_string()) return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
  if (a.is_array() && b.is_array()) return sequences_equal(a, b);
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (const auto& [k, v] : a.items()) {
      auto it = b.find(k);
      if (it == b.end() || !py_equal(v, *it)) return false;
    }
    return true;
  }
  // Values of different kinds are unequal without an error, so "1 == '1'" is just false, whereas
  // ordering the two throws.
  return false;
}

// -1, 0 or 1; throws for kinds that have no order between them.
int py_compare(const Json& a, const Json& b, std::string_view op) {
  if (is_numeric(a) && is_numeric(b)) {
    const auto ia = integer_of(a), ib = integer_of(b);
    if (ia && ib) return *ia < *ib ? -1 : (*ia > *ib ? 1 : 0);
    const double x = real_of(a), y = real_of(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.is_string() && b.is_string()) {
    const int c = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (a.is_array() && b.is_array()) {
    // The first unequal pair decides, and later elements are not looked at: [1, 'a'] < [2, 3]
    // compares just 1 with 2. If one list is a prefix of the other, the shorter comes first.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (!py_equal(a[i], b[i])) return py_compare(a[i], b[i], op);
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
  }
  failed(fmt::format("'{}' not supported between instances of '{}' and '{}'", op, type_name(a), type_name(b)));
}

bool py_contains(const Json& item, const Json& container) {
  if (container.is_array()) {
    for (const auto& e : container)
      if (py_equal(item, e)) return true;
    return false;
  }
  if (container.is_string()) {
    if (!item.is_string())
      failed(fmt::format("'in <string>' requires string as left operand, not {}", type_name(item)));
    return container.get_ref<const std::string&>().find(item.get_ref<const std::string&>()) != std::string::npos;
  }
  // Membership in an object looks at its keys; an item that is not a string is simply absent.
  if (container.is_object()) return item.is_string() && container.contains(item.get_ref<const std::string&>());
  failed(fmt::format("argument of type '{}' is not iterable", type_name(container)));
}

// Identity as far as values have one: None is None, True is True; other
// values are the same when they are of one kind and equal.
bool py_is(const Json& a, const Json& b) { return type_name(a) == type_name(b) && py_equal(a, b); }

bool compare(const std::string& op, const Json& a, const Json& b) {
  if (op == "==") return py_equal(a, b);
  if (op == "!=") return !py_equal(a, b);
  if (op == "in") return py_contains(a, b);
  if (op == "not in") return !py_contains(a, b);
  if (op == "is") return py_is(a, b);
  if (op == "is not") return !py_is(a, b);
  // Equality, membership and identity have returned by now, as they also work for kinds without an
  // order. op is passed along for the error message.
  const int c = py_compare(a, b, op);
  if (op == "<") return c < 0;
  if (op == "<=") return c <= 0;
  if (op == ">") return c > 0;
  return c >= 0;
}

[[noreturn]] void unsupported(const std::string& op, const Json& a, const Json& b) {
  failed(fmt::format("unsupported operand type(s) for {}: '{}' and '{}'", op, type_name(a), type_name(b)));
}

Json integer_arithmetic(const std::string& op, std::int64_t x, std::int64_t y) {
  std::int64_t r = 0;
  bool overflow = false;
  if (op == "+") overflow = __builtin_add_overflow(x, y, &r);
  else if (op == "-") overflow = __builtin_sub_overflow(x, y, &r);
  else if (op == "*") overflow = __builtin_mul_overflow(x, y, &r);
  else {
    if (y == 0) failed(op == "%" ? "integer modulo by zero" : "integer division or modulo by zero");
    // Must come before the division: this quotient is one past the largest integer, and computing
    // it is undefined in C++.
    if (x == INT64_MIN && y == -1) failed("integer overflow");
    std::int64_t q = x / y, m = x % y;
    // C++ truncates toward zero, so a remainder whose sign differs from the divisor's needs one
    // step down. For -7 and 2, q = -3 and m = -1 become -4 and 1; for 7 and -2, q = -3 and m = 1
    // become -4 and -1.
    if (m != 0 && ((m < 0) != (y < 0))) --q, m += y;  // floor, as Python does
    r = op == "//" ? q : m;
  }
  if (overflow) failed("integer overflow");
  return r;
}

Json real_arithmetic(const std::string& op, double x, double y) {
  if ((op == "//" || op == "%") && y == 0.0) failed("float division or modulo by zero");
  if (op == "+") return x + y;
  if (op == "-") return x - y;
  if (op == "*") return x * y;
  if (op == "//") return std::floor(x / y);
  // std::fmod takes the sign of x, and the result should take that of y: -7.5 % 2 gives -1.5
  // first, then 0.5, matching the floored quotient -4.
  double m = std::fmod(x, y);
  if (m != 0.0 && ((m < 0) != (y < 0))) m += y;
  return m;
}

Json arithmetic(const std::string& op, const Json& a, const Json& b) {
  if (op == "+" && a.is_string() && b.is_string())
    return a.get_ref<const std::string&>() + b.get_ref<const std::string&>();
  if (op == "+" && a.is_array() && b.is_array()) {
    // Works on a copy, so the left operand keeps its elements.
    Json out = a;
    for (const auto& e : b) out.push_back(e);
    return out;
  }
  if (!is_numeric(a) || !is_numeric(b)) unsupported(op, a, b);
  // Division gives a real even for two integers: 7 / 2 is 3.5 and 6 / 2 is 3.0. It has to be
  // handled before the integer branch, which knows only the floored forms.
  if (op == "/") {
    if (real_of(b) == 0.0) failed("division by zero");
    return real_of(a) / real_of(b);
  }
  const auto ia = integer_of(a), ib = integer_of(b);
  if (ia && ib) return integer_arithmetic(op, *ia, *ib);
  return real_arithmetic(op, real_of(a), real_of(b));
}

Json evaluate(const Node& n, const ExpressionResolver& resolver) {
  switch (n.kind) {
    case Node::Literal:
      return n.literal;
    case Node::Name:
      // Called each time a name is reached, so a name used twice is looked up twice, and one in a
      // skipped operand not at all.
      return resolver(n.text);
    case Node::List: {
      Json out = Json::array();
      for (const auto& p : n.parts) out.push_back(evaluate(*p, resolver));
      return out;
    }
    case Node::Not:
      return !expression_truth(evaluate(*n.parts[0], resolver));
    case Node::Unary: {
      Json v = evaluate(*n.parts[0], resolver);
      if (!is_numeric(v)) failed(fmt::format("bad operand type for unary {}: '{}'", n.text, type_name(v)));
      // A sign turns a boolean into an integer: "+True" is 1.
      if (n.text == "+") return v.is_boolean() ? Json(*integer_of(v)) : v;
      if (auto i = integer_of(v)) {
        // Negating the lowest integer has no 64-bit result. Such a value can come from the
        // resolver or from arithmetic.
        if (*i == INT64_MIN) failed("integer overflow");
        return -*i;
      }
      return -real_of(v);
    }
    case Node::Binary:
      // C++ leaves the order of these two evaluations open, so a resolver must not depend on the
      // left operand's names being asked for first.
      return arithmetic(n.text, evaluate(*n.parts[0], resolver), evaluate(*n.parts[1], resolver));
    case Node::And:
    case Node::Or: {
      Json v;
      for (const auto& p : n.parts) {
        v = evaluate(*p, resolver);
        // "or" stops at the first true operand and "and" at the first false one, and the result is
        // that operand itself, not a boolean: "0 or 'x'" is 'x'. If none stops the loop, the last
        // value is returned.
        if (expression_truth(v) == (n.kind == Node::Or)) return v;
      }
      return v;
    }
    case Node::Compare: {
      Json left = evaluate(*n.parts[0], resolver);
      for (std::size_t i = 0; i < n.ops.size(); ++i) {
        Json right = evaluate(*n.parts[i + 1], resolver);
        if (!compare(n.ops[i], left, right)) return false;
        // The right operand becomes the next left one, so a middle operand is evaluated once. With
        // x = 0, "1 < x < 5" ends at the first pair and does not evaluate the 5.
        left = std::move(right);
      }
      return true;
    }
  }
  return nullptr;
}

}  // namespace

// Checks syntax alone, without resolving names or computing, so "1 / 0" passes here and fails in
// evaluate_expression().
void validate_expression(std::string_view text) { parse(text); }

// Parses the text anew on each call; no tree is kept between calls.
ExpressionValue evaluate_expression(std::string_view text, const ExpressionResolver& resolver) {
  const NodePtr root = parse(text);
  return evaluate(*root, resolver);
}

// Also decides "not", "and" and "or" inside evaluate(). Null, zero and empty texts, lists and
// objects are false; the text '0' and the list [0] are true because they are not empty.
bool expression_truth(const ExpressionValue& v) {
  switch (v.type()) {
    case Json::value_t::null: return false;
    case Json::value_t::boolean: return v.get<bool>();
    case Json::value_t::number_integer: return v.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned: return v.get<std::uint64_t>() != 0;
    case Json::value_t::number_float: return v.get<double>() != 0.0;
    case Json::value_t::string: return !v.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object: return !v.empty();
    default: return true;
  }
}

}  // namespace hostkit
