/*
 * Reads the text of a SELECT statement into a StatementShape by character scans and regular
 * expressions, without a full SQL grammar. The text is collapsed to single spaces, cut into
 * sections at its top-level keywords, and the sections are split at top-level commas. Aliases from
 * the FROM section are gathered before the rest, since the columns of select items and of grouping
 * and ordering keys are resolved through them. A statement that only wraps another one takes its
 * own path, which reads the inner statement through the same entry point and then replaces its
 * ordering.
 */
#include "suggestions/statement_shape.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>

namespace suggestiontest {
namespace {

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Walks a statement's text outside quoted texts and parentheses: `visit`
// gets every position at the top level; it returns false to stop.
template <class Visit>
void walk_top_level(const std::string& text, Visit visit) {
  char quote = 0;
  int depth = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    // A doubled quote inside a text ('it''s') closes it and opens it again at once, so what
    // follows is still skipped.
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      quote = c;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    // The closing parenthesis has already brought depth back to 0, so it is excluded by itself;
    // neither parentheses nor quote marks reach visit.
    if (depth == 0 && c != ')' && !visit(at)) return;
  }
}

// Runs of white space outside quoted texts become one space.
std::string collapsed(const std::string& sql) {
  std::string out;
  char quote = 0;
  for (const char c : sql) {
    if (quote) {
      out += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') quote = c;
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : collapsed(text.substr(first));
}

bool word_boundary(const std::string& text, std::size_t at) {
  return at >= text.size() || !(std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_');
}

// The first top-level occurrence of `keyword` (a word or two, any case), or npos.
std::size_t find_keyword(const std::string& text, const std::string& keyword) {
  const std::string lower_keyword = lowered(keyword);
  std::size_t found = std::string::npos;
  walk_top_level(text, [&](std::size_t at) {
    // Both neighbours are checked so that a longer name is passed over: in "from_date" the
    // underscore after "from" is no boundary. A two-word keyword holds one space, so the text must
    // be collapsed before it comes here.
    if ((at == 0 || word_boundary(text, at - 1)) && lowered(text.substr(at, keyword.size())) == lower_keyword &&
        word_boundary(text, at + keyword.size())) {
      found = at;
      return false;
    }
    return true;
  });
  return found;
}

// Separators inside quotes or parentheses do not split: "concat(a, b), c" gives "concat(a, b)" and
// "c". Parts come back trimmed and empty ones are dropped, so an empty section gives no parts.
std::vector<std::string> split_top_level(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  walk_top_level(text, [&](std::size_t at) {
    if (text[at] == separator) {
      parts.push_back(text.substr(from, at - from));
      from = at + 1;
    }
    return true;
  });
  parts.push_back(text.substr(from));
  for (auto& part : parts) part = trimmed(part);
  parts.erase(std::remove(parts.begin(), parts.end(), ""), parts.end());
  return parts;
}

// The parts of a SELECT statement by their keyword.
std::map<std::string, std::string> sections_of(const std::string& sql) {
  static const std::vector<std::string> keywords = {"SELECT", "FROM", "WHERE", "GROUP BY", "HAVING", "ORDER BY", "LIMIT"};
  std::vector<std::pair<std::size_t, std::string>> starts;
  for (const auto& keyword : keywords)
    if (const auto at = find_keyword(sql, keyword); at != std::string::npos) starts.emplace_back(at, keyword);
  // Sorting by position lets each section end where the next one starts. "SELECT a FROM t LIMIT 5"
  // has the starts 0, 9 and 16, giving "a", "t" and "5". An absent keyword gets no entry.
  std::sort(starts.begin(), starts.end());
  std::map<std::string, std::string> sections;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t begin = starts[i].first + starts[i].second.size();
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1].first : sql.size();
    sections[starts[i].second] = collapsed(sql.substr(begin, end - begin));
  }
  return sections;
}

// The expression of a select item without its alias ("expr as \"Label\"").
std::string without_alias(const std::string& item) {
  std::size_t last_as = std::string::npos;
  walk_top_level(item, [&](std::size_t at) {
    // The last top-level "as " wins. The one in "cast(x as date)" lies inside parentheses and is
    // not visited, so it stays part of the expression.
    if (at > 0 && item[at - 1] == ' ' && lowered(item.substr(at, 3)) == "as ") last_as = at;
    return true;
  });
  return last_as == std::string::npos ? item : collapsed(item.substr(0, last_as));
}

// The text with its quoted values ('...') left out.
std::string without_values(const std::string& text) { return std::regex_replace(text, std::regex("'[^']*'"), "''"); }

// The whole text is searched, parentheses included, so "round(avg(o.total), 2)" counts. Quoted
// values are blanked first, or a literal holding "max(" would count too.
bool applies_summary_function(const std::string& expression) {
  static const std::regex summary(R"(\b(sum|avg|max|min|count)\s*\()", std::regex::icase);
  return std::regex_search(without_values(expression), summary);
}

using Aliases = std::map<std::string, std::string>;

// Finds names written with their table; a bare column gives nothing. With the alias m for
// employee, "m"."Name" yields employee.name. The table is lowered before the lookup because the
// alias map's keys are lower case.
std::set<std::string> columns_read(const std::string& expression, const Aliases& aliases) {
  static const std::regex column(R"re(["`]?([A-Za-z_][A-Za-z0-9_]*)["`]?\s*\.\s*["`]?([A-Za-z_][A-Za-z0-9_]*)["`]?)re");
  std::set<std::string> out;
  const std::string text = without_values(expression);
  for (std::sregex_iterator it(text.begin(), text.end(), column), end; it != end; ++it) {
    std::string table = lowered((*it)[1]);
    if (const auto alias = aliases.find(table); alias != aliases.end()) table = alias->second;
    out.insert(table + "." + lowered((*it)[2]));
  }
  return out;
}

std::string unquoted(std::string name) {
  name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '"' || c == '`'; }), name.end());
  return lowered(name);
}

// Aliases of the FROM part's tables ("employee AS manager", "employee manager").
Aliases aliases_of(const std::string& from) {
  static const std::regex joins(R"(\b(inner |left |right |full |cross )?(outer )?join\b)", std::regex::icase);
  static const std::set<std::string> not_aliases = {"on", "where", "join", "inner", "left", "right", "full", "cross", "using"};
  Aliases aliases;
  // A join becomes a comma, so joined and listed tables split alike: "employee e left join office
  // o on ..." gives the items "employee e" and "office o on ...".
  const std::string flat = std::regex_replace(from, joins, ",");
  for (const auto& item : split_top_level(flat, ',')) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < item.size();) {
      const std::size_t space = item.find(' ', at);
      words.push_back(item.substr(at, space == std::string::npos ? std::string::npos : space - at));
      at = space == std::string::npos ? item.size() : space + 1;
    }
    if (words.size() < 2) continue;
    const std::size_t alias_at = lowered(words[1]) == "as" ? 2 : 1;
    // Word 0 is the table. In "office on ..." the second word is a keyword, and not_aliases keeps
    // it out. Two aliases of one table, as in a self-join, both map to it.
    if (alias_at < words.size() && !not_aliases.count(lowered(words[alias_at])))
      aliases[unquoted(words[alias_at])] = unquoted(words[0]);
  }
  return aliases;
}

// The alias of a select item ("expr as \"Label\"" -> "\"Label\""), or "".
std::string alias_of(const std::string& item) {
  const std::string expression = without_alias(item);
  if (expression == item) return "";
  // The expression is the item's beginning, so the AS and the label follow it. The label keeps its
  // quotes and case, and an outer key must be written the same way to match it.
  const std::string rest = trimmed(item.substr(item.find(expression) + expression.size()));
  return lowered(rest.substr(0, 3)) == "as " ? trimmed(rest.substr(3)) : rest;
}

// "SELECT * FROM (inner) name ORDER BY keys": a statement ordering the rows
// another one kept. Its shape is the inner one's, ordered by the outer keys,
// each the inner select item it names.
std::optional<StatementShape> shape_of_rows_ordered_again(const std::string& sql);

}  // namespace

