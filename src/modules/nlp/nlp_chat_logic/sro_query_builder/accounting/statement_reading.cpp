/*
 * Turns the text of an SQL statement into a StatementReading: its tables, columns, comparisons,
 * literals, ordering and limit. sql_tokens cuts the text into tokens, and Reader walks them once,
 * keeping a stack of open parentheses, the clause of each query and the one condition being read.
 * There is no syntax tree: keywords switch the state, and names and literals are filed by the
 * state they meet. Aliases are settled after the walk, since SELECT names them before FROM defines
 * them. The StatementReading methods then answer questions from the collected lists, comparing
 * names without regard to ASCII case.
 */
#include "modules/nlp/nlp_chat_logic/sro_query_builder/accounting/statement_reading.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace zembrota::sro_query_builder::accounting {
namespace {

// ---------------------------------------------------------------- tokens

enum class TokenKind { Word, Quoted, Text, Number, Symbol };

struct SqlToken {
  TokenKind kind;
  std::string text;  // a word as written, a name or text without its quotes
};

std::string lowered_ascii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Bytes from 0x80 up count as letters, so a UTF-8 name stays one word instead of falling apart
// into symbols.
bool is_word_start(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool is_word_part(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// The quoted part starting at `at` (its opening quote), the closing quote
// doubled inside; a backslash escapes the next character in text literals
// where `backslash` (MySQL writes them so).
std::string quoted_part(const std::string& s, std::size_t& at, char close, bool backslash) {
  // On return `at` stands just past the closing quote, or at the end of the text if the quote is
  // never closed, so the token loop always moves on. 'it''s' gives it's.
  std::string out;
  for (++at; at < s.size(); ++at) {
    const char c = s[at];
    if (backslash && c == '\\' && at + 1 < s.size()) {
      out += s[++at];
      continue;
    }
    if (c == close) {
      if (at + 1 < s.size() && s[at + 1] == close) {
        out += close;
        ++at;
        continue;
      }
      ++at;
      return out;
    }
    out += c;
  }
  return out;
}

std::vector<SqlToken> sql_tokens(const std::string& s) {
  std::vector<SqlToken> out;
  // MySQL statements quote names with backquotes and escape with backslashes.
  const bool backslash_escapes = s.find('`') != std::string::npos;
  std::size_t at = 0;
  while (at < s.size()) {
    // The character tests of <cctype> are undefined for negative values, so the byte is made
    // unsigned first.
    const unsigned char c = static_cast<unsigned char>(s[at]);
    if (std::isspace(c)) {
      ++at;
    } else if (c == '\'') {
      out.push_back({TokenKind::Text, quoted_part(s, at, '\'', backslash_escapes)});
    } else if (c == '"' || c == '`') {
      out.push_back({TokenKind::Quoted, quoted_part(s, at, static_cast<char>(c), false)});
    } else if (c == '[') {
      out.push_back({TokenKind::Quoted, quoted_part(s, at, ']', false)});
    } else if (std::isdigit(c)) {
      std::size_t end = at;
      while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.')) ++end;
      out.push_back({TokenKind::Number, s.substr(at, end - at)});
      at = end;
    } else if (is_word_start(c)) {
      std::size_t end = at;
      while (end < s.size() && is_word_part(static_cast<unsigned char>(s[end]))) ++end;
      out.push_back({TokenKind::Word, s.substr(at, end - at)});
      at = end;
    } else {
      // Two-character operators are tried before single ones. Split in two, "<=" would reach the
      // reader as "<" and "=" and start two conditions.
      const std::string two = s.substr(at, 2);
      if (two == "<=" || two == ">=" || two == "<>" || two == "!=" || two == "||" || two == "::") {
        out.push_back({TokenKind::Symbol, two});
        at += 2;
      } else {
        out.push_back({TokenKind::Symbol, std::string(1, static_cast<char>(c))});
        ++at;
      }
    }
  }
  return out;
}

// `lowered` must already be lower case. A quoted name never matches, so a column written "order"
// is not taken for the keyword.
bool is_word(const SqlToken& t, std::string_view lowered) {
  return t.kind == TokenKind::Word && lowered_ascii(t.text) == lowered;
}
bool is_symbol(const SqlToken& t, std::string_view symbol) { return t.kind == TokenKind::Symbol && t.text == symbol; }
bool is_name(const SqlToken& t) { return t.kind == TokenKind::Word || t.kind == TokenKind::Quoted; }

const std::set<std::string>& keywords() {
  static const std::set<std::string> words = {
      "select", "from", "where", "group", "by", "having", "order", "limit", "offset", "and", "or", "not", "in",
      "like", "ilike", "between", "is", "null", "as", "distinct", "asc", "desc", "exists", "union", "intersect",
      "except", "all", "case", "when", "then", "else", "end", "on", "join", "left", "right", "inner", "outer",
      "cross", "full", "top", "fetch", "first", "next", "rows", "row", "only", "escape", "true", "false", "nulls",
      "last", "using", "with", "minus", "collate", "interval"};
  return words;
}
bool is_keyword(const SqlToken& t) { return t.kind == TokenKind::Word && keywords().count(lowered_ascii(t.text)); }

bool is_summary(const std::string& lowered_function) {
  return lowered_function == "count" || lowered_function == "sum" || lowered_function == "avg" ||
         lowered_function == "min" || lowered_function == "max";
}

// Functions whose literal arguments are formats or precisions the composer
// writes, no value of the ask.
bool writes_own_literals(const std::string& lowered_function) {
  static const std::set<std::string> functions = {"strftime", "to_char", "date_format", "format", "extract",
                                                  "date_trunc", "round", "datepart", "datename", "date_part",
                                                  "decimal", "numeric", "varchar", "char", "substr", "substring",
                                                  "date", "datetime", "julianday", "dateadd", "date_add", "date_sub"};
  return functions.count(lowered_function) > 0;
}

// A LIKE pattern's text: its wildcards at both ends dropped, escapes undone.
std::string like_text(const std::string& pattern) {
  // The pattern %50\%% gives 50%: the first and last characters are bare wildcards and go, while
  // the escaped percent sign is copied. A wildcard further inside stays.
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      out += pattern[++i];
      continue;
    }
    if ((c == '%' || c == '_') && (i == 0 || i + 1 == pattern.size())) continue;
    out += c;
  }
  return out;
}

// ---------------------------------------------------------------- reader

struct Frame {
  bool query = false;           // a nested SELECT
  std::string function;         // lower case; "" for a plain parenthesis
  Clause clause = Clause::Other;  // of a query frame
  int depth = 0;                // query depth of the frame
  bool ignoring = false;        // inside a CAST's type
  bool literals_ignored = false;  // the arguments of a format function: its formats
};

// Walks the tokens with a little lookahead. A handler that consumes more than its own token leaves
// i_ on the last one it used, because the loop in read() steps past it. An object serves for one
// read(), which moves the result out.
class Reader {
 public:
  // The bottom frame stands for the statement itself at depth 0. close_paren never pops it, so
  // frames_.back() and query_frame() have a frame even when closing parentheses outnumber opening
  // ones.
  explicit Reader(std::vector<SqlToken> tokens) : t_(std::move(tokens)) { frames_.push_back({.query = true}); }

