#include "modules/nlp/platform/data_substrate/read_statements.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace zembrota::data_substrate {
namespace {

// Words that write or change the engine wherever they stand in a select (a
// data-changing CTE, SELECT ... FOR UPDATE) or that start an engine command;
// as reserved words they never name a column unquoted.
constexpr std::array<std::string_view, 16> kRefusedWords = {
    "INSERT", "UPDATE", "DELETE", "MERGE", "CREATE", "ALTER",  "DROP",   "TRUNCATE",
    "RENAME", "GRANT",  "REVOKE", "ATTACH", "DETACH", "PRAGMA", "VACUUM", "REINDEX"};

// How a database may read quotes and comments.
struct QuotingRule {
  bool backslash_escapes = false;  // 'it\'s' (MySQL, PostgreSQL E'...', old PostgreSQL strings)
  bool hash_comments = false;      // # to the end of the line (MySQL)
  bool dollar_quotes = false;      // $$...$$, $tag$...$tag$ (PostgreSQL)
  bool bracket_names = false;      // [name] (SQL Server, SQLite)
};

struct Token {
  enum class Kind { Word, Quoted, Punct, Executable, Other } kind;
  std::string text;  // words upper-cased; punctuation its character
};

bool word_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// The tokens of `sql`, or none when a quote or comment does not close.
std::optional<std::vector<Token>> tokens_of(std::string_view sql, const QuotingRule& rule) {
  std::vector<Token> out;
  std::size_t i = 0;
  const auto skip_quoted = [&](char close, bool escapes) {
    for (++i; i < sql.size(); ++i) {
      if (escapes && sql[i] == '\\') {
        ++i;
        continue;
      }
      if (sql[i] == close) {
        if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
          ++i;
          continue;
        }
        ++i;
        return true;
      }
    }
    return false;
  };
  while (i < sql.size()) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if ((c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') || (c == '#' && rule.hash_comments)) {
      const auto end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      // MySQL runs the text of "/*! ... */"; "/*+ ... */" steers an engine.
      if (i + 2 < sql.size() && (sql[i + 2] == '!' || sql[i + 2] == '+')) out.push_back({Token::Kind::Executable, ""});
      const auto end = sql.find("*/", i + 2);
      if (end == std::string_view::npos) return std::nullopt;
      i = end + 2;
    } else if (c == '\'' || c == '"' || c == '`' || (c == '[' && rule.bracket_names)) {
      const char close = c == '[' ? ']' : c;
      if (!skip_quoted(close, rule.backslash_escapes && c != '`' && c != '[')) return std::nullopt;
      out.push_back({Token::Kind::Quoted, ""});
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
      for (; i < sql.size() && word_char(sql[i]); ++i)
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
      out.push_back({Token::Kind::Word, std::move(word)});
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
    if (at >= end || (tokens[at].kind != Token::Kind::Word && tokens[at].kind != Token::Kind::Quoted))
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

std::optional<std::string> refusal_under(std::string_view sql, const QuotingRule& rule, bool standard) {
  const auto tokens = tokens_of(sql, rule);
  // A text another rule cannot even read is a syntax error to a database
  // that applies that rule: it runs nothing there, so only the standard
  // reading must close.
  if (!tokens) return standard ? std::optional<std::string>("a quote or comment does not close") : std::nullopt;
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

}  // namespace

std::optional<std::string> refused_read_statement(std::string_view sql) {
  bool standard = true;
  for (const QuotingRule& rule : {QuotingRule{}, QuotingRule{.backslash_escapes = true, .hash_comments = true},
                                  QuotingRule{.dollar_quotes = true}, QuotingRule{.bracket_names = true}}) {
    if (auto why = refusal_under(sql, rule, standard)) return why;
    standard = false;
  }
  return std::nullopt;
}

}  // namespace zembrota::data_substrate