StatementShape read_statement_shape(const std::string& sql) {
  // The wrapper is tried first because its own select list is only "*", which names no columns.
  // The two functions call each other on the shorter inner text, so nested wrappers come to an
  // end.
  if (auto again = shape_of_rows_ordered_again(sql)) return *again;
  const auto sections = sections_of(collapsed(sql));
  const auto section = [&](const std::string& keyword) {
    const auto at = sections.find(keyword);
    return at == sections.end() ? std::string() : at->second;
  };
  const Aliases aliases = aliases_of(section("FROM"));
  StatementShape shape;
  for (const auto& item : split_top_level(section("SELECT"), ',')) {
    SelectedItem selected{.text = without_alias(item)};
    selected.columns = columns_read(selected.text, aliases);
    selected.aggregated = applies_summary_function(selected.text);
    shape.selected.push_back(std::move(selected));
  }
  for (const auto& item : split_top_level(section("GROUP BY"), ','))
    for (const auto& column : columns_read(item, aliases)) shape.grouped_by.insert(column);
  // A key with no direction counts as ascending. With o for orders, "SUM(o.total) DESC" gives the
  // text "SUM(o.total)", the column orders.total and descending true.
  static const std::regex descending(R"(\bdesc\s*$)", std::regex::icase);
  static const std::regex direction(R"(\s+(asc|desc)\s*$)", std::regex::icase);
  for (const auto& item : split_top_level(section("ORDER BY"), ','))
    shape.ordered_by.push_back({trimmed(std::regex_replace(item, direction, "")), columns_read(item, aliases),
                                std::regex_search(without_values(item), descending)});
  for (const char* keyword : {"WHERE", "HAVING", "ORDER BY"})
    if (applies_summary_function(section(keyword))) shape.aggregates_outside_selection = true;
  static const std::regex number(R"(^\s*(\d+))");
  std::smatch limit;
  const std::string limit_text = section("LIMIT");
  // Only leading digits count: "10 OFFSET 20" gives 10, and a placeholder leaves row_limit unset.
  if (std::regex_search(limit_text, limit, number)) shape.row_limit = std::stoll(limit[1]);
  return shape;
}

