// Lifting the values out of a composed command. The reader follows the
// composer's own literal rules (sql_dialect.cpp), so what it lifts is exactly
// the value the composer meant, whatever the text holds.
//
// Values of an ask reach a command only in its conditions, so only the WHERE,
// HAVING and ON parts of each (sub-)select are read for values: the constants
// the composer writes elsewhere (date formats of a grouping, a rounding
// precision) stay in the text, where some databases need them to match a
// grouping expression with its select item.
#include "modules/nlp/native_road/sro_query_builder/bound_command.h"

#include <cctype>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/dates.h"

namespace zembrota::sro_query_builder {
namespace {

// Values marks a part whose literals may be lifted (WHERE, HAVING, ON); in Other they are copied
// through unchanged.
enum class Clause { Other, Values };

// The cast matters: std::isalnum is undefined for a negative char, which a byte of UTF-8 text can
// be.
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool is_comparison(std::string_view op) {
  return op == "=" || op == "<" || op == ">" || op == "<=" || op == ">=" || op == "<>" || op == "!=";
}

// A calendar date "YYYY-MM-DD", or none.
std::optional<hostkit::Value> iso_date_value(std::string_view text) {
  const auto day = data_substrate::read_iso_day(text);
  // A text with a time part counts as no date, so text_literal binds it as text inside a CAST
  // instead.
  if (!day || day->with_time) return std::nullopt;
  return hostkit::Value(day->day);
}

// Text without a point or exponent becomes an integer, so "42" is a long long and "4.0" a double.
// A whole number too large for long long falls through the catch and is read as a double.
hostkit::Value number_value(std::string_view text) {
  if (text.find_first_of(".eE") == std::string_view::npos) {
    try {
      return hostkit::Value(static_cast<long long>(std::stoll(std::string(text))));
    } catch (const std::out_of_range&) {
    }
  }
  return hostkit::Value(std::stod(std::string(text)));
}

// Walks the command once, token by token, copying it to bound_.sql with markers in place of lifted
// values. "SELECT ROUND(p, 2) FROM t WHERE p > 2 AND c IN ('a', 'b')" ends in "WHERE p > :pn_v1
// AND c IN (:pn_v2, :pn_v3)", while the 2 of ROUND stays because its clause is Other. The result
// is moved out, so one Binder serves one run.
class Binder {
 public:
  Binder(std::string_view text, SqlDialect dialect) : in_(text), dialect_(dialect) {}

  BoundCommand run() {
    // The bottom entry must exist before the first step, since the clause tests read
    // clauses_.back().
    clauses_.push_back(Clause::Other);
    while (at_ < in_.size()) step();
    return std::move(bound_);
  }

 private:
  void step() {
    const char c = in_[at_];
    if (c == '\'') return text_literal();
    if (c == '"' || c == '`') return quoted_identifier(c);
    // Blanks are copied without settle(), so what the previous token announced still holds: "= 5"
    // and "DATE '...'" work across the space.
    if (std::isspace(static_cast<unsigned char>(c))) return copy(1);
    if (digit(c) || (c == '.' && at_ + 1 < in_.size() && digit(in_[at_ + 1]))) return number(false);
    // A sign belongs to the number only where a value is expected: "a = -1" binds -1, but in "a =
    // b - 1" the name b has ended the expectation and the minus is copied as an operator.
    if ((c == '-' || c == '+') && value_expected_ && values_clause() && at_ + 1 < in_.size() &&
        (digit(in_[at_ + 1]) || in_[at_ + 1] == '.'))
      return number(true);
    if (word_char(c)) return word();
    if (c == '(') return open_parenthesis();
    if (c == ')') return close_parenthesis();
    if (c == ',') {
      // The previous item's settle() ended the expectation, so the comma renews it inside an IN
      // list; between function arguments it stays off.
      value_expected_ = in_list_.back();
      previous_word_.clear();
      return copy(1);
    }
    if (c == '=' || c == '<' || c == '>' || c == '!') return operator_run();
    settle();
    copy(1);
  }

  bool values_clause() const { return clauses_.back() == Clause::Values; }

  // A significant token other than a value ends the expectation of one.
  void settle() {
    value_expected_ = false;
    previous_word_.clear();
    typed_keyword_at_ = std::string::npos;
  }