  StatementReading read() {
    for (i_ = 0; i_ < t_.size(); ++i_) step();
    // The last condition has no AND or closing word after it, so it is filed here. This must come
    // before the aliases are resolved, or its columns would keep their alias names.
    finish_condition();
    resolve_late_aliases();
    return std::move(out_);
  }

  // Names given later in the text than their first use ("SELECT
  // MAX(measured.n) FROM (...) measured"): the nested query's name is no
  // table, a table's alias stands for the table.
  void resolve_late_aliases() {
    // An alias of a nested query maps to "", so its columns end with no table. With "FROM trades
    // t", a column read earlier as t.x becomes trades.x.
    auto resolve = [&](ColumnRef& c) {
      auto it = aliases_.find(lowered_ascii(c.table));
      if (it != aliases_.end()) c.table = it->second;
    };
    for (ColumnUse& u : out_.columns) resolve(u.column);
    for (Comparison& c : out_.comparisons) {
      resolve(c.column);
      if (c.other_column) resolve(*c.other_column);
    }
    for (OrderKey& k : out_.order)
      if (k.column) resolve(*k.column);
    // column_named lists a qualifier as a table before it can know that it is an alias; those
    // entries go here. A table whose alias is its own name stays.
    std::erase_if(out_.tables, [&](const std::string& t) {
      auto it = aliases_.find(lowered_ascii(t));
      return it != aliases_.end() && lowered_ascii(it->second) != lowered_ascii(t);
    });
  }

