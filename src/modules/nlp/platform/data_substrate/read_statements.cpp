#include "modules/nlp/platform/data_substrate/read_statements.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <vector>

namespace zembrota::data_substrate {
namespace {

// Words that write or change the engine wherever they stand in a select (a
// data-changing CTE, SELECT ... FOR UPDATE) or that start an engine command;
// as reserved words they never name a column unquoted.
constexpr std::array<std::string_view, 16> kRefusedWords = {
    "INSERT", "UPDATE", "DELETE", "MERGE", "CREATE", "ALTER",  "DROP",   "TRUNCATE",
    "RENAME", "GRANT",  "REVOKE", "ATTACH", "DETACH", "PRAGMA", "VACUUM", "REINDEX"};

// How a database reads quotes and comments.
struct QuotingRule {
  bool backslash_escapes = false;         // 'it\'s' (MySQL, PostgreSQL with standard strings off)
  bool backslash_in_double_quotes = false;  // "..." is a string that takes them too (MySQL)
  bool escape_string_prefix = false;      // E'it\'s' (PostgreSQL)
  bool hash_comments = false;             // # to the end of the line (MySQL)
  bool dash_comment_needs_blank = false;  // "--" starts a comment only before a blank (MySQL)
  bool nested_block_comments = false;     // /* /* */ */ (PostgreSQL, SQL Server)
  bool dollar_quotes = false;             // $$...$$, $tag$...$tag$ (PostgreSQL)
  bool bracket_names = false;             // [name] (SQL Server, SQLite)
};

constexpr QuotingRule kStandard{};
constexpr QuotingRule kSqlite{.bracket_names = true};
constexpr QuotingRule kPostgresql{.escape_string_prefix = true, .nested_block_comments = true, .dollar_quotes = true};
// Sessions opened here turn standard strings on; a server reached otherwise
// may still read backslashes in every literal.
constexpr QuotingRule kPostgresqlOldStrings{
    .backslash_escapes = true, .escape_string_prefix = true, .nested_block_comments = true, .dollar_quotes = true};
constexpr QuotingRule kMysql{.backslash_escapes = true, .backslash_in_double_quotes = true, .hash_comments = true,
                             .dash_comment_needs_blank = true};
// A server whose sql_mode holds NO_BACKSLASH_ESCAPES.
constexpr QuotingRule kMysqlNoBackslashes{.hash_comments = true, .dash_comment_needs_blank = true};
constexpr QuotingRule kMssql{.nested_block_comments = true, .bracket_names = true};
// Engines reached through ODBC that read backslashes and '#' comments but
// every "--" as a comment.
constexpr QuotingRule kBackslashAndHash{.backslash_escapes = true, .backslash_in_double_quotes = true,
                                        .hash_comments = true};

// The readings a text must pass on `dialect`; the first is the database's
// own, under which every quote and comment must close. An unknown dialect
// (a server behind ODBC) gets every reading.
std::vector<QuotingRule> readings_of(std::string_view dialect) {
  if (dialect == "sqlite") return {kSqlite};
  if (dialect == "postgresql") return {kPostgresql};
  if (dialect == "mysql" || dialect == "mariadb") return {kMysql, kMysqlNoBackslashes};
  if (dialect == "mssql") return {kMssql};
  return {kStandard, kSqlite, kPostgresql, kPostgresqlOldStrings, kMysql, kMysqlNoBackslashes, kMssql, kBackslashAndHash};
}

struct Token {
  // Quoted: a literal; Name: a quoted name ("x", `x`, [x]).
  enum class Kind { Word, Quoted, Name, Punct, Executable, Other } kind;
  std::string text;  // words upper-cased; a name as it reads; punctuation its character
  std::string written = {};  // a word or name as written
};

bool word_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Does a "--" comment start at `i`? MySQL reads "--" followed by anything
// but a blank or a control character as two minus signs.
bool dash_comment_at(std::string_view sql, std::size_t i, const QuotingRule& rule) {
  if (i + 1 >= sql.size() || sql[i + 1] != '-') return false;
  if (!rule.dash_comment_needs_blank || i + 2 >= sql.size()) return true;
  const auto next = static_cast<unsigned char>(sql[i + 2]);
  return std::isspace(next) || std::iscntrl(next);
}

// The position after the block comment that opens at `i`, or none when it
// does not close; nested comments close with their outermost "*/".
std::optional<std::size_t> block_comment_end(std::string_view sql, std::size_t i, bool nested) {
  int depth = 0;
  while (i + 1 < sql.size()) {
    if (sql[i] == '/' && sql[i + 1] == '*' && (nested || depth == 0)) {
      ++depth;
      i += 2;
    } else if (sql[i] == '*' && sql[i + 1] == '/') {
      i += 2;
      if (--depth == 0) return i;
    } else {
      ++i;
    }
  }
  return std::nullopt;
}

// The tokens of `sql`, or none when a quote or comment does not close.
std::optional<std::vector<Token>> tokens_of(std::string_view sql, const QuotingRule& rule) {
  std::vector<Token> out;
  std::size_t i = 0;
  std::string quoted;  // the text inside the quotes last skipped, doubled quotes made one
  const auto skip_quoted = [&](char close, bool escapes) {
    quoted.clear();
    for (++i; i < sql.size(); ++i) {
      if (escapes && sql[i] == '\\') {
        if (++i < sql.size()) quoted += sql[i];
        continue;
      }
      if (sql[i] == close) {
        if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
          quoted += sql[++i];
          continue;
        }
        ++i;
        return true;
      }
      quoted += sql[i];
    }
    return false;
  };
  while (i < sql.size()) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if ((c == '-' && dash_comment_at(sql, i, rule)) || (c == '#' && rule.hash_comments)) {
      const auto end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      // MySQL runs the text of "/*! ... */", MariaDB that of "/*M! ... */";
      // "/*+ ... */" steers an engine.
      const std::string_view opening = sql.substr(i + 2, 2);
      if (!opening.empty() && (opening[0] == '!' || opening[0] == '+' || opening == "M!"))
        out.push_back({Token::Kind::Executable, ""});
      const auto end = block_comment_end(sql, i, rule.nested_block_comments);
      if (!end) return std::nullopt;
      i = *end;
    } else if (c == '\'' || c == '"' || c == '`' || (c == '[' && rule.bracket_names)) {
      const char close = c == '[' ? ']' : c;
      const bool escapes = c == '\'' ? rule.backslash_escapes : c == '"' && rule.backslash_in_double_quotes;
      if (!skip_quoted(close, escapes)) return std::nullopt;
      // MySQL reads "..." as a literal; elsewhere it quotes a name.
      const bool literal = c == '\'' || (c == '"' && rule.backslash_in_double_quotes);
      out.push_back({literal ? Token::Kind::Quoted : Token::Kind::Name, literal ? std::string() : quoted,
                     literal ? std::string() : quoted});
    } else if (c == '$' && rule.dollar_quotes && (i == 0 || !word_char(sql[i - 1]))) {
      auto tag_end = i + 1;
      while (tag_end < sql.size() && word_char(sql[tag_end]) && sql[tag_end] != '$') ++tag_end;
      if (tag_end < sql.size() && sql[tag_end] == '$') {
        const std::string_view tag = sql.substr(i, tag_end - i + 1);
        const auto end = sql.find(tag, tag_end + 1);
        if (end == std::string_view::npos) return std::nullopt;
        i = end + tag.size();
        out.push_back({Token::Kind::Quoted, ""});
      } else {
        ++i;
        out.push_back({Token::Kind::Other, "$"});
      }
    } else if (word_start(c)) {
      std::string word;
      const std::size_t start = i;
      for (; i < sql.size() && word_char(sql[i]); ++i)
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
      if (rule.escape_string_prefix && word == "E" && i < sql.size() && sql[i] == '\'') {
        if (!skip_quoted('\'', true)) return std::nullopt;
        out.push_back({Token::Kind::Quoted, ""});
        continue;
      }
      out.push_back({Token::Kind::Word, std::move(word), std::string(sql.substr(start, i - start))});
    } else if (c == '(' || c == ')' || c == ';' || c == ',') {
      out.push_back({Token::Kind::Punct, std::string(1, c)});
      ++i;
    } else {
      out.push_back({Token::Kind::Other, std::string(1, c)});
      ++i;
    }
  }
  return out;
}