  void copy(std::size_t n) {
    bound_.sql.append(in_.substr(at_, n));
    at_ += n;
  }

  std::string add_value(hostkit::Value value) {
    // Numbering follows the parameter count, so markers run from pn_v1 in the order the values
    // appear in the text.
    const std::string name = "pn_v" + std::to_string(bound_.params.size() + 1);
    bound_.params.emplace_back(name, std::move(value));
    return ":" + name;
  }

  void text_literal() {
    const std::size_t start = at_;
    std::string value;
    ++at_;
    for (;;) {
      if (at_ >= in_.size()) throw std::invalid_argument("the command ends inside a text literal");
      const char c = in_[at_];
      // On MySQL a backslash takes the next character with it, so \' does not end the literal. In
      // other dialects it is an ordinary character of the value.
      if (c == '\\' && dialect_ == SqlDialect::Mysql && at_ + 1 < in_.size()) {
        value += in_[at_ + 1];
        at_ += 2;
        continue;
      }
      if (c == '\'') {
        if (at_ + 1 < in_.size() && in_[at_ + 1] == '\'') {
          value += '\'';
          at_ += 2;
          continue;
        }
        ++at_;
        break;
      }
      value += c;
      ++at_;
    }
    // Both are copied before settle() clears them; they decide below how the literal is treated.
    const std::string keyword = previous_word_;
    const std::size_t typed_at = typed_keyword_at_;
    settle();
    if (!values_clause() || keyword == "ESCAPE" || keyword == "INTERVAL") {
      bound_.sql.append(in_.substr(start, at_ - start));
      return;
    }
    if (typed_at != std::string::npos) {
      // DATE '2024-01-31' as one date value in place of the keyword and its literal.
      bound_.sql.resize(typed_at);
      if (auto date = iso_date_value(value); date && keyword == "DATE") {
        bound_.sql += add_value(*date);
      } else {
        // TIMESTAMP '2024-01-31 10:00:00' becomes CAST(:pn_v1 AS TIMESTAMP), so the type the
        // keyword gave is kept.
        bound_.sql += "CAST(" + add_value(hostkit::Value(value)) + " AS " + keyword + ")";
      }
      return;
    }
    bound_.sql += add_value(hostkit::Value(value));
  }

  void quoted_identifier(char quote) {
    const std::size_t start = at_;
    ++at_;
    for (;;) {
      if (at_ >= in_.size()) throw std::invalid_argument("the command ends inside a quoted name");
      if (in_[at_] == quote) {
        // A doubled quote is part of the name, not its end.
        if (at_ + 1 < in_.size() && in_[at_ + 1] == quote) {
          at_ += 2;
          continue;
        }
        ++at_;
        break;
      }
      ++at_;
    }
    settle();
    bound_.sql.append(in_.substr(start, at_ - start));
  }

  void number(bool signed_number) {
    const std::size_t start = at_;
    if (signed_number) ++at_;
    while (at_ < in_.size() && digit(in_[at_])) ++at_;
    if (at_ < in_.size() && in_[at_] == '.') {
      ++at_;
      while (at_ < in_.size() && digit(in_[at_])) ++at_;
    }
    if (at_ < in_.size() && (in_[at_] == 'e' || in_[at_] == 'E')) {
      std::size_t exponent = at_ + 1;
      if (exponent < in_.size() && (in_[exponent] == '+' || in_[exponent] == '-')) ++exponent;
      // The exponent is taken only when a digit follows it; otherwise the e is left for the next
      // token.
      if (exponent < in_.size() && digit(in_[exponent])) {
        at_ = exponent;
        while (at_ < in_.size() && digit(in_[at_])) ++at_;
      }
    }
    const std::string_view text = in_.substr(start, at_ - start);
    // Read before settle() resets the expectation. Unlike a text literal, a number needs both the
    // clause and an expected value, so the 2 in "WHERE a + 2 > 7" stays and the 7 is bound.
    const bool lift = value_expected_ && values_clause();
    settle();
    if (lift) bound_.sql += add_value(number_value(text));
    else bound_.sql.append(text);
  }