 private:
  const SqlToken* at(std::size_t k) const { return k < t_.size() ? &t_[k] : nullptr; }
  const SqlToken* next(std::size_t ahead = 1) const { return at(i_ + ahead); }

  // The innermost query around the current token. Function calls and plain parentheses have no
  // clause of their own and so share that of their query.
  Frame& query_frame() {
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
      if (it->query) return *it;
    return frames_.front();
  }
  int depth() { return query_frame().depth; }
  Clause clause() { return query_frame().clause; }
  bool ignoring() const { return frames_.back().ignoring; }
  bool in_condition() {
    const Clause c = clause();
    return c == Clause::Where || c == Clause::Having;
  }

  // The summary functions between here and the current query.
  std::vector<std::string> summaries_here() const {
    // Innermost first, stopping at the nearest query: ROUND(SUM("x"), 2) gives only sum, and a
    // summary around a nested SELECT does not reach the columns inside it.
    std::vector<std::string> out;
    for (auto it = frames_.rbegin(); it != frames_.rend() && !it->query; ++it)
      if (is_summary(it->function)) out.push_back(it->function);
    return out;
  }

  // A new clause ends the condition before it, as GROUP BY does in WHERE "a" = 1 GROUP BY "b".
  void set_clause(Clause c) {
    finish_condition();
    query_frame().clause = c;
    if (c == Clause::OrderBy) order_item_open_ = false;
  }

  void step() {
    const SqlToken& tok = t_[i_];
    // Parentheses come before the ignoring test so that the stack stays balanced inside a skipped
    // type, as in CAST("x" AS DECIMAL(10, 2)).
    if (is_symbol(tok, "(")) return open_paren();
    if (is_symbol(tok, ")")) return close_paren();
    if (ignoring()) return;
    if (tok.kind == TokenKind::Word) {
      const std::string w = lowered_ascii(tok.text);
      // Keywords are tried before function names, so the parenthesis after IN or AND is not taken
      // for a function call.
      if (handle_keyword(w)) return;
      if (next() && is_symbol(*next(), "(")) {
        pending_function_ = w;
        return;
      }
    }
    if (is_name(tok) && !is_keyword(tok)) return read_name();
    if (tok.kind == TokenKind::Text) return read_text(tok.text);
    if (tok.kind == TokenKind::Number) return read_number(tok.text);
    if (tok.kind == TokenKind::Symbol) return read_symbol(tok.text);
  }

  // ---- parentheses

  void open_paren() {
    // The new frame is filled from the enclosing one and pushed last; pushed earlier, depth() and
    // frames_.back() would already describe the new frame.
    Frame f;
    f.depth = depth();
    f.ignoring = ignoring();
    f.literals_ignored = frames_.back().literals_ignored;
    if (next() && is_word(*next(), "select")) {
      f.query = true;
      f.depth = depth() + 1;
      ++out_.nested_queries;
      // The condition the nested query stands in waits until it closes.
      if (!cond_.op.empty()) cond_.with_query = true;
      // Saved even when nothing is open, so that each nested query has exactly one entry for
      // close_paren to take back.
      saved_conditions_.push_back(cond_);
      cond_ = {};
      if (exists_pending_) {
        out_.exists = true;
        exists_pending_ = false;
      }
    } else {
      f.function = pending_function_;
      if (writes_own_literals(f.function)) f.literals_ignored = true;
    }
    pending_function_.clear();
    frames_.push_back(f);
  }

