// The tables a stored command reads. A command an earlier visit stored is its
// text alone (no typed query comes back from storage): its tables are the
// names after FROM and JOIN, in the main query and in every nested one.
#include <algorithm>
#include <cctype>

#include "modules/nlp/native_road/sro_query_builder/bound_command.h"
#include "modules/nlp/platform/ascii_case.h"

namespace zembrota::sro_query_builder {
namespace {

struct StoredToken {
  enum class Kind { Word, Name, Open, Close, Comma, Other } kind;
  std::string text;
};

// The part after the quote at `at` up to its closing quote (doubled inside).
std::string quoted_part(std::string_view s, std::size_t& at, char close, bool backslash) {
  std::string out;
  for (++at; at < s.size(); ++at) {
    if (backslash && s[at] == '\\' && at + 1 < s.size()) {
      out += s[++at];
      continue;
    }
    if (s[at] == close) {
      if (at + 1 < s.size() && s[at + 1] == close) {
        out += close;
        ++at;
        continue;
      }
      ++at;
      return out;
    }
    out += s[at];
  }
  return out;
}

std::vector<StoredToken> stored_tokens(std::string_view s) {
  std::vector<StoredToken> out;
  // MySQL quotes names with backquotes and escapes texts with backslashes.
  const bool backslash = s.find('`') != std::string_view::npos;
  std::size_t at = 0;
  const auto word_part = [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; };
  while (at < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    if (std::isspace(c)) {
      ++at;
    } else if (c == '\'') {
      quoted_part(s, at, '\'', backslash);
      out.push_back({StoredToken::Kind::Other, {}});
    } else if (c == '"' || c == '`' || c == '[') {
      out.push_back({StoredToken::Kind::Name, quoted_part(s, at, c == '[' ? ']' : static_cast<char>(c), false)});
    } else if (word_part(c)) {
      std::size_t end = at;
      while (end < s.size() && word_part(static_cast<unsigned char>(s[end]))) ++end;
      out.push_back({StoredToken::Kind::Word, std::string(s.substr(at, end - at))});
      at = end;
    } else {
      out.push_back({c == '(' ? StoredToken::Kind::Open : c == ')' ? StoredToken::Kind::Close
                     : c == ',' ? StoredToken::Kind::Comma : StoredToken::Kind::Other, {}});
      ++at;
    }
  }
  return out;
}

bool is_clause_word(const std::string& lowered) {
  static const std::vector<std::string> words = {"select", "where", "on", "group", "having", "order", "limit",
                                                 "offset", "fetch", "union", "intersect", "except", "minus"};
  return std::find(words.begin(), words.end(), lowered) != words.end();
}

}  // namespace

std::vector<std::string> tables_of_stored_command(std::string_view command) {
  const std::vector<StoredToken> tokens = stored_tokens(command);
  struct Level {
    bool query = false;
    bool from = false;  // in the query's FROM part
  };
  std::vector<Level> levels{{.query = true}};
  std::vector<std::string> tables, derived;
  bool table_expected = false, derived_name_expected = false;
  const auto query_level = [&]() -> Level& {
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
      if (it->query) return *it;
    return levels.front();
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const StoredToken& t = tokens[i];
    if (t.kind == StoredToken::Kind::Open) {
      const bool query = i + 1 < tokens.size() && tokens[i + 1].kind == StoredToken::Kind::Word &&
                         ascii_lower(tokens[i + 1].text) == "select";
      levels.push_back({.query = query});
      continue;
    }
    if (t.kind == StoredToken::Kind::Close) {
      if (levels.size() < 2) continue;
      const bool closed_query = levels.back().query;
      levels.pop_back();
      // "FROM ( SELECT ... ) measured": the name after it is the nested query's.
      if (closed_query && query_level().from) derived_name_expected = true;
      continue;
    }
    Level& level = query_level();
    if (t.kind == StoredToken::Kind::Comma) {
      if (level.from && levels.back().query) table_expected = true;
      derived_name_expected = false;
      continue;
    }
    if (t.kind == StoredToken::Kind::Word) {
      const std::string w = ascii_lower(t.text);
      if (w == "from" || w == "join") {
        // "EXTRACT(YEAR FROM x)": an argument, no clause.
        if (w == "from" && !levels.back().query) continue;
        level.from = true;
        table_expected = true;
        continue;
      }
      if (is_clause_word(w)) {
        level.from = false;
        table_expected = derived_name_expected = false;
        continue;
      }
      if (w == "as") continue;
    }
    if ((t.kind != StoredToken::Kind::Word && t.kind != StoredToken::Kind::Name) || !level.from) continue;
    if (derived_name_expected) {
      derived.push_back(ascii_lower(t.text));
      derived_name_expected = false;
    } else if (table_expected && std::find(tables.begin(), tables.end(), t.text) == tables.end()) {
      tables.push_back(t.text);
      table_expected = false;
    } else {
      table_expected = false;  // an alias of the table before
    }
  }
  std::erase_if(tables, [&](const std::string& table) {
    return std::find(derived.begin(), derived.end(), ascii_lower(table)) != derived.end();
  });
  return tables;
}

}  // namespace zembrota::sro_query_builder
