// The row-filter evaluator of the dataset query tool: a tokenizer, a
// recursive-descent parser into a small tree, and a column-wise evaluation
// over the frame. The grammar is closed on purpose: agents write these
// expressions, so anything beyond comparisons and logic is refused with a
// reason instead of being run.
//
//   expression := or
//   or         := and (("or" | "|") and)*
//   and        := not (("and" | "&") not)*
//   not        := ("not" | "~") not | comparison
//   comparison := operand (compare_op operand)*       chained: a < b < c
//   compare_op := == != < <= > >= in "not in"
//   operand    := number | "-" number | string | True | False | None | name
//                 | `quoted name` | "(" expression ")" | "[" list "]" | "(" list ")"
#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <variant>

#include "modules/nlp/base/dataset_pool/query_tool.h"

namespace zembrota::dataset_pool {
namespace {

// Counted in bytes, and checked before any token is made.
constexpr std::size_t kMaxExpressionLength = 4000;
// Bounds the recursion of the parser, and with it the depth of the tree that the evaluator walks.
// A parenthesis costs two levels (parse_or and parse_operand) and the outermost expression two
// more, so 24 nested parentheses fit and the 25th is refused; a "not" costs one.
constexpr int kMaxNesting = 50;

// ---------------------------------------------------------------- tokens

enum class Tok { Number, String, Name, QuotedName, Word, Op, LParen, RParen, LBracket, RBracket, Comma, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // the operator, word, name or the string's value
  // Set for Number tokens only; the other kinds leave it at its default.
  Value number;
  std::size_t at = 0;  // position in the expression (bytes)
};

// Bytes from 0x80 up count as letters, so UTF-8 names such as "größe" need no backticks. The
// parameter is unsigned because isalpha must not be given a negative char.
bool is_name_start(unsigned char c) { return c == '_' || std::isalpha(c) || c >= 0x80; }
bool is_name_char(unsigned char c) { return is_name_start(c) || std::isdigit(c); }

[[noreturn]] void fail(const std::string& why) { throw RowFilterError(why); }

// Digits alone become a whole number; if they do not fit a long long, they are read again as a
// double, so 9223372036854775808 is a real. Text left over after the number is an error, which
// refuses "1.2.3" and "1e".
Value read_number(std::string_view text, std::size_t at) {
  const bool real = text.find_first_of(".eE") != std::string_view::npos;
  if (!real) {
    long long whole = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (error == std::errc() && end == text.data() + text.size()) return Value(whole);
  }
  double d = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (error != std::errc() || end != text.data() + text.size())
    fail("invalid number '" + std::string(text) + "' at position " + std::to_string(at));
  return Value(d);
}

// Splits the expression into tokens and closes the list with an End token. The parser depends on
// that last token to know where to stop.
std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    Token t;
    t.at = i;
    if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      std::size_t j = i;
      // A sign belongs to the number only right after an exponent letter: "1e-5" is one token,
      // "1-5" is three. The first character is a digit or ".", so s[j - 1] is not read before the
      // number has begun. Underscores are collected here and dropped below, so "1_000" is 1000.
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.' || s[j] == '_' ||
                              ((s[j] == 'e' || s[j] == 'E')) ||
                              ((s[j] == '+' || s[j] == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E'))))
        ++j;
      std::string digits;
      for (std::size_t k = i; k < j; ++k)
        if (s[k] != '_') digits += s[k];
      t.kind = Tok::Number;
      t.number = read_number(digits, i);
      i = j;
    } else if (c == '\'' || c == '"') {
      std::size_t j = i + 1;
      std::string value;
      for (; j < s.size() && s[j] != static_cast<char>(c); ++j) {
        // Skipping to the escaped character keeps an escaped quote from ending the string. An
        // unknown escape keeps its backslash, so \d stays two characters.
        if (s[j] == '\\' && j + 1 < s.size()) {
          const char e = s[++j];
          switch (e) {
            case 'n': value += '\n'; break;
            case 't': value += '\t'; break;
            case 'r': value += '\r'; break;
            case '\\': case '\'': case '"': value += e; break;
            default: value += '\\'; value += e;
          }
        } else {
          value += s[j];
        }
      }
      if (j >= s.size()) fail("unterminated string starting at position " + std::to_string(i));
      t.kind = Tok::String;
      t.text = std::move(value);
      i = j + 1;
    } else if (c == '`') {
      // There are no escapes inside backticks; the name runs to the very next backtick.
      const std::size_t close = s.find('`', i + 1);
      if (close == std::string_view::npos) fail("unterminated `quoted name` starting at position " + std::to_string(i));
      t.kind = Tok::QuotedName;
      t.text = std::string(s.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (is_name_start(c)) {
      std::size_t j = i;
      while (j < s.size() && is_name_char(static_cast<unsigned char>(s[j]))) ++j;
      t.text = std::string(s.substr(i, j - i));
      // These words are matched with their case, so "AND" or "true" is an ordinary name. A column
      // called "in" can be reached only through backticks.
      static const char* const words[] = {"and", "or", "not", "in", "True", "False", "None"};
      t.kind = Tok::Name;
      for (const char* w : words)
        if (t.text == w) t.kind = Tok::Word;
      i = j;
    } else {
      // The first match wins, so the two-character operators must come before "<" and ">";
      // otherwise "<=" would be split after "<".
      static const char* const ops[] = {"==", "!=", "<=", ">=", "<", ">", "&", "|", "~", "-"};
      for (const char* op : ops) {
        const std::string_view o(op);
        if (s.substr(i, o.size()) == o) {
          t.kind = Tok::Op;
          t.text = std::string(o);
          break;
        }
      }
      // A token starts out with kind End, so anything but Op here means that no operator matched.
      // The cases that call fail need no break, because fail does not return.
      if (t.kind != Tok::Op) {
        switch (c) {
          case '(': t.kind = Tok::LParen; break;
          case ')': t.kind = Tok::RParen; break;
          case '[': t.kind = Tok::LBracket; break;
          case ']': t.kind = Tok::RBracket; break;
          case ',': t.kind = Tok::Comma; break;
          case '=': fail("'=' at position " + std::to_string(i) + " assigns; compare with '=='");
          case '@': fail("variables (@name) are not available; write the value itself");
          case '.': fail("attribute access ('.') at position " + std::to_string(i) + " is not allowed");
          default: fail("unexpected character '" + std::string(1, static_cast<char>(c)) + "' at position " + std::to_string(i));
        }
      }
      i += t.kind == Tok::Op ? t.text.size() : 1;
    }
    out.push_back(std::move(t));
  }
  Token end;
  end.at = s.size();
  out.push_back(end);
  return out;
}

// ---------------------------------------------------------------- tree

struct Node {
  // Column uses the column name, Compare uses ops and the rest of the kinds use neither; literal
  // is read for Literal nodes only.
  enum class Kind { Literal, Column, List, Compare, And, Or, Not } kind = Kind::Literal;
  Value literal;
  std::string column;
  std::vector<std::string> ops;  // Compare: one operator between each pair of children
  // Not has one child, And and Or have at least two, and Compare has one more than it has
  // operators. The children of a List are literals, and there may be none.
  std::vector<Node> children;
};

// Turns the tokens into a tree by recursive descent, with one method per level of precedence. Each
// method starts at the first token of its construct and leaves pos_ just behind the last one.
// Column names are checked against the frame here, so the evaluator meets only names that exist.
// The frame is held by reference and must outlive the parser.
class Parser {
 public:
  Parser(std::vector<Token> tokens, const Frame& df) : tokens_(std::move(tokens)), df_(df) {}

  Node parse() {
    Node n = parse_or();
    // parse_or stops at the first token it cannot use, so without this test "a == 1 b" would be
    // accepted and the "b" ignored.
    if (peek().kind != Tok::End) fail("unexpected '" + describe(peek()) + "' at position " + std::to_string(peek().at));
    return n;
  }

 private:
  // Looking past the end gives the End token again, and take stays on it, so the parser cannot run
  // off the list. Both rely on the list not being empty.
  const Token& peek(std::size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
  const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  // The kind is tested along with the text, so the string 'and' or a column quoted as `and` is not
  // taken for the logic word.
  bool is_word(const char* w, std::size_t ahead = 0) const { return peek(ahead).kind == Tok::Word && peek(ahead).text == w; }
  bool is_op(const char* o) const { return peek().kind == Tok::Op && peek().text == o; }

  static std::string describe(const Token& t) {
    switch (t.kind) {
      case Tok::End: return "end of the expression";
      case Tok::LParen: return "(";
      case Tok::RParen: return ")";
      case Tok::LBracket: return "[";
      case Tok::RBracket: return "]";
      case Tok::Comma: return ",";
      case Tok::Number: return t.number.to_text();
      case Tok::String: return "'" + t.text + "'";
      case Tok::QuotedName: return "`" + t.text + "`";
      default: return t.text;
    }
  }

  // Counts one level of nesting for as long as it is in scope; the destructor gives the level back
  // on every way out of the method.
  struct Depth {
    explicit Depth(int& d) : d_(d) {
      if (++d_ > kMaxNesting) fail("the expression is nested too deeply");
    }
    ~Depth() { --d_; }
    int& d_;
  };

  // Collects a whole chain into one node, so "a or b or c" is a single Or with three children and
  // a long chain adds no depth. A lone operand is passed through without a wrapper.
  Node combine(Node::Kind kind, Node first, Node (Parser::*next)(), const char* word, const char* op) {
    Node n{kind};
    n.children.push_back(std::move(first));
    while (is_word(word) || is_op(op)) {
      take();
      n.children.push_back((this->*next)());
    }
    return n.children.size() == 1 ? std::move(n.children.front()) : n;
  }

  Node parse_or() {
    // Must stand before the call to parse_and, so that everything parsed inside counts against the
    // limit.
    Depth d(depth_);
    return combine(Node::Kind::Or, parse_and(), &Parser::parse_and, "or", "|");
  }
  Node parse_and() { return combine(Node::Kind::And, parse_not(), &Parser::parse_not, "and", "&"); }

  Node parse_not() {
    // "not" takes in a whole comparison, so "not a == 1" means not (a == 1). "~" acts the same
    // way, and "&" and "|" also bind looser than comparisons: "a == 1 & b == 2" needs no
    // parentheses.
    if (is_word("not") || is_op("~")) {
      Depth d(depth_);
      take();
      Node n{Node::Kind::Not};
      n.children.push_back(parse_not());
      return n;
    }
    return parse_comparison();
  }

  std::optional<std::string> compare_op() {
    const Token& t = peek();
    if (t.kind == Tok::Op && (t.text == "==" || t.text == "!=" || t.text == "<" || t.text == "<=" || t.text == ">" || t.text == ">="))
      return take().text;
    if (is_word("in")) {
      take();
      return "in";
    }
    // Both words must be there before either is taken. In "a not b" nothing is consumed, and parse
    // reports the "not" as unexpected.
    if (is_word("not") && is_word("in", 1)) {
      take();
      take();
      return "not in";
    }
    return std::nullopt;
  }

  // Gathers a chain such as "1 < price <= 5" into one node with three children and two operators.
  // An operand without an operator is returned bare, which lets a column of booleans serve as a
  // condition.
  Node parse_comparison() {
    Node first = parse_operand();
    Node n{Node::Kind::Compare};
    n.children.push_back(std::move(first));
    while (auto op = compare_op()) {
      n.ops.push_back(*op);
      n.children.push_back(parse_operand());
    }
    return n.ops.empty() ? std::move(n.children.front()) : n;
  }

  Node literal(Value v) {
    Node n{Node::Kind::Literal};
    n.literal = std::move(v);
    return n;
  }

  Node column(const Token& t) {
    if (!df_.has_column(t.text)) fail("name '" + t.text + "' is not defined");
    Node n{Node::Kind::Column};
    n.column = t.text;
    return n;
  }

  // The items of a list up to the closing token, each a literal.
  Node list_until(Tok close, Node first) {
    Node n{Node::Kind::List};
    n.children.push_back(std::move(first));
    while (peek().kind == Tok::Comma) {
      take();
      // A comma may stand before the closing token, so "(1,)" is a list of one item while "(1)" is
      // just the number.
      if (peek().kind == close) break;
      n.children.push_back(parse_operand());
    }
    expect(close);
    // The check runs over the finished nodes because the first item of a parenthesized list was
    // parsed as a full expression and may be anything. Negative numbers pass, since they are
    // already folded into literals.
    for (const Node& item : n.children)
      if (item.kind != Node::Kind::Literal) fail("a list may hold only numbers, texts, True, False and None");
    return n;
  }

  void expect(Tok kind) {
    if (peek().kind != kind)
      fail("expected '" + describe(Token{kind}) + "' at position " + std::to_string(peek().at) + ", found '" +
           describe(peek()) + "'");
    take();
  }

  Node parse_operand() {
    Depth d(depth_);
    const Token t = take();
    switch (t.kind) {
      case Tok::Number: return literal(t.number);
      case Tok::String: return literal(Value(t.text));
      case Tok::QuotedName: return column(t);
      case Tok::Op:
        // The minus sign is accepted only directly before a number, so "-price" is refused.
        // Numbers are read without a sign and are therefore never negative here, so the negation
        // cannot overflow.
        if (t.text == "-" && peek().kind == Tok::Number) {
          const Value v = take().number;
          return literal(v.is_int() ? Value(-v.as_int()) : Value(-v.as_real()));
        }
        break;
      case Tok::Word:
        if (t.text == "True") return literal(Value(true));
        if (t.text == "False") return literal(Value(false));
        if (t.text == "None") return literal(Value());
        break;
      case Tok::Name:
        // Tested before the column lookup, so a call is reported as a call even when a column has
        // that name.
        if (peek().kind == Tok::LParen) fail("function calls ('" + t.text + "(...)') are not allowed");
        return column(t);
      case Tok::LBracket:
        // An empty list is allowed: "in []" holds for no row and "not in []" for every row.
        if (peek().kind == Tok::RBracket) {
          take();
          return Node{Node::Kind::List};
        }
        return list_until(Tok::RBracket, parse_operand());
      case Tok::LParen: {
        // What follows "(" is parsed as an expression first; only a comma after it shows that it
        // was the first item of a list.
        Node inner = parse_or();
        if (peek().kind == Tok::Comma) return list_until(Tok::RParen, std::move(inner));
        expect(Tok::RParen);
        return inner;
      }
      default:
        break;
    }
    // Reached by the cases above that break, such as a stray operator, a misplaced "and" or the
    // end of the text.
    fail("unexpected '" + describe(t) + "' at position " + std::to_string(t.at));
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  const Frame& df_;
};

// ---------------------------------------------------------------- evaluation

// A value per row (a column or a comparison), one value for every row (a
// literal), or a list of values (the right side of `in`).
struct Operand {
  enum class Kind { PerRow, Scalar, List } kind = Kind::Scalar;
  std::vector<Value> values;
  // A scalar gives its one value for any row, so callers can loop over rows without telling the
  // two kinds apart. Not meant for lists, which may be empty.
  const Value& at(std::size_t row) const { return kind == Kind::PerRow ? values[row] : values.front(); }
};

std::string type_name(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return "NoneType";
    case Value::Kind::Bool: return "bool";
    case Value::Kind::Int: return "int";
    case Value::Kind::Real: return "float";
    case Value::Kind::Text: return "str";
    case Value::Kind::Date: return "date";
    case Value::Kind::DateTime: return "datetime";
  }
  return "object";
}

// Booleans count as numbers, so True equals 1 and can be ordered against other numbers.
bool is_number(const Value& v) { return v.is_int() || v.is_real() || v.is_bool(); }
bool is_moment(const Value& v) { return v.is_date() || v.is_datetime(); }

// -1, 0 or 1; none when the two cannot be ordered.
std::optional<int> order(const Value& a, const Value& b) {
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if (is_number(a) && is_number(b)) {
    // Whole numbers are compared as whole numbers, because doubles would make 9007199254740992 and
    // 9007199254740993 equal.
    if ((a.is_int() || a.is_bool()) && (b.is_int() || b.is_bool()))
      return sign(a.is_bool() ? static_cast<long long>(a.as_bool()) : a.as_int(),
                  b.is_bool() ? static_cast<long long>(b.as_bool()) : b.as_int());
    return sign(a.number(), b.number());
  }
  if (a.is_text() && b.is_text()) return sign(a.as_text(), b.as_text());
  // Dates against dates, or against the ISO text of a date.
  if ((is_moment(a) || a.is_text()) && (is_moment(b) || b.is_text()) && (is_moment(a) || is_moment(b)))
    return sign(a.to_text(), b.to_text());
  // Reached by mixed pairs such as a text and a number.
  return std::nullopt;
}

bool compare(const Value& a, const std::string& op, const Value& b) {
  // Missing values are settled before ordering. As a result "price >= 5" drops a row without a
  // price, while "not price < 5" keeps it.
  if (is_missing(a) || is_missing(b)) return op == "!=";
  const auto o = order(a, b);
  if (op == "==") return o && *o == 0;
  // Values that cannot be ordered are simply unequal, so a text column compared with "== 5" gives
  // false, while "< 5" on it is an error.
  if (op == "!=") return !o || *o != 0;
  if (!o) fail("'" + op + "' not supported between instances of '" + type_name(a) + "' and '" + type_name(b) + "'");
  if (op == "<") return *o < 0;
  if (op == "<=") return *o <= 0;
  if (op == ">") return *o > 0;
  return *o >= 0;
}

// Only booleans serve as conditions; numbers and texts are refused rather than converted. A
// missing value counts as false, so "not flag" holds where flag is missing.
bool truth(const Value& v, const char* what) {
  if (is_missing(v)) return false;
  if (!v.is_bool()) fail(std::string("'") + what + "' needs conditions (true or false), not " + type_name(v) + " values");
  return v.as_bool();
}

// Evaluates the tree from the leaves up, a whole column at a time. Each node yields an Operand,
// and a result is per row as soon as one of its inputs is.
class Evaluator {
 public:
  explicit Evaluator(const Frame& df) : df_(df), rows_(df.rows()) {}

  Operand eval(const Node& n) const {
    switch (n.kind) {
      case Node::Kind::Literal: return {Operand::Kind::Scalar, {n.literal}};
      case Node::Kind::Column: return {Operand::Kind::PerRow, df_.column(n.column)};
      case Node::Kind::List: {
        Operand list{Operand::Kind::List, {}};
        // Reading the literal directly is valid because the parser admits nothing else into a
        // list.
        for (const Node& item : n.children) list.values.push_back(item.literal);
        return list;
      }
      case Node::Kind::Compare: return eval_compare(n);
      case Node::Kind::Not: {
        Operand inner = eval(n.children.front());
        return map(inner, [](const Value& v) { return !truth(v, "not"); });
      }
      case Node::Kind::And:
      case Node::Kind::Or: {
        const bool is_and = n.kind == Node::Kind::And;
        Operand acc = eval(n.children.front());
        // Folds the children from left to right without stopping early: every child is evaluated,
        // even when the result is already settled.
        for (std::size_t i = 1; i < n.children.size(); ++i) acc = logic(acc, eval(n.children[i]), is_and);
        return acc;
      }
    }
    return {};
  }

 private:
  template <class F>
  Operand map(const Operand& o, F f) const {
    if (o.kind == Operand::Kind::List) fail("a list is not a condition");
    Operand out{o.kind, {}};
    out.values.reserve(o.values.size());
    for (const Value& v : o.values) out.values.emplace_back(f(v));
    return out;
  }

  Operand logic(const Operand& a, const Operand& b, bool is_and) const {
    const char* what = is_and ? "and" : "or";
    if (a.kind == Operand::Kind::List || b.kind == Operand::Kind::List) fail(std::string("'") + what + "' needs conditions, not lists");
    const bool per_row = a.kind == Operand::Kind::PerRow || b.kind == Operand::Kind::PerRow;
    // Two scalars combine into one value; if either side is per row, the scalar side is repeated
    // for each row.
    const std::size_t n = per_row ? rows_ : 1;
    Operand out{per_row ? Operand::Kind::PerRow : Operand::Kind::Scalar, {}};
    out.values.reserve(n);
    for (std::size_t r = 0; r < n; ++r) {
      // Both sides are converted before they are combined, so a value that is not a condition is
      // reported even where the other side alone would decide.
      const bool x = truth(a.at(r), what), y = truth(b.at(r), what);
      out.values.emplace_back(is_and ? (x && y) : (x || y));
    }
    return out;
  }

  Operand compare_pair(const Operand& a, const std::string& op, const Operand& b) const {
    if (a.kind == Operand::Kind::List) fail("a list can only stand after 'in' or 'not in'");
    const bool membership = op == "in" || op == "not in";
    if (!membership && b.kind == Operand::Kind::List) fail("a list can only stand after 'in' or 'not in'");
    // A single value is accepted on the right and acts as a list of one, so "price in (5)" works.
    // With a text this is equality, not a search within the text.
    if (membership && b.kind == Operand::Kind::PerRow) fail("'" + op + "' needs a list of values, such as [1, 2]");
    const bool per_row = a.kind == Operand::Kind::PerRow || b.kind == Operand::Kind::PerRow;
    const std::size_t n = per_row ? rows_ : 1;
    Operand out{per_row ? Operand::Kind::PerRow : Operand::Kind::Scalar, {}};
    out.values.reserve(n);
    for (std::size_t r = 0; r < n; ++r) {
      if (!membership) {
        out.values.emplace_back(compare(a.at(r), op, b.at(r)));
        continue;
      }
      bool found = false;
      // Membership uses the rules of "==", so a missing cell is not found even in [None], and "not
      // in" holds for it.
      for (const Value& item : b.values) found = found || compare(a.at(r), "==", item);
      out.values.emplace_back(op == "in" ? found : !found);
    }
    return out;
  }

  Operand eval_compare(const Node& n) const {
    std::vector<Operand> operands;
    // Each operand is evaluated once, although the inner ones of a chain take part in two
    // comparisons. "1 < price <= 5" becomes (1 < price) and (price <= 5).
    for (const Node& child : n.children) operands.push_back(eval(child));
    Operand result = compare_pair(operands[0], n.ops[0], operands[1]);
    for (std::size_t i = 1; i < n.ops.size(); ++i)
      result = logic(result, compare_pair(operands[i], n.ops[i], operands[i + 1]), true);
    return result;
  }

  const Frame& df_;
  std::size_t rows_;
};

}  // namespace

// Runs the three stages in turn: tokens, tree, values. Each stage reports a problem by throwing,
// so a returned vector always has one entry per row of the frame.
std::vector<bool> evaluate_row_filter(const Frame& df, std::string_view expression) {
  if (expression.size() > kMaxExpressionLength)
    fail("the expression is too long (at most " + std::to_string(kMaxExpressionLength) + " characters)");
  Parser parser(tokenize(expression), df);
  const Node tree = parser.parse();
  const Operand result = Evaluator(df).eval(tree);
  if (result.kind == Operand::Kind::List) fail("the expression is a list, not a condition");
  std::vector<bool> keep(df.rows());
  // A constant condition goes through the same loop, so "1 == 1" keeps every row. Missing results
  // drop the row.
  for (std::size_t r = 0; r < df.rows(); ++r) {
    const Value& v = result.at(r);
    if (!v.is_bool() && !is_missing(v))
      fail("the expression gives " + type_name(v) + " values, not true or false for each row");
    keep[r] = v.is_bool() && v.as_bool();
  }
  // Without rows the loop above tests nothing, so a bare literal such as "5" is checked here. A
  // scalar always holds one value, which makes front valid; a per-row result has none to look at.
  if (df.rows() == 0 && result.kind == Operand::Kind::Scalar && !result.values.front().is_bool())
    fail("the expression gives " + type_name(result.values.front()) + " values, not true or false for each row");
  return keep;
}

}  // namespace zembrota::dataset_pool