  void word() {
    const std::size_t start = at_;
    while (at_ < in_.size() && word_char(in_[at_])) ++at_;
    const std::string name = ascii_upper(in_.substr(start, at_ - start));
    const bool typed = name == "DATE" || name == "TIMESTAMP";
    // The output position before the word is appended, where text_literal cuts if the word proves
    // to be a typed keyword.
    const std::size_t out_at = bound_.sql.size();
    bound_.sql.append(in_.substr(start, at_ - start));
    // Must precede the tests below, which set anew the state it clears.
    settle();
    if (name == "WHERE" || name == "HAVING" || name == "ON") clauses_.back() = Clause::Values;
    else if (name == "SELECT" || name == "FROM" || name == "GROUP" || name == "ORDER" || name == "LIMIT" ||
             name == "OFFSET" || name == "FETCH" || name == "UNION" || name == "JOIN" || name == "TOP")
      clauses_.back() = Clause::Other;
    if (name == "BETWEEN") {
      between_ = true;
      value_expected_ = true;
    } else if (name == "AND" && between_) {
      between_ = false;
      value_expected_ = true;
    } else if (name == "LIKE" || name == "ILIKE") {
      value_expected_ = true;
    } else if (typed && values_clause()) {
      typed_keyword_at_ = out_at;
    }
    previous_word_ = name;
  }

  void open_parenthesis() {
    const bool list = previous_word_ == "IN";
    // Inside parentheses an expression keeps its clause until a sub-select starts.
    clauses_.push_back(clauses_.back());
    in_list_.push_back(list);
    // LOWER( 'x' ), IN ( 'a', ... ): the value keeps being expected inside.
    const bool expected = value_expected_ || list;
    settle();
    value_expected_ = expected;
    copy(1);
  }

  void close_parenthesis() {
    // The bottom entries are never popped, so a surplus ")" cannot leave back() reading an empty
    // vector.
    if (clauses_.size() > 1) clauses_.pop_back();
    if (in_list_.size() > 1) in_list_.pop_back();
    settle();
    copy(1);
  }

  void operator_run() {
    // The whole run is read as one operator, so "<=" is not taken for "<" followed by "=".
    const std::size_t start = at_;
    while (at_ < in_.size() && (in_[at_] == '=' || in_[at_] == '<' || in_[at_] == '>' || in_[at_] == '!')) ++at_;
    const std::string_view op = in_.substr(start, at_ - start);
    settle();
    value_expected_ = is_comparison(op);
    bound_.sql.append(op);
  }

  std::string_view in_;
  SqlDialect dialect_;
  std::size_t at_ = 0;
  BoundCommand bound_;
  // One entry per open parenthesis above a bottom entry for the command itself; in_list_ grows and
  // shrinks in step.
  std::vector<Clause> clauses_;
  std::vector<bool> in_list_{false};
  std::string previous_word_;
  std::size_t typed_keyword_at_ = std::string::npos;
  bool value_expected_ = false;
  bool between_ = false;
};

}  // namespace

BoundCommand bind_composed_values(std::string_view composed, SqlDialect dialect) {
  return Binder(composed, dialect).run();
}

hostkit::db::Params stored_command_parameters(std::string_view parameters_json) {
  hostkit::db::Params params;
  if (parameters_json.find_first_not_of(" \t\r\n") == std::string_view::npos) return params;
  // The ordered form keeps the object's keys as written, and the parameters follow that order.
  nlohmann::ordered_json stored;
  try {
    stored = compat::json_loads(parameters_json);
  } catch (const std::exception&) {
    throw std::invalid_argument("the stored parameters are not JSON");
  }
  if (!stored.is_object()) throw std::invalid_argument("the stored parameters are not a JSON object");
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    const auto& v = it.value();
    // Integers are tested before is_number(), which is also true for them and would turn 3 into
    // 3.0.
    if (v.is_string()) params.emplace_back(it.key(), hostkit::Value(v.get<std::string>()));
    else if (v.is_boolean()) params.emplace_back(it.key(), hostkit::Value(v.get<bool>()));
    else if (v.is_number_integer()) params.emplace_back(it.key(), hostkit::Value(v.get<long long>()));
    else if (v.is_number()) params.emplace_back(it.key(), hostkit::Value(v.get<double>()));
    else if (v.is_null()) params.emplace_back(it.key(), hostkit::Value());
    else throw std::invalid_argument("the stored parameter " + it.key() + " is not a single value");
  }
  return params;
}

}  // namespace zembrota::sro_query_builder