bool is_punct(const Token& t, char c) { return t.kind == Token::Kind::Punct && t.text[0] == c; }
bool is_word(const Token& t, std::string_view w) { return t.kind == Token::Kind::Word && t.text == w; }

// The position just after the parenthesis that closes the one at `open`.
std::optional<std::size_t> after_group(const std::vector<Token>& tokens, std::size_t open, std::size_t end) {
  int depth = 0;
  for (std::size_t i = open; i < end; ++i) {
    if (is_punct(tokens[i], '(')) ++depth;
    if (is_punct(tokens[i], ')') && --depth == 0) return i + 1;
  }
  return std::nullopt;
}

std::optional<std::string> query_refusal(const std::vector<Token>& tokens, std::size_t begin, std::size_t end);

// WITH [RECURSIVE] name [(columns)] AS [NOT] [MATERIALIZED] (query), ... query
std::optional<std::string> with_refusal(const std::vector<Token>& tokens, std::size_t at, std::size_t end) {
  if (at < end && is_word(tokens[at], "RECURSIVE")) ++at;
  for (;;) {
    if (at >= end || (tokens[at].kind != Token::Kind::Word && tokens[at].kind != Token::Kind::Quoted &&
                      tokens[at].kind != Token::Kind::Name))
      return "a WITH part has no name";
    ++at;
    if (at < end && is_punct(tokens[at], '(')) {
      auto after = after_group(tokens, at, end);
      if (!after) return "a parenthesis does not close";
      at = *after;
    }
    if (at >= end || !is_word(tokens[at], "AS")) return "a WITH part has no AS";
    ++at;
    if (at < end && is_word(tokens[at], "NOT")) ++at;
    if (at < end && is_word(tokens[at], "MATERIALIZED")) ++at;
    if (at >= end || !is_punct(tokens[at], '(')) return "a WITH part has no query";
    auto after = after_group(tokens, at, end);
    if (!after) return "a parenthesis does not close";
    if (auto why = query_refusal(tokens, at + 1, *after - 1)) return "a WITH part is not a read: " + *why;
    at = *after;
    if (at < end && is_punct(tokens[at], ',')) {
      ++at;
      continue;
    }
    break;
  }
  return query_refusal(tokens, at, end);
}

