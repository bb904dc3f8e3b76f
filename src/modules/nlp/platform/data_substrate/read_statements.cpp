#include "modules/nlp/platform/data_substrate/read_statements.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace zembrota::data_substrate {
namespace {

// Words that write or change the engine wherever they stand in a select (a
// data-changing CTE, SELECT ... INTO, FOR UPDATE) or that start an engine
// command; as reserved words they never name a column unquoted.
constexpr std::array<std::string_view, 17> kRefusedWords = {
    "INSERT", "UPDATE", "DELETE", "MERGE",  "CREATE", "ALTER",  "DROP",   "TRUNCATE", "RENAME",
    "GRANT",  "REVOKE", "ATTACH", "DETACH", "PRAGMA", "VACUUM", "INTO",   "REINDEX"};

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || (c & 0x80); }

struct Scan {
  std::vector<std::string> words;  // upper case, outside literals and comments
  bool statement_after_semicolon = false;
  bool executable_comment = false;
  bool unterminated = false;
};

// The end of a quoted run starting at `i` (on the quote); npos when it never ends.
std::size_t end_of_quoted(std::string_view s, std::size_t i, bool backslash_escapes) {
  const char q = s[i];
  for (std::size_t k = i + 1; k < s.size(); ++k) {
    if (backslash_escapes && q == '\'' && s[k] == '\\') {
      ++k;
      continue;
    }
    if (s[k] == q) {
      if (k + 1 < s.size() && s[k + 1] == q) {
        ++k;  // a doubled quote stands for itself
        continue;
      }
      return k;
    }
  }
  return std::string_view::npos;
}

Scan scan(std::string_view s, bool backslash_escapes) {
  Scan out;
  bool after_semicolon = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      i = std::min(s.find('\n', i), s.size());
      continue;
    }
    if (c == '#') {  // MySQL reads it as a comment to the line's end
      i = std::min(s.find('\n', i), s.size());
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      if (i + 2 < s.size() && (s[i + 2] == '!' || s[i + 2] == '+')) out.executable_comment = true;
      const std::size_t close = s.find("*/", i + 2);
      if (close == std::string_view::npos) {
        out.unterminated = true;
        break;
      }
      i = close + 1;
      continue;
    }
    if (after_semicolon) out.statement_after_semicolon = true;
    if (c == ';') {
      after_semicolon = true;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      const std::size_t close = end_of_quoted(s, i, backslash_escapes);
      if (close == std::string_view::npos) {
        out.unterminated = true;
        break;
      }
      i = close;
      continue;
    }
    if (word_char(c)) {
      std::size_t k = i;
      while (k < s.size() && word_char(s[k])) ++k;
      std::string word(s.substr(i, k - i));
      std::transform(word.begin(), word.end(), word.begin(), [](unsigned char ch) { return std::toupper(ch); });
      out.words.push_back(std::move(word));
      i = k - 1;
    }
  }
  return out;
}

std::optional<std::string> refusal_of(const Scan& scan) {
  if (scan.unterminated) return "a quoted text or comment is not closed";
  if (scan.executable_comment) return "a comment the engine would execute is not allowed in a query";
  if (scan.statement_after_semicolon) return "a second statement follows the query";
  if (scan.words.empty()) return "the command is empty";
  if (scan.words.front() != "SELECT" && scan.words.front() != "WITH")
    return scan.words.front() + " is not a query (a query starts with SELECT or WITH)";
  for (const auto& word : scan.words)
    if (std::find(kRefusedWords.begin(), kRefusedWords.end(), word) != kRefusedWords.end())
      return word + " is not allowed in a query";
  if (std::find(scan.words.begin(), scan.words.end(), "SELECT") == scan.words.end()) return "the command selects nothing";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> refused_read_statement(std::string_view sql) {
  if (auto reason = refusal_of(scan(sql, false))) return reason;
  // A literal that only the backslash reading leaves open ("ESCAPE '\'") is
  // no danger: an engine that reads backslashes so refuses the whole text.
  Scan with_escapes = scan(sql, true);
  with_escapes.unterminated = false;
  return refusal_of(with_escapes);
}

}  // namespace zembrota::data_substrate