  void close_paren() {
    if (frames_.size() <= 1) return;
    const Frame closed = frames_.back();
    if (closed.query) {
      // The nested query's own condition ends with it.
      finish_condition();
      // The outer condition returns with its operator and its with_query mark, so "a" IN (SELECT
      // ...) is filed as one comparison of the outer query.
      cond_ = saved_conditions_.empty() ? Condition{} : saved_conditions_.back();
      if (!saved_conditions_.empty()) saved_conditions_.pop_back();
    }
    frames_.pop_back();
    // "FROM ( SELECT ... ) measured": the name after it is the nested
    // query's, no table of the database.
    if (closed.query && clause() == Clause::From) derived_alias_expected_ = true;
    // A condition ends with the parenthesis it was written in. In ("a" = 1) the operator is met
    // with two frames open and one is left after closing, so it is filed. In "a" IN (1, 2) the
    // operator stands outside the list, so the condition stays open.
    if (!cond_.op.empty() && frames_.size() < cond_.frames_at_op) finish_condition();
  }

  // ---- keywords

  bool handle_keyword(const std::string& w) {
    if (w == "select") {
      set_clause(Clause::Select);
      if (next() && is_word(*next(), "distinct")) {
        out_.distinct = true;
        // DISTINCT right after SELECT is kept by query depth, since it covers more than one
        // column. Skipping the word keeps it from the later branch, which marks just the next
        // column, as in COUNT(DISTINCT "x").
        select_distinct_depths_.insert(depth());
        ++i_;
      }
      if (next() && is_word(*next(), "top") && at(i_ + 2) && at(i_ + 2)->kind == TokenKind::Number) {
        // Only the outermost query's row count is the statement's limit. A number too large for
        // long long makes stoll throw, and read_statement then returns an empty reading.
        if (depth() == 0) out_.limit = std::stoll(at(i_ + 2)->text);
        i_ += 2;
      }
      return true;
    }
    // "EXTRACT(YEAR FROM x)", "SUBSTRING(x FROM 2)": an argument, no clause.
    if (w == "from" && !frames_.back().query) return true;
    if (w == "from") return set_clause(Clause::From), table_expected_ = true, true;
    // A join's ON is read as a WHERE, so its equalities pass through the same condition code and
    // finish_condition can recognise the join.
    if (w == "where" || w == "on") return set_clause(Clause::Where), true;
    if (w == "having") {
      out_.having = true;
      set_clause(Clause::Having);
      return true;
    }
    if ((w == "group" || w == "order") && next() && is_word(*next(), "by")) {
      ++i_;
      if (w == "group") out_.grouped = true;
      set_clause(w == "group" ? Clause::GroupBy : Clause::OrderBy);
      return true;
    }
    if (w == "limit" || w == "fetch") {
      set_clause(Clause::Other);
      // The number may follow directly, as in LIMIT 10, or after one word, as in FETCH FIRST 10
      // ROWS. Moving i_ onto it keeps the row count out of the statement's numbers.
      for (std::size_t k = i_ + 1; k < t_.size() && k <= i_ + 3; ++k)
        if (t_[k].kind == TokenKind::Number) {
          if (depth() == 0) out_.limit = std::stoll(t_[k].text);
          i_ = k;
          break;
        }
      return true;
    }
    if (w == "offset") return set_clause(Clause::Other), true;
    if (w == "union" || w == "intersect" || w == "except" || w == "minus") {
      finish_condition();
      out_.set_operations.push_back(w == "minus" ? "except" : w);
      if (w != "union") out_.negation = out_.negation || w != "intersect";
      if (next() && is_word(*next(), "all")) ++i_;
      return true;
    }
    if (w == "join") {
      set_clause(Clause::From);
      table_expected_ = true;
      return true;
    }
    if (w == "as") {
      Frame& f = frames_.back();
      if (f.function == "cast") {
        // The rest of the CAST is its type, so everything up to its closing parenthesis is
        // skipped.
        f.ignoring = true;
        return true;
      }
      // Outside FROM the alias is stepped over without being recorded; otherwise a quoted one, as
      // in COUNT(*) AS "total", would be read as a column.
      if (next() && is_name(*next())) {
        if (clause() == Clause::From && derived_alias_expected_) {
          aliases_[lowered_ascii(next()->text)] = "";
          derived_alias_expected_ = false;
        } else if (clause() == Clause::From && last_table_) {
          aliases_[lowered_ascii(next()->text)] = *last_table_;
        }
        ++i_;  // the alias
      }
      return true;
    }
    if (w == "distinct") {
      out_.distinct = true;
      distinct_open_ = true;
      return true;
    }
    if (w == "asc" || w == "desc") {
      if (clause() == Clause::OrderBy && !out_.order.empty()) out_.order.back().descending = w == "desc";
      return true;
    }
    // The escape character is syntax, so its literal is skipped and does not join the statement's
    // texts.
    if (w == "escape") {
      ++i_;  // its literal
      return true;
    }
    if (w == "exists") {
      exists_pending_ = true;
      if (cond_.negate_next) out_.negation = true;
      return true;
    }
    if (w == "not") {
      out_.negation = true;
      // Remembered until the operator arrives, so NOT "a" = 1 and "a" NOT IN (1, 2) both end as
      // negated comparisons.
      cond_.negate_next = true;
      return true;
    }
    if (w == "and") {
      // The first AND after BETWEEN joins its two bounds. In "a" BETWEEN 1 AND 5 AND "b" = 2 the
      // first AND only clears the flag, and the second files the comparison with the numbers 1 and
      // 5.
      if (cond_.op == "between" && cond_.between_open) {
        cond_.between_open = false;
        return true;
      }
      finish_condition();
      return true;
    }
    if (w == "or") {
      out_.disjunction = true;
      finish_condition();
      return true;
    }
    if (w == "like" || w == "ilike" || w == "in" || w == "between" || w == "is") {
      start_operator(w == "ilike" ? "like" : w);
      if (w == "between") cond_.between_open = true;
      if (w == "is" && next() && is_word(*next(), "not")) {
        cond_.negated = true;
        out_.negation = true;
        ++i_;
      }
      return true;
    }
    if (w == "null") return true;
    if (w == "case" || w == "when" || w == "then" || w == "else" || w == "end") return true;
    // Keywords without a branch of their own are consumed here. Otherwise the LEFT in FROM trades
    // LEFT JOIN would be taken for an alias of trades.
    return keywords().count(w) > 0;
  }