// A query: SELECT ..., (SELECT ...) or WITH ... SELECT.
std::optional<std::string> query_refusal(const std::vector<Token>& tokens, std::size_t begin, std::size_t end) {
  while (begin < end && is_punct(tokens[begin], '(')) ++begin;
  if (begin >= end) return "the command is empty";
  const Token& first = tokens[begin];
  if (is_word(first, "WITH")) return with_refusal(tokens, begin + 1, end);
  if (!is_word(first, "SELECT"))
    return (first.kind == Token::Kind::Word ? first.text : std::string("a symbol")) +
           " is not a query (a query starts with SELECT or WITH)";
  return std::nullopt;
}

std::optional<std::string> refusal_under(std::string_view sql, const QuotingRule& rule, bool own_reading) {
  const auto tokens = tokens_of(sql, rule);
  // A text another rule cannot even read is a syntax error to a database
  // that applies that rule: it runs nothing there, so only the database's
  // own reading must close.
  if (!tokens) return own_reading ? std::optional<std::string>("a quote or comment does not close") : std::nullopt;
  // One statement: a ';' may only end it.
  std::size_t end = tokens->size();
  int depth = 0;
  for (std::size_t i = 0; i < tokens->size(); ++i) {
    const Token& t = (*tokens)[i];
    if (is_punct(t, '(')) ++depth;
    if (is_punct(t, ')') && --depth < 0) return "a parenthesis closes that was not opened";
    if (is_word(t, "INTO")) return "SELECT ... INTO writes a table or a file";
    if (is_punct(t, ';')) {
      for (std::size_t j = i + 1; j < tokens->size(); ++j)
        if (!is_punct((*tokens)[j], ';')) return "a second statement follows the query";
      end = std::min(end, i);
    }
  }
  if (depth != 0) return "a parenthesis does not close";
  if (auto why = query_refusal(*tokens, 0, end)) return why;
  for (const Token& t : *tokens) {
    if (t.kind == Token::Kind::Executable) return "a comment the engine would execute is not allowed in a query";
    if (t.kind == Token::Kind::Word &&
        std::find(kRefusedWords.begin(), kRefusedWords.end(), t.text) != kRefusedWords.end())
      return t.text + " is not allowed in a query";
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- stored reads

// The functions composed queries are made of, on every dialect: aggregates,
// text, number, null and date functions, and window numbering. None of them
// reads a table, a file or a setting named by an argument.
const std::set<std::string, std::less<>>& composed_query_functions() {
  static const std::set<std::string, std::less<>> names = {
      "COUNT", "SUM", "AVG", "MIN", "MAX", "TOTAL", "STDDEV", "VARIANCE", "STDEV", "VAR", "STDDEV_POP",
      "STDDEV_SAMP", "VAR_POP", "VAR_SAMP", "GROUP_CONCAT", "STRING_AGG",
      "LOWER", "UPPER", "SUBSTR", "SUBSTRING", "TRIM", "LTRIM", "RTRIM", "LENGTH", "CHAR_LENGTH", "CHARACTER_LENGTH",
      "CONCAT", "CONCAT_WS", "REPLACE", "INSTR", "POSITION", "STRPOS", "LEFT", "RIGHT",
      "CAST", "COALESCE", "IFNULL", "NULLIF", "ISNULL",
      "ROUND", "ABS", "FLOOR", "CEIL", "CEILING", "MOD", "POWER", "SQRT", "SIGN", "TRUNC", "TRUNCATE",
      "DATE", "DATETIME", "TIME", "STRFTIME", "JULIANDAY", "UNIXEPOCH", "EXTRACT", "DATE_PART", "TO_CHAR", "TO_DATE",
      "DATE_TRUNC", "YEAR", "MONTH", "DAY", "QUARTER", "WEEK", "WEEKDAY", "DAYOFWEEK", "DAYOFMONTH", "DAYOFYEAR",
      "DATE_FORMAT", "DATE_SUB", "DATE_ADD", "DATEADD", "DATEDIFF", "DATEPART", "DATENAME", "GETDATE", "NOW",
      "CURDATE", "FORMAT",
      "ROW_NUMBER", "RANK", "DENSE_RANK"};
  return names;
}

// Words that a parenthesis may follow without being a call.
const std::set<std::string, std::less<>>& words_before_a_group() {
  static const std::set<std::string, std::less<>> words = {
      "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "EXISTS", "ON", "USING", "AS", "VALUES", "OVER",
      "FILTER", "WHEN", "THEN", "ELSE", "CASE", "BETWEEN", "LIKE", "ILIKE", "GLOB", "ESCAPE", "IS", "ANY", "ALL",
      "SOME", "DISTINCT", "BY", "HAVING", "JOIN", "LATERAL", "UNION", "INTERSECT", "EXCEPT", "GROUP", "LIMIT",
      "OFFSET", "MATERIALIZED", "ROW"};
  return words;
}

// Words that end a FROM clause at its own depth.
bool ends_from_clause(const Token& t) {
  static const std::set<std::string, std::less<>> words = {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "OFFSET",
                                                           "UNION", "INTERSECT", "EXCEPT", "WINDOW", "FETCH",
                                                           "FOR", "QUALIFY"};
  return t.kind == Token::Kind::Word && words.count(t.text);
}

bool is_other(const Token& t, char c) { return t.kind == Token::Kind::Other && t.text[0] == c; }
bool is_name_like(const Token& t) { return t.kind == Token::Kind::Word || t.kind == Token::Kind::Name; }

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The name a table reference gives, as compared: upper-cased.
std::string compared_name(const Token& t) { return t.kind == Token::Kind::Word ? t.text : upper_ascii(t.text); }

// The parenthesis depth before each token.
std::vector<int> depths_of(const std::vector<Token>& tokens) {
  std::vector<int> depths;
  int depth = 0;
  for (const Token& t : tokens) {
    if (is_punct(t, ')')) --depth;
    depths.push_back(depth);
    if (is_punct(t, '(')) ++depth;
  }
  return depths;
}

// A WITH part: where its name stands, and the tokens in which the name
// stands for its query: from its WITH to the end of the parenthesis that
// holds that WITH.
struct WithPart {
  std::size_t at;
  std::string name;
  std::size_t from, to;
};

// WITH [RECURSIVE] name [(columns)] AS [NOT] [MATERIALIZED] (query), ...
std::vector<WithPart> with_parts(const std::vector<Token>& tokens, const std::vector<int>& depths) {
  std::vector<WithPart> parts;
  const std::size_t n = tokens.size();
  for (std::size_t w = 0; w < n; ++w) {
    if (!is_word(tokens[w], "WITH")) continue;
    std::size_t to = w + 1;
    while (to < n && depths[to] >= depths[w]) ++to;
    std::size_t i = w + 1;
    if (i < n && is_word(tokens[i], "RECURSIVE")) ++i;
    while (i < n && is_name_like(tokens[i])) {
      parts.push_back({i, compared_name(tokens[i]), w, to});
      ++i;
      if (i < n && is_punct(tokens[i], '(')) i = after_group(tokens, i, n).value_or(n);
      if (i >= n || !is_word(tokens[i], "AS")) break;
      ++i;
      if (i < n && is_word(tokens[i], "NOT")) ++i;
      if (i < n && is_word(tokens[i], "MATERIALIZED")) ++i;
      if (i >= n || !is_punct(tokens[i], '(')) break;
      i = after_group(tokens, i, n).value_or(n);
      if (i >= n || !is_punct(tokens[i], ',')) break;
      ++i;
    }
  }
  return parts;
}

bool is_with_part_name(const std::vector<WithPart>& parts, std::size_t at) {
  return std::any_of(parts.begin(), parts.end(), [&](const WithPart& p) { return p.at == at; });
}

// A call of anything but a composed query's function: a word or a quoted
// name directly before "(" that is no keyword, no WITH part's column list
// and no type after AS ("CAST(x AS DECIMAL(38, 10))").
std::optional<std::string> foreign_call(const std::vector<Token>& tokens, const std::vector<WithPart>& parts) {
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (!is_name_like(t) || !is_punct(tokens[i + 1], '(')) continue;
    if ((i > 0 && is_word(tokens[i - 1], "AS")) || is_with_part_name(parts, i)) continue;
    if (i > 0 && is_other(tokens[i - 1], '.')) return "it calls a function named with a schema in front";
    if (t.kind == Token::Kind::Word && (words_before_a_group().count(t.text) || composed_query_functions().count(t.text)))
      continue;
    return "it calls " + (t.kind == Token::Kind::Word ? t.written : "\"" + t.written + "\"") +
           "(), which no composed query calls";
  }
  return std::nullopt;
}

// A FROM that starts no clause: inside a call ("EXTRACT(YEAR FROM d)",
// "SUBSTRING(t FROM 2)") where no SELECT comes first, or in IS [NOT]
// DISTINCT FROM.
bool from_of_an_expression(const std::vector<Token>& tokens, const std::vector<int>& depths, std::size_t at) {
  if (at >= 2 && is_word(tokens[at - 1], "DISTINCT") && (is_word(tokens[at - 2], "IS") || is_word(tokens[at - 2], "NOT")))
    return true;
  for (std::size_t k = at; k-- > 0;) {
    if (depths[k] == depths[at] && is_word(tokens[k], "SELECT")) return false;
    if (depths[k] == depths[at] - 1 && is_punct(tokens[k], '('))
      return k > 0 && is_name_like(tokens[k - 1]) && !words_before_a_group().count(tokens[k - 1].text);
  }
  return false;
}

// The first table the statement names after FROM or JOIN (in a FROM list
// also after its commas, and inside the parentheses that stand for a table)
// that is neither allowed nor a WITH part in force there, or a table named in
// a form that cannot be compared (a schema or database in front of it,
// anything but a name).
std::optional<std::string> foreign_table(const std::vector<Token>& tokens, const std::vector<int>& depths,
                                         const std::vector<WithPart>& parts, const std::set<std::string>& allowed) {
  std::vector<bool> in_from(1, false);  // per depth: a FROM list is being read
  bool table_next = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    const auto depth = static_cast<std::size_t>(std::max(depths[i], 0));
    if (in_from.size() <= depth + 1) in_from.resize(depth + 2, false);
    if (is_punct(t, '(')) {
      in_from[depth + 1] = table_next;  // a parenthesis where a table stands holds a query or tables
      continue;
    }
    if (is_punct(t, ')')) {
      in_from[depth + 1] = false;
      table_next = false;
      continue;
    }
    if (is_word(t, "SELECT") || is_word(t, "VALUES") || is_word(t, "WITH") || (in_from[depth] && ends_from_clause(t))) {
      in_from[depth] = false;
      table_next = false;
      continue;
    }
    if ((is_word(t, "FROM") && !from_of_an_expression(tokens, depths, i)) || is_word(t, "JOIN")) {
      in_from[depth] = true;
      table_next = true;
      continue;
    }
    if (in_from[depth] && is_punct(t, ',')) {
      table_next = true;
      continue;
    }
    if (!table_next || is_word(t, "LATERAL") || is_word(t, "ONLY")) continue;
    table_next = false;
    if (!is_name_like(t)) return "a table is named in a form that cannot be checked";
    if (i + 1 < tokens.size() && is_other(tokens[i + 1], '.'))
      return "it reads " + t.written + ".…, a table of another schema or database";
    const std::string name = compared_name(t);
    const bool with_part = std::any_of(parts.begin(), parts.end(),
                                       [&](const WithPart& p) { return p.name == name && p.from < i && i < p.to; });
    if (!with_part && !allowed.count(name))
      return "it reads " + t.written + ", which is no table of the schema its answers are matched against";
  }
  return std::nullopt;
}

