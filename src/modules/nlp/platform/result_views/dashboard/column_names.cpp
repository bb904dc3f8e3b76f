// Display names of result columns and aggregate suffixes, read from the
// statement's projection with a few patterns; a statement that does not fit
// leaves the names as they are.
#include <algorithm>
#include <map>
#include <optional>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"

namespace zembrota::result_views {
namespace {

// The alias must be a bare word at the very end of the text: "t.cw_city AS a" gives "a", while a
// quoted alias does not match, so such a column keeps its name.
const Regex& simple_alias_pattern() {
  static const Regex pattern(R"((?i)\bAS\s+(\w+)\s*$)");
  return pattern;
}

// Takes the last word and leaves a table prefix outside the group: "t.cw_city" gives "cw_city".
const Regex& field_pattern() {
  static const Regex pattern(R"((?:[\w]+\.)?(\w+)\s*$)");
  return pattern;
}


}  // namespace

std::optional<std::string> find_projection(std::string_view sql_statement) {
  // The lazy group ends at the first FROM after the first SELECT, and the search ignores case.
  // None when the statement has no such pair.
  static const Regex projection(R"((?i)SELECT\s+(.+?)\s+FROM\b)", {.dotall = true});
  std::string text(sql_statement);
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  const auto m = projection.search(text);
  if (!m) return std::nullopt;
  return std::string(m->group(1));
}

// Cuts only at commas outside parentheses: "a, ROUND(b, 2) AS c" gives "a" and " ROUND(b, 2) AS
// c". The pieces keep their blanks, so callers strip them; an empty clause gives no pieces.
std::vector<std::string> _split_select_columns(std::string_view select_clause) {
  std::vector<std::string> parts;
  std::string piece;
  int depth = 0;
  for (char c : select_clause) {
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      parts.push_back(std::move(piece));
      piece.clear();
      continue;
    }
    piece += c;
  }
  if (!piece.empty()) parts.push_back(std::move(piece));
  return parts;
}

// Returns one name per column, in the same order, and falls back to the column's own name. For
// "SELECT t.cw_city AS a, COUNT(x) AS b FROM t", columns a and b are shown as "city" and "b".
std::vector<std::string> _derive_display_column_names(std::string_view sql_statement,
                                                      const std::vector<std::string>& alias_columns) {
  if (sql_statement.empty() || alias_columns.empty()) return alias_columns;
  const auto projection = find_projection(sql_statement);
  if (!projection) return alias_columns;
  std::vector<std::pair<std::string, std::string>> alias_to_field;  // later entries replace earlier ones
  auto set_entry = [&](const std::string& alias, const std::string& field) {
    for (auto& entry : alias_to_field)
      if (entry.first == alias) {
        entry.second = field;
        return;
      }
    alias_to_field.emplace_back(alias, field);
  };
  for (const auto& raw : _split_select_columns(*projection)) {
    const std::string part = py_text::strip(raw);
    const auto alias = simple_alias_pattern().search(part);
    if (!alias) continue;
    const std::string expression = py_text::strip(std::string_view(part).substr(0, alias->start()));
    // The last word of a call does not name a field, so its column keeps the alias.
    if (expression.find('(') != std::string::npos) continue;
    const auto field = field_pattern().search(expression);
    if (!field) continue;
    std::string base = ascii_lower(field->group(1));
    // A field named just "cw_" becomes empty here; the loop over the columns passes over empty
    // names.
    if (base.rfind("cw_", 0) == 0) base.erase(0, 3);
    set_entry(ascii_lower(alias->group(1)), base);
  }
  // A field name is used only when a single alias stands for it. With "p.name AS a, q.name AS b"
  // the count of "name" is 2, so both columns keep their aliases instead of showing the same
  // heading.
  std::map<std::string, int> counts;
  for (const auto& [alias, field] : alias_to_field) ++counts[field];
  std::vector<std::string> names;
  names.reserve(alias_columns.size());
  for (const auto& column : alias_columns) {
    // Aliases were stored in lower case, so the look-up must lower the column name too; the name
    // shown when nothing matches keeps its case.
    const std::string key = ascii_lower(column);
    std::string name = column;
    for (const auto& [alias, field] : alias_to_field)
      if (alias == key && !field.empty() && counts[field] == 1) name = field;
    names.push_back(name);
  }
  return names;
}

namespace {

// The expression the statement projects as column `col` ("SUM(x)" for
// SUM(x) AS "n"); none when the column is not in the projection.
std::optional<std::string> projected_expression_of_column(std::string_view col, std::string_view sql_statement) {
  if (sql_statement.empty() || col.empty()) return std::nullopt;
  const auto projection = find_projection(sql_statement);
  if (!projection) return std::nullopt;
  // The alias as written: a word, or any text between double quotes (an
  // aggregate's alias holds parentheses: "total_amount(sum)").
  static const Regex any_alias(R"re((?i)\bAS\s+(?:"([^"]+)"|(\w+))\s*$)re");
  const std::string wanted = ascii_lower(py_text::strip(col));
  for (const auto& raw : _split_select_columns(*projection)) {
    const std::string part = py_text::strip(raw);
    const auto alias = any_alias.search(part);
    if (!alias) continue;
    // Group 1 is filled by a quoted alias, group 2 by a bare word.
    const std::string name(alias->group(1).empty() ? alias->group(2) : alias->group(1));
    if (ascii_lower(py_text::strip(name)) != wanted) continue;
    // The first matching alias wins. What stands before AS is returned, function calls included,
    // as the aggregate tests need them.
    return py_text::strip(std::string_view(part).substr(0, alias->start()));
  }
  return std::nullopt;
}

}  // namespace

// The suffix brings its own leading blank and is empty when no call is found, so the caller can
// append it unconditionally. The column must still have the name the statement gives it: look it
// up before renaming.
std::string _aggregate_label_suffix_for_column(std::string_view col, std::string_view sql_statement) {
  const auto expression = projected_expression_of_column(col, sql_statement);
  const auto call = expression ? _LEADING_SQL_FUNCTION_CALL_RE().search(*expression) : std::nullopt;
  return call ? " (" + hostkit::_(ascii_lower(call->group(1))) + ")" : std::string();
}

// Gives one flag per column, in order; a column whose name is no longer an alias in the statement
// gets false. The word boundary keeps a function such as DISCOUNT( from counting as COUNT(.
std::vector<bool> _aggregate_result_columns(std::string_view sql_statement, const std::vector<std::string>& columns) {
  // An aggregate anywhere in the expression: a sum rounded is a sum.
  static const Regex aggregate(R"((?i)\b(?:COUNT|SUM|TOTAL|AVG|MIN|MAX)\s*\()");
  std::vector<bool> out;
  out.reserve(columns.size());
  for (const auto& column : columns) {
    const auto expression = projected_expression_of_column(column, sql_statement);
    out.push_back(expression && aggregate.search(*expression));
  }
  return out;
}

}  // namespace zembrota::result_views