  // ---- names

  void read_name() {
    std::string first = t_[i_].text;
    if (next() && is_symbol(*next(), ".") && at(i_ + 2) &&
        (is_name(*at(i_ + 2)) || is_symbol(*at(i_ + 2), "*"))) {
      const std::string second = at(i_ + 2)->text;
      i_ += 2;
      return column_named({resolved_table(first), second});
    }
    if (clause() == Clause::From) {
      // The order of these tests matters: a name after a nested query is its alias, a name after
      // FROM, JOIN or a comma is a table, and a further name is the alias of the table before it.
      if (derived_alias_expected_) {
        aliases_[lowered_ascii(first)] = "";
        derived_alias_expected_ = false;
        return;
      }
      if (table_expected_) {
        add_table(first);
        last_table_ = first;
        table_expected_ = false;
      } else if (last_table_) {
        aliases_[lowered_ascii(first)] = *last_table_;  // "FROM t alias"
      }
      return;
    }
    // Outside FROM a single name counts as a column only when quoted. Bare words, such as YEAR in
    // EXTRACT(YEAR FROM "x"), are passed over.
    if (t_[i_].kind == TokenKind::Quoted) column_named({"", first});
  }

  std::string resolved_table(const std::string& name) const {
    auto it = aliases_.find(lowered_ascii(name));
    return it == aliases_.end() ? name : it->second;
  }

  void add_table(const std::string& name) {
    if (std::find(out_.tables.begin(), out_.tables.end(), name) == out_.tables.end()) out_.tables.push_back(name);
  }