namespace {

std::optional<StatementShape> shape_of_rows_ordered_again(const std::string& sql) {
  const std::string flat = collapsed(sql);
  static const std::regex wrapper(R"(^select \* from \()", std::regex::icase);
  if (!std::regex_search(flat, wrapper)) return std::nullopt;
  const std::size_t open = flat.find('(');
  std::size_t close = std::string::npos;
  int depth = 0;
  char quote = 0;
  for (std::size_t at = open; at < flat.size() && close == std::string::npos; ++at) {
    const char c = flat[at];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      close = at;
    }
  }
  // With no matching close, the text is left to be read as a plain statement.
  if (close == std::string::npos) return std::nullopt;
  const std::string inner = flat.substr(open + 1, close - open - 1);
  StatementShape shape = read_statement_shape(inner);
  const auto outer = sections_of(flat.substr(close + 1));
  const auto keys = outer.find("ORDER BY");
  if (keys == outer.end()) return shape;
  // Maps each inner label to its expression. Items without an alias share the key "", which no
  // outer key matches, as split_top_level drops empty parts.
  std::map<std::string, std::string> expression_named;
  for (const auto& item : split_top_level(sections_of(inner).at("SELECT"), ','))
    expression_named[alias_of(item)] = without_alias(item);
  // The expressions are written with the inner statement's aliases, so those resolve them.
  const Aliases aliases = aliases_of(sections_of(inner)["FROM"]);
  static const std::regex descending(R"(\bdesc\s*$)", std::regex::icase);
  static const std::regex direction(R"(\s+(asc|desc)\s*$)", std::regex::icase);
  shape.ordered_by.clear();
  for (const auto& key : split_top_level(keys->second, ',')) {
    const std::string name = trimmed(std::regex_replace(key, direction, ""));
    const auto named = expression_named.find(name);
    // For SELECT * FROM (SELECT o.total AS "Total" FROM orders o) t ORDER BY "Total" DESC, the
    // name "Total" with its quotes finds o.total, so the key reads orders.total, descending. A
    // name not found is kept as its own expression.
    const std::string expression = named == expression_named.end() ? name : named->second;
    shape.ordered_by.push_back({expression, columns_read(expression, aliases), std::regex_search(key, descending)});
  }
  return shape;
}

}  // namespace

}  // namespace suggestiontest
