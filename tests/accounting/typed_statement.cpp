/*
 * Turns the text of a SELECT into a typed query by recursive descent. The text is first cut into a
 * list of tokens, and a parser then walks that list with a single index that moves forward and
 * never back. Conditions go down from OR to AND to NOT to one comparison, so AND binds tighter
 * than OR. Each parsing method expects the index on its first token and leaves it just past its
 * last, which lets nested SELECTs and brackets re-enter the same methods. When a required token is
 * absent, the parser throws std::invalid_argument.
 */
#include "typed_statement.h"

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace accountingtest {
namespace {

namespace q = zembrota::sro_query_builder::query;

struct Token {
  enum class Kind { Word, Name, Text, Number, Symbol, End } kind;
  std::string text;
};

// Keywords come out in upper case, so select and SELECT are the same to the parser; quoted names
// and texts keep their case. A closing End token is added even for empty text, and peek() relies
// on it.
std::vector<Token> tokens_of(std::string_view s) {
  std::vector<Token> out;
  std::size_t at = 0;
  while (at < s.size()) {
    const char c = s[at];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++at;
    } else if (c == '"' || c == '\'') {
      // The token ends at the next quote of the same kind, so a double quote inside single quotes
      // is plain text. The quotes are dropped; the kind tells a name from a text.
      const std::size_t end = s.find(c, at + 1);
      out.push_back({c == '"' ? Token::Kind::Name : Token::Kind::Text, std::string(s.substr(at + 1, end - at - 1))});
      at = end + 1;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t end = at;
      while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.')) ++end;
      out.push_back({Token::Kind::Number, std::string(s.substr(at, end - at))});
      at = end;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t end = at;
      while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_')) ++end;
      std::string word(s.substr(at, end - at));
      for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      out.push_back({Token::Kind::Word, word});
      at = end;
    } else {
      // Two characters are tried first, or <= would be read as < followed by =. At the last
      // character substr() gives just one, which matches no pair.
      const std::string two(s.substr(at, 2));
      const bool pair = two == "<=" || two == ">=" || two == "<>";
      out.push_back({Token::Kind::Symbol, pair ? two : std::string(1, c)});
      at += pair ? 2 : 1;
    }
  }
  out.push_back({Token::Kind::End, ""});
  return out;
}

class Parser {
 public:
  explicit Parser(std::string_view sql) : t_(tokens_of(sql)) {}

  q::Query statement() {
    q::Query query = select();
    if (peek().kind != Token::Kind::End) fail("text after the statement");
    return query;
  }

 private:
  // The index is held to the last token, so looking past the end gives End rather than reading out
  // of range.
  const Token& peek(std::size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
  bool word(const char* w, std::size_t ahead = 0) const {
    return peek(ahead).kind == Token::Kind::Word && peek(ahead).text == w;
  }
  bool symbol(const char* s) const { return peek().kind == Token::Kind::Symbol && peek().text == s; }
  bool take_word(const char* w) { return word(w) && (++i_, true); }
  bool take_symbol(const char* s) { return symbol(s) && (++i_, true); }
  [[noreturn]] void fail(const std::string& why) const {
    throw std::invalid_argument("typed_statement: " + why + " at '" + peek().text + "'");
  }
  void expect_word(const char* w) {
    if (!take_word(w)) fail(std::string("expected ") + w);
  }
  void expect_symbol(const char* s) {
    if (!take_symbol(s)) fail(std::string("expected ") + s);
  }
  std::string name() {
    if (peek().kind != Token::Kind::Name) fail("expected a quoted name");
    return t_[i_++].text;
  }

  // Stops at the first token it cannot use and leaves it to the caller: the closing bracket for a
  // nested SELECT, the End check in statement() for the outer one. Clauses are tried in one fixed
  // order, so one out of place is left unread and fails there.
  q::Query select() {
    q::Query query;
    expect_word("SELECT");
    query.distinct = take_word("DISTINCT");
    if (peek().kind == Token::Kind::Number) ++i_;  // "SELECT 1": rows, no columns
    else if (!word("FROM") && peek().kind != Token::Kind::End) do {
        query.select.push_back({.value = expression()});
      } while (take_symbol(","));
    if (take_word("FROM")) do {
        query.from.push_back(name());
      } while (take_symbol(","));
    if (take_word("WHERE")) query.where = condition(false);
    if (take_word("GROUP")) {
      expect_word("BY");
      do {
        query.group_by.push_back({.value = expression()});
      } while (take_symbol(","));
    }
    if (take_word("HAVING")) query.having = condition(true);
    if (take_word("ORDER")) {
      expect_word("BY");
      do {
        q::OrderKey key{.value = expression()};
        key.descending = take_word("DESC");
        if (!key.descending) take_word("ASC");
        query.order_by.push_back(std::move(key));
      } while (take_symbol(","));
    }
    if (take_word("LIMIT")) query.limit = std::stoll(t_[i_++].text);
    return query;
  }

  q::Expression expression() {
    if (peek().kind == Token::Kind::Name) {
      std::string table = name();
      expect_symbol(".");
      return q::Expression::column_of(std::move(table), name());
    }
    if (peek().kind != Token::Kind::Word) fail("expected an expression");
    const std::string function = t_[i_++].text;
    expect_symbol("(");
    // COUNT(*) has no column to parse, so the star must be caught before expression() is called on
    // it, which would fail.
    if (function == "COUNT" && take_symbol("*")) {
      expect_symbol(")");
      return q::Expression::row_count();
    }
    const bool distinct = take_word("DISTINCT");
    q::Expression of = expression();
    expect_symbol(")");
    if (function == "LOWER") return q::Expression::lower_case(std::move(of));
    return q::Expression::summary({.function = function, .distinct = distinct}, std::move(of));
  }

  q::Operand value() {
    const Token& token = t_[i_++];
    if (token.kind == Token::Kind::Text) return {.kind = q::Operand::Kind::Text, .value = token.text};
    if (token.kind == Token::Kind::Number) return {.kind = q::Operand::Kind::Number, .value = token.text};
    fail("expected a value");
  }

  // A single item is returned as it is, with no chain around it. negation() depends on this: in
  // NOT ( "t"."a" = 1 ) the bracket has to yield a plain Filter.
  static q::Condition chain(std::vector<q::Condition> items, q::Joint joint) {
    if (items.size() == 1) return std::move(items.front());
    return q::chain_of(q::Spelling::Conjuncts, std::move(items), joint);
  }

  q::Condition condition(bool having) {
    std::vector<q::Condition> alternatives{conjunction(having)};
    while (take_word("OR")) alternatives.push_back(conjunction(having));
    return chain(std::move(alternatives), q::Joint::Or);
  }

  q::Condition conjunction(bool having) {
    std::vector<q::Condition> items{negation(having)};
    while (take_word("AND")) items.push_back(negation(having));
    return chain(std::move(items), q::Joint::And);
  }

  q::Condition negation(bool having) {
    if (take_word("NOT")) {
      if (take_word("EXISTS")) return related_rows(false);
      q::Condition negated = negation(having);
      // NOT is a flag on a single Filter. std::get throws std::bad_variant_access when the negated
      // condition is anything else, such as a join or an AND chain.
      std::get<q::Filter>(negated.node).negated = true;
      return negated;
    }
    if (take_word("EXISTS")) return related_rows(true);
    if (symbol("(") && !word("SELECT", 1)) {
      ++i_;
      q::Condition inner = condition(having);
      expect_symbol(")");
      return inner;
    }
    return comparison(having);
  }

  q::Condition related_rows(bool must_exist) {
    expect_symbol("(");
    q::Query inner = select();
    expect_symbol(")");
    return {q::RelatedRows{.must_exist = must_exist,
                           .tables = inner.from,
                           .where = std::make_shared<q::Condition>(std::move(*inner.where))}};
  }

  // A pattern's wildcards say which part of the text it matches, as the
  // writer keeps it: 'B%' its start, '%B' its end, '%B%' anywhere.
  static void matched_part(q::Filter& f) {
    std::string& v = f.operand.value;
    if (f.operand.kind != q::Operand::Kind::Text || v.size() < 2) return;
    const bool before = v.front() == '%', after = v.back() == '%';
    if (!before && !after) return;
    f.match = before && after ? q::TextMatch::Contains : before ? q::TextMatch::EndsWith : q::TextMatch::StartsWith;
    // The operand is changed in place. '%an%' has size 4, so substr(1, 2) leaves an and the match
    // is Contains; 'B%' leaves B as StartsWith. A lone % is shorter than 2 and stays as written.
    v = v.substr(before ? 1 : 0, v.size() - (before ? 1 : 0) - (after ? 1 : 0));
  }

  static q::Comparator comparator(const std::string& op) {
    if (op == "<") return q::Comparator::Less;
    if (op == "<=") return q::Comparator::LessOrEqual;
    if (op == ">") return q::Comparator::Greater;
    if (op == ">=") return q::Comparator::GreaterOrEqual;
    // Both = and <> end here; for a filter, comparison() records the difference in negated.
    return q::Comparator::Equal;
  }

  q::Condition comparison(bool having) {
    q::Expression subject = expression();
    if (take_word("LIKE")) {
      const bool lowered = take_word("LOWER");
      if (lowered) expect_symbol("(");
      // LOWER around the column is taken off, so the filter holds the bare column whether or not
      // the statement lowers it.
      q::Filter f{.subject = subject.kind == q::Expression::Kind::LowerCase ? subject.of.front() : subject,
                  .op = q::Comparator::Like,
                  .operand = value()};
      if (lowered) expect_symbol(")");
      matched_part(f);
      return {std::move(f)};
    }
    if (take_word("IN")) return in(std::move(subject));
    if (peek().kind != Token::Kind::Symbol) fail("expected a comparison");
    const std::string op = t_[i_++].text;
    if (having) return {q::CountCompared{std::move(subject), comparator(op), t_[i_++].text}};
    // A quoted name on the right means column against column, which is a join. A value in single
    // quotes has another token kind and goes on to the filter below.
    if (peek().kind == Token::Kind::Name) {
      q::Expression other = expression();
      return {q::Join{.links = {{subject.column, other.column}}, .tables = {subject.column.table, other.column.table}}};
    }
    if (take_symbol("(")) {
      expect_word("SELECT");
      // This nested SELECT is read here and not by select(), because MAX or MIN has to become the
      // highest flag rather than an expression in a select list: MAX gives true, MIN false.
      const bool highest = take_word("MAX");
      if (!highest) expect_word("MIN");
      expect_symbol("(");
      q::Expression measure = expression();
      expect_symbol(")");
      q::TopOfMeasure top{.measure = std::move(measure), .highest = highest};
      expect_word("FROM");
      do {
        top.from.push_back(name());
      } while (take_symbol(","));
      if (take_word("WHERE")) top.where = std::make_shared<q::Condition>(condition(false));
      expect_symbol(")");
      return {std::move(top)};
    }
    return {q::Filter{.subject = std::move(subject), .op = comparator(op), .operand = value(), .negated = op == "<>"}};
  }

  q::Condition in(q::Expression subject) {
    expect_symbol("(");
    if (word("SELECT")) {
      q::Query inner = select();
      expect_symbol(")");
      // The nested query needs a HAVING made of one count comparison, or std::get throws. The
      // column inside that count becomes the compared one.
      const auto& counted = std::get<q::CountCompared>(inner.having->node).count;
      return {q::BothValues{.key = std::move(subject),
                            .from = inner.from,
                            .where = std::make_shared<q::Condition>(std::move(*inner.where)),
                            .compared = counted.of.front().column}};
    }
    std::vector<q::Condition> values;
    do {
      // The subject is copied into each filter, so IN ('NY', 'CA') becomes two filters on the same
      // column, joined by OR.
      values.push_back({q::Filter{.subject = subject, .operand = value()}});
    } while (take_symbol(","));
    expect_symbol(")");
    return q::chain_of(q::Spelling::Values, std::move(values), q::Joint::Or, true);
  }

  std::vector<Token> t_;
  std::size_t i_ = 0;
};

}  // namespace

std::shared_ptr<const q::TypedQuery> typed_statement(std::string_view sql) {
  return std::make_shared<const q::TypedQuery>(q::TypedQuery{.rows = Parser(sql).statement()});
}

}  // namespace accountingtest