// Whether every reading splits `sql` into the same tokens, but for a
// double-quoted text being a literal to some and a name to others (which no
// refusal tells apart): the readings differ only at a backslash, a '#', a
// "--", a "/*", a '$', a '[' or an E' that starts a word.
bool readings_agree(std::string_view sql) {
  if (sql.find_first_of("\\#$[") != std::string_view::npos) return false;
  if (sql.find("--") != std::string_view::npos || sql.find("/*") != std::string_view::npos) return false;
  for (std::size_t at = sql.find('\''); at != std::string_view::npos; at = sql.find('\'', at + 1)) {
    if (at == 0 || (sql[at - 1] != 'E' && sql[at - 1] != 'e')) continue;
    if (at == 1 || !word_char(sql[at - 2])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> refused_stored_read(std::string_view sql, std::string_view dialect,
                                               const std::vector<std::string>& allowed_tables) {
  if (auto why = refused_read_statement(sql, dialect)) return why;
  const auto tokens = tokens_of(sql, readings_of(dialect).front());
  if (!tokens) return "a quote or comment does not close";
  const std::vector<int> depths = depths_of(*tokens);
  const std::vector<WithPart> parts = with_parts(*tokens, depths);
  if (auto why = foreign_call(*tokens, parts)) return why;
  std::set<std::string> allowed;
  for (const auto& table : allowed_tables) allowed.insert(upper_ascii(table));
  return foreign_table(*tokens, depths, parts, allowed);
}

std::optional<std::string> refused_read_statement(std::string_view sql, std::string_view dialect) {
  const std::vector<QuotingRule> readings = readings_of(dialect);
  // Readings that agree refuse alike, so the first one answers for all.
  if (readings.size() > 1 && readings_agree(sql)) return refusal_under(sql, readings.front(), true);
  bool own_reading = true;
  for (const QuotingRule& rule : readings) {
    if (auto why = refusal_under(sql, rule, own_reading)) return why;
    own_reading = false;
  }
  return std::nullopt;
}

}  // namespace zembrota::data_substrate