  void column_named(ColumnRef column) {
    if (column.column != "*" && !column.table.empty()) add_table(column.table);
    ColumnUse use{column, clause(), summaries_here(), distinct_open_ || select_distinct_depths_.count(depth()) > 0,
                  depth(), false};
    distinct_open_ = false;
    out_.summaries.insert(use.summaries.begin(), use.summaries.end());
    out_.columns.push_back(use);
    // The condition keeps positions rather than pointers, because out_.columns may move its
    // elements as it grows.
    const std::size_t index = out_.columns.size() - 1;
    if (clause() == Clause::OrderBy) {
      // Only the first column of an ORDER BY item makes a key; the flag stays set until a comma of
      // the query itself.
      if (!order_item_open_) {
        out_.order.push_back({column, use.summaries, false, depth()});
        order_item_open_ = true;
      }
    }
    if (!in_condition()) return;
    // Before the operator a column becomes the left side, and the latest one wins; after it, only
    // the first column is kept as the other side.
    if (cond_.op.empty()) {
      cond_.left = column;
      cond_.left_use = index;
      cond_.summaries = use.summaries;
    } else if (!cond_.other) {
      cond_.other = column;
      cond_.other_use = index;
    }
  }

  // ---- literals and symbols

  void read_text(const std::string& text) {
    if (frames_.back().literals_ignored) return;
    // Each literal that is not a format is listed for the statement as a whole; the open condition
    // gets it too once its operator is known.
    out_.texts.push_back(text);
    if (!in_condition() || cond_.op.empty()) return;
    if (cond_.op == "like" && like_text(text) != text) {
      const std::string unescaped = like_text(text);
      if (!text.empty() && (text.front() == '%' || text.back() == '%')) cond_.pattern = true;
      cond_.texts.push_back(unescaped);
      return;
    }
    cond_.texts.push_back(cond_.op == "like" ? like_text(text) : text);
  }

  void read_number(const std::string& number) {
    if (frames_.back().literals_ignored) return;  // a precision, a format
    out_.numbers.push_back(number);
    if (in_condition() && !cond_.op.empty()) cond_.numbers.push_back(number);
  }

  void read_symbol(const std::string& s) {
    // Only the star of COUNT(*) is recorded as a column; elsewhere it may be a multiplication.
    if (s == "*" && frames_.back().function == "count") return column_named({"", "*"});
    if (s == ",") {
      if (clause() == Clause::From) {
        table_expected_ = true;
        derived_alias_expected_ = false;
      }
      // A comma between function arguments does not start a new key: ORDER BY COALESCE("a", "b")
      // DESC gives one descending key, on a.
      if (clause() == Clause::OrderBy && frames_.back().query) order_item_open_ = false;
      // A list of several values means one or the other, so IN (1, 2) counts as a disjunction
      // while IN (5), with no comma, does not. Commas inside a nested query do not reach here with
      // this operator, since its condition is set aside.
      if (cond_.op == "in") out_.disjunction = true;
      return;
    }
    if (s == "=" || s == "<>" || s == "!=" || s == "<" || s == ">" || s == "<=" || s == ">=") {
      if (!in_condition()) return;
      if (s == "<>" || s == "!=") out_.negation = true;
      start_operator(s == "!=" ? "<>" : s);
    }
  }

  // ---- conditions

  struct Condition {
    // An empty `op` means that no operator has been met yet: columns still go to the left side,
    // and literals are not taken into the condition.
    std::optional<ColumnRef> left;
    std::optional<std::size_t> left_use;
    std::vector<std::string> summaries;
    std::string op;
    bool negated = false;
    bool negate_next = false;
    bool between_open = false;
    std::vector<std::string> texts, numbers;
    std::optional<ColumnRef> other;
    std::optional<std::size_t> other_use;
    bool with_query = false;
    bool pattern = false;
    // The height of the frame stack at the operator, compared in close_paren to tell when the
    // surrounding parenthesis has closed.
    std::size_t frames_at_op = 0;
    Clause clause = Clause::Where;
    int depth = 0;
  };

  void start_operator(const std::string& op) {
    if (!in_condition()) return;
    if (!cond_.op.empty()) finish_condition();
    cond_.op = op;
    cond_.negated = cond_.negated || cond_.negate_next || op == "<>";
    cond_.frames_at_op = frames_.size();
    cond_.clause = clause();
    cond_.depth = depth();
  }

  // Files the open condition and starts a fresh one, so calling it again at once does nothing.
  // Without an operator or a left column nothing is filed, as with a plain EXISTS (...).
  void finish_condition() {
    Condition c = std::move(cond_);
    cond_ = {};
    if (c.op.empty() || !c.left) return;
    // An equality of two columns with no literal is a join, and both uses are marked so that
    // uses() and uses_table_columns() pass over them.
    if (c.op == "=" && c.other && c.texts.empty() && c.numbers.empty()) {
      if (c.left_use) out_.columns[*c.left_use].joins = true;
      if (c.other_use) out_.columns[*c.other_use].joins = true;
    }
    // The values are given by position, so their order must match the fields of Comparison.
    out_.comparisons.push_back(
        {*c.left, c.summaries, c.op, c.negated, c.texts, c.numbers, c.other, c.with_query, c.pattern, c.clause,
         c.depth});
  }

  std::vector<SqlToken> t_;
  std::size_t i_ = 0;
  std::vector<Frame> frames_;
  StatementReading out_;
  Condition cond_;
  std::vector<Condition> saved_conditions_;
  std::string pending_function_;
  // Keys are lower case. The value is the table as written, or "" when the alias names a nested
  // query.
  std::map<std::string, std::string> aliases_;
  std::optional<std::string> last_table_;
  std::set<int> select_distinct_depths_;
  bool table_expected_ = false;
  bool order_item_open_ = false;
  bool distinct_open_ = false;
  bool exists_pending_ = false;
  bool derived_alias_expected_ = false;
};

}  // namespace

bool StatementReading::uses(const ColumnRef& column) const {
  auto same = [](const std::string& a, const std::string& b) { return lowered_ascii(a) == lowered_ascii(b); };
  return std::any_of(columns.begin(), columns.end(), [&](const ColumnUse& use) {
    // A missing table name on either side matches any table, because an unqualified column does
    // not say where it belongs. Columns used only to join do not count.
    return !use.joins && same(use.column.column, column.column) &&
           (column.table.empty() || use.column.table.empty() || same(use.column.table, column.table));
  });
}

bool StatementReading::uses_table_columns(const std::string& table) const {
  const std::string lowered = lowered_ascii(table);
  // Stricter than uses(): for a named table, a column read without a table does not count.
  return std::any_of(columns.begin(), columns.end(),
                     [&](const ColumnUse& use) { return !use.joins && lowered_ascii(use.column.table) == lowered; });
}

bool StatementReading::reads_table(const std::string& table) const {
  const std::string lowered = lowered_ascii(table);
  return std::any_of(tables.begin(), tables.end(), [&](const std::string& t) { return lowered_ascii(t) == lowered; });
}

std::set<std::string> StatementReading::joined_to(const std::string& table) const {
  std::set<std::string> out;
  const std::string lowered = lowered_ascii(table);
  for (const Comparison& c : comparisons) {
    // The same test as in finish_condition: only a plain equality of two columns links tables.
    // Either side may hold the given table, and a table joined to itself is left out.
    if (c.op != "=" || !c.other_column || !c.texts.empty() || !c.numbers.empty()) continue;
    if (lowered_ascii(c.column.table) == lowered && lowered_ascii(c.other_column->table) != lowered)
      out.insert(c.other_column->table);
    if (lowered_ascii(c.other_column->table) == lowered && lowered_ascii(c.column.table) != lowered)
      out.insert(c.column.table);
  }
  return out;
}

// Standard exceptions do not leave this function. A failed reading looks just like that of an
// empty statement, so a caller cannot tell the two apart.
StatementReading read_statement(const std::string& statement) {
  try {
    return Reader(sql_tokens(statement)).read();
  } catch (const std::exception&) {
    return {};  // a reading that failed accounts for nothing
  }
}

}  // namespace zembrota::sro_query_builder::accounting
